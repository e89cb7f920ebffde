// The title screen's panels and the loading card.
#include "game/shell/start_screen.h"

#include "engine/assets/texture.h"
#include "engine/core/tween.h"
#include "engine/render/display.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "engine/ui/panel.h"
#include "engine/video/video_player.h"
#include "game/shell/menu_button.h"
#include "game/shell/real_main.h"

namespace game {
namespace {

// Builds the whole title screen once as a tree of named controls, then changes what shows by
// hiding and showing parts of it. The constructor leaves the first menu visible and the other
// panels, the message and the loading card hidden. wire() then looks the buttons up by name and
// ties their presses to the root object, which decides what happens next and can call back into
// the methods here to show levels, messages, clips or the loading card. While the screen is
// visible, process() passes focus steering to one open panel per frame.
constexpr rk::Vec2 kScreen{rk::kDesignWidth, rk::kDesignHeight};
// The preview's unscaled size. Both its centring and the mode label's place are worked out from
// it.
constexpr rk::Vec2 kPreviewSize{600, 337};
// Indexed by game mode, so the order matters and the range test in setModeBadge() has to match the
// length.
const char* const kModeNames[] = {"Cooperative", "Deathmatch", "Capture the flag", "Team deathmatch"};

// The panel itself ignores the mouse; it only groups its children so they can be placed, shown and
// hidden together. Child positions are relative to its rect.
rk::Control* panel(rk::Node* parent, std::string_view name, rk::Rect2 rect) {
    auto* c = parent->emplaceChild<rk::Control>(name);
    c->setRect(rect);
    c->setMouseFilter(rk::MouseFilter::Ignore);
    return c;
}

rk::Label* label(rk::Node* parent, std::string_view name, std::string_view text, rk::Rect2 rect, int size,
                 rk::TextAlign align = rk::TextAlign::Center) {
    auto* l = parent->emplaceChild<rk::Label>(name);
    l->setText(text);
    l->setRect(rect);
    l->setFontSize(size);
    l->setAlign(align);
    l->setMouseFilter(rk::MouseFilter::Ignore);
    return l;
}

MenuButton* makeButton(rk::Node* parent, std::string_view name, std::string_view caption, rk::Rect2 rect,
                   int size = 26) {
    return parent->emplaceChild<MenuButton>(name, caption, rect, size);
}

}  // namespace

// Child names are more than labels: wire() and button() find controls by them, so a rename here
// has to be repeated there.
StartScreen::StartScreen() : rk::Control("StartScreen") {
    setRect({{0, 0}, kScreen});
    setMouseFilter(rk::MouseFilter::Ignore);

    video_ = emplaceChild<rk::VideoPlayer>("video");
    video_->setRect({{0, 0}, kScreen});
    video_->setMouseFilter(rk::MouseFilter::Ignore);
    // The intro clips play behind the menus: their card shows as a plain moving ground.
    video_->setBackdrop(true);
    label(this, "title", "RACKAVALE", {0, 40, kScreen.x, 90}, 72);

    firstmenu = panel(this, "firstmenu", {517, 220, 300, 430});
    makeButton(firstmenu, "singleplayer", "One player", {0, 0, 300, 70});
    makeButton(firstmenu, "twoplayer", "Two players", {0, 87, 300, 70});
    makeButton(firstmenu, "playonline", "Play online", {0, 174, 300, 70});
    makeButton(firstmenu, "About", "About", {0, 261, 300, 70});
    makeButton(firstmenu, "quit", "Quit", {0, 348, 300, 70});

    aboutmenu = panel(this, "aboutmenu", {317, 180, 700, 420});
    aboutmenu->emplaceChild<rk::Panel>("frame")->setRect({0, 0, 700, 420});
    label(aboutmenu, "text",
          "Rackavale\n\nA top-down action game of street protest.\nOne or two players on one machine,\n"
          "or up to sixteen online.",
          {20, 30, 660, 250}, 24)->setAutowrap(true);
    makeButton(aboutmenu, "AboutReturn", "Back", {250, 320, 200, 64});
    aboutmenu->hide();

    levels = panel(this, "levels", {0, 0, kScreen.x, kScreen.y});
    label(levels, "heading", "Choose a level", {0, 140, kScreen.x, 40}, 32);
    for (int n = 1; n <= 20; ++n) {
        // Five to a row, filled left to right: level 8 has col 2 and row 1, which puts it at x =
        // 567, y = 300.
        const int col = (n - 1) % 5;
        const int row = (n - 1) / 5;
        MenuButton* b = makeButton(levels, "level" + std::to_string(n), "Level " + std::to_string(n),
                               {117.0 + col * 225, 200.0 + row * 100, 200, 80});
        // Stored under the level number itself, so slot 0 is not filled.
        levelButtons_[static_cast<std::size_t>(n)] = b;
        // showHiddenLevels() brings back this same range, 8 to 12; the two have to change
        // together.
        if (n >= 8 && n <= 12) b->hide();
    }
    // The hidden button: a bare hot spot in the top-left corner.
    auto* cheat = levels->emplaceChild<rk::Control>("cheatcode");
    // Unlike the panels, this control keeps its default mouse filter, because wire() connects its
    // press.
    cheat->setRect({0, 0, 80, 80});
    makeButton(levels, "Host", "Host", {80, 630, 200, 64});
    makeButton(levels, "JoinServer", "Join server", {300, 630, 200, 64});
    makeButton(levels, "JoinShowIP", "Join address", {520, 630, 200, 64});
    JoinIP = levels->emplaceChild<rk::LineEdit>("JoinIP");
    JoinIP->setRect({740, 636, 300, 52});
    JoinIP->setMaxLength(64);
    JoinIP->hide();
    makeButton(levels, "Join", "Join", {1060, 630, 200, 64});
    for (auto [name, caption, x] : {std::tuple{"TwoPlayerJoys", "Gamepads", 820.0}, {"TwoPlayerKey", "Keyboard", 1060.0}}) {
        MenuButton* b = makeButton(levels, name, caption, {x, 70, 220, 56}, 22);
        auto* check = b->emplaceChild<rk::TextureRect>("check");
        check->setTexture(rk::loadTexture("Graphics/iconcheck.png"));
        check->setExpand(true);
        check->setRect({180, 12, 32, 32});
        check->setMouseFilter(rk::MouseFilter::Ignore);
        // The tick starts hidden and is shown by checkTwoPlayerOption(). The button around it is
        // hidden separately, and showLevels() decides on each call whether it appears.
        check->hide();
        b->hide();
    }
    levels->hide();

    difficulty = panel(this, "difficulty", {367, 260, 600, 240});
    difficulty->emplaceChild<rk::Panel>("frame")->setRect({0, 0, 600, 240});
    label(difficulty, "heading", "Choose a difficulty", {0, 24, 600, 40}, 30);
    const char* names[] = {"easy", "medium", "hard"};
    const char* captions[] = {"Easy", "Medium", "Hard"};
    for (int i = 0; i < 3; ++i) {
        // Index 0 is easy, 1 medium and 2 hard, the numbering focusDifficulty() takes. The buttons
        // start at x = 30, 220 and 410, so the last ends at 570 and leaves the same margin of 30
        // on both sides of the 600 wide panel.
        difficultyButtons_[i] = makeButton(difficulty, names[i], captions[i], {30.0 + i * 190, 120, 160, 80});
    }
    difficulty->hide();

    message = label(this, "message", "", {0, 690, kScreen.x, 40}, 24);
    message->hide();

    dim = emplaceChild<rk::ColorRect>("dim");
    dim->setRect({{0, 0}, kScreen});
    dim->setColor({0, 0, 0, 0});
    dim->setMouseFilter(rk::MouseFilter::Ignore);
    dim->hide();
    loadtext = label(this, "loadtext", "Loading...", {0, 600, kScreen.x, 50}, 36);
    loadtext->hide();
    preview = emplaceChild<rk::TextureRect>("preview");
    preview->setExpand(true);
    preview->setSize(kPreviewSize);
    preview->setMouseFilter(rk::MouseFilter::Ignore);
    // The resting scale, equal to the end value of the tween in showLoadingCard().
    setPreviewScale(1.109);
    preview->hide();
    // A child of the preview, so it is placed in unscaled preview units: y = 337 - 44 = 293, which
    // leaves 4 units below its height of 40.
    mode = label(preview, "mode", "", {0, kPreviewSize.y - 44, kPreviewSize.x, 40}, 26);
    mode->hide();

    tween_ = emplaceChild<rk::Tween>("LoadTween");
}

// Lookups are used without a null test, so each name here must match a control made in the
// constructor. The handlers keep a reference to root, which therefore has to outlive any press
// they can receive.
void StartScreen::wire(REALMain& root) {
    auto on = [&](rk::Control* c, const char* key, auto fn) {
        // fn is copied into the handler because this helper has returned long before a press
        // arrives.
        c->pressed.connect(&root, key, [fn, &root](const rk::InputEvent*) { (root.*fn)(); });
    };
    on(button("singleplayer"), "singleplayer", &REALMain::_on_singleplayer_pressed);
    on(button("twoplayer"), "twoplayer", &REALMain::_on_twoplayer_pressed);
    on(button("playonline"), "playonline", &REALMain::_on_playonline_pressed);
    on(button("About"), "About", &REALMain::_on_About_pressed);
    on(button("AboutReturn"), "AboutReturn", &REALMain::_on_AboutReturn_pressed);
    on(button("quit"), "quit", &REALMain::_on_quit_pressed);
    on(button("easy"), "easy", &REALMain::callEasy);
    on(button("medium"), "medium", &REALMain::callMedium);
    on(button("hard"), "hard", &REALMain::callHard);
    on(button("Host"), "Host", &REALMain::_on_Host_pressed);
    on(button("JoinShowIP"), "JoinShowIP", &REALMain::_on_JoinShowIP_pressed);
    on(button("Join"), "Join", &REALMain::_on_Join_pressed);
    on(button("JoinServer"), "JoinServer", &REALMain::_on_JoinServer_pressed);
    // Needs its own lookup: button() accepts only MenuButton, and this hot spot is a plain
    // Control.
    on(dynamic_cast<rk::Control*>(levels->findChild("cheatcode")), "cheatcode", &REALMain::pressCheatCode);
    for (int n = 1; n <= 20; ++n) {
        // Hidden levels are connected too, so showing them later needs no further wiring. n is
        // captured by value to give each button its own level.
        levelButton(n)->pressed.connect(&root, "level", [n, &root](const rk::InputEvent*) { root.callLevel(n); });
    }
    for (const char* name : {"TwoPlayerJoys", "TwoPlayerKey"}) {
        // These two report to this screen instead of root, and only show their tick. Keeping
        // `name` as a pointer is fine because it points to a string literal.
        button(name)->pressed.connect(this, "check", [this, name](const rk::InputEvent*) { checkTwoPlayerOption(name); });
    }
}

void StartScreen::process(double) {
    if (!visible()) return;
    // List order is the priority: if levels and difficulty were both visible, levels alone would
    // be steered.
    for (rk::Control* p : {firstmenu, aboutmenu, levels, difficulty}) {
        if (p->visible()) {
            steerFocus(*p);
            return;
        }
    }
}

// Returns null outside 1 to 20, and a button even when that level is still hidden.
MenuButton* StartScreen::levelButton(int n) const {
    return n >= 1 && n <= 20 ? levelButtons_[static_cast<std::size_t>(n)] : nullptr;
}

// Searches the panels in turn and returns the first match that is a MenuButton, whether or not its
// panel is showing; null if there is none.
MenuButton* StartScreen::button(std::string_view name) const {
    for (rk::Control* p : {firstmenu, aboutmenu, levels, difficulty}) {
        if (auto* b = dynamic_cast<MenuButton*>(p->findChild(name))) return b;
    }
    return nullptr;
}

void StartScreen::showHiddenLevels() {
    hiddenLevelsShown_ = true;
    for (int n = 8; n <= 12; ++n) levelButton(n)->show();
}

// Sets both control choices on every call, so a one-player visit hides what a two-player visit
// showed. Other panels are left as they are: if firstmenu stayed visible, process() would go on
// steering that one.
void StartScreen::showLevels(bool twoPlayer) {
    button("TwoPlayerJoys")->setVisible(twoPlayer);
    button("TwoPlayerKey")->setVisible(twoPlayer);
    levels->show();
    focusFirst(levels);
}

void StartScreen::hideDesktopButtons() {
    button("quit")->hide();
    button("twoplayer")->hide();
    for (const char* name : {"About", "playonline"}) {
        MenuButton* b = button(name);
        // Moves up by one button pitch, 87, to close the gap left by twoplayer: playonline goes
        // from 174 to 87 and About from 261 to 174. The shift is relative, so this method is meant
        // to run once; a second call would move both again.
        b->setPosition(b->position() - rk::Vec2{0, 87});
    }
}

void StartScreen::setPreview(const std::string& picture) {
    previewPicture_ = picture;
    preview->setTexture(rk::loadTexture(picture));
}

// Modes 0 to 3 show their name. Other values, such as -1, hide the label, yet the number is still
// stored.
void StartScreen::setModeBadge(int gameMode) {
    modeBadge_ = gameMode;
    if (gameMode >= 0 && gameMode <= 3) {
        mode->setText(kModeNames[gameMode]);
        mode->show();
    } else {
        mode->hide();
    }
}

// Keeps the picture centred at half the screen width and y = 330 whatever the scale. At 1.109 the
// height is about 373.7, so the top sits near 143; at 0.1 it sits near 313.
void StartScreen::setPreviewScale(double s) {
    preview->setScale({s, s});
    preview->setPosition(rk::Vec2{kScreen.x / 2, 330} - kPreviewSize * (s / 2));
}

// Fades the dimmer in while the preview grows from a tenth to its resting size. The picture and
// badge are not chosen here; they come from setPreview() and setModeBadge().
void StartScreen::showLoadingCard() {
    tween_->interpolate(dim, "alpha", [this](double a) { dim->setColor({0, 0, 0, a}); }, 0.0, 0.35, 0.1,
                        rk::Transition::Quad, rk::Ease::Out);
    // Goes through setPreviewScale() so that each step also moves the position; changing the scale
    // alone would let the picture drift off centre.
    tween_->interpolate(preview, "scale", [this](double s) { setPreviewScale(s); }, 0.1, 1.109, 0.1,
                        rk::Transition::Quad, rk::Ease::Out);
    tween_->start();
    dim->show();
    loadtext->show();
    preview->show();
}

void StartScreen::showMessage(const std::string& text) {
    message->setText(text);
    message->show();
}

// Only 2 selects the second clip; any other number plays the first, though video() reports the
// number as given.
void StartScreen::playVideo(int which) {
    videoShown_ = which;
    video_->setStream(which == 2 ? "Videos/intro2.ogv" : "Videos/intro1.ogv");
    video_->play();
}

void StartScreen::stopVideo() {
    videoShown_ = 0;
    video_->stop();
}

// Tells which clip was last asked for, with 0 after stopVideo(). It does not ask the player, so a
// clip that runs out by itself leaves the number unchanged.
int StartScreen::video() const { return videoShown_; }

// Returns the field's text as it stands, with no trimming or format check here.
std::string StartScreen::joinAddress() const { return JoinIP->text(); }

void StartScreen::focusFirst(rk::Control* panel) {
    if (panel) focusFirstButton(*panel);
}

// An index outside 0 to 2 is ignored and focus stays where it was.
void StartScreen::focusDifficulty(int index) {
    if (index >= 0 && index < 3) difficultyButtons_[index]->grabFocus();
}

// An unknown name, or a button without a "check" child, does nothing.
void StartScreen::checkTwoPlayerOption(std::string_view name) {
    if (MenuButton* b = button(name)) {
        if (auto* c = dynamic_cast<rk::CanvasItem*>(b->findChild("check"))) c->show();
    }
}

}  // namespace game
