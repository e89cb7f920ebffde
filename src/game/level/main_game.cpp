// The level scene: construction, links and the level start.
#include "game/level/main_game.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_tree.h"
#include "engine/render/animated_sprite.h"
#include "game/enemies/enemy.h"
#include "game/enemies/enemy_links.h"
#include "game/enemies/machines_links.h"
#include "game/game.h"
#include "game/level/level_objects.h"
#include "game/level/level_random.h"
#include "game/level/shell_links.h"
#include "game/loader/main_game_loader.h"
#include "game/shell/network.h"
#include "game/shell/real_main.h"

namespace game {
namespace {

// Levels listed here have a "net" file to load in game mode 2. For another level, such as 5,
// startCaptureTheFlag skips the load and only prepares the gauge. Adding such a file for a new
// level means adding its number here.
bool hasCaptureTheFlagFile(int level) {
    switch (level) {
        case 1: case 2: case 3: case 4: case 6: case 8: case 9: case 10: case 12: case 13: return true;
        default: return false;
    }
}

// The suffix goes between the number and the extension: levelFile(2) gives "level2.xml" and
// levelFile(4, "net") gives "level4net.xml".
std::string levelFile(int level, std::string_view suffix = "") {
    return "level" + std::to_string(level) + std::string(suffix) + ".xml";
}

}  // namespace

// The walk starts at the node's parent, so a MainGame passed in is not its own result. The nearest
// match wins, and null means that no ancestor is a level.
MainGame* MainGame::above(const rk::Node& node) {
    for (rk::Node* n = node.parent(); n; n = n->parent()) {
        if (auto* g = dynamic_cast<MainGame*>(n)) return g;
    }
    return nullptr;
}

MainGame::MainGame(const SceneLibrary* library)
    : rk::CanvasLayer("MainGame"),
      library_(library ? library : &programLibrary()),
      scenes_(*library_) {
    // The layout comes first because the steps after it look nodes up by path. The four timers
    // below are dereferenced without a null test, so they must exist under exactly these paths
    // once buildLayout returns.
    buildLayout();
    resolveHud();
    connectControls();
    timer("complete/CompleteTimer")->timeout.connect(this, "complete", [this] { _on_CompleteTimer_timeout(); });
    timer("ScoreTimer")->timeout.connect(this, "calcOn", [this] { calcOn(); });
    timer("FinalVideoTimer")->timeout.connect(this, "video", [this] { startFinalVideo(); });
    timer("NextMapTimer")->timeout.connect(this, "nextMap2", [this] { nextMap2(); });
}

MainGame::~MainGame() = default;

void MainGame::missingElement(std::string_view path) {
    rk::logLine("Level scene has no element " + std::string(path));
}

rk::Timer* MainGame::timer(std::string_view path) const { return dynamic_cast<rk::Timer*>(getNodeOrNull(path)); }

rk::RandomSource& MainGame::random() const { return random_ ? *random_ : rk::randomOf(*this); }

// Lets code that holds only a node draw from the same source as its level, including one set
// through setRandom. A node outside a level falls back to its tree's source.
rk::RandomSource& levelRandom(const rk::Node& node) {
    if (MainGame* level = MainGame::above(node)) return level->random();
    return rk::randomOf(node);
}

// Fills only the seams still empty, so a link set before the scene entered the tree is kept. The
// four root-backed links need a REALMain as direct parent; under another parent they stay as they
// were, and enterTree's check then decides.
void MainGame::resolveLinks() {
    if (auto* root = dynamic_cast<REALMain*>(parent())) {
        shell_.fillIfEmpty([root] { return std::make_unique<ShellLinks>(*root); });
        if (!network_.filled()) network_.provide(root->network().levelLink());
        playerNetwork_.fillIfEmpty([root] { return root->network().makePlayerLink(); });
        session_.fillIfEmpty([root] { return std::make_unique<RootSession>(*root); });
    }
    // These three need nothing from the root, so they are filled whatever the parent is.
    levelLoader_.fillIfEmpty([] { return std::make_unique<MainGameLoader>(); });
    enemyLinks_.fillIfEmpty([this] { return std::make_unique<GameEnemyLinks>(this); });
    machineLinks_.fillIfEmpty([] { return std::make_unique<GameMachineLinks>(); });
}

void MainGame::loadXML(std::string_view file, bool alsoAdd, bool overwrite) {
    levelLoader_->loadXML(*this, file, alsoAdd, overwrite);
}

void MainGame::joystickShow() {
    if (!isMobile) return;
    setShown("UI/JoystickLeft", true);
    setShown("UI/JoystickRight", true);
}

void MainGame::joystickHide() {
    if (!isMobile) return;
    setShown("UI/JoystickLeft", false);
    setShown("UI/JoystickRight", false);
}

// A missing path, or a node that is not a CanvasItem, is skipped silently here, whereas element()
// logs it.
void MainGame::setShown(std::string_view path, bool shown) {
    if (auto* item = dynamic_cast<rk::CanvasItem*>(getNodeOrNull(path))) item->setVisible(shown);
}

// ---------------------------------------------------------------------------------------------------------
// Level start: one pass, in this order.

void MainGame::enterTree() {
    rk::CanvasLayer::enterTree();
    // Must run once the scene has a parent, since the root is found through parent(), and before
    // the check below, which throws if a required part was left unconnected.
    resolveLinks();
    if (!seams_.check("The level scene")) throw SeamError("The level scene starts with a part not connected");
    // The player has to be under the portal already at this point, because ready() only looks it
    // up and does not create it.
    if (!portal_->findChildAs<LevelPlayer>("Player")) {
        rk::logLine("The level scene has no player: its scene library's \"player\" makes no level player");
        throw SeamError("The level scene starts without a player");
    }
}

// The order carries dependencies: player 1's handle is set before the steps that use player1(),
// player 2 exists before counters and positions are applied to it, and positions are final before
// revealStartCells reads them.
void MainGame::ready() {
    NetworkLink& net = network();

    // Platform.
    isMobile = shell() && shell()->isMobile();
    if (!isMobile) {
        setShown("UI/JoystickLeft", false);
        setShown("UI/JoystickRight", false);
    }
    // Handles.
    playernode = portal_->findChildAs<LevelPlayer>("Player");
    if (shell()) {
        isArcade = shell()->isArcade();
        TwoPlayerMode = shell()->TwoPlayerMode();
    }
    if (LevelPlayer* p1 = player1()) p1->connectionType = net.connectionType();

    startTwoPlayers();
    startOnlineHud();
    startRopes();
    startCaptureTheFlag();
    startLevelFiles();
    copyCarriedCounters();
    updateHUD();
    placePlayers();
    setMapPicture();
    if (net.connectionType() == 1) net.update_server_listing();
    // On a dedicated server placePlayers leaves the player parked, so there is no start area to
    // uncover.
    if (net.connectionHeadless() != 1) revealStartCells();
    createFeed();
}

void MainGame::startTwoPlayers() {
    if (TwoPlayerMode == 0) return;
    // The player scene made player 1 when the level entered the tree.
    std::unique_ptr<LevelPlayer> p2 = scenes_.playerRes.instanceAs<LevelPlayer>();
    if (!p2) throw SeamError("The scene library's \"player\" made no second player");
    // Number, connection type, name and colour are all set while p2 is still owned here, so the
    // node is complete when it joins the portal. addChild takes the ownership, and from then on
    // playernode2 is the way to reach it.
    p2->whichPlayer = 2;
    p2->connectionType = network().connectionType();
    // Only player 1 has a camera.
    if (auto* holder = p2->cameraPosition()) p2->removeChild(holder).reset();
    p2->setName("Player2");
    p2->setModulate({4, 1, 2, 1});
    playernode2 = portal_->addChild(std::move(p2));
    if (LevelPlayer* p1 = player1()) p1->setModulate({1, 4, 1, 1});
    setShown("HUD", false);
    setShown("HUD1", true);
    setShown("HUD2", true);
}

void MainGame::startOnlineHud() {
    NetworkLink& net = network();
    const int role = net.connectionType();
    // Roles 1 and 2 are the online ones and return early with the chat buttons and the time
    // display on. Anything else falls through to the offline arrangement.
    if (role == 1 || role == 2) {
        setShown("HUD/text-emoji", true);
        setShown("HUD/text-chat", true);
        if (net.connectionGameMode() != 2) setShown("chat/to_all2", false);
        setShown("HUD/TimeLeft", true);
        net.startGameTimer(1.0);
        return;
    }
    // Offline, the status icons move 77 to the left. The shift is relative to the current
    // position, so this must run once per scene: a second call would move them 154 in total.
    for (const char* icon : {"HUD/status-anon", "HUD/status-mittens", "HUD/status-disk", "HUD/status-map",
                             "HUD/status-gasmask"}) {
        if (auto* w = element<rk::Node2D>(icon)) w->setPosition(w->position() - rk::Vec2{77, 0});
    }
    setShown("HUD/text-emoji", false);
    setShown("HUD/text-chat", false);
}

void MainGame::startRopes() {
    // Away from level 2 the rope targets still exist, so they are moved to negative coordinates,
    // off their usual places. On level 2 they get their real positions later, in startLevelFiles.
    if (whatLevel != 2) {
        static constexpr rk::Vec2 kAway[] = {{-100, 100}, {-100, -100}, {-100, -100}, {-100, -100}};
        for (int i = 0; i < 4; ++i) {
            if (auto* t = portal_->findChildAs<rk::Node2D>("Rope" + std::to_string(i + 1) + "Target")) {
                t->setPosition(kAway[i]);
            }
        }
        return;
    }
    for (int i = 1; i <= 4; ++i) setShown("GamePortal/Portal/Rope" + std::to_string(i), true);
}

void MainGame::startCaptureTheFlag() {
    NetworkLink& net = network();
    if (net.connectionGameMode() != 2) return;
    // Only the host reads the file, and only for a listed level: level 4 loads "level4net.xml".
    // The gauge below is set up on every peer in this mode.
    if (net.connectionType() == 1 && hasCaptureTheFlagFile(whatLevel)) loadXML(levelFile(whatLevel, "net"));
    if (auto* gauge = element<rk::Node2D>("HUD/laserstatus")) {
        gauge->setScale({100, 2});
        gauge->show();
    }
}

rk::Node* MainGame::addLevelScene(const PreparedScene& scene) {
    std::unique_ptr<rk::Node> node = scene.instance();
    if (!node) return nullptr;
    // An empty name, or one starting with '@', is replaced by the prepared scene's name so the
    // node can be found by a predictable one. The empty test comes first because front() on an
    // empty string is undefined.
    if (node->name().empty() || node->name().front() == '@') node->setName(scene.name());
    return portal_->addChildNode(std::move(node));
}

// The position is set before the node joins the portal, so it enters the tree in place. The handle
// is also kept in vostrelTower, which a second call would overwrite.
rk::Node* MainGame::createTower(rk::Vec2 at) {
    std::unique_ptr<rk::Node> tower = library_->get("Tower").instance();
    if (auto* t2d = dynamic_cast<rk::Node2D*>(tower.get())) t2d->setPosition(at);
    rk::Node* added = portal_->addChildNode(std::move(tower));
    vostrelTower = added;
    return added;
}

void MainGame::setPoliceAlert() {
    if (LevelPlayer* p1 = player1()) p1->policeStatus = 4;
}

void MainGame::startLevelFiles() {
    // Outside 1 to 20 nothing is loaded, neither a level scene nor a file, and the level start
    // carries on with its next steps.
    if (whatLevel < 1 || whatLevel > 20) return;
    const int role = network().connectionType();
    const bool offline = role == 0, host = role == 1;

    // Level 15 is built from seven scenes, "level15a" to "level15g", instead of one, and returns
    // before the common path. levelResource and levelHandle therefore stay unset; maxMap and
    // maxHandle hold its pieces.
    if (whatLevel == 15) {
        if (LevelPlayer* p1 = player1()) p1->storyCompleted[21].setList(std::vector<double>(25, -1.0));
        for (int i = 0; i < 7; ++i) {
            maxMap[static_cast<std::size_t>(i)] = library_->get(std::string("level15") + static_cast<char>('a' + i));
        }
        // All seven pieces are created and positioned before the first is added. Piece 0 keeps its
        // place and the others wait at y = -10000 with their x unchanged, which matches maxCurrent
        // = 0 below.
        std::vector<std::unique_ptr<rk::Node>> chunks;
        for (int i = 0; i < 7; ++i) {
            std::unique_ptr<rk::Node> chunk = maxMap[static_cast<std::size_t>(i)].instance();
            if (i > 0) {
                if (auto* c2d = dynamic_cast<rk::Node2D*>(chunk.get())) c2d->setPosition({c2d->position().x, -10000});
            }
            chunks.push_back(std::move(chunk));
        }
        for (int i = 0; i < 7; ++i) {
            if (chunks[static_cast<std::size_t>(i)]) {
                maxHandle[static_cast<std::size_t>(i)] = portal_->addChildNode(std::move(chunks[static_cast<std::size_t>(i)]));
            }
        }
        maxCurrent = 0;
        loadXML(levelFile(15));
        if (LevelPlayer* p1 = player1()) {
            p1->storyCompleted[14].setValue(1040);
            p1->storyCompleted[15].setValue(1040);
            p1->storyCompleted[20].setList({});
        }
        return;
    }

    levelResource = library_->get("level" + std::to_string(whatLevel));
    // The level's own scene goes under the portal before the switch loads the file, so the file's
    // objects are added after it.
    levelHandle = addLevelScene(levelResource);

    switch (whatLevel) {
        case 2: {
            std::unique_ptr<rk::Node> wreck = scenes_.carResource0.instance();
            if (auto* car = dynamic_cast<CarSetup*>(wreck.get())) car->setCarType(-9);
            if (auto* w2d = dynamic_cast<rk::Node2D*>(wreck.get())) w2d->setPosition({3920, 7480});
            if (wreck) {
                wreck->setName("Car_-" + std::to_string(rk::randReal(random(), 0, 1000)));
                portal_->addChildNode(std::move(wreck));
            }
            loadXML(levelFile(2));
            for (int i = 1; i <= 4; ++i) setShown("GamePortal/Portal/Rope" + std::to_string(i), true);
            static constexpr rk::Vec2 kGrab[] = {{6046, 880}, {6098, 918}, {6147, 893}, {6120, 951}};
            for (int i = 0; i < 4; ++i) {
                if (auto* t = portal_->findChildAs<rk::Node2D>("Rope" + std::to_string(i + 1) + "Target")) {
                    t->setPosition(kGrab[i]);
                }
            }
            // The cast gives null when the handle is empty or holds something else, and the step
            // is then skipped. It runs before doRopePoints, which draws differently for a fallen
            // statue.
            if (auto* statue = dynamic_cast<Enemy*>(orvantis.get())) statue->setAttachedID(44);  // upright
            for (int i = 1; i <= 4; ++i) doRopePoints(i);
            break;
        }
        case 4:
            loadXML(levelFile(4));
            // The first stage's extra file is loaded offline only; online, just "level4.xml" is
            // read here.
            if (offline) loadXML("level4stage1.xml");
            setPoliceAlert();
            if (LevelPlayer* p1 = player1()) {
                p1->stageWhich = 1;
                // The borders come to 7766 for the next stage and 10800 for the previous one, so
                // stages advance towards smaller coordinates.
                p1->stageBorderNext = 6966 + 800;
                p1->stageBorderPrevious = 10000 + 800;
            }
            break;
        case 5:
            loadXML(levelFile(5));
            if (host) loadXML("level5qzone.xml", true);
            setPoliceAlert();
            // A client (role 2) is left out, so it does not create comrades of its own.
            if (offline || host) placeLevel5Comrades();
            break;
        case 6:
            loadXML(levelFile(6));
            createTower({7902, 7414});
            break;
        case 9:
        case 17:
        case 18:
            setPoliceAlert();
            loadXML(levelFile(whatLevel));
            break;
        case 14: {
            loadXML(levelFile(14));
            std::unique_ptr<rk::Node> strike = library_->get("Enemy_Swoop").instance();
            // The timer is stopped before the node enters the tree, so in this mode the strike
            // does not start by it.
            if (network().connectionGameMode() == 2) {
                if (auto* s = dynamic_cast<AirstrikeSetup*>(strike.get())) s->stopSwoopTimer();
            }
            if (LevelPlayer* p1 = player1()) p1->highAlert = 0;
            updateHUD();
            if (strike) {
                // The raw pointer is taken before ownership moves into the deferred call. Until
                // that call runs, swoop refers to a node that has no parent yet.
                swoop = strike.get();
                // Added under the portal at the end of the frame.
                auto held = std::make_shared<std::unique_ptr<rk::Node>>(std::move(strike));
                // The shared_ptr keeps the lambda copyable, which a captured unique_ptr would not,
                // and it still destroys the strike if the call is dropped without running.
                callDeferred([this, held] {
                    if (*held) portal_->addChildNode(std::move(*held));
                });
            }
            break;
        }
        case 19:
            setPoliceAlert();
            loadXML(levelFile(19));
            if (host) loadXML("level19bosses.xml");
            break;
        case 20:
            loadXML(levelFile(20));
            createTower({4180, 6568});
            break;
        default:
            loadXML(levelFile(whatLevel));
            break;
    }
}

void MainGame::placeLevel5Comrades() {
    LevelPlayer* p1 = player1();
    if (!p1) return;
    // One range of degrees per comrade spreads the four around the leader instead of letting them
    // pile up. At radius 30, an angle of 60 puts the first at about (15, 26) from player 1.
    static constexpr double kAngles[4][2] = {{3, 60}, {120, 150}, {150, 240}, {240, 330}};
    const rk::Vec2 leader = p1->position();
    for (int p = 0; p < 4; ++p) {
        ++enemyCounter;
        const int type = rk::cutDraw(random(), 0, 4) == 2 ? -2 : -1;
        std::unique_ptr<rk::Node> npc = scenes_.npcResource0.instance();
        if (!npc) continue;
        const double angle = rk::degToRad(rk::randReal(random(), kAngles[p][0], kAngles[p][1]));
        if (auto* who = dynamic_cast<CharacterSetup*>(npc.get())) {
            who->setEnemyType(type);
            who->setMovementMode(5);
            // They spawn only 30 away from player 1, so collisions with the local players are
            // switched off before they enter the tree.
            who->addCollisionException(p1);
            if (LevelPlayer* p2 = player2()) who->addCollisionException(p2);
        }
        if (auto* n2d = dynamic_cast<rk::Node2D*>(npc.get())) {
            n2d->setPosition(leader + rk::Vec2{std::cos(angle), std::sin(angle)} * 30.0);
        }
        npc->setName("NPC_" + std::to_string(npc->instanceId()));
        rk::Node* added = portal_->addChildNode(std::move(npc));
        // The registry is keyed by instance id and gets the same type that was given to the
        // character, -1 or -2.
        registry.add(added->instanceId(), type);
    }
}

void MainGame::copyCarriedCounters() {
    // kNoCarryOver marks a level started without counters from an earlier one; the players then
    // keep the values they were created with.
    if (statsMasksDistributed == kNoCarryOver || !shell()) return;
    LevelPlayer* p1 = player1();
    if (!p1) return;
    shell()->applyCarriedCounters(1, *p1);
    if (TwoPlayerMode != 0) {
        if (LevelPlayer* p2 = player2()) shell()->applyCarriedCounters(2, *p2);
    }
    enteredPasswordReal = shell()->enteredPasswordReal();
    // Runs after the counters are applied, so that player 1's sprites agree with weaponEquipped:
    // codes 1 and 2 show the gun, 5 and 6 the shield, and other codes hide both.
    if (auto* gun = p1->maskGun()) gun->setVisible(p1->weaponEquipped == 1 || p1->weaponEquipped == 2);
    if (auto* s = p1->shield()) s->setVisible(p1->weaponEquipped == 5 || p1->weaponEquipped == 6);
}

void MainGame::placePlayers() {
    LevelPlayer* p1 = player1();
    if (!p1) return;
    NetworkLink& net = network();
    // A dedicated server's player stays parked off the map, where nothing meets it.
    if (net.connectionHeadless() == 1) return;
    const int mode = net.connectionGameMode();
    // Here the start point follows the player's team, while modes 1 and 3 below draw one of four
    // numbered points. All three switch on collision layer bit 19, which the other modes leave
    // alone.
    if (mode == 2) {
        p1->setCollisionLayerBit(19, true);
        p1->setPosition(net.startPosition(p1->team));
        return;
    }
    if (mode == 1 || mode == 3) {
        p1->setPosition(net.startPosition(static_cast<int>(rk::roundDraw(random(), 1, 4))));
        p1->setCollisionLayerBit(19, true);
        return;
    }
    // With no start position the player stays where the scene put it, and newDestination is not
    // looked at either.
    if (!startPosition) return;
    p1->setPosition(*startPosition);
    // A zero vector means no destination was given, so the exact origin cannot be used as one.
    // Otherwise it overrides the start position; with two players, (500, 200) puts them at x 470
    // and 530.
    if (newDestination != rk::Vec2{}) {
        if (TwoPlayerMode != 0) {
            p1->setPosition(newDestination - rk::Vec2{30, 0});
            if (LevelPlayer* p2 = player2()) p2->setPosition(newDestination + rk::Vec2{30, 0});
        } else {
            p1->setPosition(newDestination);
        }
    }
    // Comes last so that the camera jumps to the final position, after a possible override.
    p1->snapCamera();
}

void MainGame::revealStartCells() {
    LevelPlayer* p1 = player1();
    // The ratios are divisors below, so a zero one ends the step before any division.
    if (!p1 || p1->mapRatioX == 0 || p1->mapRatioY == 0) return;
    const int tileX = static_cast<int>(std::round(p1->position().x / p1->mapRatioX));
    const int tileY = static_cast<int>(std::round(p1->position().y / p1->mapRatioY));
    // The window is six columns by four rows and not centred: from tile (10, 10) it opens columns
    // 7 to 12 and rows 8 to 11.
    for (int dx = -3; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 1; ++dy) {
            const int col = tileX + dx, row = tileY + dy;
            // The column is bounded by maxRows and the row by maxCols, matching matrix, whose
            // outer index is the column. The size tests that follow also cover a grid smaller than
            // those limits.
            if (col < 0 || col >= p1->maxRows || row < 0 || row >= p1->maxCols) continue;
            if (static_cast<std::size_t>(col) >= p1->matrix.size()) continue;
            auto& column = p1->matrix[static_cast<std::size_t>(col)];
            if (static_cast<std::size_t>(row) < column.size()) column[static_cast<std::size_t>(row)] = 1;
        }
    }
}

void MainGame::createFeed() {
    // The shell hid its start screen, preview included, when it added the scene.
    startTime = static_cast<double>((clock_ ? *clock_ : rk::clockOf(*this)).unixTime());
    std::unique_ptr<Feed> f = scenes_.feedResource.instanceAs<Feed>();
    // A library without a usable feed scene still gets a plain Feed, so the lines below can rely
    // on a non-null pointer.
    if (!f) f = std::make_unique<Feed>();
    // The feed keeps running through pauses until the scoreboard freezes it.
    f->setPauseMode(rk::PauseMode::Process);
    Feed* added = addChild(std::move(f));
    // Has to follow addChild, since it reorders the feed among the scene's children.
    keepUnderPanels(added);
    feed = added;
}

}  // namespace game
