// The level file reader on small fixtures: node counting, attributes, file-name rules, the level offset, every
// kind's creation, roles, and bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fake_level.h"
#include "game/loader/level_text.h"

namespace game {
namespace {

using testing::FakeLevel;
using testing::LevelFixture;

// Wraps elements one per line so that each lands on an odd node (root 1, blank run 2, element 3, ...).
std::string level(std::initializer_list<std::string_view> elements) {
    // The blank run after the root tag and after each element is what keeps the numbering regular:
    // the k-th element is node 2k+1. A document of k elements has 2k+3 nodes, end tag included, so
    // with the closing count a read adds 2k+4. Dropping either blank run would move elements onto
    // even nodes, where objects are not created.
    std::string s = "<level>\n  ";
    for (std::string_view e : elements) {
        s += e;
        s += "\n  ";
    }
    s += "</level>";
    return s;
}

// The elements are written back to back, without the level() helper, because blank text between
// them would count as nodes and shift the items to odd positions.
TEST(LevelReader, ObjectsOnEvenNodesAreSkippedWhileRoutePointsAreAlwaysRead) {
    LevelFixture f;
    // Root 1, item 2 (even), route 3, item 4 (even), route 5 (odd: a route point creates nothing else).
    f.level->read("level1test.xml",
                  "<level><e type=\"ITEM\" id=\"1\" itemtype=\"pizza\"/>"
                  "<e type=\"PATH_ABSOLUTE\" id=\"2\" name=\"a\" x=\"1\" y=\"2\" nextpointid=\"3\"/>"
                  "<e type=\"ITEM\" id=\"4\" itemtype=\"pizza\"/>"
                  "<e type=\"path_absolute\" id=\"3\" name=\"A\" x=\"5\" y=\"6\" nextpointid=\"2\"/></level>");
    // Both items sit on even nodes, 2 and 4, so neither exists after the read.
    EXPECT_TRUE(f.level->objects("Item_").empty());
    ASSERT_EQ(f.level->routePoints.size(), 2u);
    // This point came from the element whose type is written in lower case, so type names are
    // matched without regard to case.
    EXPECT_EQ(f.level->routePoints[1].pathname, "A");
    EXPECT_EQ(f.level->routePoints[1].nextpointID, 2);
    // Route points mark their level ids as created too, although they make no scene object.
    EXPECT_TRUE(f.level->levelIdCreated(2));
    EXPECT_TRUE(f.level->levelIdCreated(3));
    // One count per read, the failing last one included: 6 nodes (root, 4 elements, end) + 1.
    EXPECT_EQ(f.level->counter, 7);
}

// The line break between the declaration and the root adds no node. If it did, the first two items
// would move to nodes 5 and 7 and be created, while the third would land on 8 and be skipped.
TEST(LevelReader, DeclarationsCommentsAndTextCountAsNodes) {
    LevelFixture f;
    // Declaration 1, root 2, comment 3, item 4 (even), text 5, item 6 (even), item 7 (odd).
    f.level->read("level1test.xml",
                  "<?xml version=\"1.0\"?>\n<level><!-- c --><e type=\"ITEM\" id=\"1\" itemtype=\"a\"/>"
                  "some text<e type=\"ITEM\" id=\"2\" itemtype=\"b\"/><e type=\"ITEM\" id=\"3\" "
                  "itemtype=\"c\"/></level>");
    const auto items = f.level->objects("Item_");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(FakeLevel::propOf(items[0]).itemType, "c");
}

// Created level ids are remembered across reads of the same level, which is why the fixture is
// reused throughout. Route points do not consult that memory and are appended on each pass.
TEST(LevelReader, SecondReadSkipsCreatedIdsButAddsRoutePointsAgain) {
    LevelFixture f;
    const std::string text =
        level({R"(<e type="TAG" id="10" x="5" y="5" tagtype="acab"/>)",
               R"(<e type="PATH_RELATIVE" id="11" name="r" x="0" y="0" nextpointid="12"/>)"});
    f.level->read("level1stage2.xml", text);
    f.level->read("level1stage2.xml", text);
    EXPECT_EQ(f.level->objects("Tag_").size(), 1u);
    // One route point per read: the repeated id 11 does not stop the second append.
    EXPECT_EQ(f.level->routePoints.size(), 2u);
    EXPECT_EQ(FakeLevel::propOf(f.level->objects("Tag_")[0]).tagType, "ACAB");

    // Overwrite, asked for or forced by the name, creates again.
    f.level->read("level1stage2.xml", text, false, true);
    // The third argument stays false and the fourth turns overwriting on, so id 10 is created
    // again although it is already marked.
    EXPECT_EQ(f.level->objects("Tag_").size(), 2u);
    f.level->read("level14hollywood.xml", text);
    // No overwrite argument is passed here; the file name alone lifts the check for existing ids.
    EXPECT_EQ(f.level->objects("Tag_").size(), 3u);
}

// A missing id reads as 0, and 0 takes part in the duplicate check like other ids. The first tag
// claims it and the second is skipped as already created.
TEST(LevelReader, ElementsWithoutIdShareIdZero) {
    LevelFixture f;
    f.level->read("level1test.xml", level({R"(<e type="TAG"/>)", R"(<e type="TAG"/>)"}));
    EXPECT_EQ(f.level->objects("Tag_").size(), 1u);
}

TEST(LevelReader, AttributeReadingRules) {
    // Three x's in either case stand for a line break, and the rest is put in upper case. Blanks
    // around the marker are kept, hence the space before the first break.
    EXPECT_EQ(speechText("hi xxxthereXXXyou"), "HI \nTHERE\nYOU");
    // A double slash separates whole texts, while the x marker breaks lines inside one text: two
    // entries, the second with two lines.
    EXPECT_EQ(shoutTexts("a//bXXXc"), (std::vector<std::string>{"A", "B\nC"}));
    // Empty input still gives one entry, an empty text, so the result has a first element even
    // then.
    EXPECT_EQ(shoutTexts(""), (std::vector<std::string>{""}));
    // The flag test ignores case but does not trim, so a leading blank makes the value false, as
    // does a word other than true.
    EXPECT_TRUE(isTrueFlag("tRuE"));
    EXPECT_FALSE(isTrueFlag("yes"));
    EXPECT_FALSE(isTrueFlag(" true"));

    LevelFixture f;
    f.level->read("level1test.xml",
                  level({R"(<e type="nurse" id="7" x="10.75" y="-3.5" movementmode="3.9" say="help XXX me"
                          path="nurse1" process="TRUE" active="false"/>)"}));
    const auto nurses = f.level->objects("NPC_");
    ASSERT_EQ(nurses.size(), 1u);
    const CharacterFields& c = FakeLevel::fieldsOf(nurses[0]);
    // Both coordinates have exact binary forms, so they can be compared without a tolerance.
    EXPECT_EQ(FakeLevel::posOf(nurses[0]), (rk::Vec2{10.75, -3.5}));  // reals for most kinds
    EXPECT_EQ(c.movementMode, 3);                                      // whole numbers cut
    // The blanks on both sides of the marker survive around the line break.
    EXPECT_EQ(c.talkText, "HELP \n ME");
    EXPECT_EQ(c.pathIndex, "NURSE1");
    EXPECT_EQ(c.processRegardless, 1);
    EXPECT_FALSE(c.enemyNPCActivated);
    EXPECT_TRUE(c.triangleShown);  // level 1
    EXPECT_EQ(f.level->storySlot(1), 1);
}

TEST(LevelReader, PickupKindsAreRenamed) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"flowerbomb", "bricks"}, {"treebomb", "bricks"},        {"pepperspray", "mace"},
        {"cybersuck", "cybersuckdownright"}, {" megaphone", "megaphone"}, {"bikeleft", "cartbikeleft"},
        {"bikecartleft", "cartbikeleft"},    {"molotov", "molotov"},
    };
    // Several spellings lead to one kind: both bombs give bricks, and both word orders of the left
    // cart give cartbikeleft. A leading blank is dropped for the megaphone, and a name without a
    // rule, such as molotov, comes back unchanged.
    for (const auto& [in, out] : cases) EXPECT_EQ(pickupKind(in), out) << in;

    LevelFixture f;
    // The mixed-case spelling shows that the item type is brought to lower case before the
    // renaming rules apply.
    f.level->read("level1test.xml", level({R"(<e type="ITEM" id="1" itemtype="FlowerBomb" x="3" y="4"/>)",
                                           R"(<e type="ITEM" id="2" itemtype="jewels" x="3" y="4"/>)"}));
    // Jewels do not enter the respawn list, so the single entry belongs to the first item. It
    // holds the renamed kind, not the one written in the file.
    ASSERT_EQ(f.level->respawn.size(), 1u);
    EXPECT_EQ(f.level->respawn[0].second, "bricks");
}

// One row of the table below. The prefix serves twice: it selects the created nodes by name and is
// the expected start of that name.
struct KindCase {
    const char* element;
    const char* prefix;
    int registered;  // enemy type in the registry, 0 for props
};

TEST(LevelReader, EveryKindIsCreatedNamedAndRegistered) {
    // Rows of one type differ where an attribute changes the registered number: a shield or an
    // umbrella turns a plain NPC from -1 into -2, and the sign of a banner's type chooses between
    // 100 and -100.
    const KindCase cases[] = {
        {R"(<e type="TREE" id="1" x="1" y="1" sitter="0"/>)", "Tree_", 0},
        {R"(<e type="SENATE" id="1" which="desk"/>)", "Senate_", 0},
        {R"(<e type="BANNERDROP" id="1" bannertype="Big" dropped="true"/>)", "Item_", 0},
        {R"(<e type="ITEM" id="1" itemtype="pizza"/>)", "Item_", 0},
        {R"(<e type="TAG" id="1" tagtype="a"/>)", "Tag_", 0},
        {R"(<e type="FLAG" id="1" flagtype="blackandred"/>)", "Flag_", 0},
        {R"(<e type="MOVABLE" id="1" movabletype="Bin"/>)", "Movable_", 0},
        {R"(<e type="WINDOW" id="1" windowtype="store" items="cash" friendly="yes"/>)", "Window_", 0},
        {R"(<e type="CAR" id="1" cartype="7" direction="RIGHT"/>)", "Car_", 0},
        {R"(<e type="DOOR" id="1" dx="5" dy="6"/>)", "Door_", 0},
        {R"(<e type="NURSE" id="1"/>)", "NPC_", -3},
        {R"(<e type="LIBERAL" id="1"/>)", "NPC_", -4},
        {R"(<e type="PEACEPATROL" id="1"/>)", "NPC_", -5},
        {R"(<e type="NPC" id="1"/>)", "NPC_", -1},
        {R"(<e type="NPC" id="1" shield="TRUE"/>)", "NPC_", -2},
        {R"(<e type="NPC" id="1" umbrella="rainbow"/>)", "NPC_", -2},
        {R"(<e type="BANNER" id="1" bannertype="3"/>)", "Enemy_", 100},
        {R"(<e type="BANNER" id="1" bannertype="-2"/>)", "Enemy_", -100},
        {R"(<e type="enemy_chud" id="1"/>)", "Enemy_", 1},
        {R"(<e type="ENEMY_LIMO" id="1"/>)", "Enemy_", 41},
        {R"(<e type="TANK" id="1"/>)", "Enemy_", 60},
        {R"(<e type="RIOTTRUCK" id="1"/>)", "Enemy_", 55},
        {R"(<e type="ENEMY_LEADERLEGION" id="1"/>)", "Enemy_", 57},
        {R"(<e type="ENEMY_COP" id="1"/>)", "Enemy_", 5},
    };
    for (const KindCase& k : cases) {
        // Each row needs a fresh level because all rows use level id 1; in a shared one, the rows
        // after the first would be skipped as already created.
        LevelFixture f;
        f.level->read("level1test.xml", level({k.element}));
        const auto made = f.level->objects(k.prefix);
        ASSERT_EQ(made.size(), 1u) << k.element;
        // Names end in the node's instance id, except for movables, which take the node count at
        // their element. A one-element document ends at count 6 (root, blank, element, blank, end
        // tag, closing count), and 6 - 3 = 3 is the element's own position.
        EXPECT_EQ(made[0]->name(), std::string(k.prefix) + (std::string(k.prefix) == "Movable_"
                                                                 ? std::to_string(f.level->counter - 3)
                                                                 : std::to_string(made[0]->instanceId())))
            << k.element;
        EXPECT_TRUE(f.level->levelIdCreated(1)) << k.element;
        // Props are looked up as well: 0 is the answer expected for an id that has no character
        // type.
        EXPECT_EQ(f.level->typeOf(made[0]->instanceId()), k.registered) << k.element;
    }
}

TEST(LevelReader, PropFieldsFollowTheirCaseRules) {
    LevelFixture f;
    f.level->read("level1test.xml",
                  level({R"(<e type="FLAG" id="1" flagtype="BlackAndRed" x="9.5" y="1"/>)",
                         R"(<e type="CAR" id="2" cartype="7" direction="RIGHT" vostrel="TRUE" mover="Drop_velk"
                             start="later" drop_path="attack"/>)",
                         R"(<e type="CAR" id="3" cartype="14"/>)", R"(<e type="CAR" id="4" cartype="x"/>)",
                         R"(<e type="DOOR" id="5" x="1" y="2" dx="3" dy="4" radio="true"/>)",
                         R"(<e type="WINDOW" id="6" windowtype="vostrelgate"/>)"}));
    // The flag name is matched without regard to case and then stored under its other word order.
    EXPECT_EQ(FakeLevel::propOf(f.level->objects("Flag_")[0]).flagType, "redandblack");
    const auto cars = f.level->objects("Car_");
    ASSERT_EQ(cars.size(), 1u);  // kinds outside the ranges create nothing
    const PropFields& car = FakeLevel::propOf(cars[0]);
    // Case handling differs per field: the direction and the mover go to lower case, the start and
    // the drop path to upper case. A change to one field's rule should not be carried over to the
    // others.
    EXPECT_EQ(car.flip_h, "right");
    EXPECT_EQ(car.isVostrel, "TRUE");  // as written: only "true" shows the sticker
    EXPECT_EQ(car.isMover, "drop_velk");
    EXPECT_EQ(car.isMoverStart, "LATER");
    EXPECT_EQ(car.dropPath, "ATTACK");
    EXPECT_TRUE(f.printed("bad attribute cartype=\"14\""));
    auto* door = dynamic_cast<Door*>(f.level->objects("Door_")[0]);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->doorType, 1);
    // The element gives no size, so 60 is the value a door has without one.
    EXPECT_EQ(door->destinationsize, 60);
    EXPECT_EQ(door->destination, (rk::Vec2{3, 4}));
    // The gate window is also reachable through a named handle, which stores its instance id.
    EXPECT_EQ(f.level->handles[LevelHandle::vostrelTowerGate], f.level->objects("Window_")[0]->instanceId());
}

TEST(LevelReader, TankAndTruckItemsBecomeWrecksAtTheEndOfTheFrame) {
    LevelFixture f;
    f.level->role = 1;
    f.level->read("level1test.xml", level({R"(<e type="ITEM" id="1" itemtype="Tank" x="5" y="5"/>)",
                                           R"(<e type="ITEM" id="2" itemtype="riottruck" x="5" y="5"/>)"}));
    EXPECT_EQ(f.level->portalNode->childCount(), 1u);  // only the player yet
    // Wrecks join the scene only when the frame ends, so the child count is checked on both sides
    // of this call.
    f.tree.frame(1.0 / 60);
    // A fatal check, since the lines below index children 1 and 2. The player is child 0 and the
    // wrecks follow in file order.
    ASSERT_EQ(f.level->portalNode->childCount(), 3u);
    const auto& tank = dynamic_cast<const testing::StandInShell&>(*f.level->portalNode->child(1));
    EXPECT_EQ(tank.wreckKind, "tank");
    EXPECT_EQ(tank.wreckFacing, (std::vector<std::string>{"5", "6"}));
    const auto& truck = dynamic_cast<const testing::StandInShell&>(*f.level->portalNode->child(2));
    EXPECT_EQ(truck.wreckFacing, (std::vector<std::string>{"7"}));
    // Wrecks are recorded among the items for late joiners, under their item type.
    ASSERT_EQ(f.level->lateJoin[LateJoinList::totalItems].size(), 2u);
    EXPECT_EQ(f.level->lateJoin[LateJoinList::totalItems][1]["t"], "riottruck");
}

TEST(LevelReader, LevelFifteenOffsetMovesMostKindsOnce) {
    LevelFixture f;
    f.level->level = 15;
    f.level->role = 1;
    f.level->mapOffset = rk::Vec2{1000, 2000};
    const std::string text =
        level({R"(<e type="ITEM" id="1" itemtype="pizza" x="10" y="20"/>)",
               R"(<e type="PATH_ABSOLUTE" id="2" name="p" x="10" y="20"/>)",
               R"(<e type="DOOR" id="3" x="10" y="20" dx="1" dy="2"/>)",
               R"(<e type="ENEMY_AGENT" id="4" x="10" y="20"/>)", R"(<e type="STARTPOSITION3" x="10" y="20"/>)"});
    // The third argument asks for announcements; without it the event list checked below would
    // stay empty.
    f.level->read("level15b.xml", text, true);
    EXPECT_EQ(f.level->offset, (rk::Vec2{1000, 2000}));
    // Item position plus map offset: 10 + 1000 and 20 + 2000.
    EXPECT_EQ(FakeLevel::posOf(f.level->objects("Item_")[0]), (rk::Vec2{1010, 2020}));
    // Route points and start points keep the coordinates from the file; the offset applies to
    // neither.
    EXPECT_EQ(f.level->routePoints[0].point, (rk::Vec2{10, 20}));
    EXPECT_EQ(f.level->startPoints[3], (rk::Vec2{10, 20}));
    auto* door = dynamic_cast<Door*>(f.level->objects("Door_")[0]);
    // A door is shifted at both ends, its own position and its destination: 1 + 1000 and 2 + 2000.
    EXPECT_EQ(door->destination, (rk::Vec2{1001, 2002}));
    const auto& doorRecord = f.level->lateJoin[LateJoinList::totalFlags][0];
    // The record must carry the offset once. Adding it again while recording would give 2010 here.
    EXPECT_EQ(doorRecord["x"], 1010);
    EXPECT_EQ(doorRecord["a"], 1001);
    // Of the five elements only the item and the agent are announced; the door appears in the
    // late-join record instead.
    ASSERT_EQ(f.level->flush.size(), 2u);  // "ci" and "ce"
    EXPECT_EQ(f.level->flush[1]["x"], 1010);
    EXPECT_EQ(f.level->flush[1]["y"], 2020);

    f.level->read("level15.xml", text, true);  // the level's own file: only the vertical offset
    // The horizontal part is zero for this name. The objects' ids were created by the first read,
    // so this second one is checked through the offset alone.
    EXPECT_EQ(f.level->offset, (rk::Vec2{0, 2000}));
}

TEST(LevelReader, LevelSevenWaveFilesSendEveryRouteWalkerAlongOneColouredRoute) {
    LevelFixture f;
    f.level->level = 7;
    // The path attributes are all different on purpose, so that equal routes afterwards can only
    // come from the wave file's own choice.
    f.level->read("level7feds.xml", level({R"(<e type="ENEMY_COP" id="1" path="x"/>)",
                                           R"(<e type="ENEMY_COP" id="2" path="y"/>)",
                                           R"(<e type="ENEMY_MURDEK" id="3" path="z"/>)"}));
    const auto enemies = f.level->objects("Enemy_");
    ASSERT_EQ(enemies.size(), 3u);
    const std::string route = FakeLevel::fieldsOf(enemies[0]).pathIndex;
    // The colour is drawn at random, so the test accepts each of the four and checks only how the
    // name begins.
    EXPECT_TRUE(route.starts_with("PINK") || route.starts_with("YELLOW") || route.starts_with("PURPLE") ||
                route.starts_with("GREEN"))
        << route;
    // The route is shared by the file's walkers and not drawn per enemy.
    EXPECT_EQ(FakeLevel::fieldsOf(enemies[1]).pathIndex, route);
    EXPECT_EQ(FakeLevel::fieldsOf(enemies[2]).pathIndex, "Z");  // bosses keep their own
}

TEST(LevelReader, LevelFourStageFilesTagTheirEnemiesAndBanners) {
    LevelFixture f;
    f.level->level = 4;
    f.level->read("level4stage3.xml",
                  level({R"(<e type="ENEMY_COP" id="1" story="x"/>)", R"(<e type="BANNER" id="2" bannertype="5"/>)",
                         R"(<e type="ENEMY_GATOR" id="3"/>)"}));
    const auto enemies = f.level->objects("Enemy_");
    ASSERT_EQ(enemies.size(), 3u);
    // The stage digit from the file name replaces the story value "x" written on the element.
    EXPECT_EQ(FakeLevel::fieldsOf(enemies[0]).storyStatus, "3");
    EXPECT_EQ(FakeLevel::fieldsOf(enemies[1]).storyStatus, "3");
    EXPECT_EQ(FakeLevel::fieldsOf(enemies[2]).storyStatus, "");  // the gator takes no stage digit
}

TEST(LevelReader, CopCityWarnsThePlayers) {
    LevelFixture f;
    // The document has no elements, so the single chat line comes from the file name.
    f.level->read("level16copcity.xml", level({}));
    EXPECT_EQ(f.level->chats.size(), 1u);
}

TEST(LevelReader, StartPointsPlaceThePlayers) {
    LevelFixture f;
    f.level->read("level1test.xml", level({R"(<e type="STARTPOSITION" x="100.7" y="200"/>)"}));
    // Start points are cut to whole numbers: 100.7 becomes 100.
    EXPECT_EQ(f.level->p1->position(), (rk::Vec2{100, 200}));
    EXPECT_EQ(f.level->start, (rk::Vec2{100, 200}));
    // A start point does not claim id 0. If it did, the first object without an id would be taken
    // for a duplicate.
    EXPECT_FALSE(f.level->levelIdCreated(0));

    f.level->twoPlayers = true;
    f.level->addPlayer2();
    f.level->read("level1test.xml", level({R"(<e type="STARTPOSITION" x="500" y="50"/>)"}));
    // Two players stand 30 to either side of the point: 500 - 30 = 470 and 500 + 30 = 530, at the
    // same height.
    EXPECT_EQ(f.level->p1->position(), (rk::Vec2{470, 50}));
    EXPECT_EQ(f.level->p2->position(), (rk::Vec2{530, 50}));

    // A destination that is already set wins over the file's start point, and the spacing still
    // applies: 900 - 30 = 870.
    f.level->destination = {900, 900};
    f.level->read("level1test.xml", level({R"(<e type="STARTPOSITION" x="500" y="50"/>)"}));
    EXPECT_EQ(f.level->p1->position(), (rk::Vec2{870, 900}));

    LevelFixture online;
    online.level->mode = 1;
    online.level->read("level1test.xml", level({R"(<e type="STARTPOSITION" x="100" y="200"/>)"}));
    // In mode 1 the start is stored but the player is not moved.
    EXPECT_EQ(online.level->p1->position(), (rk::Vec2{0, 0}));
    EXPECT_EQ(online.level->start, (rk::Vec2{100, 200}));
}

TEST(LevelReader, LevelTenRandomStartDrawsOnlyAmongSetPoints) {
    // Forty seeds give the draw many chances to hit an unset point; a single seed could pass by
    // luck.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        LevelFixture f(seed);
        f.level->level = 10;
        f.level->read("level10.xml",
                      level({R"(<e type="STARTPOSITION2" x="20" y="2"/>)", R"(<e type="STARTPOSITION5" x="50" y="5"/>)",
                             R"(<e type="STARTPOSITION" x="1" y="1"/>)"}));
        ASSERT_TRUE(f.level->start);
        // Points 2 and 5 are the only numbered ones set. The plain start position at (1, 1) must
        // not be chosen either.
        EXPECT_TRUE(*f.level->start == (rk::Vec2{20, 2}) || *f.level->start == (rk::Vec2{50, 5}));
        EXPECT_EQ(f.level->first, 1);
    }
    LevelFixture none;
    none.level->level = 10;
    none.level->read("level10.xml", level({}));
    // With nothing to draw from, the start stays unset and a console line says so.
    EXPECT_FALSE(none.level->start);
    EXPECT_TRUE(none.printed("no start point 1 to 6 is set"));
}

TEST(LevelReader, ClientCreatesOnlyRoutesAndScenery) {
    LevelFixture f;
    f.level->role = 2;
    f.level->read("level1test.xml",
                  level({R"(<e type="ANIMATION" id="1" animation="Neon" x="5" y="6" level="high" rotate="90"/>)",
                         R"(<e type="PATH_ABSOLUTE" id="2" name="p"/>)", R"(<e type="NURSE" id="3"/>)",
                         R"(<e type="ENEMY_COP" id="4"/>)", R"(<e type="STARTPOSITION" x="5" y="5"/>)"}));
    EXPECT_EQ(f.level->routePoints.size(), 1u);
    EXPECT_TRUE(f.level->registry.empty());
    // The player and the animation's holder; the nurse and the cop add no child.
    ASSERT_EQ(f.level->portalNode->childCount(), 2u);
    auto* holder = dynamic_cast<rk::Node2D*>(f.level->portalNode->child(1));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->position(), (rk::Vec2{5, 6}));
    // The angle is compared with a tolerance, since conversion between degrees and radians may
    // round.
    EXPECT_NEAR(holder->rotationDegrees(), 90, 1e-9);
    auto* anim = dynamic_cast<rk::AnimatedSprite*>(holder->child(0));
    ASSERT_NE(anim, nullptr);
    // The holder carries position and rotation, while its first child is the sprite, named after
    // the renamed animation and drawn at the depth that "high" selects.
    EXPECT_EQ(anim->name(), "neonlights");
    EXPECT_EQ(anim->zIndex(), 801);
}

TEST(LevelReader, HostRecordsAndAnnouncesWhatItCreates) {
    LevelFixture f;
    f.level->role = 1;
    f.level->read("level1test.xml",
                  level({R"(<e type="CAR" id="1" cartype="6" mover="militia" x="100" y="100"/>)",
                         R"(<e type="NPC" id="2" antifa="true" x="1.9" y="-2.9"/>)",
                         R"(<e type="BANNERDROP" id="3" bannertype="X" dropped="TRUE" x="4" y="4"/>)",
                         R"(<e type="SENATE" id="4" which="Chair" x="1.5" y="2"/>)"}),
                  true);
    const auto& events = f.level->flush;
    // Four elements give six events, because the car brings two riders that are announced on their
    // own.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0]["a"], "ce");
    EXPECT_EQ(events[0]["t"], 7);
    EXPECT_EQ(events[1]["a"], "ce");
    EXPECT_EQ(events[2]["a"], "ca");
    // The riders come before the car because the car's event lists their instance ids, joined by a
    // comma. Sending the car first would refer to characters not yet announced.
    EXPECT_EQ(events[2]["r"], std::to_string(events[0]["i"].get<std::uint64_t>()) + "," +
                                  std::to_string(events[1]["i"].get<std::uint64_t>()));
    EXPECT_FALSE(events[2].contains("j"));
    EXPECT_EQ(events[3]["k"], 3);  // antifa comrades take skin 3
    // Character coordinates in events are cut toward zero, so 1.9 becomes 1 and -2.9 becomes -2,
    // not -3. The chair's event further down keeps its fraction.
    EXPECT_EQ(events[3]["x"], 1);
    EXPECT_EQ(events[3]["y"], -2);
    EXPECT_EQ(events[4]["a"], "bd");
    EXPECT_EQ(events[4]["s"], 1);
    EXPECT_EQ(events[5]["a"], "cs");
    EXPECT_EQ(events[5]["x"], 1.5);
    EXPECT_EQ(f.level->lateJoin[LateJoinList::totalCars].size(), 1u);
    // A car with a mover is recorded in two lists, among all cars and among the moving ones.
    EXPECT_EQ(f.level->lateJoin[LateJoinList::totalCarsMoving].size(), 1u);
    EXPECT_EQ(f.level->exceptions.size(), 2u);  // riders pass through their car
    // Riders: one extra count each, registered with the car's level id.
    EXPECT_EQ(f.level->typeOf(events[0]["i"].get<std::uint64_t>()), 7);

    LevelFixture quiet;  // without alsoAdd the host records but announces nothing
    quiet.level->role = 1;
    quiet.level->read("level1test.xml", level({R"(<e type="TAG" id="1"/>)", R"(<e type="NPC" id="2"/>)"}));
    EXPECT_TRUE(quiet.level->flush.empty());
    EXPECT_EQ(quiet.level->lateJoin[LateJoinList::totalTags].size(), 1u);
}

TEST(LevelReader, ComradeActivityByRole) {
    LevelFixture host;
    host.level->role = 1;
    host.level->read("level1test.xml", level({R"(<e type="NPC" id="1" movementmode="5" active="TRUE"/>)"}));
    const CharacterFields& waiting = FakeLevel::fieldsOf(host.level->objects("NPC_")[0]);
    // On the host this comrade waits although the file says active: mode 5 becomes 4 and its path
    // becomes POST.
    EXPECT_FALSE(waiting.enemyNPCActivated);
    EXPECT_EQ(waiting.movementMode, 4);
    EXPECT_EQ(waiting.pathIndex, "POST");

    LevelFixture two;
    two.level->twoPlayers = true;
    two.level->addPlayer2();
    two.level->read("level1test.xml", level({R"(<e type="NPC" id="1" movementmode="1"/>)"}));
    const CharacterFields& given = FakeLevel::fieldsOf(two.level->objects("NPC_")[0]);
    EXPECT_EQ(two.level->exceptions.size(), 2u);  // both players pass through it
    // Either player may be the one protected, so both numbers pass; the tint has to match
    // whichever was chosen.
    EXPECT_TRUE(given.protectID == 1 || given.protectID == 2);
    EXPECT_EQ(given.tint, given.protectID);
}

// The holders stand before their banner in the file, and the holder list has a blank after its
// comma, which must not spoil the second id.
TEST(LevelReader, HostTurnsHolderBannersIntoSigns) {
    LevelFixture f;
    f.level->role = 1;
    f.level->read("level1test.xml",
                  level({R"(<e type="ENEMY_AGENT" id="12"/>)", R"(<e type="ENEMY_AGENT" id="14"/>)",
                         R"(<e type="BANNER" id="20" bannertype="-60" holders="12, 14"/>)",
                         R"(<e type="BANNER" id="21" bannertype="102"/>)",
                         R"(<e type="BANNER" id="22" bannertype="3"/>)"}),
                  true);
    f.tree.frame(1.0 / 60);
    const auto enemies = f.level->objects("Enemy_");
    // The banner with holders becomes no enemy of its own, and the one of type 3 adds none here
    // either.
    ASSERT_EQ(enemies.size(), 3u);  // two holders and the statue
    for (int k = 0; k < 2; ++k) {
        const CharacterFields& c = FakeLevel::fieldsOf(enemies[k]);
        // The character keeps the sign's instance id, not a pointer, so the sign has to be looked
        // up and checked before use.
        auto* sign = dynamic_cast<Sign*>(rk::instanceFromId(c.holdingSign));
        ASSERT_NE(sign, nullptr) << "the holder carries a real sign";
        EXPECT_EQ(sign->signType, "-60");
        // The sign type is text on the sign but a number in the holder's event.
        EXPECT_EQ(f.level->flush[k]["sk"], -60);
    }
    EXPECT_EQ(FakeLevel::fieldsOf(enemies[2]).bannerType, 102);
    EXPECT_EQ(f.level->registry.size(), 3u);
}

TEST(LevelReader, EnemySpecialSteps) {
    LevelFixture f;
    rk::ScriptedRandom never({0.0});  // no thinning draw removes the riot cop
    f.level->rnd = &never;
    f.level->role = 1;
    f.level->level = 6;
    f.level->read("level1test.xml",
                  level({R"(<e type="ENEMY_CAMERAR" id="1" movementmode="4"/>)",
                         R"(<e type="ENEMY_PELKO" id="2" skin="4"/>)", R"(<e type="ENEMY_PELKO" id="3"/>)",
                         R"(<e type="RIOTTRUCK" id="4" startangle="-102"/>)",
                         R"(<e type="ENEMY_RIOTCOP" id="5" guard="TRUE" guarddir="3" x="7" y="8"/>)",
                         R"(<e type="ENEMY_LIMO" id="6" path="spacegolf"/>)",
                         R"(<e type="ENEMY_VOSTREL" id="7"/>)", R"(<e type="ENEMY_GATOR" id="8"/>)"}),
                  true);
    const auto e = f.level->objects("Enemy_");
    ASSERT_EQ(e.size(), 8u);
    // The camera operator's movement mode 4 is not kept: it becomes 0, and a drone status of 2 is
    // set and announced under "q".
    EXPECT_EQ(FakeLevel::fieldsOf(e[0]).movementMode, 0);
    EXPECT_EQ(FakeLevel::fieldsOf(e[0]).enemyDroneStatus, 2);
    EXPECT_EQ(f.level->flush[0]["q"], 2);
    EXPECT_EQ(f.level->flush[1]["k"], 4);
    EXPECT_FALSE(f.level->flush[2].contains("k"));
    // The first Pelko has an explicit skin, which is announced and keeps it off this list. The one
    // without a skin is listed, together with the limo.
    EXPECT_EQ(f.level->lists[LevelIdList::notables],
              (std::vector<std::uint64_t>{e[2]->instanceId(), e[5]->instanceId()}));
    EXPECT_EQ(FakeLevel::fieldsOf(e[3]).facingAnimation, "16");
    EXPECT_EQ(FakeLevel::fieldsOf(e[4]).var6, -5);
    EXPECT_EQ(FakeLevel::fieldsOf(e[4]).var7, (rk::Vec2{7, 8}));
    // The limo's special path name is replaced by POST and marked by -6 in var5, while its
    // registered type stays 41.
    EXPECT_EQ(FakeLevel::fieldsOf(e[5]).pathIndex, "POST");
    EXPECT_EQ(FakeLevel::fieldsOf(e[5]).var5, -6);
    EXPECT_EQ(f.level->typeOf(e[5]->instanceId()), 41);
    EXPECT_EQ(f.level->handles[LevelHandle::theBoss], e[6]->instanceId());
    EXPECT_EQ(f.level->storySlot(21), 1);
    EXPECT_EQ(FakeLevel::fieldsOf(e[7]).bannerHolder1Z, 2);
    EXPECT_EQ(f.level->lists[LevelIdList::objPoliceID], (std::vector<std::uint64_t>{e[4]->instanceId()}));
}

// Facings are sixteen steps of 22.5 degrees, with 5 at angle 0. For 12, 12 / 22.5 = 0.53 rounds to
// 1 and gives 6, while 11 gives 0.49 and stays at 5. For -102 the step is -5, so 5 - 5 = 0 wraps
// to 16. An angle of 270 is not folded onto -90, whose facing is 1; it gives 13.
TEST(LevelReader, RiotTruckFacingFromStartAngle) {
    const std::pair<int, const char*> cases[] = {{0, "5"},    {11, "5"},   {12, "6"},  {90, "9"},   {-90, "1"},
                                                 {180, "13"}, {-180, "13"}, {270, "13"}, {-102, "16"}, {169, "13"},
                                                 {-12, "4"},  {147, "12"}};
    for (const auto& [angle, facing] : cases) {
        LevelFixture f;
        f.level->read("level1test.xml",
                      level({std::string("<e type=\"RIOTTRUCK\" id=\"1\" startangle=\"") + std::to_string(angle) +
                             "\"/>"}));
        const CharacterFields& c = FakeLevel::fieldsOf(f.level->objects("Enemy_")[0]);
        EXPECT_EQ(c.facingAnimation, facing) << angle;
        // The angle itself is kept unrounded beside the facing.
        EXPECT_EQ(c.bannerHolder2Z, angle);
    }
}

TEST(LevelReader, BadInputIsReportedAndWhatWasReadStays) {
    LevelFixture f;
    f.level->read("level1broken.xml",
                  level({R"(<e type="TAG" id="1"/>)", R"(<e type="WIDGET" id="2"/>)",
                         R"(<e type="TAG" id="3" x="abc"/>)"}) + "<e type=\"TAG\" id=\"4\" <<<");
    // Tags 1 and 3 exist: an unreadable x is reported but does not stop the element. Tag 4 lies in
    // the malformed tail and is not created.
    EXPECT_EQ(f.level->objects("Tag_").size(), 2u);
    EXPECT_TRUE(f.printed("Loading level1broken.xml"));
    // The element number is the node position: root 1, blank 2, tag 3, blank 4, widget 5.
    EXPECT_TRUE(f.printed("level1broken.xml: element 5 (id 2): unknown type \"WIDGET\""));
    EXPECT_TRUE(f.printed("bad attribute x=\"abc\""));

    LevelFixture missing;
    loadXML(std::filesystem::path(RK_TEST_DIR) / "game/loader/fixtures", *missing.level, "level99.xml");
    EXPECT_TRUE(missing.printed("Loading level99.xml"));
    EXPECT_TRUE(missing.printed("level99.xml: cannot be opened"));

    LevelFixture escape;
    loadXML(*escape.level, "../secret.xml");
    loadXML(*escape.level, "/etc/passwd");
    // Names with a folder part are refused before they are used as a level file, whether relative
    // or absolute.
    EXPECT_TRUE(escape.printed("not a plain level file name"));
    EXPECT_EQ(escape.level->counter, 2);  // the failed reads still count
}

TEST(LevelReader, FileNamesAreBuiltFromNumbers) {
    EXPECT_EQ(levelFileName(1), "level1.xml");
    EXPECT_EQ(levelFileName(1, "stage2"), "level1stage2.xml");
    EXPECT_EQ(levelFileName(13, "net"), "level13net.xml");
    EXPECT_TRUE(isPlainLevelFileName("level-1-cops.xml"));
    // The rejected names cover an empty name, a missing extension, a folder separator, leading
    // dots, a blank and a trailing line break. The hyphens accepted above are needed for names
    // with a negative level number.
    for (std::string_view bad : {"", "level1", "a/level1.xml", "..xml", "level 1.xml", "level1.xml\n"}) {
        EXPECT_FALSE(isPlainLevelFileName(bad)) << bad;
    }
}

}  // namespace
}  // namespace game
