#pragma once
// Record and component types the asset tests load, the fixture folder, scratch folders, and a
// child process for checks that may block or that file permissions must bind.
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Assets/AnimationCurve.h"
#include "Engine/Assets/Asset.h"
#include "Engine/Assets/ComponentRegistry.h"
#include "Engine/Assets/Fields.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Assets/Sprite.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Math.h"
#include "Tests/Support/TempFolder.h"

namespace AssetsTest {
enum class Kind { Wood, Metal };
}  // namespace AssetsTest

template <>
struct Engine::EnumNames<AssetsTest::Kind> {
    static constexpr std::array values{std::pair{"Wood", AssetsTest::Kind::Wood},
                                       std::pair{"Metal", AssetsTest::Kind::Metal}};
};

namespace AssetsTest {

struct Part {
    std::string label;
    float weight = 1;

    static constexpr auto Describe() {
        return Engine::Describe<Part>("Part", Engine::Field("label", &Part::label),
                                      Engine::Field("weight", &Part::weight));
    }
};

struct Crate : Engine::Asset {
    int count = 3;
    std::string label = "crate";
    float ratio = 0.5f;
    bool sealed = false;
    Kind kind = Kind::Wood;
    Engine::Color tint = Engine::Color::White();
    std::vector<Part> parts;
    std::optional<std::string> note;
    Engine::AssetPtr<Engine::Sprite> sprite;
    Engine::AssetPtr<Crate> next;
    Engine::AnimationCurve curve;

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<Crate>(
            "Crate", Field("count", &Crate::count), Field("label", &Crate::label), Field("ratio", &Crate::ratio),
            Field("sealed", &Crate::sealed), Field("kind", &Crate::kind), Field("tint", &Crate::tint),
            Field("parts", &Crate::parts), Field("note", &Crate::note), Field("sprite", &Crate::sprite),
            Field("next", &Crate::next), Field("curve", &Crate::curve));
    }
};

struct Marker : Engine::Component {
    int value = 0;
    static constexpr auto Describe() {
        return Engine::Describe<Marker>("Marker", Engine::Field("value", &Marker::value));
    }
};

// Counts its lifecycle calls so tests can tell a template (runs nothing) from a copy in the scene.
struct Spinner : Engine::Component {
    float speed = 1;
    Engine::Handle<Engine::GameObject> target;
    Engine::Handle<Marker> marker;
    Engine::AssetPtr<Engine::Sprite> sprite;
    std::vector<Engine::Handle<Engine::GameObject>> spokes;

    inline static int awakes = 0;
    inline static int starts = 0;
    // What the first Awake saw: every object of a scene exists before any Awake.
    inline static bool markerSetInAwake = false;
    void Awake() override {
        if (awakes++ == 0) markerSetInAwake = static_cast<bool>(marker);
    }
    void Start() override { ++starts; }

    static constexpr auto Describe() {
        using Engine::Field;
        return Engine::Describe<Spinner>("Spinner", Field("speed", &Spinner::speed), Field("target", &Spinner::target),
                                         Field("marker", &Spinner::marker), Field("sprite", &Spinner::sprite),
                                         Field("spokes", &Spinner::spokes));
    }
};

inline void RegisterTestComponents() {
    Engine::ComponentRegistry::Register<Marker>();
    Engine::ComponentRegistry::Register<Spinner>();
}

inline std::filesystem::path FixtureRoot() {
    return std::filesystem::path(__FILE__).parent_path() / "Fixtures" / "Resources";
}

using TempDir = TestSupport::TempFolder;

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs check in a child process and returns what it says went wrong ("" for nothing), or that it
// did not finish within timeout (it is killed: a check that blocks fails instead of hanging the
// suite). The superuser's child gives up its rights first, so that file permissions bind it; give
// the folders it works in to everyone.
inline std::string InAChild(const std::function<std::string()>& check,
                            std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    int report[2];
    if (::pipe(report) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) return "no fork";
    if (child == 0) {
        ::close(report[0]);
        const uid_t nobody = 65534;
        std::string said;
        try {
            said = ::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ? "could not give up rights"
                                                                                        : check();
        } catch (const std::exception& error) {
            said = std::string("threw: ") + error.what();  // never back into the test program's own run
        } catch (...) {
            said = "threw";
        }
        if (said.empty()) said = "ok";
        const bool written = ::write(report[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(report[1]);
    std::string said;
    pollfd wait{report[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const int ready = left.count() > 0 ? ::poll(&wait, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            ::kill(child, SIGKILL);
            said = "did not finish in time (it blocked)";
            break;
        }
        char buffer[512];
        const ssize_t count = ::read(report[0], buffer, sizeof buffer);
        if (count <= 0) break;
        said.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (said.empty()) return "the check crashed";
    return said == "ok" ? std::string() : said;
}

}  // namespace AssetsTest
