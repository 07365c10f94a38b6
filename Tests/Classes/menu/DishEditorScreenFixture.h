#pragma once
// The dish editors' screens under test: the menu screens' fixture on a fresh
// store, dish pictures served by the simulator, and every change notification
// of a saved dish ("EditDishVCChangeDish") recorded with the screen on top at
// that moment and whether the navigation stack was sliding then.

#include "Classes/menu/MCEditDishVC.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/menu/MenuScreenTestFixture.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

class DishEditorScreenTest : public MenuScreenTest {
protected:
    // The picture root: the simulator's address and the path (for the suite).
    static void setPictureRoot(const std::string& path) {
        setenv("MERCHANT_PICTURE_ROOT", (sim->baseUrl() + path).c_str(), 1);
        BuildSettings::resetForTesting();
    }
    static void TearDownTestSuite() {
        unsetenv("MERCHANT_PICTURE_ROOT");
        MenuScreenTest::TearDownTestSuite();
    }
    void SetUp() override {
        MenuScreenTest::SetUp();
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        sim->clearRequests();
        token = NSNotificationCenter::defaultCenter().addObserverForName(
            kMCEditDishChangeNotification, nullptr, [this](const NSNotification& n) {
                posts.push_back(n.userInfo);
                topAtPost.push_back(nav->topViewController());
                // The stack's pop slide locks the navigation view while it runs.
                poppingAtPost.push_back(!nav->view()->isUserInteractionEnabled());
            });
    }
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(token);
        MenuScreenTest::TearDown();
    }

    NSNotificationCenter::Token token;
    std::vector<Json> posts;
    std::vector<std::shared_ptr<UIViewController>> topAtPost;
    std::vector<bool> poppingAtPost;
};
