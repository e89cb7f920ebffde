// The walk grid's flood and a level's reach from its start points.
#include "level_reach.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/convert.h"
#include "engine/io/xml_reader.h"
#include "game/loader/level_map.h"
#include "game/story/open_map_rows.h"
#include "game/story/story_rules.h"

namespace game::reach {
namespace {

// Projects p onto the line through a and b and clamps the result to the segment's ends. For a (0,
// 0), b (10, 0) and p (13, 4), t is 1.3, clamped to 1, so the result is 3² + 4² = 25. A segment of
// zero length keeps t at 0 and measures to a, which avoids a division by zero. The value stays
// squared, so callers compare it with r * r.
double distanceSquaredToSegment(rk::Vec2 p, rk::Vec2 a, rk::Vec2 b) {
    const rk::Vec2 ab = b - a;
    const double len2 = ab.lengthSquared();
    double t = len2 > 0 ? (p - a).dot(ab) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return (p - (a + ab * t)).lengthSquared();
}

// The sign of the cross product tells on which side of an edge p lies; inside a convex outline it
// is the same for every edge. Comparing signs with each other, not with a fixed one, is what lets
// either winding work. An edge whose line runs through p gives 0 and has no say, so a point on the
// outline counts as inside.
bool insideConvex(rk::Vec2 p, std::span<const rk::Vec2> pts) {
    int sign = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const rk::Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        const double c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (c == 0) continue;
        const int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

}  // namespace

WalkGrid::WalkGrid(rk::Vec2 size, double cell) : WalkGrid(rk::Rect2{{0, 0}, size}, cell) {}

WalkGrid::WalkGrid(const rk::Rect2& area, double cell) : origin_(area.position), cell_(cell) {
    // Rounding up keeps a partial cell at the far edge: a width of 405 at cell size 10 gives 41
    // columns. The minimum of 1 leaves an area of no size with one cell.
    w_ = std::max(1, static_cast<int>(std::ceil(area.size.x / cell)));
    h_ = std::max(1, static_cast<int>(std::ceil(area.size.y / cell)));
    // Row by row, the order at() indexes. Both factors are widened before the multiplication so
    // that a large grid does not overflow int.
    blocked_.assign(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_), 0);
    reached_.assign(blocked_.size(), 0);
}

void WalkGrid::blockPolygon(std::span<const rk::Vec2> points) {
    if (points.empty()) return;
    double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
    for (rk::Vec2 p : points) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Positions whose body centre lies in the box grown by the radius, moved back by the body's offset.
    const double r = kBodyRadius;
    // Clamping keeps the loops on the grid, and a shape wholly outside it leaves them empty. Only
    // the rows carry the offset, as its x is 0: a shape from y 100 to 120 gives 100 - 11 - 14 = 75
    // to 120 + 11 - 14 = 117, so rows 7 to 11 when the grid starts at 0 with cells of 10.
    const int cx0 = std::max(0, cellX(x0 - r)), cx1 = std::min(w_ - 1, cellX(x1 + r));
    const int cy0 = std::max(0, cellY(y0 - r - kBodyOffset.y)), cy1 = std::min(h_ - 1, cellY(y1 + r - kBodyOffset.y));
    for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            std::uint8_t& b = blocked_[at(cx, cy)];
            if (b) continue;
            const rk::Vec2 body = centre(cx, cy) + kBodyOffset;
            // The edge test below can't replace this one: in the middle of a large solid the body
            // is farther than its radius from every edge.
            if (insideConvex(body, points)) {
                b = 1;
                continue;
            }
            for (std::size_t i = 0; i < points.size(); ++i) {
                // Strictly less, so a body that just touches an edge at exactly its radius still
                // has an open position.
                if (distanceSquaredToSegment(body, points[i], points[(i + 1) % points.size()]) < r * r) {
                    b = 1;
                    break;
                }
            }
        }
    }
}

void WalkGrid::blockCircle(rk::Vec2 c, double radius) {
    const double reach = radius + kBodyRadius;
    // Moving the circle back by the body's offset once saves adding it to each cell. A circle of
    // radius 20 at (100, 100) blocks the positions less than 31 from (100, 86).
    const rk::Vec2 p = c - kBodyOffset;
    const int cx0 = std::max(0, cellX(p.x - reach)), cx1 = std::min(w_ - 1, cellX(p.x + reach));
    const int cy0 = std::max(0, cellY(p.y - reach)), cy1 = std::min(h_ - 1, cellY(p.y + reach));
    for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            if ((centre(cx, cy) - p).lengthSquared() < reach * reach) blocked_[at(cx, cy)] = 1;
        }
    }
}

// Blocked cells are listed too; callers pair the result with the flood, which enters open cells
// only.
std::vector<std::size_t> WalkGrid::touchingCells(const rk::Rect2& box) const {
    std::vector<std::size_t> out;
    const double r = kBodyRadius + kTouchGap;
    const int cx0 = std::max(0, cellX(box.position.x - r)), cx1 = std::min(w_ - 1, cellX(box.end().x + r));
    const int cy0 = std::max(0, cellY(box.position.y - r - kBodyOffset.y));
    const int cy1 = std::min(h_ - 1, cellY(box.end().y + r - kBodyOffset.y));
    for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            const rk::Vec2 body = centre(cx, cy) + kBodyOffset;
            // The gap along one axis, 0 while the body is level with the box. For a box from x 0
            // to 80, a body at x 95 gives dx 15; with dy 0 that is 225, under 22² = 484, and it
            // touches, while with dy 20 it is 625 and does not.
            const double dx = std::max({box.position.x - body.x, 0.0, body.x - box.end().x});
            const double dy = std::max({box.position.y - body.y, 0.0, body.y - box.end().y});
            if (dx * dx + dy * dy < r * r) out.push_back(at(cx, cy));
        }
    }
    return out;
}

bool WalkGrid::flood(rk::Vec2 from, std::span<const Link> links) {
    // Clears the last flood but keeps the blocked cells, so one grid serves many starts. When no
    // open cell is found for `from`, nothing is left reached.
    std::fill(reached_.begin(), reached_.end(), 0);
    std::unordered_multimap<std::size_t, std::size_t> linkAt;  // cell -> link
    for (std::size_t i = 0; i < links.size(); ++i) {
        // Several boxes can lie near the same cell, hence a multimap.
        for (std::size_t c : touchingCells(links[i].box)) linkAt.emplace(c, i);
    }
    std::vector<char> linkTaken(links.size(), 0);
    std::deque<std::size_t> queue;
    // The nearest open cell within 30 px of a point.
    auto seed = [&](rk::Vec2 p) {
        const int px = cellX(p.x), py = cellY(p.y);
        // At the default cell size this is 3, a search window of 7 by 7 cells around the point,
        // which may itself be blocked or off the grid.
        const int span = static_cast<int>(std::ceil(30 / cell_));
        double best = std::numeric_limits<double>::infinity();
        std::size_t pick = 0;
        for (int cy = py - span; cy <= py + span; ++cy) {
            for (int cx = px - span; cx <= px + span; ++cx) {
                if (!inGrid(cx, cy) || blocked_[at(cx, cy)]) continue;
                const double d = (centre(cx, cy) - p).lengthSquared();
                // One squared cell is added to the limit, so at size 10 a centre up to √1000,
                // about 31.6, away is accepted. On a tie the first cell in grid order stays.
                if (d < best && d <= 30.0 * 30.0 + cell_ * cell_) best = d, pick = at(cx, cy);
            }
        }
        if (best == std::numeric_limits<double>::infinity()) return false;
        // A cell reached earlier is not queued again, but the point still counts as placed.
        if (!reached_[pick]) {
            reached_[pick] = 1;
            queue.push_back(pick);
        }
        return true;
    };
    if (!seed(from)) return false;
    while (!queue.empty()) {
        const std::size_t c = queue.front();
        queue.pop_front();
        const int cx = static_cast<int>(c % static_cast<std::size_t>(w_)), cy = static_cast<int>(c / static_cast<std::size_t>(w_));
        // No diagonal steps: the flood can't slip between two blocked cells that meet only at a
        // corner.
        static constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : kSteps) {
            const int nx = cx + s[0], ny = cy + s[1];
            if (!inGrid(nx, ny)) continue;
            const std::size_t n = at(nx, ny);
            if (blocked_[n] || reached_[n]) continue;
            // Marked when queued, not when taken out, so a cell enters the queue at most once.
            reached_[n] = 1;
            queue.push_back(n);
        }
        if (linkAt.empty()) continue;
        auto [first, last] = linkAt.equal_range(c);
        for (auto it = first; it != last; ++it) {
            // Many cells touch the same box, and its target never changes, so one pass through
            // each link is enough.
            if (linkTaken[it->second]) continue;
            linkTaken[it->second] = 1;
            // The result is ignored on purpose of flow: a target with no open cell near it adds
            // nothing, and the flood goes on from the rest of the queue.
            seed(links[it->second].to);
        }
    }
    return true;
}

// Looks at the 3 by 3 cells around p, since p's own cell may be blocked while the one beside it
// was reached.
bool WalkGrid::reached(rk::Vec2 p) const {
    const int px = cellX(p.x), py = cellY(p.y);
    for (int cy = py - 1; cy <= py + 1; ++cy) {
        for (int cx = px - 1; cx <= px + 1; ++cx) {
            if (inGrid(cx, cy) && reached_[at(cx, cy)]) return true;
        }
    }
    return false;
}

// A door's own box is blocked in mapGrid, so bodies closer than 11 to it are never reached. With
// cells of 10, the first open centre beside a flat side lies from 11 to under 21 away, inside the
// 22 that touchingCells allows.
bool WalkGrid::touches(const rk::Rect2& box) const {
    for (std::size_t c : touchingCells(box)) {
        if (reached_[c]) return true;
    }
    return false;
}

bool WalkGrid::reachedInside(double xMin, double xMax, double yMin, double yMax) const {
    // An infinite bound takes the grid's edge, because converting infinity to int is undefined.
    const int cx0 = std::max(0, std::isfinite(xMin) ? cellX(xMin) : 0);
    const int cx1 = std::min(w_ - 1, std::isfinite(xMax) ? cellX(xMax) : w_ - 1);
    const int cy0 = std::max(0, std::isfinite(yMin) ? cellY(yMin) : 0);
    const int cy1 = std::min(h_ - 1, std::isfinite(yMax) ? cellY(yMax) : h_ - 1);
    for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            // The border cells can have their centre outside the bounds, so each centre is checked
            // exactly: for x from 12 to 40 on a grid starting at 0, columns 1 to 4 are visited,
            // but the centre at 45 fails. This compares player positions, without the body's
            // offset.
            const rk::Vec2 p = centre(cx, cy);
            if (reached_[at(cx, cy)] && xMin < p.x && p.x < xMax && yMin < p.y && p.y < yMax) return true;
        }
    }
    return false;
}

// --- a level's files ---

namespace {

using Json = nlohmann::json;

void addZone(std::vector<StoryZone>& out, int slot, const ZoneRect& r) {
    // Written as a negation so that a NaN bound is dropped as well.
    if (!(r.xMin < r.xMax && r.yMin < r.yMax)) return;  // an empty rectangle never fires
    out.push_back({"slot " + std::to_string(slot), r.xMin, r.xMax, r.yMin, r.yMax});
}

bool readSealed(const std::filesystem::path& file, LevelLayout& out, std::vector<std::string>& problems) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad text yields a discarded value instead of a throw.
    const Json doc = Json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return false;  // the map's own reader reports it
    if (!doc.contains("sealed")) return true;
    const Json& list = doc["sealed"];
    const std::string where = file.filename().string() + " sealed";
    if (!list.is_array() || list.size() > 256) {
        problems.push_back(where + ": not a list of at most 256 entries");
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& e = list[i];
        Sealed s;
        // A missing or non-string name stays empty and is reported below. contains() comes before
        // each lookup because operator[] on a const object requires the key to exist.
        if (e.is_object() && e.contains("what") && e["what"].is_string()) s.what = e["what"].get<std::string>().substr(0, 80);
        // A valid door wins over a rect in the same entry. An id of 0 or less falls through to the
        // rect, as 0 in Sealed means that the rect applies.
        if (e.is_object() && e.contains("door") && e["door"].is_number_integer() && e["door"].get<long>() > 0) {
            s.door = e["door"].get<long>();
        } else if (e.is_object() && e.contains("rect") && e["rect"].is_array() && e["rect"].size() == 4 &&
                   std::all_of(e["rect"].begin(), e["rect"].end(), [](const Json& v) { return v.is_number(); }) &&
                   e["rect"][2].get<double>() > 0 && e["rect"][3].get<double>() > 0) {
            const Json& r = e["rect"];
            s.rect = {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
        } else {
            problems.push_back(where + "[" + std::to_string(i) + "]: needs a door id or a rect [x, y, w, h]");
            ok = false;
            // The remaining entries are still read, so one run lists every bad one.
            continue;
        }
        if (s.what.empty()) {
            problems.push_back(where + "[" + std::to_string(i) + "]: needs \"what\"");
            ok = false;
            continue;
        }
        out.sealed.push_back(std::move(s));
    }
    return ok;
}

}  // namespace

bool readLevelLayout(const std::filesystem::path& folder, int level, LevelLayout& out,
                     std::vector<std::string>& problems) {
    // Old contents are dropped first. A map or level file that can't be read ends the work at
    // once, with `out` filled only as far as it got; later problems just turn the result false.
    out = LevelLayout{};
    out.level = level;
    const std::filesystem::path mapFile = folder / levelMapFileName(level);
    std::ifstream in(mapFile);
    if (!in) {
        problems.push_back(mapFile.filename().string() + ": missing");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    LevelMap map;
    std::vector<std::string> errors;
    if (!parseLevelMap(text.str(), map, errors)) {
        for (const std::string& e : errors) problems.push_back(mapFile.filename().string() + ": " + e);
        return false;
    }
    out.size = map.size;
    for (const MapShape& s : map.solids) out.solids.push_back(s.points);
    bool ok = readSealed(mapFile, out, problems);

    const std::filesystem::path xmlFile = folder / ("level" + std::to_string(level) + ".xml");
    rk::XmlReader xml;
    if (!xml.open(xmlFile.string())) {
        problems.push_back(xmlFile.filename().string() + ": cannot be read");
        return false;
    }
    while (xml.read()) {
        if (xml.kind() != rk::XmlNodeKind::Element || xml.attributeCount() == 0) continue;
        std::string type(xml.attribute("type"));
        // Makes the type comparisons ignore case. The unsigned char matters, since toupper is
        // undefined for negative values.
        std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::toupper(c); });
        // Drops the fraction towards zero: 12.9 becomes 12 and -3.7 becomes -3.
        const rk::Vec2 at{std::trunc(rk::toReal(xml.attribute("x"))), std::trunc(rk::toReal(xml.attribute("y")))};
        // The word has 13 letters, so 14 allows one more character: STARTPOSITION1 is taken,
        // STARTPOSITION12 is not.
        if (type.starts_with("STARTPOSITION") && type.size() <= 14) {
            out.starts.emplace_back(type, at);
        } else if (type == "DOOR") {
            LevelDoor d;
            d.id = static_cast<long>(rk::toReal(xml.attribute("id")));
            d.at = at;
            d.to = {rk::toReal(xml.attribute("dx")), rk::toReal(xml.attribute("dy"))};
            d.exit = d.to.x == -1 || doorTouchEvent(level, d.to) == DoorTouch::LevelExit;
            out.doors.push_back(d);
        }
    }
    if (xml.broken()) {
        problems.push_back(xmlFile.filename().string() + ": " + xml.error());
        ok = false;
    }
    // Has to wait until the level file is read, when all door ids are known. An entry with an
    // unknown door is reported but stays in the list.
    for (const Sealed& s : out.sealed) {
        if (s.door != 0 && std::none_of(out.doors.begin(), out.doors.end(), [&](const LevelDoor& d) { return d.id == s.door; })) {
            problems.push_back(mapFile.filename().string() + " sealed \"" + s.what + "\": no door " +
                               std::to_string(s.door) + " in " + xmlFile.filename().string());
            ok = false;
        }
    }
    for (const ZoneRow& r : zoneRows(level)) addZone(out.zones, r.slot, r.rect);
    for (const ZoneRow& r : finaleZoneRows(level)) addZone(out.zones, r.slot, r.rect);
    for (const MapRow& r : openMapRows(level)) addZone(out.zones, r.slot, r.rect);
    return ok;
}

WalkGrid mapGrid(const LevelLayout& layout) {
    WalkGrid grid(rk::Rect2{{0, 0}, layout.size}.grown(kBeyondEdge));
    for (const auto& s : layout.solids) grid.blockPolygon(s);
    for (const LevelDoor& d : layout.doors) {
        const rk::Rect2 b = d.box();
        // The corners go round the box in order, as the convex test needs; swapping two would make
        // the outline cross itself.
        const rk::Vec2 pts[4] = {b.position, {b.end().x, b.position.y}, b.end(), {b.position.x, b.end().y}};
        grid.blockPolygon(pts);
    }
    return grid;
}

std::vector<StartReach> reachFromStarts(const LevelLayout& layout) {
    std::vector<StartReach> out;
    // Solids and doors are blocked once, and each start then floods the same grid. The answers for
    // a start must be collected before the next flood clears them.
    WalkGrid grid = mapGrid(layout);
    for (const auto& [name, at] : layout.starts) {
        StartReach r;
        r.start = name;
        r.at = at;
        // No links are passed, so a touched door is recorded but not walked through. A start that
        // can't be placed still gets its entry, with empty lists.
        r.placed = grid.flood(at);
        if (r.placed) {
            for (const LevelDoor& d : layout.doors) {
                if (!grid.touches(d.box())) continue;
                r.doors.push_back(d.id);
                if (d.exit) r.exits.push_back(d.id);
            }
            for (const StoryZone& z : layout.zones) {
                // Several rectangles can share a slot's name; once one of them is entered, the
                // others are skipped.
                if (std::find(r.zones.begin(), r.zones.end(), z.what) != r.zones.end()) continue;
                if (grid.reachedInside(z.xMin, z.xMax, z.yMin, z.yMax)) r.zones.push_back(z.what);
            }
            for (const Sealed& s : layout.sealed) {
                // A sealed door is looked up among the doors already found for this start, so this
                // loop must follow the door loop. A rectangle asks the grid directly.
                const bool hit = s.door != 0 ? std::find(r.doors.begin(), r.doors.end(), s.door) != r.doors.end()
                                             : grid.reachedInside(s.rect.position.x, s.rect.end().x,
                                                                  s.rect.position.y, s.rect.end().y);
                if (hit) r.sealedReached.push_back(s.what);
            }
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace game::reach
