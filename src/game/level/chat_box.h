// ChatBox: the speech bubble of the news feed's quotes, chats and emojis, of the narrator and of the story
// dialogue panels.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/node2d.h"
#include "engine/core/node_ref.h"

namespace rk {
class Label;
class Sprite;
class Timer;
class Tween;
}  // namespace rk

namespace game {

class ChatBox : public rk::Node2D {
public:
    static constexpr double kHoldSeconds = 4.0;
    static constexpr int kTopOrder = 4000;

    ChatBox();
    ~ChatBox() override;

    // --- set before the box enters the tree ---
    std::string talkText;
    std::string altIcon;  // the nickname or speaker tag (feed and dialogue boxes)
    int team = -1;        // -1 none, else 1 to 16
    std::string theNickname;
    std::string dontDelete;  // the portrait path of a dialogue box
    // The team colour `colorTeam<team>`, given by the maker (the box cannot see the network).
    std::optional<rk::Color> teamColour;

    // The look of the bubble's nine pieces.
    enum class Look : std::uint8_t { Default, Dark, White };
    Look look() const { return look_; }
    void switchWhite();
    void setIcon(std::string_view picture);

    rk::Vec2 boxSize() const { return size_; }
    rk::Label& text() const { return *text_; }
    rk::Label& nameLabel() const { return *name_; }
    rk::Node2D& bubble() const { return *bubble_; }
    rk::Sprite& icon() const { return *icon_; }
    rk::Timer& holdTimer() const { return *hold_; }

    void enterTree() override;

protected:
    std::string_view nameHint() const override { return "ChatBox"; }

private:
    void setLook(Look look);
    void layout(bool growsLeft);
    void holdExpired();
    // A narrator box: no speaker, portrait or team (a feed's chat box keeps its team when the name is empty).
    bool isPlain() const { return altIcon.empty() && dontDelete.empty() && team == -1; }

    rk::Node2D* bubble_ = nullptr;
    // Corners tl, tr, bl, br; edges top, bottom, left, right; centre.
    std::array<rk::Sprite*, 9> pieces_{};
    rk::Sprite* icon_ = nullptr;
    rk::Label* text_ = nullptr;
    rk::Label* name_ = nullptr;
    rk::Timer* hold_ = nullptr;
    rk::Tween* tween_ = nullptr;
    rk::Vec2 size_{};
    Look look_ = Look::Default;
    bool setUp_ = false;
};

// Lines in `text` (1 for a text with no line break).
int lineCount(std::string_view text);
// The longest line's length in characters (UTF-8 continuation bytes not counted).
int longestLine(std::string_view text);
// Whether a received id may name a picture file: letters, digits, '_' and '-' only, at most 40.
bool isPictureName(std::string_view s);

}  // namespace game
