#pragma once
// The bar at the bottom of the ordering screens. In ordering it shows a round
// cart button with a count badge, the cart's total, and "选好了"; either
// button opens the added-dishes confirmation. In the batch selection modes
// ("1", "2", "9") it shows only a wide "选好了", which opens the review of
// the selected dishes. The bar keeps no cart of its own: it reads its host's
// cart and redoes the total and badge on every
// "MCMerchantShoppingBarAddedDishesChange" and when it is placed in a view.
//
// The bar never shows a cart-list pop-up: triggerShoppingCarVCView returns at
// once without running its completion, so callers must not wait on it.

#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class MCOrderInfo;
class MCSimpleMerchantInfo;

class MCCartSubmitSession;
class MCMerchantShoppingCarBar;

// What the bar hands the added-dishes confirmation it opens.
struct MCDishAddedConfrimInput {
    std::shared_ptr<MCMerchantMenuDishArray> addedDishes; // the host's cart array itself
    MCMerchantMenuDishArray allDishes;
    std::shared_ptr<MCOrderInfo> orderInfo;
    std::shared_ptr<MCSimpleMerchantInfo> merchantInfo;
    std::optional<std::string> type;
    std::optional<std::string> groupId;
    // A count changed on the confirmation: the bar redoes total and badge.
    std::function<void(const MCMerchantMenuDishArray& cart)> changeDish;
    // The host's ordering session: a submit's unknown outcome outlives the
    // confirmation (nullptr: the confirmation keeps its own).
    std::shared_ptr<MCCartSubmitSession> submitSession;
};

class MCDishAddedConfrimScreen {
public:
    virtual ~MCDishAddedConfrimScreen() = default;
    virtual void takeCart(const MCDishAddedConfrimInput& input) = 0;
};

class MCMerchantShoppingCarBarDelegate {
public:
    virtual ~MCMerchantShoppingCarBarDelegate() = default;
    // The host's backdrop for a pop-up of the given type (0: the cart list).
    virtual UIView::Ptr merchantShoppingCar(MCMerchantShoppingCarBar& bar, NSInteger type) = 0;
    // The host's cart, one record per line; nullptr when it has none.
    virtual MCMerchantMenuDishArray* addedDishes() = 0;
    // Every dish of the menu; nullopt when the host does not answer it.
    virtual std::optional<MCMerchantMenuDishArray> allDishes() = 0;
    // The submits of the host's ordering session, shared by every
    // confirmation the bar opens; nullptr when the host keeps none.
    virtual std::shared_ptr<MCCartSubmitSession> cartSubmitSession() { return nullptr; }
};

class MCMerchantShoppingCarBar : public UIView {
public:
    static constexpr const char* kEmptyCartMessage = "您还没有选任何菜哦！";
    static constexpr double kEmptyCartMessageSeconds = 1.5;

    MCMerchantShoppingCarBar();
    explicit MCMerchantShoppingCarBar(const CGRect& frame);
    ~MCMerchantShoppingCarBar() override;

    // The host: a screen controller adopting MCMerchantShoppingCarBarDelegate.
    void setDelegate(const std::shared_ptr<UIViewController>& host) { delegate_ = host; }
    UIViewController* delegate() const { return delegate_.lock().get(); }

    std::optional<std::string> type;     // passed to the confirmation; "setmeal" there selects set-meal mode
    std::optional<std::string> fromType; // "1", "2", "9": batch selection; anything else: ordering
    std::optional<std::string> groupId;  // dish group of a batch selection, passed on
    std::shared_ptr<MCOrderInfo> orderInfo;     // running order when adding dishes, passed on
    std::shared_ptr<MCSimpleMerchantInfo> merchantInfo;  // desk of a new order, passed on

    bool isBatchSelection() const;

    // Total and badge from the host's cart; the badge bubbles every time.
    void adjustSummaryInfo();
    // Total and badge from the confirmation screen's cart, without the bubble.
    void dishAddedConfrimVCChangeDish(const MCMerchantMenuDishArray& cart);
    void btnClick(UIButton* sender);
    // Returns at once; the completion never runs (there is no pop-up to close).
    void triggerShoppingCarVCView(bool show, const std::function<void()>& complate);
    bool shoppingCarListIsShow() const { return false; }
    // The host's backdrop (type 0), or nullptr.
    UIView::Ptr listPopVCPopWrapperView();

    UIButton* confirmBtn() const { return confirmBtn_.get(); }
    UIButton* shoppingCarBtn() const { return shoppingCarBtn_.get(); }
    UIView* btnWrapperView() const { return btnWrapperView_.get(); }
    UILabel* amountLabel() const { return amountLabel_.get(); }
    UILabel* badgeLabel() const { return badgeLabel_.get(); }

    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    void setup();
    MCMerchantShoppingCarBarDelegate* host() const;
    void showSummary(const MCMerchantMenuDishArray& cart);
    void openScreen(const std::string& storyboard, const std::string& identifier);
    // The review of a batch selection, handed the host's list, groupId and fromType.
    void openBatchReview(MCMerchantMenuDishArray* cart);

    std::weak_ptr<UIViewController> delegate_;
    std::shared_ptr<UIButton> confirmBtn_;
    std::shared_ptr<UIButton> shoppingCarBtn_;
    std::shared_ptr<UIView> btnWrapperView_;
    std::shared_ptr<UILabel> amountLabel_;
    std::shared_ptr<UILabel> badgeLabel_;
    NSNotificationCenter::Token cartObserver_;
};
