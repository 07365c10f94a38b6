/*
 * Runs the boss's home screen: a panel with today's four figures above a scrolling grid of six
 * tiles that push other screens. viewDidLoad measures the free height, builds the panel, then the
 * grid, and only then registers its observers; the grid takes its top from the panel's frame, so
 * that order matters. The figures are fetched on each appearance and whenever the application
 * becomes active. A new-order notification runs the grid builder again, which makes only what is
 * not there yet and sets the red dot anew. Scan results arrive through a delegate call for
 * authorisation and through callbacks for ordering.
 */
#include "Classes/core/MCBossIndexVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/setting/MCCompanyBriefInfo.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/CATransition+KQTransition.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCFigure.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIBarButtonItem+KTExtenstion.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/setting/MCScanErrorVC.h"
#include "Classes/setting/MCScanSuccessVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"


namespace {

constexpr double kButtonSide = 56;
constexpr double kTileLabelWidth = 70;
constexpr double kTileLabelHeight = 20;

UIViewController::Ptr initialOf(const char* storyboard) {
    return UIStoryboard::storyboardWithName(storyboard)->instantiateInitialViewController();
}

UIViewController::Ptr screenOf(const char* storyboard, const char* identifier) {
    return UIStoryboard::storyboardWithName(storyboard)->instantiateViewControllerWithIdentifier(identifier);
}

} // namespace

MCBossIndexVC::~MCBossIndexVC() {
    // observing_ is set in viewDidLoad, so a screen whose view never loaded has no registration to
    // remove.
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<MCBossIndexVC> MCBossIndexVC::self() {
    // Needs the screen to be held by a shared_ptr already, since shared_from_this has nothing to
    // share otherwise; do not call it from the constructor.
    return std::static_pointer_cast<MCBossIndexVC>(shared_from_this());
}

void MCBossIndexVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    auto account = MCAccount::currentAccount();
    setTitle(account->entShortName);
    view()->setBackgroundColor(UIColor::clearColor());
    // The bar is opaque and the view starts below it: the scroll view needs
    // no inset for it.
    automaticallyAdjustsScrollViewInsets = false;

    const double navBarHeight = navigationController() ? navigationController()->navigationBar()->frame().size.height : 0;
    const double statusBarHeight = UIApplication::sharedApplication().isStatusBarHidden() ? 0 : 20;
    // The height left for the content, from which both the panel and the grid take their
    // proportions. A 667-point screen with a 44-point bar and a visible status bar gives 667 - 44
    // - 20 = 603; the examples below use this height and a width of 375.
    screen_available_height = UIScreen::mainScreen().bounds().size.height - navBarHeight - statusBarHeight;

    // Turns a member function into a control action tied to this screen's lifetime, so that a late
    // tap does not reach a destroyed screen.
    auto call = [this](void (MCBossIndexVC::*method)()) {
        return KQWhileAlive(this, [method](const auto& self, UIControl&) { ((*self).*method)(); });
    };

    auto store = UIButton::buttonWithType(UIButtonType::Custom);
    store->setFrame(CGRectMake(0, 0, 50, 50));
    store->setHighlighted(false);
    store->setImage(UIImage::imageNamed("bar_marchant"), UIControlStateNormal);
    store->setImageEdgeInsets(UIEdgeInsetsMake(0, 25, 0, 0));
    store->addAction(call(&MCBossIndexVC::jumpToMyStoreVC), UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithCustomView(store));

    // The choice is made once, when the view loads: a pay function granted later does not bring
    // the button in by itself.
    if (account->hasFuncType(kMCFunctionPay)) {
        auto gathering =
            kt_barButtonWithImageNameNormal("mainGathering", "mainGathering", this, call(&MCBossIndexVC::toGathering));
        auto caption = std::make_shared<UILabel>(CGRectMake(0, 0, 40, 20));
        caption->setText(std::string("收款"));
        caption->setFont(UIFont::systemFontOfSize(14));
        caption->setTextColor(UIColor::whiteColor());
        navigationItem()->setLeftBarButtonItems({gathering, UIBarButtonItem::itemWithCustomView(caption)});
    } else {
        navigationItem()->setLeftBarButtonItems({});
    }

    const CGRect bounds = view()->bounds();
    if (!baseScrollView) {
        baseScrollView = std::make_shared<UIScrollView>(bounds);
        baseScrollView->setBackgroundColor(UIColor::whiteColor());
        baseScrollView->setScrollEnabled(true);
        baseScrollView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    }
    view()->addSubview(baseScrollView);
    if (!upView) {
        upView = std::make_shared<UIView>();
        upView->setBackgroundColor(UIColor::blueColor());
    }
    // 0.4 of the free height, 241.2 out of 603. The tile grid starts at this view's lower edge, so
    // the frame must be set before initScrollViewInsideParts runs.
    upView->setFrame(CGRectMake(0, 0, bounds.size.width, 0.4 * screen_available_height));
    baseScrollView->addSubview(upView);

    initUpViewInsideParts();
    initScrollViewInsideParts();

    // Registered after both builders, because the handlers touch the views those builders make.
    // The screen itself is the observer key, which lets the destructor drop both registrations
    // with one call.
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(
        this, UIApplicationDidBecomeActiveNotification, nullptr,
        KQWhileAlive(this, [](const auto& self, const NSNotification& n) { self->notificationHandler(n); }));
    center.addObserver(this, kMCNewOrderRemindNotification, nullptr,
                       KQWhileAlive(this, [](const auto& self, const NSNotification&) { self->initScrollViewInsideParts(); }));
    observing_ = true;
    foundChange_.watch(
        *this, kMCStoreFoundChange, [this] { setTitle(MCAccount::currentAccountForReading()->entShortName); },
        MCAboutStoreRecord({kMCStoreProfile}));
}

void MCBossIndexVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    // The name may have been saved on a screen above.
    setTitle(MCAccount::currentAccountForReading()->entShortName);
}

void MCBossIndexVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    // Loading here rather than in viewDidLoad also refreshes the figures when the boss comes back
    // from a pushed screen. By now the number labels exist, which refreshCompanyBriefInfo relies
    // on.
    loadCompanyBriefInfo();
}

// ---- the figures panel ----------------------------------------------------------------

std::shared_ptr<UILabel> MCBossIndexVC::initUpViewDescriptLabel(const std::string& text) {
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 115, 20));
    label->setFont(UIFont::systemFontOfSize(16));
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    label->setText(text);
    return label;
}

// Sets the whole amount in 34 points and then shrinks what follows the decimal point to 17. For
// "12.50" the point is at index 2, so the small range starts at 3 and covers the 2 units of "50".
// Text without a point stays large throughout.
NSAttributedStringPtr MCBossIndexVC::incomeText(const std::string& text) {
    NSTextAttributes big;
    big.font = UIFont::systemFontOfSize(34);
    auto styled = std::make_shared<NSMutableAttributedString>(text, big);
    const auto point = text.find('.');
    if (point != std::string::npos) {
        NSTextAttributes small;
        small.font = UIFont::systemFontOfSize(17);
        // find counts bytes while an attributed range counts UTF-16 units, so the prefix up to and
        // including the point is measured again in those units.
        const std::size_t from = utf16Length(text.substr(0, point + 1));
        styled->addAttributes(small, NSMakeRange(from, styled->length() - from));
    }
    return styled;
}

std::shared_ptr<UILabel> MCBossIndexVC::initUpViewNumLabel(const std::shared_ptr<UILabel>& label, const std::string& text) {
    label->setFont(UIFont::systemFontOfSize(34));
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    // The income label is recognised by identity, so the member must already hold the label when
    // this is called. Its styled text is set after the plain font, because a font set later would
    // flatten the two sizes.
    if (label == todayIncomeNumLabel)
        label->setAttributedText(incomeText(text));
    else
        label->setText(text);
    return label;
}

void MCBossIndexVC::initUpViewInsideParts() {
    const double W = UIScreen::mainScreen().bounds().size.width;
    const double A = screen_available_height;
    // Two captions of 115 make up the 230; the rest is split into three equal gaps. For a width of
    // 375 the gap is 48.33, which puts the right column at 375 - 48.33 - 115 = 211.67.
    const double hx = (W - 230) / 3;
    // The vertical margin of the panel's contents: with 603 free it is (271.35 - 134) / 3 * 0.8 =
    // 36.63. It can turn negative on a very low screen, which the failure line below allows for.
    const double vy = ((0.45 * A - 134) / 3) * 0.8;
    const double panelHeight = upView->frame().size.height;

    if (!upViewBgImageView) {
        upViewBgImageView = std::make_shared<UIImageView>(UIImage::imageNamed("boss_bg"));
        upViewBgImageView->setContentMode(UIViewContentMode::ScaleToFill);
    }
    // The background goes in before the labels so that it lies beneath them.
    upViewBgImageView->setFrame(upView->bounds());
    upView->addSubview(upViewBgImageView);

    // Each row points at the member that holds its label, so the loop can create a missing label
    // and store it in place.
    struct Figure {
        std::shared_ptr<UILabel>* caption;
        std::shared_ptr<UILabel>* number;
        const char* text;
        const char* initial;
        bool left;
        bool top;
    };
    const Figure figures[] = {
        {&todayOrderDescriptLabel, &todayOrderNumLabel, "今日订单", kMCNoFigure, true, true},
        {&todayIncomeDescriptLabel, &todayIncomeNumLabel, "今日收入（元）", kMCNoFigure, false, true},
        {&todayReturnVoucherDescriptLabel, &todayReturnVoucherNumLabel, "今日返券", kMCNoFigure, true, false},
        {&todayVerifyVoucherDescriptLabel, &todayVerifyVoucherNumLabel, "今日验券", kMCNoFigure, false, false},
    };
    for (const auto& f : figures) {
        if (!*f.caption) *f.caption = initUpViewDescriptLabel(f.text);
        // In the example the upper captions lie at y 73.63 and the lower ones at 241.2 - 36.63 -
        // 20 = 184.57.
        const double x = f.left ? hx : W - hx - 115;
        const double y = f.top ? vy + 37 : panelHeight - vy - 20;
        (*f.caption)->setFrame(CGRectMake(x, y, 115, 20));
        upView->addSubview(*f.caption);

        // Remembered before the label is made: only a new label gets the placeholder, so laying
        // out again would not wipe figures already shown.
        const bool made = static_cast<bool>(*f.number);
        if (!made) *f.number = std::make_shared<UILabel>();
        // The income gets 180 instead of 115 because amounts run longer. The frame is centred on
        // its caption, so the wider label starts 32.5 to the left of it, and it ends 2 points
        // above the caption.
        const double width = f.number == &todayIncomeNumLabel ? 180 : 115;
        (*f.number)->setFrame(CGRectMake(x + 115 / 2.0 - width / 2, y - 2 - 35, width, 35));
        if (!made) initUpViewNumLabel(*f.number, f.initial);
        upView->addSubview(*f.number);
    }

    if (!figuresFailureLabel) {
        figuresFailureLabel = std::make_shared<UILabel>();
        figuresFailureLabel->setFont(UIFont::systemFontOfSize(14));
        figuresFailureLabel->setTextColor(UIColor::whiteColor());
        figuresFailureLabel->setTextAlignment(NSTextAlignment::Center);
        figuresFailureLabel->setHidden(true);
    }
    // In the gap below the lower captions, clear of the panel's lines (in
    // the middle when there is no such gap).
    const double lineY = vy >= 20 ? panelHeight - vy + (vy - 20) / 2 : (panelHeight - 20) / 2;
    // In the example the captions end at 204.57 and the line starts at 212.89, which leaves about
    // 8.3 points free above and below it.
    figuresFailureLabel->setFrame(CGRectMake(0, lineY, W, 20));
    upView->addSubview(figuresFailureLabel);
}

// ---- the tiles ------------------------------------------------------------------------

std::shared_ptr<UILabel> MCBossIndexVC::initScrollViewLabel(const std::string& text) {
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, kTileLabelWidth, kTileLabelHeight));
    label->setFont(UIFont::systemFontOfSize(16));
    label->setTextColor(UIColor::blackColor());
    label->setTextAlignment(NSTextAlignment::Center);
    label->setText(text);
    return label;
}

std::shared_ptr<UIButton> MCBossIndexVC::initScrollViewButton(const std::string& image, const std::string& imagePressed,
                                                              void (MCBossIndexVC::*action)()) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(0, 0, kButtonSide, kButtonSide));
    button->setImage(UIImage::imageNamed(image), UIControlStateNormal);
    button->setImage(UIImage::imageNamed(imagePressed), UIControlStateHighlighted);
    button->addTarget(
        this,
        KQWhileAlive(this, [action](const auto& self, UIControl&) { ((*self).*action)(); }),
        UIControlEventTouchUpInside);
    return button;
}

// Lays out the tiles and brings the new-order dot up to date. It runs once from viewDidLoad and
// again on every new-order notification, so each part is created only when its member is still
// empty.
void MCBossIndexVC::initScrollViewInsideParts() {
    const double W = UIScreen::mainScreen().bounds().size.width;
    const double A = screen_available_height;
    const double hg = (W - 210) * 0.25 * 0.9;
    const double vg = ((0.55 * A - 140) / 3) * 0.8;
    const double panelBottom = CGRectGetMaxY(upView->frame());
    // With 603 free and a panel ending at 241.2, vg is 51.11 and the rows start at 292.31 and
    // 413.41. The 70 added for the second row is the share reserved per row, two of which make the
    // 140 above.
    const double rows[] = {panelBottom + vg, panelBottom + 2 * vg + 70};
    const double columns[] = {hg, (W - kButtonSide) / 2, W - hg - kButtonSide};
    const bool hasOrder = MCAccount::currentAccount()->hasFuncType(kMCFunctionOrder);

    struct Tile {
        std::shared_ptr<UIButton>* button;
        std::shared_ptr<UILabel>* label;
        std::string image, pressed, text;
        void (MCBossIndexVC::*action)();
    };
    // The member names do not follow the tiles they hold: staticsButton opens the orders,
    // authorManagementButton the statistics and orderButton the voucher return. Go by the caption
    // and the action.
    const Tile tiles[] = {
        {&scanCodeAuthorButton, &scanCodeAuthorLabel, "boss_scan_code_auth", "boss_scan_code_auth_press", "扫码授权",
         &MCBossIndexVC::jumpToScanCodeAuthorVC},
        {&authorManagementButton, &authorManagementLabel, "boss_statistics_num", "boss_statistics_num_press", "统计",
         &MCBossIndexVC::jumpToStaticsVC},
        {&staticsButton, &staticsLabel, "boss_order", "boss_order_press", "订单", &MCBossIndexVC::jumpToOrderVC},
        hasOrder ? Tile{&returnVoucherButton, &returnVoucherLabel, "dish", "dish", "点菜", &MCBossIndexVC::jumpToDishMenuVC}
                 : Tile{&returnVoucherButton, &returnVoucherLabel, "boss_auth_manager", "boss_auth_manager_press",
                        "授权管理", &MCBossIndexVC::jumpToAuthorManagementVC},
        {&verifyVoucherButton, &verifyVoucherLabel, "boss_check_coupon", "boss_check_coupon_press", "验券",
         &MCBossIndexVC::jumpToVerifyVoucherVC},
        {&orderButton, &orderLabel, "boss_return_coupon", "boss_check_coupon_press", "返券",
         &MCBossIndexVC::jumpToReturnVoucherVC},
    };
    // Tiles fill the grid row by row: index 4 gives column 4 % 3 = 1 and row 4 / 3 = 1, the middle
    // of the lower row.
    for (int i = 0; i < 6; ++i) {
        const Tile& t = tiles[i];
        const double x = columns[i % 3], y = rows[i / 3];
        // A tile that exists keeps its image, caption and action. The ordering right therefore
        // picks the fourth tile on the first run only, and later runs leave that choice alone.
        if (!*t.button) {
            *t.button = initScrollViewButton(t.image, t.pressed, t.action);
            (*t.button)->setFrame(CGRectMake(x, y, kButtonSide, kButtonSide));
            baseScrollView->addSubview(*t.button);
        }
        if (!*t.label) {
            *t.label = initScrollViewLabel(t.text);
            (*t.label)->setFrame(CGRectMake(x + (kButtonSide - kTileLabelWidth) / 2, y + kButtonSide + 5,
                                            kTileLabelWidth, kTileLabelHeight));
            baseScrollView->addSubview(*t.label);
        }
    }
    if (!orderRemind) {
        // The dot sits on the upper right corner of the third tile, the orders, reaching 5 points
        // past its right edge and 5 above its top. It is added after the buttons so that it is
        // drawn over them.
        orderRemind = std::make_shared<UIImageView>(CGRectMake(W - hg + 5 - 12, panelBottom + vg - 5, 12, 12));
        baseScrollView->addSubview(orderRemind);
    }
    // Never lower than the view itself. In the example the grid ends at 413.41 + 56 + 5 + 20 =
    // 494.41, so a taller view decides the height.
    baseScrollView->setContentSize(CGSizeMake(W, std::max(rows[1] + kButtonSide + 5 + kTileLabelHeight,
                                                          view()->bounds().size.height)));

    if (!MCRemotePushNotificationManager::storedOrderReminders().empty()) {
        // Opening the orders hides the dot, so it has to be shown again here and not just given
        // its image.
        orderRemind->setHidden(false);
        orderRemind->setImage(UIImage::imageNamed("boss_red_dot"));
    } else {
        orderRemind->setImage(nullptr);
    }
}

void MCBossIndexVC::notificationHandler(const NSNotification& notification) {
    if (notification.name == UIApplicationDidBecomeActiveNotification) loadCompanyBriefInfo();
}

// ---- today's figures ------------------------------------------------------------------

void MCBossIndexVC::loadCompanyBriefInfo() {
    // The HUD is held by the reply callback, which takes it down on both outcomes; each call puts
    // up one of its own.
    auto hud = ProgressHud::showHUDAddedTo(view(), false);
    hud->removeFromSuperViewOnHide = true;
    hud->setLabelText("正在获取数据，请稍候...");
    // The HUD is taken down whether or not the screen is still there.
    auto show = KQWhileAlive(this, [](const auto& self, const std::shared_ptr<MCCompanyBriefInfo>& info) {
        // A success without data changes nothing: the old texts stay and the figures do not count
        // as loaded.
        if (!info) return;
        self->figuresLoaded_ = true;
        if (self->figuresFailureLabel) self->figuresFailureLabel->setHidden(true);
        self->refreshCompanyBriefInfo(*info);
    });
    // No figure has come yet: the reason stays on the panel.
    auto failed = KQWhileAlive(this, [](const auto& self, const std::string& reason) {
        // Once figures have been shown, a later failure leaves them standing and only the HUD
        // tells of it.
        if (self->figuresLoaded_ || !self->figuresFailureLabel) return;
        self->figuresFailureLabel->setText(reason);
        self->figuresFailureLabel->setHidden(false);
    });
    MCAccountManager::sharedInstance()->getCompanyBriefInfoWithCallback(
        [show, failed, hud](const std::string& code, const std::shared_ptr<MCCompanyBriefInfo>& info) {
            if (isMCHttpSucces(code)) {
                hud->hide(false);
                show(info);
                return;
            }
            // Code "-501" gets the network wording; every other failing code gets the server
            // wording.
            const std::string reason = code == "-501" ? "网络异常，请稍候再试" : "服务器异常，请稍候再试";
            // The same HUD turns from progress into a short message and goes away after half a
            // second.
            hud->setMode(ProgressHudMode::Text);
            hud->setLabelText(reason);
            hud->hide(true, 0.5);
            failed(reason);
        });
}

// Turns an amount in fen into yuan text by shifting the decimal exponent by -2, which avoids
// floating-point rounding: "1234" becomes 1234 x 10^-2 = 12.34. When no integer can be read from
// the text, the placeholder is returned rather than a zero.
std::string MCBossIndexVC::yuanText(const std::optional<std::string>& fen) {
    const auto amount = leadingInteger(fen.value_or(""));
    if (!amount) return kMCNoFigure;
    return kq_toDecimalString(NSNumber(NSDecimalNumber(*amount, -2)));
}

void MCBossIndexVC::refreshCompanyBriefInfo(const MCCompanyBriefInfo& info) {
    initUpViewNumLabel(todayOrderNumLabel, std::to_string(info.orderCount));
    initUpViewNumLabel(todayIncomeNumLabel, yuanText(info.consumeAmountByFen));
    initUpViewNumLabel(todayReturnVoucherNumLabel, std::to_string(info.returnCouponSendNum));
    // Verified vouchers are the sum of two counters: 3 ordinary coupons and 2 return coupons show
    // as 5.
    initUpViewNumLabel(todayVerifyVoucherNumLabel, std::to_string(info.couponVerifyNum + info.returnCouponVerifyNum));
}

// ---- tiles and bar buttons ------------------------------------------------------------

void MCBossIndexVC::push(const UIViewController::Ptr& vc) {
    // The common way out of this screen. A missing target or a missing navigation controller makes
    // the tap do nothing, so the callers need not check what a storyboard gave them.
    if (!vc) return;
    if (auto* nav = navigationController()) nav->pushViewController(vc, true);
}

void MCBossIndexVC::jumpToMyStoreVC() { push(initialOf("Setting")); }

void MCBossIndexVC::toGathering() { push(screenOf("Order", "MCGatheringVC")); }

void MCBossIndexVC::jumpToScanCodeAuthorVC() {
    auto scanner = std::make_shared<KQQRScanVC>();
    scanner->setTitle(std::string("扫码授权"));
    // The scanner gets a weak reference, so it does not keep this screen alive. The outcome comes
    // back through scanVC.
    scanner->delegate = std::weak_ptr<KQQRScanVCDelegate>(std::shared_ptr<KQQRScanVCDelegate>(self()));
    push(scanner);
}

void MCBossIndexVC::jumpToStaticsVC() { push(initialOf("BossReport")); }

void MCBossIndexVC::jumpToOrderVC() {
    // Only the view is hidden; the stored reminders are not touched here, so the next grid run
    // shows the dot again if some are still stored.
    if (orderRemind) orderRemind->setHidden(true);
    push(initialOf("Order"));
}

void MCBossIndexVC::jumpToAuthorManagementVC() {
    if (!navigationController()) return;
    push(screenOf("Setting", "MCAuthorManageVC"));
}

void MCBossIndexVC::jumpToVerifyVoucherVC() { push(screenOf("checkcoupon", "MCCheckCouponVC")); }

void MCBossIndexVC::jumpToReturnVoucherVC() { push(screenOf("returncoupon", "MCReturnCouponVC")); }

// ---- the device-authorisation code --------------------------------------------------------

void MCBossIndexVC::scanVC(const std::shared_ptr<KQQRScanVC>& scanner, const std::optional<std::string>& code) {
    auto* nav = navigationController();
    if (nav) {
        // Popped only while it is still on top, so that no other screen is removed by mistake. The
        // pop is not animated; the fade stands in for it.
        if (nav->topViewController() == scanner) nav->popViewControllerAnimated(false);
        kq_startFadeTransitionInView(*nav->view(), 0.25, "");
    }
    // The code is read at once, but the result screen is pushed from a delayed block, after the
    // scanner has been popped. An unreadable code has its own delay and ends here.
    const MCAuthCodeReading reading = MCReadAuthCode(code);
    if (reading.kind == MCAuthCodeReading::Unreadable) {
        MainQueue::after(kMCAuthUnreadableDelay, KQWhileAlive(this, [](const auto& self) {
                             self->push(std::make_shared<MCScanErrorVC>());
                         }));
        return;
    }
    MainQueue::after(kMCAuthResultDelay, KQWhileAlive(this, [reading](const auto& self) {
        // A code that could be read but does not carry the ids leads to the same error screen.
        // Only the Ids kind fills regId and authId, which the success screen receives as its
        // parameter.
        if (reading.kind != MCAuthCodeReading::Ids) {
            self->push(std::make_shared<MCScanErrorVC>());
            return;
        }
        auto param = std::make_shared<MCAuthEmployeeParam>();
        param->regId = reading.regId;
        param->authId = reading.authId;
        auto success = std::make_shared<MCScanSuccessVC>();
        success->authParam = param;
        self->push(success);
    }));
}

// ---- table-side ordering ----------------------------------------------------------------

void MCBossIndexVC::jumpToDishMenuVC() {
    auto account = MCAccount::currentAccount();
    // Checked again at the tap, because the tile was chosen when the grid was first built and the
    // account may have changed since.
    if (!account->hasFuncType(kMCFunctionOrder)) {
        showTextHud("该商家尚未开通此功能", view(), 2.0);
        return;
    }
    // A store that does not tell tables apart goes straight to the menu, with no desk information.
    if (!account->isDistinguishTable) {
        push(MCMakeMerchantMenu(nullptr));
        return;
    }
    // Two ways lead on from the scanner: its button goes to the desk chooser, and a scanned code
    // goes to handleSticker. Both pop the scanner first, so that the next screen is pushed on top
    // of this one.
    auto scanner = MCMakeOrderingScanner(
        KQWhileAlive(this, [](const auto& self, const std::shared_ptr<KQQRScanVC>&, const std::shared_ptr<UIButton>&) {
            if (auto* nav = self->navigationController()) nav->popViewControllerAnimated(false);
            // The chooser follows 0.2 s after the pop, in a block guarded anew, since the screen
            // may go away during the wait.
            MainQueue::after(0.2, KQWhileAlive(self, [](const auto& self) { self->toChooseDeskVC(); }));
        }),
        KQWhileAlive(this, [](const auto& self, const std::shared_ptr<KQQRScanVC>&, bool, const std::optional<std::string>& code) {
            if (auto* nav = self->navigationController()) nav->popViewControllerAnimated(false);
            self->handleSticker(code);
        }));
    push(scanner);
}

void MCBossIndexVC::handleSticker(const std::optional<std::string>& code) {
    // The helper decides what the code means and comes back either through the desk chooser or
    // with a menu to push. The cast in the last callback holds only if the helper passes back the
    // very screen it was given as its first argument.
    MCOpenMenuForDeskSticker(
        *this, code, [this] { toChooseDeskVC(); },
        [](UIViewController& s, const UIViewController::Ptr& menu) { static_cast<MCBossIndexVC&>(s).push(menu); });
}

void MCBossIndexVC::toChooseDeskVC() {
    auto chooser = MCMakeChooseTable(
        KQWhileAlive(this, [](const auto& self, const std::shared_ptr<UIViewController>& chooserVC,
                              const std::shared_ptr<MCDeskInfo>& desk) {
            // Only a desk with a non-empty number opens the menu, which is pushed above the
            // chooser. Otherwise the chooser stays and shows the hint in its own view, so another
            // desk can be entered.
            if (desk && desk->deskNo && !desk->deskNo->empty()) {
                self->push(MCMakeMerchantMenu(MCMerchantInfoForDesk(*desk)));
                return;
            }
            showTextHud("请输入完整的桌位信息", chooserVC ? chooserVC->view() : nullptr, 1.5);
        }));
    push(chooser);
}
