// WorldLinks: the level, players, sound bank and network as world objects reach them.
#include "game/world/world_links.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "engine/render/camera_2d.h"
#include "game/level/main_game.h"
#include "game/player/player.h"
#include "game/story/level_story.h"
#include "game/world/on_screen.h"

namespace game {

namespace {

// Gives a world object access to its level through one borrowed pointer, `level_`, which `bind`
// finds by searching upwards from the object. The queries read that pointer on every call, so
// before `bind`, after `unbind` or without a level they fall back to false, 0 or null, and the
// actions do nothing or, for a hit report, only write a log line. Spawning goes through
// `portal()`, online duties through `network()`, and attacker codes are judged by the network
// role.
rk::CameraShake* findShake(rk::Node* under, int depth) {
    // Depth 0 still looks at the direct children, so a starting depth of 3 covers four levels
    // below `under`. The null test also covers a player without a camera node.
    if (!under || depth < 0) return nullptr;
    for (std::size_t i = 0; i < under->childCount(); ++i) {
        rk::Node* c = under->child(i);
        // A child is tested before its own subtree, and that subtree before the next sibling, so
        // the first match in depth-first order wins.
        if (auto* shake = dynamic_cast<rk::CameraShake*>(c)) return shake;
        if (auto* found = findShake(c, depth - 1)) return found;
    }
    return nullptr;
}

ScreenPlayer screenPlayer(const LevelPlayer& p) { return {p.position(), p.isDead == 0}; }

}  // namespace

nlohmann::ordered_json HitReport::toRequest() const {
    nlohmann::ordered_json r;
    r["ac"] = "g_s";
    r["i"] = i;
    // The cast cuts towards zero: 12.9 is sent as 12 and -3.7 as -3.
    r["x"] = static_cast<std::int64_t>(xy.x);
    r["y"] = static_cast<std::int64_t>(xy.y);
    r["bw"] = std::string(bw);
    // Without a value the key is left out altogether, not sent as null.
    if (u) r["u"] = *u;
    return r;
}

// Objects sit under Portal, GamePortal and the level scene; a level scene higher up (a test tree) counts too.
void WorldLinks::bind(const rk::Node& object) { level_ = MainGame::above(object); }

rk::Node2D* WorldLinks::portal() const { return level_ ? level_->portal() : nullptr; }

LevelPlayer* WorldLinks::player(int which) const {
    if (!level_) return nullptr;
    // Any value other than 2 means player 1.
    return which == 2 ? level_->player2() : level_->player1();
}

int WorldLinks::connectionType() const { return level_ ? level_->connectionType() : 0; }

int WorldLinks::connectionGameMode() const { return level_ ? level_->network().connectionGameMode() : 0; }

bool WorldLinks::twoPlayerMode() const { return level_ && level_->TwoPlayerMode != 0; }

bool WorldLinks::enteredPasswordReal() const { return level_ && level_->enteredPasswordReal != 0; }

bool WorldLinks::isOnScreen(rk::Vec2 pos) const {
    if (!level_) return false;
    const LevelPlayer* p1 = level_->player1();
    const bool two = level_->TwoPlayerMode != 0;
    // Player 2 is looked up only in two-player mode; otherwise the test gets a null pointer for
    // that slot.
    const LevelPlayer* p2 = two ? level_->player2() : nullptr;
    ScreenPlayer s1, s2;
    if (p1) s1 = screenPlayer(*p1);
    if (p2) s2 = screenPlayer(*p2);
    return game::isOnScreen(pos, p1 ? &s1 : nullptr, p2 ? &s2 : nullptr, two);
}

void WorldLinks::small_shake() const {
    // Always the standard jolt, whatever a caller would pass: 0.2 s, 40 Hz, 5 px, priority 0.
    LevelPlayer* p1 = player(1);
    if (!p1) return;
    if (rk::CameraShake* shake = findShake(p1->cameraPosition(), 3)) shake->start(0.2, 40.0, 5.0, 0);
}

void WorldLinks::playSound(std::string_view code) const {
    if (level_ && level_->shell()) level_->shell()->playSound(code);
}

void WorldLinks::illegal(std::optional<rk::Vec2> at) const {
    if (!level_) return;
    // The cast also yields null when there is no player 1, so both that case and a player of
    // another class go to the level story.
    if (auto* p1 = dynamic_cast<Player*>(player(1))) {
        p1->illegal(at);
    } else {
        LevelStory::of(*level_).illegal(at);
    }
}

void WorldLinks::startZap() const {
    if (level_) LevelStory::of(*level_).startZap();
}

// Null as well when the level's link does not implement `WorldNetwork`, so callers must test the
// result even with a level bound.
WorldNetwork* WorldLinks::network() const { return level_ ? dynamic_cast<WorldNetwork*>(&level_->network()) : nullptr; }

std::int64_t WorldLinks::myNetworkID() const {
    const WorldNetwork* net = network();
    return net ? net->myNetworkID() : 0;
}

void WorldLinks::sendHitReport(const HitReport& report) const {
    if (WorldNetwork* net = network()) {
        net->client_send_request(report.toRequest());
    } else {
        rk::logLine("Hit report without a network: " + report.i);
    }
}

void WorldLinks::appendEvent(const nlohmann::ordered_json& event) const {
    if (level_) level_->network().appendEvent(event);
}

rk::Node* WorldLinks::addScene(std::string_view scene, rk::Vec2 at) const {
    rk::Node2D* into = portal();
    if (!into) return nullptr;
    std::unique_ptr<rk::Node> node = level_->library().get(scene).instance();
    if (!node) return nullptr;
    // Placed before it is added, so the node already has its position when it enters the tree. A
    // scene whose root is not a `Node2D` is added without one.
    if (auto* n2 = dynamic_cast<rk::Node2D*>(node.get())) n2->setPosition(at);
    return into->addChildNode(std::move(node));
}

std::unique_ptr<rk::Node> WorldLinks::makeTree() const {
    return level_ ? level_->scenes().treeResource.instance() : nullptr;
}

rk::Node* WorldLinks::addToPortal(std::unique_ptr<rk::Node> node) const {
    rk::Node2D* into = portal();
    // Ownership passes in with the call: without a portal the node is destroyed on return and the
    // caller gets null, so only the returned pointer may be used afterwards.
    return into && node ? into->addChildNode(std::move(node)) : nullptr;
}

void WorldLinks::noteTree(std::uint64_t id) const {
    if (level_) level_->objTrees.add(id);
}

bool WorldLinks::ownCode(AttackerCode code) const {
    // Tested before the role, because offline accepts every other code.
    if (code == attacker::kShowOnly) return false;
    switch (role()) {
        case NetRole::Offline: return true;
        // A client's own objects carry -2; -1 and minus a peer id are replays of the host's and other clients'
        // throws, positive codes are the host's units, and 0 (enemy bullets, canisters) names no player.
        case NetRole::Client: return code == attacker::kOwnOnClient || code == attacker::kNoSource;
        case NetRole::Host: break;
    }
    return code == attacker::kHostPlayer || code == attacker::kNoSource;
}

void WorldLinks::creditTorchedVehicle(AttackerCode code, bool vostrel) const {
    const std::string_view counter = vostrel ? "statsVostrelCarsTorched" : "statsNonVostrelCarsTorched";
    switch (role()) {
        case NetRole::Host:
            // Only the host's own objects; a client's vehicle hit is credited through its own report.
            if (code == attacker::kHostPlayer) {
                if (WorldNetwork* net = network()) net->creditRecord(attacker::kHostPeerId, counter);
            }
            return;
        case NetRole::Client:
            return;
        case NetRole::Offline: {
            // A single player is credited by the vehicle itself.
            if (!twoPlayerMode()) return;
            const AttackerCode a = std::llabs(code);
            // The sign is dropped first: code -2 gives 2 and credits player 2, while 7 matches
            // neither player and credits nobody, unless it equals `kNoSource`, which counts for
            // player 1.
            LevelPlayer* p = a == 1 || code == attacker::kNoSource ? player(1) : a == 2 ? player(2) : nullptr;
            if (!p) return;
            if (vostrel) {
                ++p->statsVostrelCarsTorched;
            } else {
                ++p->statsNonVostrelCarsTorched;
            }
            return;
        }
    }
}

}  // namespace game
