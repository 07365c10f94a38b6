/*
 * Makes ten buttons in a fixed order, sets them out as a two-column grid and sends their taps to
 * one method that picks the screen to open. makeButton fills layoutOrder_, which alone decides the
 * places in the grid, while the named members let onClick tell the buttons apart by pointer. A new
 * button therefore needs a makeButton call at the right position and a branch in onClick.
 */
#include "Classes/menu/MCDishMainVC.h"

#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/menu/MCDishEditorRoute.h"
#include "Classes/menu/MCDishSingleChooseVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {
constexpr double kButtonHeight = 88;
// The gap lets the grey page background show through as thin lines between the white buttons.
constexpr double kGap = 1;
} // namespace

void MCDishMainVC::registerStoryboard() {
    MCRegisterScreen<MCDishMainVC>(kStoryboardName, kStoryboardIdentifier);
}

std::shared_ptr<UIButton> MCDishMainVC::makeButton(const std::string& title, const std::string& image, bool active) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle(title, UIControlStateNormal);
    // active changes only how dark the title is; an inactive button still takes taps and reaches
    // onClick.
    button->setTitleColor(UIColor::colorWithWhite(0, active ? 0.87 : 0.38), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    button->setImage(UIImage::imageNamed(image), UIControlStateNormal);
    button->setBackgroundColor(UIColor::whiteColor());
    button->addTarget(this, [this](UIControl& c) { onClick(dynamic_cast<UIButton*>(&c)); }, UIControlEventTouchUpInside);
    view()->addSubview(button);
    layoutOrder_.push_back(button);
    return button;
}

void MCDishMainVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("菜品管理"));
    view()->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
    addDishBtn_ = makeButton("新菜上架", "btn_add_new_dish", true);
    editeDishBtn_ = makeButton("编辑菜品", "dish_edit", true);
    categaryManagerBtn_ = makeButton("菜品分类", "dish_manager", true);
    courseBtn_ = makeButton("套餐管理", "dish_icon", true);
    featureDishBtn_ = makeButton("特色菜推荐", "prize_marker", true);
    shelvesBtn_ = makeButton("已下架菜品", "minus_dish", true);
    soldOutDishBtn_ = makeButton("菜品沽清", "dish_minus", true);
    adversiementBtn_ = makeButton("滚动广告", "new_order_alert_icon", true);
    onlineDishBtn_ = makeButton("在线点菜", "order_icon_2", false);
    directPayBtn_ = makeButton("直接付款", "add_cooking", false);
    // Gives the buttons their frames at once, as makeButton leaves them without one.
    viewDidLayoutSubviews();
}

void MCDishMainVC::viewDidLayoutSubviews() {
    const double width = view()->bounds().size.width;
    const double half = (width - kGap) / 2;
    for (std::size_t i = 0; i < layoutOrder_.size(); ++i) {
        // Even positions go left and odd ones right, and the integer division puts each pair in
        // one row. With a width of 375, half is 187, so button 3 lands at x 188 and y 1 + 1 * 89 =
        // 90.
        const double x = (i % 2) ? half + kGap : 0;
        const double y = kGap + static_cast<double>(i / 2) * (kButtonHeight + kGap);
        layoutOrder_[i]->setFrame(CGRectMake(x, y, half, kButtonHeight));
    }
}

void MCDishMainVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    // Brings the bar back without animation, in case another screen on the stack had hidden it.
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void MCDishMainVC::onClick(UIButton* sender) {
    if (!sender) return;
    auto* nav = navigationController();
    if (sender == addDishBtn_.get()) {
        // The editor is pushed as the storyboard makes it, with no dish handed over, so it starts
        // on a new one.
        auto editor = UIStoryboard::storyboardWithName(kMCDishStoryboardName)
                          ->instantiateViewControllerWithIdentifier(kMCEditDishIdentifier);
        if (editor && nav) nav->pushViewController(editor, true);
    } else if (sender == editeDishBtn_.get()) {
        if (nav) nav->pushViewController(std::make_shared<MCDishSingleChooseVC>(), true);
    } else if (sender == categaryManagerBtn_.get()) {
        // The segue identifiers here and below have to match the storyboard letter for letter,
        // unusual spellings included.
        performSegueWithIdentifier("toCategaryVC", {});
    } else if (sender == soldOutDishBtn_.get()) {
        performSegueWithIdentifier("toSoldOutDishVC", {});
    } else if (sender == adversiementBtn_.get()) {
        performSegueWithIdentifier("toadversiementVC", {});
    } else if (sender == courseBtn_.get()) {
        performSegueWithIdentifier("toSetMealVC", {});
    } else if (sender == featureDishBtn_.get()) {
        performSegueWithIdentifier("toSpecialDishesVC", {});
    } else if (sender == shelvesBtn_.get()) {
        performSegueWithIdentifier("toShelveDishVC", {});
    }
}
