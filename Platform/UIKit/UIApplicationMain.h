#pragma once
// The program's entry into the platform layer: starts the Qt application, the
// run loop driver and the one phone-sized window, calls `didFinishLaunching`,
// and runs until the window is closed. Returns the exit code.

#include <functional>

inline constexpr const char* kApplicationDisplayName = "鹭禾商户";

int UIApplicationMain(int argc, char** argv, std::function<void()> didFinishLaunching);
