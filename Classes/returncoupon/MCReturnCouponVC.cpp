/*
 * Decides, each time the screen appears, whether staff get the amount keypad with the rules or the
 * closed-activity notice. viewWillAppear starts initData, whose nested callbacks refresh the
 * stored activity, read it back and end in setIsOpenView. The closed view is built once in
 * loadView and afterwards only hidden or shown, while the keypad, picture and rules box are built
 * anew for each running layout. sendRules links loading and acting: the load fills it, and
 * nextClick hands it to the sending screen.
 */
#include "Classes/returncoupon/MCReturnCouponVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCDBManager.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/coupon/MCReturnAndCheckRecordVC.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIBarButtonItem+KTExtenstion.h"
#include "Classes/returncoupon/MCSendCouponVC.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITabBarController.h"

#include <algorithm>
#include <limits>

void MCReturnCouponVC::registerStoryboard() {
    MCRegisterScreen<MCReturnCouponVC>(kStoryboardName, kStoryboardIdentifier);
}

std::shared_ptr<MCReturnCouponVC> MCReturnCouponVC::strongSelf() {
    return std::static_pointer_cast<MCReturnCouponVC>(shared_from_this());
}

void MCReturnCouponVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);

    // The closed-activity view: a picture, the notice and the way to the
    // activity settings.
    auto closed = std::make_shared<UIView>(root->bounds());
    closed->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    closed->setBackgroundColor(UIColor::whiteColor());
    const double W = root->bounds().size.width;
    auto picture = std::make_shared<UIImageView>(UIImage::imageNamed("return_coupon_closed"));
    picture->setFrame(CGRectMake((W - 120) / 2, 90, 120, 90));
    closed->addSubview(picture);
    auto notice = std::make_shared<UILabel>(CGRectMake(15, 195, W - 30, 20));
    notice->setText(std::string("返券活动尚未开启"));
    notice->setFont(UIFont::systemFontOfSize(15));
    notice->setTextColor(rgb(88, 88, 88));
    notice->setTextAlignment(NSTextAlignment::Center);
    closed->addSubview(notice);
    auto hint = std::make_shared<UILabel>(CGRectMake(15, 220, W - 30, 18));
    hint->setText(std::string("开启后即可按消费金额给顾客返券"));
    hint->setFont(UIFont::systemFontOfSize(12));
    hint->setTextColor(rgb(146, 146, 146));
    hint->setTextAlignment(NSTextAlignment::Center);
    closed->addSubview(hint);
    openButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    openButton_->setFrame(CGRectMake(15, 262, W - 30, 44));
    openButton_->setTitle(std::string("去开启返券活动"), UIControlStateNormal);
    openButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    openButton_->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    openButton_->setBackgroundColor(rgb(50, 177, 108));
    openButton_->layer()->setCornerRadius(4);
    openButton_->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->openCouponBtn(); }),
        UIControlEventTouchUpInside);
    closed->addSubview(openButton_);
    root->addSubview(closed);
    // Held weakly because the root view owns it. The users of this pointer lock it and check the
    // result first.
    closeCouponView_ = closed;
    setView(root);
}

void MCReturnCouponVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // Hidden until a status is known, so the notice does not show while the first answer is still
    // on its way.
    if (auto closed = closeCouponView_.lock()) closed->setHidden(true);
    setNavigation();
    sendRules.clear();
}

void MCReturnCouponVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    initData();
}

void MCReturnCouponVC::setNavigation() {
    setTitle(std::string("返券"));
    navigationItem()->setRightBarButtonItem(kt_barButtonWithImageNameNormal(
        "record", "record", this,
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->toRecord(); })));
    auto* nav = navigationController();
    // The back button appears only when another screen lies below this one. As the first screen of
    // its navigation stack there is nothing to go back to.
    if (nav && nav->viewControllers().size() >= 2) {
        auto fixed = UIBarButtonItem::itemWithSystemItem(UIBarButtonSystemItem::FixedSpace);
        // The negative width pulls the back item 10 points towards the screen's edge.
        fixed->setWidth(-10);
        auto backItem = kt_barButtonWithImageNameNormal(
            "back_btn", "back_btn", this,
            KQWhileAlive(this, [](const auto& self, UIControl&) { self->back(); }));
        navigationItem()->setLeftBarButtonItems({fixed, backItem});
    }
}

// ---- loading ---------------------------------------------------------------

void MCReturnCouponVC::initData() {
    // The activity is refreshed and stored as everywhere else; what was
    // stored is read back and laid out (when the screen is still there).
    MCCouponManager::sharedInstance()->refreshReturnCouponActivityReportingRules(
        KQWhileAlive(this, [](const auto& self, const std::string&, bool stored) {
            if (!stored) return;
            // The read answers through a callback of its own, so it is tied to the screen a second
            // time: the screen may have gone since the refresh answered.
            MCDBManager::sharedInstance()->getAllReturnRules(KQWhileAlive(self, [](const auto& self, Rules rules) {
                // The status comes from the user defaults and the rules from the database. A
                // status that was never stored becomes "", which setIsOpenView treats as closed.
                const std::string status =
                    NSUserDefaults::standardUserDefaults()->stringForKey(kMCActivityStatusKey).value_or("");
                // Set before the layout, so the rules handed on by nextClick come from the same
                // read as those shown. The list is kept whole, including the deleted rules that
                // rulesText leaves out.
                self->sendRules = rules;
                ++self->layouts_;
                self->setIsOpenView(status, rules);
            }));
        }));
}

// ---- layout ----------------------------------------------------------------

std::string MCReturnCouponVC::rulesText(const Rules& rules) {
    // Rules of 100 returning 10 and 200 returning 30 give "消费满100元返10元\n消费满200元返30元". Null rules
    // and those whose isDeleted is not "0" give no line, and an unset number leaves a gap in its
    // line.
    std::vector<std::string> lines;
    for (const auto& rule : rules)
        if (rule && rule->isDeleted == "0")
            lines.push_back("消费满" + rule->amount.value_or("") + "元返" + rule->couponContent.value_or("") + "元");
    std::string text;
    // The break goes before every line but the first. contentSizeToFit relies on this when it
    // takes the number of breaks plus one as the number of lines.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\n";
        text += lines[i];
    }
    return text;
}

// Can be called with nothing built, as on the first layout, since null views are skipped. The
// keypad's delegate is cleared before the reference is dropped, so a keypad still held elsewhere
// no longer calls this screen.
void MCReturnCouponVC::removeOpenView() {
    for (auto* v : std::initializer_list<UIView*>{keyBoard_.get(), picture_.get(), rulesView_.get()})
        if (v) v->removeFromSuperview();
    if (keyBoard_) keyBoard_->setDelegate(nullptr);
    keyBoard_.reset();
    picture_.reset();
    rulesView_.reset();
}

void MCReturnCouponVC::setIsOpenView(const std::string& status, const Rules& rules) {
    auto closed = closeCouponView_.lock();
    // Runs before the status is looked at, so both outcomes start without the previous keypad,
    // picture and rules box.
    removeOpenView();
    if (status != "1") {
        if (closed) {
            closed->setHidden(false);
            view()->bringSubviewToFront(closed.get());
        }
        return;
    }
    if (closed) closed->setHidden(true);

    const auto account = MCAccount::currentAccountForReading();
    // No account counts as not an employee, so no room is kept for the tab bar then.
    const bool employee = account && account->loginType == MCLoginTypeEmployee;
    const UITabBarController* tabs = tabBarController();
    const bool hides = tabs && tabs->hidesBottomBarWhenPushed;
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    const double H = screen.height;
    // The allowance is dropped when the tab bar controller is itself marked to hide the bottom
    // bar. An employee without any tab bar controller still gets the 49 points.
    const double T = employee && !hides ? kTabBarAllowance : 0;
    const double K = H * 0.4 + 70;
    // The origin is taken to lie under the status and navigation bars, hence both are subtracted.
    // For a screen 667 high, K is 266.8 + 70 = 336.8; an employee with T = 49 gets a top of 281.2
    // less the two bar heights.
    const double top = H - K - T - UINavigationBar::kStatusBarHeight - UINavigationBar::kHeight;

    keyBoard_ = MCCouponKeyBoard::initWithFrameType(CGRectMake(0, top, view()->bounds().size.width, K), "1");
    keyBoard_->setDelegate(this);
    view()->addSubview(keyBoard_);

    picture_ = std::make_shared<UIImageView>(UIImage::imageNamed("home_above_bg"));
    picture_->setFrame(CGRectMake(0, 0, screen.width, top));
    view()->addSubview(picture_);

    // Centred in the area above the keypad; on a screen 320 wide, x is 40. It is added after the
    // picture so that it is drawn over it.
    rulesView_ = std::make_shared<UITextView>(CGRectMake((screen.width - 240) / 2, (top - 140) / 2, 240, 140));
    rulesView_->setEditable(false);
    rulesView_->setSelectable(false);
    rulesView_->setTextColor(UIColor::whiteColor());
    rulesView_->setBackgroundColor(UIColor::colorWithWhite(1, 0.3));
    rulesView_->setTextAlignment(NSTextAlignment::Center);
    NSTextAttributes attributes;
    attributes.font = UIFont::systemFontOfSize(kRulesFontSize);
    attributes.foregroundColor = UIColor::whiteColor();
    NSParagraphStyle paragraph;
    paragraph.lineSpacing = kRulesLineSpacing;
    paragraph.alignment = NSTextAlignment::Center;
    attributes.paragraphStyle = paragraph;
    rulesView_->setAttributedText(NSAttributedString::make(rulesText(rules), attributes));
    view()->addSubview(rulesView_);
    // Has to follow setAttributedText and the frame, because the inset is worked out from the
    // box's text and bounds.
    contentSizeToFit(*rulesView_);
}

void MCReturnCouponVC::contentSizeToFit(UITextView& textView) {
    // Without text there is nothing to centre, and the inset stays as it is.
    if (textView.text().empty()) return;
    const CGSize box = textView.bounds().size;
    NSTextAttributes font;
    font.font = UIFont::systemFontOfSize(kRulesFontSize);
    const CGSize size =
        kt_sizeWithMaxSize(textView.text(), CGSizeMake(box.width, std::numeric_limits<double>::max()), font);
    // Text taller than the box starts at its top edge without an inset.
    if (size.height > box.height) {
        textView.setContentInset(UIEdgeInsets{});
        return;
    }
    // The measurement used the font alone, so the line spacing is added by hand below. If two
    // lines measure 48 in the 140 box, the inset is (140 - 48 - 30) / 2 = 31; if four measure 96,
    // the result is -3 and is raised to 0.
    const double lines = 1 + static_cast<double>(std::count(textView.text().begin(), textView.text().end(), '\n'));
    // Never above the box's top: the line spacing of many rules would push
    // the first line out of sight.
    const double topInset = std::max(0.0, (box.height - size.height - (lines * kRulesLineSpacing + 10)) / 2);
    textView.setContentInset(UIEdgeInsets{topInset, 0, 0, 0});
}

// ---- actions ---------------------------------------------------------------

void MCReturnCouponVC::nextClick(MCCouponKeyBoard&, UIButton&, const std::string& amount) {
    // Only an empty amount is stopped here; other text goes on as the keypad delivered it.
    if (amount.empty()) {
        showTextHud("请输入消费金额", view(), 0.75);
        return;
    }
    auto* nav = navigationController();
    if (!nav) return;
    auto next = std::make_shared<MCSendCouponVC>();
    // Input and rules are set before the push, so they are in place when the next screen loads its
    // view.
    next->input = amount;
    next->rules = sendRules;
    nav->pushViewController(next, true);
}

void MCReturnCouponVC::toRecord() {
    const auto account = MCAccount::currentAccountForReading();
    auto* nav = navigationController();
    if (!account || !nav) return;
    const bool verify = account->accountRights & MCAccountRightVerifyCoupon;
    const bool giveBack = account->accountRights & MCAccountRightReturnCoupon;
    std::shared_ptr<UIViewController> next;
    // The employee with both rights is tested first, because the next condition would match that
    // employee too. An employee without the returning right matches neither, so next stays null
    // and the tap does nothing.
    if (account->loginType == MCLoginTypeEmployee && verify && giveBack)
        next = std::make_shared<MCReturnAndCheckRecordVC>();
    else if (account->loginType == MCLoginTypeBoss || (account->loginType == MCLoginTypeEmployee && giveBack))
        next = UIStoryboard::storyboardWithName(kStoryboardName)->instantiateViewControllerWithIdentifier(
            "MCReturnRecordVC");
    if (next) nav->pushViewController(next, true);
}

void MCReturnCouponVC::back() {
    // Goes to the bottom of the stack, not just one screen back.
    if (auto* nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

void MCReturnCouponVC::openCouponBtn() {
    // Nothing needs to be passed back from the settings: when they close, viewWillAppear loads the
    // activity again and picks up a changed status.
    auto* nav = navigationController();
    if (!nav) return;
    if (auto next = UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier(
            "MCReturnCouponSettingVC"))
        nav->pushViewController(next, true);
}
