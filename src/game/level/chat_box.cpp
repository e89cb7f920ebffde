// ChatBox: set-up by kind of box (plain narrator, feed, team chat, dialogue), the nine-piece bubble's looks,
// the rise into place and the plain box's fade-out.
#include "game/level/chat_box.h"

#include <algorithm>
#include <cctype>

#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "game/level/feed.h"
#include "game/level/main_game.h"
#include "game/loader/level_text.h"

namespace game {

namespace {

// Indexed like `pieces_` and `kNames`: the four corners first, then the edges and the centre,
// which share one picture that `layout` stretches to size. Reordering one list without the others
// puts corners in the wrong place.
constexpr std::array<const char*, 9> kPieceFiles{"chat-topleft.png",    "chat-topright.png", "chat-bottomleft.png",
                                                 "chat-bottomright.png", "chat-center.png",   "chat-center.png",
                                                 "chat-center.png",      "chat-center.png",   "chat-center.png"};
constexpr double kCorner = 30;
constexpr double kRise = 80;

}  // namespace

// Counts line breaks plus one, so an empty text is 1 line and a trailing break adds one: "a\n"
// gives 2.
int lineCount(std::string_view text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

int longestLine(std::string_view text) {
    int best = 0, run = 0;
    for (char c : text) {
        if (c == '\n') {
            best = std::max(best, run);
            run = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++run;
        }
    }
    // The last line has no break to close it, so its run is compared here. For "ab\nabcd" `best`
    // is 2 and `run` is 4, giving 4.
    return std::max(best, run);
}

// A '/' or '.' fails the test, so an accepted id can't carry a folder or an extension of its own.
// The cast matters because `isalnum` is undefined for negative char values.
bool isPictureName(std::string_view s) {
    return !s.empty() && s.size() <= 40 && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

ChatBox::ChatBox() : rk::Node2D("ChatBox") {
    bubble_ = emplaceChild<rk::Node2D>("bubble");
    static constexpr std::array<const char*, 9> kNames{"topleft", "topright", "bottomleft", "bottomright", "top",
                                                       "bottom",  "left",     "right",      "center"};
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        pieces_[i] = bubble_->emplaceChild<rk::Sprite>(kNames[i]);
        pieces_[i]->setCentered(false);
    }
    icon_ = bubble_->emplaceChild<rk::Sprite>("icon");
    icon_->setTexture("Graphics/texticon.png");
    text_ = emplaceChild<rk::Label>("text");
    name_ = emplaceChild<rk::Label>("name");
    hold_ = emplaceChild<rk::Timer>("Timer");
    hold_->setOneShot(true);
    hold_->setWaitTime(kHoldSeconds);
    tween_ = emplaceChild<rk::Tween>("Tween");
    // Only loads the textures: `setUp_` is still false, so nothing is laid out before the text and
    // its size are known.
    setLook(Look::Default);
    hide();
}

ChatBox::~ChatBox() = default;

void ChatBox::setLook(Look look) {
    look_ = look;
    const char* folder = look == Look::Dark ? "Graphics/chats_enemy/" : look == Look::White ? "Graphics/chats_white/"
                                                                                            : "Graphics/chats/";
    for (std::size_t i = 0; i < pieces_.size(); ++i) pieces_[i]->setTexture(std::string(folder) + kPieceFiles[i]);
    // Must be the same test as `growsLeft` in `enterTree`, or a later change of look would move
    // the bubble.
    if (setUp_) layout(!altIcon.empty() || team != -1);
}

void ChatBox::switchWhite() { setLook(Look::White); }

void ChatBox::setIcon(std::string_view picture) { icon_->setTexture(picture); }

// `size_` is the inner area alone; the 30-unit corners and edges lie outside it. With w 110 and h
// 27.01, a box that grows left puts the bubble at (-110, -77.01), so the inner area ends at x 0
// and y -50. The other form is centred on x 0 instead.
void ChatBox::layout(bool growsLeft) {
    const double w = size_.x, h = size_.y;
    const bool single = lineCount(talkText) == 1;
    if (growsLeft) {
        bubble_->setPosition({-w, -h - 50});
        text_->setPosition({-w - 10, -h - 72});
    } else {
        bubble_->setPosition({-w / 2, -h - 50});
        text_->setPosition({-w / 2 - 10, single ? -h - 69 : -h - 72});
    }
    text_->setSize({w + 20, h + 30});
    icon_->setPosition({w + 100, h + 10});
    icon_->setScale({3, 3});
    // Same order as `pieces_`: corners, edges, centre.
    const std::array<rk::Rect2, 9> at{
        rk::Rect2{{-kCorner, -kCorner}, {kCorner, kCorner}}, rk::Rect2{{w, -kCorner}, {kCorner, kCorner}},
        rk::Rect2{{-kCorner, h}, {kCorner, kCorner}},        rk::Rect2{{w, h}, {kCorner, kCorner}},
        rk::Rect2{{0, -kCorner}, {w, kCorner}},              rk::Rect2{{0, h}, {w, kCorner}},
        rk::Rect2{{-kCorner, 0}, {kCorner, h}},              rk::Rect2{{w, 0}, {kCorner, h}},
        rk::Rect2{{0, 0}, {w, h}}};
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        pieces_[i]->setPosition(at[i].position);
        pieces_[i]->setDisplaySize(at[i].size);
    }
}

void ChatBox::enterTree() {
    rk::Node2D::enterTree();
    // Set-up runs once. Entering the tree again would otherwise connect the timer a second time
    // and replay the rise.
    if (setUp_) return;
    // Set before the `setLook` calls below, which lay the pieces out again; `size_` is filled in
    // by then.
    setUp_ = true;
    setModulate({1, 1, 1, 0.8});
    text_->setText(talkText);

    // Only one plain narrator box shows at a time under its parent.
    rk::NodeRef<rk::Node>* open = nullptr;
    if (auto* feed = dynamic_cast<Feed*>(parent())) open = &feed->chatBoxOpen;
    else if (auto* level = dynamic_cast<MainGame*>(parent())) open = &level->chatBoxOpen;
    if (open) {
        rk::Node* older = open->get();
        if (older && older != this && isPlain() && dynamic_cast<ChatBox*>(older)) older->queueFree();
        *open = this;
    }

    // 22 units per character and 26 per line, less 25. "hello\nyou" gives 5 * 22 = 110 wide and 2
    // * 26 - 25 + 0.01 = 27.01 high; a single line still has a positive height of 1.01.
    size_ = {longestLine(talkText) * 22.0, lineCount(talkText) * 26.0 - 25 + 0.01};
    if (!theNickname.empty()) {
        name_->setText(upperText(theNickname));
        name_->setPosition({48, 11});
    }
    const bool growsLeft = !altIcon.empty() || team != -1;
    layout(growsLeft);

    // A speaker without a team gets the dark look, unless the portrait is the plain text icon.
    if (!altIcon.empty() && team == -1 && dontDelete.find("texticon.png") == std::string::npos) {
        setLook(Look::Dark);
    } else if (team != -1) {
        setLook(Look::White);
        rk::Color c = teamColour.value_or(rk::Color{1, 1, 1, 1}) * 0.5;
        // The halving above is meant for the colour channels; doubling alpha, capped at 1, keeps
        // an opaque team colour opaque.
        c.a = std::min(1.0, c.a * 2);
        bubble_->setModulate(c);
    }
    if (isPlain()) {
        setPosition({600, 750 - size_.y});
        if (auto* level = dynamic_cast<MainGame*>(parent())) level->keepUnderPanels(this);
    }

    // Read after a plain box has placed itself. A maker that places its own box must do so before
    // adding it, because the tween ends at the position found here.
    const rk::Vec2 rest = position();
    tween_->interpolatePosition(this, rest + rk::Vec2{0, kRise}, rest, 0.5, rk::Transition::Quad, rk::Ease::Out);
    tween_->start();
    show();
    hold_->timeout.connect(this, "hold", [this] { holdExpired(); });
    hold_->start();
}

void ChatBox::holdExpired() {
    if (!isPlain()) return;  // its owner frees it
    tween_->interpolateAlpha(this, 1, 0, 0.4, rk::Transition::Quad, rk::Ease::Out);
    // Timed to the same 0.4 seconds as the fade, so the box is freed only once it has faded out.
    tween_->interpolateCallback(this, 0.4, "free", [this] { queueFree(); });
    tween_->start();
}

}  // namespace game
