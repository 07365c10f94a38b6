#pragma once
// The program's entry into the platform layer: starts the Qt application, the
// run loop driver and the window host, makes the application delegate with
// the factory, launches it (didFinishLaunchingWithOptions, where the delegate
// makes its window and makes it key and visible), makes it active, and runs
// until the window is closed (then terminate()). Returns the exit code.

#include <functional>
#include <memory>

class UIApplicationDelegate;

inline constexpr const char* kApplicationDisplayName = "鹭禾商户";

using UIApplicationDelegateFactory = std::function<std::shared_ptr<UIApplicationDelegate>()>;

int UIApplicationMain(int argc, char** argv, UIApplicationDelegateFactory makeDelegate);
