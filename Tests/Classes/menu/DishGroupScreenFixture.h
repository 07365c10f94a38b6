#pragma once
// The dish group screens' tests: the dish manager's fixture (simulator with
// the demo menu, E1001 signed in) with a navigation stack in the key window.

#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Tests/Classes/menu/MenuTestFixture.h"
#include "Tests/Classes/ordering/NavigationWindowFixture.h"
#include "Tests/support/UITestDriver.h"

#include <algorithm>
#include <memory>
#include <string>

class DishGroupScreenTest : public WithNavigationWindow<MenuTest> {
protected:
    void SetUp() override {
        WithNavigationWindow<MenuTest>::SetUp();
        ProgressHud::resetLogForTesting();
        sim->clearRequests();
    }

    // Pushes a screen, lets the slide end and the network answer.
    void push(const std::shared_ptr<UIViewController>& screen) {
        nav->pushViewController(screen, true);
        testenv::advance(1);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
    }
    UIViewController* top() const { return nav->topViewController().get(); }

    // The navigation bar's right button, tapped as a person would.
    UIButton* rightButton() const {
        auto views = nav->navigationBar()->rightViews();
        return views.empty() ? nullptr : dynamic_cast<UIButton*>(views.front().get());
    }
    void tapRightButton() {
        UIButton* button = rightButton();
        ASSERT_TRUE(button);
        uitest::tap(*button);
        testenv::runUntilIdle();
    }

    // The most recent HUD that showed the text (nullptr when none did).
    static std::shared_ptr<ProgressHud::LogEntry> hudWith(const std::string& text) {
        const auto& log = ProgressHud::log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (std::find((*it)->texts.begin(), (*it)->texts.end(), text) != (*it)->texts.end()) return *it;
        return nullptr;
    }
};
