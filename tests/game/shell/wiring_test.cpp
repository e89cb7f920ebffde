// The program's own start-up: a level scene opened offline, by a host that plays, by a client of that host over
// ENet on 127.0.0.1 and on the dedicated-server road holds the program's own part in every seam, and so do its
// players; a level scene with a part missing refuses to start and says which.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine/audio/audio_stream_player.h"
#include "engine/core/log.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/machines_links.h"
#include "game/level/chat_box.h"
#include "game/level/shell_links.h"
#include "game/shell/audio.h"
#include "game/loader/main_game_loader.h"
#include "game/net/net_links.h"
#include "game/story/story_texts.h"
#include "support/offline_parts.h"
#include "../net/net_fixture.h"

namespace game::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Every seam of the level scene and of its local players is filled, and none by a part from outside the program.
void expectTheProgramsOwnParts(Machine& m) {
    MainGame* g = m.level();
    ASSERT_NE(g, nullptr);
    EXPECT_THAT(g->seams().empty(), IsEmpty());
    EXPECT_THAT(g->seams().setFromOutside(), IsEmpty());
    // The part kinds the program makes, seen through the seams.
    EXPECT_NE(dynamic_cast<ShellLinks*>(g->shell()), nullptr);
    EXPECT_NE(dynamic_cast<NetLevelLink*>(&g->network()), nullptr);
    EXPECT_NE(dynamic_cast<NetPlayerLink*>(&g->playerNetwork()), nullptr);
    EXPECT_NE(dynamic_cast<MainGameLoader*>(&g->levelLoader()), nullptr);
    EXPECT_NE(dynamic_cast<GameEnemyLinks*>(&g->enemyLinks()), nullptr);
    EXPECT_NE(dynamic_cast<GameMachineLinks*>(&g->machineLinks()), nullptr);

    Player* p = m.player();
    ASSERT_NE(p, nullptr);
    EXPECT_THAT(p->seams().empty(), IsEmpty());
    EXPECT_THAT(p->seams().setFromOutside(), IsEmpty());
    EXPECT_EQ(&p->shell(), static_cast<PlayerShell*>(g->shell()));
    EXPECT_EQ(&p->network(), &g->playerNetwork());
}

// Whether a sound whose name starts with `prefix` plays on the root's bank.
bool soundPlaying(Machine& m, std::string_view prefix) {
    for (auto* s : m.root->soundCode().theBus()) {
        if (s->playing() && s->stream().name().starts_with(prefix)) return true;
    }
    return false;
}

TEST(StartUpWiring, OfflineLevelHoldsTheProgramsOwnParts) {
    auto m = Machine::atTitle();
    m->root->loadLevelfrommap(1, 2);
    for (int i = 0; i < 60 && !m->player(); ++i) m->tree.frame(kFrame);
    expectTheProgramsOwnParts(*m);
    ASSERT_NE(m->player(), nullptr);
    EXPECT_EQ(m->level()->network().connectionType(), 0);
    // The player's sounds go to the root's sound bank.
    m->player()->shell().playSound("explode");
    EXPECT_TRUE(soundPlaying(*m, "Sounds/explosion"));
}

// Level 1's narrator speaks through the program's own chat box, over the level and above the player.
TEST(StartUpWiring, TheNarratorSpeaksThroughTheProgramsChatBox) {
    auto m = Machine::atTitle();
    m->root->loadLevelfrommap(1, 2);
    for (int i = 0; i < 60 && !m->player(); ++i) m->tree.frame(kFrame);
    ASSERT_NE(m->player(), nullptr);
    for (int i = 0; i < 150 && !m->level()->chatBoxOpen; ++i) m->tree.frame(kFrame);
    auto* box = dynamic_cast<ChatBox*>(m->level()->chatBoxOpen.get());
    ASSERT_NE(box, nullptr) << "the opening line shows in a chat box";
    EXPECT_EQ(box->talkText, story_text::level1Intro);
    EXPECT_TRUE(box->isVisibleInTree());
}

TEST(StartUpWiring, HostAndItsClientOverLoopbackHoldTheProgramsOwnParts) {
    Match match(Match::PlayingHost{});
    Machine& client = match.join();
    {
        SCOPED_TRACE("host");
        expectTheProgramsOwnParts(*match.host);
        EXPECT_EQ(match.host->level()->network().connectionType(), 1);
    }
    {
        SCOPED_TRACE("client");
        expectTheProgramsOwnParts(client);
        EXPECT_EQ(client.level()->network().connectionType(), 2);
    }
    // The chat and emoji lines carry the sender's own record name and the team colours of the network node.
    const std::string clientName = client.net().myNickname;
    EXPECT_FALSE(clientName.empty());
    EXPECT_EQ(client.level()->network().ownName(), clientName);
    EXPECT_EQ(match.host->level()->network().ownName(), match.host->net().myNickname);
    EXPECT_EQ(client.level()->network().colorTeam(3), Network::colorTeam[3]);
    EXPECT_EQ(client.level()->network().colorTeam(17), std::nullopt);
}

TEST(StartUpWiring, DedicatedServerHoldsTheProgramsOwnParts) {
    Match match(1, 0);
    ASSERT_TRUE(match.stepUntil([&] { return match.host->player() != nullptr; }, 3));
    expectTheProgramsOwnParts(*match.host);
    EXPECT_EQ(match.host->level()->network().connectionHeadless(), 1);
}

// A level scene whose parts nobody provides (here: no root above it) names each missing part and refuses.
TEST(StartUpWiring, LevelSceneWithAPartMissingRefusesToStart) {
    std::vector<std::string> lines;
    rk::setLogSink([&](std::string_view text, bool) { lines.emplace_back(text); });
    rk::SceneTree tree;
    auto level = std::make_unique<MainGame>();
    EXPECT_THROW(tree.root()->addChild(std::move(level)), SeamError);
    rk::setLogSink({});
    std::vector<std::string> faults;
    for (const std::string& l : lines) {
        if (l.starts_with("Wiring fault: The level scene")) faults.push_back(l);
    }
    EXPECT_THAT(faults, ElementsAre("Wiring fault: The level scene starts with its network not connected",
                                    "Wiring fault: The level scene starts with its session not connected",
                                    "Wiring fault: The level scene starts with its shell not connected",
                                    "Wiring fault: The level scene starts with its player network not connected"));
}

// A scene library without the player scene: the level scene says so and refuses, instead of starting with no
// player, or with a bare one.
TEST(StartUpWiring, LevelSceneWithoutAPlayerSceneRefusesToStart) {
    SceneLibrary noPlayer;
    std::vector<std::string> lines;
    rk::setLogSink([&](std::string_view text, bool) { lines.emplace_back(text); });
    rk::SceneTree tree;
    auto level = std::make_unique<MainGame>(&noPlayer);
    level->setShell(std::make_unique<OfflineShell>());
    level->setNetwork(std::make_unique<OfflineNetwork>());
    level->setPlayerNetwork(std::make_unique<OfflinePlayerNetwork>());
    level->setSession(std::make_unique<NoSession>());
    EXPECT_THROW(tree.root()->addChild(std::move(level)), SeamError);
    rk::setLogSink({});
    EXPECT_THAT(lines, Contains("Scene library has no scene player"));
    EXPECT_THAT(lines, Contains(HasSubstr("The level scene has no player")));
}

}  // namespace
}  // namespace game::testing
