// The scene library and the level scene's table of prepared scenes.
#include "game/level/prepared_scenes.h"

#include "engine/core/log.h"
#include "engine/core/node2d.h"

namespace game {

// A name registered a second time replaces the earlier builder. Scenes already taken out with
// `get` keep the old one, since each holds its own copy.
void SceneLibrary::add(std::string name, PreparedScene::Builder build) { builders_[std::move(name)] = std::move(build); }

// Asks without logging, so it suits a caller that only wants to know; `get` writes a log line for
// an unknown name.
bool SceneLibrary::has(std::string_view name) const { return builders_.find(name) != builders_.end(); }

// The scene returned carries copies of the name and the builder, so it does not depend on the
// library afterwards.
PreparedScene SceneLibrary::get(std::string_view name) const {
    auto it = builders_.find(name);
    if (it != builders_.end()) return PreparedScene(std::string(name), it->second);
    // A name no subsystem registered is a wiring fault; the plain node keeps the caller's tree whole.
    rk::logLine("Scene library has no scene " + std::string(name.substr(0, 64)));
    // The substitute has a builder too, so the scene tests true and keeps the name asked for.
    // `instanceAs` with a type that a plain `rk::Node2D` is not gives null.
    return PreparedScene(std::string(name), [] { return std::make_unique<rk::Node2D>(); });
}

// Each lookup happens once, here, so the subsystems must have registered their scenes before the
// table is built; a later `add` does not reach it. Members are initialised in the order the header
// declares them, which also sets the order of the log lines for missing names. The two senate
// fields are separate copies of one scene.
PreparedScenes::PreparedScenes(const SceneLibrary& lib)
    : waitRes(lib.get("wait")),
      gamepadMenuRes(lib.get("GamePadMenu")),
      doorRes(lib.get("Door")),
      senateRes(lib.get("Senate")),
      senateResource(lib.get("Senate")),
      serverHighScoresResource(lib.get("ServerHighScores")),
      signResource(lib.get("signs")),
      slideshowRes(lib.get("Slideshow")),
      bannerdropResource(lib.get("BannerDrop")),
      shellResource(lib.get("Shell")),
      treeResource(lib.get("tree")),
      indicateResource(lib.get("Indicate")),
      trophyResource(lib.get("Trophy")),
      highScores(lib.get("GlobalHighScores")),
      submitScores(lib.get("SubmitScore")),
      flagResource0(lib.get("Flag")),
      clickResource(lib.get("Click")),
      bannerResource(lib.get("EnemyBanner")),
      movableResource(lib.get("Movable")),
      npcResource0(lib.get("NPC")),
      npcResource2(lib.get("NPC_Liberal")),
      npcResource5(lib.get("NPC_Liberal_PeacePatrol")),
      nurseResource0(lib.get("Nurse")),
      carResource0(lib.get("Car")),
      itemResource0(lib.get("Item")),
      tagResource(lib.get("Tag")),
      windowResource0(lib.get("Window")),
      messageResource(lib.get("Message")),
      playerRes(lib.get("player")),
      feedResource(lib.get("Feed")),
      enemyResource0(lib.get("Enemy")),
      enemyResource1(lib.get("EnemyProudBoy")),
      enemyResource2(lib.get("EnemyFlagwaver")),
      enemyResource3(lib.get("EnemyRiotCop")),
      enemyResource4(lib.get("EnemyCop")),
      enemyResource5(lib.get("EnemyRiotCopGun")),
      enemyResource6(lib.get("EnemyMilitia")),
      enemyResource7(lib.get("EnemyCopBoss")),
      enemyResource9(lib.get("EnemyMurdek")),
      enemyResource10(lib.get("EnemyPatriot")),
      enemyResource11(lib.get("EnemyBoat")),
      enemyResource12(lib.get("EnemyPelko")),
      enemyResource13(lib.get("EnemyDrone")),
      enemyResource14(lib.get("EnemyCamera")),
      enemyResource15(lib.get("EnemyQAnon")),
      enemyResource16(lib.get("EnemyConfed")),
      enemyResource17(lib.get("EnemyDroneQueen")),
      enemyResource29(lib.get("EnemyBooger")),
      enemyResource31(lib.get("EnemyGator")),
      enemyResource35(lib.get("EnemyAgent")),
      enemyResource40(lib.get("EnemyCart")),
      enemyResource41(lib.get("EnemyCybersuck")),
      enemyResource415(lib.get("EnemyLimo")),
      enemyResource42(lib.get("EnemyBikecop")),
      enemyResource50(lib.get("EnemyVostrel")),
      enemyResource55(lib.get("RiotTruck")),
      enemyResource56(lib.get("EnemyLegion")),
      enemyResource57(lib.get("EnemyLegionLeader")),
      enemyResource58(lib.get("EnemyCopDog")),
      enemyResource59(lib.get("EnemyRipper")),
      enemyResource60(lib.get("EnemyTank")),
      corvathResource(lib.get("EnemyDarkcorvath")) {}

// The pointer leads into this table and is valid only as long as the table lives. Type 1 gives
// `enemyResource0` and type 8 `enemyResource7`, while type 9 gives `enemyResource9`, so there is
// no field 8. `limo` matters for type 41 alone.
const PreparedScene* PreparedScenes::enemyScene(int enemyType, bool limo) const {
    switch (enemyType) {
        case 1: return &enemyResource0;
        case 2: return &enemyResource1;
        case 3: return &enemyResource2;
        case 4: return &enemyResource3;
        case 5: return &enemyResource4;
        case 6: return &enemyResource5;
        case 7: return &enemyResource6;
        case 8: return &enemyResource7;
        case 9: return &enemyResource9;
        case 10: return &enemyResource10;
        case 11: return &enemyResource11;
        case 12: return &enemyResource12;
        case 13: return &enemyResource13;
        case 14: return &enemyResource14;
        // Two type codes share this scene, so the scene alone does not tell which code was asked
        // for.
        case 15:
        case 26: return &enemyResource15;
        case 16: return &enemyResource16;
        case 17: return &enemyResource17;
        case 29: return &enemyResource29;
        case 31: return &enemyResource31;
        case 35: return &enemyResource35;
        case 40: return &enemyResource40;
        // 415 is a field number and not a type code: the limo is reached with type 41 and the
        // flag, and asking for 415 yields null.
        case 41: return limo ? &enemyResource415 : &enemyResource41;
        case 42: return &enemyResource42;
        case 50: return &enemyResource50;
        case 55: return &enemyResource55;
        case 56: return &enemyResource56;
        case 57: return &enemyResource57;
        case 58: return &enemyResource58;
        case 59: return &enemyResource59;
        case 60: return &enemyResource60;
        case 61: return &corvathResource;
        // Zero, negative codes and gaps such as 18 or 30 end here, so the caller must check for
        // null. A listed code whose scene name was never registered differs: it yields a non-null
        // scene that builds the plain node.
        default: return nullptr;
    }
}

}  // namespace game
