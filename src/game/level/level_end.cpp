// The ends of a level: completion with its banner and newspaper, game over, the scoreboard tally and the roads
// out (next half, keep playing, title screen, the host's map change).
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "engine/render/animated_sprite.h"
#include "engine/ui/label.h"
#include "engine/ui/rich_text_label.h"

#include "game/level/level_controls.h"
#include "game/level/level_objects.h"
#include "game/level/main_game.h"

namespace game {
namespace {

// Carries a level from its met goals, or from defeat, to a way out. completeLevel shows the banner
// and starts a timer whose handler splits by connection role: a client ends its time, a host sends
// the final scores and starts the next-map timer, and offline play goes on to a newspaper page or
// straight to the scoreboard. alreadyOnScreen records which ending is up, and the Resume handler
// chooses its road by that value. The scoreboard counts up in steps, with calcOn restarting
// ScoreTimer until the tally gives no further delay.
constexpr const char* kThemeMusic = "Music/theme.ogg";
constexpr const char* kBanner = "\n[center][wave amp=50 freq=10]LEVEL COMPLETE!![/wave][/center]";

// The completion panel's summary per level; null keeps the prepared panel's own text.
const char* completionText(int level) {
    switch (level) {
        case 1:
            return "Drove off the zombie hordes\nand kept the vaccination site open!\nBut who are they,\nand where did "
                   "they come from?";
        case 2: return "Kicked fascist zombie scum off campus\nand even took down the Orvantis statue!\nMajor win...";
        case 3:
            return "Hell yeah we defended PAZ from the pigs\nfreed the comrades and burnt the\ncop shop to the ground!";
        case 4:
            return "These rabid hordes throwing a\nmurderous temper tantrum because\ntheir fascist leader lost the "
                   "election!";
        case 5: return "Defeated those hateful ghouls in the\nhaunted senate chambers!";
        case 6: return "Cast these plague-infested fascists\nto the dustbin of history!";
        case 8:
            return "Wrecked the hypertech capitalists\nand beat back Dark Corvath's army\nof cops and liberals.\nWhat "
                   "will the state try next?";
        case 9:
            return "Beat back the VELK rioters\nin a post-apocalyptic imperial wasteland\nand saw the Vostrel Virus\nduel "
                   "Dark Corvath!";
        case 10:
            return "Broke the false choice\nbetween the two parties.\nAnarchy is order\nwithout rulers\nor ruled!";
        case 11: return "Managed to survive the purge,\nand got some looting in.\nBut who wins?";
        case 12: return "Freed the prisoners on\nCop Island, and \u2018defunded\u2019\nsome pigs. Shut it down!";
        case 13:
        case 18:
            return "Tore VELK's undead hands\nfrom the nuclear button\nand saved the world.\nANTIFA IS WINNING!";
        case 14:
            return "A forest regrowth operation\nhas begun.\nThe trees are coming back,\nand the police training "
                   "centre\nis gone.\nThe forest\ndefends\nitself!";
        case 16:
            return "The signal towers\nof the crypto virus\nare dismantled.\nThe network is down.\nBut what comes "
                   "next\nfor the tech wastelands?\nNobody knows.\nStay tuned.";
        case 19: return "Two-party rule disrupted!\nThe duopoly is shaken.\nBut what is next\nfor the country?";
        case 20:
            return "Vostrel's military parade\nruined by the anarchists!\nThe tanks are stuck,\nthe generals "
                   "humiliated.\nCan embarrassment\nbring down the empire?";
        // Levels 7, 15 and 17 have no case of their own and end up here.
        default: return nullptr;
    }
}

}  // namespace

// Gets past its first line only while levelCompleted is 0, so repeated triggers neither restart
// the banner nor send the event twice. Unmet goals on level 2 return with the value still 0, which
// lets a later call try again. Once play has gone on after completion the value is 2, and the
// level cannot complete a second time.
void MainGame::completeLevel() {
    if (levelCompleted != 0) return;
    NetworkLink& net = network();
    const int role = net.connectionType();
    LevelPlayer* p1 = player1();

    // Level 2 needs both goals: the statue down (slot 5) and the rally beaten (slot 6).
    if (whatLevel == 2) {
        // Without a first player both goals read as 0 and level 2 stays open. With statue 1 and
        // rally 0 the player is told about the rally; with both at 0 the method returns without a
        // message.
        const double statue = p1 ? p1->storyCompleted[5].value : 0;
        const double rally = p1 ? p1->storyCompleted[6].value : 0;
        if (!(statue == 1 && rally == 1)) {
            if (p1 && statue == 1 && rally == 0) {
                p1->chatBox("The statue is down! Now break up the fascist rally at the main plaza!");
            } else if (p1 && rally == 1 && statue == 0) {
                p1->chatBox("The rally is beaten! Now join the demo at the Orvantis statue in the north-east!");
            }
            return;
        }
    }
    // Sent once, after the level's goals are known to be met.
    if (role == 1) net.appendEvent({{"a", "dl"}, {"l", -2}});

    if (const char* text = completionText(whatLevel)) {
        if (auto* label = element<rk::Label>("complete/Label")) label->setText(text);
    }
    if (Feed* f = feed.get(); f && f->isShown()) f->slideIn();
    // Level 6 offline is left out here and at the timer below, because its final video follows the
    // banner and startFinalVideo handles the music itself.
    if (shell() && !(whatLevel == 6 && role == 0)) shell()->playMusic(kThemeMusic);

    levelCompleted = 1;
    alreadyOnScreen = 2;
    if (auto* banner = element<rk::RichTextLabel>("complete/text")) banner->setMarkup(kBanner);
    setShown("complete", true);

    const bool longBanner = whatLevel == 2 || (whatLevel == 6 && role != 0);
    rk::Timer* t = timer("complete/CompleteTimer");
    // Offline on level 6 no banner timer runs: the end of the final video calls
    // _on_CompleteTimer_timeout instead. Starting the timer as well would let the ending move on
    // behind the video.
    if (t && !(whatLevel == 6 && role == 0)) {
        // Role 2 waits one second less than the other roles: 14 against 15 with the long banner, 7
        // against 8 with the short one.
        t->start(role == 2 ? (longBanner ? 14 : 7) : (longBanner ? 15 : 8));
    }
    if (whatLevel == 6) {
        if (rk::Timer* v = timer("FinalVideoTimer")) v->start(1.5);
    }
}

// Reached from the timer or directly from the end of the final video, so it stops the timer
// itself. It hides the whole completion panel first, and only the newspaper road at the bottom
// brings that panel back.
void MainGame::_on_CompleteTimer_timeout() {
    if (rk::Timer* t = timer("complete/CompleteTimer")) t->stop();
    setShown("complete", false);
    joystickHide();
    if (Feed* f = feed.get()) f->slideIn();

    NetworkLink& net = network();
    const int role = net.connectionType();
    if (role == 2) {
        net.clientTimeEnd();
        return;
    }
    if (role == 1) {
        net.sendStats(-1);
        net.sendFinalScores();
        net.server_send_flush();
        if (std::unique_ptr<rk::Node> panel = scenes_.serverHighScoresResource.instance()) {
            serverHighScores = addChildNode(std::move(panel));
        }
        net.sendStats(-2);
        // The pause menu is opened while the level waits for NextMapTimer, which is set to 5
        // seconds.
        setShown("PauseMenu", true);
        joystickHide();
        if (rk::Timer* t = timer("NextMapTimer")) t->start(5);
        return;
    }
    if (whatLevel == 18) {
        unpause();
        // The handler ignores a null event unless its second argument is true, so true stands in
        // for a real press. Levels 18 and 5 use this to go straight to the scoreboard without a
        // newspaper.
        _on_Control_pressed(nullptr, true);
        return;
    }
    if (whatLevel == 5) {
        _on_Control_pressed(nullptr, true);
        return;
    }
    // The newspaper screen.
    setShown("complete/vibecat", false);
    setShown("complete/text", false);
    setShown("complete/Label", false);
    // The newspaper is a child of this panel, so the panel hidden at the top has to be shown
    // again, now with its banner parts switched off.
    setShown("complete", true);
    if (auto* paper = element<rk::AnimatedSprite>("complete/newspaper")) {
        // The level number names both the animation and the picture: level 3 uses animation "3"
        // and the file "newspaper 3 screen.png".
        const std::string page = std::to_string(whatLevel);
        // Each level's front page joins the set the first time it is shown.
        if (const rk::SpriteFramesRef& pages = paper->frames(); pages && !pages->hasAnimation(page)) {
            pages->addFrame(page, rk::loadTexture("Graphics/newspaper/newspaper " + page + " screen.png"));
        }
        paper->setAnimation(page);
        paper->setScale({3, 3});
        // 1800 degrees is five full turns, so the page spins in from triple size and lands upright
        // at normal size after one second. Without the tween node it would stay at triple size,
        // though still upright.
        paper->setRotationDegrees(1800);
        if (auto* tween = getNodeAs<rk::Tween>("complete/newspapertween")) {
            tween->interpolateScale(paper, {3, 3}, {1, 1}, 1, rk::Transition::Linear);
            tween->interpolateRotationDegrees(paper, 1800, 0, 1, rk::Transition::Linear);
            tween->start();
        }
        paper->show();
    }
    if (std::unique_ptr<rk::Node> click = scenes_.clickResource.instance()) {
        // Set before the pause below, because a node that follows the tree's pause would stop
        // handling input and the newspaper could not be clicked away.
        click->setPauseMode(rk::PauseMode::Process);
        addChildNode(std::move(click));
    }
    pauseOffline();
}

void MainGame::nextMap2() {
    unpause();
    if (shell()) shell()->nextMap();
}

// Used by levels 4 and 17, whose second halves are the next level numbers: 4 loads 5 and 17 loads
// 18, at the same difficulty.
void MainGame::goToNextHalf() {
    unpause();
    // queueFree only marks the level for deletion, so the members read on the next line are still
    // valid.
    queueFree();
    if (shell()) shell()->loadLevelfrommap(whatLevel + 1, difficultyRating);
}

// Offers a click to one taker at a time. A closing dialogue with a nonzero counter comes first,
// then the jump to the next half, and last the newspaper, which counts only while it is visible so
// that other clicks do not open the scoreboard.
void MainGame::clickedButton(int) {
    if (auto* dialogue = dynamic_cast<EndSequence*>(findChild("EndControl"))) {
        if (dialogue->endCounter() != 0) {
            dialogue->continueEndSequence();
            return;
        }
    }
    if (whatLevel == 4 || whatLevel == 17) {
        goToNextHalf();
        return;
    }
    if (auto* paper = element("complete/newspaper"); paper && paper->visible()) _on_Control_pressed(nullptr, true);
}

void MainGame::_on_Control_pressed(const rk::InputEvent* event, bool gamepadClicked) {
    if (!gamepadClicked && !(event && event->isPointerPress())) return;
    // A press can come before the timer has run out. Left running, it would later call the timeout
    // handler and bring up the newspaper over the scoreboard.
    if (rk::Timer* t = timer("complete/CompleteTimer")) t->stop();
    if (whatLevel == 4 || whatLevel == 17) {
        goToNextHalf();
        return;
    }
    openScoreboardAfterCompletion();
}

// Closes the completion, pause and map panels before opening the scoreboard, then starts the tally
// once the layout is set and the board is visible.
void MainGame::openScoreboardAfterCompletion() {
    openGamepadMenu(TwoPlayerMode != 0 ? "levelcomplete_viewscore_2p" : "levelcomplete_viewscore");
    if (Feed* f = feed.get()) f->freezeWhilePaused();
    setShown("complete", false);
    setShown("PauseMenu", false);
    setShown("MapMenu", false);
    // With 4, Resume goes on to a closing dialogue or the question about playing on; with 3 it
    // would treat the scoreboard as the end of a lost game.
    alreadyOnScreen = 4;
    setShown("BrickBG", true);
    layoutScoreboard(true);
    setShown("HighScores/Resume", true);
    setShown("HighScores", true);
    calculateHighScores();
}

void MainGame::leaveForTitle() {
    unpause();
    if (shell()) shell()->mainScreen();
    queueFree();
}

// One handler serves several screens and picks its road by alreadyOnScreen. 2 or 3 leaves for the
// title, except that level 5 offline offers another try; 4 goes on to what follows a completed
// level; 0 returns to play. Value 1 matches no branch and just reaches the hiding at the end.
void MainGame::_on_Resume_pressed(const rk::InputEvent* event, std::string_view other) {
    if (!actsOnPress(event, other)) return;
    const bool offline = network().connectionType() == 0;
    if (LevelPlayer* p = player1()) p->waitingToClick = true;
    freeGamepadMenu();
    stopHelpAnimations();
    setShown("HelpMenu", false);
    if (auto* map = element<rk::AnimatedSprite>("MapMenu/map")) map->stop();
    heartTweenStatus = 0;

    auto hideScoreboard = [this] {
        setShown("HighScores", false);
        setShown("RealHelpMenu", false);
        setShown("HighScores/Resume", false);
        setShown("BrickBG", false);
    };
    auto askKeepPlaying = [this](const char* title) {
        if (auto* t = element<rk::Label>("KeepPlaying/scoretitle")) t->setText(title);
        setShown("KeepPlaying", true);
        openGamepadMenu("keepplaying");
    };

    if (alreadyOnScreen == 2 || alreadyOnScreen == 3) {
        if (whatLevel == 5 && offline) {
            hideScoreboard();
            askKeepPlaying("TRY CAPITOL RIOT AGAIN?");
        } else {
            leaveForTitle();
        }
    } else if (alreadyOnScreen == 4) {
        if (whatLevel == 6) {
            freeGamepadMenu();
            if (shell()) shell()->stopMusic();
            if (std::unique_ptr<rk::Node> show = scenes_.slideshowRes.instance()) {
                if (auto* setup = dynamic_cast<SlideshowSetup*>(show.get())) setup->setSlideshow(5, true);
                // The slideshow is opened from a paused scoreboard, so it needs Process mode to
                // run.
                show->setPauseMode(rk::PauseMode::Process);
                addChildNode(std::move(show));
            }
            setShown("GamePortal", false);
        }
        hideScoreboard();
        // The closing dialogues take over from here.
        if (whatLevel == 5) return beginEndSequence();
        if (whatLevel == 18) return beginEndSequence2();
        // The pause is not lifted here: the level waits behind the question until
        // _on_Continue_Playing is pressed.
        if (whatLevel != 6 && offline) askKeepPlaying("KEEP PLAYING THIS LEVEL?");
    } else if (alreadyOnScreen == 0) {
        unpause();
        setShown("HighScores/Resume", false);
        joystickShow();
    }

    setShown("HighScores", false);
    setShown("MapMenu", false);
    setShown("PauseMenu", false);
    setShown("RealHelpMenu", false);
    freeScoreScreens();
}

// Level 5 starts again from a fresh load at the same difficulty, while other levels go on in
// place.
void MainGame::_on_Continue_Playing(const rk::InputEvent* event, std::string_view other) {
    if (!actsOnPress(event, other)) return;
    unpause();
    if (whatLevel == 5) {
        queueFree();
        if (shell()) shell()->loadLevelfrommap(5, difficultyRating);
        return;
    }
    setShown("KeepPlaying", false);
    joystickShow();
    // 2 marks a level that was completed and is being played on, which makes completeLevel return
    // at once. alreadyOnScreen goes back to 0 so that the next Resume simply returns to play.
    levelCompleted = 2;
    alreadyOnScreen = 0;
}

// Opens the same scoreboard as a completion, but with alreadyOnScreen at 3, so Resume leads out of
// the level. A host tells its clients first, with the same event kind as a completion but -1 in
// place of -2.
void MainGame::game_over() {
    NetworkLink& net = network();
    if (net.connectionType() == 1) net.appendEvent({{"a", "dl"}, {"l", -1}});
    pauseOffline();
    joystickHide();
    setShown("PauseMenu", false);
    setShown("MapMenu", false);
    setShown("HelpMenu", false);
    alreadyOnScreen = 3;
    setShown("BrickBG", true);
    layoutScoreboard(true);
    setShown("HighScores/Resume", true);
    setShown("HighScores", true);
    openGamepadMenu("dead_viewscore", false, 0, 0, 0);
    calculateHighScores();
    if (shell()) shell()->playMusic(kThemeMusic);
}

// Puts up the GameOver panel, which is closed again by _on_ReturnToTitle_pressed or by
// _on_GlobalHighScores_pressed.
void MainGame::titleScreen(std::string_view which) {
    joystickHide();
    if (which == "gameover" && whatLevel == 1) setShown("BrickBG", true);
    pauseOffline();
    alreadyOnScreen = 1;
    setShown("GameOver", true);
}

// Takes pointer presses alone: there is no text argument here, so the "gamepad" call accepted by
// Resume has no counterpart.
void MainGame::_on_ReturnToTitle_pressed(const rk::InputEvent* event) {
    if (!event || !event->isPointerPress()) return;
    freeGamepadMenu();
    unpause();
    setShown("GameOver", false);
    if (shell()) shell()->mainScreen();
    alreadyOnScreen = 0;
    queueFree();
}

void MainGame::_on_GlobalHighScores_pressed(const rk::InputEvent* event) {
    if (!event || !event->isPointerPress()) return;
    // Set to 3 so that Resume on the scoreboard leads out of the level instead of back into play.
    alreadyOnScreen = 3;
    setShown("BrickBG", true);
    setShown("GameOver", false);
    joystickHide();
    layoutScoreboard(true);
    setShown("HighScores/Resume", true);
    setShown("HighScores", true);
    calculateHighScores();
}

void MainGame::mainScreen(int) { leaveForTitle(); }

// ---------------------------------------------------------------------------------------------------------
// The scoreboard tally.

void MainGame::calculateHighScores() {
    LevelPlayer* p1 = player1();
    if (!p1) return;
    // Both the mode and a living pointer decide the layout: two-player mode without a second
    // player falls back to the one-player board.
    LevelPlayer* p2 = TwoPlayerMode != 0 ? player2() : nullptr;
    const bool two = p2 != nullptr;
    setShown("HighScores/stats", !two);
    setShown("HighScores/stats2", !two);
    setShown("HighScores/scoretitle", !two);
    setShown("HighScores/Submit", !two);
    setShown("HighScores/GlobalHighScores", !two);
    setShown("HighScores/TP", two);

    const TallyCounters c2 = two ? TallyCounters::of(*p2) : TallyCounters{};
    // The second counters go in by address, and null rather than a set of zeros stands for one
    // player.
    tally_.start(TallyCounters::of(*p1), two ? &c2 : nullptr, p1->statsTreesKilled);
    totalLooted = totalLooted1 = tally_.totalLooted1();
    totalLooted2 = tally_.totalLooted2();
    // The starting texts are written before calcOn takes the first step at once; later steps are
    // paced by ScoreTimer.
    writeTallyTexts();
    calcOn();
}

// Copies the tally's state into the level's own members and then into the labels of the active
// layout. It has to run after every change of the tally, since the members do not follow it by
// themselves.
void MainGame::writeTallyTexts() {
    currentOn = tally_.currentOn();
    currentValue = currentValue1 = tally_.currentValue1();
    currentValue2 = tally_.currentValue2();
    totalScore = totalScore1 = tally_.totalScore1();
    totalScore2 = tally_.totalScore2();
    if (tally_.twoPlayers()) {
        if (auto* w = element<rk::Label>("HighScores/TP/stats")) w->setText(tally_.stats());
        if (auto* w = element<rk::Label>("HighScores/TP/stats2")) w->setText(tally_.stats2());
        if (auto* w = element<rk::Label>("HighScores/TP/scoretitle1")) w->setText(tally_.scoretitle1());
        if (auto* w = element<rk::Label>("HighScores/TP/scoretitle2")) w->setText(tally_.scoretitle2());
        // The assignment above put player 1's score here too; with two players only the separate
        // totals count, so the shared one is cleared.
        totalScore = 0;
    } else {
        if (auto* w = element<rk::Label>("HighScores/stats")) w->setText(tally_.stats());
        if (auto* w = element<rk::Label>("HighScores/stats2")) w->setText(tally_.stats2());
        if (auto* w = element<rk::Label>("HighScores/scoretitle")) w->setText(tally_.scoretitle());
    }
}

// Takes one step of the tally. The texts are written before the results are stored because
// storeTallyResults reads totalScore, which writeTallyTexts has just brought up to date. A
// negative nextDelay leaves the timer alone and so ends the chain; 0 still starts it.
void MainGame::calcOn() {
    const ScoreboardTally::Step step = tally_.step();
    writeTallyTexts();
    if (step.sound && shell()) shell()->playSound("scoreboard");
    if (step.finished && !tally_.twoPlayers()) storeTallyResults();
    if (step.nextDelay >= 0) {
        if (rk::Timer* t = timer("ScoreTimer")) t->start(step.nextDelay);
    }
}

// Marks the following level for levels 1 to 4, so a finished tally on level 3 sets level 4. Scores
// are kept for levels 1 to 5, and only when higher than the stored one; an equal score changes
// nothing.
void MainGame::storeTallyResults() {
    if (!shell()) return;
    if (whatLevel >= 1 && whatLevel <= 4) shell()->setConfigLevel(whatLevel + 1, true);
    if (whatLevel >= 1 && whatLevel <= 5 && totalScore > shell()->configLevelScore(whatLevel)) {
        shell()->setConfigLevelScore(whatLevel, totalScore);
    }
    shell()->save_config();
}

void MainGame::openScoreScreen(const PreparedScene& scene, rk::NodeRef<rk::Node>& held) {
    showOnlyPanel({});
    std::unique_ptr<rk::Node> screen = scene.instance();
    if (!screen) return;
    screen->setPauseMode(rk::PauseMode::Process);
    // The move empties screen, so the returned pointer is what the lines below work with.
    rk::Node* added = addChildNode(std::move(screen));
    held = added;
    // After game over or completion the screen's own Resume brings the scoreboard back.
    if (alreadyOnScreen == 3 || alreadyOnScreen == 4) {
        if (auto* resume = dynamic_cast<rk::CanvasItem*>(added->findChild("Resume"))) resume->show();
    }
}

void MainGame::_on_Submit_pressed(const rk::InputEvent* event, std::string_view other) {
    if (actsOnPress(event, other)) openScoreScreen(scenes_.submitScores, newSS);
}

void MainGame::_on_GlobalHS_pressed(const rk::InputEvent* event, std::string_view other) {
    if (actsOnPress(event, other)) openScoreScreen(scenes_.highScores, newHS);
}

}  // namespace game
