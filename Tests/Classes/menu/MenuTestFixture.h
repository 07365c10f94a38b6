#pragma once
// The dish manager's tests: a store simulator with the demo menu, the service
// root and web host pointed at it, and the one-store boss of E1001 signed in.

#include "Classes/menu/MCDishManager.h"
#include "Tests/Classes/ordering/ServiceRootTestFixture.h"
#include "Classes/menu/MCDishCategoryGroupInfo.h"
#include "Classes/ordering/MCMerchantMenuDish.h"

#include <optional>
#include <string>

class MenuTest : public ServiceRootTest {
protected:
    void SetUp() override {
        ServiceRootTest::SetUp();
        MCDishManager::resetForTesting();
        ASSERT_TRUE(signInOneStoreBoss());
        sim->clearRequests();
    }

    static std::shared_ptr<MCDishManager> manager() { return MCDishManager::sharedInstance(); }

    // Waits for a completion that stores into `got`.
    template <class T>
    static bool arrived(const std::optional<T>& got) {
        return testenv::runUntil([&] { return got.has_value(); });
    }

    // The last request to a path (as the simulator routes it).
    static Json lastRequest(const std::string& path) {
        const auto all = sim->requestsTo(path);
        return all.empty() ? Json() : all.back();
    }

    // The store's menu as the group query answers it now.
    static MCDishManager::JoinedMenu reloadMenu() {
        std::optional<bool> done;
        MCDishManager::JoinedMenu menu;
        manager()->queryDishGroups([&](const MCDishManager::Code& code, const auto& dishes, const auto& groups) {
            EXPECT_EQ(code, "00");
            menu.dishes = dishes;
            menu.groups = groups;
            done = true;
        });
        EXPECT_TRUE(arrived(done));
        return menu;
    }

    static std::shared_ptr<MCMerchantMenuDish> dishNamed(const MCDishManager::JoinedMenu& menu, const std::string& name) {
        if (menu.dishes)
            for (const auto& d : *menu.dishes)
                if (d->dishName() == name) return d;
        return nullptr;
    }
    static std::shared_ptr<MCDishCategoryGroupInfo> groupNamed(const MCDishManager::JoinedMenu& menu,
                                                               const std::string& name) {
        if (menu.groups)
            for (const auto& g : *menu.groups)
                if (g->dishGroupName == name) return g;
        return nullptr;
    }
};
