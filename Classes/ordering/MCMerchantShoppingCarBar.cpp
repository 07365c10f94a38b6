/*
 * Shows the cart's total and count in a bar and opens the screens that follow from it. The bar
 * does not own a cart: it asks its weakly held host for one each time, so the figures and the
 * opened screens work on the host's array. A change notification, or being added to a superview,
 * leads to adjustSummaryInfo, while the confirm screen reports its changes straight to
 * showSummary. Taps go through btnClick, which picks the batch review or the confirm screen by
 * fromType.
 */
#include "Classes/ordering/MCMerchantShoppingCarBar.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIView+KTAniamtion.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/ordering/MCMerchantMenuHandler.h"
#include "Classes/ordering/MCSelectDishDetailInput.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Classes/ordering/MCDishTotalPriceAndCount.h"

#include <cstdio>

namespace {


} // namespace

MCMerchantShoppingCarBar::MCMerchantShoppingCarBar() { setup(); }

MCMerchantShoppingCarBar::MCMerchantShoppingCarBar(const CGRect& frame) : UIView(frame) { setup(); }

MCMerchantShoppingCarBar::~MCMerchantShoppingCarBar() {
    // The observer's block captures a bare this, so it must be removed before the bar is gone.
    if (cartObserver_) NSNotificationCenter::defaultCenter().removeObserver(cartObserver_);
}

void MCMerchantShoppingCarBar::setup() {
    layer()->setBorderWidth(0.5);
    layer()->setBorderColor(rgb(230, 230, 230));

    confirmBtn_ = UIButton::buttonWithType(UIButtonType::System);
    confirmBtn_->titleLabel()->setFont(UIFont::boldSystemFontOfSize(16));
    confirmBtn_->setTitle("选好了", UIControlStateNormal);
    confirmBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    confirmBtn_->setBackgroundColor(rgb(50, 177, 108));
    // Both buttons share btnClick and pass themselves along, which is how it tells them apart.
    confirmBtn_->addTarget(this, [this](UIControl&) { btnClick(confirmBtn_.get()); }, UIControlEventTouchUpInside);
    addSubview(confirmBtn_);

    btnWrapperView_ = std::make_shared<UIView>();
    btnWrapperView_->setBackgroundColor(UIColor::clearColor());
    addSubview(btnWrapperView_);
    shoppingCarBtn_ = std::make_shared<UIButton>();
    shoppingCarBtn_->setImage(UIImage::imageNamed("shoping_car_2"), UIControlStateNormal);
    shoppingCarBtn_->setContentMode(UIViewContentMode::Center);
    shoppingCarBtn_->setClipsToBounds(true);
    shoppingCarBtn_->addTarget(this, [this](UIControl&) { btnClick(shoppingCarBtn_.get()); },
                               UIControlEventTouchUpInside);
    btnWrapperView_->addSubview(shoppingCarBtn_);

    badgeLabel_ = std::make_shared<UILabel>();
    badgeLabel_->setBackgroundColor(UIColor::whiteColor());
    badgeLabel_->setTextAlignment(NSTextAlignment::Center);
    badgeLabel_->setFont(UIFont::systemFontOfSize(12));
    badgeLabel_->setTextColor(rgb(35, 202, 224));
    badgeLabel_->setAdjustsFontSizeToFitWidth(true);
    badgeLabel_->setMinimumScaleFactor(0.7);
    badgeLabel_->setClipsToBounds(true);
    badgeLabel_->setText(std::string("1"));
    // The badge stays hidden until showSummary finds a count, so the placeholder "1" is not seen.
    badgeLabel_->setHidden(true);
    btnWrapperView_->addSubview(badgeLabel_);

    amountLabel_ = std::make_shared<UILabel>();
    amountLabel_->setFont(UIFont::boldSystemFontOfSize(16));
    amountLabel_->setBackgroundColor(UIColor::clearColor());
    amountLabel_->setTextColor(rgb(22, 94, 181));
    amountLabel_->setTextAlignment(NSTextAlignment::Left);
    amountLabel_->setUserInteractionEnabled(false);
    amountLabel_->setText(std::string("￥0"));
    addSubview(amountLabel_);

    // The null object means that a change posted by any sender is heard. Without a living host
    // there is no cart to read, so the figures are left as they are.
    cartObserver_ = NSNotificationCenter::defaultCenter().addObserverForName(
        kMCMerchantShoppingBarAddedDishesChange, nullptr, [this](const NSNotification&) {
            if (host()) adjustSummaryInfo();
        });
}

MCMerchantShoppingCarBarDelegate* MCMerchantShoppingCarBar::host() const {
    // Gives null both when the host has gone and when it does not implement the delegate
    // interface, so callers have to check the result.
    return dynamic_cast<MCMerchantShoppingCarBarDelegate*>(delegate_.lock().get());
}

bool MCMerchantShoppingCarBar::isBatchSelection() const {
    // An unset fromType equals none of these values and therefore means the ordinary bar.
    return fromType == std::optional<std::string>("1") || fromType == std::optional<std::string>("2") ||
           fromType == std::optional<std::string>("9");
}

void MCMerchantShoppingCarBar::layoutSubviews() {
    const double w = bounds().size.width, h = bounds().size.height;
    // Batch mode places only the confirm button, across the whole width: a 320 by 55 bar gives it
    // 300 by 39. The other parts get no frame here.
    if (isBatchSelection()) {
        confirmBtn_->setFrame(CGRectMake(10, 8, w - 20, h - 16));
        return;
    }
    // In a 320 by 55 bar the button runs from x 208 to 310, the cart button is 49 square at x 13,
    // and the amount starts at 13 + 49 + 10 = 72.
    confirmBtn_->setFrame(CGRectMake(w - 112, 10, 102, h - 20));
    btnWrapperView_->setFrame(CGRectMake(13, 3, h - 6, h - 6));
    shoppingCarBtn_->setFrame(btnWrapperView_->bounds());
    // The radius is read from the bounds set one line earlier; half of the width makes the square
    // button a circle.
    shoppingCarBtn_->layer()->setCornerRadius(shoppingCarBtn_->bounds().size.width / 2);
    badgeLabel_->setFrame(CGRectMake(h - 15, 2, 15, 15));
    badgeLabel_->layer()->setCornerRadius(7.5);
    const double amountX = CGRectGetMaxX(btnWrapperView_->frame()) + 10;
    amountLabel_->setFrame(CGRectMake(amountX, 0, confirmBtn_->frame().origin.x - 10, h));
}

void MCMerchantShoppingCarBar::didMoveToSuperview() {
    // This also runs on removal from a superview, when there is nothing to refresh.
    if (superview()) adjustSummaryInfo();
}

void MCMerchantShoppingCarBar::showSummary(const MCMerchantMenuDishArray& cart) {
    auto total = MCOrderManager::sharedInstance()->totalPriceWithDish(cart);
    // totalPrice has to be checked before it is dereferenced below. The badge is shown explicitly
    // here, since it may still be hidden from an empty cart.
    if (!total->totalPrice) { // counts past what a figure holds
        amountLabel_->setText(std::string("--"));
        badgeLabel_->setText(std::string("--"));
        badgeLabel_->setHidden(false);
        return;
    }
    amountLabel_->setText(mc_toCurrencyStringByPowerMH(NSNumber(*total->totalPrice)));
    badgeLabel_->setText(std::to_string(total->totalCount));
    // An empty cart shows its amount but no badge.
    badgeLabel_->setHidden(total->totalCount == 0);
}

// Reads the host's cart afresh, taking a missing host or cart as an empty one, and animates the
// badge. Changes that arrive through dishAddedConfrimVCChangeDish skip the animation.
void MCMerchantShoppingCarBar::adjustSummaryInfo() {
    auto* h = host();
    MCMerchantMenuDishArray* cart = h ? h->addedDishes() : nullptr;
    showSummary(cart ? *cart : MCMerchantMenuDishArray{});
    kt_bubbleAnimation(*badgeLabel_);
}

void MCMerchantShoppingCarBar::dishAddedConfrimVCChangeDish(const MCMerchantMenuDishArray& cart) { showSummary(cart); }

void MCMerchantShoppingCarBar::openScreen(const std::string& storyboard, const std::string& identifier) {
    auto screen = UIStoryboard::storyboardWithName(storyboard)->instantiateViewControllerWithIdentifier(identifier);
    auto hostVC = delegate_.lock();
    // Only a screen that implements the confirm interface is given the cart. The input must be
    // complete before takeCart, which runs ahead of the push.
    if (auto* confirm = dynamic_cast<MCDishAddedConfrimScreen*>(screen.get()); confirm && hostVC) {
        auto* h = host();
        MCDishAddedConfrimInput input;
        // The host's own array, kept alive with the host.
        if (auto* cart = h ? h->addedDishes() : nullptr) input.addedDishes = std::shared_ptr<MCMerchantMenuDishArray>(hostVC, cart);
        // A host that offers no dish list passes on an empty one.
        if (h) input.allDishes = h->allDishes().value_or(MCMerchantMenuDishArray{});
        input.orderInfo = orderInfo;
        input.merchantInfo = merchantInfo;
        input.type = type;
        input.groupId = groupId;
        // The confirm screen gets the host's own session, so submits made there and on the host's
        // other screens are tracked together.
        if (h) input.submitSession = h->cartSubmitSession();
        // The opened screen may outlive the bar, so the callback is tied to the bar's lifetime and
        // does nothing once it has gone.
        input.changeDish =
            KQWhileAlive(this, [](const auto& bar, const MCMerchantMenuDishArray& cart) {
                bar->dishAddedConfrimVCChangeDish(cart);
            });
        confirm->takeCart(input);
    }
    // Without a host or its navigation controller the new screen is dropped.
    if (screen && hostVC && hostVC->navigationController())
        hostVC->navigationController()->pushViewController(screen, true);
}

void MCMerchantShoppingCarBar::openBatchReview(MCMerchantMenuDishArray* cart) {
    auto screen = UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCSelectDishDetailVC");
    auto hostVC = delegate_.lock();
    // All three are checked up front, so nothing is handed over to a review that cannot be shown.
    if (!screen || !hostVC || !hostVC->navigationController()) return;
    if (auto* review = dynamic_cast<MCSelectDishDetailInput*>(screen.get())) {
        // The host's own list, kept alive with its host for as long as the review holds it.
        review->setAddedDishes(cart ? std::shared_ptr<MCMerchantMenuDishArray>(hostVC, cart) : nullptr);
        review->setGroupId(groupId);
        review->setFromType(fromType);
    }
    hostVC->navigationController()->pushViewController(screen, true);
}

void MCMerchantShoppingCarBar::btnClick(UIButton* sender) {
    auto* h = host();
    MCMerchantMenuDishArray* cart = h ? h->addedDishes() : nullptr;
    const bool empty = !cart || cart->empty();
    const bool batch = isBatchSelection();
    // Only the confirm button insists on a filled cart and answers an empty or missing one with a
    // short message. The cart button goes on and opens its screen even then.
    if (sender == confirmBtn_.get() && empty) {
        showTextHud(kEmptyCartMessage, UIApplication::sharedApplication().keyWindow(), kEmptyCartMessageSeconds);
        return;
    }
    if (batch)
        openBatchReview(cart);
    else
        openScreen("Order", "MCDishAddedConfrimVC");
}

void MCMerchantShoppingCarBar::triggerShoppingCarVCView(bool, const std::function<void()>&) {}

UIView::Ptr MCMerchantShoppingCarBar::listPopVCPopWrapperView() {
    auto* h = host();
    // Type 0 is the request that the menu answers with its wrapper view; without a host the result
    // is null.
    return h ? h->merchantShoppingCar(*this, 0) : nullptr;
}
