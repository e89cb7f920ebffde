// The roads out of a completed level under the real root with the program's own scenes and the shipped level
// files, driven by the keys, pads and mouse presses a player has, on the fixed 60 Hz step.
#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include "engine/core/node_ref.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input_service.h"
#include "engine/render/animated_sprite.h"
#include "engine/ui/control.h"
#include "game/game.h"
#include "game/level/level_widgets.h"
#include "game/level/main_game.h"
#include "game/shell/real_main.h"
#include "game/shell/silent_voices.h"
#include "game/story/end_dialogues.h"
#include "level_fakes.h"

namespace game {
namespace {

// Plays a level under a REALMain root in a real SceneTree and checks which screen, dialogue or
// level follows. Each test builds a Game, whose constructor loads the level and steps 0.3 s, then
// alternates injected input or direct calls with run(). Time moves on solely through the frames
// run() steps, so every wait and press has to go through it. level() reads the root's newGame
// afresh, so after a level change it gives the new level, while a pointer taken earlier still
// means the old one.
struct Game {
    rk::SceneTree tree;
    REALMain* root = nullptr;
    // Must stay below tree: members are initialised in declaration order, and this initialiser
    // reads tree.
    rk::InputService& input = rk::InputService::of(tree);

    // `fromSlideshow` 1 opens level 6 as its lead-in slideshow does.
    explicit Game(int level, int fromSlideshow = 0) {
        ShellSetup s;
        s.args = {"rackavale"};
        s.seed = 3;
        s.voices = std::make_unique<SilentVoices>();
        root = tree.root()->addChild(std::make_unique<REALMain>(std::move(s)));
        root->loadLevelfrommap(level, 2, fromSlideshow);
        run(0.3);
    }
    void run(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame, so 2.0 / 60 gives 2 frames and
        // 7.5 s gives 450, even if the product falls a hair short.
        const int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) tree.frame(1.0 / 60);
    }
    MainGame* level() const { return root->newGame.get(); }
    void pressSpace() {
        // Press and release are two frames apart, so a level that looks at its input once a frame
        // meets both states.
        input.injectKey(SDLK_SPACE, true);
        run(2.0 / 60);
        input.injectKey(SDLK_SPACE, false);
        run(2.0 / 60);
    }
    void pressPadButton(int button) {
        input.injectPadButton(0, button, true);
        run(2.0 / 60);
        input.injectPadButton(0, button, false);
        run(2.0 / 60);
    }
    void click(std::string_view path) {
        auto* c = testing::at<rk::Control>(level(), path);
        // ASSERT_NE returns from click() alone; the calling test runs on after a wrong path.
        ASSERT_NE(c, nullptr) << path;
        const rk::Vec2 at = c->globalRect().position + c->globalRect().size * 0.5;
        input.injectMouseButton(rk::kMouseLeft, true, at);
        run(1.0 / 60);
        input.injectMouseButton(rk::kMouseLeft, false, at);
        run(1.0 / 60);
    }
    bool newspaperShown() const { return testing::shown(level(), "complete/newspaper"); }

};

TEST(Newspaper, TheSpaceBarOrAPadButtonGoesOnToTheScoreboard) {
    for (const bool pad : {false, true}) {
        Game g(1);
        MainGame* level = g.level();
        ASSERT_NE(level, nullptr);
        if (pad) g.input.injectPadAdded("pad");
        g.run(4);  // the hospital's cut-scene at the start
        level->completeLevel();
        g.run(7.5);
        EXPECT_FALSE(g.newspaperShown()) << "the banner's 8 s";
        // Polls frame by frame for up to 180 frames, 3 s, so the newspaper may come anywhere from
        // 7.5 s to 10.5 s after completion.
        for (int i = 0; i < 180 && !g.newspaperShown(); ++i) g.run(1.0 / 60);
        ASSERT_TRUE(g.newspaperShown()) << "the banner gives way to the newspaper";
        EXPECT_TRUE(g.tree.isPaused());
        g.run(1);
        EXPECT_TRUE(g.newspaperShown()) << "it waits for a press";
        if (pad) g.pressPadButton(0);
        else g.pressSpace();
        EXPECT_EQ(level->alreadyOnScreen, 4) << (pad ? "pad" : "space");
        EXPECT_TRUE(testing::shown(level, "HighScores")) << (pad ? "pad" : "space");
    }
}

TEST(Newspaper, OnLevelFourTheSpaceBarOpensTheSecondHalf) {
    Game g(4);
    ASSERT_NE(g.level(), nullptr);
    g.level()->completeLevel();
    g.run(8.2);
    ASSERT_TRUE(g.newspaperShown());
    g.pressSpace();
    g.run(0.5);
    // The level is fetched anew here, because the press has put level 5 in the place of level 4.
    ASSERT_NE(g.level(), nullptr);
    EXPECT_EQ(g.level()->whatLevel, 5);
}

// Levels 5 and 18 offline: the banner, the scoreboard, and Resume opens the closing dialogue, whose bubbles the
// space bar advances.
TEST(ClosingDialogue, ResumeOnTheScoreboardPlaysItOnLevelsFiveAndEighteen) {
    for (const int number : {5, 18}) {
        Game g(number);
        MainGame* level = g.level();
        ASSERT_NE(level, nullptr);
        level->completeLevel();
        g.run(8.5);
        EXPECT_EQ(level->alreadyOnScreen, 4) << number << ": straight to the scoreboard";
        g.run(3);  // the tally
        g.click("HighScores/Resume");
        // The dialogue node has another name on each level, but the counter and position checks
        // below hold for both.
        auto* dialogue = dynamic_cast<EndDialogue*>(level->findChild(number == 5 ? "EndControl" : "EndControl3"));
        ASSERT_NE(dialogue, nullptr);
        EXPECT_TRUE(dialogue->visible()) << number;
        g.run(1);
        EXPECT_EQ(dialogue->currentEndCounter, 1) << number << ": the first bubble";
        g.pressSpace();
        g.run(1);
        EXPECT_EQ(dialogue->currentEndCounter, 2) << number;
        EXPECT_EQ(level->player1()->position(), rk::Vec2(905, 5630)) << number;
    }
}

TEST(BossRoom, TheFigureStandsInTheRoomThenVanishesAtTheDialoguesEnd) {
    Game g(6, 1);
    MainGame* level = g.level();
    ASSERT_NE(level, nullptr);
    // Moving the player is all the test does to enter the room; the level notices it during the
    // next half second.
    level->player1()->setPosition({1100, 6300});
    g.run(0.5);
    // daboss2 holds the figure's instance id. It must be checked for a negative value first, since
    // the cast below would turn one into a huge unsigned id.
    ASSERT_GE(level->daboss2, 0) << "the boss room is entered";
    // Held by NodeRef because the figure is freed during the test: the reference then reads null,
    // where a raw pointer would dangle.
    const rk::NodeRef<Zelvik> figure(dynamic_cast<Zelvik*>(rk::instanceFromId(static_cast<std::uint64_t>(level->daboss2))));
    ASSERT_NE(figure.get(), nullptr);
    EXPECT_EQ(figure->position(), rk::Vec2(1168, 6232));
    EXPECT_EQ(figure->parent(), level->portal());
    EXPECT_TRUE(figure->isVisibleInTree());
    EXPECT_EQ(figure->sprite().animation(), "idle");
    auto* dialogue = dynamic_cast<EndDialogue*>(level->findChild("EndControl2"));
    ASSERT_NE(dialogue, nullptr);
    // Gives each bubble a second before the press and stops as soon as the dialogue ends; 12
    // rounds cap the wait if it does not.
    for (int k = 0; k < 12 && !dialogue->ended(); ++k) {
        g.run(1);
        g.pressSpace();
    }
    ASSERT_TRUE(dialogue->ended());
    ASSERT_NE(figure.get(), nullptr);
    EXPECT_EQ(figure->sprite().animation(), "disappear");
    g.run(2.2);
    EXPECT_EQ(figure.get(), nullptr) << "freed 2 s later";
}

}  // namespace
}  // namespace game
