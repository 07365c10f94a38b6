#pragma once
// Test-only: puts every part of the platform's UI state back to its start
// (application, screen size, first responder, layout and animation
// schedules, touch routing, HUD log, image cache). The test harness calls it
// before each test.

namespace UIKitTesting {
void reset();
}
