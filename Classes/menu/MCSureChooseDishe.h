#pragma once
// "已选择菜品" at the end of the sold-out chooser: the chosen dishes with a
// tick each, and the confirm button that marks the ticked ones sold out.
// When set meals hold some of them the server refuses with "10" and the
// screen asks whether the set meals go as well ("沽清套餐" sends the set
// meals' ids followed by the dishes' ids with forceUpdate, "不沽清套餐"
// changes nothing). After a sell-out the chooser loses its choices and loads
// the menu again, and the screen returns to it; a failure says "沽清失败".

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCDisheBelongToPackage.h"
#include "Classes/menu/MCSureChooseDisheCell.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class KQPopupView;
class MCAlertView;
class MCChooseSoldOutDisheVC;

class MCSureChooseDishe : public UIViewController,
                          public UITableViewDataSource,
                          public UITableViewDelegate,
                          public MCDisheBelongToPackageDelegate,
                          public MCSureChooseDisheCellDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "MCSureChooseDisheVC";
    static constexpr const char* kNothingTicked = "您还没有选任何菜哦！";
    static constexpr double kRowHeight = 50;
    static constexpr double kSureBtnHeight = 50;

    ~MCSureChooseDishe() override;

    // ---- set by the chooser ----
    // The chosen dishes: {dish id, dish name}, in the chooser's order.
    std::vector<std::pair<std::string, std::string>> dishOutArr;
    std::int64_t num = 0;
    std::weak_ptr<MCChooseSoldOutDisheVC> popVc;

    // The confirm button's action: sells out the ticked dishes.
    void clickSure(UIButton& sender);
    // The forced sell-out of the set meals with the dishes.
    void soldOutDishes(const std::string& dishIds);
    // The ids of the ticked dishes joined by ",", in list order.
    std::string getDishId() const;
    void setClickNumBysoldOutState(long state);

    // ---- delegates of the rows and the tip view ----
    void chooseTagForBtnWithIndexPath(MCSureChooseDisheCell& cell, long state) override;
    void soldOutDishesForceUpdate(MCDisheBelongToPackage& tip) override;
    void popToSoldOutVC() override;

    // Rows left out by their button.
    const std::vector<NSInteger>& chooseTagMarr() const { return chooseTagMarr_; }
    const std::string& disheIds() const { return disheIds_; }
    UIButton* sureChoose() const { return sureChoose_.get(); }
    UITableView* SoldOutList() const { return SoldOutList_.get(); }
    MCDisheBelongToPackage* disheBelongToPackage() const { return disheBelongToPackage_.get(); }
    // The question open now (nullptr when none).
    MCAlertView* openAlert() const;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCSureChooseDishe"; }

    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override;

private:
    void succeeded();
    void askSellOutSetMeals(const std::string& mealNames);
    void closeAlert();

    std::string disheIds_;
    std::shared_ptr<UIButton> sureChoose_;
    std::shared_ptr<UITableView> SoldOutList_;
    std::shared_ptr<MCDisheBelongToPackage> disheBelongToPackage_;
    std::vector<NSInteger> chooseTagMarr_;
    std::weak_ptr<KQPopupView> popup_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string soldOutDishIds_;              // the dishes of a sell-out held by set meals
    // A sell-out whose answer was lost, looked up in the sold-out list. It
    // belongs to the dishes' records (MCDishesOutcome), taken at each send:
    // the review opened afresh, or another screen acting on one of the
    // dishes, checks an earlier sell-out of it still unknown first.
    std::shared_ptr<MCChangeOutcome> sellOutOutcome_;
};
