// The level's small self-ending widgets: the banner message, a character's speech bubble, the off-screen arrow,
// floating hearts, the camera shake and a carried sign.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"
#include "engine/render/canvas.h"
#include "game/story/story_links.h"

namespace rk {
class AnimatedSprite;
class Camera2D;
class Label;
class RichTextLabel;
class Sprite;
class Timer;
class Tween;
}  // namespace rk

namespace game {

class LevelPlayer;
class MainGame;
class SceneLibrary;

// A character that carries speech bubbles (`talkStatus` 1 while one shows).
class Talker {
public:
    virtual ~Talker() = default;
    virtual int& talkStatus() = 0;
};

// Text drawn in the level under its camera, at a fixed line pitch: the lines start at the node's origin and are
// aligned within `width` (0: the text's own width). A control would be drawn over the level instead.
class WorldText : public rk::Node2D {
public:
    explicit WorldText(std::string_view name = "Label") : rk::Node2D(name) {}
    const std::string& text() const { return text_; }
    void setText(std::string_view t) { text_ = t; }
    rk::TextStyle style;
    double width = 0;
    double linePitch = 0;  // 0: the font's own line height
    // The drawn extent of the text, in the node's space.
    rk::Vec2 extent() const;
    void draw(rk::Canvas& canvas) override;

protected:
    std::string_view nameHint() const override { return "WorldText"; }

private:
    std::string text_;
};

class Message : public rk::Node2D {
public:
    static constexpr double kHoldSeconds = 3.0;
    static constexpr double kRespawnHold = 1.0;
    Message();
    std::string theMessage;
    double holdTime() const;
    rk::RichTextLabel& label() const { return *label_; }
    void enterTree() override;

protected:
    std::string_view nameHint() const override { return "Message"; }

private:
    rk::RichTextLabel* label_ = nullptr;
    rk::Timer* hold_ = nullptr;
    rk::Tween* colour_ = nullptr;
    rk::Tween* fade_ = nullptr;
};

class TextBox : public rk::Node2D {
public:
    TextBox();
    std::string talkText;
    int isEmoji = 0;  // 0 speech, 1 emoji picture, 2 chat text
    double holdTime() const;
    rk::Vec2 boxSize() const { return size_; }
    rk::Node2D& bubble() const { return *bubble_; }
    const WorldText& text() const { return *text_; }
    void enterTree() override;
    // The box is sized 9 px per character and per line; the text keeps to that grid.
    static constexpr int kFontSize = 10;
    static constexpr double kCell = 9;

protected:
    std::string_view nameHint() const override { return "TextBox"; }

private:
    void expire();
    rk::Node2D* bubble_ = nullptr;
    std::array<rk::Sprite*, 10> pieces_{};  // corners, edges, centre, pointer
    WorldText* text_ = nullptr;
    rk::Timer* hold_ = nullptr;
    rk::Vec2 size_{};
};

// Makes a bubble under `character` unless one shows; true when made.
bool newTextBox(rk::Node2D& character, Talker& talker, std::string_view text, int isEmoji = 0);

class Indicate : public rk::Node2D, public StoryMarker {
public:
    static constexpr double kMaxX = 370, kMaxY = 190;
    Indicate();
    rk::Vec2 destination{};
    std::uint64_t following = 0;
    int indicateType = 0;
    int indicateID = 0;
    rk::NodeRef<LevelPlayer> playernode;
    rk::Vec2 dirTo{};
    rk::Sprite& arrow() const { return *arrow_; }
    void setIndicate(rk::Vec2 destination, int indicateType, int indicateID) override;
    void enterTree() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Indicate"; }

private:
    MainGame* level_ = nullptr;
    rk::Sprite* arrow_ = nullptr;
};

class Hearts : public rk::Node2D {
public:
    static constexpr double kSpeed = 90;
    Hearts();
    double direction = 0;  // degrees
    double counter = 0;
    rk::Sprite& sprite() const { return *sprite_; }
    rk::Timer& holdTimer() const { return *hold_; }
    void enterTree() override;
    void process(double dt) override;

protected:
    std::string_view nameHint() const override { return "Hearts"; }

private:
    rk::Sprite* sprite_ = nullptr;
    rk::Timer* hold_ = nullptr;
    rk::Tween* fade_ = nullptr;
    bool setUp_ = false;
};

class ScreenShake : public rk::Node {
public:
    ScreenShake();
    double amplitude = 0;
    int priority = 0;
    void start(double duration = 0.2, double frequency = 15, double amplitude = 16, int priority = 0);
    rk::Timer& durationTimer() const { return *duration_; }

protected:
    std::string_view nameHint() const override { return "ScreenShake"; }

private:
    void newShake();
    void finish();
    rk::Camera2D* camera() const;
    rk::Timer* duration_ = nullptr;
    rk::Timer* frequency_ = nullptr;
    rk::Tween* tween_ = nullptr;
};

class Sign : public rk::Node2D {
public:
    Sign();
    std::string signType;
    rk::AnimatedSprite& sprite() const { return *sprite_; }
    void enterTree() override;
    void die();
    void stop_animation();

protected:
    std::string_view nameHint() const override { return "signs"; }

private:
    rk::AnimatedSprite* sprite_ = nullptr;
    bool dying_ = false;
};

// The figure in level 6's boss room: stands there while the cut-scene shows it, then plays "disappear".
class Zelvik : public rk::Node2D {
public:
    Zelvik();
    rk::AnimatedSprite& sprite() const { return *sprite_; }

protected:
    std::string_view nameHint() const override { return "Zelvik"; }

private:
    rk::AnimatedSprite* sprite_ = nullptr;
};

// Registers the level scene's widgets: "Message", "TextBox", "Indicate", "Hearts", "ScreenShake", "signs",
// "ChatBox", "Feed", "Zelvik" and the press watchers "Click" and "wait".
void installLevelWidgets(SceneLibrary& library);

}  // namespace game
