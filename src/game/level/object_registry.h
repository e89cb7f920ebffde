// The level's registry of live characters: one record per object, read through the parallel views the scripts
// use (`objIndexID`, `objEnemyType`), plus `objMapID`, the level ids already created.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <vector>

namespace game {

using InstanceId = std::uint64_t;
// A level-file id; run-time spawns carry a negative marker, which never equals a level id.
using LevelId = std::int64_t;
inline constexpr LevelId kRuntimeSpawn = -1;

struct RegistryEntry {
    InstanceId id = 0;
    int enemyType = 0;
    LevelId mapId = kRuntimeSpawn;
};

// A read-only column of the registry: position k of every column describes the same object.
template <class T, T RegistryEntry::*Member>
class RegistryColumn {
public:
    explicit RegistryColumn(const std::vector<RegistryEntry>& rows) : rows_(&rows) {}

    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        iterator() = default;
        explicit iterator(const RegistryEntry* p) : p_(p) {}
        const T& operator*() const { return p_->*Member; }
        iterator& operator++() { ++p_; return *this; }
        iterator operator++(int) { iterator t = *this; ++p_; return t; }
        difference_type operator-(const iterator& o) const { return p_ - o.p_; }
        bool operator==(const iterator&) const = default;

    private:
        const RegistryEntry* p_ = nullptr;
    };

    std::size_t size() const { return rows_->size(); }
    bool empty() const { return rows_->empty(); }
    const T& operator[](std::size_t k) const { return (*rows_)[k].*Member; }
    iterator begin() const { return iterator(rows_->data()); }
    iterator end() const { return iterator(rows_->data() + rows_->size()); }

private:
    const std::vector<RegistryEntry>* rows_;
};

// The level ids that the level loader has created, of every kind, counted: a two-slot element whose two
// characters both live holds its id twice. The loader only asks whether an id is present.
class LevelIdSet {
public:
    void add(LevelId id);
    // Forgets one occurrence; negative markers are never held.
    void forget(LevelId id);
    bool contains(LevelId id) const { return counts_.find(id) != counts_.end(); }
    int count(LevelId id) const;
    std::size_t distinct() const { return counts_.size(); }
    void clear() { counts_.clear(); }

private:
    std::unordered_map<LevelId, int> counts_;
};

class ObjectRegistry {
    // Declared first: the views below refer to it.
    std::vector<RegistryEntry> rows_;

public:
    ObjectRegistry() = default;
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    // Enters one object with its type code and level id (kRuntimeSpawn for run-time spawns); a level id also
    // enters objMapID. An id already registered is refused with a console line.
    bool add(InstanceId id, int enemyType, LevelId mapId = kRuntimeSpawn);
    // Takes the object out of every view, forgetting exactly its own level id. False when it is not registered.
    bool remove(InstanceId id);
    // Mass deletion in one pass: removes every entry the predicate picks, calling `removed` for each.
    std::size_t removeIf(const std::function<bool(const RegistryEntry&)>& pick,
                         const std::function<void(const RegistryEntry&)>& removed = {});
    // Rewrites an object's type code in place (zombification); false when it is not registered.
    bool setEnemyType(InstanceId id, int enemyType);

    std::optional<std::size_t> indexOf(InstanceId id) const;
    bool contains(InstanceId id) const { return index_.find(id) != index_.end(); }
    const RegistryEntry* find(InstanceId id) const;
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    const RegistryEntry& operator[](std::size_t k) const { return rows_[k]; }
    const std::vector<RegistryEntry>& entries() const { return rows_; }

    // The parallel views.
    RegistryColumn<InstanceId, &RegistryEntry::id> objIndexID{rows_};
    RegistryColumn<int, &RegistryEntry::enemyType> objEnemyType{rows_};
    RegistryColumn<LevelId, &RegistryEntry::mapId> mapIds{rows_};
    // Level ids of everything created: registered characters and, through noteCreated, the props, points and
    // spawns that are not characters.
    const LevelIdSet& objMapID() const { return levelIds_; }
    void noteCreated(LevelId id);

private:
    void reindexFrom(std::size_t k);

    std::unordered_map<InstanceId, std::size_t> index_;
    LevelIdSet levelIds_;
};

// A plain list of instance ids (police units, trees, hurled objects, TV windows, ...). Ids may name objects that
// are already freed: readers test them before use.
class IdList {
public:
    void add(InstanceId id) { ids_.push_back(id); }
    // Removes every occurrence; false when there was none.
    bool remove(InstanceId id);
    bool contains(InstanceId id) const;
    std::size_t size() const { return ids_.size(); }
    bool empty() const { return ids_.empty(); }
    InstanceId operator[](std::size_t k) const { return ids_[k]; }
    auto begin() const { return ids_.begin(); }
    auto end() const { return ids_.end(); }
    // Removes and returns the id at `k` (a boss launching one of its objects).
    InstanceId takeAt(std::size_t k);
    void clear() { ids_.clear(); }

private:
    std::vector<InstanceId> ids_;
};

}  // namespace game
