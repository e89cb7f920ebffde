// The mask's start, warning pulse and end, with the comrades masked and unmasked alongside the player.
#include "game/player/mask_stealth.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/timer.h"
#include "engine/core/tween.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/player/player.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// Changes alpha only, so any tint on the item survives.
void setOpacity(rk::CanvasItem& item, double a) {
    rk::Color c = item.modulate();
    c.a = a;
    item.setModulate(c);
}

// The comrades the mask concerns: offline those following this player (in two-player mode only its own), on the
// host those following the host's player on its team.
template <class Visit>
void forComrades(Player& p, bool anyMode, Visit visit) {
    const bool two = p.level().TwoPlayerMode() != 0;
    p.level().forEachCharacter([&](std::uint64_t id, int enemyType) {
        if (enemyType != -1 && enemyType != -2) return;
        auto* unit = dynamic_cast<Enemy*>(rk::instanceFromId(id));
        if (!unit || !unit->enemyNPCActivated) return;
        if (p.connectionType == kHost) {
            if (unit->movementMode != 5 || unit->team != p.team || unit->teamleader != 1) return;
        } else {
            // `anyMode` lifts the test for movement mode 5, and only off the host. In two-player
            // mode the comrade must still belong to this player.
            if (!anyMode && unit->movementMode != 5) return;
            if (two && unit->protectInstance.get() != &p) return;
        }
        visit(*unit, id);
    });
}

}  // namespace

void setMaskLook(Player& p, bool masked) {
    p.Head->setFrames(masked ? "Graphics/player/headmask" : "Graphics/player/head");
    p.Arms->setFrames(masked ? "Graphics/player/armsmask" : "Graphics/player/arms");
}

void startAnonMask(Player& p) {
    const double anon = p.network().anonTime();
    p.timer("MaskTimer")->start(anon);
    // Begins the pulse 5 s before the end: a mask of 20 s starts it at 15.
    p.timer("MaskTimer2")->start(anon - 5);
    p.isHidden = 1;
    setMaskLook(p, true);
    p.level().updateHUD();
    setOpacity(p, 0.3);
    // A client changes only its own look; the comrades are handled offline or by the host.
    if (p.connectionType == kClient) return;
    std::string list;
    forComrades(p, false, [&](Enemy& unit, std::uint64_t id) {
        unit.startAnonMask();
        // Every id is preceded by a comma, so two comrades give ",12,40".
        list += "," + std::to_string(id);
    });
    if (p.connectionType == kHost) {
        p.network().setHostRecordHidden(true);
        p.network().appendEvent(Json{{"a", "mg"}, {"w", list}});
    }
}

// Each call fades for 0.5 s and then calls itself with the other direction, so a full pulse takes
// 1 s. It goes on until `isHidden` is 0 or the tween is missing, and then leaves the player fully
// opaque.
void _on_MaskTimer2_timeout(Player& p, int what) {
    p.timer("MaskTimer2")->stop();
    auto* t = p.findChildAs<rk::Tween>("MaskTween");
    if (p.isHidden == 0 || !t) {
        setOpacity(p, 1);
        return;
    }
    const bool in = what == 0;
    t->interpolateAlpha(&p, in ? 0.3 : 1, in ? 1 : 0.3, 0.5, rk::Transition::Quad, rk::Ease::InOut);
    t->interpolateCallback(&p, 0.5, "pulse", [&p, in] { _on_MaskTimer2_timeout(p, in ? 1 : 0); });
    t->start();
}

void _on_MaskTimer_timeout(Player& p) {
    p.timer("MaskTimer")->stop();
    p.isHidden = 0;
    // Removing the tweens also drops the waiting pulse callback. It must happen before the opacity
    // is set, or a running fade could overwrite it.
    if (auto* t = p.findChildAs<rk::Tween>("MaskTween")) t->removeAll();
    setOpacity(p, 1);
    setMaskLook(p, false);
    p.level().updateHUD();
    if (p.connectionType == kClient || (p.connectionType == kHost && p.connectionHeadless == 1)) return;
    std::string list;
    // Offline any movement mode counts, so a comrade that stopped following while masked is still
    // unmasked.
    forComrades(p, p.connectionType == kOffline, [&](Enemy& unit, std::uint64_t id) {
        // Skips comrades that are not hidden, which keeps them out of the list for the clients.
        if (unit.isHidden == 0) return;
        unit.isHidden = 0;
        setOpacity(unit, 1);
        list += "," + std::to_string(id);
    });
    if (p.connectionType != kHost) return;
    p.network().setHostRecordHidden(false);
    // Tested before the closing ",-1" is added, since afterwards the list would never be empty. A
    // sent list looks like ",12,40,-1".
    if (list.empty()) return;
    list += ",-1";
    p.network().appendEvent(Json{{"a", "mr"}, {"w", list}});
}

void attachMaskStealth(Player& p) {
    p.timer("MaskTimer")->timeout.connect(&p, "_on_MaskTimer_timeout", [&p] { _on_MaskTimer_timeout(p); });
    p.timer("MaskTimer2")->timeout.connect(&p, "_on_MaskTimer2_timeout", [&p] { _on_MaskTimer2_timeout(p, 0); });
}

}  // namespace game
