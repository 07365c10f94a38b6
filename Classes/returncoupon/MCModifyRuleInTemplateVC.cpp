/*
 * Lets the user edit one text and hands the accepted result to a weakly held delegate. loadView
 * creates the text view, and viewDidLoad fills it and connects the done button and the keyboard
 * observer. Layout passes and keyboard changes both end in placeTextView, which works from the
 * shared textViewBottom. The rule has to be set before the view loads, because it is read once
 * there; type and delegate are read only on saving.
 */
#include "Classes/returncoupon/MCModifyRuleInTemplateVC.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/KQBorderedTextView.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>

namespace {
constexpr double kMargin = 10;
} // namespace

void MCModifyRuleInTemplateVC::registerStoryboard() {
    MCRegisterScreen<MCModifyRuleInTemplateVC>(kSettingStoryboard, kStoryboardIdentifier);
}

MCModifyRuleInTemplateVC::~MCModifyRuleInTemplateVC() {
    // A screen whose view never loaded has registered nothing, so the flag decides whether there
    // is an observer to remove.
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

void MCModifyRuleInTemplateVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
    textView_ = KQBorderedTextView();
    root->addSubview(textView_);
    setView(root);
}

void MCModifyRuleInTemplateVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    const bool hasRule = rule && !rule->empty();
    setTitle(std::string(hasRule ? "编辑活动规则" : "编辑文字"));
    if (hasRule) textView_->setText(*rule);
    doneItem_ = UIBarButtonItem::itemWithTitle(
        "完成", UIBarButtonItemStyle::Done,
        KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->saveRule(); }));
    navigationItem()->setRightBarButtonItem(doneItem_);
    NSNotificationCenter::defaultCenter().addObserver(
        this, UIKeyboardWillChangeFrameNotification, nullptr,
        KQWhileAlive(this, [](const auto& self, const NSNotification& n) { self->notificationHandler(n); }));
    observing_ = true;
}

void MCModifyRuleInTemplateVC::viewDidLayoutSubviews() { placeTextView(); }

void MCModifyRuleInTemplateVC::placeTextView() {
    const CGSize size = view()->bounds().size;
    // A view 500 high under a 216 point keyboard gives 500 - 10 - 216 = 274; the clamp keeps a
    // very low view from producing a negative height.
    const double height = std::max(0.0, size.height - kMargin - textViewBottom);
    textView_->setFrame(CGRectMake(kMargin, kMargin, size.width - 2 * kMargin, height));
}

void MCModifyRuleInTemplateVC::notificationHandler(const NSNotification& notification) {
    // Kept in the field, so that a later layout pass places the text view above the keyboard too.
    textViewBottom = KQKeyboardCoverHeight(notification);
    UIView::animateWithDuration(
        UIKeyboardAnimationDuration(notification),
        KQWhileAlive(this, [](const auto& self) { self->placeTextView(); }));
}

void MCModifyRuleInTemplateVC::saveRule() {
    view()->endEditing(true);
    const std::string text = textView_->text();
    if (text.empty()) return showTextHud("文本不能为空!", view(), kMessageTime);
    if (UTF16::length(text) > kMaxLength) return showTextHud("文本不能超过500字!", view(), kMessageTime);
    // If the delegate is gone the text is dropped, but the screen still goes back.
    if (auto d = delegate.lock()) d->passValue(text, type);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
