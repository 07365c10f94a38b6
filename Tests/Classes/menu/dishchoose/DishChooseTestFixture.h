#pragma once
// The dish choosing screens under test: the back-office menu fixture with a
// window, and stand-in editors under the storyboard names the screens ask
// for, which record what they were handed. (This folder is its own test
// program, so the stand-ins never meet the real editors.)

#include "Classes/menu/MCDishEditorRoute.h"
#include "Classes/menu/MCDishSingleChooseVC.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Tests/Classes/menu/MenuScreenTestFixture.h"

#include <memory>
#include <optional>
#include <string>

class FakeDishEditor : public MCBaseVC, public MCDishEditorTarget {
public:
    explicit FakeDishEditor(std::string name) : name_(std::move(name)) {}
    void setEditDish(const std::shared_ptr<MCMerchantMenuDish>& d) override { dish = d; }
    void setOutdishId(const std::optional<std::string>& id) override { outdishId = id; }
    void setPopToViewController(const std::shared_ptr<UIViewController>& vc) override {
        popTo = vc;
        popToSet = true;
    }
    std::string className() const override { return name_; }

    std::shared_ptr<MCMerchantMenuDish> dish;
    std::optional<std::string> outdishId;
    std::weak_ptr<UIViewController> popTo;
    bool popToSet = false;

private:
    std::string name_;
};

class DishChooseTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        auto sb = UIStoryboard::storyboardWithName(kMCDishStoryboardName);
        for (const char* id : {kMCEditDishIdentifier, kMCAddSetMealIdentifier}) {
            const std::string name = id;
            sb->registerViewController(name, [name] { return std::make_shared<FakeDishEditor>(name); });
        }
        UIStoryboard::resetForTesting();
        ProgressHud::resetLogForTesting();
    }

    template <class T>
    std::shared_ptr<T> top() const {
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }

    std::shared_ptr<MCDishSingleChooseVC> openSingleChoose() {
        auto vc = std::make_shared<MCDishSingleChooseVC>();
        push(vc);
        return vc;
    }
};
