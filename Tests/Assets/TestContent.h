#pragma once
// Record and component types the asset tests load, the fixture folder, and scratch folders.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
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
        return Engine::Describe<Part>("Part", Engine::Field("label", &Part::label), Engine::Field("weight", &Part::weight));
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
        return Engine::Describe<Crate>("Crate", Field("count", &Crate::count), Field("label", &Crate::label),
                                       Field("ratio", &Crate::ratio), Field("sealed", &Crate::sealed),
                                       Field("kind", &Crate::kind), Field("tint", &Crate::tint),
                                       Field("parts", &Crate::parts), Field("note", &Crate::note),
                                       Field("sprite", &Crate::sprite), Field("next", &Crate::next),
                                       Field("curve", &Crate::curve));
    }
};

struct Marker : Engine::Component {
    int value = 0;
    static constexpr auto Describe() { return Engine::Describe<Marker>("Marker", Engine::Field("value", &Marker::value)); }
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

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "linkpaint-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempDir() {
        std::error_code error;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(path, error);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path operator/(const std::string& relative) const { return path / relative; }

    void Write(const std::string& relative, const std::string& text) const {
        const auto file = path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::filesystem::path path;
};

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace AssetsTest
