// Contact reads over the level loader's doors, props and characters.
#include "game/player/contact_reads.h"

#include <charconv>

#include "game/loader/loaded_objects.h"

namespace game {

// Gives the player's contact code typed views of a touched body by testing its class with
// dynamic_cast, so a body of another kind yields an empty result rather than an error. numberAfter
// works on a node's name alone.
std::optional<DoorView> doorOf(rk::Node& body) {
    auto* d = dynamic_cast<Door*>(&body);
    if (!d) return std::nullopt;
    return DoorView{d->doorType, d->destination, static_cast<double>(d->destinationsize)};
}

std::string_view flagTypeOf(rk::Node& body) {
    auto* p = dynamic_cast<LoadedProp*>(&body);
    return p ? std::string_view(p->propFields().flagType) : std::string_view{};
}

std::string_view itemTypeOf(rk::Node& body) {
    auto* p = dynamic_cast<LoadedProp*>(&body);
    return p ? std::string_view(p->propFields().itemType) : std::string_view{};
}

std::optional<int> enemyTypeOf(rk::Node& body) {
    auto* c = dynamic_cast<LoadedCharacter*>(&body);
    if (!c) return std::nullopt;
    return c->characterFields().enemyType;
}

// A cast across to a class that is not itself a Node; the pointer refers into the body, so it must
// not outlive it.
TearGasFields* tearGasOf(rk::Node& body) { return dynamic_cast<TearGasFields*>(&body); }

std::optional<std::int64_t> numberAfter(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    name.remove_prefix(prefix.size());
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // Reading must consume the whole rest: "Teargas_812x" and a bare "Teargas_" both give none.
    if (ec != std::errc{} || end != name.data() + name.size() || name.empty()) return std::nullopt;
    return n;
}

}  // namespace game
