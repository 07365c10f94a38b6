/*
 * Shows a notice box over the key window with a tick box and a confirm button, and offers storage
 * for the tick's answer in the user defaults. initView makes and fills the popup, show puts it in
 * the window, and sureClick takes it out and tells the delegate. The popup itself calls neither
 * shouldShowAgain nor rememberAnswer, so asking before the notice is shown and storing the answer
 * afterwards are left to the code that uses it.
 */
#include "Classes/returncoupon/MCAuditView.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"

namespace {


constexpr double kBoxWidth = 280;
constexpr double kBoxHeight = 210;

} // namespace

std::shared_ptr<MCAuditView> MCAuditView::initView() {
    auto v = std::make_shared<MCAuditView>();
    v->setFrame(UIScreen::mainScreen().bounds());
    v->build();
    return v;
}

bool MCAuditView::shouldShowAgain() {
    // Only the exact text "0" turns the notice off; any other stored text shows it.
    return NSUserDefaults::standardUserDefaults()->stringForKey(kMCShowAuditRemindAgainKey) != "0";
}

void MCAuditView::rememberAnswer(bool notAgain) {
    NSUserDefaults::standardUserDefaults()->setString(notAgain ? "0" : "1", kMCShowAuditRemindAgainKey);
}

void MCAuditView::build() {
    setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    box_ = std::make_shared<UIView>();
    box_->setBackgroundColor(UIColor::whiteColor());
    box_->layer()->setCornerRadius(6);
    // The confirm button fills the box's width down to its bottom edge, so without clipping its
    // square corners would cover the rounded ones.
    box_->setClipsToBounds(true);
    addSubview(box_);

    titleLabel_ = std::make_shared<UILabel>();
    titleLabel_->setFont(UIFont::boldSystemFontOfSize(17));
    titleLabel_->setTextColor(rgb(51, 51, 51));
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    titleLabel_->setText(std::string("温馨提示"));
    messageLabel_ = std::make_shared<UILabel>();
    messageLabel_->setFont(UIFont::systemFontOfSize(14));
    messageLabel_->setTextColor(rgb(102, 102, 102));
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setText(std::string("返券广告页提交后需经过审核，审核通过后才会在微官网展示；审核期间不能再次修改。"));

    isAgain_ = UIButton::buttonWithType(UIButtonType::Custom);
    isAgain_->setImage(UIImage::imageNamed("icon_no"), UIControlStateNormal);
    isAgain_->setImage(UIImage::imageNamed("icon_yes"), UIControlStateSelected);
    isAgain_->addAction(KQWhileAlive(this, [](const auto& self, UIControl&) { self->isAgainClick(); }),
                        UIControlEventTouchUpInside);
    againLabel_ = std::make_shared<UILabel>();
    againLabel_->setFont(UIFont::systemFontOfSize(13));
    againLabel_->setTextColor(rgb(153, 153, 153));
    againLabel_->setText(std::string("不再提醒"));

    sureBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    sureBtn_->setTitle(std::string("确定"), UIControlStateNormal);
    sureBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    sureBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    sureBtn_->setBackgroundColor(rgb(22, 94, 181));
    // The only handler here that takes the popup away: the dimmed background has none, so a tap
    // beside the box does not close it.
    sureBtn_->addAction(KQWhileAlive(this, [](const auto& self, UIControl&) { self->sureClick(); }),
                        UIControlEventTouchUpInside);
    // The list names its element type because labels and buttons are held by different pointer
    // types, from which a plain braced list could not deduce one.
    for (const auto& v : std::initializer_list<std::shared_ptr<UIView>>{titleLabel_, messageLabel_, isAgain_,
                                                                         againLabel_, sureBtn_})
        box_->addSubview(v);
}

void MCAuditView::layoutSubviews() {
    UIView::layoutSubviews();
    const CGSize size = bounds().size;
    // Centred in the popup: in a 320 x 568 window the box starts at (20, 179). The parts below are
    // placed in the box's own coordinates, so they do not depend on the window's size.
    box_->setFrame(CGRectMake((size.width - kBoxWidth) / 2, (size.height - kBoxHeight) / 2, kBoxWidth, kBoxHeight));
    titleLabel_->setFrame(CGRectMake(0, 15, kBoxWidth, 24));
    messageLabel_->setFrame(CGRectMake(20, 48, kBoxWidth - 40, 60));
    isAgain_->setFrame(CGRectMake(20, 116, 30, 30));
    againLabel_->setFrame(CGRectMake(52, 116, 120, 30));
    sureBtn_->setFrame(CGRectMake(0, kBoxHeight - 48, kBoxWidth, 48));
}

void MCAuditView::show() {
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window) return;
    setFrame(window->bounds());
    window->addSubview(shared_from_this());
    layoutIfNeeded();
}

// Changes only the button's state; nothing is stored until rememberAnswer is called.
void MCAuditView::isAgainClick() { isAgain_->setSelected(!isAgain_->isSelected()); }

void MCAuditView::sureClick() {
    auto d = delegate.lock();
    if (!d) return;
    // The window may hold the last reference, so removal could free the popup. This one keeps the
    // popup, its button and the tick readable while the delegate runs.
    auto keep = shared_from_this();
    removeFromSuperview();
    d->view(*this, *sureBtn_);
}
