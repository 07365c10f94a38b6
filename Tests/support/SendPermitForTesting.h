#pragma once
// Tests that act as another device or call a manager's change directly take
// their send permit here; the program's code cannot name this.

#include "Classes/core/MCSendPermit.h"

struct MCSendPermitForTesting {
    static MCSendPermit permit() { return {}; }
    // As change() makes it for a change declared `kind`.
    static MCSendPermit declared(MCChangeKind kind) { return MCSendPermit(kind); }
};
