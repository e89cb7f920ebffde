// The closing dialogues: their bubbles and speakers, the advance with its scroll, and the three endings.
#include "game/story/end_dialogues.h"

#include <algorithm>

#include "engine/assets/texture.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "engine/input/input_event.h"
#include "engine/render/display.h"
#include "engine/ui/panel.h"
#include "game/level/chat_box.h"
#include "game/level/main_game.h"
#include "game/story/level_story.h"

namespace game {
namespace {

// Plays a closing dialogue as a column of speech bubbles: each accepted press adds the next line
// and scrolls the whole control, and the press after the last line runs the ending. EndDialogue
// holds the shared advance; its subclasses hand their words, speakers and scroll steps to its
// constructor and replace the ending, and some also the early exit or the check made before an
// advance. The counter of bubbles made picks the next line, its speaker and the scroll step, so
// the three lists must stay in the same order. Advancing pauses the game, and each way out has to
// see to what follows.
constexpr const char* kComrade = "Graphics/texticon.png";
constexpr const char* kAmbrel = "Graphics/text icon ambrel.png";
constexpr const char* kZelvik = "Graphics/text icon zelvik.png";
constexpr const char* kVostrel = "Graphics/text icon vostrel.png";
constexpr const char* kBossMusic = "Music/vostrelboss.ogg";
constexpr rk::Vec2 kBubbleAt{1154, 666};

}  // namespace

// `who` needs an entry for every entry of `words`, since one counter indexes both; `steps` may be
// shorter, a missing step counting as 0. The control starts hidden and advancing does not show it,
// so opening a dialogue takes a show() as well.
EndDialogue::EndDialogue(std::string_view name, std::vector<std::string> words, std::vector<std::string> who,
                         std::vector<int> steps)
    : rk::Control(name), end_words(std::move(words)), end_who(std::move(who)), scrollSteps(std::move(steps)) {
    setRect({0, 0, rk::kDesignWidth, rk::kDesignHeight});
    // Its bubbles, scroll and watchers run while the dialogue holds the game paused.
    setPauseMode(rk::PauseMode::Process);
    // Two tweens, because each advance clears the scroll tween, which must not cancel a camera
    // swing or its callback.
    scroll_ = emplaceChild<rk::Tween>("Tween");
    camera_ = emplaceChild<rk::Tween>("cameraTween");
    guiInput.connect(this, "endControl", [this](const rk::InputEvent& e) { endControl(&e); });
    hide();
}

// Null when no game is found above this control, so callers check it before use.
MainGame* EndDialogue::level() const { return MainGame::above(*this); }

void EndDialogue::continueEndSequence() {
    // A press can still arrive after the end, as queueFree() acts late and EndControl2 is only
    // hidden; without this it would pause the game again.
    if (ended_) return;
    MainGame* g = level();
    isMobile = g && g->isMobile;
    if (rk::SceneTree* t = tree(); t && !t->isPaused()) t->setPaused(true);
    // A subclass may use up the press here. This has to come before the counter is read below,
    // because EndControl3 sets it to a marker that is no bubble index.
    if (beforeAdvance()) return;

    const int bubbles = static_cast<int>(end_words.size());
    // Nothing scrolls for the first bubble or on the press that ends the dialogue. The step
    // belongs to the bubble already on show: in EndControl2 the press after bubble 1 takes step 0
    // and lowers currentY by 375.
    if (currentEndCounter > 0 && currentEndCounter != bubbles) {
        const std::size_t step = static_cast<std::size_t>(currentEndCounter - 1);
        currentY -= step < scrollSteps.size() ? scrollSteps[step] : 0;
        // A quick press may interrupt a scroll still under way. The new one starts from the
        // present position but aims at the summed currentY, so no distance is lost.
        scroll_->removeAll();
        scroll_->interpolate(this, "position:y", [this](double y) { setPosition({position().x, y}); },
                             position().y, static_cast<double>(currentY), 1, rk::Transition::Quad, rk::Ease::Out);
        scroll_->start();
    }
    if (currentEndCounter >= bubbles) {
        ending();
        return;
    }
    const std::size_t k = static_cast<std::size_t>(currentEndCounter);
    auto box = std::make_unique<ChatBox>();
    box->talkText = end_words[k];
    // The bubble is a child of the scrolled control, so taking currentY off cancels the scroll:
    // with currentY at -205 it sits at 666 + 205 = 871 locally, which is 666 again once the scroll
    // arrives.
    box->setPosition({kBubbleAt.x, kBubbleAt.y - currentY});
    box->dontDelete = end_who[k];
    box->altIcon = "dialogue";
    box->setName("ChatBox" + std::to_string(currentEndCounter + 1));
    box->setIcon(end_who[k]);
    v = addChild(std::move(box));
    chatBoxOpen = v.get();
    ++currentEndCounter;
    addWatcher();
}

// Leaves from whatever bubble has been reached, without going through ending(); the number passed
// in is not used.
void EndDialogue::mainScreen(int) {
    markEnded();
    if (rk::SceneTree* t = tree()) t->setPaused(false);
    swingCameraBack();
    if (MainGame* g = level()) g->vanishBossFigure();
    queueFree();
}

// The "gamepad" tag advances by itself, so such a call may pass a null event; otherwise only a
// pointer press counts, and releases or moves are ignored.
void EndDialogue::endControl(const rk::InputEvent* event, std::string_view gamepad) {
    if (gamepad == "gamepad" || (event && event->isPointerPress())) continueEndSequence();
}

void EndDialogue::clickedButton(int) { continueEndSequence(); }

// Replaces the press watcher, so that each bubble gets a fresh one that begins in the pushed
// state.
void EndDialogue::addWatcher() {
    if (rk::Node* old = click_.get()) old->queueFree();
    auto click = std::make_unique<Click>();
    // The one it replaces is freed at the end of the frame: a name of its own meanwhile.
    click->setName("Click" + std::to_string(++watchers_));
    // The press that made this bubble may still be held.
    click->isCurrentlyPushing = true;
    click_ = addChildNode(std::move(click));
}

// Jumps to where the running scroll would have ended. Without clearing the tween, it would go on
// moving the control after the caller has placed something by currentY.
void EndDialogue::settleScroll() {
    scroll_->removeAll();
    setPosition({position().x, static_cast<double>(currentY)});
}

// Looks at direct children only and hides the bubbles without freeing them; the watcher and the
// end picture are left alone.
void EndDialogue::hideBubbles() {
    for (std::size_t i = 0; i < childCount(); ++i) {
        if (auto* box = dynamic_cast<ChatBox*>(child(i))) box->hide();
    }
}

// Moves the camera back to oldPosition, which doCutScene() stored before its swing, in camSpeed
// seconds. With no camera holder there is nothing to move, but cutSceneEnd() must still run, since
// offline it lifts the pause and brings the joystick back.
void EndDialogue::swingCameraBack() {
    MainGame* g = level();
    LevelStory* story = g ? LevelStory::find(*g) : nullptr;
    LevelPlayer* p1 = g ? g->player1() : nullptr;
    rk::Node2D* holder = p1 ? p1->cameraPosition() : nullptr;
    if (!story) return;
    if (!holder) {
        story->cutSceneEnd();
        return;
    }
    const double seconds = story->camSpeed;
    // Clearing first means a second call cannot leave two callbacks that would both run
    // cutSceneEnd().
    camera_->removeAll();
    camera_->interpolatePosition(holder, holder->position(), story->oldPosition, seconds);
    camera_->interpolateCallback(this, seconds, "cutSceneEnd", [this] {
        // Game and story are looked up again when the swing is over, as pointers captured at its
        // start could be stale by then. `this->` is needed because the new variable hides the
        // method of the same name.
        if (MainGame* level = this->level()) {
            if (LevelStory* s = LevelStory::find(*level)) s->cutSceneEnd();
        }
    });
    camera_->start();
}

// ---------------------------------------------------------------------------------------------------------

EndControl::EndControl()
    : EndDialogue("EndControl",
                  {"Well, well. The little rioters made it\nall the way to the senate floor.\nDo you have any idea "
                   "what you\nhave just done to our democracy?",
                   "We know exactly what we did.\nWe chased a mob of ghouls out\nof the chambers you left open\nfor "
                   "them. You're welcome,\nSenator Ambrel.",
                   "Ghouls? Those were constituents!\nAngry, yes. Armed, sometimes.\nBut they vote, they donate,\nand "
                   "they are very, very loyal.\nYou people break windows and\ncall it a movement. We pass\nresolutions "
                   "and call it order.\nNow the cameras will show\nanarchists in the capitol,\nand I will give a "
                   "speech about\nhealing and unity by tonight.",
                   "Give your speech. Nobody on\nthe street is listening anymore.\nThe nurses kept the clinics "
                   "open.\nThe neighbours fed each other.\nThe comrades held the line.\nNone of that needed a "
                   "single\nvote from you.",
                   "You think mutual aid will\nstop what is coming? Please.\nThe man who sent that mob is\nnot "
                   "finished. He has money,\nhe has the police unions,\nand he has a virus of lies\nthat spreads "
                   "faster than any\nvaccine you can hand out.\nI only keep my seat warm\nfor whoever wins.",
                   "Then keep it warm for nobody.\nWhoever comes next will find\nus waiting, masked up and\norganised, "
                   "on every block.\nWe don't need a seat at your\ntable. We brought our own.\nGo home, Senator. The "
                   "people\nwill take it from here.\nSolidarity forever!\nLet's go, comrades!"},
                  {kAmbrel, kComrade, kAmbrel, kComrade, kAmbrel, kComrade}, {205, 352, 265, 340, 350}) {}

// Leaves the level for the shell's main screen. The pause belongs to the scene tree and would
// outlast the freed game, so it is lifted before the switch.
void EndControl::ending() {
    markEnded();
    MainGame* g = level();
    if (!g) return;
    if (auto* hud = g->element("HUD")) hud->hide();
    if (ShellLink* shell = g->shell()) shell->stopMusic();
    if (rk::SceneTree* t = tree()) t->setPaused(false);
    if (ShellLink* shell = g->shell()) shell->mainScreen();
    g->queueFree();
}

// Unlike the base version this does not swing the camera back, but quits the level through the
// game's own quit handler; the "gamepad" tag stands in for an input event, hence the null.
void EndControl::mainScreen(int) {
    markEnded();
    if (rk::SceneTree* t = tree()) t->setPaused(false);
    if (MainGame* g = level()) g->_on_Quit_pressed(nullptr, "gamepad");
    queueFree();
}

// ---------------------------------------------------------------------------------------------------------

EndControl2::EndControl2()
    : EndDialogue("EndControl2",
                  {"Zelvik! Your hiding days are over!",
                   "Hiding? My dear comrade, I own\nthis building, this block and\nthe bank that holds your rent.\nI "
                   "never hide. I invest.\n\nLook at you, masks and bricks,\nfighting a virus you cannot see.\nI sold "
                   "the vaccine, I sold the\npanic, and I will sell tickets\nto your funeral. Vostrel pays\nme to keep "
                   "the city sick, and\nbusiness has never been better.",
                   "Then we're shutting your business down.",
                   "Shut it down? With what,\nsoup and spray paint?\nEvery cop in this tower\nis on my payroll. "
                   "Every\ndrone above it answers\nto my phone. You are\nstanding in my boardroom,\nand the board has "
                   "voted.\nMotion carried: the little\nrebels do not leave alive.",
                   "We'll see about that. Comrades, get ready!",
                   "Ha! Meet my head of security.\nHe does not negotiate.\nGoodbye, comrades."},
                  {kComrade, kZelvik, kComrade, kZelvik, kComrade, kZelvik}, {375, 115, 355, 115, 190}) {}

// Carries on into a fight instead of leaving the level: the game resumes, the boss figure goes,
// the music changes and the next stage is loaded into the running game.
void EndControl2::ending() {
    markEnded();
    MainGame* g = level();
    if (rk::SceneTree* t = tree()) t->setPaused(false);
    swingCameraBack();
    if (g) {
        g->vanishBossFigure();
        if (ShellLink* shell = g->shell()) {
            shell->stopMusic();
            shell->playMusic(kBossMusic);
        }
        g->loadXML("level6vostrel.xml", true);
    }
    // Hidden, not freed: the camera tween is a child of this control, and freeing it would cut off
    // the swing and the cutSceneEnd() call at its end.
    hide();
}

// ---------------------------------------------------------------------------------------------------------

EndControl3::EndControl3()
    : EndDialogue(
          "EndControl3",
          {"You stopped my launch. Do you\nthink that makes you heroes?\nI am the president of this\ncountry. I will "
           "be president\nagain, and again, and again.",
           "Not if we have anything to say about it.",
           "Mister President, please, let\nme handle this. Comrades, be\nreasonable. The button is safe.\nThe world "
           "is saved. Everyone\nwins. Now let the grown-ups\nreturn to the negotiating table\nand the cameras return "
           "to the\nusual programming. I can offer\nyou a committee. Maybe two.",
           "A committee? Ambrel, you stood\nnext to him while he reached for\nthe nuclear button. You stood\nnext to "
           "him at the rally and at\nthe riot. You'll stand next to\nwhoever is in charge tomorrow.\nWe're done "
           "taking meetings\nwith people like you.",
           "That is how it works, dear.\nSomebody always stands next\nto power. If not me, then\nsomeone worse. You "
           "cannot\ngovern a country with mutual\naid and good intentions.\nWho will run things after\nthe dust "
           "settles? You?",
           "Nobody runs us. That's the point.\nThe nurses run the clinics.\nThe cooks run the kitchens.\nThe tenants "
           "run the buildings.\nThe forest grows back by itself.\nWe tore the cops out of the park,\nwe took the "
           "senate from the ghouls,\nwe pulled the statue down and we\nstopped your boss from ending the\nworld. We "
           "did it together, with\nno rulers and no committees.\nAnarchy is order without rulers.\nGet used to it.",
           "...I think I need to call my lawyer.",
           "Call whoever you like. The phone\nlines are ours now too. Out there\na whole city is waking up "
           "and\nremembering it never needed you.\nThe tanks are stuck, the towers\nare down, and the money you "
           "were\nso proud of is just paper again.\nGo home, both of you. Tomorrow\nwe start building "
           "something\nbetter, and you're not invited.",
           "This isn't over!", "It is for you.\nANTIFA IS WINNING!"},
          {kVostrel, kComrade, kAmbrel, kComrade, kAmbrel, kComrade, kAmbrel, kComrade, kVostrel, kComrade},
          {140, 300, 300, 300, 450, 190, 350, 190, 190}) {
    screen_ = emplaceChild<rk::TextureRect>("screen");
    screen_->setRect({0, 0, rk::kDesignWidth, rk::kDesignHeight});
    // The picture covers the whole control, so it must let pointer presses through to the
    // dialogue, which listens for them itself.
    screen_->setMouseFilter(rk::MouseFilter::Ignore);
    screen_->hide();
}

// Handles the press that follows the end picture. Returning true stops the advance there; any
// other press returns false and goes on as usual.
bool EndControl3::beforeAdvance() {
    if (currentEndCounter != kPictureShown) return false;
    markEnded();
    if (MainGame* g = level()) g->mainScreen();
    return true;
}

// Shows the picture and waits; the level is left only on the next press. The dialogue is not
// marked ended here, because continueEndSequence() would then return before beforeAdvance() could
// see that press.
void EndControl3::ending() {
    // The picture stands still on the screen, wherever the scroll has brought the column.
    settleScroll();
    screen_->setTexture(rk::loadTexture("Graphics/level12screen.png"));
    // Cancels the control's own offset: the nine steps add up to 2410, so with currentY at -2410
    // the picture sits at 2410 locally and at 0 on the screen.
    screen_->setPosition({0, -static_cast<double>(currentY)});
    screen_->show();
    currentEndCounter = kPictureShown;
    hideBubbles();
    // The advance returns straight after ending(), before its own addWatcher(), so the picture
    // needs a watcher from here.
    addWatcher();
}

}  // namespace game
