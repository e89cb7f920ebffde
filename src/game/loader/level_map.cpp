// Level maps: parsing with bounds on every count and coordinate, convexity checks, and the drawn nodes.
#include "game/loader/level_map.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/physics/collision_shape_2d.h"
#include "engine/physics/physics_body_2d.h"
#include "engine/render/polygon_2d.h"
#include "game/loader/level_reader.h"

namespace game {
namespace {

using Json = nlohmann::json;

// The limit applies to each number as it is read, widths and heights included, and not to sums: a
// rect of [90000, 0, 20000, 10] passes with its right edge at 110000.
constexpr double kMaxCoordinate = 100000;

// `out` is written before the range test, so after a false result it may hold a rejected value;
// callers must not use it then. A value that is not a number leaves it untouched.
bool finiteCoordinate(const Json& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return std::isfinite(out) && std::abs(out) <= kMaxCoordinate;
}

// Twice the signed area of the triangle o, a, b. The sign tells on which side of the line o to a
// the point b lies: (0,0), (1,0), (1,1) gives 1, (1,-1) gives -1, and 0 means the three are in
// line.
double cross(rk::Vec2 o, rk::Vec2 a, rk::Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Compares the turn at each corner: a left turn and a right turn in the same outline mean a dent.
// Either winding order is accepted, because just the change of sign counts.
bool isConvex(const std::vector<rk::Vec2>& pts) {
    int sign = 0;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double c = cross(pts[i], pts[(i + 1) % n], pts[(i + 2) % n]);
        // A point in the middle of a straight edge makes no turn and is allowed.
        if (c == 0) continue;
        const int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    // If no corner turned at all, the points lie on one line and enclose nothing, so the outline
    // is refused.
    return sign != 0;
}

// On false `why` holds the reason and `shape` may be half filled, so the caller drops it. A "rect"
// takes precedence: when it is present but malformed, "poly" is not tried.
bool readShape(const Json& j, MapShape& shape, std::string& why) {
    if (!j.is_object()) {
        why = "not an object";
        return false;
    }
    // The tests must stay in this order: operator[] on a const object needs an existing key, and
    // get_ref needs a string. A kind over 32 bytes gets the same reason as a missing one.
    if (!j.contains("kind") || !j["kind"].is_string() || j["kind"].get_ref<const std::string&>().size() > 32) {
        why = "no kind";
        return false;
    }
    shape.kind = j["kind"].get<std::string>();
    if (j.contains("label") && j["label"].is_string()) shape.label = j["label"].get<std::string>().substr(0, 64);
    if (j.contains("rect")) {
        const Json& r = j["rect"];
        double v[4];
        if (!r.is_array() || r.size() != 4) {
            why = "rect needs four numbers";
            return false;
        }
        for (std::size_t i = 0; i < 4; ++i) {
            if (!finiteCoordinate(r[i], v[i])) {
                why = "rect needs four numbers";
                return false;
            }
        }
        // A negative size is refused and not flipped, so [10, 10, -5, 4] is an error.
        if (v[2] <= 0 || v[3] <= 0) {
            why = "rect has no area";
            return false;
        }
        // The corners run around the outline, as an edge-by-edge test needs: [10, 20, 30, 40]
        // becomes (10,20), (40,20), (40,60), (10,60). No convexity check is needed here.
        shape.points = {{v[0], v[1]}, {v[0] + v[2], v[1]}, {v[0] + v[2], v[1] + v[3]}, {v[0], v[1] + v[3]}};
        return true;
    }
    if (j.contains("poly")) {
        const Json& p = j["poly"];
        // The message below spells out the limits, so it has to change together with
        // kMaxPolygonPoints.
        if (!p.is_array() || p.size() < 3 || p.size() > kMaxPolygonPoints) {
            why = "poly needs 3 to 16 points";
            return false;
        }
        for (const Json& pt : p) {
            double x, y;
            if (!pt.is_array() || pt.size() != 2 || !finiteCoordinate(pt[0], x) || !finiteCoordinate(pt[1], y)) {
                why = "poly points are [x, y]";
                return false;
            }
            shape.points.push_back({x, y});
        }
        if (!isConvex(shape.points)) {
            why = "poly is not convex";
            return false;
        }
        return true;
    }
    why = "needs rect or poly";
    return false;
}

// Good shapes are kept even when others in the list fail, so one pass reports each bad entry up to
// the shape limit. `total` runs on through the three sections of a map.
bool readSection(const Json& doc, const char* section, std::vector<MapShape>& out, std::size_t& total,
                 std::vector<std::string>& errors) {
    if (!doc.contains(section)) return true;
    const Json& list = doc[section];
    if (!list.is_array()) {
        errors.push_back(std::string(section) + ": not a list");
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Counted before the shape is read, so malformed entries use up the limit too. Shape 4096
        // is still read; the next one ends the section.
        if (++total > kMaxMapShapes) {
            errors.push_back("more than 4096 shapes");
            return false;
        }
        MapShape shape;
        std::string why;
        if (readShape(list[i], shape, why)) {
            out.push_back(std::move(shape));
        } else {
            errors.push_back(std::string(section) + "[" + std::to_string(i) + "]: " + why);
            ok = false;
        }
    }
    return ok;
}

// Serves shapes and the ground alike; a kind without a colour here is drawn in mid grey and is not
// an error.
rk::Color colorOf(std::string_view kind) {
    if (kind == "road") return rk::Color::rgba8(70, 72, 78);
    if (kind == "plaza" || kind == "lot") return rk::Color::rgba8(150, 146, 136);
    if (kind == "park" || kind == "grass") return rk::Color::rgba8(88, 132, 70);
    if (kind == "water") return rk::Color::rgba8(60, 100, 160);
    if (kind == "building") return rk::Color::rgba8(120, 92, 78);
    if (kind == "wall") return rk::Color::rgba8(60, 50, 46);
    if (kind == "tent") return rk::Color::rgba8(230, 232, 240);
    if (kind == "sign") return rk::Color::rgba8(40, 120, 200);
    return rk::Color::rgba8(128, 128, 128);
}

void addShapes(const std::vector<MapShape>& shapes, rk::Node& parent, std::string_view group, int z, bool solid) {
    auto* holder = parent.emplaceChild<rk::Node2D>(group);
    holder->setZIndex(z);
    holder->setZAsRelative(false);
    for (const MapShape& s : shapes) {
        rk::Node* owner = holder;
        if (solid) {
            // A label names the body just once per holder: of two solids labelled "Gate", the
            // second is created with an empty name.
            owner = holder->emplaceChild<rk::StaticBody2D>(
                s.label.empty() || holder->findChild(s.label) ? std::string_view{} : std::string_view{s.label});
            owner->emplaceChild<rk::CollisionShape2D>("Shape", rk::ConvexPolygonShape{s.points});
        }
        // Decoration shapes share a holder: an unlabelled one, or one whose label is taken, gets a generated name.
        std::string_view name = solid ? std::string_view{"Polygon"}
                                      : (s.label.empty() || owner->findChild(s.label) ? std::string_view{}
                                                                                       : std::string_view{s.label});
        auto* poly = owner->emplaceChild<rk::Polygon2D>(name);
        poly->setPolygon(s.points);
        poly->setColor(colorOf(s.kind));
    }
}

}  // namespace

// Walks the edges and asks on which side `p` lies; inside a convex outline the answer is the same
// for each edge, whichever way the points run.
bool MapShape::contains(rk::Vec2 p) const {
    const std::size_t n = points.size();
    if (n < 3) return false;
    int sign = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double c = cross(points[i], points[(i + 1) % n], p);
        // `p` is in line with this edge, which for a convex shape means on the border or outside.
        if (c == 0) return false;
        const int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

rk::Rect2 MapShape::bounds() const {
    if (points.empty()) return {};
    // Growing starts from the first point with no size; starting from a default rectangle could
    // pull the origin into the result.
    rk::Rect2 r(points[0], {0, 0});
    for (rk::Vec2 p : points) r = r.expandedTo(p);
    return r;
}

// Where solids overlap, the one listed first in the file wins. The pointer refers into `solids`
// and is valid until that list changes.
const MapShape* LevelMap::solidAt(rk::Vec2 p) const {
    for (const MapShape& s : solids) {
        if (s.contains(p)) return &s;
    }
    return nullptr;
}

bool parseLevelMap(std::string_view text, LevelMap& out, std::vector<std::string>& errors) {
    // With the last argument false, broken text gives a discarded value where the parser would
    // otherwise throw.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        errors.push_back("not a JSON object");
        return false;
    }
    // Clears what an earlier map left in `out`. From here on a false result can leave it partly
    // filled.
    out = LevelMap{};
    if (doc.contains("name") && doc["name"].is_string()) out.name = doc["name"].get<std::string>().substr(0, 64);
    if (doc.contains("ground") && doc["ground"].is_string()) out.ground = doc["ground"].get<std::string>().substr(0, 32);
    const Json size = doc.contains("size") ? doc["size"] : Json();
    double w = 0, h = 0;
    if (!size.is_array() || size.size() != 2 || !finiteCoordinate(size[0], w) || !finiteCoordinate(size[1], h) ||
        w <= 0 || h <= 0) {
        errors.push_back("size needs [width, height]");
        return false;
    }
    out.size = {w, h};
    std::size_t total = 0;
    bool ok = readSection(doc, "areas", out.areas, total, errors);
    // The call stands left of && on purpose of order: swapped, a failure in "areas" would skip
    // this section and its errors would go unreported.
    ok = readSection(doc, "solids", out.solids, total, errors) && ok;
    ok = readSection(doc, "decor", out.decor, total, errors) && ok;
    return ok;
}

std::string levelMapFileName(int level) { return "level" + std::to_string(level) + "map.json"; }

bool loadLevelMap(int level, LevelMap& out) { return loadLevelMap(levelMapFileName(level), out); }

bool loadLevelMap(const std::string& name, LevelMap& out) {
    // Binary mode hands the bytes to the parser unchanged on platforms that translate line ends.
    std::ifstream in(levelFolder() / name, std::ios::binary);
    if (!in) {
        rk::logLine("Level map " + name + ": cannot be opened");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    if (!parseLevelMap(text.str(), out, errors)) {
        for (const std::string& e : errors) rk::logLine("Level map " + name + ": " + e);
        return false;
    }
    return true;
}

rk::Node2D* buildLevelMap(const LevelMap& map, rk::Node& parent) { return parent.addChild(makeLevelMapNode(map)); }

// The layers go from -1000 for the ground over areas and decoration to -997 for solids, so a wall
// covers decoration at the same place. Each is set as absolute, independent of the parent's order.
std::unique_ptr<rk::Node2D> makeLevelMapNode(const LevelMap& map) {
    auto root = std::make_unique<rk::Node2D>("Map");
    auto* ground = root->emplaceChild<rk::Polygon2D>("Ground");
    const std::vector<rk::Vec2> rect{{0, 0}, {map.size.x, 0}, map.size, {0, map.size.y}};
    ground->setPolygon(rect);
    ground->setColor(colorOf(map.ground.empty() ? "grass" : map.ground));
    ground->setZIndex(-1000);
    ground->setZAsRelative(false);
    addShapes(map.areas, *root, "Areas", -999, false);
    addShapes(map.decor, *root, "Decor", -998, false);
    addShapes(map.solids, *root, "Solids", -997, true);
    return root;
}

}  // namespace game
