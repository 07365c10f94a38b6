#pragma once
// "菜品管理": the entry to menu maintenance, a page of buttons each opening
// one screen: add a dish, edit a dish (the single-choose screen), dish groups,
// sold-out dishes, rolling ads, set meals, special dishes and off-sale
// dishes. The two buttons for online dishes and direct pay do nothing.

#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UIButton.h"

#include <memory>
#include <vector>

class MCDishMainVC : public MCBaseVC {
public:
    static constexpr const char* kStoryboardName = "dish";
    static constexpr const char* kStoryboardIdentifier = "MCDishMainVC";

    static void registerStoryboard();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCDishMainVC"; }

    // The buttons' action.
    void onClick(UIButton* sender);

    UIButton* addDishBtn() const { return addDishBtn_.get(); }
    UIButton* categaryManagerBtn() const { return categaryManagerBtn_.get(); }
    UIButton* editeDishBtn() const { return editeDishBtn_.get(); }
    UIButton* soldOutDishBtn() const { return soldOutDishBtn_.get(); }
    UIButton* shelvesBtn() const { return shelvesBtn_.get(); }
    UIButton* featureDishBtn() const { return featureDishBtn_.get(); }
    UIButton* courseBtn() const { return courseBtn_.get(); }
    UIButton* adversiementBtn() const { return adversiementBtn_.get(); }
    UIButton* onlineDishBtn() const { return onlineDishBtn_.get(); }
    UIButton* directPayBtn() const { return directPayBtn_.get(); }

private:
    std::shared_ptr<UIButton> makeButton(const std::string& title, const std::string& image, bool active);

    std::shared_ptr<UIButton> addDishBtn_, categaryManagerBtn_, editeDishBtn_, soldOutDishBtn_, shelvesBtn_,
        featureDishBtn_, courseBtn_, adversiementBtn_, onlineDishBtn_, directPayBtn_;
    std::vector<std::shared_ptr<UIButton>> layoutOrder_;
};
