// The text input: editing at the caret, the focus, typing through the keyboard, and SDL's text
// events translated into it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "Engine/UI/SdlTextInput.h"
#include "Engine/UI/TextInput.h"
#include "Tests/UI/UITesting.h"

namespace UITest {
namespace {

// One editing step: text typed, or a key.
struct Edit {
    // A step with text is typing, whatever `key` holds; only an empty text makes it a key press.
    // K() therefore leaves the text empty, and T() leaves the key at its default.
    std::string text;
    EditKey key = EditKey::End;
};
Edit T(std::string text) { return {std::move(text)}; }
Edit K(EditKey key) { return {{}, key}; }

// One case: the start text, the edits and the result. A `maxLength` of 0 means no limit.
// `maxLength` and `caret` count characters, not bytes: "Boaré" is full at 5 although it takes six
// bytes.
struct Editing {
    const char* name;
    const char* start;
    int maxLength;
    std::vector<Edit> edits;
    const char* text;
    int caret;
};

class TextEditing : public Screen, public ::testing::WithParamInterface<Editing> {};

// Calls Type and Press on the field directly, without focus, keyboard or a step, so these cases
// depend on the editing alone.
TEST_P(TextEditing, EditsAtTheCaret) {
    const Editing& e = GetParam();
    TextInput& input = Widget(CanvasObject(), "Name", {0, 0}, {800, 120}).AddComponent<TextInput>();
    // Must be set before SetText, which cuts to the limit in force: with 7, "Board 123" becomes
    // "Board 1".
    input.maxLength = e.maxLength;
    input.SetText(e.start);
    for (const Edit& edit : e.edits) {
        if (!edit.text.empty())
            input.Type(edit.text);
        else
            input.Press(edit.key);
    }
    EXPECT_EQ(input.Text(), e.text);
    EXPECT_EQ(input.CaretIndex(), e.caret);
}

using enum EditKey;

// Each case starts with the caret at the end. In CharactersNotBytes, Backspace takes the whole
// "é", typing puts it back, two steps left reach index 2, and Delete removes the "f". In
// MaxLengthStopsTyping only the "d" of "d 7" still fits; Backspace then makes room for one more
// character. Literals such as "\x7f" "d" are split because a hex escape takes in every hex digit
// that follows, and both "b" and "d" are hex digits.
INSTANTIATE_TEST_SUITE_P(
    Edits, TextEditing,
    ::testing::Values(
        Editing{"TypingAppends", "", 0, {T("Board"), T(" 7")}, "Board 7", 7},
        Editing{"BackspaceRemovesBeforeTheCaret", "Board 17", 0, {K(Left), K(Backspace)}, "Board 7", 6},
        Editing{"DeleteRemovesAfterTheCaret", "Board 17", 0, {K(Home), K(Delete)}, "oard 17", 0},
        Editing{"TypingGoesInAtTheCaret", "Bord", 0, {K(Left), K(Left), T("a")}, "Board", 3},
        Editing{"NothingBeforeTheStartOrAfterTheEnd",
                "ab",
                0,
                {K(Home), K(Backspace), K(Left), K(End), K(Delete), K(Right)},
                "ab",
                2},
        Editing{"CharactersNotBytes", "Café", 0, {K(Backspace), T("é"), K(Left), K(Left), K(Delete)}, "Caé", 2},
        Editing{"FourByteCharacters", "a🎨b", 0, {K(Left), K(Left), K(Backspace)}, "🎨b", 0},
        Editing{"MaxLengthStopsTyping", "Boar", 5, {T("d 7"), K(Backspace), T("é")}, "Boaré", 5},
        Editing{"ControlCharactersAndLineBreaksAreDropped",
                "",
                0,
                {T("a\nb\tc\x7f"
                   "d\r")},
                "abcd",
                4},
        Editing{"BrokenUtf8IsDropped",
                "",
                0,
                {T("a\xff"
                   "b\xc3"),
                 T("\xe2\x82")},
                "ab",
                2},
        Editing{"SetTextIsCutToMaxLength", "Board 123", 7, {}, "Board 1", 7}),
    [](const ::testing::TestParamInfo<Editing>& info) { return std::string(info.param.name); });

TEST_F(Screen, ValueChangedIsRaisedForEveryChangeAndOnlyThen) {
    TextInput& input = Widget(CanvasObject(), "Name", {0, 0}, {800, 120}).AddComponent<TextInput>();
    input.maxLength = 3;
    std::vector<std::string> seen;
    // The listener holds `seen` by reference, so the vector has to stay alive as long as the field
    // can raise the event.
    input.OnValueChanged.Subscribe([&](const std::string& text) { seen.push_back(text); });
    input.Type("ab");
    input.Press(EditKey::Left);
    // The caret stands between "a" and "b", so this gives "acb" and fills the field to its limit
    // of 3. The next character changes nothing and must raise nothing.
    input.Type("c");
    input.Type("d");  // full
    input.Press(EditKey::End);
    input.Press(EditKey::Delete);  // nothing after the caret
    input.SetText("acb");          // the same text
    input.SetText("x");
    EXPECT_EQ(seen, (std::vector<std::string>{"ab", "acb", "x"}));
}

TEST_F(Screen, AClickFocusesTheFieldAndTypingReachesItUntilAPressElsewhere) {
    GameObject& field = Widget(CanvasObject(), "Name", {0, 0}, {800, 120});
    field.AddComponent<Image>();
    TextInput& input = field.AddComponent<TextInput>();
    keyboard.Type("lost");  // nothing has the focus: dropped
    // The middle of the window in pixels, where the field's centre lies. This click must come
    // after the lost text, to show that nothing typed earlier is delivered once the field has the
    // focus.
    ClickAt({270, 480});
    ASSERT_TRUE(input.IsFocused());
    EXPECT_TRUE(keyboard.TextWanted());

    // The keyboard holds these until Step() hands them to the focused field in order: "Board 9",
    // then Backspace, which leaves the trailing space.
    keyboard.Type("Board");
    keyboard.Type(" 9");
    keyboard.Press(EditKey::Backspace);
    Step();
    EXPECT_EQ(input.Text(), "Board ");

    // A press on the game (no widget there) ends the editing.
    ClickAt({20, 20});
    EXPECT_FALSE(input.IsFocused());
    EXPECT_FALSE(keyboard.TextWanted());
    keyboard.Type("x");
    Step();
    EXPECT_EQ(input.Text(), "Board ");
}

TEST_F(Screen, SubmitEndsTheEditingAndWhatFollowsItIsNotTyped) {
    TextInput& input = Widget(CanvasObject(), "Name", {0, 0}, {800, 120}).AddComponent<TextInput>();
    std::string submitted;
    input.OnSubmit.Subscribe([&](const std::string& text) { submitted = text; });
    input.Focus();
    // All three wait for the same step. Submit lets go of the focus halfway through, so the "!"
    // behind it must be dropped although it was queued while the field was still being edited.
    keyboard.Type("Board 4");
    keyboard.Press(EditKey::Submit);
    keyboard.Type("!");
    Step();
    EXPECT_EQ(submitted, "Board 4");
    EXPECT_EQ(input.Text(), "Board 4");
    EXPECT_FALSE(input.IsFocused());
}

TEST_F(Screen, OneFieldHasTheFocusAndLosesItWhenHiddenOrLocked) {
    TextInput& first = Widget(CanvasObject(), "First", {0, 200}, {800, 120}).AddComponent<TextInput>();
    TextInput& second = Widget(CanvasObject(), "Second", {0, -200}, {800, 120}).AddComponent<TextInput>();
    first.Focus();
    // The second field's centre: 200 units below the middle, 960 - 200 = 760. The focus passes
    // straight from one field to the other, so text stays wanted.
    ClickAt(OnScreen({540, 760}));
    EXPECT_TRUE(second.IsFocused());
    EXPECT_FALSE(first.IsFocused());
    EXPECT_TRUE(keyboard.TextWanted());

    second.gameObject().SetActive(false);
    // Checked without a step: hiding a field drops the focus at once. The lock below is given a
    // step to take effect.
    EXPECT_EQ(TextInput::Focused(), nullptr);
    EXPECT_FALSE(keyboard.TextWanted());
    second.Focus();
    EXPECT_FALSE(second.IsFocused()) << "an inactive field cannot take the focus";

    first.Focus();
    first.interactable = false;
    Step();
    EXPECT_FALSE(first.IsFocused());
}

TEST(Keyboard, HoldsOnlyABoundedBacklogWhileTextIsWanted) {
    Keyboard keyboard;
    bool shown = false;
    keyboard.onTextWantedChanged = [&](bool wanted) { shown = wanted; };
    keyboard.SetTextWanted(true);
    EXPECT_TRUE(shown);
    // Ten more than the limit. The surplus is dropped when typed, so a field that never takes its
    // events cannot make the queue grow without end.
    for (std::size_t i = 0; i < Keyboard::MaxPending + 10; ++i) keyboard.Type("a");
    std::vector<KeyboardEvent> events;
    keyboard.TakeEvents(events);
    EXPECT_EQ(events.size(), Keyboard::MaxPending);
    // The queue was emptied just above, so this event is accepted and is waiting when the text
    // stops being wanted.
    keyboard.Type("b");
    keyboard.SetTextWanted(false);
    EXPECT_FALSE(shown);
    // `events` still holds the first batch, so this also needs TakeEvents to replace the vector's
    // contents and not add to them.
    keyboard.TakeEvents(events);
    EXPECT_TRUE(events.empty()) << "what waited for a field that let go is dropped";
}

// SDL keeps the text in a fixed array inside the event. SDL_strlcpy cuts a longer text to fit and
// always ends it with a zero, so keep test texts short.
SDL_Event TextEvent(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    return e;
}

// The event starts zeroed, so no modifier is held unless the caller sets `keysym.mod`.
SDL_Event KeyDown(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

TEST(SdlTextInputTranslation, CtrlZAndCtrlYAreShortcutsWithOrWithoutAFocusedField) {
    Keyboard keyboard;
    SdlTextInput typing(keyboard);
    // `expected` counts only where `shortcut` is true; the last two rows fill it just to be
    // complete.
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        bool shortcut;
        Shortcut expected;
    };
    const Case cases[] = {{SDLK_z, KMOD_LCTRL, true, Shortcut::Undo},
                          {SDLK_z, KMOD_RCTRL, true, Shortcut::Undo},
                          {SDLK_z, KMOD_LGUI, true, Shortcut::Undo},
                          {SDLK_y, KMOD_LCTRL, true, Shortcut::Redo},
                          {SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, true, Shortcut::Redo},
                          {SDLK_z, KMOD_NONE, false, Shortcut::Undo},
                          {SDLK_x, KMOD_LCTRL, false, Shortcut::Undo}};
    // The unfocused pass matters because the keyboard drops typing when no text is wanted, while
    // shortcuts must still get through.
    for (bool focused : {false, true}) {
        keyboard.SetTextWanted(focused);
        for (const Case& c : cases) {
            SDL_Event e = KeyDown(c.key);
            e.key.keysym.mod = c.mod;
            typing.Handle(e);
            std::vector<Shortcut> taken;
            keyboard.TakeShortcuts(taken);
            EXPECT_EQ(taken.size(), c.shortcut ? 1u : 0u) << c.key << " mod " << c.mod << " focused " << focused;
            // EXPECT_EQ does not stop the test, so the size is checked again before taken[0] is
            // read.
            if (c.shortcut && taken.size() == 1) {
                EXPECT_EQ(taken[0], c.expected);
            }
        }
    }
    // Text was wanted during the last pass, so a key wrongly passed on as typing would still be
    // waiting here. Neither the plain Z nor Ctrl+X may leave anything.
    std::vector<KeyboardEvent> events;
    keyboard.TakeEvents(events);
    EXPECT_TRUE(events.empty()) << "a shortcut is not typing";
}

TEST(SdlTextInputTranslation, TextAndEditingKeysReachTheKeyboard) {
    Keyboard keyboard;
    SdlTextInput typing(keyboard);
    // Needed first: the keyboard keeps nothing while no text is wanted.
    keyboard.SetTextWanted(true);
    EXPECT_TRUE(typing.Handle(TextEvent("é7")));
    for (SDL_Keycode key :
         {SDLK_BACKSPACE, SDLK_DELETE, SDLK_LEFT, SDLK_RIGHT, SDLK_HOME, SDLK_END, SDLK_RETURN, SDLK_KP_ENTER})
        EXPECT_TRUE(typing.Handle(KeyDown(key)));
    EXPECT_FALSE(typing.Handle(KeyDown(SDLK_a))) << "letters come as text, not as keys";
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    EXPECT_FALSE(typing.Handle(motion));

    std::vector<KeyboardEvent> events;
    keyboard.TakeEvents(events);
    // One event for the text, however many characters it has, and one for each of the eight keys.
    // ASSERT stops the test here, because the loop below indexes up to 8.
    ASSERT_EQ(events.size(), 9u);
    EXPECT_EQ(events[0].text, "é7");
    // In the order the keys were sent. Return and the keypad's Enter both become Submit.
    const EditKey keys[] = {EditKey::Backspace, EditKey::Delete, EditKey::Left,   EditKey::Right,
                            EditKey::Home,      EditKey::End,    EditKey::Submit, EditKey::Submit};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_TRUE(events[i + 1].text.empty());
        EXPECT_EQ(events[i + 1].key, keys[i]);
    }
}

TEST(SdlTextInputTranslation, WatchesTheEventsThatSdlQueues) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    Keyboard keyboard;
    keyboard.SetTextWanted(true);
    {
        // Handle is never called here: constructing the object is enough for it to see what SDL
        // queues, and the end of the block stops that. The keyboard is declared outside, so it
        // outlives the object that writes to it.
        SdlTextInput typing(keyboard);
        SDL_Event text = TextEvent("Board");
        SDL_PushEvent(&text);
    }
    SDL_Event late = TextEvent("late");
    SDL_PushEvent(&late);  // no longer watched
    // The watcher sees events without taking them off the queue, so both are cleared here and do
    // not reach a later test.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    std::vector<KeyboardEvent> events;
    keyboard.TakeEvents(events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "Board");
}

TEST_F(Screen, ACopyOfAFieldBeingEditedHasItsTextButNotItsCaretFocusOrListeners) {
    GameObject& field = Widget(CanvasObject(), "Name", {0, 0}, {800, 120});
    field.AddComponent<Image>();
    TextInput& input = field.AddComponent<TextInput>();
    // Listeners that do nothing, there so that a copy which took them over would show a count of
    // 1.
    input.OnValueChanged.Subscribe([](const std::string&) {});
    input.OnSubmit.Subscribe([](const std::string&) {});
    ClickAt({270, 480});
    ASSERT_TRUE(input.IsFocused());
    input.Type("Board");
    input.Press(EditKey::Left);
    input.Press(EditKey::Left);

    // Copied in the middle of an edit, with the caret at 5 - 2 = 3 and the focus held, so each
    // piece of state that must not carry over differs from a new field's.
    TextInput& copied = *GameObject::Instantiate(field, &CanvasObject()).GetComponent<TextInput>();
    EXPECT_EQ(copied.Text(), "Board");
    EXPECT_EQ(copied.CaretIndex(), 5) << "a copy's caret is at the end";
    EXPECT_FALSE(copied.IsFocused());
    EXPECT_EQ(copied.OnValueChanged.Count(), 0u);
    EXPECT_EQ(copied.OnSubmit.Count(), 0u);
    EXPECT_EQ(input.CaretIndex(), 3) << "the original is still being edited";
}

}  // namespace
}  // namespace UITest
