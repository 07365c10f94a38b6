/*
 * Edits the note on how coupons may be used and the option to combine them with other offers, and
 * saves both when the user goes back. loadView builds the controls, and viewDidLoad fills them and
 * starts listening for the keyboard. Layout passes and keyboard changes both end in placeViews.
 * The back button calls backAndSave, which reads the controls through saveParam and hands the
 * result to save_.
 */
#include "Classes/returncoupon/MCCouponUseLimitSettingVC.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccountManager.h"
#include "Classes/kits/KQBorderedTextView.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIBarButtonItem+KTExtenstion.h"
#include "Classes/returncoupon/MCReturnCouponParam.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>

namespace {
} // namespace

void MCCouponUseLimitSettingVC::registerStoryboard() {
    MCRegisterScreen<MCCouponUseLimitSettingVC>(kSettingStoryboard, kStoryboardIdentifier);
}

MCCouponUseLimitSettingVC::~MCCouponUseLimitSettingVC() {
    // The flag is set only after viewDidLoad has registered, so a screen whose view was never
    // loaded has nothing to remove.
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

void MCCouponUseLimitSettingVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(rgb(245, 245, 245));

    sharBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    sharBtn_->setImage(UIImage::imageNamed("use_limit_unchecked"), UIControlStateNormal);
    sharBtn_->setImage(UIImage::imageNamed("use_limit_checked"), UIControlStateSelected);
    sharBtn_->setTitle(std::string("  可与本店其他优惠同时使用"), UIControlStateNormal);
    sharBtn_->setTitleColor(rgb(51, 51, 51), UIControlStateNormal);
    sharBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    sharBtn_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
    sharBtn_->setBackgroundColor(UIColor::whiteColor());
    sharBtn_->setContentEdgeInsets(UIEdgeInsets{0, 15, 0, 15});
    // Works on the control it is handed and captures nothing, so the handler does not depend on
    // the screen's lifetime.
    sharBtn_->addAction([](UIControl& b) { b.setSelected(!b.isSelected()); }, UIControlEventTouchUpInside);
    root->addSubview(sharBtn_);

    textView_ = KQBorderedTextView();
    root->addSubview(textView_);
    setView(root);
}

void MCCouponUseLimitSettingVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("返券使用说明"));
    auto fixed = UIBarButtonItem::itemWithSystemItem(UIBarButtonSystemItem::FixedSpace);
    fixed->setWidth(-10);
    auto back = kt_barButtonWithImageNameNormal(
        "back_btn", "back_btn", this,
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->backAndSave(); }));
    navigationItem()->setLeftBarButtonItems({fixed, back});

    // Only "0" shows the store's own text with the button clear; any other value ticks the button
    // and shows content instead.
    if (useLimit == "0") {
        textView_->setText(useLimitDetail.value_or(""));
        sharBtn_->setSelected(false);
    } else {
        textView_->setText(content.value_or(""));
        sharBtn_->setSelected(true);
    }

    NSNotificationCenter::defaultCenter().addObserver(
        this, UIKeyboardWillChangeFrameNotification, nullptr,
        KQWhileAlive(this, [](const auto& self, const NSNotification& n) { self->notificationHandler(n); }));
    observing_ = true;
}

void MCCouponUseLimitSettingVC::viewDidLayoutSubviews() { placeViews(); }

void MCCouponUseLimitSettingVC::placeViews() {
    const CGSize size = view()->bounds().size;
    sharBtn_->setFrame(CGRectMake(0, kMargin, size.width, kButtonHeight));
    const double top = CGRectGetMaxY(sharBtn_->frame()) + kMargin;
    // The text view takes what is left above the keyboard. With a height of 500, a top of 80, a
    // margin of 10 and 200 points covered it gets 210; the lower bound of 0 prevents a negative
    // height when the keyboard covers more than is left.
    const double height = std::max(0.0, size.height - top - kMargin - textViewBottom);
    textView_->setFrame(CGRectMake(kMargin, top, size.width - 2 * kMargin, height));
}

void MCCouponUseLimitSettingVC::notificationHandler(const NSNotification& notification) {
    // Kept in a field rather than passed on, so that later layout passes, which also call
    // placeViews, still leave room for the keyboard.
    textViewBottom = KQKeyboardCoverHeight(notification);
    UIView::animateWithDuration(
        UIKeyboardAnimationDuration(notification),
        KQWhileAlive(this, [](const auto& self) { self->placeViews(); }));
}

MCReturnCouponParam MCCouponUseLimitSettingVC::saveParam() const {
    MCReturnCouponParam param;
    // The controls exist only once loadView has run; before that the result is an empty text and
    // "0".
    param.useLimitDetail = textView_ ? textView_->text() : std::string();
    param.useLimit = std::string(sharBtn_ && sharBtn_->isSelected() ? "1" : "0"); // GCC 12 warns wrongly (-Wrestrict) of the literal's copy
    return param;
}

void MCCouponUseLimitSettingVC::backAndSave() {
    // A snapshot from the moment of the tap. The comparison below uses this copy, while paramNow
    // reads the controls again whenever it is called.
    const MCReturnCouponParam param = saveParam();
    save_.save(
        *this, {.param = param, .paramNow = [this] { return saveParam(); }, .label = "返券使用说明"},
        [param](const MCReturnCouponInfo& activity) {
            // An absent value counts as empty, so an activity without a detail text matches a text
            // view that was cleared.
            return activity.useLimit.value_or("") == param.useLimit.value_or("") &&
                   activity.useLimitDetail.value_or("") == param.useLimitDetail.value_or("");
        },
        nullptr,
        [](UIViewController&, const MCChangeOutcome::Hud& hud) { hideWithError(hud, "返券使用说明更新失败，请重试"); });
}

void MCCouponUseLimitSettingVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    // Passes the appearance on to save_ once the base class has handled it.
    save_.screenShown();
}
