/*
 * Builds the boss's navigation stack around a newly made home screen, and gives the storyboard
 * registry a function that calls mainVC instead of a finished screen, so registering does not
 * itself need the home.
 */
#include "Classes/core/MCBossMainVC.h"

#include "Classes/core/MCAppDelegate.h"
#include "Classes/core/MCBossIndexVC.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIStoryboard.h"

std::shared_ptr<MCBossMainVC> MCBossMainVC::mainVC() {
    return std::make_shared<MCBossMainVC>(std::make_shared<MCBossIndexVC>());
}

void MCBossMainVC::registerStoryboard() {
    UIStoryboard::storyboardWithName(kMCMainStoryboardName)
        ->registerViewController(kMCBossMainVCIdentifier, [] { return mainVC(); });
}

void MCBossMainVC::viewDidLoad() {
    KQNavigationController::viewDidLoad();
    MCPrintManager::sharedInstance()->startSilentAutoLinkBLE(10.0);
}
