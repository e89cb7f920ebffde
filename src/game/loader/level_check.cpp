// The level-file validator.
#include "game/loader/level_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/convert.h"
#include "engine/io/xml_reader.h"
#include "game/loader/enemy_kinds.h"
#include "game/loader/level_map.h"
#include "game/loader/level_text.h"

namespace game {
namespace {

// An element of `type` (whose `attribute` reads `value`, when one is named) inside the box [x0, x1] × [y0, y1].
struct Placement {
    std::string type;
    std::string attribute;
    std::string value;
    double x0, y0, x1, y1;
    std::string what;  // names it in the problem
};

// What a level's scripts rely on in its files.
struct LevelNeeds {
    int level;
    std::vector<std::string> files;   // besides level<N>.xml
    std::vector<std::string> routes;  // route names the scripts send characters along
    std::vector<std::string> types;   // element types that must appear at least once
    bool storyComrade = false;        // an NPC whose story is "1" (the level-1 alarm)
    std::vector<long> fixedIds;       // ids the scripts name, allowed inside the run-time range
    std::vector<std::pair<double, double>> doorEvents;  // coded door destinations this level must have
    std::vector<Placement> placements{};              // characters the level's fights and lines need
};

const std::vector<LevelNeeds>& needsTable() {
    static const std::vector<LevelNeeds> table{
        {1,
         {"level1stage2.xml", "level1net.xml"},
         {"ATTACK", "NURSE1"},
         {"STARTPOSITION", "NURSE", "STARTPOSITION1", "STARTPOSITION2", "STARTPOSITION3", "STARTPOSITION4"},
         true,
         {},
         {}},
        {2, {"level2stage2.xml", "level2pbriot.xml", "level2zombietown.xml"}, {}, {}, false, {1119}, {}},
        // Level 4: Pelko's plain skin, whose lines play only here, and the rally's small banners.
        {4,
         {},
         {},
         {},
         false,
         {},
         {},
         {{"ENEMY_PELKO", "skin", "0", 0, 0, 1e9, 1e9, "Pelko with skin 0"},
          {"BANNER", "bannertype", "-60", 0, 0, 1e9, 1e9, "small banner -60"},
          {"BANNER", "bannertype", "-61", 0, 0, 1e9, 1e9, "small banner -61"}}},
        // Level 3: the pirate whose line sends the player with its disk to the radio station, and the station.
        {3,
         {"level3stage2.xml", "level3stage3.xml", "level3stage4.xml", "level3stage5.xml", "level3stage6.xml",
          "level3strike.xml", "level3attackstrike.xml"},
         {},
         {},
         false,
         {},
         {},
         {{"ITEM", "itemtype", "pirate", 0, 0, 1e9, 1e9, "pirate"},
          {"DOOR", "radio", "TRUE", 0, 0, 1e9, 1e9, "radio station"}}},
        // Level 5: the boss whose eight copies end the level, the senate's two doors to it and the House stair
        // to the roof; the Tharvel boss in the senate chamber, its arena, and the crowd's big banners.
        {5,
         {},
         {},
         {"STARTPOSITION", "ENEMY_QANON"},
         false,
         {},
         {{1352, 1600}, {1314, 884}, {9382, 1584}},
         {{"ENEMY_QANON", "", "", 650, 627, 1900, 1745, "Tharvel boss in the senate"},
          {"BANNER", "bannertype", "50", 0, 0, 1e9, 1e9, "banner 50"},
          {"BANNER", "bannertype", "51", 0, 0, 1e9, 1e9, "banner 51"}}},
        {8, {"level8net.xml"}, {"LIBERAL"}, {"STARTPOSITION", "RIOTTRUCK"}, false,
         {1572, 1573, 1574, 1575, 1577, 1580, 1724, 1510, 1579}, {{2800, 2400}}},
        // Levels 7 and 9: the laser-tag waves and the colosseum's phases and showdown.
        {7,
         {"level7feds.xml", "level7pigs.xml", "level7velk.xml"},
         {"PINK1", "PINK2", "YELLOW1", "YELLOW2", "PURPLE1", "PURPLE2", "GREEN1", "GREEN2", "GUARD1", "GUARD2", "GUARD3",
          "GUARD4", "POST"},
         {"STARTPOSITION", "FLAG1", "FLAG2", "FLAG3", "FLAG4", "PORTAL1", "PORTAL2", "PORTAL3", "PORTAL4"},
         false,
         {},
         {}},
        {9,
         {"level9net.xml", "level9phase1.xml", "level9phase2.xml", "level9phase3.xml", "level9phase4.xml",
          "level9phase5.xml", "level9phase6.xml", "level9phase7.xml", "level9phase8.xml", "level9phase9.xml",
          "level9showdown.xml"},
         {},
         {"STARTPOSITION", "DOOR", "ENEMY_VOSTREL", "ENEMY_DARKCORVATH"},
         false,
         {},
         {{5992, 11760}}},
        // Level 6: the Mars colony, its tower and the spaceship.
        {6,
         {"level6coppipe.xml", "level6nurse.xml", "level6vostrel.xml", "level6net.xml"},
         {"SPACEGOLF", "VEDDICK", "POST", "CHASE"},
         {"STARTPOSITION", "ENEMY_PELKO", "WINDOW", "DOOR"},
         false,
         {},
         {{1081, 7137}, {1120, 5100}, {4361, 7179}, {7915, 8120}, {4384, 9563}, {970, 8500}, {1320, 3520},
          {1320, 3050}}},
        // Level 15: the highway's start chunk and the six chunks drawn at random, each in its own coordinates.
        {15,
         {"level15b.xml", "level15c.xml", "level15d.xml", "level15e.xml", "level15f.xml", "level15g.xml",
          "level15cattack.xml"},
         {},
         {"STARTPOSITION"},
         false,
         {},
         {}},
        // Levels 10, 12, 14 and 17: the timed waves' and zones' stage files, the random start points, the
        // routes the waves walk and level 17's exit doors into level 18.
        {10,
         {"level10velk.xml", "level10liberals.xml", "level10zombies.xml", "level10cops.xml", "level10net.xml"},
         {"MARCHEAST", "MARCHWEST", "SIDESTREETS"},
         {"STARTPOSITION1", "STARTPOSITION2", "STARTPOSITION3", "STARTPOSITION4", "STARTPOSITION5", "STARTPOSITION6",
          "STARTPOSITION7"},
         false,
         {},
         {},
         {{"ENEMY_COPBOSS", "", "", 0, 0, 1e9, 1e9, "cop boss"}}},
        {12,
         {"level10cops.xml", "level12net.xml"},
         {},
         {"STARTPOSITION1", "STARTPOSITION2", "STARTPOSITION3", "STARTPOSITION4"},
         false,
         {},
         {},
         {{"ENEMY_COPBOSS", "", "", 0, 0, 1e9, 1e9, "cop boss"}}},
        // Levels 11 and 13 (level 13's district and front files are named "level-1-<name>.xml").
        {11, {}, {"VELK"}, {"STARTPOSITION", "STARTPOSITION1", "STARTPOSITION4"}, false, {}, {}},
        // Level 13 also holds the banner drop at the forest occupation the police raid, in the zone that calls
        // the raid, and a banner to carry there.
        {13,
         {"level13net.xml", "level-1-scotus.xml", "level-1-copcity.xml", "level-1-amazon.xml",
          "level-1-texaszombies.xml", "level-1-floridazombies.xml", "level-1-texastanks.xml",
          "level-1-floridatanks.xml", "level-1-ultravelk.xml"},
         {},
         {"STARTPOSITION1", "STARTPOSITION2", "STARTPOSITION3", "STARTPOSITION4", "STARTPOSITION5",
          "STARTPOSITION6", "STARTPOSITION7"},
         false,
         {},
         {},
         {{"BANNERDROP", "bannertype", "nocopcity", 12750, 2054, 13477, 2470, "banner drop at the forest occupation"},
          {"ITEM", "itemtype", "bannerdrop", 0, 0, 1e9, 1e9, "banner to carry to the drop"}}},
        {14,
         {"level14justrippers.xml", "level14mideast.xml", "level14ripperwest.xml", "level14copraideast.xml",
          "level14copraidwest.xml", "level14comrades.xml", "level14copraidtanks.xml", "level14chuds.xml",
          "level14citycouncil.xml", "level14hollywood.xml"},
         {"RIPEAST", "RIPWEST"},
         {"STARTPOSITION", "TREE", "ENEMY_RIPPER"},
         false,
         {},
         {}},
        {17,
         {"level17stage4.xml", "level17stage5.xml"},
         {},
         {"STARTPOSITION"},
         false,
         {},
         {{3360, 4464}, {5000, 5200}, {7770, 3696}}},
        // Levels 16, 18, 19 and 20.
        {16, {"level16pyramid.xml", "level16sun.xml"}, {}, {"STARTPOSITION", "BANNER"}, false, {}, {}},
        {18,
         {"level18left.xml", "level18right.xml", "level18rush.xml", "level18press.xml", "level18final.xml"},
         {"UPPER RIGHT", "ALL AROUND"},
         {"STARTPOSITION", "PORTAL", "SENATE"},
         false,
         {},
         {{1352, 1600}, {1314, 884}, {1351, 1600}}},
        {19,
         {"level19sw.xml", "level19se.xml", "level19nw.xml", "level19cops.xml", "level19chud.xml", "level19left.xml",
          "level19bosses.xml"},
         {},
         {"STARTPOSITION", "STARTPOSITION1", "STARTPOSITION2", "DOOR"},
         false,
         {},
         {{13153, 11487}, {11248, 10000}, {14924, 9972}, {4361, 7179}}},
        {20,
         {"level20vostrel.xml", "level20limo.xml", "level20tanks.xml", "level20cops.xml", "level20velk.xml"},
         {},
         {"STARTPOSITION"},
         false,
         {},
         {}},
    };
    return table;
}

// Door destinations that start story events wherever they appear.
constexpr std::array<std::pair<double, double>, 23> kDoorEvents{{
    {2800, 2400},   {5992, 11760}, {1120, 5100},  {4384, 9563},  {4361, 7179}, {970, 8500},  {1017, 8489},
    {3360, 4464},   {5000, 5200},  {7770, 3696},  {7915, 8120},  {13153, 11487}, {11248, 10000}, {14924, 9972},
    {1081, 7137},   {9382, 1584},  {1351, 1600},  {1351, 1610},  {1352, 1600},  {1352, 1610},  {1314, 884},
    {1320, 3520},   {1320, 3050},
}};

struct Element {
    std::string file;
    long node;
    std::string type;
    std::string idText;
    long id;
    double x, y;
    std::map<std::string, std::string, std::less<>> attrs;
    std::string attr(std::string_view name) const {
        auto it = attrs.find(name);
        return it == attrs.end() ? std::string() : it->second;
    }
};

constexpr std::array<std::string_view, 56> kAttributes{
    "id", "type", "x", "y", "name", "nextpointid", "precise", "action", "animation", "level", "scale", "flip",
    "speed", "color", "rotate", "sitter", "dx", "dy", "size", "radio", "which", "bannertype", "dropped", "itemtype",
    "tagtype", "flagtype", "movabletype", "windowtype", "items", "friendly", "cartype", "mover", "start",
    "drop_path", "direction", "vostrel", "movementmode", "path", "process", "say",
    "active", "zombie", "sign", "attachedto", "protect", "antifa", "shield", "umbrella", "story", "holders",
    "pepperspray", "riotmode", "guard", "guarddir", "skin", "startangle",
};

bool isRoute(std::string_view type) { return type == "PATH_ABSOLUTE" || type == "PATH_RELATIVE"; }
bool isStartPoint(std::string_view type) { return type.starts_with("STARTPOSITION"); }

std::string where(const Element& e) {
    return e.file + ": element " + std::to_string(e.node) + " (type " + e.type + ", id " + e.idText + ")";
}

// Reads one file's typed elements; problems for unreadable or broken files and for the node-counting rule.
void readFile(const std::filesystem::path& path, const std::string& name, std::vector<Element>& out,
              std::vector<std::string>& problems) {
    rk::XmlReader xml;
    if (!xml.open(path.string())) {
        problems.push_back(name + ": cannot be opened");
        return;
    }
    long node = 0;
    while (xml.read()) {
        ++node;
        if (xml.kind() != rk::XmlNodeKind::Element || xml.attributeCount() == 0) continue;
        Element e{name, node, upperText(xml.attribute("type")), std::string(xml.attribute("id")), 0, 0, 0, {}};
        for (std::string_view a : kAttributes) {
            std::string_view v = xml.attribute(a);
            if (!v.empty()) e.attrs.emplace(std::string(a), std::string(v));
        }
        e.id = static_cast<long>(rk::toInt(e.idText));
        e.x = rk::toReal(xml.attribute("x"));
        e.y = rk::toReal(xml.attribute("y"));
        if (e.type.empty()) {
            problems.push_back(where(e) + ": no type");
            continue;
        }
        if (!isKnownLevelType(e.type)) problems.push_back(where(e) + ": unknown type");
        if (!isRoute(e.type) && node % 2 == 0) problems.push_back(where(e) + ": on an even node, so never read");
        for (std::string_view axis : {"x", "y"}) {
            std::string_view v = xml.attribute(axis);
            if (!v.empty() && !looksNumeric(v)) problems.push_back(where(e) + ": " + std::string(axis) + " is not a number");
        }
        out.push_back(std::move(e));
    }
    if (xml.broken()) problems.push_back(name + ": broken after node " + std::to_string(node) + ": " + xml.error());
}

}  // namespace

LevelCheck checkLevel(const std::filesystem::path& folder, int level) {
    LevelCheck check;
    check.level = level;
    const std::string prefix = "level" + std::to_string(level);
    const LevelNeeds* needs = nullptr;
    for (const LevelNeeds& n : needsTable()) {
        if (n.level == level) needs = &n;
    }

    // The files: the level's own, the ones its scripts load, and every other file of the level in the folder.
    std::vector<std::string> files{prefix + ".xml"};
    if (needs) files.insert(files.end(), needs->files.begin(), needs->files.end());
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(".xml") || name.size() <= prefix.size() + 4) continue;
        const char next = name[prefix.size()];
        if ((next >= 'a' && next <= 'z') && std::find(files.begin(), files.end(), name) == files.end()) {
            files.push_back(name);
        }
    }
    std::sort(files.begin() + 1 + static_cast<long>(needs ? needs->files.size() : 0), files.end());

    std::vector<Element> elements;
    for (const std::string& f : files) {
        check.files.push_back(f);
        if (!std::filesystem::exists(folder / f)) {
            check.problems.push_back(f + ": missing (the level's scripts load it)");
            continue;
        }
        readFile(folder / f, f, elements, check.problems);
    }

    // Ids: present, whole, unique across the level's files, outside the run-time range.
    std::map<long, const Element*> seen;
    for (const Element& e : elements) {
        if (isStartPoint(e.type)) continue;
        if (!rk::isWholeNumber(e.idText)) {
            check.problems.push_back(where(e) + ": id must be a whole number");
            continue;
        }
        if (e.id <= 0) check.problems.push_back(where(e) + ": id must be positive");
        const bool fixed = needs && std::find(needs->fixedIds.begin(), needs->fixedIds.end(), e.id) != needs->fixedIds.end();
        if (e.id >= 200 && e.id < 200 + kRuntimeIdSpan && !fixed) {
            check.problems.push_back(where(e) + ": id lies in the run-time range 200 to " +
                                     std::to_string(200 + kRuntimeIdSpan - 1));
        }
        auto [it, fresh] = seen.emplace(e.id, &e);
        if (!fresh) check.problems.push_back(where(e) + ": id already used by " + where(*it->second));
    }

    // Routes: every next point is on the same route (0 ends it).
    std::map<std::string, std::set<long>> routes;
    for (const Element& e : elements) {
        if (isRoute(e.type)) routes[upperText(e.attr("name"))].insert(e.id);
    }
    for (const Element& e : elements) {
        if (!isRoute(e.type)) continue;
        const long next = static_cast<long>(rk::toInt(e.attr("nextpointid")));
        if (next != 0 && routes[upperText(e.attr("name"))].count(next) == 0) {
            check.problems.push_back(where(e) + ": next point " + std::to_string(next) + " is not on route " +
                                     upperText(e.attr("name")));
        }
    }

    // Doors: never an ordinary door on a coded door-event point, and every door the level's story needs.
    std::set<std::pair<double, double>> destinations;
    for (const Element& e : elements) {
        if (e.type != "DOOR") continue;
        const std::pair<double, double> dest{rk::toReal(e.attr("dx")), rk::toReal(e.attr("dy"))};
        destinations.insert(dest);
        const bool coded = std::find(kDoorEvents.begin(), kDoorEvents.end(), dest) != kDoorEvents.end();
        const bool meant = needs && std::find(needs->doorEvents.begin(), needs->doorEvents.end(), dest) !=
                                        needs->doorEvents.end();
        if (coded && !meant) check.problems.push_back(where(e) + ": destination is a coded door-event point");
    }
    if (needs) {
        for (const auto& [x, y] : needs->doorEvents) {
            if (destinations.count({x, y}) == 0) {
                check.problems.push_back(prefix + ": no door to (" + std::to_string(std::lround(x)) + ", " +
                                         std::to_string(std::lround(y)) + ")");
            }
        }
    }

    // Banners carried by holders name characters of the level's files.
    std::set<long> characters;
    for (const Element& e : elements) {
        if (e.type == "NPC" || e.type.starts_with("ENEMY_")) characters.insert(e.id);
    }
    for (const Element& e : elements) {
        if (e.type != "BANNER") continue;
        const long kind = static_cast<long>(rk::toInt(e.attr("bannertype")));
        if (kind != -60 && kind != -61 && kind != 50 && kind != 51) continue;
        std::string holders;
        for (char ch : e.attr("holders")) {
            if (ch != ' ' && ch != '\t') holders += ch;
        }
        const auto parts = splitText(holders, ",");
        if (holders.empty() || parts.empty()) check.problems.push_back(where(e) + ": a carried banner needs holders");
        for (std::string_view h : parts) {
            if (!rk::isWholeNumber(h) || characters.count(static_cast<long>(rk::toInt(h))) == 0) {
                check.problems.push_back(where(e) + ": holder " + std::string(h) + " is no character of the level");
            }
        }
    }

    // Bosses whose fight runs only in one movement mode are placed in it: waking does not bring them there
    // (the Dark boss is never woken into its mode, and Murdek placed in mode 1 never wakes).
    struct BossMode {
        std::string_view type;
        int mode;
        std::string_view what;
    };
    static constexpr BossMode kBossModes[] = {{"ENEMY_DARKCORVATH", 61, "the Dark boss"}, {"ENEMY_MURDEK", 16, "Murdek"}};
    for (const Element& e : elements) {
        for (const BossMode& b : kBossModes) {
            if (e.type != b.type) continue;
            const std::string placed = e.attr("movementmode");
            if (!rk::isWholeNumber(placed) || rk::toInt(placed) != b.mode) {
                check.problems.push_back(where(e) + ": " + std::string(b.what) + " fights only in movement mode " +
                                         std::to_string(b.mode) + ", placed in " +
                                         (placed.empty() ? std::string("none") : placed));
            }
        }
    }

    // What the scripts need.
    if (needs) {
        for (const Placement& want : needs->placements) {
            const bool found = std::any_of(elements.begin(), elements.end(), [&](const Element& e) {
                if (e.type != want.type) return false;
                if (!want.attribute.empty() && e.attr(want.attribute) != want.value) return false;
                return e.x >= want.x0 && e.x <= want.x1 && e.y >= want.y0 && e.y <= want.y1;
            });
            if (!found) check.problems.push_back(prefix + ": no " + want.what);
        }
        for (const std::string& r : needs->routes) {
            if (!routes.count(r)) check.problems.push_back(prefix + ": route " + r + " is missing");
        }
        for (const std::string& t : needs->types) {
            if (std::none_of(elements.begin(), elements.end(), [&](const Element& e) { return e.type == t; })) {
                check.problems.push_back(prefix + ": no " + t + " element");
            }
        }
        if (needs->storyComrade &&
            std::none_of(elements.begin(), elements.end(),
                         [](const Element& e) { return e.type == "NPC" && upperText(e.attr("story")) == "1"; })) {
            check.problems.push_back(prefix + ": no comrade with story 1");
        }
    }

    // Deathmatch and team deathmatch place players at one of start points 1 to 4 of the level's own file; the
    // lobby offers every level but 15.
    if (level != 15) {
        const std::string own = prefix + ".xml";
        for (int k = 1; k <= 4; ++k) {
            const std::string t = "STARTPOSITION" + std::to_string(k);
            const auto there = [&](const Element& e) { return e.file == own && e.type == t; };
            if (std::none_of(elements.begin(), elements.end(), there)) {
                check.problems.push_back(own + ": no " + t + " element (the online modes start players at 1 to 4)");
            }
        }
    }

    // The map: present, well formed, and no object placed inside a solid.
    enum class MapRead { Missing, Broken, Read };
    auto readMap = [&](const std::string& name, LevelMap& out) {
        std::ifstream in(folder / name, std::ios::binary);
        if (!in) return MapRead::Missing;
        std::ostringstream text;
        text << in.rdbuf();
        std::vector<std::string> errors;
        if (!parseLevelMap(text.str(), out, errors)) {
            for (const std::string& e : errors) check.problems.push_back(name + ": " + e);
            return MapRead::Broken;
        }
        check.files.push_back(name);
        return MapRead::Read;
    };
    const std::string mapName = levelMapFileName(level);
    LevelMap map;
    const MapRead read = readMap(mapName, map);
    if (read == MapRead::Missing) check.problems.push_back(mapName + ": missing");
    if (read != MapRead::Read) return check;
    // A level built from pieces (level 15) has a map per piece: "level<N><letter>map.json" holds the objects of
    // the files "level<N><letter>...".
    std::map<char, LevelMap> pieceMaps;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        LevelMap piece;
        if (readMap(prefix + letter + "map.json", piece) == MapRead::Read) pieceMaps.emplace(letter, std::move(piece));
    }
    auto mapOf = [&](const std::string& file) -> const LevelMap& {
        if (file.size() > prefix.size() + 4) {
            auto it = pieceMaps.find(file[prefix.size()]);
            if (it != pieceMaps.end()) return it->second;
        }
        return map;
    };
    for (const Element& e : elements) {
        if (e.attrs.count("x") == 0 && e.attrs.count("y") == 0) continue;
        if (e.type == "ANIMATION" || e.type == "SPAWNCOPCAR" || e.type == "WINDOW") continue;  // may sit on walls
        const LevelMap& ground = mapOf(e.file);
        if (e.x < 0 || e.y < 0 || e.x > ground.size.x || e.y > ground.size.y) {
            check.problems.push_back(where(e) + ": outside the map");
        } else if (const MapShape* s = ground.solidAt({e.x, e.y})) {
            check.problems.push_back(where(e) + ": inside a " + s->kind + (s->label.empty() ? "" : " (" + s->label + ")"));
        }
    }
    return check;
}

std::vector<LevelCheck> checkLevelFolder(const std::filesystem::path& folder) {
    std::vector<LevelCheck> out;
    for (int level = 1; level <= 20; ++level) {
        if (std::filesystem::exists(folder / ("level" + std::to_string(level) + ".xml"))) {
            out.push_back(checkLevel(folder, level));
        }
    }
    return out;
}

}  // namespace game
