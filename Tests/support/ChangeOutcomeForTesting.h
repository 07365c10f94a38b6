#pragma once
// Tests make a bare MCChangeOutcome, which no screen can: the key its
// constructor asks for (MCChangeOutcome::Key).

#include "Classes/core/MCChangeOutcome.h"

struct MCChangeOutcomeForTesting {
    static MCChangeOutcome::Key key() { return {}; }
};
