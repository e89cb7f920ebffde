// The level's small widgets: their set-up on entering the tree, their frame updates and their self-freeing.
#include "game/level/level_widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/assets/placeholder.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/camera_2d.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "engine/ui/rich_text_label.h"
#include "game/level/chat_box.h"
#include "game/level/chat_panel.h"
#include "game/level/feed.h"
#include "game/level/level_random.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/world/team_flag.h"
#include "game/shell/press_watchers.h"

namespace game {

namespace {

// Runs the level's small widgets: banners, speech bubbles, direction arrows, hearts, camera shake
// and signs. Their constructors build child nodes, while enterTree reads the public fields to set
// text, size, timers or animation, so callers fill those fields before addChild. Banners, bubbles
// and hearts then end themselves through a one-shot timer and queueFree, and arrows end when their
// goal is reached or lost. Random values come from levelRandom, which finds the level through the
// tree. The last function registers the widgets by name in a scene library.
constexpr rk::Vec2 kScreenCentre{667, 350};

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. An accented
// letter stored as the two bytes C3 A9 counts once.
int characters(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

// ---------------------------------------------------------------- Message

Message::Message() : rk::Node2D("Message") {
    label_ = emplaceChild<rk::RichTextLabel>("RichTextLabel");
    label_->setRect({{0, 300}, {1334, 150}});
    hold_ = emplaceChild<rk::Timer>("Timer");
    hold_->setOneShot(true);
    hold_->setWaitTime(kHoldSeconds);
    colour_ = emplaceChild<rk::Tween>("Tween");
    fade_ = emplaceChild<rk::Tween>("Tween2");
}

// A text containing "Respawning" holds for 1 second, every other text for 3; the half-second fade
// comes on top.
double Message::holdTime() const {
    return theMessage.find("Respawning") != std::string::npos ? kRespawnHold : kHoldSeconds;
}

// theMessage is read once here, so a later change to it does not reach the label. The text turns
// from red to white in the first half second while the hold timer is already running.
void Message::enterTree() {
    rk::Node2D::enterTree();
    if (theMessage.find('[') == std::string::npos) {
        label_->setMarkup("[center][wave amp=50 freq=10]" + theMessage + "[/wave][/center]");
    } else {  // a bracket could read as markup: shown as written
        label_->setText(theMessage);
        label_->setCentered(true);
    }
    colour_->interpolateModulate(label_, {1, 0, 0, 1}, {1, 1, 1, 1}, 0.5);
    colour_->start();
    hold_->timeout.connect(this, "expire", [this] {
        fade_->interpolateAlpha(this, 1, 0, 0.5);
        // The callback waits as long as the alpha tween, so the node is freed only once it has
        // faded out.
        fade_->interpolateCallback(this, 0.5, "free", [this] { queueFree(); });
        fade_->start();
    });
    hold_->start(holdTime());
}

// Moves a direct child of the level to just before the map panel among the children, so that the
// panels still cover it. Widgets with another parent are left alone, and without a "MapMenu" child
// nothing moves.
void MainGame::keepUnderPanels(rk::Node* widget) {
    if (!widget || widget->parent() != this) return;
    // The map panel is the first of the panels that cover the level (see the layout).
    const rk::Node* first = findChild("MapMenu");
    for (std::size_t i = 0; first && i < childCount(); ++i) {
        if (child(i) == first) {
            // The widget was not met before the panel, so it stands after it; taking index i
            // pushes the panel one place back.
            moveChild(widget, i);
            return;
        }
        if (child(i) == widget) return;  // already under them
    }
}

// Keeps one current banner: the old one is queued for deletion and newMsg then points to its
// successor.
void MainGame::newMessage(std::string_view text) {
    if (rk::Node* old = newMsg.get()) {
        // queueFree is deferred, so both banners are siblings for a while and would otherwise
        // compete for the same name.
        old->setName("MessageFreed");  // the new one takes the name at once
        old->queueFree();
    }
    std::unique_ptr<Message> m = scenes_.messageResource.instanceAs<Message>();
    if (!m) m = std::make_unique<Message>();
    // Must come before addChild, because entering the tree builds the label from this text.
    m->theMessage = text;
    Message* shown = addChild(std::move(m));
    keepUnderPanels(shown);
    newMsg = shown;
}

// ---------------------------------------------------------------- WorldText

rk::Vec2 WorldText::extent() const {
    const double pitch = linePitch > 0 ? linePitch : rk::lineHeight(style.face, style.size);
    const rk::Vec2 own = rk::measureText(text_, style.face, style.size);
    const double lines = static_cast<double>(lineCount(text_));
    // The last line adds its font height, not a full pitch: three lines at pitch 9 measure 18 plus
    // one line height. Text wider than the set width widens the extent.
    return {std::max(width, own.x), (lines - 1) * pitch + rk::lineHeight(style.face, style.size)};
}

void WorldText::draw(rk::Canvas& canvas) {
    if (text_.empty()) return;
    const double pitch = linePitch > 0 ? linePitch : rk::lineHeight(style.face, style.size);
    const double w = width > 0 ? width : rk::measureText(text_, style.face, style.size).x;
    std::size_t from = 0;
    double y = 0;
    // With <= a trailing newline still yields a last, empty line. For "a\nb" (size 3) the passes
    // draw 0 to 1 and 2 to 3, then from becomes 4 and the loop ends.
    while (from <= text_.size()) {
        // find gives npos on the last line; min turns that into the end of the text.
        const std::size_t end = std::min(text_.find('\n', from), text_.size());
        canvas.drawText(std::string_view(text_).substr(from, end - from), {0, y}, style, w);
        y += pitch;
        from = end + 1;
    }
}

// ---------------------------------------------------------------- TextBox

TextBox::TextBox() : rk::Node2D("TextBox") {
    bubble_ = emplaceChild<rk::Node2D>("bubble");
    // The order must match the rectangles in enterTree, which are paired with these pieces by
    // index.
    static constexpr std::array<const char*, 10> kNames{"topleft", "topright", "bottomleft", "bottomright", "top",
                                                        "bottom",  "left",     "right",      "center",      "pointer"};
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        pieces_[i] = bubble_->emplaceChild<rk::Sprite>(kNames[i]);
        pieces_[i]->setCentered(false);
        pieces_[i]->setTexture(std::string("Graphics/bubble/") + kNames[i] + ".png");
    }
    text_ = emplaceChild<WorldText>("text");
    text_->style.face = rk::FontFace::Mono;
    text_->style.size = kFontSize;
    text_->style.align = rk::TextAlign::Center;
    text_->linePitch = kCell;
    hold_ = emplaceChild<rk::Timer>("Timer");
    hold_->setOneShot(true);
}

// Measured on talkText, not on the text shown: 12 characters stay 2 seconds, 13 stay 5.
double TextBox::holdTime() const { return characters(talkText) < 13 ? 2.0 : 5.0; }

// Sizes the bubble from its text on the 9-px grid and centres it over the parent's origin. One
// line of five characters gives w = 45 and h = 6, with the bubble at (-22.5, -56). Since h is
// subtracted from y, the lower edge stays at -50 (-30 with the drop) and longer texts grow upward.
void TextBox::enterTree() {
    rk::Node2D::enterTree();
    const double hold = holdTime();
    std::string shown = talkText;
    double drop = 0;
    if (isEmoji == 1) {
        // An unknown id gets no picture, but the empty bubble still appears and expires as usual.
        if (isEmojiId(talkText)) {
            auto* pic = emplaceChild<rk::Sprite>("emoji");
            pic->setTexture("Graphics/texting/" + talkText + ".png");
            pic->setScale({0.2, 0.2});
            pic->setPosition({0, -57});
            pic->setZIndex(10);
        }
        // Blank text reserves room for the picture: two columns by two lines give a box of 18 by
        // 15.
        shown = "  \n  ";
        drop = 20;
    } else if (isEmoji == 2) {
        drop = 20;
    }
    const double w = longestLine(shown) * kCell;
    const double h = lineCount(shown) * kCell - 3;
    size_ = {w, h};
    bubble_->setPosition({-w / 2, -h - 50 + drop});
    // One line per 9-px row from the bubble's top, centred across it.
    text_->setPosition({-w / 2, -h - 51 + drop});
    text_->width = w;
    text_->setText(shown);
    // In the order of kNames: four corners, four edges, the centre and the pointer. Borders lie 5
    // px outside the w by h box, and the pointer hangs from the middle of the lower edge.
    const std::array<rk::Rect2, 10> at{
        rk::Rect2{{-5, -5}, {5, 5}}, rk::Rect2{{w, -5}, {5, 5}}, rk::Rect2{{-5, h}, {5, 5}},
        rk::Rect2{{w, h}, {5, 5}},   rk::Rect2{{0, -5}, {w, 5}}, rk::Rect2{{0, h}, {w, 5}},
        rk::Rect2{{-5, 0}, {5, h}},  rk::Rect2{{w, 0}, {5, h}},  rk::Rect2{{0, 0}, {w, h}},
        rk::Rect2{{w / 2, h}, {5, 5}}};
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        pieces_[i]->setPosition(at[i].position);
        // A piece with no width or height is only positioned, never scaled to zero.
        if (at[i].size.x > 0 && at[i].size.y > 0) pieces_[i]->setDisplaySize(at[i].size);
    }
    hold_->timeout.connect(this, "expire", [this] { expire(); });
    hold_->start(hold);
}

// Gives the parent back its ability to talk before the bubble goes. The parent may be a Talker or
// a LevelPlayer, which keep the status differently, so both are tried; its "name" child is shown
// again too.
void TextBox::expire() {
    if (auto* talker = dynamic_cast<Talker*>(parent())) talker->talkStatus() = 0;
    if (auto* player = dynamic_cast<LevelPlayer*>(parent())) player->talkStatus = 0;
    if (parent()) {
        if (auto* name = dynamic_cast<rk::CanvasItem*>(parent()->findChild("name"))) name->show();
    }
    queueFree();
}

// The status set here blocks further bubbles until the box expires. The box finds the talker again
// by casting its parent, so character and talker must be the same object, or the status stays 1.
bool newTextBox(rk::Node2D& character, Talker& talker, std::string_view text, int isEmoji) {
    if (talker.talkStatus() != 0) return false;
    talker.talkStatus() = 1;
    auto box = std::make_unique<TextBox>();
    box->talkText = text;
    box->isEmoji = isEmoji;
    character.addChild(std::move(box));
    return true;
}

// ---------------------------------------------------------------- Indicate

Indicate::Indicate() : rk::Node2D("Indicate") {
    arrow_ = emplaceChild<rk::Sprite>("arrow");
    arrow_->setTexture("Graphics/arrow.png");
    arrow_->hide();
}

// Call this before the node enters the tree: the name and the arrow picture are chosen there from
// these values.
void Indicate::setIndicate(rk::Vec2 d, int type, int id) {
    destination = d;
    indicateType = type;
    indicateID = id;
}

void Indicate::enterTree() {
    rk::Node2D::enterTree();
    // An id of 0 means none was given, so one is drawn to make up the node's name.
    if (indicateID == 0) indicateID = static_cast<int>(rk::cutDraw(levelRandom(*this), 20, 2000));
    setName("Indicate_" + std::to_string(indicateID));
    if (!level_) level_ = MainGame::above(*this);
    if (level_) playernode = level_->player1();
    if (level_ && parent() == level_) level_->keepUnderPanels(this);
    if (indicateType == 6) arrow_->setTexture("Graphics/arrow_black.png");
    arrow_->show();
    // The arrow's position is an offset from this point, so the direction to the goal can be used
    // directly as a place on the screen.
    setPosition(kScreenCentre);
}

// Each frame finds the direction from the player to the goal, decides whether the arrow shows,
// then places it. Types 0 and 3 point to a fixed destination, the others to the node whose id is
// in following.
void Indicate::process(double) {
    LevelPlayer* from = playernode.get();
    if (level_ && level_->TwoPlayerMode != 0) {
        LevelPlayer* p1 = level_->player1();
        LevelPlayer* p2 = level_->player2();
        // With two players the arrow starts from player 1, and from player 2 only while player 1
        // is dead and player 2 alive. If both are dead it stays with player 1.
        from = (p1 && p1->isDead != 0 && p2 && p2->isDead == 0) ? p2 : p1;
    }
    if (!from) return;
    const rk::Vec2 me = from->globalPosition();

    bool carried = false;
    if (indicateType == 0 || indicateType == 3) {
        dirTo = destination - me;
    } else {
        // The target is looked up by id each frame instead of being held by pointer, so its
        // deletion is noticed and ends the arrow.
        auto* target = dynamic_cast<rk::Node2D*>(rk::instanceFromId(following));
        if (!target || target->isQueuedForDeletion()) {
            queueFree();
            return;
        }
        // A type 2 arrow points to a trophy only while someone carries it. Otherwise it is hidden,
        // dirTo keeps its old value and the visibility test below returns early.
        if (indicateType == 2) {
            auto* trophy = dynamic_cast<Trophy*>(target);
            carried = trophy && trophy->carriedBy != 0;
            if (carried) dirTo = target->globalPosition() - me;
            else arrow_->hide();
        } else {
            dirTo = target->globalPosition() - me;
        }
    }

    const bool inside = dirTo.x > -kMaxX && dirTo.x < kMaxX && dirTo.y > -kMaxY && dirTo.y < kMaxY;
    if (!arrow_->visible()) {
        // Types 0 to 2 come back once the goal leaves the near window, type 2 only if carried.
        if (!inside && (indicateType == 0 || indicateType == 1 || (indicateType == 2 && carried))) arrow_->show();
        return;
    }
    if (inside) {
        // Type 3 ends for good on arrival, types 0 to 2 merely hide, and higher types keep their
        // arrow even close to the goal.
        if (indicateType == 3) {
            queueFree();
            return;
        }
        if (indicateType <= 2) arrow_->hide();
    }
    const double len = dirTo.length();
    // Stretches the direction to length 600, then clamps it to the frame. A goal at (800, 600)
    // gives (480, 360) and ends at (480, 300). The length test avoids dividing by zero when the
    // player stands on the goal.
    rk::Vec2 at = len > 0 ? dirTo * (600 / len) : rk::Vec2{};
    // Taken before the clamp, which would bend the angle: in that example 36.9 degrees would
    // become 32.
    arrow_->setRotation(std::atan2(at.y, at.x));
    at.x = std::clamp(at.x, -550.0, 550.0);
    at.y = std::clamp(at.y, -300.0, 300.0);
    arrow_->setPosition(at);
}

// ---------------------------------------------------------------- Hearts

Hearts::Hearts() : rk::Node2D("Hearts") {
    sprite_ = emplaceChild<rk::Sprite>("Sprite");
    sprite_->setTexture("Graphics/heart.png");
    hold_ = emplaceChild<rk::Timer>("Timer");
    hold_->setOneShot(true);
    fade_ = emplaceChild<rk::Tween>("Tween");
}

void Hearts::enterTree() {
    rk::Node2D::enterTree();
    // Entering the tree again, for instance under a new parent, must not draw new values or
    // restart the timer.
    if (setUp_) return;
    setUp_ = true;
    counter = rk::randReal(levelRandom(*this), 0, 1);
    const double s = rk::randReal(levelRandom(*this), 0.5, 1);
    sprite_->setScale({s, s});
    // With y pointing down, 270 degrees is straight up, so hearts rise within 30 degrees of
    // vertical. Subtracting 270 leaves just that tilt for the sprite.
    direction = rk::randReal(levelRandom(*this), 240, 300);
    sprite_->setRotationDegrees(direction - 270);
    hold_->timeout.connect(this, "expire", [this] {
        fade_->interpolateAlpha(this, 1, 0, 0.4, rk::Transition::Quad, rk::Ease::Out);
        fade_->interpolateCallback(this, 0.4, "free", [this] { queueFree(); });
        fade_->start();
    });
    hold_->start(rk::randReal(levelRandom(*this), 0.7, 1.25));
}

// The node travels in a straight line while the sprite sways 20 units to either side of it, one
// full swing every pi seconds. The random starting counter keeps hearts made together out of step.
void Hearts::process(double dt) {
    const double a = rk::degToRad(direction);
    setPosition(position() + rk::Vec2{std::cos(a), std::sin(a)} * (kSpeed * dt));
    counter += dt;
    sprite_->setPosition({20 * std::cos(2 * counter), sprite_->position().y});
}

// ---------------------------------------------------------------- ScreenShake

ScreenShake::ScreenShake() : rk::Node("ScreenShake") {
    duration_ = emplaceChild<rk::Timer>("Duration");
    duration_->setOneShot(true);
    duration_->timeout.connect(this, "done", [this] { finish(); });
    frequency_ = emplaceChild<rk::Timer>("Frequency");
    frequency_->timeout.connect(this, "shake", [this] { newShake(); });
    tween_ = emplaceChild<rk::Tween>("Tween");
}

rk::Camera2D* ScreenShake::camera() const { return dynamic_cast<rk::Camera2D*>(parent()); }

// A request below the running priority is ignored; an equal or higher one takes over amplitude,
// duration and rate. Non-positive values are refused before any state changes, which also keeps 1
// / frequency valid.
void ScreenShake::start(double duration, double frequency, double amp, int prio) {
    if (prio < priority) return;
    if (frequency <= 0 || duration <= 0) return;
    priority = prio;
    amplitude = amp;
    duration_->start(duration);
    frequency_->start(1 / frequency);
    // The repeating timer first fires after a full interval, so the first jolt is made by hand. At
    // the default 15 per second that wait would be about 0.07 of the 0.2 seconds.
    newShake();
}

// Glides the camera from its present offset to a random one within the amplitude on both axes. The
// glide lasts one timer interval, so each ends about when the next begins. Without a camera as
// parent nothing happens.
void ScreenShake::newShake() {
    rk::RandomSource& rnd = levelRandom(*this);
    rk::Camera2D* cam = camera();
    if (!cam) return;
    const rk::Vec2 to{rk::randReal(rnd, -amplitude, amplitude), rk::randReal(rnd, -amplitude, amplitude)};
    // Drops the previous glide so that two tweens never set the offset at once.
    tween_->removeAll();
    tween_->interpolate(cam, "offset", [cam](rk::Vec2 v) { cam->setOffset(v); }, cam->offset(), to,
                        frequency_->waitTime(), rk::Transition::Sine, rk::Ease::InOut);
    tween_->start();
}

// Brings the camera back to a zero offset. The priority falls to 0 even without a camera, or
// weaker shakes would stay locked out.
void ScreenShake::finish() {
    if (rk::Camera2D* cam = camera()) {
        tween_->removeAll();
        tween_->interpolate(cam, "offset", [cam](rk::Vec2 v) { cam->setOffset(v); }, cam->offset(), rk::Vec2{},
                            frequency_->waitTime(), rk::Transition::Sine, rk::Ease::InOut);
        tween_->start();
    }
    priority = 0;
    frequency_->stop();
}

// ---------------------------------------------------------------- signs

Sign::Sign() : rk::Node2D("signs") {
    sprite_ = emplaceChild<rk::AnimatedSprite>("AnimatedSprite");
    sprite_->setFrames(rk::makePlaceholderFrames("signs"));
    // The signal matters only after die(); the end of a living sign's animation is ignored.
    sprite_->animationFinished.connect(this, "stop_animation", [this] {
        if (dying_) stop_animation();
    });
}

// signType picks the animation as well as the placement, so it must be set before the sign enters
// the tree.
void Sign::enterTree() {
    rk::Node2D::enterTree();
    static constexpr std::array<std::string_view, 7> kNegated{"70", "71", "72", "73", "74", "60", "61"};
    // These types are played under a name with a leading minus: "70" becomes "-70", which the next
    // list then matches. A type given as "-70" passes through unchanged.
    if (std::find(kNegated.begin(), kNegated.end(), signType) != kNegated.end()) signType = "-" + signType;
    static constexpr std::array<std::string_view, 7> kLow{"-70", "-71", "-72", "-73", "-74", "-60", "-61"};
    const bool low = std::find(kLow.begin(), kLow.end(), signType) != kLow.end();
    if (low) setPosition(position() + rk::Vec2{0, -40});
    if (signType == "50" || signType == "51") setPosition(position() + rk::Vec2{100, -90});
    // Only the -70 to -74 group is drawn at 0.8 opacity; -60 and -61 are raised by 40 as well but
    // stay opaque.
    const bool faded = low && signType.starts_with("-7");
    setModulate({1, 1, 1, faded ? 0.8 : 1.0});
    sprite_->play(signType);
}

void Sign::die() {
    dying_ = true;
    // Built from the animation now playing, so "-70" leads to "-70_dead"; each type that can die
    // needs such a counterpart.
    const std::string dead = sprite_->animation() + "_dead";
    sprite_->play(dead);
    sprite_->setFrame(0);
}

// Holds the last frame, so a dead sign keeps its final picture instead of disappearing.
void Sign::stop_animation() {
    sprite_->stop();
    sprite_->setFrame(sprite_->frameCount() - 1);
}

Zelvik::Zelvik() : rk::Node2D("Zelvik") {
    sprite_ = emplaceChild<rk::AnimatedSprite>("AnimatedSprite");
    sprite_->setFrames("Graphics/zelvik");
    sprite_->play("idle");
}

// Each entry is a factory that makes a new widget per call. The names are lookup keys and need not
// match the class, as with "signs" for Sign.
void installLevelWidgets(SceneLibrary& library) {
    library.add("ChatBox", [] { return std::make_unique<ChatBox>(); });
    library.add("Feed", [] { return std::make_unique<Feed>(); });
    library.add("Zelvik", [] { return std::make_unique<Zelvik>(); });
    library.add("Click", [] { return std::make_unique<Click>(); });
    library.add("wait", [] { return std::make_unique<wait>(); });
    library.add("Message", [] { return std::make_unique<Message>(); });
    library.add("TextBox", [] { return std::make_unique<TextBox>(); });
    library.add("Indicate", [] { return std::make_unique<Indicate>(); });
    library.add("Hearts", [] { return std::make_unique<Hearts>(); });
    library.add("ScreenShake", [] { return std::make_unique<ScreenShake>(); });
    library.add("signs", [] { return std::make_unique<Sign>(); });
}

}  // namespace game
