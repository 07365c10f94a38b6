#pragma once
// The boss's root: one navigation stack whose root is the boss home. Loading
// it starts the silent reconnection of the saved ticket printers (nothing
// here stops it). The window gets it from the storyboard registry
// ("Main" / "MCBossMainVC").

#include "Classes/kits/KQNavigationController.h"

#include <memory>

class MCBossMainVC : public KQNavigationController {
public:
    using KQNavigationController::KQNavigationController;
    // A new root with a new boss home.
    static std::shared_ptr<MCBossMainVC> mainVC();
    // Registers "MCBossMainVC" in storyboard "Main".
    static void registerStoryboard();

    void viewDidLoad() override;
    std::string className() const override { return "MCBossMainVC"; }
};
