// The three closing dialogues of the level scene: a column of speech bubbles with portraits, one more at each
// advance, over the paused game; the advance after the last bubble runs the dialogue's ending.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node_ref.h"
#include "engine/ui/control.h"
#include "game/level/level_objects.h"
#include "game/shell/press_watchers.h"

namespace rk {
class InputEvent;
class TextureRect;
class Tween;
}  // namespace rk

namespace game {

class ChatBox;
class MainGame;

// What tells the three dialogues apart: their bubbles, portraits, scroll steps and ending.
class EndDialogue : public rk::Control, public EndSequence, public ClickParent {
public:
    // --- content, fixed by each dialogue ---
    std::vector<std::string> end_words;  // bubble texts, rows split by line breaks
    std::vector<std::string> end_who;    // the speaker's portrait of each bubble
    std::vector<int> scrollSteps;        // px before bubbles 2, 3, ...

    // --- state ---
    int currentEndCounter = 0;
    int currentY = 0;
    rk::NodeRef<ChatBox> v;
    bool isMobile = false;
    rk::NodeRef<rk::Node> chatBoxOpen;

    // One advance: the next bubble, or the ending after the last one. An ended dialogue no longer advances.
    void continueEndSequence() override;
    int endCounter() const override { return currentEndCounter; }
    // Input on the dialogue: a touch press, or `gamepad` "gamepad", advances.
    void endControl(const rk::InputEvent* event, std::string_view gamepad = "");
    // The press-to-continue watcher's callback.
    void clickedButton(int which) override;
    bool isMobileScreen() const override { return isMobile; }
    // Leaves the dialogue at once: the camera swings back and the boss-room figure goes (the level-5 dialogue
    // quits the level instead).
    virtual void mainScreen(int buttonpressed = 0);

    bool ended() const { return ended_; }
    // The live press-to-continue watcher (null when none waits).
    rk::Node* watcher() const { return click_.get(); }

protected:
    EndDialogue(std::string_view name, std::vector<std::string> words, std::vector<std::string> who,
                std::vector<int> steps);

    MainGame* level() const;
    // Runs before the scroll; true when the advance stops there.
    virtual bool beforeAdvance() = 0;
    virtual void ending() = 0;
    // A new watcher in place of any that still waits.
    void addWatcher();
    void hideBubbles();
    // Ends a running scroll where it was going.
    void settleScroll();
    // Camera holder back to the story's `oldPosition` in `camSpeed` s, then the cut-scene's end.
    void swingCameraBack();
    void markEnded() { ended_ = true; }

private:
    rk::Tween* scroll_ = nullptr;
    rk::Tween* camera_ = nullptr;
    rk::NodeRef<rk::Node> click_;
    int watchers_ = 0;
    bool ended_ = false;
};

// Level 5, after the scoreboard: ends on the title screen.
class EndControl final : public EndDialogue {
public:
    EndControl();
    void mainScreen(int buttonpressed = 0) override;

protected:
    std::string_view nameHint() const override { return "EndControl"; }
    // Every advance scrolls on.
    bool beforeAdvance() override { return false; }
    void ending() override;
};

// Level 6's boss room, offline: ends with the boss fight going on.
class EndControl2 final : public EndDialogue {
public:
    EndControl2();

protected:
    std::string_view nameHint() const override { return "EndControl2"; }
    bool beforeAdvance() override { return false; }
    void ending() override;
};

// Level 18, after the scoreboard: a closing picture, then the title screen.
class EndControl3 final : public EndDialogue {
public:
    EndControl3();
    static constexpr int kPictureShown = -10;

protected:
    std::string_view nameHint() const override { return "EndControl3"; }
    bool beforeAdvance() override;
    void ending() override;

private:
    rk::TextureRect* screen_ = nullptr;
};

}  // namespace game
