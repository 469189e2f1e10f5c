#pragma once
// The board builder scene as the program ships it, on a scratch copy of the game's test content
// (Tests/Game/Fixtures/Play: token kinds Blue, Green, Red and Stone, boards "Board 1" and
// "Board 2", the game scene), so saves land in a folder of the test's own. The screen is touch,
// 540x960 (half the canvas's reference size), with a keyboard of its own; frames last 0.02 s.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Engine/Assets/Resources.h"
#include "Engine/Assets/Scene.h"
#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Keyboard.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/UIComponents.h"
#include "Scripts/Game/Tools/BoardBuilder.h"
#include "Tests/Assets/TestContent.h"
#include "Tests/Game/PlayTesting.h"

namespace BuilderTest {

namespace fs = std::filesystem;
using Game::Tools::BoardBuilder;

inline fs::path ShippedResources() {
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "Assets" / "Resources";
}

class BuilderScreen : public PlayTest::GameScene {
protected:
    BuilderScreen() {
        Engine::UI::RegisterUIComponents();
        fs::copy(PlayTest::PlayRoot(), content.Path(), fs::copy_options::recursive);
        InstallBuilderScene(content.Path());
        Engine::Resources::SetRoot(content.Path());
    }

    // The shipped scene file and the UI sprites it draws with.
    static void InstallBuilderScene(const fs::path& root) {
        fs::create_directories(root / "Scenes");
        fs::copy_file(ShippedResources() / "Scenes" / "BoardBuilder.json", root / "Scenes" / "BoardBuilder.json",
                      fs::copy_options::overwrite_existing);
        fs::create_directories(root / "Sprites" / "UI");
        for (const char* sprite : {"Cell", "Board"})
            for (const std::string& file : {std::string(sprite) + ".png", std::string(sprite) + ".png.meta"})
                fs::copy_file(ShippedResources() / "Sprites" / "UI" / file, root / "Sprites" / "UI" / file,
                              fs::copy_options::overwrite_existing);
    }

    void WriteBoard(const std::string& name, const std::string& json) const {
        content.Write("Boards/" + name + ".json", json);
    }

    // Loads the scene and runs its first frame (the builder's set-up).
    void Open() {
        ASSERT_TRUE(Engine::SceneManager::LoadScene("Scenes/BoardBuilder"));
        builder = Engine::FindObjectOfType<BoardBuilder>();
        ASSERT_NE(builder, nullptr);
        Frames(1);
    }

    // The centre of an object's rectangle in screen pixels (y up, as the input reads them).
    static Engine::Vector2 ScreenCentre(const Engine::GameObject& object) {
        std::vector<const Engine::GameObject*> chain;
        const Engine::UI::Canvas* canvas = nullptr;
        for (const Engine::GameObject* at = &object; at != nullptr && canvas == nullptr; at = at->Parent()) {
            canvas = at->GetComponent<Engine::UI::Canvas>();
            if (canvas == nullptr) chain.push_back(at);
        }
        if (canvas == nullptr) throw std::runtime_error(object.Name() + " is on no canvas");
        Engine::UI::Placement placement = Engine::UI::detail::PlaceCanvas(canvas->gameObject(), canvas->Size());
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            placement = Engine::UI::detail::PlaceChild(placement, **it);
        return placement.toCanvas(placement.rect.Center()) * canvas->ScaleFactor();
    }

    static bool IsWithin(const Engine::GameObject& object, const Engine::GameObject& ancestor) {
        for (const Engine::GameObject* at = &object; at != nullptr; at = at->Parent())
            if (at == &ancestor) return true;
        return false;
    }

    // A tap on the middle of the object, which must be what the pointer reaches there.
    void Click(const Engine::GameObject& target) {
        const Engine::Vector2 point = ScreenCentre(target);
        Engine::UI::Widget* hit = Engine::UI::Canvas::WidgetAt(point);
        ASSERT_TRUE(hit != nullptr && IsWithin(hit->gameObject(), target))
            << target.Name() << " is covered by " << (hit ? hit->gameObject().Name() : "nothing");
        input.Live().FingerDown(1, point);
        Frames(1);
        input.Live().FingerUp(1);
        Frames(1);
    }
    void ClickBoard(const std::string& name) {
        for (const auto& button : builder->BoardButtons())
            if (button && button->gameObject().Name() == name) return Click(button->gameObject());
        FAIL() << "no board " << name << " in the list";
    }
    void ClickPalette(const std::string& kind) { Click(PaletteButton(kind).gameObject()); }
    void ClickCell(int x, int y) { Click(builder->CellAt(x, y).btn->gameObject()); }
    void ClickSave() { Click(builder->saveButton->gameObject()); }
    // Replaces the name field's text by typing into it, as a designer would.
    void TypeName(const std::string& text) {
        Click(builder->newBoardName->gameObject());
        ASSERT_TRUE(builder->newBoardName->IsFocused());
        keyboard.Press(Engine::UI::EditKey::End);
        // The keyboard holds a limited number of events per frame.
        for (std::size_t left = builder->newBoardName->Text().size(); left > 0; --left) {
            keyboard.Press(Engine::UI::EditKey::Backspace);
            if (left % 32 == 0) Frames(1);
        }
        keyboard.Type(text);
        Frames(1);
    }

    Engine::UI::Button& PaletteButton(const std::string& kind) const {
        for (const auto& entry : builder->Palette())
            if (entry.cell->Name() == kind) return *entry.btn;
        throw std::runtime_error("no kind " + kind + " in the palette");
    }
    // The image that shows a palette entry's kind: its "Icon", apart from the tinted plate.
    static Engine::UI::Image& IconOf(const Engine::UI::Button& entry) {
        const Engine::GameObject* icon = entry.gameObject().FindChild("Icon");
        if (icon == nullptr || icon->GetComponent<Engine::UI::Image>() == nullptr)
            throw std::runtime_error(entry.gameObject().Name() + " has no icon");
        return *icon->GetComponent<Engine::UI::Image>();
    }
    // The picture a kind's token view shows.
    static Engine::AssetPtr<Engine::Sprite> PictureOf(const std::string& kind) {
        return PlayTest::Kind(kind)->prefab->Root().GetComponent<Game::TokenView>()->sprite->sprite;
    }
    std::vector<std::string> ListedBoards() const {
        std::vector<std::string> names;
        for (const auto& button : builder->BoardButtons())
            names.push_back(button->gameObject().GetComponentInChildren<Engine::UI::Label>(true)->text);
        return names;
    }
    // The kind painted on each cell, top row first, as in PlayTest::Layout: R, B, G, S or '.'.
    std::vector<std::string> Painted() const {
        std::vector<std::string> rows;
        for (int y = builder->height - 1; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < builder->width; ++x) {
                const auto& token = builder->CellAt(x, y).token;
                row += token ? token->Name().front() : '.';
            }
            rows.push_back(row);
        }
        return rows;
    }
    // Every file in the boards folder with its text.
    std::map<std::string, std::string> StoredFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(content / "Boards"))
            files[entry.path().filename().string()] = AssetsTest::ReadFile(entry.path());
        return files;
    }
    // Every file under the resources root with its text.
    std::map<std::string, std::string> AllFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(content.Path()))
            if (entry.is_regular_file())
                files[entry.path().lexically_relative(content.Path()).string()] = AssetsTest::ReadFile(entry.path());
        return files;
    }
    // Whether a line of that level holding the text was logged.
    bool Logged(Engine::LogLevel level, const std::string& text) const {
        for (const std::string& line : log.Texts(level))
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // What the screen says.
    std::string Shown() const { return builder->messageLabel->text; }

    AssetsTest::TempDir content;
    Engine::UI::Keyboard keyboard;
    Engine::LogCapture log;
    BoardBuilder* builder = nullptr;
};

}  // namespace BuilderTest
