#pragma once
// The dish editors' screens under test: the menu screens' fixture on a fresh
// store, dish pictures served by the simulator, and every change notification
// of a saved dish ("EditDishVCChangeDish") recorded with the screen on top at
// that moment and whether the navigation stack was sliding then.

#include "Classes/menu/MCDishCategoryGroupInfoChooseVC.h"
#include "Classes/menu/MCEditDishVC.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Tests/Classes/menu/MenuScreenTestFixture.h"

#include <algorithm>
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
                posts.push_back(n.userInfo());
                topAtPost.push_back(nav->topViewController());
                // The stack's pop slide locks the navigation view while it runs.
                poppingAtPost.push_back(!nav->view()->isUserInteractionEnabled());
            });
    }
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(token);
        MenuScreenTest::TearDown();
    }

    static MCAddNewDishHeaderView& header(MCEditDishVC& vc) { return *vc.adapter()->headerEditor(); }
    static void typeInto(MCAdvanceEditField& field, const std::string& text) {
        field.textField()->setText("");
        uitest::typeText(*field.textField(), text);
    }
    // The editor for a new dish with its name, the price 25, the group 热菜
    // and, where the store numbers its dishes, `number`.
    std::shared_ptr<MCEditDishVC> newDish(const std::string& name, const std::string& number = "") {
        auto vc = std::make_shared<MCEditDishVC>();
        vc->setEditDish(nullptr);
        push(vc);
        typeInto(*header(*vc).dishNameEditor(), name);
        typeInto(*header(*vc).dishPriceEditor(), "25");
        if (!number.empty()) {
            EXPECT_TRUE(header(*vc).isNeedShowDishNoEditor());
            if (auto* field = header(*vc).dishNoEditor()) typeInto(*field, number);
        }
        vc->tableView()->delegate()->didSelectRowAtIndexPath(*vc->tableView(), NSIndexPath{0, 1});
        settle();
        auto chooser = std::dynamic_pointer_cast<MCDishCategoryGroupInfoChooseVC>(nav->topViewController());
        EXPECT_TRUE(chooser);
        if (chooser) {
            auto hot = std::make_shared<MCDishCategoryGroupInfo>();
            hot->idStr = "G02";
            hot->dishGroupName = "热菜";
            chooser->finishChoose(chooser, {hot});
            settle();
        }
        return vc;
    }
    // How many dishes of that name the store's menu holds now.
    static std::size_t dishesNamed(const std::string& name) {
        const auto menu = reloadMenu();
        if (!menu.dishes) return 0;
        return static_cast<std::size_t>(std::count_if(menu.dishes->begin(), menu.dishes->end(),
                                                       [&](const auto& d) { return d->dishName() == name; }));
    }

    NSNotificationCenter::Token token;
    std::vector<Json> posts;
    std::vector<std::shared_ptr<UIViewController>> topAtPost;
    std::vector<bool> poppingAtPost;
};
