/*
 * Builds the screen in two stages: setupContent lays out the fixed header and footer once, and
 * setupData then fills the badges and rows from the current account record. That order matters,
 * because setupData uses the labels in rightFlags without a null check and buildHeader is what
 * creates them. Most other views are held weakly, as the table's header and footer own them, so
 * code here locks a pointer before using it. Printer notifications take a shorter path that
 * rewrites one row's text without rebuilding the list.
 */
#include "Classes/setting/MCEmployeeSettingVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCDBManager.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIImage+KTExtenstion.h"
#include "Classes/print/KQBLEManager.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSOperationQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"

namespace {


constexpr double kHeaderHeight = 140;

// One right as drawn in the header: the bit tested in accountRights, the character shown, and the
// badge's background colour.
struct Badge {
    NSInteger bit;
    const char* text;
    int r, g, b;
};
// Entry i is drawn in rightFlags[i], so the order here is the order on screen. Another badge needs
// the size of rightFlags raised with this array, since the loops run to rightFlags.size() and
// index both.
constexpr Badge kBadges[3] = {
    {MCAccountRightVerifyCoupon, "验", 0, 170, 255},
    {MCAccountRightReturnCoupon, "返", 0, 240, 255},
    {MCAccountRightOrder, "单", 255, 122, 122},
};

// A template because it is applied to plain, label and switch rows alike; it needs only the two
// title fields.
template <class Item>
void styleTitle(Item& item) {
    item.titleFont = UIFont::systemFontOfSize(14);
    item.titleColor = rgb(50, 50, 50);
}

} // namespace

void MCEmployeeSettingVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kMCEmployeeSettingStoryboard);
    // A repeated call stops here, so the screen is registered and made the initial one only once.
    // The factory below still makes a new controller each time it is run.
    if (sb->hasViewController("MCEmployeeSettingVC")) return;
    sb->registerViewController("MCEmployeeSettingVC", [] { return std::make_shared<MCEmployeeSettingVC>(); });
    sb->setInitialViewControllerIdentifier("MCEmployeeSettingVC");
}

std::string MCEmployeeSettingVC::microSiteAddress() {
    // Without a store id the result is just the site's base address. Both the small header code
    // and the magnified one take their text from here, so they lead to the same place.
    return BuildSettings::mobileSiteHost() + MCAccount::currentAccountForReading()->entId.value_or("");
}

void MCEmployeeSettingVC::viewDidLoad() {
    KTBaseSettingVC::viewDidLoad();
    setTitle(std::string("我的店铺"));
    setupContent();
    // Observing starts after setupContent, so a notification that leads to setupData finds the
    // badge labels already made.
    observe({UIApplicationDidBecomeActiveNotification, KQBLEConnectionDidConnectedNotification,
             KQBLEConnectionDidDisconnectedNotification});
}

void MCEmployeeSettingVC::viewDidAppear(bool animated) {
    KTBaseSettingVC::viewDidAppear(animated);
    // The rows are built here and not in viewDidLoad, so coming back from a pushed screen also
    // rebuilds them.
    setupData();
}

void MCEmployeeSettingVC::notificationHandler(const NSNotification& notification) {
    if (notification.name == UIApplicationDidBecomeActiveNotification) {
        setupData();
        return;
    }
    // Printer news only changes the printer row's text.
    auto row = printSettingItem_.lock();
    // The pointer is empty when the store has no "order" function or the row is gone; there is
    // then no text to refresh.
    if (!row) return;
    row->labelText = printerStateText();
    // A reload is enough: the group still holds this same row object, so its new text is picked up
    // without going through setupData.
    reloadTable();
}

// ---- once, on load ----------------------------------------------------------------------

void MCEmployeeSettingVC::setupContent() {
    auto table = tableView();
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    auto background = std::make_shared<UIView>(table->bounds());
    background->setBackgroundColor(rgb(245, 245, 245));
    table->setBackgroundView(background);
    buildHeader();
    buildFooter();

    // The name is read at load only; setupData does not touch it, so a later change in the account
    // does not reach this label by that path.
    if (auto label = merchantNameLabel.lock()) label->setText(MCAccount::currentAccountForReading()->entShortName);

    // The code is drawn off the main thread and handed to the button on the main queue.
    auto button = qrImageBtn.lock();
    // Both branches give 90 here, because buildHeader has just framed the button at kQRSide.
    const double side = button ? button->frame().size.width : kQRSide;
    // The address is read on the main thread and copied into the block, so the background work
    // never touches the account record.
    const std::string text = microSiteAddress();
    // The guard is made here: the button is never locked off the main thread.
    auto show = KQWhileAlive(button, [](const auto& button, const UIImagePtr& image) {
        button->setBackgroundImage(image, UIControlStateNormal);
    });
    // The block captures the guard, the text and the side by value and not the controller, so
    // drawing a code does not keep a closed screen alive.
    GlobalQueue::async([show, text, side] {
        UIImagePtr image = imageWithQRCode(text, UIColor::blackColor(), side);
        MainQueue::async([show, image] { show(image); });
    });
}

void MCEmployeeSettingVC::buildHeader() {
    const double width = view()->bounds().size.width;
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(UIColor::whiteColor());

    // The 45 is three gaps of 15: left margin, space before the code, right margin. On a width of
    // 320 the label is 185 wide and ends at 200, and the code starts at 215.
    auto name = std::make_shared<UILabel>(CGRectMake(15, 20, width - kQRSide - 45, 24));
    name->setFont(UIFont::boldSystemFontOfSize(18));
    name->setTextColor(rgb(50, 50, 50));
    header->addSubview(name);
    merchantNameLabel = name;

    auto device = std::make_shared<UILabel>(CGRectMake(15, 52, width - kQRSide - 45, 18));
    device->setFont(UIFont::systemFontOfSize(13));
    device->setTextColor(UIColor::colorWithWhite(0, 0.56));
    header->addSubview(device);
    deviceName = device;

    for (std::size_t i = 0; i < rightFlags.size(); ++i) {
        // A step of 28 with labels 22 wide leaves gaps of 6: the badges start at 15, 43 and 71.
        auto flag = std::make_shared<UILabel>(CGRectMake(15 + 28.0 * static_cast<double>(i), 82, 22, 22));
        flag->setFont(UIFont::systemFontOfSize(12));
        flag->setTextColor(UIColor::whiteColor());
        flag->setTextAlignment(NSTextAlignment::Center);
        flag->layer()->setCornerRadius(3);
        flag->setClipsToBounds(true);
        // Badges stay hidden until setupData has read the rights, so none shows before it is known
        // to apply.
        flag->setHidden(true);
        header->addSubview(flag);
        // These labels are held strongly, unlike the other header views, which is why setupData
        // can use them without locking.
        rightFlags[i] = flag;
    }

    auto qr = UIButton::buttonWithType(UIButtonType::Custom);
    qr->setFrame(CGRectMake(width - kQRSide - 15, 15, kQRSide, kQRSide));
    qr->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->showQRCodeImage(); }),
        UIControlEventTouchUpInside);
    header->addSubview(qr);
    qrImageBtn = qr;

    auto caption = std::make_shared<UILabel>(CGRectMake(width - kQRSide - 35, 15 + kQRSide + 4, kQRSide + 30, 16));
    caption->setText(std::string("顾客扫码点餐"));
    caption->setFont(UIFont::systemFontOfSize(11));
    caption->setTextColor(UIColor::colorWithWhite(0, 0.56));
    caption->setTextAlignment(NSTextAlignment::Center);
    // Hidden for the same reason as the badges; setupData shows it when the order right is set.
    caption->setHidden(true);
    header->addSubview(caption);
    qrLabel = caption;

    // The table takes ownership here. Without it the header would die with the local pointer, and
    // the weak pointers set above would expire.
    tableView()->setTableHeaderView(header);
}

void MCEmployeeSettingVC::buildFooter() {
    const double width = UIScreen::mainScreen().bounds().size.width;
    // Turns a member function into a button action bound to a guard on this controller, so the
    // footer's buttons do not own the controller that owns them.
    auto withSelf = [this](void (MCEmployeeSettingVC::*action)()) {
        return KQWhileAlive(this, [action](const auto& self, UIControl&) { ((*self).*action)(); });
    };
    // The height is unknown until the last button is placed; the real frame is set at the end.
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, width, 0));
    footer->setBackgroundColor(UIColor::clearColor());

    // The hotline: caption and underlined number, sized to the text, at the right.
    NSTextAttributes caption;
    caption.font = UIFont::systemFontOfSize(13);
    caption.foregroundColor = UIColor::colorWithWhite(0, 0.56);
    NSTextAttributes number;
    number.font = UIFont::systemFontOfSize(13);
    number.foregroundColor = rgb(22, 94, 181);
    number.underlineStyle = NSUnderlineStyleSingle;
    auto title = NSAttributedString::make("客服热线：", caption);
    title->appendString(BuildSettings::hotline(), number);
    auto call = UIButton::buttonWithType(UIButtonType::Custom);
    call->setAttributedTitle(title, UIControlStateNormal);
    // The button is measured first and then placed from the right edge. With a width of 320 and a
    // text 150 wide, x is 320 - 15 - 150 = 155.
    const double callWidth = call->sizeThatFits(CGSizeZero).width;
    call->setFrame(CGRectMake(width - 15 - callWidth, 5, callWidth, 40));
    call->addAction(withSelf(&MCEmployeeSettingVC::callServer), UIControlEventTouchUpInside);
    footer->addSubview(call);
    serverCallBtn = call;

    auto signOut = UIButton::buttonWithType(UIButtonType::Custom);
    // Each button hangs from the bottom of the one above: the hotline ends at 45, sign-out spans
    // 75 to 119, about spans 179 to 219. Moving one shifts all below it.
    signOut->setFrame(CGRectMake(15, CGRectGetMaxY(call->frame()) + 30, width - 30, 44));
    signOut->setBackgroundColor(UIColor::whiteColor());
    signOut->layer()->setBorderWidth(0.5);
    signOut->layer()->setBorderColor(rgb(230, 230, 230));
    signOut->setTitle(std::string("退出登录"), UIControlStateNormal);
    signOut->setTitleColor(UIColor::colorWithWhite(0, 0.95), UIControlStateNormal);
    signOut->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    signOut->addAction(withSelf(&MCEmployeeSettingVC::signout), UIControlEventTouchUpInside);
    footer->addSubview(signOut);
    signOutBtn = signOut;

    auto about = UIButton::buttonWithType(UIButtonType::Custom);
    about->setTitle(std::string("关于鹭禾商家"), UIControlStateNormal);
    about->setTitleColor(UIColor::colorWithWhite(0, 0.95), UIControlStateNormal);
    about->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    about->setImage(UIImage::imageNamed("about_me_small_icon"), UIControlStateNormal);
    about->setImageEdgeInsets(UIEdgeInsetsMake(0, -10, 0, 0));
    // The extra 20 leaves room for the icon, which the negative left inset moves away from the
    // title.
    const double aboutWidth = about->sizeThatFits(CGSizeZero).width + 20;
    about->setFrame(CGRectMake((width - aboutWidth) / 2, CGRectGetMaxY(signOut->frame()) + 60, aboutWidth, 40));
    about->addAction(withSelf(&MCEmployeeSettingVC::toAboutApp), UIControlEventTouchUpInside);
    footer->addSubview(about);
    aboutAppBtn = about;

    // The frame must be final before the table gets the footer, as the table takes the footer's
    // height from it. With the positions above it is 229.
    footer->setFrame(CGRectMake(0, 0, width, CGRectGetMaxY(about->frame()) + 10));
    tableView()->setTableFooterView(footer);
}

// ---- on every appearance ----------------------------------------------------------------

void MCEmployeeSettingVC::setupData() {
    // Cleared first, so repeated runs replace the group and do not pile up copies of it.
    settingGroups().clear();
    const auto account = MCAccount::currentAccountForReading();
    if (auto label = deviceName.lock()) label->setText(account->deviceName);

    const NSInteger rights = account->accountRights;
    for (std::size_t i = 0; i < rightFlags.size(); ++i) {
        auto& flag = rightFlags[i];
        // The labels are reused between runs, so each is reset first; otherwise a right that was
        // withdrawn would leave its badge showing.
        flag->setText(std::string());
        flag->setHidden(true);
        // Each badge keeps its fixed place. With the verify and order bits set, the first and
        // third show and the gap between them stays.
        if (rights & kBadges[i].bit) {
            flag->setText(std::string(kBadges[i].text));
            flag->setBackgroundColor(rgb(kBadges[i].r, kBadges[i].g, kBadges[i].b));
            flag->setHidden(false);
        }
    }
    if (auto label = qrLabel.lock()) label->setHidden(!(rights & MCAccountRightOrder));

    auto group = std::make_shared<KTSettingGroup>();
    auto& rows = group->settingItems;
    // Wraps a row action in a guard on this controller. The rows belong to the controller's own
    // groups, so a strong capture would form a cycle and neither would be freed.
    auto withSelf = [this](std::function<void(MCEmployeeSettingVC&)> fn) {
        return KQWhileAlive(this, [fn](const auto& self) { fn(*self); });
    };

    auto summary = KTSettingItem::itemWithIcon(std::string("today_summary_small_icon"), "今日汇总");
    styleTitle(*summary);
    summary->option = withSelf([](MCEmployeeSettingVC& s) {
        s.push(UIStoryboard::storyboardWithName("EmployeeReport")->instantiateInitialViewController());
    });
    rows.push_back(summary);

    // The activity is asked for on every build; its row shows with the return right.
    auto activity = KTSettingLabelItem::itemWithIcon(std::string("return_coupon_activity_icon"), "返券活动");
    styleTitle(*activity);
    activity->labelFont = UIFont::systemFontOfSize(13);
    activity->labelTextColor = rgb(17, 78, 169);
    activity->labelTextAligment = NSTextAlignment::Right;
    activity->option = withSelf([](MCEmployeeSettingVC& s) {
        s.push(UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier(
            "MCReturnCouponSettingVC"));
    });
    if (rights & MCAccountRightReturnCoupon) rows.push_back(activity);
    loadActivityLabel(activity, false);

    if (rights & MCAccountRightOrder) {
        auto alert = KTSettingSwitchItem::itemWithIcon(std::string("new_order_alert_icon"), "有新订单时弹窗提示我");
        styleTitle(*alert);
        // The switch starts from the account record, and every rebuild sets it from there again,
        // so a change must reach the record to last.
        alert->switchIsOn = account->isRemindMeNewOrderArrive;
        alert->onSwithChangeAction =
            KQWhileAlive(this, [](const auto& self, UISwitch& sender, KTSettingSwitchItem& item) {
                self->newOrderSwitchChanged(sender, item);
            });
        rows.push_back(alert);
    }

    // Dropped before the test, so that when the function is gone a printer notification finds no
    // row and does not write to an old one.
    printSettingItem_.reset();
    // This asks what the store has, while the tests above ask what the employee may do. The
    // printer row can therefore show without the new-order switch, and the reverse.
    if (account->hasFuncType("order")) {
        auto printer = makePrinterRow();
        styleTitle(*printer);
        rows.push_back(printer);
        printSettingItem_ = printer;
    }

    settingGroups().push_back(group);
    reloadTable();
}

// ---- actions ----------------------------------------------------------------------------

void MCEmployeeSettingVC::showQRCodeImage() {
    auto magnify = MCQRCodeMagnifyView::QRCodeMagnifyView();
    // The text is set before the view is shown, since its layout draws nothing while the text is
    // unset.
    magnify->qrCodeStr = microSiteAddress();
    auto self = std::static_pointer_cast<MCEmployeeSettingVC>(shared_from_this());
    // Shares ownership with the controller while pointing at its delegate base. The view stores it
    // weakly, so an open code does not keep this screen alive. shared_from_this needs the
    // controller to be owned by a shared_ptr, as the storyboard factory ensures.
    magnify->delegate = std::shared_ptr<MCQRCodeMagnifyViewDeleate>(self, static_cast<MCQRCodeMagnifyViewDeleate*>(self.get()));
    // The key window lets the code cover the navigation bar too; without one it covers only this
    // view.
    std::shared_ptr<UIView> cover = UIApplication::sharedApplication().keyWindow();
    if (!cover) cover = view();
    magnify->showInView(cover.get());
    magnifyView_ = magnify;
}

void MCEmployeeSettingVC::viewError(MCQRCodeMagnifyView&, const std::shared_ptr<NSError>& error) {
    // Called for both outcomes despite its name: a null error means the picture was saved.
    showTextHud(error ? "保存失败..." : "保存完毕", view(), kSaveMessageSeconds);
}

void MCEmployeeSettingVC::signout() {
    auto alert = MCAlertView::alertView();
    alert->setFrame(CGRectMake(0, 0, MCAlertView::kWidth, 150));
    alert->titleLabel()->setText(std::string("您确定要退出吗？"));
    alert->subTitle()->setText(std::string("退出后，再次登录需要重新授权"));
    alert->leftBtn()->setTitle(std::string("确定"), UIControlStateNormal);
    alert->rightBtn()->setTitle(std::string("取消"), UIControlStateNormal);
    auto popup = KQPopupView::popupViewWithConentView(alert);
    popup->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.6));
    // The popup holds the alert and the alert holds its action, so a strong capture here would
    // close a cycle.
    std::weak_ptr<UIView> weakPopup = popup;
    auto signOut = KQWhileAlive(this, [](const auto& self) {
        // Signed out locally whatever the server answers; the HUD covers the
        // window until the sign-in screen takes its place (the new root takes
        // the old root's HUDs with it).
        showChangeHud("正在退出登录，请稍候...", self->view());
        MCAccountManager::sharedInstance()->staffLoginOutWithCallback(
            MCUnattendedSend::staffSignOut(), [](const std::optional<std::string>&, const std::optional<std::string>&) {
                MCAccount::invalidNeedSendSignoutNotification(true);
            });
    });
    alert->setAlertBtnAction([signOut, weakPopup](MCAlertView&, UIButton&, NSInteger index) {
        // Either button closes the popup. The cast holds because the weak pointer was made from a
        // KQPopupView.
        if (auto p = std::static_pointer_cast<KQPopupView>(weakPopup.lock())) p->hideAnimation(false);
        // Left is the button titled as the confirmation above; swapping the two titles means
        // changing this test as well.
        if (index == MCAlertButton::Left) signOut();
    });
    std::shared_ptr<UIView> cover = UIApplication::sharedApplication().keyWindow();
    if (!cover) cover = view();
    popup->showInView(cover.get(), true);
}

void MCEmployeeSettingVC::toAboutApp() {
    push(UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCAboutVC"));
}
