/*
 * Reports which of an owner's links are empty or filled from outside. Seams join their set on
 * construction, so names come in that order. `check` logs each gap and leaves the decision to its
 * caller, whereas `missing` logs and throws.
 */
#include "game/level/seam.h"

#include "engine/core/log.h"

namespace game {

std::vector<std::string_view> SeamSet::empty() const {
    std::vector<std::string_view> names;
    for (const SeamBase* seam : seams_) {
        if (!seam->filled()) names.push_back(seam->name());
    }
    return names;
}

std::vector<std::string_view> SeamSet::setFromOutside() const {
    std::vector<std::string_view> names;
    for (const SeamBase* seam : seams_) {
        // Empty seams are left out, since they do not count as the program's own either.
        if (seam->filled() && !seam->programsOwn()) names.push_back(seam->name());
    }
    return names;
}

bool SeamSet::check(std::string_view owner) const {
    const std::vector<std::string_view> names = empty();
    for (std::string_view name : names) {
        rk::logLine("Wiring fault: " + std::string(owner) + " starts with its " + std::string(name) +
                    " not connected");
    }
    return names.empty();
}

void SeamBase::missing() const {
    const std::string line = "Wiring fault: " + std::string(name_) + " is used but not connected";
    rk::logLine(line);
    throw SeamError(line);
}

}  // namespace game
