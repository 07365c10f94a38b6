#pragma once
// The menu staff order from: the dish groups in a bar at the top, the dishes
// of the chosen group in a two-column grid, the cart bar at the bottom. It
// takes a new order for a desk, adds dishes to a running order, or, in the
// mode "setmeal", picks the members of a set meal. A tap on a dish goes to
// the ordering handler; the bar's arrow opens the group jump grid and the
// navigation bar's search button the dish search. The jump grid and the
// attribute sheet show inside one dimmed wrapper that closes on a tap
// outside the popup.

#include "Classes/core/MCOrderingScreens.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/KQScrollBarView.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Classes/order/MCSimpleMerchantInfo.h"
#include "Classes/ordering/MCMerchantMenuDishGroup.h"
#include "Classes/ordering/MCMerchantMenuGroupSwitcher.h"
#include "Classes/ordering/MCMerchantMenuHandler.h"
#include "Classes/ordering/MCCartSubmitSession.h"
#include "Classes/ordering/MCMerchantShoppingCarBar.h"
#include "Classes/ordering/MCMenuLoadHud.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UIGestureRecognizer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCMerchantMenuVC : public MCBaseVC,
                         public UICollectionViewDataSource,
                         public UICollectionViewDelegateFlowLayout,
                         public KQScrollBarViewDelegate,
                         public MCMerchantShoppingCarBarDelegate,
                         public MCMerchantMenuHandlerActionSupport,
                         public MCMerchantMenuScreen,
                         public MCOrderScreenInput {
public:
    static constexpr const char* kStoryboardIdentifier = "MCMerchantMenuVC";
    static constexpr const char* kSetMealType = "setmeal";
    static constexpr const char* kEmptyMenuText = kMCEmptyMenuText;
    static constexpr const char* kLoadingText = "加载中，请稍候...";
    static constexpr double kGroupBarHeight = 44;
    static constexpr double kCartBarHeight = 55;
    static constexpr double kSwipeFadeDuration = MCMerchantMenuGroupSwitcher::kSwipeFadeDuration;

    static void registerStoryboard();

    // ---- set by the opener before the screen shows ----
    // The running order the dishes are added to (the order screens hand it over).
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& info) override { orderInfo_ = info; }
    void setType(const std::optional<std::string>& type) { type_ = type; }
    void setMerhantInfo(const std::shared_ptr<MCSimpleMerchantInfo>& info) override { merhantInfo_ = info; }
    void setModifyDishes(MCMerchantMenuDishArray dishes) { modifyDishes_ = std::move(dishes); }
    const std::shared_ptr<MCOrderInfo>& orderInfo() const { return orderInfo_; }
    const std::optional<std::string>& type() const { return type_; }
    const std::shared_ptr<MCSimpleMerchantInfo>& merhantInfo() const { return merhantInfo_; }

    // Loads the menu; also the placeholder's retry.
    void loadDatas();
    // Reads the menu again for its sold-out marks only and writes them on
    // the menu's dishes and the cart's lines (the grid redrawn), counts and
    // cart kept; `done` once they are written (not when the read failed or
    // the menu has gone).
    void reloadSoldOutMarks(std::function<void()> done = nullptr);
    // Closes whichever popup shows.
    void hideWrapper() { groupSwitcher_->hideWrapper(); }
    void toDishSearch();
    // A swipe on the grid: leftward the next group, rightward the previous.
    void doSwipe(UISwipeGestureRecognizer& swipe);

    // ---- parts ----
    KQScrollBarView* topScrollBar() const { return topScrollBar_.get(); }
    UICollectionView* menuCollectionView() const { return menuCollectionView_.get(); }
    MCMerchantShoppingCarBar* shoppingCarBar() const { return shoppingCarBar_.get(); }
    KQLoadingHud* loadHud();
    const std::shared_ptr<UIView>& wrapperView() { return groupSwitcher_->wrapperView(); }
    const std::shared_ptr<MCMerchantMenuGroupSwitcher>& groupSwitcher() const { return groupSwitcher_; }
    const std::shared_ptr<MCMerchantMenuGroupChooseVC>& groupChooseVC() const { return groupSwitcher_->groupChooseVC(); }
    const std::shared_ptr<MCMerchantMenuHandler>& actionHandler() const { return actionHandler_; }
    const std::shared_ptr<MCMerchantMenuDishArray>& addedDishesArray();
    MCMerchantMenuDishGroup* selectedDishGroup() const { return selectedDishGroup_.lock().get(); }
    void setSelectedDishGroup(const std::shared_ptr<MCMerchantMenuDishGroup>& group);
    const std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>& dishGroups() const { return groups_; }
    UISwipeGestureRecognizer* rightSwipe() const { return groupSwitcher_->rightSwipe(); }
    UISwipeGestureRecognizer* leftSwipe() const { return groupSwitcher_->leftSwipe(); }
    UITapGestureRecognizer* tapGesture() const { return groupSwitcher_->tapGesture(); }

    // ---- for the handler and the cart bar ----
    MCMerchantMenuDishArray* addedDishes() override { return addedDishesArray().get(); }
    std::optional<MCMerchantMenuDishArray> allDishes() override { return allDishes_; }
    UIView::Ptr wrapperViewForAttrPop() override;
    bool hasShoppingCarBar() const override { return true; }
    std::optional<std::string> fromType() const override { return type_; }
    UIView::Ptr merchantShoppingCar(MCMerchantShoppingCarBar& bar, NSInteger type) override;
    // The submits of this menu's desk or order (made on first use, taking up
    // a submit of an earlier menu there whose outcome is still unknown); the
    // dish search shares it.
    std::shared_ptr<MCCartSubmitSession> cartSubmitSession() override;
    // ---- for the group bar ----
    void scrollBar(KQScrollBarView& bar, std::uint64_t didSelectedAtIndex, const std::shared_ptr<NSObject>& data) override;

    // A new order sent from this menu landed while its cart held more: the
    // menu adds what stayed to that order from now on (its title 加菜).
    void becomeAddingTo(const std::shared_ptr<MCOrderInfo>& order);

    void viewDidLoad() override;
    // Shown again while its last submit's outcome is unknown: looked for again.
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCMerchantMenuVC"; }

    // ---- the grid ----
    NSInteger numberOfSectionsInCollectionView(UICollectionView&) override { return 1; }
    NSInteger numberOfItemsInSection(UICollectionView&, NSInteger section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;
    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;

private:
    bool isSetMeal() const { return type_ == std::optional<std::string>(kSetMealType); }
    void showContent(bool shown);
    void setupContent();
    void updateMenuData(const std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>& groups);
    void prefillCart(const MCMerchantMenuDishArray& dishes);
    void pushSearch();

    std::shared_ptr<MCOrderInfo> orderInfo_;
    std::optional<std::string> type_;
    std::shared_ptr<MCSimpleMerchantInfo> merhantInfo_;
    MCMerchantMenuDishArray modifyDishes_;

    MCMerchantMenuDishArray allDishes_;
    std::shared_ptr<MCMerchantMenuDishArray> addedDishes_;
    std::vector<std::shared_ptr<MCMerchantMenuDishGroup>> groups_;
    std::weak_ptr<MCMerchantMenuDishGroup> selectedDishGroup_;
    std::shared_ptr<MCMerchantMenuHandler> actionHandler_;
    std::shared_ptr<KQLoadingHud> loadHud_;
    std::shared_ptr<KQScrollBarView> topScrollBar_;
    std::shared_ptr<UICollectionView> menuCollectionView_;
    std::shared_ptr<MCMerchantShoppingCarBar> shoppingCarBar_;
    std::shared_ptr<MCMerchantMenuGroupSwitcher> groupSwitcher_;
    std::shared_ptr<ProgressHud> progressHud_;
    std::shared_ptr<MCCartSubmitSession> submitSession_;
};
