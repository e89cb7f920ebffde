// The shell's handle on the online-play node.
#pragma once

#include "game/net/network.h"
