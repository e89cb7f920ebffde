// Controls in a real scene tree: presses by mouse, touch and code, stacking, focus, and typing into a LineEdit.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/ui/button.h"
#include "engine/ui/control.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/ui_service.h"

namespace rk {
namespace {

// Feeds synthetic mouse, touch, key and text input into a whole scene tree and checks which
// controls answer. A test adds controls, attaches a log with record, then injects input and runs a
// frame before it reads the results; click and tap do both in one call. The tree owns the
// controls, so the pointers that add returns are dead once a node is removed and reset. The logs
// belong to the fixture and stay readable after their control is gone. The input reference is
// taken from the tree, which must therefore be declared before it.
struct UiTest : ::testing::Test {
    SceneTree tree;
    InputService& input = tree.service<InputService>();
    Object owner;

    void step() { tree.frame(1.0 / 60); }
    template <class T = Control>
    T* add(Node* parent, std::string_view name, Rect2 r) {
        T* c = parent->emplaceChild<T>(name);
        c->setRect(r);
        return c;
    }
    // Records every press of `c`: "code" for a press by code, else the event kind.
    std::vector<std::string>* record(Control* c) {
        // Each log has its own heap allocation because the handler keeps a raw pointer to it,
        // which must stay good when a later call makes the outer vector grow.
        logs.push_back(std::make_unique<std::vector<std::string>>());
        auto* log = logs.back().get();
        c->pressed.connect(&owner, [log](const InputEvent* e) {
            log->push_back(!e ? "code" : e->type == InputEventType::Touch ? "touch" : "mouse");
        });
        return log;
    }
    // Press and release go into the same frame, so no button is still held when the next click
    // starts.
    void click(Vec2 p) {
        input.injectMouseButton(kMouseLeft, true, p);
        input.injectMouseButton(kMouseLeft, false, p);
        step();
    }
    void tap(Vec2 p, std::int64_t finger = 1) {
        input.injectTouch(finger, true, p);
        input.injectTouch(finger, false, p);
        step();
    }
    std::vector<std::unique_ptr<std::vector<std::string>>> logs;
};

using Log = std::vector<std::string>;

TEST_F(UiTest, AButtonIsPressedByTouchMouseAndCode) {
    auto* b = add<Button>(tree.root(), "Resume", {100, 100, 200, 50});
    auto* presses = record(b);
    tap({150, 120});
    click({150, 120});  // arrives as a touch: mouse presses emulate touches on desktop
    input.setMouseEmulatesTouch(false);
    click({150, 120});
    // A press by code carries no event, and the null pointer is what record logs as "code".
    b->press();
    EXPECT_EQ(*presses, (Log{"touch", "touch", "mouse", "code"}));

    // Releases, motion and presses outside do nothing.
    presses->clear();
    // The button covers x 100 to 299 and y 100 to 149, so 99 misses by one pixel. The motion and
    // the right button further down do land inside, and are refused for their kind rather than
    // their place.
    input.injectTouch(3, true, {99, 120});
    input.injectTouch(4, true, {300, 150});  // the far edge is outside
    input.injectMouseMotion({150, 120});
    input.injectMouseButton(kMouseRight, true, {150, 120});
    step();
    EXPECT_TRUE(presses->empty());
}

TEST_F(UiTest, DisabledHiddenAndPausedControlsTakeNoPresses) {
    auto* b = add<Button>(tree.root(), "b", {0, 0, 100, 100});
    auto* presses = record(b);
    b->setDisabled(true);
    tap({50, 50});
    // Disabling blocks presses by code as well as those by pointer.
    b->press();
    EXPECT_TRUE(presses->empty());

    b->setDisabled(false);
    b->hide();
    tap({50, 50});
    EXPECT_TRUE(presses->empty());

    b->show();
    tree.setPaused(true);
    tap({50, 50});
    EXPECT_TRUE(presses->empty());
    b->setPauseMode(PauseMode::Process);
    tap({50, 50});
    // The log is not cleared between the steps, so a press let through by any earlier tap would
    // show up here as an extra entry.
    EXPECT_EQ(*presses, Log{"touch"});
}

TEST_F(UiTest, HitTestsUseSizeTimesScaleInsideTheParents) {
    auto* panel = add(tree.root(), "panel", {100, 50, 400, 400});
    auto* b = add<Button>(panel, "b", {10, 10, 100, 40});
    b->setScale({2, 0.5});
    auto* presses = record(b);
    // The control's own scale stretches its size but not its position: 100 + 10 and 50 + 10 give
    // the corner, 100 x 2 and 40 x 0.5 the size.
    EXPECT_EQ(b->globalRect().position, Vec2(110, 60));
    EXPECT_EQ(b->globalRect().size, Vec2(200, 20));
    struct Case {
        Vec2 point;
        bool hit;
    };
    // The scaled button runs from x 110 to 310 and y 60 to 80 with the far edges left out, so
    // (309, 79) is the last whole point that hits, while 310 and 80 miss.
    const Case cases[] = {
        {{110, 60}, true}, {{309, 79}, true}, {{310, 70}, false}, {{200, 80}, false}, {{109, 70}, false},
    };
    for (const Case& c : cases) {
        presses->clear();
        tap(c.point);
        EXPECT_EQ(presses->size(), c.hit ? 1u : 0u) << c.point.x << "," << c.point.y;
        EXPECT_EQ(b->hasPoint(c.point), c.hit);
    }
}

TEST_F(UiTest, TheTopmostControlTakesThePress) {
    auto* back = add<Button>(tree.root(), "back", {0, 0, 500, 500});
    auto* front = add<Button>(tree.root(), "front", {0, 0, 100, 100});
    auto* child = add<Button>(back, "child", {200, 200, 100, 100});
    auto* pb = record(back);
    auto* pf = record(front);
    auto* pc = record(child);
    tap({50, 50});    // the later sibling draws over the earlier one
    tap({250, 250});  // a child draws over its parent
    // Only back lies here: front ends at 100 and child at 300.
    tap({400, 400});
    EXPECT_EQ(pf->size(), 1u);
    EXPECT_EQ(pc->size(), 1u);
    EXPECT_EQ(pb->size(), 1u);

    // Higher z wins over tree order.
    back->setZIndex(5);
    tap({50, 50});
    EXPECT_EQ(pb->size(), 2u);
    EXPECT_EQ(pf->size(), 1u);
    EXPECT_EQ(tree.service<UiService>().controlAt({50, 50}), back);
}

TEST_F(UiTest, IgnoredControlsLetPressesThroughAndPassingOnesShareThem) {
    auto* b = add<Button>(tree.root(), "b", {0, 0, 100, 100});
    auto* cover = add(tree.root(), "cover", {0, 0, 100, 100});
    auto* pb = record(b);
    auto* pc = record(cover);
    // Ignore leaves the cover out, so only b counts the tap. Pass lets both count it, and Stop
    // keeps it from b, so only the cover's count rises.
    cover->setMouseFilter(MouseFilter::Ignore);
    tap({10, 10});
    EXPECT_EQ(pb->size(), 1u);
    EXPECT_TRUE(pc->empty());
    cover->setMouseFilter(MouseFilter::Pass);
    tap({10, 10});
    EXPECT_EQ(pb->size(), 2u);
    EXPECT_EQ(pc->size(), 1u);
    cover->setMouseFilter(MouseFilter::Stop);
    tap({10, 10});
    EXPECT_EQ(pb->size(), 2u);
    EXPECT_EQ(pc->size(), 2u);
}

TEST_F(UiTest, AFullScreenControlSeesEveryPointerEvent) {
    auto* splash = add(tree.root(), "splash", {0, 0, 1334, 750});
    std::vector<InputEventType> seen;
    splash->guiInput.connect(&owner, [&](const InputEvent& e) { seen.push_back(e.type); });
    input.injectMouseMotion({600, 300});
    input.injectTouch(9, true, {10, 740});
    input.injectTouchMotion(9, {20, 740});
    input.injectTouch(9, false, {20, 740});
    input.injectKey(SDLK_SPACE, true);  // keys go to the focused control only
    step();
    using T = InputEventType;
    // Touch appears twice, for the press and the release, and the space key leaves no entry
    // because the splash never took focus.
    EXPECT_EQ(seen, (std::vector<T>{T::MouseMotion, T::Touch, T::Drag, T::Touch}));
}

TEST_F(UiTest, AHandlerMayFreeControlsInTheMiddleOfADispatch) {
    auto* under = add<Button>(tree.root(), "under", {0, 0, 100, 100});
    auto* over = add<Button>(tree.root(), "over", {0, 0, 100, 100});
    over->setMouseFilter(MouseFilter::Pass);
    auto* pu = record(under);
    // The handler frees the control beneath, which the same press would reach next (on the press; the
    // release finds it gone).
    const NodeRef<Button> underRef(under);
    over->guiInput.connect(&owner, [&](const InputEvent&) {
        // The node is destroyed on the spot, while the press is still being handed round, so the
        // dispatch must cope with a target that vanishes before its turn.
        if (Button* u = underRef.get()) tree.root()->removeChild(u).reset();
    });
    tap({10, 10});
    EXPECT_EQ(tree.root()->childCount(), 1u);
    EXPECT_TRUE(pu->empty());
}

TEST_F(UiTest, FocusMovesOnPressesAndDropsWhenTheOwnerHides) {
    auto* name = add<LineEdit>(tree.root(), "name", {0, 0, 200, 30});
    auto* other = add<LineEdit>(tree.root(), "other", {0, 40, 200, 30});
    auto* button = add<Button>(tree.root(), "b", {0, 80, 200, 30});
    int entered = 0, exited = 0;
    name->focusEntered.connect(&owner, [&] { ++entered; });
    name->focusExited.connect(&owner, [&] { ++exited; });

    tap({10, 10});
    EXPECT_TRUE(name->hasFocus());
    EXPECT_TRUE(input.hasTextFocus());
    EXPECT_TRUE(input.isVirtualKeyboardVisible());
    tap({10, 90});  // a button takes no focus away
    EXPECT_TRUE(name->hasFocus());
    tap({10, 50});
    EXPECT_TRUE(other->hasFocus());
    EXPECT_FALSE(name->hasFocus());
    // One each: the tap on the button in between caused no exit and second entry.
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exited, 1);

    button->grabFocus();  // no focus mode
    EXPECT_TRUE(other->hasFocus());
    other->hide();
    step();
    EXPECT_EQ(tree.service<UiService>().focusOwner(), nullptr);
    EXPECT_FALSE(input.hasTextFocus());
    EXPECT_FALSE(input.isVirtualKeyboardVisible());

    name->grabFocus();
    // Freeing the owner must end text focus at once; no frame runs before the check, unlike after
    // the hide above.
    tree.root()->removeChild(name).reset();
    EXPECT_FALSE(input.hasTextFocus());
}

TEST_F(UiTest, AFocusedFieldHidesTypingKeysFromActionsButNotEnter) {
    auto* chat = add<LineEdit>(tree.root(), "chattext", {0, 0, 300, 30});
    chat->grabFocus();
    input.injectKey(SDLK_r, true);
    input.injectText("r");
    input.injectKey(SDLK_RETURN, true);
    step();
    EXPECT_EQ(chat->text(), "r");
    EXPECT_FALSE(input.isActionJustPressed("r"));
    EXPECT_TRUE(input.isActionJustPressed("enter"));
    // The r key is still down, so its action shows as pressed once focus is let go: the field hid
    // the key's state and did not discard it.
    chat->releaseFocus();
    EXPECT_TRUE(input.isActionPressed("r"));
}

TEST_F(UiTest, LineEditTypesEditsAndCaps) {
    auto* field = add<LineEdit>(tree.root(), "field", {0, 0, 300, 30});
    input.injectText("typed before focus");
    step();
    EXPECT_EQ(field->text(), "");

    field->grabFocus();
    // The two escaped bytes are one character, é. Caret steps and deletions work on whole
    // characters, so no edit may leave half of it behind.
    input.injectText("h\xC3\xA9llo");
    input.injectKey(SDLK_BACKSPACE, true);
    input.injectKey(SDLK_BACKSPACE, false);
    input.injectKey(SDLK_HOME, true);
    input.injectText(">");
    input.injectKey(SDLK_RIGHT, true);
    input.injectKey(SDLK_RIGHT, true, true);
    input.injectKey(SDLK_BACKSPACE, true, true);  // held backspace repeats
    input.injectKey(SDLK_DELETE, true);
    step();
    // "héllo", "héll", ">héll", the caret steps past "h" and "é", backspace drops "é", delete the first "l".
    EXPECT_EQ(field->text(), ">hl");
    EXPECT_EQ(field->caretPosition(), 2u);

    field->clear();
    field->setMaxLength(5);
    input.injectText("abc");
    // The literal is split because f is a hex digit and would otherwise be read as part of the
    // escape before it.
    input.injectText("d\xE2\x82\xAC" "fgh");
    step();
    // The limit counts characters, not bytes: a, b, c, d and the euro sign make five in seven
    // bytes, and the rest of the typed text is dropped.
    EXPECT_EQ(field->text(), "abcd\xE2\x82\xAC");
    input.injectText("x");
    step();
    EXPECT_EQ(field->text(), "abcd\xE2\x82\xAC");
    // Lowering the limit also cuts text that is already there.
    field->setMaxLength(2);
    EXPECT_EQ(field->text(), "ab");
    // Limits out of range are clamped, to 1 at the bottom and to the largest allowed at the top.
    field->setMaxLength(0);
    EXPECT_EQ(field->maxLength(), 1u);
    field->setMaxLength(1000000);
    EXPECT_EQ(field->maxLength(), LineEdit::kLargestMaxLength);
}

TEST_F(UiTest, LineEditSetTextIsPlainAndCapped) {
    LineEdit field;
    EXPECT_EQ(field.maxLength(), LineEdit::kDefaultMaxLength);
    // Control characters are removed, not turned into spaces, so the words on either side of the
    // newline and of the tab run together.
    field.setText("two\nlines\x07 and\ttab");
    EXPECT_EQ(field.text(), "twolines andtab");
    field.setText(std::string(600, 'x'));
    EXPECT_EQ(field.text().size(), LineEdit::kDefaultMaxLength);
    EXPECT_EQ(field.caretPosition(), LineEdit::kDefaultMaxLength);
}

TEST_F(UiTest, ASecretFieldShowsOnlyMaskCharacters) {
    LineEdit password;
    password.setSecret(true);
    // Four characters in five bytes, so four mask characters are expected.
    password.setText("p\xC3\xA4ss");
    EXPECT_EQ(password.displayText(), "****");
    EXPECT_EQ(password.text(), "p\xC3\xA4ss");
    // Only the first character of the string becomes the mask; the x is dropped.
    password.setSecretCharacter("\xE2\x80\xA2x");
    EXPECT_EQ(password.displayText(), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
    // An empty string is ignored and the bullet stays; the mask does not go back to the asterisk.
    password.setSecretCharacter("");
    EXPECT_EQ(password.secretCharacter(), "\xE2\x80\xA2");
    password.setSecret(false);
    EXPECT_EQ(password.displayText(), "p\xC3\xA4ss");
}

}  // namespace
}  // namespace rk
