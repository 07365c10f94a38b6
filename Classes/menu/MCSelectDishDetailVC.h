#pragma once
// The review at the end of a batch selection: the chosen dishes with their
// ticks, and one confirm button that, by the mode it was opened with, moves
// the ticked dishes into a group ("1"), takes them off sale ("2") or marks
// them sold out ("9"). Only ticked dishes are sent; with none ticked nothing
// is sent and the user is told.
//
// When set meals hold some of the dishes the server refuses with "10": taking
// them off sale then offers to edit the set meals; selling them out asks
// whether the set meals go as well ("沽清套餐" sends the set meals' ids
// followed by the dishes' ids with forceUpdate, "不沽清套餐" changes nothing).
//
// After success the screen leaves: a move to a group returns to the screen
// that opened the batch selection and posts "dish_change" with the dishes
// moved; taking off sale returns to the off-sale list and selling out to the
// sold-out list (the first of each on the stack; without one, to the opener
// of the batch selection). The opener is the screen under the batch selection,
// also when the review was opened from the selection's dish search.
//
// A move whose answer was lost is looked up in the group's own list (the
// special dishes' list when the special dishes opened the selection, else
// the groups): every dish in the group, the move is made; none, 未查到 with
// the ticks kept; some, those are done (their ticks go, and the message
// names them) and a retry sends the rest.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCDisheBelongToPackage.h"
#include "Classes/menu/MCShelveInCoureInfo.h"
#include "Classes/ordering/MCSelectDishDetailInput.h"
#include "Platform/Foundation/HTTPClient.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class KQPopupView;
class MCAlertView;
struct MCMenuConfirmPopup;

inline constexpr const char* kMCDishChangeNotification = "dish_change";
// One moved dish in the "dishes" of "dish_change": the record's dictionary
// with the name, number, picture, description and sale state as well, so an
// observer can show the dish from it.
Json dishChangeEntry(const MCMerchantMenuDish& dish);

class MCSelectDishDetailCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCSelectDishDetailCell";
    MCSelectDishDetailCell();
    UILabel* dishName() const { return dishName_.get(); }
    UIButton* selectBtn() const { return selectBtn_.get(); }
    void layoutSubviews() override;
    std::string className() const override { return "MCSelectDishDetailCell"; }

private:
    std::shared_ptr<UILabel> dishName_;
    std::shared_ptr<UIButton> selectBtn_;
};

class MCSelectDishDetailVC : public MCBaseVC,
                             public MCSelectDishDetailInput,
                             public UITableViewDataSource,
                             public UITableViewDelegate,
                             public MCDisheBelongToPackageDelegate {
public:
    static constexpr const char* kStoryboardName = "dish";
    static constexpr const char* kStoryboardIdentifier = "MCSelectDishDetailVC";
    static constexpr double kRowHeight = 50;
    static constexpr double kSureBtnHeight = 50;
    static constexpr const char* kNothingTicked = "您还没有选任何菜哦！";

    static void registerStoryboard();
    ~MCSelectDishDetailVC() override;

    // ---- set by the opener ----
    void setAddedDishes(const std::shared_ptr<MCMerchantMenuDishArray>& dishes) override { addedDishes_ = dishes; }
    void setGroupId(const std::optional<std::string>& groupId) override { groupId_ = groupId; }
    void setFromType(const std::optional<std::string>& fromType) override { fromType_ = fromType; }
    const std::shared_ptr<MCMerchantMenuDishArray>& addedDishes() const { return addedDishes_; }

    // The confirm button's action.
    void btnClick(UIButton& sender);
    // The off-sale question.
    void popView();
    // Sells out the dishes and the set meals holding them (forceUpdate).
    void soldOutDishes(const std::string& dishIds);

    // ---- the tip view's delegate ----
    void soldOutDishesForceUpdate(MCDisheBelongToPackage& tip) override;
    void popToSoldOutVC() override;
    // Made on first use, hidden, between the top of the view and the confirm button.
    const std::shared_ptr<MCDisheBelongToPackage>& disheBelongToPackage();

    NSInteger count() const { return count_; }
    const std::string& disheIds() const { return disheIds_; }
    UITableView* tableView() const { return tableView_.get(); }
    UIButton* sureBtn() const { return sureBtn_.get(); }
    // The question or notice open now (nullptr when none).
    MCAlertView* openAlert() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCSelectDishDetailVC"; }

    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override;

private:
    MCMerchantMenuDishArray tickedDishes() const;
    static std::string joinedIds(const MCMerchantMenuDishArray& dishes);
    void updateSureTitle();
    void moveToGroup(const MCMerchantMenuDishArray& dishes);
    // A lost answer: the group's list tells whether the dishes are in it.
    MCChangeOutcome::Check checkMoved(std::vector<std::string> wanted);
    // A move, an off-sale or a sell-out is under way.
    bool changing() const;
    // An off-sale refused because the dishes are in set meals: the open
    // dialog names them and offers to edit them.
    void inSetMeals(const std::optional<std::vector<std::shared_ptr<MCShelveInCoureInfo>>>& setMeals);
    void sellOut(const MCMerchantMenuDishArray& dishes);
    void shelve(const MCMerchantMenuDishArray& dishes);
    void askSellOutSetMeals(const std::string& mealNames);
    std::shared_ptr<MCAlertView> showAlert(const std::string& title, const std::string& subtitle,
                                           const std::string& left, const std::string& right);
    std::shared_ptr<MCAlertView> showPopup(const MCMenuConfirmPopup& confirm);
    void closeAlert();
    // Pops to the first screen of that class on the stack; else to the screen
    // that opened the batch selection.
    void popBackTo(const std::string& listClassName);
    void popToOpener();
    // The screen under the batch selection (nullptr: none).
    std::shared_ptr<UIViewController> opener() const;

    std::shared_ptr<MCMerchantMenuDishArray> addedDishes_;
    std::optional<std::string> groupId_;
    std::optional<std::string> fromType_;
    std::string disheIds_;
    std::string soldOutDishIds_;
    NSInteger count_ = 0;
    bool setMealNotice_ = false;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIButton> sureBtn_;
    std::shared_ptr<MCDisheBelongToPackage> disheBelongToPackage_;
    std::weak_ptr<KQPopupView> popup_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The changes belong to their dishes' records (MCDishesOutcome), taken at
    // each send: a selection opened afresh, or another screen acting on one
    // of the dishes, checks an earlier change of it still unknown first.
    std::shared_ptr<MCChangeOutcome> shelveOutcome_;  // an off-sale request whose answer was lost, looked up in the off-sale list
    std::shared_ptr<MCChangeOutcome> sellOutOutcome_; // a sell-out whose answer was lost, looked up in the sold-out list
    std::shared_ptr<MCChangeOutcome> moveOutcome_;    // a move whose answer was lost, looked up in the group's list
    MCMerchantMenuDishArray movedEarlier_; // dishes such a look-up found in the group already
};
