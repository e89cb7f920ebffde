// Hit kind sets and the judging rule.
#include "game/hits/hit_codes.h"

#include <algorithm>
#include <array>

namespace game {

namespace hit {

// Sorts hits by kind and decides what this side does with one. The two kind tests are plain
// searches through fixed lists, and an unlisted kind gives false. roleOf() turns a connection type
// into the role that judgeHit() combines with the weapon family and the attacker code.
bool isHitKind(std::string_view kind) {
    static constexpr std::array kKinds{kBrick,  kSoup,        kStun,        kMolotov,  kFlowerbomb, kBullet, kExplode,
                                       kLaser,  kLasertag,    kMask,        kPepperspray, kWatercannon, kRiottruck,
                                       kPunch,  kBite,        kCar,         kShield,   k1776,       kGas,    kBrickreal};
    return std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end();
}

// Neither list contains the other: kSoup is only among the hit kinds, kWclw only among these.
bool isReportKind(std::string_view kind) {
    static constexpr std::array kKinds{kBrick, kWclw, kMask,    kLasertag, kPs,    kWc,
                                       kExla,  kExplode, kStun, kPunch,    kBullet, kCar};
    return std::find(kKinds.begin(), kKinds.end(), kind) != kKinds.end();
}

}  // namespace hit

NetRole roleOf(int connectionType) {
    switch (connectionType) {
        case 1: return NetRole::Host;
        case 2: return NetRole::Client;
        // Any number other than 1 or 2 counts as offline, where judgeHit() applies every hit.
        default: return NetRole::Offline;
    }
}

Judged judgeHit(NetRole role, Family family, AttackerCode code) {
    if (role == NetRole::Offline) return Judged::Apply;
    // This has to come before the switch, because the Straight case ignores the code and would
    // make the host apply a show-only hit.
    if (code == attacker::kShowOnly) return role == NetRole::Host ? Judged::ShowOnly : Judged::ClientOther;
    switch (family) {
        case Family::Thrown:
            if (role == NetRole::Host) return attacker::isClientThrow(code) ? Judged::HostReplay : Judged::Apply;
            return code == attacker::kOwnOnClient ? Judged::ClientOwn : Judged::ClientOther;
        case Family::Beam:
            // A remote player's mask drawn here carries -1 on either side.
            if (role == NetRole::Host) return code == attacker::kHostPlayer ? Judged::ShowOnly : Judged::Apply;
            return code == 1 || code == attacker::kNoSource ? Judged::ClientOwn : Judged::ClientOther;
        case Family::Straight:
            // The host's copies strike; a client's copies only show.
            return role == NetRole::Host ? Judged::Apply : Judged::ClientOther;
    }
    // Every case above returns, so only a Family value outside the three gets here, and it is not
    // applied.
    return Judged::ClientOther;
}

}  // namespace game
