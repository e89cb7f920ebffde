// Feed: building each kind of entry, the ring of the last ten, the scroll, and the slide on and away.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "engine/video/video_player.h"
#include "game/level/chat_box.h"
#include "game/level/chat_panel.h"
#include "game/level/feed.h"
#include "game/level/main_game.h"
#include "game/loader/level_text.h"

namespace game {

namespace {

// `tag` must equal a quote's first field exactly, letter case included; `hold` is how long the
// feed stays out for that speaker.
struct Speaker {
    std::string_view tag;
    std::string_view portrait;
    double hold;
};
constexpr std::array<Speaker, 10> kSpeakers{{
    {"corvath", "Graphics/texticon-ambrel.png", 3},
    {"gator", "Graphics/text icon gator.png", 3},
    {"bramwick", "Graphics/texticon-bramwick.png", 3},
    {"pirate", "Graphics/texticon-pirate.png", 6},
    {"murdek", "Graphics/texticon-murdek.png", 3},
    {"pelko", "Graphics/texticon-pelkin.png", 3},
    {"veddick", "Graphics/text icon veddick.png", 3},
    {"qanon", "Graphics/texticon-tharvel.png", 3},
    {"zelvik", "Graphics/text icon zelvik.png", 3},
    {"whiteshirt", "Graphics/texticon-whiteshirt.png", 3},
}};

// Looked up by a video entry's whole payload; gives the player's size and how long the feed stays
// out.
struct Clip {
    std::string_view name;
    double width, height, hold;
};
// "murdek" is the level-2 victory clip.
constexpr std::array<Clip, 4> kClips{{
    {"tea", 350, 445, 4},
    {"soup", 350, 220, 10},
    {"orvantis", 350, 220, 14},
    {"murdek", 350, 220, 25},
}};
constexpr double kEntryWidth = 350;
constexpr double kEntryHeight = 220;

const rk::Color kComradeTint{35, 0.05, 20, 1};

// Plain text: control characters other than line breaks dropped, and capped (whole UTF-8 characters only).
std::string plain(std::string_view s) {
    std::string out;
    out.reserve(std::min(s.size(), Feed::kMaxPayload));
    bool cut = false;
    for (char c : s) {
        // Where `char` is signed, bytes of multi-byte characters are negative and would pass the
        // `< 0x20` test and be dropped; the cast prevents that.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && c != '\n') || u == 0x7F) continue;
        // Tested only when another kept character turns up, so text of exactly `kMaxPayload` bytes
        // isn't treated as cut.
        if (out.size() >= Feed::kMaxPayload) {
            cut = true;
            break;
        }
        out += c;
    }
    // Continuation bytes go first, then their lead byte. A multi-byte character at the cut is
    // removed whole, even if all its bytes had fitted.
    if (cut) {  // never end on half a character
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
    }
    return out;
}

// Up to three fields split at "//"; missing fields are empty.
std::array<std::string_view, 3> fields(std::string_view s) {
    // The third field takes all that remains: "a//b//c//d" gives "a", "b" and "c//d". The results
    // are views into `s`, so its text must outlive them.
    std::array<std::string_view, 3> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::size_t at = i + 1 < out.size() ? s.find("//") : std::string_view::npos;
        out[i] = s.substr(0, at);
        if (at == std::string_view::npos) break;
        s.remove_prefix(at + 2);
    }
    return out;
}

// A team number 1 to 16, or -1.
int teamOf(std::string_view s) {
    // At most two digits are accepted, which also rules out overflow: "07" gives 7, while "", "0",
    // "17" and "123" give -1.
    int n = 0;
    if (s.empty() || s.size() > 2) return -1;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 16 ? n : -1;
}

}  // namespace

// The feed starts transparent at the right edge and waits for its first entry. `verticalslide_` is
// separate from `slide_` because `place` clears it for each entry, which must not stop a sideways
// slide or an emoji's movement.
Feed::Feed() : rk::Control("Feed") {
    setMouseFilter(rk::MouseFilter::Ignore);
    slide_ = emplaceChild<rk::Tween>("slide");
    verticalslide_ = emplaceChild<rk::Tween>("verticalslide");
    hold_ = emplaceChild<rk::Timer>("Timer");
    hold_->setOneShot(true);
    // When the hold runs out, the timer itself sends the feed away.
    hold_->timeout.connect(this, "slideIn", [this] { slideIn(); });
    setPosition({kRightEdge, 0});
    setModulate({1, 1, 1, 0});
}

Feed::~Feed() = default;

void Feed::enterTree() {
    rk::Control::enterTree();
    // A network that is already set is kept. Under a parent other than `MainGame` it stays null,
    // so `add` tests it before each use.
    if (!network_) {
        if (auto* level = dynamic_cast<MainGame*>(parent())) network_ = &level->network();
    }
}

// Null for an index outside the ring as well as for a slot without a node, so callers must test
// the result.
rk::Node* Feed::entry(int k) const {
    if (k < 0 || k >= kRing) return nullptr;
    return ring_[static_cast<std::size_t>(k)].get();
}

// Cleans the payload, builds a node for the kind at `currentY`, the lower end of the entries so
// far, and hands it to `place` with its height and hold time. An unknown kind returns before
// anything in the feed changes.
void Feed::add(std::string_view kind, std::string_view rawPayload) {
    const std::string payload = plain(rawPayload);
    if (kind != "text" && kind != "quote" && kind != "chat" && kind != "emoji" && kind != "video") {
        rk::logLine("Feed: no entry kind " + std::string(kind.substr(0, 32)));
        return;
    }
    if (auto* newest = dynamic_cast<ChatBox*>(entry(currentThingsIndex))) newest->switchWhite();

    std::unique_ptr<rk::Node> node;
    double height = 0;
    // Starts as the previous entry's hold; only a video missing from `kClips` keeps it.
    double hold = howLongSlide;
    const auto makeBox = [this](std::string_view text) {
        auto box = std::make_unique<ChatBox>();
        box->setName("ChatBox_" + std::to_string(box->instanceId()));  // the feed holds up to ten
        box->talkText = text;
        // Boxes made after `makeTop` get the raised order here; those already in the ring get it
        // there.
        if (isTop == 1) box->setZIndex(kTopOrder);
        return box;
    };

    if (kind == "emoji") {
        // The payload is nickname//emoji id//team.
        const auto [nick, emoji, teamText] = fields(payload);
        auto box = makeBox(" ");
        box->theNickname = nick;
        box->altIcon = nick;
        box->team = teamOf(teamText);
        if (network_) box->teamColour = network_->colorTeam(box->team);
        // One line of nickname gives 19 + 95 = 114. The box's position lies at the lower end of
        // this height, where the next entry begins.
        height = lineCount(nick) * 19 + 95;
        box->setPosition({200, currentY + height});
        // The id becomes part of a file path, so it is checked first. With a refused id the box is
        // still added, without a picture.
        if (isEmojiId(emoji)) {
            auto pic = std::make_unique<rk::Sprite>("emoji");
            pic->setTexture("Graphics/texting/" + std::string(emoji) + ".png");
            pic->setScale({0.45, 0.45});
            pic->setZIndex(1100);
            const rk::Vec2 at{190, currentY + height - 51};
            // The picture is a child of the feed, not of the box, so freeing the box wouldn't
            // remove it. `newPicture_` passes it to `place`, which files it under the box's slot.
            rk::Sprite* p = addChild(std::move(pic));
            newPicture_ = p;
            p->setPosition(at + rk::Vec2{0, 80});
            // The picture rises 80 units to its resting place.
            slide_->interpolatePosition(p, at + rk::Vec2{0, 80}, at, 0.5, rk::Transition::Quad, rk::Ease::Out);
            slide_->start();
        } else {
            rk::logLine("Feed: dropped an emoji with a bad id");
        }
        node = std::move(box);
        hold = 3;
    } else if (kind == "chat") {
        const auto [nick, text, teamText] = fields(payload);
        auto box = makeBox(text);
        box->theNickname = nick;
        box->altIcon = upperText(nick);
        box->team = teamOf(teamText);
        if (network_) box->teamColour = network_->colorTeam(box->team);
        height = lineCount(text) * 19 + 95;
        box->setPosition({200, currentY + height});
        node = std::move(box);
        hold = 3;
    } else if (kind == "quote") {
        // The event carries the whole cleaned payload, speaker tag included, not just the text
        // shown.
        if (network_ && network_->connectionType() == 1) {
            network_->appendEvent(nlohmann::ordered_json{{"a", "fa"}, {"w", payload}});
        }
        const auto [tag, text, rest] = fields(payload);
        (void)rest;
        auto box = makeBox(text);
        box->altIcon = tag;
        // The box always sits 80 below the entry's start, and further lines only add to the
        // height: two lines give 2 * 19 + 80 = 118.
        box->setPosition({200, currentY + 80});
        height = lineCount(text) * 19 + 80;
        hold = 3;
        // A tag not in the table keeps just `altIcon` and a hold of 3.
        for (const Speaker& s : kSpeakers) {
            if (s.tag == tag) {
                box->setIcon(s.portrait);
                hold = s.hold;
            }
        }
        node = std::move(box);
    } else if (kind == "video") {
        auto video = std::make_unique<rk::VideoPlayer>("FeedVideo");
        video->setName("FeedVideo_" + std::to_string(video->instanceId()));
        double width = kEntryWidth;
        height = kEntryHeight;
        // An unlisted name leaves the default 350 by 220, while "tea" gets 350 by 445 and a hold
        // of 4.
        for (const Clip& c : kClips) {
            if (c.name == payload) {
                width = c.width;
                height = c.height;
                hold = c.hold;
            }
        }
        video->setRect({{0, currentY}, {width, height}});
        video->setStream("Videos/" + payload + ".ogv");
        // `place` takes ownership of the node, so this pointer is kept to start playback once the
        // video is in the feed.
        rk::VideoPlayer* v = video.get();
        node = std::move(video);
        place(std::move(node), height, hold);
        v->play();
        return;
    } else {
        auto label = std::make_unique<rk::Label>("FeedLabel");
        label->setName("FeedLabel_" + std::to_string(label->instanceId()));
        label->setPosition({75, currentY});
        std::string text = payload;
        // Both wordings of the message end up as the same tinted text.
        if (text == "Lost a Comrade!" || upperText(text) == "COMRADE DOWN!") {
            text = "Comrade Down!";
            label->setModulate(kComradeTint);
        }
        // One line break or several make no difference: the height is 70 with any and 50 with
        // none.
        height = text.find('\n') != std::string::npos ? 70 : 50;
        label->setSize({kEntryWidth - 75, height});
        label->setText(text);
        node = std::move(label);
        hold = 1;
    }
    place(std::move(node), height, hold);
}

// Takes ownership of the node, gives it the next ring slot, scrolls the feed up by its height and
// shows the feed or prolongs its stay.
void Feed::place(std::unique_ptr<rk::Node> node, double height, double hold) {
    addedHeight = height;
    // Must be set before `slideOut`, which reads it for the timer.
    howLongSlide = hold;
    rk::Node* added = addChildNode(std::move(node));

    // The index wraps to 0 after `currentThingsMax`, so once the ring is full the slot reached
    // holds the oldest entry, which is freed with its picture.
    currentThingsIndex = currentThingsIndex >= currentThingsMax ? 0 : currentThingsIndex + 1;
    const auto slot = static_cast<std::size_t>(currentThingsIndex);
    if (rk::Node* old = ring_[slot].get()) old->queueFree();
    if (rk::Node* oldPicture = pictures_[slot].get()) oldPicture->queueFree();
    ring_[slot] = added;
    // Emptying `newPicture_` keeps the next entry without a picture from claiming this one.
    pictures_[slot] = std::exchange(newPicture_, {});
    currentThings[slot] = added ? static_cast<std::int64_t>(added->instanceId()) : -1;

    // An unfinished scroll is dropped and the new one starts where that one would have ended, so
    // quick entries don't add up errors. With `startY` 0, `currentY` 114 and height 50, y runs
    // from -114 to -164.
    verticalslide_->removeAll();
    const double from = -(currentY - startY);
    verticalslide_->interpolate(this, "position:y", [this](double y) { setPosition({position().x, y}); }, from,
                                from - height, 0.2, rk::Transition::Quad, rk::Ease::Out);
    verticalslide_->start();
    // Only after `from` is computed, which needs the total without this entry.
    currentY += height;

    if (!isVisible) slideOut();
    else extendHold(hold);
}

// The time left is only ever lengthened: with 10 left a hold of 3 changes nothing, with 1 left the
// timer restarts at 3.
void Feed::extendHold(double hold) {
    if (hold_->isStopped() || hold_->timeLeft() < hold) hold_->start(hold);
}

void Feed::slideOut() {
    // Set as the slide begins, so an entry arriving during it only extends the hold.
    isVisible = true;
    slide_->interpolate(this, "modulate:a", [this](double a) { setModulate({1, 1, 1, a}); }, 0, highOpacity,
                        slideTime, rk::Transition::Quad, rk::Ease::Out);
    // The setter changes x alone and the scroll's changes y alone, so both can run at once.
    slide_->interpolate(this, "position:x", [this](double x) { setPosition({x, position().y}); }, kRightEdge,
                        kRightEdge - slideWidth, slideTime, rk::Transition::Quad, rk::Ease::Out);
    slide_->start();
    // The hold counts from the start of the slide, so `slideTime` is part of it.
    extendHold(howLongSlide);
}

void Feed::slideIn() {
    // After `makeTop` the feed ignores the timer and stays out.
    if (isTop == 1) return;
    // Cleared before the slide ends, so an entry arriving meanwhile calls the feed out again.
    isVisible = false;
    slide_->interpolate(this, "modulate:a", [this](double a) { setModulate({1, 1, 1, a}); }, highOpacity, 0,
                        slideTime, rk::Transition::Quad, rk::Ease::Out);
    slide_->interpolate(this, "position:x", [this](double x) { setPosition({x, position().y}); },
                        kRightEdge - slideWidth, kRightEdge, slideTime, rk::Transition::Quad, rk::Ease::Out);
    slide_->start();
}

// Only chat boxes are raised; labels, videos and emoji pictures keep their order.
void Feed::makeTop() {
    isTop = 1;
    for (const auto& ref : ring_) {
        if (auto* box = dynamic_cast<ChatBox*>(ref.get())) box->setZIndex(kTopOrder);
    }
}

}  // namespace game
