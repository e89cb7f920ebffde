// The player's contacts with people, team flags, trees, cars, avatars and replicas, and the encounters part that
// connects their timers.
#include "game/player/player_encounters.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/player/contact_reads.h"
#include "game/player/item_pickup.h"
#include "game/player/kill_streak.h"
#include "game/player/mask_stealth.h"
#include "game/player/player.h"
#include "game/player/tank_cannon.h"
#include "game/player/tea_aura.h"
#include "game/story/level_story.h"
#include "game/story/player_story.h"
#include "game/world/team_flag.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// Types -1 and -2 are the comrades: npcContact and replicaContact recruit only these or give loot
// to them, and a tank's ram on a replica can spare only these.
bool isComradeType(int t) { return t == -1 || t == -2; }

// Looks at the same eight counters that serverSendMutualAid sends, so a new kind of loot has to be
// added in both places.
bool carriesLoot(const Player& p) {
    return p.haveHoverboards != 0 || p.haveCash != 0 || p.haveDiapers != 0 || p.haveFlatscreens != 0 ||
           p.ammoSoups != 0 || p.haveJewels != 0 || p.haveShoes != 0 || p.haveSmartphones != 0;
}

// The host tells the clients that its player hands its loot to the station `who` (event "ma").
void serverSendMutualAid(Player& p, std::uint64_t who) {
    // Nine counts in the clients' order; the diapers come twice.
    std::string loot;
    // The position in the list is what tells the counts apart, so the order must stay. With 2
    // soups, 1 diaper and nothing else the text is "2,1,0,0,0,0,0,1,0".
    for (int n : {p.ammoSoups, p.haveDiapers, p.haveJewels, p.haveShoes, p.haveSmartphones, p.haveHoverboards,
                  p.haveCash, p.haveDiapers, p.haveFlatscreens}) {
        if (!loot.empty()) loot += ',';
        loot += std::to_string(n);
    }
    p.network().appendEvent(Json{{"a", "ma"}, {"i", who}, {"w", loot}});
}

// Whom a vehicle's ram credits: offline with two players the driver (minus its number), otherwise no identified
// player.
AttackerCode ramCredit(const Player& p) {
    if (p.connectionType == kOffline && p.level().TwoPlayerMode() != 0) return -p.whichPlayer;
    return attacker::kNoSource;
}

// Slots 1 to 4 belong to the teams. trophyContact asks this before it lets the player pass through
// its own flag.
bool carriesAnyFlag(const Player& p) {
    for (int t = 1; t <= 4; ++t) {
        if (p.carryingFlag[static_cast<std::size_t>(t)] != 0) return true;
    }
    return false;
}

// Reads the colour back first so that only the alpha changes and a tint already on the item
// survives.
void setOpacity(rk::CanvasItem& item, double a) {
    rk::Color c = item.modulate();
    c.a = a;
    item.setModulate(c);
}

// The team flag of `team` (1 to 4) beside the player; none for other teams. The names are fixed, so a contact
// held frame after frame builds no text.
rk::Node* teamFlag(const Player& p, int team) {
    // Index 0 is a filler so that the team number indexes the table directly; the range check
    // below must stay ahead of the lookup.
    static constexpr std::string_view kNames[] = {"", "Trophy_1", "Trophy_2", "Trophy_3", "Trophy_4"};
    rk::Node* portal = p.parent();
    if (!portal || team < 1 || team > 4) return nullptr;
    return portal->findChild(kNames[team]);
}

// The comrade's triangle shows while it can be recruited.
bool triangleShows(const Enemy& e) {
    // A comrade without a triangle node counts as not showing one.
    const rk::AnimatedSprite* t = e.triangle();
    return t && t->visible();
}

// Both the vehicle and the body it meets move on by what the contact stopped.
void carryAlong(Player& p, rk::Node& body, const rk::KinematicCollision& c) {
    // The body goes first to make room, then the player follows by the same remainder. The
    // kinematic case is tried before the plain one, which writes the position without any
    // collision test.
    if (auto* k = dynamic_cast<rk::KinematicBody2D*>(&body)) {
        k->moveAndCollide(c.remainder);
    } else if (auto* n = dynamic_cast<rk::Node2D*>(&body)) {
        n->setPosition(n->position() + c.remainder);
    }
    p.moveAndCollide(c.remainder);
}

// The level-1 story bystander's alarm, once per level.
void levelOneAlarm(Player& p) {
    // illegal() runs before the status is read, so the table below starts from whatever it left.
    // Slot 11 is the mark npcContact tests, and setting it here is what keeps the alarm from
    // repeating.
    p.illegal();
    p.storySlot(11).setValue(1);
    const int before = p.policeStatus;
    // Indexed by the old status: 0 becomes 1, 1 becomes 3, 2 becomes 4, while 3 and 4 stay. A
    // status outside 0 to 4 is left alone, and the host sends "ps" only when this step changed the
    // number.
    static constexpr int kRaised[] = {1, 3, 4, 3, 4};
    if (before >= 0 && before <= 4) p.policeStatus = kRaised[before];
    if (p.connectionType == kHost && p.policeStatus != before) {
        p.network().appendEvent(Json{{"a", "ps"}, {"w", p.policeStatus}});
    }
    p.level().updateHUD();
    p.level().loadXML("level1stage2.xml", p.connectionType == kHost);
}

// Takes over a comrade that exists here as an Enemy, offline or on the host. A client's replica
// never comes this way: replicaContact sends a "c_t" request for it instead.
void recruit(Player& p, Enemy& c) {
    p.level().feedAdd("text", "Recruited a\nComrade!");
    // Ends the collision between the two, so the same touch does not come back next frame and
    // recruit again; the speed bonus below is added, not set, and would pile up.
    p.addCollisionExceptionWith(&c);
    c.hideTriangle();
    if (c.var7.x == -5) c.enemySpeed += 15;
    p.shell().playSound("get_item");
    c.enemyNPCActivated = true;
    c.team = p.team;
    c.teamleader = 1;
    const auto id = static_cast<std::int64_t>(c.instanceId());
    // A comrade who joins a hidden player is hidden and dimmed at once, and the host passes that
    // on to the clients.
    if (p.isHidden == 1) {
        c.isHidden = 1;
        setOpacity(c, 0.3);
        if (p.connectionType == kHost) p.network().appendEvent(Json{{"a", "mg"}, {"w", id}});
    }
    if (p.connectionType == kHost) {
        c.changeNetColor(p.team);
        // The host switches the movement mode here; offline npcContact has already done so before
        // the call.
        c.movementMode = c.oldMovementMode = 5;
        p.network().appendEvent(Json{{"a", "ct"}, {"i", id}, {"t", p.team}});
    }
    // A downed player gets its takeover tick the moment a comrade joins.
    for (Player* one : {p.level().playernode(), p.level().TwoPlayerMode() != 0 ? p.level().playernode2() : nullptr}) {
        if (!one || one->isDead == 0) continue;
        // Only a stopped timer is started, so a countdown already running for a downed player is
        // not set back to one second.
        if (rk::Timer* t = one->timer("TimerCoffee"); t && t->isStopped()) t->start(1);
    }
    const bool two = p.level().TwoPlayerMode() != 0;
    // The recruiter got its collision exception above; here the partner gets one too, so in a
    // two-player game the comrade blocks neither of them. The comrade's colour and protectID
    // follow the recruiter's number.
    if (p.whichPlayer == 2) {
        c.protectID = 2;
        c.changeComradeColor(2);
        if (Player* one = p.level().playernode()) one->addCollisionExceptionWith(&c);
    } else {
        if (two) {
            c.changeComradeColor(1);
            if (Player* other = p.level().playernode2()) other->addCollisionExceptionWith(&c);
        }
        c.protectID = 1;
    }
    c.protectInstance = &p;
    // A banner and its holders join together.
    if (c.holdingBanner != -1) {
        // Banner and holders are stored as instance ids, so each is looked up afresh and skipped
        // if it no longer resolves to an Enemy. Holders become activated and lose their triangle,
        // which makes npcContact treat them as already recruited; team, colour and protectID are
        // not set for them here.
        if (auto* banner = dynamic_cast<Enemy*>(rk::instanceFromId(static_cast<std::uint64_t>(c.holdingBannerInstance)))) {
            banner->enemyNPCActivated = true;
            for (std::int64_t h : {banner->bannerHolder1, banner->bannerHolder2}) {
                if (auto* holder = dynamic_cast<Enemy*>(rk::instanceFromId(static_cast<std::uint64_t>(h)))) {
                    holder->enemyNPCActivated = true;
                    holder->hideTriangle();
                }
            }
        }
    }
    if (c.whichPortal != -1) {
        // The portal number must be handed over before the next line overwrites it.
        p.level().crossOutPortalUnit(c.whichPortal, c.instanceId());
        c.whichPortal = 0;
    }
}

// A replica's whole node name is its number, which requests carry as "i". A name that does not
// parse is logged, and replicaContact then leaves the body alone.
std::optional<std::int64_t> replicaNumber(const rk::Node& body) {
    std::optional<std::int64_t> n = numberAfter(body.name(), "");
    if (!n) rk::logLine("Replica without a number: " + std::string(body.name()));
    return n;
}

// The id travels as text here and in sendPush, but as a number in the "c_t" request; the receiver
// depends on the form of each message.
void sendHit(Player& p, std::int64_t id, rk::Vec2 dir, std::string_view kind) {
    p.network().client_send_request(
        Json{{"ac", "g_s"}, {"i", std::to_string(id)}, {"x", dir.x}, {"y", dir.y}, {"bw", std::string(kind)}});
}

void sendPush(Player& p, std::int64_t id, rk::Vec2 v) {
    p.network().client_send_request(Json{{"ac", "p_o"}, {"i", std::to_string(id)}, {"x", v.x}, {"y", v.y}});
}

// A client's vehicle against a replica (row 17 of the contacts).
void rammingReplica(Player& p, rk::Node2D& body, ReplicaFields& r, std::int64_t id) {
    if (p.isCart == 0 || r.enemyType == 100 || r.enemyType == -100 || r.enemyType == 31) return;
    // The two vectors point opposite ways. With the player at (100, 100) and the replica at (110,
    // 100), toMe is (-10, 0) and push is (50, 0), away from the vehicle.
    const rk::Vec2 toMe = p.position() - body.position();
    const rk::Vec2 push = (body.position() - p.position()) * 5;
    const bool comrade = isComradeType(r.enemyType);
    switch (p.isCart) {
        case kGolfCart:
            sendHit(p, id, toMe, "car");
            sendPush(p, id, push);
            break;
        case kTank: {
            const int mode = p.network().connectionGameMode();
            // Only comrades can be spared: all of them in game mode 0, otherwise those of the
            // player's team or of team 0. A team 1 tank in mode 2 therefore still hits a team 2
            // comrade.
            const bool spared = comrade && (mode == 0 || r.team == p.team || r.team == 0);
            if (!spared) {
                // With the exception in place the tank drives on through the replica, and one ram
                // sends one hit instead of one per frame. The punch below plays for spared
                // comrades too.
                p.addCollisionExceptionWith(&body);
                sendHit(p, id, toMe, "bullet");
                sendPush(p, id, push);
            }
            r.doTween("punch");
            break;
        }
        case kBike: sendPush(p, id, push); break;
        default: break;  // air, riot truck and cybersuck do nothing to replicas
    }
}

}  // namespace

// One touch can do several things in turn: shove, level-1 alarm, speech, then either recruiting or
// mutual aid, then the story step. At the end the character takes the player as its target, unless
// it was sitting.
void npcContact(Player& p, rk::Node& body, const rk::KinematicCollision& c) {
    auto* npc = dynamic_cast<Enemy*>(&body);
    if (!npc) return;
    // A sitting character is neither pushed nor recruited; the player simply passes through it
    // from now on.
    if (npc->isSitting != -1) {
        p.addCollisionExceptionWith(npc);
        return;
    }
    // On foot a shove; a driven vehicle carries the character along, and a tank hits other teams.
    const rk::Vec2 away = npc->position() - p.position();
    if (p.isCart == 0) {
        npc->pushBack(away * 5, 0.05, 200);
    } else {
        carryAlong(p, *npc, c);
        npc->pushBack(away * 5);
        // Team 0 and the tank's own team are not shot, though they are still pushed.
        if (p.isCart == kTank && npc->team != 0 && npc->team != p.team) {
            p.addCollisionExceptionWith(npc);
            npc->gotShot("bullet", p.position() - npc->position(), ramCredit(p));
        }
    }
    const int lvl = p.level().whatLevel();
    if (npc->storyStatus == "1" && lvl == 1 && p.storySlot(11).value == 0) levelOneAlarm(p);
    if (!npc->talkText.empty()) npc->newTextBox(npc->talkText);
    // Movement mode 10 marks a mutual-aid station, which is never recruited; the branch further
    // down handles it.
    if (isComradeType(npc->enemyType) && npc->movementMode != 10) {
        if (p.connectionType == kOffline) npc->movementMode = npc->oldMovementMode = 5;
        // Activated with no triangle showing means already recruited, so the only step left is to
        // stop blocking the player. In game mode 2 a comrade of another team stays solid.
        if (npc->enemyNPCActivated && !triangleShows(*npc)) {
            if (npc->team == p.team || p.network().connectionGameMode() != 2) p.addCollisionExceptionWith(npc);
        } else {
            recruit(p, *npc);
        }
    } else if (isComradeType(npc->enemyType) && npc->doingMutualAid == 0 && carriesLoot(p)) {
        // The event is sent first so that it reports the loot as it stood before doMutualAid runs.
        if (p.connectionType == kHost) serverSendMutualAid(p, npc->instanceId());
        npc->doMutualAid(p.whichPlayer);
    }
    if (npc->enemyType == -3 && lvl == 1) {
        p.storyMode1 = 1;
        if (LevelStory* story = StoryForPlayer::storyOf(p)) story->doStory(0);
    }
    npc->setTarget("Player", &p, -1);
}

// On foot nothing happens here. In a vehicle the contact may damage the enemy, then carries it
// along and shoves it, unless its type or movement mode rules that out.
void enemyContact(Player& p, rk::Node& body, const rk::KinematicCollision& c) {
    auto* e = dynamic_cast<Enemy*>(&body);
    if (!e || e->friendly || p.isCart == 0) return;
    const rk::Vec2 toEnemy = e->position() - p.position();
    // Riot trucks and tanks only when they lie ahead.
    if ((e->enemyType == 55 || e->enemyType == 60) &&
        rk::fromAngleDegrees(p.gunRotation).dot(toEnemy.normalized()) < 0) {
        return;
    }
    // Other vehicles deal no damage here but still go on to the shove below.
    if (p.isCart == kGolfCart) {
        e->gotShot("car", -toEnemy, ramCredit(p));
    } else if (p.isCart == kTank || p.isCart == kCybersuck) {
        p.addCollisionExceptionWith(e);
        e->gotShot("bullet", -toEnemy, ramCredit(p));
    }
    // These types can take the hit above but are never moved by it.
    static constexpr int kUnshoved[] = {42, 59, 60, 55, 100, -100};
    for (int t : kUnshoved) {
        if (e->enemyType == t) return;
    }
    if (e->movementMode == 10) return;
    carryAlong(p, *e, c);
    e->pushBack(toEnemy * 5, 0.1, 400);
}

void treeContact(Player& p, rk::Node& body) {
    auto* tree = dynamic_cast<FellableTree*>(&body);
    auto* at = dynamic_cast<rk::Node2D*>(&body);
    if (!tree || !at || (p.isCart != kTank && p.isCart != kRiotTruck) || tree->treeStatus() == -1) return;
    // The sign tells on which side the tree stands: at x 120 against a player at 100 it is 1, and
    // equal x gives -1.
    tree->knockDown(at->position().x > p.position().x ? 1 : -1);
}

void carContact(Player& p, rk::Node& body) {
    if (p.isCart != kTank) return;
    if (auto* car = dynamic_cast<VehicleShootable*>(&body)) car->gotShot("explode");
}

void avatarContact(Player& p, rk::Node& body) {
    auto* avatar = dynamic_cast<AvatarFields*>(&body);
    auto* at = dynamic_cast<rk::Node2D*>(&body);
    // The peer number comes from the node name, so "Player_7" yields 7, and the event is addressed
    // to it as "i". A body named otherwise is ignored.
    const std::optional<std::int64_t> peer = numberAfter(body.name(), "Player_");
    if (!avatar || !at || !peer || p.isCart != kTank) return;
    if (avatar->isCart == kTank || avatar->isCart == kRiotTruck) return;
    // Nobody is hit in game mode 0, and in other modes the player's own team and team 0 are
    // spared.
    if (p.network().connectionGameMode() == 0 || avatar->team == p.team || avatar->team == 0) return;
    const rk::Vec2 d = at->position() - p.position();
    p.network().appendEvent(Json{{"a", "gs"}, {"w", "bullet"}, {"x", d.x}, {"y", d.y}, {"i", *peer}, {"sh", 1}});
    avatar->doTween("punch");
    p.addCollisionExceptionWith(&body);
}

// The client's side of npcContact and enemyContact. It changes the local replica only for show or
// to keep from asking twice; the lasting effects are requested over the network.
void replicaContact(Player& p, rk::Node& body) {
    auto* r = dynamic_cast<ReplicaFields*>(&body);
    auto* at = dynamic_cast<rk::Node2D*>(&body);
    if (!r || !at) return;
    const std::optional<std::int64_t> id = replicaNumber(body);
    if (!id) return;
    const bool comrade = isComradeType(r->enemyType);
    // A mutual-aid station, marked busy at once so that one request goes out.
    if (comrade && r->movementMode == 10) {
        if (r->doingMutualAid == 0) {
            r->doingMutualAid = 1;
            p.network().client_send_request(Json{{"ac", "m_a"}, {"i", std::string(body.name())}});
        }
    }
    if (r->enemyType == -3 && p.level().whatLevel() == 1 && p.storyCompleted[10].value == 0) {
        p.network().client_send_request(Json{{"ac", "d_l"}, {"l", 1}});
        // Marked right after the request so that later touches do not send it again.
        p.storyCompleted[10].setValue(1);
    }
    rammingReplica(p, *at, *r, *id);
    // Recruiting is for comrades not yet active; stations were dealt with above.
    if (!comrade || r->enemyNPCActivated || r->movementMode == 10) return;
    if (r->var9 == -11) {
        rk::logLine("Ran into a tree ssitter!? adding exception.");
        p.addCollisionExceptionWith(&body);
        return;
    }
    p.level().feedAdd("text", "Recruited a\nComrade!");
    p.network().client_send_request(Json{{"ac", "c_t"}, {"i", *id}});
    // enemyNPCActivated is not set here, so this exception is what stops the next frame's touch
    // from sending the request again.
    p.addCollisionExceptionWith(&body);
    r->hideTriangle();
    if (p.isHidden == 1) {
        r->isHidden = 1;
        if (auto* item = dynamic_cast<rk::CanvasItem*>(&body)) setOpacity(*item, 0.3);
    }
    p.shell().playSound("get_item");
}

// Handles three cases in order: another team's flag is taken, the own dropped flag is returned,
// the own standing flag turns carried flags into points. True comes back only when the host
// scores; a client's capture returns false.
bool trophyContact(Player& p, rk::Node& body) {
    auto* flag = dynamic_cast<Trophy*>(&body);
    auto* at = dynamic_cast<rk::Node2D*>(&body);
    const std::optional<std::int64_t> number = numberAfter(body.name(), "Trophy_");
    if (!flag || !at || !number || *number < 1 || *number > 4) {
        rk::logLine("Team flag without a team: " + std::string(body.name()));
        return false;
    }
    const int t = static_cast<int>(*number);
    PlayerNetwork& net = p.network();
    const bool host = p.connectionType == kHost;
    const std::int64_t me = net.myNetworkID();
    if (p.isDead != 0) return false;
    // The host appears as carrier 1, so both that and its network id are accepted as "carried by
    // me".
    if (flag->carriedBy == me || (host && flag->carriedBy == 1)) p.addCollisionExceptionWith(&body);
    rk::Node* own = teamFlag(p, p.team);
    // An enemy team's free flag.
    if (t != p.team) {
        // Above 0 means somebody already holds it.
        if (flag->carriedBy > 0) return false;
        if (host) {
            // The host decides the pickup itself and records it at once. A client only asks, and
            // its speed and carryingFlag are not touched here.
            p.speedFactor = 0.82;
            net.appendEvent(Json{{"a", "pt"}, {"i", 1}, {"f", t}});
            flag->carriedBy = 1;
            p.level().newMessage(std::string(net.teamName(t)) + " flag taken!");
            p.carryingFlag[static_cast<std::size_t>(t)] = 1;
        } else if (p.connectionType == kClient) {
            net.client_send_request(Json{{"ac", "p_t"}, {"f", t}});
        } else {
            return false;
        }
        p.shell().playSound("partybox");
        p.addCollisionExceptionWith(&body);
        // A carrier must collide with its own flag again, because that touch is what scores.
        if (own) p.removeCollisionExceptionWith(own);
        return false;
    }
    // The own flag lying dropped goes home.
    if (flag->flagAnimation() == "dead") {
        if (p.connectionType == kClient) {
            net.client_send_request(Json{{"ac", "f_r"}, {"f", t}});
            p.shell().playSound("partybox");
            // Someone still carrying a flag keeps colliding with the own one, or the scoring touch
            // could not follow. The host's branch keeps the same rule.
            if (!carriesAnyFlag(p)) p.addCollisionExceptionWith(&body);
        } else if (host) {
            const rk::Vec2 home = net.flagPosition(t).value_or(flag->originalLocation);
            at->setPosition(home);
            flag->setFlagAnimation("stand");
            if (!carriesAnyFlag(p)) p.addCollisionExceptionWith(&body);
            p.level().newMessage(std::string(net.teamName(p.team)) + " flag returned!");
            net.appendEvent(Json{{"a", "fr"}, {"i", 1}, {"f", t}, {"x", home.x}, {"y", home.y}});
            p.shell().playSound("partybox");
        }
        return false;
    }
    // The own flag standing: a carried flag scores.
    p.speedFactor = 1;
    // The host leaves after its first capture, while a client goes on through all four slots.
    // `carrying` is a reference, so zeroing it clears the player's own slot.
    for (int u = 1; u <= 4; ++u) {
        int& carrying = p.carryingFlag[static_cast<std::size_t>(u)];
        if (carrying == 0) continue;
        rk::Node* capturedNode = teamFlag(p, u);
        auto* captured = dynamic_cast<Trophy*>(capturedNode);
        auto* capturedAt = dynamic_cast<rk::Node2D*>(capturedNode);
        if (!captured || !capturedAt) continue;
        if (host && captured->carriedBy == 1) {
            p.shell().playSound("partybox");
            p.addCollisionExceptionWith(&body);
            p.level().feedAdd("text", "You picked up the\n" + std::string(net.teamName(u)) + " flag!");
            const rk::Vec2 home = net.flagPosition(u).value_or(captured->originalLocation);
            capturedAt->setPosition(home);
            captured->carriedBy = 0;
            captured->setFlagAnimation("stand");
            carrying = 0;
            // The captured flag is back home at once, but the exception from its pickup stays for
            // another second before it can be touched again. The timer is the player's child, so
            // it does not outlive the player its callback refers to, and it frees itself after
            // firing.
            auto* reset = p.emplaceChild<rk::Timer>();
            reset->setOneShot(true);
            reset->timeout.connect(&p, "resetTheFlag", [&p, u, reset] {
                resetTheFlag(p, u);
                reset->queueFree();
            });
            reset->start(1);
            // When team 1 brings in team 3's flag, team 3 loses a point and team 1 gains one. This
            // has to precede the "fp" event, which carries the resulting scores indexed by team
            // number from 0 to 4.
            net.addTeamScore(u, -1);
            net.addTeamScore(p.team, 1);
            net.addOwnCapture();
            net.updateScore();
            p.level().newMessage(std::string(net.teamName(u)) + " flag captured by " + std::string(net.myNickname()));
            Json scores = Json::array();
            for (int k = 0; k <= 4; ++k) scores.push_back(net.teamScore(k));
            net.appendEvent(Json{{"a", "fp"},
                                 {"i", u},
                                 {"x", static_cast<std::int64_t>(home.x)},
                                 {"y", static_cast<std::int64_t>(home.y)},
                                 {"w", 1},
                                 {"z", scores}});
            return true;
        }
        // The client puts the flag back and clears its own marks straight away, but leaves the
        // score alone and reports the capture with "f_p".
        if (p.connectionType == kClient && captured->carriedBy == me) {
            p.shell().playSound("partybox");
            carrying = 0;
            capturedAt->setPosition(captured->originalLocation);
            captured->carriedBy = 0;
            net.client_send_request(Json{{"ac", "f_p"}, {"i", u}});
            p.addCollisionExceptionWith(&body);
        }
    }
    return false;
}

// Looks the flag up again by team rather than keeping a pointer across the second's wait; a flag
// that is gone is skipped.
void resetTheFlag(Player& p, int team) {
    if (rk::Node* flag = teamFlag(p, team)) p.removeCollisionExceptionWith(flag);
}

void PlayerContacts::attach(Player& p) {
    attachTeaAura(p);
    attachMaskStealth(p);
    attachKillStreak(p);
}

// Each handler checks the body's class itself, so a body that does not fit its kind has no effect.
// Only the trophy case can return true.
bool PlayerContacts::contact(Player& p, ContactKind kind, rk::Node& body, const rk::KinematicCollision& c) {
    switch (kind) {
        case ContactKind::Tree: treeContact(p, body); break;
        case ContactKind::Enemy: enemyContact(p, body, c); break;
        case ContactKind::Npc: npcContact(p, body, c); break;
        case ContactKind::Car: carContact(p, body); break;
        case ContactKind::Trophy: return trophyContact(p, body);
        case ContactKind::Avatar: avatarContact(p, body); break;
        case ContactKind::Replica: replicaContact(p, body); break;
    }
    return false;
}

// The `game::` is needed: without it the name would find this member first and the call would
// recurse without end.
void PlayerContacts::pickUpItem(Player& p, rk::Node& item) { game::pickUpItem(p, item); }

void PlayerContacts::itemPickup(Player&, rk::Node& wreck) {
    // A wreck that does not implement the hook is passed over silently.
    if (auto* hook = dynamic_cast<ItemPickupHook*>(&wreck)) hook->itemPickup();
}

}  // namespace game
