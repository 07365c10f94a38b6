#pragma once
// Tests that act as another device or call a manager's change directly take
// their send permit here; the program's code cannot name this.

#include "Classes/core/MCSendPermit.h"

struct MCSendPermitForTesting {
    static MCSendPermit permit() { return {}; }
};
