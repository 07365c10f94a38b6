// Must not compile: a screen keeping an MCChangeOutcome of its own. Its
// changes belong to their records (MCRecordOutcome), or, harmless to repeat,
// to an MCHarmlessOutcome. The test "compile-fail.ScreenKeepsOwnOutcome"
// builds this and passes only when the compiler refuses it for the key that
// only those can make.
#include "Classes/core/MCChangeOutcome.h"

class ScreenWithItsOwnOutcome : public UIViewController {
    MCChangeOutcome outcome_{MCChangeOutcome::Key{}};
};

ScreenWithItsOwnOutcome screen;
