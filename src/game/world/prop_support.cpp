// Draw order, late-join records and name ids of the level's props.
#include "game/world/prop_support.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/node2d.h"
#include "game/level/main_game.h"
#include "game/loader/main_game_loader.h"
#include "game/player/contact_reads.h"
#include "game/world/world_links.h"

namespace game {

// Orders props around the local player, edits the host's late-join lists and sends a client's
// requests about an object. The list functions reach their data through lateJoinList, so a missing
// level ends in null, false or no change. Records are matched by their "i" member, and requests
// take the same kind of id from the node's name. In the draw order, a y difference of 100 gives
// 475 and one of -100 gives 275; the results run from -24 to 774.
void sortNearPlayer(rk::Node2D& prop, const rk::Node2D* player) {
    if (!player) return;
    const double dy = prop.position().y - player->position().y;
    if (std::abs(dy) < 400) prop.setZIndex(static_cast<int>(dy) + 375);
}

// The pointer leads into the level's own records, so the caller must not free it. A value that is
// not yet an array is replaced by an empty one, which lets callers loop over it and push to it.
nlohmann::ordered_json* lateJoinList(MainGame* level, LateJoinList list) {
    if (!level) return nullptr;
    nlohmann::ordered_json& l = LoaderRecords::of(*level).lateJoin[static_cast<std::size_t>(list)];
    if (!l.is_array()) l = nlohmann::ordered_json::array();
    return &l;
}

namespace {

// Whole numbers are compared exactly, and a record that holds 5.0 still matches id 5. The text "5"
// or a missing "i" matches nothing.
bool hasId(const nlohmann::ordered_json& record, std::int64_t id) {
    const auto it = record.find("i");
    if (it == record.end()) return false;
    if (it->is_number_integer()) return it->get<std::int64_t>() == id;
    if (it->is_number()) return it->get<double>() == static_cast<double>(id);
    return false;
}

}  // namespace

// The result points into the array, so a later append or erase on the same list can invalidate it.
nlohmann::ordered_json* findRecord(MainGame* level, LateJoinList list, std::int64_t id) {
    nlohmann::ordered_json* l = lateJoinList(level, list);
    if (!l) return nullptr;
    for (auto& record : *l) {
        if (record.is_object() && hasId(record, id)) return &record;
    }
    return nullptr;
}

bool dropRecord(MainGame* level, LateJoinList list, std::int64_t id) {
    nlohmann::ordered_json* l = lateJoinList(level, list);
    if (!l) return false;
    for (auto it = l->begin(); it != l->end(); ++it) {
        if (it->is_object() && hasId(*it, id)) {
            // Erasing invalidates the loop's iterator, hence the return at once; a second record
            // with the same id stays.
            l->erase(it);
            return true;
        }
    }
    return false;
}

// No check for duplicates is made here; without a level the record is dropped silently.
void appendRecord(MainGame* level, LateJoinList list, const nlohmann::ordered_json& record) {
    if (nlohmann::ordered_json* l = lateJoinList(level, list)) l->push_back(record);
}

void requestHost(const WorldLinks& links, const rk::Node& object, std::string_view prefix, std::string_view ac,
                 const nlohmann::ordered_json& rest) {
    WorldNetwork* net = links.network();
    const std::optional<std::int64_t> id = numberAfter(object.name(), prefix);
    if (!net || !id) {
        rk::logLine("Request \"" + std::string(ac) + "\" without a network or a host id: " + object.name());
        return;
    }
    nlohmann::ordered_json r{{"ac", std::string(ac)}, {"i", *id}};
    if (rest.is_object()) {
        // Copied last, so a member of `rest` called "ac" or "i" replaces the value set above.
        for (auto it = rest.begin(); it != rest.end(); ++it) r[it.key()] = it.value();
    }
    net->client_send_request(r);
}

void requestHost(const WorldLinks& links, const rk::Node& object, std::string_view prefix, std::string_view ac) {
    requestHost(links, object, prefix, ac, nlohmann::ordered_json::object());
}

bool isTrueText(std::string_view text) {
    if (text.size() != 4) return false;
    constexpr std::string_view kTrue = "true";
    for (std::size_t i = 0; i < 4; ++i) {
        // Lowers ASCII letters by hand, independent of the locale: 'T' - 'A' + 'a' is 't'.
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != kTrue[i]) return false;
    }
    return true;
}

}  // namespace game
