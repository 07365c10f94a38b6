#pragma once
// "请选择菜品": the boss picks one dish of the menu to edit. The dish groups
// sit in a bar under the navigation bar (its arrow opens a drop-down of every
// group over a dimmed area), the dishes of the chosen group in a two-column
// grid below; swipes on the grid go to the next or previous group. A tap on a
// dish opens its editor (the set-meal editor for a set meal); the search
// button opens the dish search over every dish of the menu.
//
// The menu is loaded when the screen loads and again after every saved dish
// ("EditDishVCChangeDishSuccess") and after a change to the menu found made
// late (kMCMenuFoundChange: at once while it shows, else when it shows
// next), keeping the chosen group by its index. A
// failed load says so and changes nothing; a menu without groups shows the
// empty view.

#include "Classes/core/MCEmptyView.h"
#include "Classes/kits/KQBaseCollectionViewAdapter.h"
#include "Classes/kits/KQScrollBarView.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/MCFoundChange.h"
#include "Classes/menu/MCDishCategoryGroupInfo.h"
#include "Classes/ordering/MCMerchantMenuGroupSwitcher.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIGestureRecognizer.h"

#include <functional>
#include <memory>
#include <vector>

class MCDishSingleChooseAdapterSupport : public KQBaseCollectionViewAdapterSupport {
public:
    virtual KQScrollBarView* topScrollBar() const = 0;
};

class MCDishSingleChooseAdapter : public KQBaseCollectionViewAdapter {
public:
    using GroupArray = std::vector<std::shared_ptr<MCDishCategoryGroupInfo>>;

    void initWithViewController(const std::shared_ptr<UIViewController>& actionVC, CellConfiger cellConfig) override;

    // Loads the menu; the completion (only on success) hears whether it has a group.
    void loadData(std::function<void(bool hasGroups)> completion);
    // Fills the bar (and the drop-down) with the groups and selects group 0.
    void setupDishData(const GroupArray& groups);
    // Shows the group's dishes in the grid, unless it shows them already.
    void setSelectedDishGroup(const std::shared_ptr<MCDishCategoryGroupInfo>& group);
    const std::shared_ptr<MCDishCategoryGroupInfo>& selectedDishGroup() const { return selectedDishGroup_; }
    const MCMerchantMenuDishArray& allDishes() const { return allDishes_; }
    const GroupArray& groups() const { return groups_; }
    // Grid rebuilds so far (a test's view of "the grid was not touched").
    int gridReloads() const { return gridReloads_; }

private:
    std::shared_ptr<MCDishCategoryGroupInfo> selectedDishGroup_;
    MCMerchantMenuDishArray allDishes_;
    GroupArray groups_;
    std::shared_ptr<ProgressHud> hud_;
    int gridReloads_ = 0;
};

class MCDishSingleChooseVC : public MCBaseVC, public KQScrollBarViewDelegate, public MCDishSingleChooseAdapterSupport {
public:
    static constexpr double kGroupBarHeight = 44;
    static constexpr double kFadeDuration = MCMerchantMenuGroupSwitcher::kSwipeFadeDuration;
    static constexpr const char* kEmptyText = "商家好像忘记上菜了呢";

    ~MCDishSingleChooseVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCDishSingleChooseVC"; }

    void laodData();
    void toUpdateDish(const std::shared_ptr<MCMerchantMenuDish>& dish);
    void toDishSearch();
    void doSwipe(UISwipeGestureRecognizer& swipe);
    void showContent(bool shown);
    const std::shared_ptr<UIView>& wrapperView() { return groupSwitcher_->wrapperView(); }
    void hideWrapper() { groupSwitcher_->hideWrapper(); }
    void notificationHandler(const NSNotification& note);

    // ---- delegates ----
    void scrollBar(KQScrollBarView& bar, std::uint64_t didSelectedAtIndex, const std::shared_ptr<NSObject>& data) override;
    std::shared_ptr<UICollectionView> collectionView() override { return collectionView_; }
    KQScrollBarView* topScrollBar() const override { return topScrollBar_.get(); }

    // ---- parts ----
    const std::shared_ptr<MCDishSingleChooseAdapter>& adapter() const { return adapter_; }
    MCEmptyView* emptyView() const { return emptyView_.get(); }
    const std::shared_ptr<MCMerchantMenuGroupSwitcher>& groupSwitcher() const { return groupSwitcher_; }
    MCMerchantMenuGroupChooseVC* groupChooseVC() const { return groupSwitcher_->groupChooseVC().get(); }
    UISwipeGestureRecognizer* rightSwipe() const { return groupSwitcher_->rightSwipe(); }
    UISwipeGestureRecognizer* leftSwipe() const { return groupSwitcher_->leftSwipe(); }
    UITapGestureRecognizer* tapGesture() const { return groupSwitcher_->tapGesture(); }

private:
    void setup();
    // Loads the menu again, keeping the chosen group by its index.
    void reloadKeepingGroup();

    std::shared_ptr<UICollectionView> collectionView_;
    std::shared_ptr<KQScrollBarView> topScrollBar_;
    std::shared_ptr<MCMerchantMenuGroupSwitcher> groupSwitcher_;
    std::shared_ptr<MCDishSingleChooseAdapter> adapter_;
    std::shared_ptr<MCEmptyView> emptyView_;
    MCFoundChangeReload foundChange_;
};
