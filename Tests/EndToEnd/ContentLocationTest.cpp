// Where the program finds its content: the folder given, else beside the program, else the source
// tree; an installed copy of the program with its content beside it runs from that content.
#include <filesystem>
#include <string>

#include "App/ContentLocation.h"
#include "Tests/EndToEnd/Running.h"

namespace EndToEnd {
namespace {

// The last choice of LocateContent, passed in by each test so that the order of the choices can be
// checked.
const fs::path SourceResources = LINKPAINT_RESOURCES;

// The folder beside the program exists here, so the given one wins against a real rival. With a
// trailing slash, parent_path would only strip the slash, and the typeface would be looked for in
// Resources/Fonts; the slash has to go first.
TEST(ContentLocation, TheGivenFolderWinsAndItsTypefaceIsBesideIt) {
    Scratch scratch;
    fs::create_directories(scratch / "bin/Assets/Resources");
    for (const std::string given : {"/opt/game/Assets/Resources", "/opt/game/Assets/Resources/"}) {
        const App::ContentPaths content = App::LocateContent(given, scratch / "bin", SourceResources);
        EXPECT_EQ(content.resources, "/opt/game/Assets/Resources") << given;
        EXPECT_EQ(content.typeface, "/opt/game/Assets/Fonts/DejaVuSans-Bold.ttf") << given;
    }
}

TEST(ContentLocation, WithoutAFolderGivenTheContentBesideTheProgramWinsOverTheSourceTree) {
    Scratch scratch;
    fs::create_directories(scratch / "bin/Assets/Resources");
    // Only the Resources folder was created, without a typeface, so the folder alone decides and
    // the typeface's path simply follows from it.
    const App::ContentPaths beside = App::LocateContent({}, scratch / "bin", SourceResources);
    EXPECT_EQ(beside.resources, scratch / "bin/Assets/Resources");
    EXPECT_EQ(beside.typeface, scratch / "bin/Assets/Fonts/DejaVuSans-Bold.ttf");

    // "elsewhere" is never created, so nothing lies beside the program and the source tree is
    // used.
    const App::ContentPaths source = App::LocateContent({}, scratch / "elsewhere", SourceResources);
    EXPECT_EQ(source.resources, SourceResources);
    EXPECT_EQ(source.typeface, SourceResources.parent_path() / "Fonts/DejaVuSans-Bold.ttf");
}

// `arguments` goes into the shell command as it is, so callers quote their own paths. Each run
// overwrites stderr.txt, and the errors returned are those of that run alone.
Result RunCopy(const fs::path& program, const std::string& arguments, const Scratch& scratch) {
    const std::string command = Quoted(program.string()) + " --headless --data-dir " +
                                Quoted((scratch / "data").string()) + " " + arguments + " >/dev/null 2>" +
                                Quoted((scratch / "stderr.txt").string());
    // system returns a wait status, not an exit code, so it has to be unpacked. -1 stands for a
    // shell that did not exit normally.
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(scratch / "stderr.txt"), {}};
}

TEST(ContentLocation, AnInstalledCopyRunsFromTheContentBesideIt) {
    Scratch scratch;
    const fs::path program = scratch / "game/linkpaint";
    fs::create_directories(scratch / "game");
    fs::copy_file(LINKPAINT_BINARY, program);
    // The parent of Resources is copied, which brings the Fonts folder along with it.
    fs::copy(SourceResources.parent_path(), scratch / "game/Assets", fs::copy_options::recursive);

    const Result whole =
        RunCopy(program, "--frames 30 --screenshot " + Quoted((scratch / "shot.png").string()), scratch);
    EXPECT_EQ(whole.exitCode, 0) << whole.errors;
    EXPECT_GT(fs::file_size(scratch / "shot.png"), 0u);

    // Without the typeface or the game's scene in the copy, the run misses them: the source
    // tree's were not used.
    fs::remove(scratch / "game/Assets/Fonts/DejaVuSans-Bold.ttf");
    const Result noTypeface =
        RunCopy(program, "--frames 2 --screenshot " + Quoted((scratch / "shot.png").string()), scratch);
    EXPECT_NE(noTypeface.errors.find((scratch / "game/Assets/Fonts/DejaVuSans-Bold.ttf").string()), std::string::npos)
        << noTypeface.errors;
    // The typeface is already gone at this point; the missing scene is what turns the run into a
    // failure with exit code 1.
    fs::remove(scratch / "game/Assets/Resources/Scenes/Game.json");
    const Result partial = RunCopy(program, "--frames 1", scratch);
    EXPECT_EQ(partial.exitCode, 1);
    EXPECT_NE(partial.errors.find("Scenes/Game"), std::string::npos) << partial.errors;
}

// The two exit codes differ in meaning: a folder that exists but has no scene fails while running,
// with 1, and a folder that does not exist is refused as a bad option, with 2.
TEST(ContentLocation, ResourcesOptionPointsTheRunAtAnotherFolderAndAMissingOneIsBadUsage) {
    Scratch scratch;
    fs::create_directories(scratch / "empty");
    const Result empty =
        RunCopy(LINKPAINT_BINARY, "--frames 1 --resources " + Quoted((scratch / "empty").string()), scratch);
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.errors.find("Scenes/Game"), std::string::npos) << empty.errors;

    const Result missing =
        RunCopy(LINKPAINT_BINARY, "--frames 1 --resources " + Quoted((scratch / "none").string()), scratch);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.errors.find("--resources"), std::string::npos) << missing.errors;
}

}  // namespace
}  // namespace EndToEnd
