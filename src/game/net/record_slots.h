// The host's remembered slots of player-record members, and the buffers its updates are written into.
#pragma once

#include <string>

#include "game/net/net_read.h"
#include "game/net/network.h"

namespace game {

struct Network::RecordSlots {
    netread::RecordKey id{"id"};
    netread::RecordKey position{"position"};
    netread::RecordKey velocity{"velocity"};
    netread::RecordKey team{"team"};
    netread::RecordKey haveGasmask{"haveGasmask"};
    netread::RecordKey gunRotation{"gunRotation"};
    netread::RecordKey weaponEquipped{"weaponEquipped"};
    netread::RecordKey isCart{"isCart"};
    netread::RecordKey health{"health"};
    // The text of the last update; its capacity is kept from send to send.
    std::string update;
    // A node name being looked up.
    std::string name;
};

}  // namespace game
