// Online contacts: capture-the-flag takes, returns and captures on the host and a client, a client's contacts
// with replicas (recruiting, mutual aid, the nurse, ramming), a tank against remote avatars on the host, and
// vehicles against trees and cars.
#include <gtest/gtest.h>

#include "engine/physics/collision_shape_2d.h"
#include "game/player/party_box.h"
#include "game/player/player_encounters.h"
#include "game/world/team_flag.h"
#include "player_fixture.h"

namespace game {
namespace {

using testing::PlayerFixture;

// The real team flag, named and coloured for team `t`.
std::unique_ptr<Trophy> teamFlag(int t) {
    auto f = std::make_unique<Trophy>();
    // The flag's team is read from the number in its name, so the name has to agree with the team
    // field below.
    f->setName("Trophy_" + std::to_string(t));
    f->team = t;
    return f;
}

// Player 1 is on team 1, so flag 1 is its own and flag 2 the enemy's. The homes lie at (1000, 50)
// and (2000, 50), far from the player at the origin, so no contact happens unless a test calls for
// it.
struct Flags : PlayerFixture {
    Trophy* own = nullptr;
    Trophy* theirs = nullptr;
    explicit Flags(int role) {
        net.role = role;
        net.mode = 2;
        add(1, {0, 0});
        p1->team = 1;
        for (int t : {1, 2}) {
            auto f = teamFlag(t);
            f->originalLocation = {t * 1000.0, 50};
            f->setPosition(f->originalLocation);
            // The home is stored twice, in the flag and in the network's table by team number.
            // Both must agree, as a flag is sent back to its home after a capture or return.
            net.flagHomes[static_cast<std::size_t>(t)] = f->originalLocation;
            (t == 1 ? own : theirs) = portal->addChild(std::move(f));
        }
        frames(1);
    }
};

TEST(FlagContacts, TheHostTakesCarriesAndCapturesAnEnemyFlag) {
    Flags f(kHost);
    Player& p = *f.p1;
    // Walking into one's own standing flag carrying nothing only restores the pace.
    p.speedFactor = 0.5;
    // False lets the caller go on with its frame; true, as after the capture below, tells it to
    // stop.
    EXPECT_FALSE(trophyContact(p, *f.own));
    EXPECT_DOUBLE_EQ(p.speedFactor, 1);
    EXPECT_TRUE(f.net.batch.empty());

    EXPECT_FALSE(trophyContact(p, *f.theirs));
    EXPECT_DOUBLE_EQ(p.speedFactor, 0.82);
    EXPECT_EQ(f.theirs->carriedBy, 1);
    EXPECT_EQ(p.carryingFlag[2], 1);
    // The carried flag follows the player, so without the exception the carrier would keep bumping
    // into it.
    EXPECT_TRUE(p.hasCollisionExceptionWith(f.theirs));
    EXPECT_EQ(f.level.count("message Pink flag taken!"), 1);
    ASSERT_EQ(f.net.batch.size(), 1u);
    EXPECT_EQ(f.net.batch[0].dump(), R"({"a":"pt","i":1,"f":2})");

    // Moving the flag away from its home first makes the return at the capture visible.
    f.theirs->setPosition({300, 300});  // it follows the carrier
    EXPECT_TRUE(trophyContact(p, *f.own)) << "a capture ends the frame";
    EXPECT_EQ(f.theirs->position(), (rk::Vec2{2000, 50}));
    EXPECT_EQ(f.theirs->carriedBy, 0);
    EXPECT_EQ(p.carryingFlag[2], 0);
    EXPECT_EQ(f.net.scores[1], 1);
    EXPECT_EQ(f.net.scores[2], -1) << "scores can go below zero";
    EXPECT_EQ(f.net.captures, 1);
    EXPECT_EQ(f.level.count("message Pink flag captured by rosa"), 1);
    // The scores are indexed by team, with place 0 unused: team 1 has 1 and team 2 has -1. Clients
    // get the whole table and not a change, so one message is enough to set them right.
    EXPECT_EQ(f.net.batch.back().dump(), R"({"a":"fp","i":2,"x":2000,"y":50,"w":1,"z":[0,1,-1,0,0]})");
    // One second later the captured flag can be touched again.
    EXPECT_TRUE(p.hasCollisionExceptionWith(f.theirs));
    // 62 frames are just over the second for which the exception stays. It keeps the player from
    // taking the flag again at the very moment it is sent home.
    f.frames(62);
    EXPECT_FALSE(p.hasCollisionExceptionWith(f.theirs));
}

TEST(FlagContacts, ADroppedOwnFlagGoesHomeAndADeadPlayerPassesFlagsBy) {
    Flags f(kHost);
    // The "dead" animation marks a flag lying where its carrier dropped it. Touching one's own
    // flag in this state returns it, while a standing one is left where it is.
    f.own->setFlagAnimation("dead");
    f.own->setPosition({400, 400});
    trophyContact(*f.p1, *f.own);
    EXPECT_EQ(f.own->position(), (rk::Vec2{1000, 50}));
    EXPECT_EQ(f.own->flagAnimation(), "stand");
    EXPECT_EQ(f.level.count("message Blue flag returned!"), 1);
    EXPECT_EQ(f.net.batch.back().dump(), R"({"a":"fr","i":1,"f":1,"x":1000.0,"y":50.0})");

    // The check comes after the return so that the enemy flag is untouched and free to take; being
    // out is then the one thing that prevents it.
    f.p1->isDead = kOut;
    trophyContact(*f.p1, *f.theirs);
    EXPECT_EQ(f.theirs->carriedBy, 0);
    EXPECT_EQ(f.p1->carryingFlag[2], 0);
}

TEST(FlagContacts, AClientAsksAndShowsItsCaptureAtOnce) {
    Flags f(kClient);
    Player& p = *f.p1;
    trophyContact(p, *f.theirs);
    ASSERT_EQ(f.net.requests.size(), 1u);
    EXPECT_EQ(f.net.requests[0].dump(), R"({"ac":"p_t","f":2})");
    EXPECT_EQ(f.theirs->carriedBy, 0) << "the host decides the take";
    EXPECT_EQ(f.shell.sounds.back(), "partybox");
    // The host's verdict marks the carrier.
    f.theirs->carriedBy = f.net.myNetworkID();
    p.carryingFlag[2] = 1;
    f.theirs->setPosition({10, 10});
    // Unlike the host, a client gets false for a capture, so its frame goes on.
    EXPECT_FALSE(trophyContact(p, *f.own));
    EXPECT_EQ(f.theirs->position(), (rk::Vec2{2000, 50})) << "the flag jumps to where it was placed";
    EXPECT_EQ(p.carryingFlag[2], 0);
    EXPECT_EQ(f.net.requests.back().dump(), R"({"ac":"f_p","i":2})");

    // A flag whose name names no team is dropped with a console line.
    Trophy* bad = f.portal->addChild(teamFlag(9));
    const std::size_t asked = f.net.requests.size();
    trophyContact(p, *bad);
    EXPECT_EQ(f.net.requests.size(), asked);
}

// Stands for an enemy or comrade that lives on the host. Its name is the number it has there, and
// contact code turns that name into the "i" of a request. Looks and triangle calls are recorded
// for the tests to count.
class Replica final : public rk::KinematicBody2D, public ReplicaFields {
public:
    explicit Replica(std::string_view name) : rk::KinematicBody2D(name) {
        emplaceChild<rk::CollisionShape2D>("Shape", rk::CircleShape{12});
    }
    std::vector<std::string> looks;
    int triangleHidden = 0;
    void doTween(std::string_view look) override { looks.emplace_back(look); }
    void hideTriangle() override { ++triangleHidden; }
};

struct Client : PlayerFixture {
    Client(int mode = 0) {
        net.role = kClient;
        net.mode = mode;
        add(1, {0, 0});
        p1->team = 1;
        frames(1);
    }
    // The default place (30, 40) is exactly 50 px from the player at the origin, which keeps the
    // knock-back numbers in the vehicle test whole.
    Replica* replica(int enemyType, rk::Vec2 at = {30, 40}, std::string_view name = "4294967301") {
        auto r = std::make_unique<Replica>(name);
        r->enemyType = enemyType;
        r->setPosition(at);
        return portal->addChild(std::move(r));
    }
    // Joins the codes of the requests in the order they were sent, so one string comparison checks
    // how many there were, which ones and in what order.
    std::string codes() const {
        std::string s;
        for (const auto& q : net.requests) s += (s.empty() ? "" : " ") + q.value("ac", std::string());
        return s;
    }
};

TEST(ReplicaContacts, AClientRecruitsAComradeReplicaThroughTheHost) {
    Client c;
    // The recruit takes over the player's hidden state: it becomes hidden too and fades to 0.3.
    c.p1->isHidden = 1;
    Replica* r = c.replica(-1);
    r->enemyNPCActivated = false;
    replicaContact(*c.p1, *r);
    EXPECT_EQ(c.codes(), "c_t");
    EXPECT_EQ(c.net.requests[0].dump(), R"({"ac":"c_t","i":4294967301})");
    EXPECT_EQ(r->triangleHidden, 1);
    EXPECT_EQ(r->isHidden, 1);
    EXPECT_DOUBLE_EQ(r->modulate().a, 0.3);
    EXPECT_TRUE(c.p1->hasCollisionExceptionWith(r));
    EXPECT_EQ(c.level.count("feed text Recruited a\nComrade!"), 1);

    Replica* sitter = c.replica(-1, {0, 90}, "4294967302");
    sitter->enemyNPCActivated = false;
    // With this value the contact sends nothing but still adds the collision exception, so the
    // player can walk past the tree.
    sitter->var9 = -11;
    replicaContact(*c.p1, *sitter);
    EXPECT_EQ(c.net.requests.size(), 1u) << "a comrade perched in a tree is only passed";
    EXPECT_TRUE(c.p1->hasCollisionExceptionWith(sitter));
}

TEST(ReplicaContacts, AStationIsMarkedBusyAtOnceAndTheNurseIsReportedOnce) {
    Client c;
    Replica* station = c.replica(-1);
    station->movementMode = 10;
    replicaContact(*c.p1, *station);
    // The first contact marks the station busy on the client itself, without waiting for the host.
    // That is why this second one, coming before any answer, sends nothing.
    replicaContact(*c.p1, *station);
    Replica* nurse = c.replica(-3, {200, 0}, "4294967303");
    replicaContact(*c.p1, *nurse);
    replicaContact(*c.p1, *nurse);
    EXPECT_EQ(c.codes(), "m_a d_l");
    // This request carries the number as a string, while the recruiting request above carries it
    // as a number.
    EXPECT_EQ(c.net.requests[0].dump(), R"({"ac":"m_a","i":"4294967301"})");
    EXPECT_EQ(station->doingMutualAid, 1);
    // This story step is what keeps the second touch of the nurse from being reported.
    EXPECT_EQ(c.p1->storyCompleted[10].value, 1);

    // A replica whose name is no number asks nothing.
    Replica* odd = c.replica(-1, {300, 0}, "Ghost");
    odd->enemyNPCActivated = false;
    replicaContact(*c.p1, *odd);
    // Still the two requests from before: "Ghost" can't be turned into a number, so there is no
    // one to ask the host about.
    EXPECT_EQ(c.net.requests.size(), 2u);
}

TEST(ReplicaContacts, AClientsVehicleAgainstReplicasByKind) {
    struct Case {
        int vehicle, mode, type, team;
        const char* codes;
        int flashes;
    };
    // A golf cart hits enemies and comrades, even of its own team. A tank flashes comrades
    // whatever the team, but sends a hit for them just in mode 1 and against another team. A bike
    // sends the second request alone, and the riot truck, air and cybersuck rows send nothing.
    // Types 31 and 100 are left alone even by vehicles that hit others.
    const Case cases[] = {
        {kGolfCart, 0, 1, 0, "g_s p_o", 0}, {kGolfCart, 0, -1, 1, "g_s p_o", 0}, {kTank, 0, 1, 0, "g_s p_o", 1},
        {kTank, 0, -1, 2, "", 1},           {kTank, 1, -1, 2, "g_s p_o", 1},     {kTank, 1, -1, 1, "", 1},
        {kTank, 1, -2, 0, "", 1},           {kBike, 0, 1, 0, "p_o", 0},           {kRiotTruck, 0, 1, 0, "", 0},
        {kAir, 0, -1, 0, "", 0},            {kCybersuck, 0, 1, 0, "", 0},         {kGolfCart, 0, 31, 0, "", 0},
        {kTank, 1, 100, 0, "", 0},
    };
    for (const Case& k : cases) {
        Client c(k.mode);
        c.p1->isCart = k.vehicle;
        Replica* r = c.replica(k.type);
        r->team = k.team;
        replicaContact(*c.p1, *r);
        EXPECT_EQ(c.codes(), k.codes) << "vehicle " << k.vehicle << " type " << k.type << " mode " << k.mode;
        EXPECT_EQ(static_cast<int>(r->looks.size()), k.flashes) << "vehicle " << k.vehicle << " type " << k.type;
        if (std::string_view(k.codes) == "g_s p_o") {
            // The first request holds the player's place less the replica's: 0 - 30 = -30 and 0 -
            // 40 = -40.
            EXPECT_EQ(c.net.requests[0]["x"], -30.0);
            EXPECT_EQ(c.net.requests[0]["y"], -40.0);
            EXPECT_EQ(c.net.requests[0]["bw"], k.vehicle == kTank ? "bullet" : "car");
            // The second request points the other way, from the player towards the replica, with a
            // length of 250: (30, 40) is 50 long, and 250 / 50 = 5 times that is (150, 200).
            EXPECT_EQ(c.net.requests[1]["x"], 150.0);
            EXPECT_EQ(c.net.requests[1]["y"], 200.0);
        }
    }
}

// Stands for another person's player on the host. Its looks are recorded, and text boxes are
// ignored because no test here reads them.
class Avatar final : public rk::KinematicBody2D, public AvatarFields {
public:
    explicit Avatar(std::string_view name) : rk::KinematicBody2D(name) {}
    std::vector<std::string> looks;
    void doTween(std::string_view look) override { looks.emplace_back(look); }
    void newTextBox(std::string_view) override {}
};

TEST(AvatarContacts, AHostsTankHurtsOnlyOtherTeamsAvatarsOnFoot) {
    struct Case {
        int mode, team, avatarCart;
        bool hit;
    };
    // A hit needs mode 1, a team that is neither the player's nor 0, and an avatar that isn't in a
    // tank or riot truck. A golf cart gives no cover.
    const Case cases[] = {{1, 2, 0, true}, {0, 2, 0, false}, {1, 1, 0, false}, {1, 0, 0, false},
                          {1, 2, kTank, false}, {1, 2, kRiotTruck, false}, {1, 2, kGolfCart, true}};
    for (const Case& k : cases) {
        PlayerFixture f;
        f.net.role = kHost;
        f.net.mode = k.mode;
        f.add(1, {0, 0});
        f.p1->team = 1;
        f.p1->isCart = kTank;
        // The network number after "Player_" becomes the "i" of the hit message.
        auto a = std::make_unique<Avatar>("Player_100200");
        a->team = k.team;
        a->isCart = k.avatarCart;
        a->setPosition({60, -20});
        Avatar* av = f.portal->addChild(std::move(a));
        avatarContact(*f.p1, *av);
        EXPECT_EQ(f.net.batch.size(), k.hit ? 1u : 0u) << k.mode << " " << k.team << " " << k.avatarCart;
        if (k.hit) {
            // With the player at the origin, x and y are the avatar's place seen from the player,
            // (60, -20). The client's hit request on a replica has the opposite sign.
            EXPECT_EQ(f.net.batch[0].dump(), R"({"a":"gs","w":"bullet","x":60.0,"y":-20.0,"i":100200,"sh":1})");
            EXPECT_EQ(av->looks, (std::vector<std::string>{"punch"}));
            EXPECT_TRUE(f.p1->hasCollisionExceptionWith(av));
        }
    }
}

TEST(PizzaSharing, TheHostFeedsTheComradesAroundAClientsAvatarAndItsRecord) {
    PlayerFixture f;
    f.net.role = kHost;
    f.add(1, {0, 0});
    struct Spot {
        const char* name;
        rk::Vec2 at;
        double health;
    };
    // The eater is the first avatar. The second lies 100 px from it and is fed, the third about
    // 566 px away and isn't. Player 1 stands at the origin, far from them, so the circle is
    // plainly drawn around the avatar.
    const Spot spots[] = {{"Player_100200", {500, 500}, 30}, {"Player_100300", {600, 500}, 90},
                          {"Player_100400", {900, 900}, 10}};
    std::vector<Avatar*> avatars;
    for (const Spot& s : spots) {
        auto a = std::make_unique<Avatar>(s.name);
        a->setPosition(s.at);
        a->enemyHealth = s.health;
        avatars.push_back(f.portal->addChild(std::move(a)));
        // The pizza code finds its eaters through this list of instance numbers and kinds, so an
        // avatar left out of it would not be fed.
        f.level.characters.emplace_back(avatars.back()->instanceId(), -2);
    }
    doNetPizza(*f.p1, 100200);
    EXPECT_EQ(avatars[0]->enemyHealth, 80) << "the eater's own avatar is a comrade at distance 0";
    // Health stops at 100: 90 + 50 is cut to 100, while the heal recorded for the network below is
    // still the full 50.
    EXPECT_EQ(avatars[1]->enemyHealth, 100);
    EXPECT_EQ(avatars[2]->enemyHealth, 10);
    EXPECT_EQ(f.net.healed, (std::vector<std::pair<std::int64_t, double>>{{100200, 50}, {100300, 50}}));
    ASSERT_EQ(f.net.batch.size(), 2u);
    // The minus sign before the number tells an avatar from an ordinary character.
    EXPECT_EQ(f.net.batch[0].dump(), R"({"a":"tw","t":"pizza","i":-100200})");
    doNetPizza(*f.p1, 999);  // no such avatar
    EXPECT_EQ(f.net.batch.size(), 2u);
}

// A fall sets the status to -1, so a further contact can see that the tree is already down.
class Tree final : public rk::StaticBody2D, public FellableTree {
public:
    Tree() : rk::StaticBody2D("Tree_1") {}
    int status = 0;
    std::vector<int> falls;
    int treeStatus() const override { return status; }
    void knockDown(int direction) override {
        falls.push_back(direction);
        status = -1;
    }
};

class Car final : public rk::StaticBody2D, public VehicleShootable {
public:
    Car() : rk::StaticBody2D("Car_1") {}
    std::vector<std::string> hits;
    void gotShot(std::string_view byWhat, bool, AttackerCode) override { hits.emplace_back(byWhat); }
    double vehicleHealth() const override { return 100; }
    bool isVostrelVehicle() const override { return false; }
};

TEST(WorldContacts, TanksAndTrucksFellTreesAndTanksBlowUpCars) {
    struct Case {
        int vehicle;
        rk::Vec2 tree;
        int fall;  // 0 none
        bool carExplodes;
    };
    // The tree falls away from the vehicle: 1 for a tree to the right at x = 50, -1 for one to the
    // left at x = -50. A riot truck fells trees but leaves cars whole, and the last three rows do
    // neither.
    const Case cases[] = {{kTank, {50, 0}, 1, true},      {kRiotTruck, {-50, 0}, -1, false},
                          {kGolfCart, {50, 0}, 0, false}, {kOnFoot, {50, 0}, 0, false},
                          {kCybersuck, {50, 0}, 0, false}};
    for (const Case& k : cases) {
        PlayerFixture f;
        f.add(1, {0, 0});
        f.p1->isCart = k.vehicle;
        auto t = std::make_unique<Tree>();
        t->setPosition(k.tree);
        Tree* tree = f.portal->addChild(std::move(t));
        Car* car = f.portal->addChild(std::make_unique<Car>());
        treeContact(*f.p1, *tree);
        // The second contact must add no fall, so the expected list has a single entry even though
        // the vehicle touches the tree twice.
        treeContact(*f.p1, *tree);
        carContact(*f.p1, *car);
        EXPECT_EQ(tree->falls, k.fall ? std::vector<int>{k.fall} : std::vector<int>{}) << k.vehicle;
        EXPECT_EQ(car->hits, k.carExplodes ? std::vector<std::string>{"explode"} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace game
