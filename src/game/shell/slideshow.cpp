// The story slideshows: slide timing, picture zoom and drift, scrolling text, skips and the hand-back.
#include "game/shell/slideshow.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/sprite_frames.h"
#include "engine/assets/texture.h"
#include "engine/audio/audio_stream_player.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/input/input_service.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/display.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "game/level/main_game.h"
#include "game/level/prepared_scenes.h"
#include "game/shell/platform.h"
#include "game/shell/real_main.h"

namespace game {
namespace {

// Slides count from 1, while timers and thetext count from 0, so slide n uses entry n - 1 of both.
constexpr int kSlides = 17;
constexpr int kPadButtons = 15;
constexpr rk::Vec2 kCentre{667, 375};
constexpr double kTextStartY = 750;
constexpr int kTextSize = 26;
// Shrinking stops at this size even when the text is still too tall or too wide.
constexpr int kMinTextSize = 14;
// The backing reaches 30 px past the text on each side; text and backing stay within this height.
constexpr double kBackingMargin = 30;
// With the two 30 px margins taken off, the text itself may be at most 630 px high.
constexpr double kMaxTextHeight = 690;

// One slide's picture drift and zoom, and where its text runs; unset text values keep what the text had.
struct SlideLook {
    // Offset from kCentre at which the picture starts; it drifts from there to the centre. Slide
    // 1, with 30 and -15, moves from (697, 360) to (667, 375).
    double posx = 0, posy = 0;
    // The column and the end height of the scroll. Slides 11 to 16 leave both unset because the
    // epilogue's text, started on slide 10, is still scrolling past them.
    std::optional<double> textposx, toptexty;
    double startScale = 1.8, endScale = 1.109;
};

// Returns null for a slide without an entry, such as 8 or 9, and callers then use their own
// default zoom. The pointer refers to a static table, so it stays valid.
const SlideLook* lookOf(int slide) {
    static const std::array<std::optional<SlideLook>, kSlides + 1> kLooks = [] {
        std::array<std::optional<SlideLook>, kSlides + 1> t{};
        t[1] = SlideLook{30, -15, 60, -200, 1.8, 1.109};
        t[2] = SlideLook{-30, 15, 440, -400, 1.8, 1.109};
        t[3] = SlideLook{0, -40, 40, -500, 1.8, 1.109};
        t[4] = SlideLook{20, 20, 40, -600, 1.8, 1.109};
        t[5] = SlideLook{0, 0, 300, -700, 2, 1.109};
        t[6] = SlideLook{-200, 100, 40, -700, 1.6, 1.109};
        t[7] = SlideLook{0, 0, 300, -400, 3.5, 1.109};
        t[17] = SlideLook{0, -300, 80, -750, 5, 2.6};
        t[10] = SlideLook{0, -300, 80, -1850, 5, 2.6};
        t[11] = SlideLook{30, -15, {}, {}, 5, 2.9};
        t[12] = SlideLook{0, 700, {}, {}, 4, 2.5};
        t[13] = SlideLook{30, -300, {}, {}, 5, 1.31};
        t[14] = SlideLook{30, -15, {}, {}, 5, 2.6};
        t[15] = SlideLook{300, 0, {}, {}, 5, 2.26};
        // Equal start and end zoom with no offset keeps this picture still for its whole time.
        t[16] = SlideLook{0, 0, {}, {}, 2.26, 2.26};
        return t;
    }();
    // The range test has to come first, since the array is indexed without a check of its own.
    if (slide < 0 || slide > kSlides || !kLooks[static_cast<std::size_t>(slide)]) return nullptr;
    return &*kLooks[static_cast<std::size_t>(slide)];
}

// The slide pictures, one still animation per slide named by its number.
rk::SpriteFramesRef slidePictures() {
    // Built on the first call and then shared by all slideshows, so a change to the set would show
    // in each of them.
    static const rk::SpriteFramesRef frames = [] {
        auto set = std::make_shared<rk::SpriteFrames>("Slideshow");
        for (int n = 1; n <= kSlides; ++n) {
            const std::string name = std::to_string(n);
            set->addAnimation(name);
            // A placeholder slide covers the screen at the slide's closing zoom, as the slide's picture does.
            const SlideLook* look = lookOf(n);
            const double end = look ? look->endScale : 1.109;
            set->addFrame(name, rk::loadTexture("Graphics/Slideshow/background" + name + ".png",
                                                static_cast<int>(std::ceil(rk::kDesignWidth / end)),
                                                static_cast<int>(std::ceil(rk::kDesignHeight / end))));
            // The pictures do not advance by themselves; the Timer moves the show from one slide
            // to the next.
            set->setSpeed(name, 0);
            set->setLoop(name, false);
        }
        return set;
    }();
    return frames;
}

// One entry per intro slide, in slide order, matching the seven times set in ready(). Neighbouring
// literals join into one string and only the commas part the slides, so a lost comma would merge
// two texts and shift the later ones.
const std::vector<std::string>& introTexts() {
    static const std::vector<std::string> kTexts = {
        "Rackavale was a river town once.\n"
        "The mills closed, the river was fenced off,\n"
        "and the towers went up where the wharves had been.\n"
        "The people who built the city\n"
        "were priced out of it one street at a time.\n"
        "Nobody asked them.\n"
        "Nobody ever asks.",

        "Then the fever came.\n"
        "The council promised a clinic on every block\n"
        "and built one, in a car park, behind a fence.\n"
        "The nurses worked double shifts in the rain.\n"
        "The line went round the hospital twice.\n"
        "And on the other side of the road\n"
        "the shouting started.\n"
        "Every morning. Megaphones, flags, and worse.",

        "The police watched.\n"
        "They watched the crowds push the nurses back from the tents.\n"
        "They watched the vans of flags drive up and down the square.\n"
        "They watched a woman knocked to the ground\n"
        "for wearing a mask.\n"
        "Then they arrested the man who helped her up.\n"
        "His name was on a list by nightfall.",

        "Some of us had been organising for years:\n"
        "tenants' unions, food banks, the night library.\n"
        "Small things that kept people alive\n"
        "when nobody else would.\n"
        "We had bricks from a demolished church,\n"
        "a bakery van with a broken exhaust,\n"
        "soup enough for a thousand,\n"
        "and each other.\n"
        "It would have to be enough.",

        "We met in the back room of the laundrette on Kell Street.\n"
        "Thirty people, then sixty, then too many to count.\n"
        "Students who had lost their halls.\n"
        "Drivers who had lost their routes.\n"
        "Grandmothers who had lost their patience.\n"
        "Someone painted a banner. Someone fixed the van.\n"
        "Someone brought flowers, and someone else\n"
        "worked out how to make them fly.\n"
        "We argued about everything\n"
        "except what had to be done.\n"
        "The clinic had to stay open.\n"
        "The nurses had to get through.\n"
        "And the people who profited from all of this\n"
        "had to learn that the city was not theirs.",

        "They have money, helicopters and the news.\n"
        "They have riot trucks, dogs and lawyers.\n"
        "They have the mayor, the senator,\n"
        "and the man who owns them both.\n"
        "We have the streets.\n"
        "We know every alley, every rooftop,\n"
        "every back door of every shop\n"
        "that ever turned a hungry kid away.\n"
        "We know who lives here.\n"
        "They only know who pays.",

        "So this is where it starts:\n"
        "a car park, a line of tents, a handful of comrades,\n"
        "and a crowd that wants the nurses gone.\n"
        "Keep the clinic open.\n"
        "Keep each other safe.\n"
        "Take back Rackavale.",
    };
    return kTexts;
}

const std::string& leadInText() {
    static const std::string kText =
        "The capitol burned for two days.\n"
        "When the smoke cleared, the papers called it a riot,\n"
        "the senator called it a plot,\n"
        "and the man who owns them both\n"
        "called his contractors.\n"
        "\n"
        "He is building a tower on the old wharves:\n"
        "a hundred floors of glass\n"
        "over the streets he emptied to make room for it.\n"
        "Security on every floor.\n"
        "A golf course on the roof.\n"
        "\n"
        "The comrades who are still free\n"
        "have gathered on the waterfront.\n"
        "Some of them are hurt. All of them are tired.\n"
        "None of them are going home.\n"
        "\n"
        "Tonight the tower opens.\n"
        "Tonight we go up,\n"
        "floor by floor,\n"
        "to the roof,\n"
        "and we bring him down.";
    return kText;
}

// A single text for the whole epilogue: it is set on slide 10 and keeps scrolling while the
// pictures change behind it.
const std::string& epilogueText() {
    static const std::string kText =
        "The tower came down at dawn.\n"
        "Nobody was under it; we made sure of that.\n"
        "\n"
        "The clinic on the car park is a hospital now.\n"
        "The laundrette on Kell Street still smells of soap\n"
        "and still has a back room.\n"
        "The river is open again.\n"
        "Kids swim in it in the summer.\n"
        "\n"
        "The police are still here. So are the flags.\n"
        "So are we.\n"
        "\n"
        "This is for the nurses who worked in the rain,\n"
        "for the drivers, the cooks, the librarians,\n"
        "for everyone who stood in a line\n"
        "and everyone who stood in front of one,\n"
        "for the comrades who did not see the river open,\n"
        "and for the ones who will come after us.\n"
        "\n"
        "\n"
        "Nobody gave us the streets.\n"
        "Nobody gives anyone anything.\n"
        "We walked out together\n"
        "and we took them back together,\n"
        "and when they come for them again\n"
        "we will be there,\n"
        "on the corner, at the door,\n"
        "with soup and bricks and flowers,\n"
        "and with each other.\n"
        "\n"
        "The city is not a thing you own.\n"
        "It is the people who keep it alive.\n"
        "\n"
        "Take care of each other.\n"
        "Rackavale.";
    return kText;
}

}  // namespace

Slideshow::Slideshow() : rk::Control("Slideshow") {
    setRect({0, 0, rk::kDesignWidth, rk::kDesignHeight});
    slideshow_ = emplaceChild<rk::AnimatedSprite>("slideshow");
    slideshow_->setFrames(slidePictures());
    slideshow_->setPosition(kCentre);
    // Stays hidden until ready() has chosen the first slide.
    slideshow_->hide();
    music_ = emplaceChild<rk::AudioStreamPlayer>("music");
    timer_ = emplaceChild<rk::Timer>("Timer");
    // Slides differ in length, so the timer fires once and is started again with the next slide's
    // own time.
    timer_->setOneShot(true);
    timer_->timeout.connect(this, "slide", [this] { _on_Timer_timeout(); });
    // Backing and label share this parent, so one position tween scrolls both together.
    textnode_ = emplaceChild<rk::Node2D>("textnode");
    textnode_->setPosition({0, kTextStartY});
    black_ = textnode_->emplaceChild<rk::Sprite>("black");
    black_->setTexture(rk::loadTexture("Graphics/Slideshow/black10.png"));
    black_->setModulate({1, 1, 1, 0.7});
    text_ = textnode_->emplaceChild<rk::Label>("text");
    text_->setFontSize(kTextSize);
    // The label lets touches through, so a press on the text also reaches the skip handler below.
    text_->setMouseFilter(rk::MouseFilter::Ignore);
    imagetween_ = emplaceChild<rk::Tween>("imagetween");
    texttween_ = emplaceChild<rk::Tween>("texttween");
    // The whole screen takes the touch that skips the show.
    pressed.connect(this, "skip", [this](const rk::InputEvent*) { loadlevel(); });
}

// Chooses the show from level, which must be set before this runs: 1 plays slides 1 to 7, 2 plays
// slide 17 alone, 5 plays slides 10 to 16. Each case fills timers and thetext, then the common
// tail starts the first slide. From there _on_Timer_timeout() advances until timers runs out.
void Slideshow::ready() {
    isMobile = !isDesktopPlatform(platformName());
    // The root's own flag overrides the platform check when the root is the parent.
    if (auto* root = dynamic_cast<REALMain*>(parent())) isMobile = root->isMobile;
    int first = 0;
    std::string song;
    switch (level) {
        case 1:
            first = 1;
            song = "Music/intro.ogg";
            // The number of entries also sets where the show ends: after slide 7 the counter
            // becomes 8, and 8 - 1 equals the size 7.
            timers = {15, 15, 15, 19, 28, 23, 20};
            thetext = introTexts();
            break;
        case 2:
            first = 17;
            song = "Music/intro.ogg";
            // Zeros fill the places of the slides this show skips, so that slide - 1 still finds
            // the right entry. Index 16 is slide 17.
            timers.assign(kSlides, 0);
            timers[16] = 28;
            thetext.assign(kSlides, "");
            thetext[16] = leadInText();
            break;
        case 5:
            first = 10;
            song = "Music/epilogue.ogg";
            // Sixteen entries end the show after slide 16. Slides 10 to 15 take 12 seconds each,
            // and slide 16 stays for 75.
            timers.assign(16, 0);
            for (int s = 10; s <= 15; ++s) timers[static_cast<std::size_t>(s - 1)] = 12;
            timers[15] = 75;
            thetext.assign(16, "");
            thetext[9] = epilogueText();
            break;
        default:
            // An unknown level has no slides, so it hands back at once and returns before timers,
            // still unfilled by this switch, is indexed.
            loadlevel();
            return;
    }
    slide = first;
    slideshow_->play(std::to_string(slide));
    music_->setStream(std::string_view(song));
    music_->play();
    slideshow_->show();
    timer_->start(timers[static_cast<std::size_t>(slide - 1)]);
    doText();
}

// Sets up the current slide's text and motion. The order matters: the text and its column come
// first, then the font size that fits them, then the backing measured from the result, and the
// tweens last.
void Slideshow::doText() {
    // The previous slide's motion is dropped first, so that two tweens never pull at the same
    // picture.
    imagetween_->stopAll();
    double startScale = 1.8, endScale = 1.109, toptexty = 0;
    // In the epilogue only slide 10 sets the text and starts the scroll. Later slides must leave
    // both alone, or the verse would jump back to the bottom at each picture.
    const bool textShows = level != 5 || slide == 10;
    if (textShows) {
        texttween_->stopAll();
        const std::size_t i = static_cast<std::size_t>(slide - 1);
        text_->setText(i < thetext.size() ? thetext[i] : std::string());
    }
    // A slide without a look of its own keeps the text in its present column.
    double posx = 0, posy = 0, textposx = textnode_->position().x;
    if (const SlideLook* look = lookOf(slide)) {
        posx = look->posx;
        posy = look->posy;
        startScale = look->startScale;
        endScale = look->endScale;
        if (look->textposx) textposx = *look->textposx;
        if (look->toptexty) toptexty = *look->toptexty;
    }
    if (textShows) fitTextSize(textposx);
    // The text waits at the bottom edge, on a backing fitted to it, for the scroll's first step: a frame at the
    // top with the last slide's backing would show the new text running out of its box.
    if (textShows) {
        textnode_->setPosition({textposx, kTextStartY});
        fitBacking();
    }
    const std::size_t i = static_cast<std::size_t>(slide - 1);
    // The same time as the slide's timer, so the zoom and drift end as the slide does.
    const double seconds = i < timers.size() ? timers[i] : 0;
    imagetween_->interpolateScale(slideshow_, {startScale, startScale}, {endScale, endScale}, seconds);
    imagetween_->interpolatePosition(slideshow_, {kCentre.x + posx, kCentre.y + posy}, kCentre, seconds);
    imagetween_->start();
    if (textShows) {
        // The epilogue's scroll spans six slides: 12 seconds times 6 is 72, the sum of slides 10
        // to 15. It covers 2600 px, from 750 to -1850, and ends about when slide 16 appears.
        // Changing those slide times or their number means changing this factor too.
        texttween_->interpolatePositionY(textnode_, kTextStartY, toptexty, seconds * (level == 5 ? 6 : 1));
        texttween_->start();
    }
}

void Slideshow::_on_Timer_timeout() {
    // A timeout that arrives after a skip must not start another slide while the node waits to be
    // freed.
    if (ended_) return;
    ++slide;
    // Equality is enough because slide rises by one at a time; the check also comes before timers
    // is indexed below.
    if (static_cast<std::size_t>(slide - 1) == timers.size()) {
        loadlevel();
        return;
    }
    slideshow_->play(std::to_string(slide));
    timer_->start(timers[static_cast<std::size_t>(slide - 1)]);
    doText();
}

void Slideshow::process(double) {
    // Refitted each frame so the backing follows the label's measured size.
    fitBacking();
    // Passing 1 tells the next screen that a pad button ended the show; the touch and the timer
    // pass no such value.
    if (!ended_ && padSkip()) loadlevel(1);
}

void Slideshow::fitTextSize(double column) {
    // The scrolling shows keep their text, with its backing, within the screen's height and right edge; the
    // epilogue's long verse scrolls through at the full size.
    text_->setFontSize(kTextSize);
    if (level == 5) return;
    // Width left to the right of the column once the backing's margin is taken off.
    const double room = rk::kDesignWidth - column - kBackingMargin;
    // Measures at the current size and goes down one step until both height and width fit. The
    // last step, from 15 to 14, is taken without measuring again.
    for (int size = kTextSize; size > kMinTextSize; --size) {
        const rk::Vec2 m = text_->minimumSize();
        if (m.y + 2 * kBackingMargin <= kMaxTextHeight && m.x <= room) break;
        text_->setFontSize(size - 1);
    }
}

void Slideshow::fitBacking() {
    const rk::Vec2 m = text_->minimumSize();
    black_->setPosition({m.x / 2, m.y / 2});
    // The 6 is the two 30 px margins divided by 10, so it has to follow kBackingMargin. A text 400
    // px wide gives a scale of 46, which is 460 px for a picture 10 px wide.
    black_->setScale({m.x / 10 + 6, m.y / 10 + 6});
}

// True when a button is down on the first connected pad and isCurrentlyPushing is clear. Other
// pads are not read, and mobile never skips this way.
bool Slideshow::padSkip() {
    if (isMobile || !tree()) return false;
    const rk::InputService* in = rk::InputService::find(*tree());
    if (!in || in->connectedPads().empty()) return false;
    const int pad = in->connectedPads().front();
    bool any = false;
    for (int b = 0; b < kPadButtons; ++b) any = any || in->isPadButtonPressed(pad, b);
    // The flag clears only on a frame with no button down. If it is set, a button still held from
    // the screen before cannot skip the show until it has been let go.
    if (!any) isCurrentlyPushing = false;
    return any && !isCurrentlyPushing;
}

// The single way out of a show, reached by touch, pad, the last timeout or an unknown level.
void Slideshow::loadlevel(int buttonPressed) {
    if (ended_) return;
    // Set before the hand-back, so a second skip or a late timeout cannot launch the next screen
    // twice.
    ended_ = true;
    timer_->stop();
    music_->stop();
    if (level == 2) {
        // The lead-in goes on to level 6 at the difficulty already chosen, and the last argument
        // is passed as skinIntro.
        if (auto* root = dynamic_cast<REALMain*>(parent())) root->loadLevelfrommap(6, root->difficultyRating, 1);
    } else if (auto* root = dynamic_cast<REALMain*>(parent())) {
        root->mainScreen(buttonPressed);
    } else if (auto* scene = dynamic_cast<MainGame*>(parent())) {
        scene->mainScreen(buttonPressed);
    }
    // This runs inside the node's own callbacks, so the node is queued for freeing and not deleted
    // while they are still on the stack.
    queueFree();
}

void registerSlideshow(SceneLibrary& library) {
    // Each call builds a new Slideshow; level still has to be set on it before ready().
    library.add("Slideshow", [] { return std::make_unique<Slideshow>(); });
}

}  // namespace game
