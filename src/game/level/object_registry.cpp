// The level's object registry and id lists.
#include "game/level/object_registry.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace game {

// Negative markers are ignored; adding the same id twice gives a count of 2.
void LevelIdSet::add(LevelId id) {
    if (id < 0) return;
    ++counts_[id];
}

void LevelIdSet::forget(LevelId id) {
    auto it = counts_.find(id);
    if (it == counts_.end()) return;
    // A count of 0 must not stay in the map, since `contains` and `distinct` go by the keys alone.
    if (--it->second <= 0) counts_.erase(it);
}

int LevelIdSet::count(LevelId id) const {
    auto it = counts_.find(id);
    return it == counts_.end() ? 0 : it->second;
}

bool ObjectRegistry::add(InstanceId id, int enemyType, LevelId mapId) {
    if (index_.find(id) != index_.end()) {
        rk::logLine("Registry: object " + std::to_string(id) + " is already registered");
        return false;
    }
    // The size before the push is the new row's position.
    index_.emplace(id, rows_.size());
    rows_.push_back({id, enemyType, mapId});
    levelIds_.add(mapId);
    return true;
}

// Needed after rows move, or `index_` would point at the wrong objects.
void ObjectRegistry::reindexFrom(std::size_t k) {
    for (std::size_t i = k; i < rows_.size(); ++i) index_[rows_[i].id] = i;
}

bool ObjectRegistry::remove(InstanceId id) {
    auto it = index_.find(id);
    if (it == index_.end()) return false;
    const std::size_t k = it->second;
    index_.erase(it);
    // The level id is read from the row, so this must precede its erasure. Later rows move down
    // one place and keep their order.
    levelIds_.forget(rows_[k].mapId);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(k));
    reindexFrom(k);
    return true;
}

// Kept rows are copied down over removed ones: picking B from A, B, C moves C to position 1 and
// cuts the size to 2. Until the final reindexing, `index_` doesn't match the rows, so neither
// callback may use or change the registry.
std::size_t ObjectRegistry::removeIf(const std::function<bool(const RegistryEntry&)>& pick,
                                     const std::function<void(const RegistryEntry&)>& removed) {
    std::size_t kept = 0;
    const std::size_t before = rows_.size();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (pick(rows_[i])) {
            index_.erase(rows_[i].id);
            levelIds_.forget(rows_[i].mapId);
            if (removed) removed(rows_[i]);
            continue;
        }
        if (kept != i) rows_[kept] = rows_[i];
        ++kept;
    }
    rows_.resize(kept);
    reindexFrom(0);
    return before - kept;
}

bool ObjectRegistry::setEnemyType(InstanceId id, int enemyType) {
    auto it = index_.find(id);
    if (it == index_.end()) return false;
    rows_[it->second].enemyType = enemyType;
    return true;
}

std::optional<std::size_t> ObjectRegistry::indexOf(InstanceId id) const {
    auto it = index_.find(id);
    if (it == index_.end()) return std::nullopt;
    return it->second;
}

// The pointer leads into the row vector and holds only until entries are added or removed.
const RegistryEntry* ObjectRegistry::find(InstanceId id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &rows_[it->second];
}

void ObjectRegistry::noteCreated(LevelId id) { levelIds_.add(id); }

bool IdList::remove(InstanceId id) {
    return std::erase(ids_, id) > 0;
}

bool IdList::contains(InstanceId id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }

// An index past the end returns 0 and removes nothing; otherwise the remaining ids keep their
// order.
InstanceId IdList::takeAt(std::size_t k) {
    if (k >= ids_.size()) return 0;
    InstanceId id = ids_[k];
    ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(k));
    return id;
}

}  // namespace game
