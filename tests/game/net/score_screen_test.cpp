// The records panel and the score form on a real level under the real root, opened from the level's scoreboard
// controls and driven by clicks against the web double.
#include "game/net/score_screen.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/input/input_service.h"
#include "engine/render/animated_sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/line_edit.h"
#include "game/game.h"
#include "game/level/main_game.h"
#include "game/net/network.h"
#include "game/shell/real_main.h"
#include "web_test_util.h"

namespace game {
namespace {

using test::kFrame;
using test::LogCapture;
using test::requestsTo;
using test::stepUntil;

// Drives the two score panels through a full shell: a web double answers the requests, a scene
// tree runs the frames, and the root loads one level into it. A test calls start() first, because
// root and level stay null until then, and then opens a panel through the level's own button
// handler. It steps frames until the panel's text or controls change, and finally reads the
// requests the double recorded. The tree owns the root and the root holds the level, so both
// pointers here only borrow.
struct ScoreFixture {
    rk::test::WebDouble web;
    rk::SceneTree tree;
    REALMain* root = nullptr;
    MainGame* level = nullptr;

    bool start(const rk::Json& script, int whatLevel = 1) {
        if (!web.start()) return false;
        web.setScript(script);
        ShellSetup s;
        s.args = {"rackavale"};
        s.keepWindowed = true;
        auto made = std::make_unique<REALMain>(std::move(s));
        // Set while the root is still held here, before addChild moves it into the tree, so the
        // double's settings are in place from the first frame on.
        made->network().webSettings = test::webSettingsFor(web);
        root = tree.root()->addChild(std::move(made));
        tree.frame(kFrame);
        root->loadLevelfrommap(1, 2, 1);
        test::stepFor(tree, 0.3);
        level = root->newGame.get();
        if (!level) return false;
        // Overwritten after loading, so the loaded stage stays the same and only the number read
        // later changes: 5 makes the records request ask for level=4.
        level->whatLevel = whatLevel;
        return true;
    }
    void click(rk::Control& c) {
        rk::InputService& input = rk::InputService::of(tree);
        // Taken before the press, so the release lands on the same point even if the press hides
        // or moves the control.
        const rk::Vec2 at = c.globalRect().center();
        input.injectMouseButton(rk::kMouseLeft, true, at);
        tree.frame(kFrame);
        input.injectMouseButton(rk::kMouseLeft, false, at);
        tree.frame(kFrame);
    }
    GlobalHighScores* openRecords() {
        level->_on_GlobalHS_pressed(nullptr, "gamepad");
        // The cast gives null both when no panel was opened and when newHS holds another type, so
        // callers assert the result.
        return dynamic_cast<GlobalHighScores*>(level->newHS.get());
    }
    SubmitScore* openForm() {
        level->_on_Submit_pressed(nullptr, "gamepad");
        return dynamic_cast<SubmitScore*>(level->newSS.get());
    }
};

Records records(std::initializer_list<std::pair<const char*, const char*>> values) {
    Records r;
    // Assigned by key, so a key given twice keeps its last value.
    for (const auto& [k, v] : values) r.values[k] = v;
    return r;
}

TEST(RecordsText, EmptyAndPartlyFilledTables) {
    EXPECT_EQ(recordsText(5, records({})),
              "     ALL TIME IN 'Capitol Hill Riots'\n\nHIGH SCORES:          \n\nFASTEST TIME: \nMOST RIVALS DEFEATED:\n"
              "MOST PIGS OFFED:\nMOST LOOT REDISTRIBUTED:\nMOST PROLIFIC TAGGER:\nMOST SMASHED TVS:\nBEST STREAK:\n\n");
    // Entry 1 is missing on purpose: entry 2 then follows entry 0 directly, with no blank row.
    // Names start at column 25, as in "HIGH SCORES:" with 12 characters plus 13 spaces.
    const std::string t = recordsText(18, records({{"score0", "900"}, {"scoreusername0", "ann"}, {"score2", "300"},
                                                   {"scoreusername2", "cy"}, {"time0", "61"}, {"timeusername0", "bo"}}));
    EXPECT_EQ(t.substr(0, t.find("MOST RIVALS")),
              "     ALL TIME IN 'Antifa Insurrection'\n\nHIGH SCORES:             ann (900)\n" + std::string(25, ' ') +
                  "cy (300)\n\nFASTEST TIME:            bo (61)\n");
}

TEST(GlobalHighScores, AsksForTheLevelAndShowsItsRecords) {
    ScoreFixture f;
    // Scripted under "4" because the level number is 5. The first name carries a control character
    // and the second is overlong, to exercise the clean-up of received names.
    rk::Json script = {{"records", {{"4", {{"score0", "1200"}, {"scoreusername0", "a\x07nn"}, {"streak0", "9"},
                                           {"streakusername0", std::string(100, 'z')}}}}}};
    ASSERT_TRUE(f.start(script, 5)) << f.web.error();
    // Set before the panel opens, since the resume button depends on it: the failure test leaves
    // it alone and finds the button hidden.
    f.level->alreadyOnScreen = 3;
    GlobalHighScores* panel = f.openRecords();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->spinnerTurning());
    // The text stays empty while the request runs, so any text marks the end of the wait.
    stepUntil(f.tree, [&] { return !panel->stats().text().empty(); });
    const auto gets = requestsTo(f.web, "/scores/scores.php");
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(rk::getText(gets[0], "query"), "level=4");
    const std::string& t = panel->stats().text();
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(t.rfind("     ALL TIME IN 'Capitol Hill Riots'\n\nHIGH SCORES:             ann (1200)\n", 0), 0u)
        << "received names are plain text";
    EXPECT_NE(t.find("BEST STREAK:             " + std::string(kMaxServerName, 'z') + " (9)\n"), std::string::npos);
    EXPECT_FALSE(panel->icon().visible());
    EXPECT_FALSE(panel->spinnerTurning());

    // Resume on a game-over scoreboard brings the scoreboard back.
    ASSERT_TRUE(panel->resume().visible());
    auto* board = dynamic_cast<rk::CanvasItem*>(f.level->getNodeOrNull("HighScores"));
    ASSERT_TRUE(board);
    // Hidden first, so that only the click can make it visible again.
    board->hide();
    f.click(panel->resume());
    EXPECT_TRUE(board->visible());
    f.tree.frame(kFrame);
    EXPECT_FALSE(f.level->newHS);
}

TEST(GlobalHighScores, FailureShowsItsCode) {
    // An HTTP error shows its own status and logs nothing. A reply that isn't JSON, or is JSON but
    // an array, shows 2002 and is logged as malformed.
    const struct {
        rk::Json failure;
        const char* code;
        bool logged;
    } cases[] = {
        {{{"status", 500}, {"body", "oops"}}, "500", false},
        {{{"body", "<html>"}}, "2002", true},
        {{{"body", "[\"score0\"]"}}, "2002", true},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case keeps one case's script and panel out of the next.
        ScoreFixture f;
        ASSERT_TRUE(f.start({{"failures", {{"/scores/scores.php", c.failure}}}})) << f.web.error();
        LogCapture log;
        GlobalHighScores* panel = f.openRecords();
        ASSERT_TRUE(panel);
        stepUntil(f.tree, [&] { return !panel->stats().text().empty(); });
        EXPECT_EQ(panel->stats().text(), std::string(13, '\n') + "Error retrieving highscores. Code " + c.code);
        EXPECT_EQ(panel->icon().animation(), "error");
        EXPECT_EQ(log.has("Dropped a malformed records reply"), c.logged) << c.code;
        EXPECT_FALSE(panel->resume().visible()) << "shown only over a game-over or completion scoreboard";
    }
}

TEST(SubmitScore, CheatFlagRefusesEveryPressWithoutARequest) {
    ScoreFixture f;
    ASSERT_TRUE(f.start({})) << f.web.error();
    f.level->enteredPasswordReal = 1;
    SubmitScore* form = f.openForm();
    ASSERT_TRUE(form);
    // The second round shows that a refusal leaves the button usable and that the next press is
    // refused in the same way.
    for (int i = 0; i < 2; ++i) {
        f.click(form->submit());
        EXPECT_EQ(form->stats2().text(), "Sorry, can't submit score when using cheat code!");
        EXPECT_EQ(form->icon().animation(), "error");
        EXPECT_TRUE(form->submit().visible());
    }
    // Gives a request that was wrongly sent time to reach the double before the empty list is
    // checked.
    test::stepFor(f.tree, 0.3);
    EXPECT_TRUE(requestsTo(f.web, "/scores/submit.php").empty());
}

TEST(SubmitScore, PostsTheEncryptedScoreTextAndStoresTheLogin) {
    ScoreFixture f;
    // Level number 5 is posted as 4, where the best score is 100, so the 500 set below earns the
    // high score text. The stored login has no account here, so the first press is refused.
    ASSERT_TRUE(f.start({{"accounts", {{"ann", {{"password", "pw1"}, {"token", "T"}}}}}, {"best", {{"4", 100}}}}, 5))
        << f.web.error();
    f.root->configUsername = "stored";
    f.root->configPassword = "old";
    LevelPlayer* p = f.level->player1();
    ASSERT_TRUE(p);
    p->statsCash = 3;
    p->statsStreak = 4;
    f.level->totalScore = 500;
    f.level->startTime = 1000;
    f.level->levelCompleted = 1;
    f.level->alreadyOnScreen = 4;
    // Open across both submits, so the final check covers everything logged while the password was
    // in use.
    LogCapture log;
    SubmitScore* form = f.openForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->handle().text(), "stored");
    EXPECT_EQ(form->password().displayText(), "***");

    // A refusal puts the control back.
    f.click(form->submit());
    EXPECT_FALSE(form->submit().visible());
    EXPECT_EQ(form->icon().animation(), "process");
    EXPECT_TRUE(form->spinnerTurning());
    stepUntil(f.tree, [&] { return form->submit().visible(); });
    EXPECT_EQ(form->stats2().text(), ": Wrong handle or password.");
    EXPECT_EQ(form->icon().animation(), "error");
    EXPECT_FALSE(form->spinnerTurning());
    EXPECT_DOUBLE_EQ(form->icon().rotationDegrees(), 0);

    form->handle().setText("ann");
    form->password().setText("pw1");
    // The line break must vanish, giving "ggKEY: x"; kept, it would start a line of its own and
    // raise the count of 30 line breaks.
    form->message().setText("gg\nKEY: x");
    f.click(form->submit());
    // Waits on the spinner, because the submit button stays hidden after a success.
    stepUntil(f.tree, [&] { return !form->spinnerTurning(); });
    EXPECT_EQ(form->stats2().text(), ": Score submitted successfully. HIGH SCORE!");
    EXPECT_EQ(form->icon().animation(), "highscore");
    EXPECT_DOUBLE_EQ(form->icon().scale().x, 5);
    EXPECT_FALSE(form->submit().visible());
    EXPECT_EQ(f.root->configUsername, "ann");
    EXPECT_EQ(f.root->configPassword, "pw1");

    const auto posts = requestsTo(f.web, "/scores/submit.php");
    // The refused attempt was posted too, so the accepted one is posts[1].
    ASSERT_EQ(posts.size(), 2u);
    const std::string sent = rk::getText(posts[1]["data"], "data");
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\n'), 30);
    // Pieces carry their line breaks, so they match whole lines, and those spanning several lines
    // fix the order as well.
    for (const char* line : {"LOOTED CASH: 3\n", "\nHANDLE: ann\nPASSWORD: pw1\nMESSAGE: ggKEY: x\n", "\nLEVEL: 4\n",
                             "\nLEVEL COMPLETED: 1\nSCORE: 500\n", "\nIDENTIFIER: 1000\n", "\nSTREAK: 4"}) {
        EXPECT_NE(sent.find(line), std::string::npos) << line;
    }
    EXPECT_FALSE(log.has("pw1"));

    ASSERT_TRUE(form->resume().visible());
    f.click(form->resume());
    f.tree.frame(kFrame);
    EXPECT_FALSE(f.level->newSS);
}

TEST(SubmitScore, FailedTransferShowsItsCode) {
    ScoreFixture f;
    ASSERT_TRUE(f.start({{"failures", {{"/scores/submit.php", {{"close", true}}}}}})) << f.web.error();
    SubmitScore* form = f.openForm();
    ASSERT_TRUE(form);
    f.click(form->submit());
    // The button comes back after a failed transfer, so the player can try again. Only the start
    // of the text is checked, not the code itself.
    stepUntil(f.tree, [&] { return form->submit().visible(); });
    EXPECT_EQ(form->stats2().text().rfind("ERROR code ", 0), 0u);
    EXPECT_EQ(form->icon().animation(), "error");
}

}  // namespace
}  // namespace game
