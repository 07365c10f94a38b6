#pragma once
// The batch selection: the store's menu group by group, a tick on every dish,
// and the cart bar that goes on to the review (MCSelectDishDetailVC) with the
// ticked dishes. The opener sets the mode and the group:
//   "1" put the dishes into the group groupId (set meals are not offered),
//   "2" take the dishes off sale,
//   "9" mark the dishes sold out (dishes sold out already cannot be ticked).
// The screen changes nothing on the server. The ticked dishes, in the order
// they were ticked, are one list shared with the dish search and the review;
// each group's badge counts its ticked dishes (a dish in two groups raises
// both).

#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/KQScrollBarView.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCSimpleMerchantInfo.h"
#include "Classes/ordering/MCMerchantMenuDishGroup.h"
#include "Classes/ordering/MCMerchantMenuGroupSwitcher.h"
#include "Classes/ordering/MCMerchantMenuHandler.h"
#include "Classes/ordering/MCMerchantShoppingCarBar.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UIGestureRecognizer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCSelectDishVC : public MCBaseVC,
                       public UICollectionViewDataSource,
                       public UICollectionViewDelegateFlowLayout,
                       public KQScrollBarViewDelegate,
                       public MCMerchantShoppingCarBarDelegate,
                       public MCMerchantMenuHandlerActionSupport {
public:
    static constexpr const char* kStoryboardName = "dish";
    static constexpr const char* kStoryboardIdentifier = "MCSelectDishVC";
    static constexpr double kBarHeight = 40;
    static constexpr double kCarBarHeight = 55;
    static constexpr double kItemHeight = 60;
    static constexpr double kSwipeFadeDuration = MCMerchantMenuGroupSwitcher::kSwipeFadeDuration;

    static void registerStoryboard();

    // ---- set by the opener ----
    std::optional<std::string> groupId;
    std::shared_ptr<MCOrderInfo> orderInfo;
    std::shared_ptr<MCSimpleMerchantInfo> merhantInfo;
    void setFromType(const std::optional<std::string>& type) { fromType_ = type; }

    void loadDatas();
    void updateMenuData(const std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>& groups);
    void showContent(bool show);
    void setSelectedDishGroup(const std::shared_ptr<MCMerchantMenuDishGroup>& group);
    void doSwipe(UISwipeGestureRecognizer& swipe);
    void toDishSearch();
    void hideWrapper() { groupSwitcher_->hideWrapper(); }

    const std::shared_ptr<MCMerchantMenuDishArray>& addedDishesList() const { return addedDishes_; }
    const std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>& groups() const { return groups_; }
    MCMerchantMenuDishGroup* selectedDishGroup() const { return selectedDishGroup_.lock().get(); }
    KQScrollBarView* topScrollBar() const { return topScrollBar_.get(); }
    UICollectionView* menuCollectionView() const { return menuCollectionView_.get(); }
    MCMerchantShoppingCarBar* shoppingCarBar() const { return shoppingCarBar_.get(); }
    KQLoadingHud* loadHud();
    UISwipeGestureRecognizer* leftSwipe() const { return groupSwitcher_->leftSwipe(); }
    UISwipeGestureRecognizer* rightSwipe() const { return groupSwitcher_->rightSwipe(); }
    const std::shared_ptr<MCMerchantMenuGroupSwitcher>& groupSwitcher() const { return groupSwitcher_; }
    const std::shared_ptr<MCMerchantMenuGroupChooseVC>& groupChooser() const { return groupSwitcher_->groupChooseVC(); }
    const std::shared_ptr<MCMerchantMenuHandler>& actionHandler() const { return actionHandler_; }
    // The dimmed area behind the drop-downs (made on first use).
    const UIView::Ptr& wrapperView() { return groupSwitcher_->wrapperView(); }

    // ---- for the handler, the cart bar and the group bar ----
    MCMerchantMenuDishArray* addedDishes() override { return addedDishes_.get(); }
    std::optional<MCMerchantMenuDishArray> allDishes() override { return allDishes_; }
    UIView::Ptr wrapperViewForAttrPop() override;
    bool hasShoppingCarBar() const override { return true; }
    std::optional<std::string> fromType() const override { return fromType_; }
    UIView::Ptr merchantShoppingCar(MCMerchantShoppingCarBar& bar, NSInteger type) override;
    void scrollBar(KQScrollBarView& bar, std::uint64_t index, const std::shared_ptr<NSObject>& data) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCSelectDishVC"; }

    // ---- the grid ----
    NSInteger numberOfItemsInSection(UICollectionView&, NSInteger) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;
    std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&, const NSIndexPath&) override;
    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;

private:
    void setupContent();

    std::optional<std::string> fromType_;
    std::shared_ptr<KQScrollBarView> topScrollBar_;
    std::shared_ptr<UICollectionView> menuCollectionView_;
    std::shared_ptr<MCMerchantShoppingCarBar> shoppingCarBar_;
    MCMerchantMenuDishArray allDishes_;
    std::shared_ptr<MCMerchantMenuDishArray> addedDishes_ = std::make_shared<MCMerchantMenuDishArray>();
    std::vector<std::shared_ptr<MCMerchantMenuDishGroup>> groups_;
    std::weak_ptr<MCMerchantMenuDishGroup> selectedDishGroup_;
    std::shared_ptr<MCMerchantMenuHandler> actionHandler_;
    std::shared_ptr<MCMerchantMenuGroupSwitcher> groupSwitcher_;
    std::shared_ptr<KQLoadingHud> loadHud_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
