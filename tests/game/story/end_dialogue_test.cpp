// The closing dialogues: their bubbles and speakers, the scroll of the column, the paused game, the pad guard
// and the three endings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/render/renderer.h"
#include "game/level/chat_box.h"
#include "game/story/end_dialogues.h"
#include "game/story/level_story.h"
#include "support/picture_support.h"
#include "../level/level_fakes.h"

namespace game {
namespace {

bool has(const std::vector<std::string>& calls, std::string_view call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

std::vector<ChatBox*> bubbles(const EndDialogue& d) {
    std::vector<ChatBox*> out;
    for (std::size_t i = 0; i < d.childCount(); ++i) {
        if (auto* b = dynamic_cast<ChatBox*>(d.child(i))) out.push_back(b);
    }
    return out;
}

TEST(EndDialogues, BubblesSpeakersAndRowsAsWritten) {
    struct Case {
        std::unique_ptr<EndDialogue> dialogue;
        std::vector<int> rows;
        std::string speakers;  // a Ambrel, c comrade, z Zelvik, v Vostrel
    };
    Case cases[3];
    cases[0] = {std::make_unique<EndControl>(), {4, 5, 11, 7, 10, 10}, "acacac"};
    cases[1] = {std::make_unique<EndControl2>(), {1, 12, 1, 10, 1, 3}, "czczcz"};
    cases[2] = {std::make_unique<EndControl3>(), {5, 1, 9, 8, 8, 13, 1, 10, 1, 2}, "vcacacacvc"};
    for (const Case& c : cases) {
        const EndDialogue& d = *c.dialogue;
        ASSERT_EQ(d.end_words.size(), c.rows.size()) << d.name();
        ASSERT_EQ(d.end_who.size(), c.rows.size());
        EXPECT_EQ(d.scrollSteps.size(), c.rows.size() - 1);
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            EXPECT_EQ(lineCount(d.end_words[k]), c.rows[k]) << d.name() << " bubble " << k;
            EXPECT_LE(longestLine(d.end_words[k]), 51) << d.name() << " bubble " << k;
            const std::string& who = d.end_who[k];
            const char tag = who.find("ambrel") != std::string::npos    ? 'a'
                             : who.find("zelvik") != std::string::npos  ? 'z'
                             : who.find("vostrel") != std::string::npos ? 'v'
                             : who == "Graphics/texticon.png"           ? 'c'
                                                                        : '?';
            EXPECT_EQ(tag, c.speakers[k]) << d.name() << " bubble " << k;
        }
    }
    // The one empty row.
    EXPECT_NE(EndControl2().end_words[1].find("\n\n"), std::string::npos);
}

struct Closing : testing::LevelFixture {
    EndDialogue* dialogue(std::string_view name) const { return level->findChildAs<EndDialogue>(name); }
    // The closing dialogue of `whatLevel` (5 or 18) once its first bubble shows.
    EndDialogue* started(int whatLevel) {
        open(whatLevel);
        if (whatLevel == 18) level->beginEndSequence2();
        else level->beginEndSequence();
        run(0.6);
        EndDialogue* d = dialogue(whatLevel == 18 ? "EndControl3" : "EndControl");
        EXPECT_EQ(d->currentEndCounter, 1);
        return d;
    }
    // Advances by code, as the watcher or a touch would.
    void advance(EndDialogue* d, int times = 1) {
        for (int i = 0; i < times; ++i) {
            d->endControl(nullptr, "gamepad");
            tree.frame(1.0 / 60);
        }
    }
};

TEST(EndDialogues, Level5RunsOnThePausedGameAndEndsOnTheTitle) {
    Closing f;
    f.shell.twoPlayer = 1;
    MainGame* level = f.open(5);
    f.tree.setPaused(true);  // the scoreboard held it
    level->beginEndSequence();
    EXPECT_FALSE(f.tree.isPaused());
    EXPECT_TRUE(has(f.shell.calls, "music Music/intro.ogg"));
    EXPECT_EQ(f.loader.files.back(), "level5end.xml");
    EXPECT_EQ(level->player1()->position(), (rk::Vec2{880, 5630}));
    EXPECT_EQ(level->player2()->position(), (rk::Vec2{920, 5627}));
    EndDialogue* d = f.dialogue("EndControl");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->visible());
    f.run(0.4);
    EXPECT_EQ(d->currentEndCounter, 0);
    f.run(0.15);
    EXPECT_EQ(d->currentEndCounter, 1);
    EXPECT_TRUE(f.tree.isPaused());
    EXPECT_EQ(d->currentY, 0);  // the first advance never scrolls

    f.advance(d);
    EXPECT_EQ(d->currentY, -205);
    f.run(1.05);
    EXPECT_NEAR(d->position().y, -205, 1e-6);
    // Every new bubble stands at the same point of the screen.
    EXPECT_EQ(bubbles(*d).back()->position(), (rk::Vec2{1154, 666 + 205}));
    EXPECT_TRUE(bubbles(*d).front()->visible());  // the earlier bubble stays

    f.advance(d, 4);
    EXPECT_EQ(d->currentEndCounter, 6);
    EXPECT_EQ(d->currentY, -(205 + 352 + 265 + 340 + 350));
    // The seventh advance: the ending, no scroll. The level (and the dialogue in it) is freed at the end of
    // the frame, so it is read before.
    d->endControl(nullptr, "gamepad");
    EXPECT_EQ(d->currentY, -(205 + 352 + 265 + 340 + 350));
    EXPECT_FALSE(testing::shown(level, "HUD"));
    f.tree.frame(1.0 / 60);
    EXPECT_TRUE(has(f.shell.calls, "stopMusic"));
    EXPECT_TRUE(has(f.shell.calls, "mainScreen"));
    EXPECT_FALSE(f.tree.isPaused());
    EXPECT_FALSE(f.levelAlive());
}

TEST(EndDialogues, APadButtonStillHeldDoesNotAdvance) {
    Closing f;
    EndDialogue* d = f.started(5);
    f.input.injectPadAdded("pad");
    f.input.injectPadButton(0, 0, true);
    f.run(0.2);
    EXPECT_EQ(d->currentEndCounter, 1);  // held since the bubble came
    f.input.injectPadButton(0, 0, false);
    f.run(0.1);
    f.input.injectPadButton(0, 0, true);
    f.run(0.1);
    EXPECT_EQ(d->currentEndCounter, 2);
    int watchers = 0;
    for (std::size_t i = 0; i < d->childCount(); ++i) watchers += d->child(i)->name().starts_with("Click");
    EXPECT_EQ(watchers, 1);
}

TEST(EndDialogues, BossRoomDialogueEndsIntoTheFightAndNeverRunsTwice) {
    Closing f;
    MainGame* level = f.open(6);
    level->beginZelvik();
    EndDialogue* d = f.dialogue("EndControl2");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->currentEndCounter, 1);  // at once
    LevelStory::of(*level).oldPosition = {0, 0};
    level->player1()->cameraPosition()->setPosition({300, -200});
    level->daboss2 = -1;  // the figure is gone already
    f.advance(d, 6);
    EXPECT_TRUE(d->ended());
    EXPECT_FALSE(d->visible());
    EXPECT_FALSE(f.tree.isPaused());
    EXPECT_EQ(d->currentEndCounter, 6);
    EXPECT_EQ(f.shell.calls.back(), "music Music/vostrelboss.ogg");
    EXPECT_EQ(f.loader.files.back(), "level6vostrel.xml +announce");
    f.run(0.75);
    EXPECT_EQ(level->player1()->cameraPosition()->position(), (rk::Vec2{0, 0}));
    const std::size_t loads = f.loader.files.size();
    f.advance(d);
    EXPECT_EQ(f.loader.files.size(), loads);
    EXPECT_TRUE(f.levelAlive());
}

TEST(EndDialogues, Level18ShowsItsPictureThenTheTitle) {
    Closing f;
    EndDialogue* d = f.started(18);
    f.advance(d, 9);
    EXPECT_EQ(d->currentY, -(140 + 300 + 300 + 300 + 450 + 190 + 350 + 190 + 190));
    f.advance(d);  // the eleventh: the picture
    EXPECT_EQ(d->currentEndCounter, EndControl3::kPictureShown);
    auto* screen = d->findChildAs<rk::CanvasItem>("screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->visible());
    for (ChatBox* b : bubbles(*d)) EXPECT_FALSE(b->visible());
    EXPECT_TRUE(f.tree.isPaused());
    EXPECT_NE(d->watcher(), nullptr);  // a pad press can leave the picture too
    EXPECT_TRUE(f.levelAlive());
    f.advance(d);  // the twelfth: the title screen
    EXPECT_TRUE(has(f.shell.calls, "mainScreen"));
    EXPECT_FALSE(f.tree.isPaused());
    EXPECT_FALSE(f.levelAlive());
}

TEST(EndDialogues, LeavingAtOnce) {
    {
        // Level 5: the level's quit (settings saved, title screen), the dialogue gone.
        Closing f;
        EndDialogue* d = f.started(5);
        d->mainScreen();
        EXPECT_FALSE(f.tree.isPaused());
        EXPECT_TRUE(has(f.shell.calls, "save"));
        EXPECT_TRUE(has(f.shell.calls, "mainScreen"));
        f.tree.frame(1.0 / 60);
        EXPECT_FALSE(f.levelAlive());
    }
    // The boss room: the game runs on, no music change and no stage file.
    Closing f;
    MainGame* level = f.open(6);
    level->beginZelvik();
    EndDialogue* d = f.dialogue("EndControl2");
    const std::size_t calls = f.shell.calls.size(), loads = f.loader.files.size();
    d->mainScreen();
    EXPECT_FALSE(f.tree.isPaused());
    f.tree.frame(1.0 / 60);
    EXPECT_EQ(f.dialogue("EndControl2"), nullptr);
    EXPECT_EQ(f.shell.calls.size(), calls);
    EXPECT_EQ(f.loader.files.size(), loads);
    EXPECT_TRUE(f.levelAlive());
}

TEST(EndDialoguePicture, BubblesStackUpTheScreen) {
    auto display = rk::test::offscreenDisplay();
    ASSERT_NE(display, nullptr);
    rk::Renderer renderer(*display);
    Closing f;
    EndDialogue* d = f.started(5);
    f.advance(d, 2);
    f.run(1.2);
    display->beginFrame();
    renderer.drawTree(f.tree, display->canvas());
    rk::test::Frame frame(*display);
    const auto file = std::filesystem::temp_directory_path() / ("rk_end_" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(display->saveScreenshot(file)) << file;
    ASSERT_TRUE(frame.valid());
    // The newest bubble's body sits left of and above its anchor at (1154, 666).
    const rk::test::Rgba newest = frame.at(1154 - 40, 666 - 70);
    const rk::test::Rgba empty = frame.at(200, 300);
    display->endFrame();
    EXPECT_NE(newest, empty);
}

}  // namespace
}  // namespace game
