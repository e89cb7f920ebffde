// The level file reader: the reading loop with its parity rule, the per-call state, the dispatch by kind, the
// creation of every kind, and the random start and banner-holder passes after the loop.
#include "game/loader/level_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/assets/data_path.h"
#include "engine/core/convert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/io/xml_reader.h"
#include "engine/render/animated_sprite.h"
#include "engine/render/sprite.h"
#include "game/level/level_widgets.h"
#include "game/loader/enemy_kinds.h"
#include "game/loader/level_text.h"
#include "game/loader/loaded_objects.h"
#include "game/loader/loader_level.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// What dispatch() switches on. run() deals with Route and Animation before dispatch() is reached,
// and enemies have no value here: a type that kindTable() lacks is looked up with findEnemyKind().
// A new kind needs a value, at least one table entry and a case in dispatch().
enum class Kind : std::uint8_t {
    Route, Animation, Portal, Tree, TeamFlag, StartPointN, StartPoint, Door, Senate, SpawnCop, SpawnCopCar,
    BannerDrop, Item, Tag, Flag, Movable, Window, Car, Nurse, Liberal, PeacePatrol, Npc, Banner,
};

// Keys are upper case because run() converts the type before the lookup. Several spellings may
// share a kind; the method then reads the digit from the type text itself, as portal() does. The
// keys view string literals, so they stay valid for the whole run.
const std::unordered_map<std::string_view, Kind>& kindTable() {
    static const std::unordered_map<std::string_view, Kind> table{
        {"PATH_ABSOLUTE", Kind::Route}, {"PATH_RELATIVE", Kind::Route}, {"ANIMATION", Kind::Animation},
        {"PORTAL", Kind::Portal},       {"PORTAL1", Kind::Portal},      {"PORTAL2", Kind::Portal},
        {"PORTAL3", Kind::Portal},      {"PORTAL4", Kind::Portal},      {"TREE", Kind::Tree},
        {"FLAG1", Kind::TeamFlag},      {"FLAG2", Kind::TeamFlag},      {"FLAG3", Kind::TeamFlag},
        {"FLAG4", Kind::TeamFlag},      {"STARTPOSITION", Kind::StartPoint}, {"DOOR", Kind::Door},
        {"SENATE", Kind::Senate},       {"SPAWNCOP", Kind::SpawnCop},   {"SPAWNCOPCAR", Kind::SpawnCopCar},
        {"BANNERDROP", Kind::BannerDrop}, {"ITEM", Kind::Item},         {"TAG", Kind::Tag},
        {"FLAG", Kind::Flag},           {"MOVABLE", Kind::Movable},     {"WINDOW", Kind::Window},
        {"CAR", Kind::Car},             {"NURSE", Kind::Nurse},         {"LIBERAL", Kind::Liberal},
        {"PEACEPATROL", Kind::PeacePatrol}, {"NPC", Kind::Npc},         {"BANNER", Kind::Banner},
        {"STARTPOSITION1", Kind::StartPointN}, {"STARTPOSITION2", Kind::StartPointN},
        {"STARTPOSITION3", Kind::StartPointN}, {"STARTPOSITION4", Kind::StartPointN},
        {"STARTPOSITION5", Kind::StartPointN}, {"STARTPOSITION6", Kind::StartPointN},
        {"STARTPOSITION7", Kind::StartPointN}, {"STARTPOSITION8", Kind::StartPointN},
        {"STARTPOSITION9", Kind::StartPointN},
    };
    return table;
}

// prepare() draws one of these per file, so the enemies of that file that accept an override share
// the route.
constexpr std::array<std::string_view, 8> kLevel7Routes{"PINK1",   "PINK2",   "YELLOW1", "YELLOW2",
                                                        "PURPLE1", "PURPLE2", "GREEN1",  "GREEN2"};
// Ids from the level file, compared with levelId_ in createEnemy(); a riot truck of level 8 with
// one of them joins the allRT list.
constexpr std::array<std::int64_t, 9> kLevel8Trucks{1572, 1573, 1574, 1575, 1577, 1580, 1724, 1510, 1579};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The riot truck's facing animation "1" to "16" for a start angle in whole degrees ("5" centred on 0).
std::string truckFacing(int angle) {
    // Facing "13" comes from this line alone: 168 / 22.5 rounds to 7 and gives "12", while -168
    // gives -7 + 5 = -2 and wraps to "14". It also catches angles beyond a half turn, which a
    // single wrap by 16 would not bring into range.
    if (angle >= 169 || angle <= -169) return "13";
    const double sector = std::round(static_cast<double>(angle) / 22.5);
    // 90 degrees is sector 4 and gives "9"; -113 degrees is sector -5, gives 0 and wraps to "16".
    int n = static_cast<int>(sector) + 5;
    if (n < 1) n += 16;
    return std::to_string(n);
}

// One call of loadXML.
class Call {
public:
    // The overwrite argument is just a starting value: prepare() turns it on for certain file
    // names. The level is held by reference and must outlive the call.
    Call(LoaderLevel& level, std::string_view file, bool alsoAdd, bool overwrite)
        : L(level), file_(file), alsoAdd_(alsoAdd), overwrite_(overwrite) {}

    void run(rk::XmlReader& xml, bool opened);

private:
    // --- attributes of the current element ---
    std::string_view attr(std::string_view name) const { return xml_->attribute(name); }
    // Where a missing attribute has to differ from a zero, the caller tests attr() for empty text
    // first, as door() does for "size".
    std::int64_t intAttr(std::string_view name) const { return rk::toInt(attr(name)); }
    double realAttr(std::string_view name) const { return rk::toReal(attr(name)); }
    bool flagAttr(std::string_view name) const { return isTrueFlag(attr(name)); }
    std::string upperAttr(std::string_view name) const { return upperText(attr(name)); }
    std::string lowerAttr(std::string_view name) const { return lowerText(attr(name)); }
    rk::Vec2 filePos() const { return {realAttr("x"), realAttr("y")}; }
    rk::Vec2 wholePos() const {
        return {static_cast<double>(intAttr("x")), static_cast<double>(intAttr("y"))};
    }
    // Adds the offset that prepare() sets for this file, which is zero outside level 15. Route
    // points, animations, start points, team flags, senates and flags do not use it and stay at
    // the coordinates in the file.
    rk::Vec2 offsetPos() const { return L.aJ() + filePos(); }

    // Writes to the console and changes nothing; whether the element is skipped is up to the
    // caller.
    void complain(std::string_view what) const {
        rk::logLine("Level file " + file_ + ": element " + std::to_string(node_) + " (id " +
                    std::to_string(levelId_) + "): " + std::string(what));
    }
    // Reports only: the element is still created, with whatever number the conversion makes of the
    // text. Quoted text is cut to 40 characters to keep the line short.
    void checkPosition() const {
        for (std::string_view axis : {"x", "y"}) {
            std::string_view v = attr(axis);
            if (!v.empty() && !looksNumeric(v)) complain("bad attribute " + std::string(axis) + "=\"" +
                                                         std::string(v.substr(0, 40)) + "\"");
        }
    }

    bool host() const { return L.connectionType() == 1; }
    // The two tests split the host's work: late-join records are stored whenever this side is
    // host, while creation events are queued only if the caller also asked for them with alsoAdd.
    bool announce() const { return host() && alsoAdd_; }

    // --- the loop ---
    void prepare();
    void dispatch(std::string_view type);
    void after();

    // --- creation helpers ---
    // A node from `scene` that is a 2D node implementing Iface; null, with a console line naming the scene and
    // the file, when the library has no such scene. The caller then skips the element.
    template <class Iface>
    std::unique_ptr<rk::Node> make(std::string_view scene, Iface*& iface, rk::Node2D*& node2d);
    rk::Node* addToPortal(std::unique_ptr<rk::Node> node);
    // `prop` and `node` point into the object that `owned` holds. Moving `owned` into the tree
    // keeps them valid as long as the node lives; all are null or zero when the scene could not be
    // made.
    struct MadeProp {
        std::unique_ptr<rk::Node> owned;
        LoadedProp* prop;
        rk::Node2D* node;
        std::uint64_t id;
    };
    // A prop from its scene at `at`, named by its prefix and instance id.
    MadeProp makeProp(std::string_view scene, std::string_view prefix, rk::Vec2 at);
    void makeSign(rk::Node& holder, CharacterFields& fields, std::string_view kind);
    // A widget of the level scene from its prepared scene; null, with a console line, when the scene does not
    // make a T.
    template <class T>
    std::unique_ptr<T> makeWidget(std::string_view scene);
    void placePlayers(rk::Vec2 at);
    Json ceEvent(int type, std::uint64_t id, rk::Vec2 pos) const;
    void pushEvent(Json event) { L.server_flush().push_back(std::move(event)); }

    // --- kinds ---
    void routePoint(std::string_view type);
    void animation();
    void portal(std::string_view type);
    void tree();
    void teamFlag(std::string_view type);
    void startPointN(std::string_view type);
    void startPoint();
    void door();
    void senate();
    void bannerDrop();
    void item();
    void tag();
    void flag();
    void movable();
    void window();
    void car();
    void nurse();
    void bystander(bool patrol);
    void npc();
    void banner();
    void enemy(const EnemyKind& kind, std::string_view type);
    void createEnemy(const EnemyKind& kind, std::string_view type, rk::Vec2 at, int selector);

    void randomStart();
    void bannerHolders();

    LoaderLevel& L;
    std::string file_;
    bool alsoAdd_;
    // When true, elements whose id was already created are created again.
    bool overwrite_;
    // Set by run() and owned by its caller; the attribute helpers need it and describe the node
    // read last.
    const rk::XmlReader* xml_ = nullptr;
    // Empty except for the level 7 files named in prepare(); createEnemy() lets it replace the
    // "path" attribute.
    std::string routeOverride_;
    std::string stageDigit_;  // level 4: the digit after "level4stage"
    bool netFile_ = false;
    std::int64_t levelId_ = 0;
    // Counts each node the reader delivers, not just the elements that create something, so the
    // numbers in console lines count nodes.
    long node_ = 0;
};

// Derives the settings of this call from the file name and the level, so renaming a level file can
// change how it loads. It must run before the loop, which relies on overwrite_ and on the offset.
void Call::prepare() {
    std::string_view f = file_;
    if (contains(f, "level4stage5") || contains(f, "level15") || contains(f, "level20") || contains(f, "level14")) {
        overwrite_ = true;
    }
    if (contains(f, "level7feds") || contains(f, "level7pigs") || contains(f, "level7velk")) {
        overwrite_ = true;
        const auto pick = rk::roundDraw(L.random(), 1, 8);
        // The draw counts from 1 and the array from 0: a draw of 3 picks "YELLOW1". The clamp
        // keeps the index inside the array.
        routeOverride_ = std::string(kLevel7Routes[static_cast<std::size_t>(std::clamp<std::int64_t>(pick, 1, 8) - 1)]);
    }
    if (contains(f, "copcity")) {
        L.chatBox("The police are raiding the\nforest occupation!\nDefend the land!");
    }
    if (L.whatLevel() == 4 && contains(f, "stage")) {
        const auto at = f.find("level4stage");
        // "level4stage" is 11 characters long, so index 11 is the character after it:
        // "level4stage5.xml" gives "5". One character is taken, whatever follows.
        if (at != std::string_view::npos && at + 11 < f.size()) stageDigit_ = std::string(1, f[at + 11]);
    }
    netFile_ = contains(f, "net");

    // This refers to the level's own offset. It is reset for each file, or the offset of an
    // earlier level 15 piece would shift the next one.
    rk::Vec2& off = L.aJ();
    off = {0, 0};
    if (L.whatLevel() == 15) {
        if (auto p = L.player1MapOffset()) {
            off = *p;
            // The level's main file takes just the vertical part of the offset; the other files
            // take both.
            if (contains(f, "level15.xml")) off.x = 0;
        }
    }
}

// Reads node by node and passes on what survives the filters below. The closing passes in after()
// run even when the file could not be opened or broke off midway.
void Call::run(rk::XmlReader& xml, bool opened) {
    xml_ = &xml;
    rk::logLine("Loading " + file_);
    prepare();
    if (!opened) rk::logLine("Level file " + file_ + ": cannot be opened");
    {
        int parity = 0;
        while (true) {
            const bool ok = xml.read();
            // Raised before the result is looked at, so the read that ends the file counts too: a
            // file of 10 nodes adds 11, apart from what the elements add themselves.
            ++L.enemyCounter();
            if (!ok) break;
            ++node_;
            levelId_ = intAttr("id");
            const std::string type = upperAttr("type");
            // Route points come before the filters: they are read at either parity, for ids
            // created before and on each connection type.
            if (type == "PATH_ABSOLUTE" || type == "PATH_RELATIVE") routePoint(type);
            // Goes 1, 0, 1, 0 over the nodes, so the first, third and fifth can create something.
            // It has to advance before the first `continue`; otherwise a skipped element would
            // shift the rhythm for the rest of the file.
            parity = parity + 1 == 2 ? 0 : parity + 1;
            if (L.levelIdCreated(levelId_) && !overwrite_) continue;
            if (parity != 1) continue;
            // Comes before the connection test, so a side with connection type 2 still gets its
            // animations; of the rest of the file it takes just the route points.
            if (type == "ANIMATION") {
                animation();
                continue;
            }
            if (L.connectionType() == 2) continue;
            dispatch(type);
        }
        // What was created before the break stays in the level.
        if (opened && xml.broken()) {
            rk::logLine("Level file " + file_ + ": broken after node " + std::to_string(node_) + ": " + xml.error());
        }
    }
    after();
}

// A node without a type is passed over silently, while an unknown type is reported with its text
// cut short. The fixed table is asked first, so its names win over enemy kinds.
void Call::dispatch(std::string_view type) {
    if (type.empty()) return;
    const auto& table = kindTable();
    const auto it = table.find(type);
    if (it == table.end()) {
        if (const EnemyKind* kind = findEnemyKind(type)) {
            checkPosition();
            enemy(*kind, type);
        } else {
            complain("unknown type \"" + std::string(type.substr(0, 40)) + "\"");
        }
        return;
    }
    checkPosition();
    // There is no default case, so a compiler that checks enum switches can point out a Kind
    // without a case.
    switch (it->second) {
        case Kind::Route:
        case Kind::Animation: break;  // handled before the dispatch
        case Kind::Portal: portal(type); break;
        case Kind::Tree: tree(); break;
        case Kind::TeamFlag: teamFlag(type); break;
        case Kind::StartPointN: startPointN(type); break;
        case Kind::StartPoint: startPoint(); break;
        case Kind::Door: door(); break;
        case Kind::Senate: senate(); break;
        case Kind::SpawnCop:
            L.addSpawnCop(offsetPos());
            // Points and props note their id once they are made, which is what the repeat test in
            // run() looks up. Characters hand their id to registerCharacter() instead.
            L.noteCreated(levelId_);
            break;
        case Kind::SpawnCopCar:
            L.addSpawnCopCar(offsetPos());
            L.noteCreated(levelId_);
            break;
        case Kind::BannerDrop: bannerDrop(); break;
        case Kind::Item: item(); break;
        case Kind::Tag: tag(); break;
        case Kind::Flag: flag(); break;
        case Kind::Movable: movable(); break;
        case Kind::Window: window(); break;
        case Kind::Car: car(); break;
        case Kind::Nurse: nurse(); break;
        case Kind::Liberal: bystander(false); break;
        case Kind::PeacePatrol: bystander(true); break;
        case Kind::Npc: npc(); break;
        case Kind::Banner: banner(); break;
    }
}

// These passes wait for the end of the loop because they need the whole file: the numbered start
// points, and holders that may stand after their banner.
void Call::after() {
    randomStart();
    if (host()) bannerHolders();
}

// --- helpers ---

template <class Iface>
std::unique_ptr<rk::Node> Call::make(std::string_view scene, Iface*& iface, rk::Node2D*& node2d) {
    // Both interfaces are checked on the same object. A scene that exists but has the wrong type
    // is reported as missing too; the node is then destroyed on return and both pointers are
    // cleared, so testing the result is enough.
    std::unique_ptr<rk::Node> node = L.instance(scene);
    iface = node ? dynamic_cast<Iface*>(node.get()) : nullptr;
    node2d = node ? dynamic_cast<rk::Node2D*>(node.get()) : nullptr;
    if (!iface || !node2d) {
        complain("the scene \"" + std::string(scene) + "\" is missing; the element is skipped");
        iface = nullptr;
        node2d = nullptr;
        return nullptr;
    }
    return node;
}

// Name and position are set while the node is still detached, so it enters the tree complete. On
// failure the empty record goes back and callers test `owned` first.
Call::MadeProp Call::makeProp(std::string_view scene, std::string_view prefix, rk::Vec2 at) {
    MadeProp m{};
    m.owned = make<LoadedProp>(scene, m.prop, m.node);
    if (!m.owned) return m;
    m.id = m.owned->instanceId();
    m.node->setPosition(at);
    m.node->setName(std::string(prefix) + std::to_string(m.id));
    return m;
}

// Takes the node over in either case: without a portal it is destroyed on return and the result is
// null, which ends the life of pointers into it as well.
rk::Node* Call::addToPortal(std::unique_ptr<rk::Node> node) {
    rk::Node2D* portal = L.portal();
    if (!portal) {
        complain("the level has no portal");
        return nullptr;
    }
    return portal->addChildNode(std::move(node));
}

template <class T>
std::unique_ptr<T> Call::makeWidget(std::string_view scene) {
    std::unique_ptr<rk::Node> node = L.instance(scene);
    if (auto* t = dynamic_cast<T*>(node.get())) {
        // Ownership passes from the node pointer to a pointer of the exact type; without the
        // release both would delete the same object. If the cast fails, `node` still owns the
        // object and frees it.
        node.release();
        return std::unique_ptr<T>(t);
    }
    complain("the scene \"" + std::string(scene) + "\" is missing");
    return nullptr;
}

// The holder owns the sign and the fields keep just its instance id. Works for a holder not yet in
// the tree, as the creating methods use it, and for one already there, as bannerHolders() does.
// Without the scene the fields stay as they were.
void Call::makeSign(rk::Node& holder, CharacterFields& fields, std::string_view kind) {
    std::unique_ptr<Sign> sign = makeWidget<Sign>("signs");
    if (!sign) return;
    sign->signType = upperText(kind);
    fields.holdingSign = sign->instanceId();
    holder.addChildNode(std::move(sign));
}

void Call::placePlayers(rk::Vec2 at) {
    if (L.connectionHeadless() || L.connectionGameMode() != 0) return;
    const rk::Vec2 dest = L.newDestination();
    // A destination set by the level overrides the start point; (0, 0) stands for none.
    if (dest.x != 0 || dest.y != 0) at = dest;
    rk::Node2D* p1 = L.player(1);
    rk::Node2D* p2 = L.twoPlayerMode() ? L.player(2) : nullptr;
    if (L.twoPlayerMode()) {
        // Two players stand side by side, 60 apart: for x = 500 they get 470 and 530. Either may
        // be missing.
        if (p1) p1->setPosition({at.x - 30, at.y});
        if (p2) p2->setPosition({at.x + 30, at.y});
    } else if (p1) {
        p1->setPosition(at);
    }
}

// The head of a character's creation event; callers append their extra keys. bannerHolders() later
// finds the event again by "a" and "i", so these two must keep their meaning. Positions are cut
// toward zero: -3.7 becomes -3.
Json Call::ceEvent(int type, std::uint64_t id, rk::Vec2 pos) const {
    Json e;
    e["a"] = "ce";
    e["t"] = type;
    e["s"] = 0;
    e["i"] = id;
    e["x"] = static_cast<std::int64_t>(std::trunc(pos.x));
    e["y"] = static_cast<std::int64_t>(std::trunc(pos.y));
    return e;
}

// Takes the record by value and returns it with "x" and "y" replaced, so it can wrap a record
// while it is being queued.
Json whole(rk::Vec2 p, Json record) {
    record["x"] = static_cast<std::int64_t>(std::trunc(p.x));
    record["y"] = static_cast<std::int64_t>(std::trunc(p.y));
    return record;
}

// A late-join record's head: its list code, the object's instance id and its whole-number position.
Json joinRecord(const char* j, std::uint64_t id, rk::Vec2 at) {
    Json r;
    r["j"] = j;
    r["i"] = id;
    return whole(at, std::move(r));
}

// --- route points and scenery ---

void Call::routePoint(std::string_view type) {
    L.addRoutePoint(upperAttr("name"), type, levelId_, intAttr("nextpointid"), wholePos(),
                    static_cast<int>(intAttr("precise")), upperAttr("action"));
    L.noteCreated(levelId_);
}

// Settings are applied in layers, and later ones win: the level's template or the default, then
// the special cases by name, then the attributes of the element.
void Call::animation() {
    std::string name = lowerAttr("animation");
    if (name == "neon") name = "neonlights";
    auto sprite = std::make_unique<rk::AnimatedSprite>();
    // The template's settings are copied into a fresh sprite, so changes made below do not reach
    // the template. Without one the frames come from "Animations/" and the name.
    if (const rk::AnimatedSprite* tmpl = L.animationTemplate(name)) {
        sprite->setFrames(tmpl->frames());
        sprite->setAnimation(tmpl->animation());
        sprite->setSpeedScale(tmpl->speedScale());
        sprite->setScale(tmpl->scale());
        sprite->setModulate(tmpl->modulate());
        sprite->setOffset(tmpl->offset());
        sprite->setCentered(tmpl->centered());
        sprite->setFlipH(tmpl->flipH());
    } else {
        sprite->setFrames("Animations/" + name);
        sprite->setAnimation("default");
    }
    sprite->setName(name);
    sprite->show();
    const int n = sprite->frameCount();
    // A random first frame keeps equal animations placed together from running in step.
    sprite->setFrame(static_cast<int>(rk::roundDraw(L.random(), 0, n)));
    sprite->play();
    sprite->setZIndex(upperAttr("level") == "HIGH" ? 801 : -799);
    // Doubles the speed of the template. A "speed" attribute further down replaces the result:
    // with 1.5 the fire runs at 1.5 and not at 3.
    if (name == "tallfire") sprite->setSpeedScale(sprite->speedScale() * 2);
    if (name == "wave") sprite->setScale({1, 2});
    if (std::string_view s = attr("scale"); !s.empty()) {
        // Two numbers such as "2,0.5" replace the scale set so far and do not multiply it.
        // Anything else is reported and leaves it alone.
        const auto parts = splitText(s, ",");
        if (parts.size() == 2) {
            sprite->setScale({rk::toReal(parts[0]), rk::toReal(parts[1])});
        } else {
            complain("bad attribute scale");
        }
    }
    // The attribute can switch the mirroring on but not off, so a mirrored template stays
    // mirrored.
    if (flagAttr("flip")) sprite->setFlipH(true);
    if (std::string_view s = attr("speed"); !s.empty()) sprite->setSpeedScale(rk::toReal(s));
    if (std::string_view c = attr("color"); !c.empty()) {
        const auto parts = splitText(c, ",");
        // All four parts must have text, so "1,0.5,0.5" and "1,,0.5,1" are both reported and the
        // colour set so far remains.
        const bool four = parts.size() == 4 &&
                          std::none_of(parts.begin(), parts.end(), [](std::string_view p) { return p.empty(); });
        if (four) {
            sprite->setModulate({rk::toReal(parts[0]), rk::toReal(parts[1]), rk::toReal(parts[2]),
                                 rk::toReal(parts[3])});
        } else {
            complain("bad attribute color");
        }
    }
    const rk::Vec2 at = wholePos();
    if (std::string_view r = attr("rotate"); !r.empty()) {
        // The holder carries position and rotation, and the sprite sits at its origin. Leaving the
        // position on the sprite as well would apply it twice.
        auto holder = std::make_unique<rk::Node2D>("AnimationHolder");
        holder->setPosition(at);
        holder->setRotationDegrees(static_cast<double>(rk::toInt(r)));
        sprite->setPosition({0, 0});
        holder->addChildNode(std::move(sprite));
        addToPortal(std::move(holder));
    } else {
        sprite->setPosition(at);
        addToPortal(std::move(sprite));
    }
    L.noteCreated(levelId_);
}

// --- points ---

void Call::portal(std::string_view type) {
    // "PORTAL3" has seven characters and gives team 3; plain "PORTAL" has six and gives team 0.
    const int team = type.size() == 7 ? type[6] - '0' : 0;
    L.addPortal(offsetPos(), team);
    L.noteCreated(levelId_);
}

// "STARTPOSITION" is 13 characters long, so index 13 is the digit: "STARTPOSITION4" fills point 4.
// The point is just stored; randomStart() may draw it after the loop.
void Call::startPointN(std::string_view type) { L.setStartPositionAt(type[13] - '0', wholePos()); }

void Call::startPoint() {
    const int level = L.whatLevel();
    // These levels take their start from the numbered points in randomStart(), so a plain start
    // point is ignored.
    if (level == 10 || level == 12 || level == 13) return;
    L.setStartPosition(wholePos());
    placePlayers(wholePos());
}

// Trophies exist in game mode 2 alone. The table admits "FLAG1" to "FLAG4", so index 4 is a digit
// from 1 to 4. Node name and join record use that team number where other props use the instance
// id.
void Call::teamFlag(std::string_view type) {
    if (L.connectionGameMode() != 2) return;
    const int team = type[4] - '0';
    LoadedProp* prop = nullptr;
    rk::Node2D* node = nullptr;
    auto owned = make<LoadedProp>("Trophy", prop, node);
    if (!owned) return;
    const rk::Vec2 at = filePos();
    node->setPosition(at);
    prop->propFields().originalLocation = at;
    prop->propFields().team = team;
    node->setName("Trophy_" + std::to_string(team));
    L.setFlagPosition(team, wholePos());
    addToPortal(std::move(owned));
    L.noteCreated(levelId_);
    if (host()) {
        Json r = joinRecord("3", team, at);
        r["e"] = r["x"];
        r["r"] = r["y"];
        L.appendLateJoin(LateJoinList::totalTrophies, r);
    }
}

// --- props ---

void Call::tree() {
    LoadedProp* prop = nullptr;
    rk::Node2D* node = nullptr;
    auto owned = make<LoadedProp>("tree", prop, node);
    if (!owned) return;
    PropFields& f = prop->propFields();
    const rk::Vec2 at = offsetPos();
    node->setPosition(at);
    node->setModulate({1, 1, 1, 0.95});
    f.treeType = static_cast<int>(rk::roundDraw(L.random(), 0, 38));
    node->setName("Tree_" + std::to_string(owned->instanceId()));
    int picture = -1;
    // The attribute forces a sitter; otherwise a draw from 0 to 60 below 10 gives one to about a
    // tree in six. With the attribute set the draw does not take place.
    const bool sitter = intAttr("sitter") == 1 || rk::randReal(L.random(), 0, 60) < 10;
    if (sitter) {
        picture = static_cast<int>(rk::roundDraw(L.random(), 0, 16));
        auto* sitObj = node->emplaceChild<rk::Node2D>("sitObj");
        sitObj->setZIndex(8);
        auto* pic = sitObj->emplaceChild<rk::Sprite>("sitter");
        // The pictures are numbered from 1: a draw of 4 shows "treesit5.png". The late-join record
        // stores the drawn number, and -1 for a tree without a sitter.
        pic->setTexture("Graphics/trees/treesit" + std::to_string(picture + 1) + ".png");
        pic->setPosition({0, -100});
        f.sitObj = sitObj;

        // Besides the picture the sitter is a character of its own, placed 100 above the tree's
        // position like the picture. If its scene is missing, the tree still appears with the
        // picture.
        LoadedCharacter* npc = nullptr;
        rk::Node2D* npcNode = nullptr;
        auto npcOwned = make<LoadedCharacter>("NPC", npc, npcNode);
        if (npcOwned) {
            CharacterFields& c = npc->characterFields();
            npcNode->setPosition(at - rk::Vec2{0, 100});
            c.isAntifa = true;
            c.enemyType = -1;
            c.movementMode = 8;
            c.processRegardless = 1;
            c.enemyNPCActivated = true;
            c.talkText = speechText(attr("say"));
            c.objMapID = levelId_;
            // Tree and sitter know each other by instance id: this field holds the tree,
            // `theSitter` below holds the character.
            c.isSitting = static_cast<std::int64_t>(owned->instanceId());
            const std::uint64_t sid = npcOwned->instanceId();
            npcNode->setName("NPC_" + std::to_string(sid));
            f.theSitter = sid;
            if (host()) c.clientSkin = 3;
            addToPortal(std::move(npcOwned));
            L.registerCharacter(sid, -1, levelId_);
            if (announce()) {
                Json e = ceEvent(-1, sid, at - rk::Vec2{0, 100});
                e["k"] = 3;
                e["zo"] = 0;
                pushEvent(std::move(e));
            }
        }
    }
    const std::uint64_t id = owned->instanceId();
    addToPortal(std::move(owned));
    L.noteCreated(levelId_);
    L.addToList(LevelIdList::objTrees, id);
    if (host()) {
        Json r;
        r["i"] = id;
        // The tree's record keeps the exact position, unlike those built with joinRecord(), and it
        // has no list code.
        r["x"] = at.x;
        r["y"] = at.y;
        r["s"] = picture;
        L.appendLateJoin(LateJoinList::totalTrees, r);
    }
}

// Built directly and not from a scene, so there is no failure to handle.
void Call::door() {
    auto owned = std::make_unique<Door>();
    Door* d = owned.get();
    if (flagAttr("radio")) d->doorType = 1;
    d->setPosition(offsetPos());
    // The destination is shifted by the same offset as the door, so both stay together when a
    // piece of the level is moved.
    d->destination = L.aJ() + rk::Vec2{realAttr("dx"), realAttr("dy")};
    if (std::string_view s = attr("size"); !s.empty()) d->destinationsize = static_cast<int>(rk::toInt(s));
    const std::uint64_t id = d->instanceId();
    d->setName("Door_" + std::to_string(id));
    if (host()) {
        Json r = joinRecord("5", id, d->position());
        r["a"] = static_cast<std::int64_t>(std::trunc(d->destination.x));
        r["b"] = static_cast<std::int64_t>(std::trunc(d->destination.y));
        r["c"] = d->destinationsize;
        r["t"] = d->doorType;
        // Doors share this list with flags; the code "5" against "4" tells the records apart.
        L.appendLateJoin(LateJoinList::totalFlags, r);
    }
    addToPortal(std::move(owned));
    L.noteCreated(levelId_);
}

void Call::senate() {
    const rk::Vec2 at = filePos();
    auto [owned, prop, node, id] = makeProp("Senate", "Senate_", at);
    if (!owned) return;
    // Copied into a string, because attribute text is a view that does not belong to this class.
    prop->propFields().which = std::string(attr("which"));
    addToPortal(std::move(owned));
    L.noteCreated(levelId_);
    L.addToList(LevelIdList::objSenate, id);
    if (host()) {
        Json r = joinRecord("8", id, at);
        r["t"] = std::string(attr("which"));
        L.appendLateJoin(LateJoinList::totalSenate, r);
    }
    if (announce()) {
        Json e;
        e["a"] = "cs";
        e["t"] = std::string(attr("which"));
        e["i"] = id;
        e["x"] = at.x;
        e["y"] = at.y;
        pushEvent(std::move(e));
    }
}

// The node's name starts with "Item_", the same prefix that item() uses. The record is built in
// any case, because the event below takes its whole-number position from it.
void Call::bannerDrop() {
    const rk::Vec2 at = offsetPos();
    auto [owned, prop, node, id] = makeProp("BannerDrop", "Item_", at);
    if (!owned) return;
    PropFields& f = prop->propFields();
    f.itemType = lowerAttr("bannertype");
    f.startUnfurled = flagAttr("dropped") ? 1 : 0;
    addToPortal(std::move(owned));
    L.noteCreated(levelId_);
    Json r;
    r["j"] = "10";
    r["i"] = id;
    r["x"] = static_cast<std::int64_t>(std::trunc(at.x));
    r["y"] = static_cast<std::int64_t>(std::trunc(at.y));
    r["t"] = f.itemType;
    r["s"] = f.startUnfurled;
    if (host()) L.appendLateJoin(LateJoinList::totalBanners, r);
    if (announce()) {
        Json e;
        e["a"] = "bd";
        e["i"] = id;
        e["t"] = f.itemType;
        e["x"] = r["x"];
        e["y"] = r["y"];
        e["s"] = f.startUnfurled;
        pushEvent(std::move(e));
    }
}

void Call::item() {
    const std::string kind = lowerAttr("itemtype");
    const rk::Vec2 at = offsetPos();
    // These two kinds become wrecks made from the "Shell" scene; the rest of the kinds are turned
    // into ordinary pickups further down.
    if (kind == "tank" || kind == "riottruck") {
        WreckItemSetup* prop = nullptr;
        rk::Node2D* node = nullptr;
        auto owned = make<WreckItemSetup>("Shell", prop, node);
        if (!owned) return;
        node->setPosition(at);
        const std::uint64_t id = owned->instanceId();
        rk::Node2D* portal = L.portal();
        if (!portal) {
            complain("the level has no portal");
            return;
        }
        const bool tank = kind == "tank";
        // Added at the end of the frame, then turned into its wreck.
        auto shared = std::make_shared<std::unique_ptr<rk::Node>>(std::move(owned));
        // The deferred call runs later, when the portal may be gone, so it goes through a
        // reference that is checked again. The shared wrapper keeps the lambda copyable; if the
        // call gives up, the shell is freed with its last copy.
        rk::NodeRef<rk::Node2D> portalRef(portal);
        portal->callDeferred([shared, prop, tank, portalRef] {
            rk::Node2D* p = portalRef.get();
            if (!p || !*shared) return;
            // The shell has to be in the tree before it is turned into a wreck. `prop` stays valid
            // after the move because the portal then owns the same object.
            p->addChildNode(std::move(*shared));
            if (tank) {
                prop->becomeTankItem("5", "6");
            } else {
                prop->becomeRiotTruckItem("7");
            }
        });
        L.noteCreated(levelId_);
        if (host()) {
            Json r = joinRecord("2", id, at);
            r["t"] = kind;
            L.appendLateJoin(LateJoinList::totalItems, r);
        }
        return;
    }
    LoadedProp* prop = nullptr;
    rk::Node2D* node = nullptr;
    auto owned = make<LoadedProp>("Item", prop, node);
    if (!owned) return;
    const std::uint64_t id = owned->instanceId();
    node->setPosition(at);
    node->setName("Item_" + std::to_string(id));
    PropFields& f = prop->propFields();
    f.itemType = pickupKind(kind);
    // The kind after pickupKind(), which may differ from the text in the file. It is copied
    // because the node is given away on the next line and the text is still needed for the respawn
    // entry, the record and the event.
    const std::string placed = f.itemType;
    addToPortal(std::move(owned));
    L.noteCreated(levelId_);
    // Just these three kinds are entered for respawning, under the id of the item placed now.
    if (placed == "molotov" || placed == "pizza" || placed == "bricks") L.addRespawnItem(id, placed, at);
    if (host()) {
        Json r = joinRecord("2", id, at);
        r["t"] = placed;
        L.appendLateJoin(LateJoinList::totalItems, r);
    }
    if (announce()) {
        Json e;
        e["a"] = "ci";
        e["i"] = id;
        e["t"] = placed;
        // A placed pickup rests: without "d" its copies do not fly.
        pushEvent(whole(at, std::move(e)));
    }
}

void Call::tag() {
    const rk::Vec2 at = offsetPos();
    auto [owned, prop, node, id] = makeProp("Tag", "Tag_", at);
    if (!owned) return;
    prop->propFields().tagType = upperAttr("tagtype");
    if (host()) {
        Json r = joinRecord("7", id, at);
        // Read from the prop while this method still owns it, which is why the record comes before
        // the move.
        r["t"] = prop->propFields().tagType;
        L.appendLateJoin(LateJoinList::totalTags, r);
    }
    addToPortal(std::move(owned));
    L.noteCreated(levelId_);
}

void Call::flag() {
    const rk::Vec2 at = filePos();
    auto [owned, prop, node, id] = makeProp("Flag", "Flag_", at);
    if (!owned) return;
    std::string kind = lowerAttr("flagtype");
    // Two spellings of one flag are brought to a single name before the prop and the record see
    // it.
    if (kind == "blackandred") kind = "redandblack";
    prop->propFields().flagType = kind;
    if (host()) {
        Json r = joinRecord("4", id, at);
        r["t"] = kind;
        L.appendLateJoin(LateJoinList::totalFlags, r);
    }
    addToPortal(std::move(owned));
    L.noteCreated(levelId_);
}

void Call::movable() {
    // Created when the connection type is 0 and skipped for a host, so there is no record or event
    // to write.
    if (L.connectionType() != 0) return;
    LoadedProp* prop = nullptr;
    rk::Node2D* node = nullptr;
    auto owned = make<LoadedProp>("Movable", prop, node);
    if (!owned) return;
    node->setPosition(offsetPos());
    // Named after the node counter and not the instance id. run() raises the counter for each
    // node, so two movables of one file get different names.
    node->setName("Movable_" + std::to_string(L.enemyCounter()));
    prop->propFields().movableType = lowerAttr("movabletype");
    addToPortal(std::move(owned));
    L.noteCreated(levelId_);
}

void Call::window() {
    const rk::Vec2 at = offsetPos();
    auto [owned, prop, node, id] = makeProp("Window", "Window_", at);
    if (!owned) return;
    PropFields& f = prop->propFields();
    f.windowType = upperAttr("windowtype");
    f.items = std::string(attr("items"));
    f.friendly = std::string(attr("friendly"));
    if (host()) {
        Json r = joinRecord("1", id, at);
        r["t"] = f.windowType;
        r["g"] = f.friendly;
        L.appendLateJoin(LateJoinList::totalWindows, r);
    }
    // Copied before the node is moved away, since the choice of handle below comes after that.
    const std::string kind = f.windowType;
    rk::Node* added = addToPortal(std::move(owned));
    L.noteCreated(levelId_);
    if (kind == "INSIDECAPITOLDOOR") L.setHandle(LevelHandle::insideCapitolDoor, added);
    if (kind == "VOSTRELGATE") L.setHandle(LevelHandle::vostrelTowerGate, added);
}

// Three ranges with gaps: 13 and 20 are accepted, 14 to 19 and 29 are not.
bool carKindInRange(std::int64_t k) { return (k >= 1 && k <= 13) || (k >= 20 && k <= 28) || (k >= 30 && k <= 38); }

void Call::car() {
    const std::string_view kindText = attr("cartype");
    const std::int64_t kind = rk::toInt(kindText);
    // The text is tested as well as the value, so an empty or non-numeric "cartype" is reported
    // instead of passing as some number.
    if (!rk::isWholeNumber(kindText) || !carKindInRange(kind)) {
        complain("bad attribute cartype=\"" + std::string(kindText.substr(0, 40)) + "\"");
        return;
    }
    const rk::Vec2 at = offsetPos();
    auto [owned, prop, node, id] = makeProp("Car", "Car_", at);
    if (!owned) return;
    PropFields& f = prop->propFields();
    f.carType = static_cast<int>(kind);
    f.dropPath = upperAttr("drop_path");
    f.isMover = lowerAttr("mover");
    // Other text, or none, leaves the field at its default.
    if (const std::string start = upperAttr("start"); start == "NOW" || start == "LATER") f.isMoverStart = start;
    f.isVostrel = std::string(attr("vostrel"));
    f.flip_h = lowerAttr("direction");
    rk::Node* carNode = addToPortal(std::move(owned));
    // The car must be in the tree before riders are made, because they are tied to it below;
    // without a portal nothing further is recorded.
    if (!carNode) return;

    if (f.isMover == "militia" && kind == 6) {
        // Offsets from the car's position: with the car at (100, 50) the riders sit at (85, 42)
        // and (140, 42).
        const std::array<rk::Vec2, 2> seats{rk::Vec2{-15, -8}, rk::Vec2{40, -8}};
        for (const rk::Vec2 seat : seats) {
            ++L.enemyCounter();
            LoadedCharacter* rider = nullptr;
            rk::Node2D* riderNode = nullptr;
            auto riderOwned = make<LoadedCharacter>("EnemyMilitia", rider, riderNode);
            if (!riderOwned) continue;
            CharacterFields& c = rider->characterFields();
            c.movementMode = 6;
            c.enemyType = 7;
            c.isAttached = static_cast<std::int64_t>(id);
            c.objMapID = levelId_;
            const rk::Vec2 pos = at + seat;
            riderNode->setPosition(pos);
            const std::uint64_t rid = riderOwned->instanceId();
            riderNode->setName("Enemy_" + std::to_string(rid));
            // A rider's event is queued ahead of the car's own, which follows at the end of the
            // method.
            if (announce()) pushEvent(ceEvent(7, rid, pos));
            rk::Node* added = addToPortal(std::move(riderOwned));
            L.registerCharacter(rid, 7, levelId_);
            f.riders.push_back(rid);
            // A rider sits inside the car's outline, so the pair is excluded from colliding with
            // each other.
            if (added) L.addCollisionException(added, carNode);
        }
    }
    L.noteCreated(levelId_);
    Json r = joinRecord("6", id, at);
    r["t"] = f.carType;
    r["f"] = f.flip_h;
    r["e"] = f.isVostrel;
    r["m"] = f.isMover;
    if (!f.riders.empty()) r["r"] = std::to_string(f.riders[0]) + "," + std::to_string(f.riders[1]);
    if (host()) {
        L.appendLateJoin(LateJoinList::totalCars, r);
        // A car with a "mover" text goes on a second list as well, by id alone.
        if (!f.isMover.empty()) {
            Json m;
            m["i"] = id;
            L.appendLateJoin(LateJoinList::totalCarsMoving, m);
        }
    }
    if (announce()) {
        Json e;
        e["a"] = "ca";
        // The event repeats the late-join record without its list code, so a key added to the
        // record reaches both.
        for (auto it = r.begin(); it != r.end(); ++it) {
            if (it.key() != "j") e[it.key()] = it.value();
        }
        pushEvent(std::move(e));
    }
}

// --- characters ---

void Call::nurse() {
    LoadedCharacter* ch = nullptr;
    rk::Node2D* node = nullptr;
    auto owned = make<LoadedCharacter>("Nurse", ch, node);
    if (!owned) return;
    CharacterFields& c = ch->characterFields();
    const std::uint64_t id = owned->instanceId();
    const rk::Vec2 at = offsetPos();
    node->setPosition(at);
    c.enemyType = -3;
    c.movementMode = static_cast<int>(intAttr("movementmode"));
    // Just an explicit "false" switches her off; a missing attribute leaves the default.
    if (upperAttr("active") == "FALSE") c.enemyNPCActivated = false;
    node->setName("NPC_" + std::to_string(id));
    if (flagAttr("process")) c.processRegardless = 1;
    c.talkText = speechText(attr("say"));
    c.pathIndex = upperAttr("path");
    c.objMapID = levelId_;
    if (L.whatLevel() == 1 || L.whatLevel() == 6) ch->showTriangle();
    addToPortal(std::move(owned));
    if (announce()) pushEvent(ceEvent(-3, id, at));
    L.registerCharacter(id, -3, levelId_);
    // Story slot 1 counts the nurses, one more for each that is created.
    L.setStorySlot(1, L.storySlot(1) + 1);
}

// One method for two kinds: the patrol differs in scene, in its type (-5 against -4) and in
// joining the police list that police enemies use too.
void Call::bystander(bool patrol) {
    LoadedCharacter* ch = nullptr;
    rk::Node2D* node = nullptr;
    auto owned = make<LoadedCharacter>(patrol ? "NPC_Liberal_PeacePatrol" : "NPC_Liberal", ch, node);
    if (!owned) return;
    if (!owned) return;
    CharacterFields& c = ch->characterFields();
    const int type = patrol ? -5 : -4;
    const std::uint64_t id = owned->instanceId();
    const rk::Vec2 at = offsetPos();
    c.enemyType = type;
    c.movementMode = static_cast<int>(intAttr("movementmode"));
    // Mode 13 is the one that needs a partner, so "attachedto" is read for it alone.
    if (c.movementMode == 13) c.attachedID = intAttr("attachedto");
    if (c.movementMode == 10) ch->showTriangle();
    if (flagAttr("process")) c.processRegardless = 1;
    node->setPosition(at);
    node->setName("NPC_" + std::to_string(id));
    c.talkText = speechText(attr("say"));
    if (flagAttr("zombie")) c.isZombie = 1;
    c.pathIndex = upperAttr("path");
    c.objMapID = levelId_;
    // The sign is attached while this method still owns the character, so both enter the tree
    // together.
    if (std::string_view s = attr("sign"); !s.empty()) makeSign(*owned, c, s);
    const int zombie = c.isZombie;
    addToPortal(std::move(owned));
    L.registerCharacter(id, type, levelId_);
    if (patrol) L.addToList(LevelIdList::objPoliceID, id);
    if (announce()) {
        Json e = ceEvent(type, id, at);
        e["zo"] = zombie;
        pushEvent(std::move(e));
    }
}

// The order matters: mode and type are settled first, then the activation block may change mode,
// path and protection, and the values for the event are copied last, before the node is given
// away.
void Call::npc() {
    LoadedCharacter* ch = nullptr;
    rk::Node2D* node = nullptr;
    auto owned = make<LoadedCharacter>("NPC", ch, node);
    if (!owned) return;
    CharacterFields& c = ch->characterFields();
    const std::uint64_t id = owned->instanceId();
    const rk::Vec2 at = offsetPos();
    c.movementMode = static_cast<int>(intAttr("movementmode"));
    if (c.movementMode == 13) c.attachedID = intAttr("attachedto");
    c.isAntifa = flagAttr("antifa");
    node->setPosition(at);
    if (flagAttr("zombie")) c.isZombie = 1;
    if (c.movementMode == 10) {
        ch->showTriangle();
        if (netFile_) {
            auto icon = std::make_unique<rk::Sprite>("MutualAid");
            icon->setTexture("Graphics/mutualaid.png");
            // The icon is a separate node in the portal and not a child of the character, so it
            // gets a full position, 28 further along y.
            icon->setPosition(at + rk::Vec2{0, 28});
            addToPortal(std::move(icon));
        }
    }
    if (const auto protect = intAttr("protect"); protect != 0) c.protectID = protect;
    if (std::string_view s = attr("sign"); !s.empty()) makeSign(*owned, c, s);
    if (flagAttr("process")) c.processRegardless = 1;
    // An ordinary character is -1 and one with a shield -2; an umbrella below gives -2 as well,
    // with or without a shield.
    c.enemyType = flagAttr("shield") ? -2 : -1;
    if (std::string_view u = attr("umbrella"); !u.empty()) {
        ch->addUmbrella(upperText(u) == "RAINBOW");
        c.enemyType = -2;
    }
    node->setName("NPC_" + std::to_string(id));
    c.talkText = speechText(attr("say"));
    c.storyStatus = upperAttr("story");
    c.pathIndex = upperAttr("path");
    c.objMapID = levelId_;
    // Mode 4 from the file is read as 3. After this line mode 4 can just mean a character that the
    // host branch below has set to wait.
    if (c.movementMode == 4) c.movementMode = 3;

    const std::string active = upperAttr("active");
    rk::Node2D* p1 = L.player(1);
    if (host()) {
        // On a host, "false", or "true" together with mode 5, leaves the character waiting:
        // inactive, with a triangle, in mode 4 on the path "POST". Mode 10 keeps its own mode and
        // path.
        if (active == "FALSE" || (active == "TRUE" && c.movementMode == 5)) {
            c.enemyNPCActivated = false;
            ch->showTriangle();
            if (c.movementMode != 10) {
                c.movementMode = 4;
                c.pathIndex = "POST";
            }
        } else {
            if (c.movementMode == 3 && active == "TRUE") ch->showTriangle();
            // Tests the state from before the next line, which switches the character on; in the
            // other order the exception would not be added.
            if (!c.enemyNPCActivated && c.movementMode != 10 && p1) L.addCollisionException(node, p1);
            c.enemyNPCActivated = true;
        }
    } else if (active == "FALSE") {
        c.enemyNPCActivated = false;
        ch->showTriangle();
    } else if (c.movementMode == 3) {
        ch->showTriangle();
    } else {
        rk::Node2D* p2 = L.twoPlayerMode() ? L.player(2) : nullptr;
        // Off a host, a character that is neither inactive nor in mode 3 gets collision exceptions
        // with the players, except in mode 10.
        if (c.movementMode != 10) {
            if (p1) L.addCollisionException(p1, node);
            if (p2) L.addCollisionException(p2, node);
        }
        if (L.twoPlayerMode()) {
            // Two players share out these characters by an even draw: 1 gives player 2, 0 gives
            // player 1. The result replaces a "protect" value read above.
            const int owner = rk::roundDraw(L.random(), 0, 1) == 1 ? 2 : 1;
            c.protectID = owner;
            ch->changeComradeColor(owner);
        }
    }

    int skin = 0;
    if (host()) {
        // The host settles the look and sends it as "k": 3 for antifa, otherwise a draw from 1 to
        // 4. Without a host it stays 0.
        skin = c.isAntifa ? 3 : static_cast<int>(rk::roundDraw(L.random(), 1, 4));
        c.clientSkin = skin;
    }
    const int type = c.enemyType;
    const int zombie = c.isZombie;
    addToPortal(std::move(owned));
    L.registerCharacter(id, type, levelId_);
    if (announce()) {
        Json e = ceEvent(type, id, at);
        e["k"] = skin;
        e["zo"] = zombie;
        pushEvent(std::move(e));
    }
}

// Banner kinds that end up as signs in the hands of characters; see bannerHolders().
bool holderBannerKind(int kind) { return kind == -60 || kind == -61 || kind == 50 || kind == 51; }

void Call::banner() {
    const int kind = static_cast<int>(intAttr("bannertype"));
    // A host skips other kinds below 100. The holder kinds are let through although they do not
    // stay: bannerHolders() needs them to find the holders and removes them afterwards.
    if (host() && !(kind >= 100 || holderBannerKind(kind))) return;
    LoadedCharacter* ch = nullptr;
    rk::Node2D* node = nullptr;
    auto owned = make<LoadedCharacter>("EnemyBanner", ch, node);
    if (!owned) return;
    CharacterFields& c = ch->characterFields();
    const std::uint64_t id = owned->instanceId();
    node->setPosition(offsetPos());
    c.movementMode = static_cast<int>(intAttr("movementmode"));
    c.bannerHolders = std::string(attr("holders"));
    c.bannerType = kind;
    c.alertTexts = shoutTexts(attr("say"));
    c.enemyNPCActivated = false;
    node->setName("Enemy_" + std::to_string(id));
    c.objMapID = levelId_;
    c.pathIndex = upperAttr("path");
    if (!stageDigit_.empty()) c.storyStatus = stageDigit_;
    // The sign of the kind decides: 50 gives 100, while -60 and 0 give -100. bannerHolders()
    // recognises banners in the register by these two types.
    const int type = kind > 0 ? 100 : -100;
    c.enemyType = type;
    if (flagAttr("process")) c.processRegardless = 1;
    rk::Node* added = addToPortal(std::move(owned));
    if (L.whatLevel() == 2 && levelId_ == 1119 && added) L.setHandle(LevelHandle::orvantis, added);
    L.registerCharacter(id, type, levelId_);
}

// --- enemies ---

void Call::enemy(const EnemyKind& kind, std::string_view type) {
    const int difficulty = L.difficultyRating();
    int selector = kind.pairOffset != 0 && difficulty == 3 ? 1 : 0;
    if (host() && kind.thinning != 0) {
        // On a host, thinned kinds may drop out: the element is skipped when the draw rounds to 1.
        // The upper end of the draw comes from the level, doubled unless the thinning is 2.
        const double range = kind.thinning == 2 ? L.serverRandom() : 2.0 * L.serverRandom();
        if (rk::roundDraw(L.random(), 0, range) == 1) selector = -3;
    }
    // Comes last and so overrides both the pair and the thinning: in these files difficulty 2
    // takes the kind's stage2 number and higher ones take stage3.
    if (kind.stage2 >= 0 && contains(file_, "level3stage") && difficulty >= 2) {
        selector = difficulty == 2 ? kind.stage2 : kind.stage3;
    }
    L.difi() = selector;
    if (selector == -3) return;
    if (selector == 0) {
        createEnemy(kind, type, L.aJ() + filePos(), selector);
    } else if (selector == 1) {
        const double x = static_cast<double>(intAttr("x"));
        const double y = realAttr("y");
        const double first = kind.pairOffset;
        // With an offset of 40 and x = 500, one enemy stands at 460 and, in half of the cases,
        // another at 540.
        if (rk::roundDraw(L.random(), 0, 1) != 1) createEnemy(kind, type, L.aJ() + rk::Vec2{x + first, y}, selector);
        createEnemy(kind, type, L.aJ() + rk::Vec2{x - first, y}, selector);
    } else {
        // Runs from 0 up to and including the selector, so 2 makes three enemies, all at the same
        // position.
        for (int k = 0; k <= selector; ++k) createEnemy(kind, type, L.aJ() + filePos(), selector);
    }
}

// Fills the common fields, then those the kind's option bits allow, then the special cases by
// kind. Attributes whose bit is missing are ignored without a console line.
void Call::createEnemy(const EnemyKind& kind, std::string_view type, rk::Vec2 at, int selector) {
    using K = EnemyKindId;
    const bool limo = type == "ENEMY_LIMO";
    LoadedCharacter* ch = nullptr;
    rk::Node2D* node = nullptr;
    auto owned = make<LoadedCharacter>(limo ? "EnemyLimo" : kind.scene, ch, node);
    if (!owned) return;
    CharacterFields& c = ch->characterFields();
    const std::uint64_t id = owned->instanceId();
    const std::uint16_t opt = kind.options;

    c.enemyType = kind.code;
    node->setPosition(at);
    if (kind.id != K::Camera) c.movementMode = static_cast<int>(intAttr("movementmode"));
    c.alertTexts = shoutTexts(attr("say"));
    c.pathIndex = upperAttr("path");
    // Comes after the "path" attribute so that the route drawn for the whole file wins.
    if ((opt & kTakesRouteOverride) && !routeOverride_.empty()) c.pathIndex = routeOverride_;
    c.objMapID = levelId_;
    if (opt & kReadsStory) c.storyStatus = upperAttr("story");
    // In a level 4 stage file the digit replaces the story text read one line above.
    if ((opt & kTakesStageDigit) && !stageDigit_.empty()) c.storyStatus = stageDigit_;
    if (opt & kReadsProtect) c.protectID = intAttr("protect");
    if ((opt & kReadsProcess) && flagAttr("process")) c.processRegardless = 1;
    if ((opt & kReadsZombie) && flagAttr("zombie")) c.isZombie = 1;
    if ((opt & kReadsRiotmode) && flagAttr("riotmode")) c.localPoliceStatus = 1;
    if (opt & kReadsSign) {
        if (std::string_view s = attr("sign"); !s.empty()) makeSign(*owned, c, s);
    }
    node->setName("Enemy_" + std::to_string(id));

    switch (kind.id) {
        case K::ProudBoy:
        case K::Cop:
            if (flagAttr("pepperspray")) {
                c.weapon = 1;
                c.weaponAmmo = 100;
            }
            break;
        case K::BikeCop:
            if (flagAttr("pepperspray")) {
                c.weapon = 1;
                c.weaponAmmo = 1000;
            }
            if (c.movementMode == 44) {
                // Guards remember the place where they were put and the direction to watch; riot
                // cops below do the same on the "guard" flag instead of the mode.
                c.var7 = at;
                c.var8 = static_cast<double>(intAttr("guarddir"));
            }
            break;
        case K::RiotCop:
            if (flagAttr("guard")) {
                c.var6 = -5;
                c.var7 = at;
                c.var8 = static_cast<double>(intAttr("guarddir"));
            }
            break;
        case K::Agent:
            // Stored as a square, 1225 for a distance of 35.
            if (flagAttr("guard")) c.enemySprayRange = 35 * 35;
            break;
        case K::Ripper:
            // Overrides the mode taken from the file.
            c.movementMode = 59;
            if (L.whatLevel() == 14) {
                rk::Node* levelNode = L.levelNode();
                // The arrow hangs on the level node, not in the portal, and follows the enemy by
                // id. Without a level node no widget is made.
                if (std::unique_ptr<Indicate> arrow = levelNode ? makeWidget<Indicate>("Indicate") : nullptr) {
                    arrow->indicateType = 6;
                    arrow->following = id;
                    levelNode->addChildNode(std::move(arrow));
                }
            }
            break;
        case K::Gator: c.bannerHolder1Z = upperAttr("direction") == "LEFT" ? 1 : 2; break;
        case K::Pelko:
            if (std::string_view s = attr("skin"); !s.empty()) c.clientSkin = static_cast<int>(rk::toInt(s));
            if (L.whatLevel() == 6 && attr("skin") != "4") L.addToList(LevelIdList::notables, id);
            break;
        case K::Cart:
        case K::Cybersuck:
            // These two path names act as markers: the enemy goes on the notables list and its
            // path becomes "POST", so the marker itself is not kept as a route.
            if (c.pathIndex == "SPACEGOLF" || c.pathIndex == "VEDDICK") {
                L.addToList(LevelIdList::notables, id);
                c.pathIndex = "POST";
            }
            if (limo) c.var5 = -6;
            break;
        case K::RiotTruck:
            if (L.whatLevel() == 8 &&
                std::find(kLevel8Trucks.begin(), kLevel8Trucks.end(), levelId_) != kLevel8Trucks.end()) {
                L.addToList(LevelIdList::allRT, id);
            }
            if (std::string_view s = attr("startangle"); !s.empty()) {
                // The same angle serves twice, as a number in the fields and as the name of the
                // first facing animation.
                c.bannerHolder2Z = static_cast<double>(rk::toInt(s));
                ch->setFacingAnimation(truckFacing(static_cast<int>(rk::toInt(s))));
            }
            break;
        case K::Tank:
            if (std::string_view s = attr("startangle"); !s.empty()) {
                c.enemyCameraStatus = static_cast<double>(rk::toInt(s));
            }
            break;
        case K::Camera:
            c.movementMode = 0;
            // The last letter of the type tells the variants apart: L gives 1, R gives 2 and other
            // camera types 3.
            c.enemyDroneStatus = type == "ENEMY_CAMERAL" ? 1 : type == "ENEMY_CAMERAR" ? 2 : 3;
            break;
        default: break;
    }

    // Copied out now because the node is given away next and the event below still needs them.
    const int zombie = c.isZombie;
    const int skin = c.clientSkin;
    const int mount = c.enemyDroneStatus;
    rk::Node* added = addToPortal(std::move(owned));
    if (!added) return;
    // Handles need the node as it stands in the tree, so they are set after it was added.
    if (kind.id == K::DarkCorvath) L.setHandle(LevelHandle::corvath, added);
    if (kind.id == K::DroneQueen) L.setHandle(LevelHandle::droneQueen, added);
    if (kind.id == K::Vostrel) {
        L.setHandle(LevelHandle::theBoss, added);
        L.setStorySlot(21, 1);
    }
    L.registerCharacter(id, kind.code, levelId_);
    if (kind.police) L.addToList(LevelIdList::objPoliceID, id);
    // Each enemy made for a pair raises the counter once more, on top of the count per node in
    // run().
    if (selector == 1) ++L.enemyCounter();
    if (announce()) {
        Json e = ceEvent(kind.code, id, at);
        if (opt & kReadsZombie) e["zo"] = zombie;
        if (kind.id == K::Pelko && skin != 0) e["k"] = skin;
        if (kind.id == K::Camera) e["q"] = mount;
        pushEvent(std::move(e));
    }
}

// --- after the loop ---

void Call::randomStart() {
    if (L.firstLoad() != 0) return;
    const int level = L.whatLevel();
    if (level != 19 && level != 12 && level != 13 && level != 10) return;
    if (L.connectionType() == 2) return;
    // Set before the draw, so the chance is used up even if level 10 has no point to offer and
    // returns early.
    L.firstLoad() = 1;
    const bool teams = L.connectionGameMode() == 3;
    // How many numbered points take part: 2 in level 19, 4 in level 12, and 4 in levels 13 and 10
    // for game mode 3, otherwise 7 and 6.
    const int n = level == 19 ? 2 : level == 12 ? 4 : level == 13 ? (teams ? 4 : 7) : (teams ? 4 : 6);
    rk::Vec2 at{};
    if (level == 10) {
        // Only the points the files set are drawn from, so an unset point can never be picked (nor hang the draw).
        std::vector<rk::Vec2> set;
        for (int k = 1; k <= n; ++k) {
            const rk::Vec2 p = L.startPositionAt(k);
            if (p.x != 0 || p.y != 0) set.push_back(p);
        }
        if (set.empty()) {
            rk::logLine("Level file " + file_ + ": no start point 1 to " + std::to_string(n) +
                        " is set; the level's start point stays");
            return;
        }
        const auto k = rk::roundDraw(L.random(), 1, static_cast<double>(set.size()));
        // With three points set, draws of 1 to 3 become the indexes 0 to 2.
        at = set[static_cast<std::size_t>(std::clamp<std::int64_t>(k, 1, static_cast<std::int64_t>(set.size())) - 1)];
    } else {
        const auto k = rk::roundDraw(L.random(), 1, n);
        at = L.startPositionAt(static_cast<int>(k));
    }
    L.setStartPosition(at);
    placePlayers(at);
}

// Hands each holder banner over to the characters named in its "holders" text: they get a sign of
// that kind, and the banner itself goes away.
void Call::bannerHolders() {
    // A copy, because banners are taken out of the register while the loop runs.
    const std::vector<RegisteredCharacter> entries = L.registeredCharacters();
    for (const RegisteredCharacter& banner : entries) {
        if (banner.enemyType != 100 && banner.enemyType != -100) continue;
        rk::Node* bannerNode = rk::instanceFromId(banner.id);
        auto* bc = dynamic_cast<LoadedCharacter*>(bannerNode);
        if (!bc) continue;
        const CharacterFields& bf = bc->characterFields();
        const int kind = bf.bannerType;
        if (holderBannerKind(kind) && !bf.bannerHolders.empty()) {
            std::string holders;
            for (char ch : bf.bannerHolders) {
                // Blanks are dropped first, so "12, 15" splits into the same two ids as "12,15".
                if (ch != ' ' && ch != '\t') holders += ch;
            }
            const auto parts = splitText(holders, ",");
            const std::int64_t first = parts.empty() ? 0 : rk::toInt(parts[0]);
            // With a single holder given, -100 stands in for the second id.
            const std::int64_t second = parts.size() > 1 ? rk::toInt(parts[1]) : -100;
            for (const RegisteredCharacter& holder : entries) {
                if (holder.levelId != first && holder.levelId != second) continue;
                rk::Node* holderNode = rk::instanceFromId(holder.id);
                auto* hc = dynamic_cast<LoadedCharacter*>(holderNode);
                if (!hc || holderNode == bannerNode) continue;
                // The holder's creation event may still be waiting in the queue; adding "sk" there
                // lets it carry the sign along. An event that has already left the queue is not
                // changed.
                for (Json& e : L.server_flush()) {
                    if (e.is_object() && e.value("a", "") == "ce" && e.contains("i") && e["i"].is_number() &&
                        e["i"].get<std::uint64_t>() == holder.id) {
                        e["sk"] = kind;
                    }
                }
                // The sign's type is the banner number as text, for example "50".
                makeSign(*holderNode, hc->characterFields(), std::to_string(kind));
                hc->signHanded();
            }
        }
        if (kind < 100) {
            L.unregisterCharacter(banner.id);
            // Deletion is put off, so the pointers and references used in this round stay valid to
            // its end. Banners of kind 100 and above remain in the level.
            bannerNode->queueFree();
        }
    }
}

}  // namespace

std::filesystem::path levelFolder() { return rk::dataRoot() / "levels"; }

// Level 4 with the part "stage5" gives "level4stage5.xml", a name on which prepare() bases its
// settings.
std::string levelFileName(int level, std::string_view part) {
    std::string name = "level" + std::to_string(level);
    name += part;
    name += ".xml";
    return name;
}

// The stem may hold letters, digits, "-" and "_", so neither a dot nor a path separator gets
// through and the name stays within the folder. The minimum of 5 demands at least one character
// before ".xml", since all_of accepts an empty stem.
bool isPlainLevelFileName(std::string_view name) {
    if (name.size() < 5 || name.size() > 64 || !name.ends_with(".xml")) return false;
    const std::string_view stem = name.substr(0, name.size() - 4);
    return std::all_of(stem.begin(), stem.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
               ch == '_';
    });
}

void loadXML(LoaderLevel& level, std::string_view file, bool alsoAdd, bool overwrite) {
    loadXML(levelFolder(), level, file, alsoAdd, overwrite);
}

void loadXML(const std::filesystem::path& folder, LoaderLevel& level, std::string_view file, bool alsoAdd,
             bool overwrite) {
    rk::XmlReader xml;
    bool opened = false;
    if (isPlainLevelFileName(file)) {
        opened = xml.open((folder / std::string(file)).string());
    } else {
        rk::logLine("Level file " + std::string(file.substr(0, 64)) + ": not a plain level file name");
    }
    // A refused or unopened file still goes through the call, so its offset reset and closing
    // passes take place. The Call object lives for this one file, and none of its members carry
    // over to the next.
    Call(level, file, alsoAdd, overwrite).run(xml, opened);
}

// The name matters even though no file is opened: prepare() derives its settings from it, and
// console lines quote it.
void loadXMLText(LoaderLevel& level, std::string_view file, std::string_view text, bool alsoAdd, bool overwrite) {
    rk::XmlReader xml;
    const bool opened = xml.openText(text);
    Call(level, file, alsoAdd, overwrite).run(xml, opened);
}

}  // namespace game
