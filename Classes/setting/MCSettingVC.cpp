/*
 * Builds the store's settings list from the account, then corrects it from the server's reply, and
 * saves the desk switch and the business hours. Both saves run through outcomes that belong to the
 * store, not the screen, so their callbacks write the account even when the screen has gone.
 * settingsSaved_ counts finished saves to drop older replies, and changeHud_ lets this screen run
 * one change at a time. Rows and buttons are held weakly, so the table must be filled before
 * settings are loaded. The hours on the wheels, in the account and in a running save are separate
 * copies, brought together by the found-change watchers.
 */
#include "Classes/setting/MCSettingVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCMerchantSettingInfo.h"
#include "Classes/report/MCAccountBalanceParam.h"
#include "Classes/report/MCAccountJournalListInfo.h"
#include "Classes/core/MCCompanySelectVC.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/core/MCDBManager.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/MCRecordFields.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/print/KQBLEManager.h"
#include "Classes/print/MCPrintManager.h"
#include "Classes/setting/MCAuthorManageVC.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {


// Used for reading and writing alike, so a time that goes through the wheels comes back as the
// same text: "09:00" stays "09:00". The comparison with the server's text needs that.
constexpr const char* kTimeFormat = "HH:mm";
constexpr const char* kDefaultOpenTime = "09:00";
constexpr const char* kDefaultCloseTime = "18:00";
constexpr double kFailureSeconds = 1.0;

// Makes a new screen at each call. The identifier has to be registered in that storyboard, as
// registerStoryboard does for two of them.
UIViewController::Ptr screenOf(const char* storyboard, const char* identifier) {
    return UIStoryboard::storyboardWithName(storyboard)->instantiateViewControllerWithIdentifier(identifier);
}

// A time of day "HH:mm" as a date in the device's zone; the fallback's when
// the text is missing or is no time.
NSDate timeOfDay(const std::optional<std::string>& text, const char* fallback) {
    NSDateFormatter formatter(kTimeFormat);
    // Three steps: the given text, then the fallback, then the present moment if even the fallback
    // cannot be read.
    if (text && !text->empty())
        if (auto date = formatter.dateFromString(*text)) return *date;
    return formatter.dateFromString(fallback).value_or(NSDate());
}

// The way back from timeOfDay; the day part of the date is dropped.
std::string timeText(const NSDate& date) { return NSDateFormatter(kTimeFormat).stringFromDate(date); }

// Touches the account only, so a reply can call it with no screen left.
void storeDesk(bool on) {
    auto account = MCAccount::currentAccount();
    account->isDistinguishTable = on;
    account->save();
}

// Opening and closing time are written together under one save, so the account is not left with a
// new one beside an old one.
void storeHours(const std::string& open, const std::string& close) {
    auto account = MCAccount::currentAccount();
    account->businessOpenTime = open;
    account->businessCloseTime = close;
    account->save();
}

// The store's base settings read from the server, as the account keeps them:
// the hours when it gave both (a reply without them leaves the record's
// alone), the desk switch.
void storeBaseSettings(const MCMerchantSettingInfo& info) {
    auto account = MCAccount::currentAccount();
    const auto given = [](const std::optional<std::string>& t) { return t && !t->empty(); };
    // One time alone is ignored as well, since pairing it with the stored other one could give
    // hours nobody chose.
    if (given(info.openTime) && given(info.closeTime)) {
        account->businessOpenTime = info.openTime;
        account->businessCloseTime = info.closeTime;
    }
    // The switch has no such guard: a reply without the status compares unequal to "1" and stores
    // off.
    account->isDistinguishTable = info.deskSwitchStatus == std::optional<std::string>("1");
    account->save();
}

// A save of the desk switch or of the hours belongs to the store's setting it
// changes, not to this screen: 店铺管理 opened again after the person stopped
// waiting and left checks the earlier save before it sends its own.
MCChangeOutcome& settingDeskOutcome() { return MCRecordKey::storeDesk().outcome(); }
// Kept apart from the desk switch's outcome, so an unconfirmed save of one is not taken for the
// other.
MCChangeOutcome& settingHoursOutcome() { return MCRecordKey::storeHours().outcome(); }

// The hours' fields, once: what a save sends and compares, what a finding
// names and the wheels take.
using Hours = std::pair<std::string, std::string>;
using HoursFields = MCRecordFields<Hours, MCMerchantSettingInfo>;
const HoursFields& hoursFields() {
    // Built at the first call and shared from then on. The names given here are the keys under
    // which found hours travel to takeFoundHours, so sender and receiver agree through this one
    // table.
    static const HoursFields fields{
        HoursFields::text("openTime", &Hours::first, &MCMerchantSettingInfo::openTime),
        HoursFields::text("closeTime", &Hours::second, &MCMerchantSettingInfo::closeTime),
    };
    return fields;
}

// The hours last sent in this session, offered on the wheels while their
// save is not known (the screen that sent them may have gone).
struct SettingSentHours {
    // The session the hours were sent in. The picker compares it with the current one, so hours
    // sent under an earlier sign-in are not offered in the next.
    std::uint64_t session = 0;
    std::string open, close;
};
SettingSentHours& settingSentHours() {
    // A function static, so it outlives the screen that sent the hours; each send overwrites the
    // last.
    static SettingSentHours sent;
    return sent;
}

// A template because label rows and switch rows are separate types that share these two title
// fields.
template <class Item>
void settingVCStyleTitle(Item& item) {
    item.titleFont = UIFont::systemFontOfSize(16);
    item.titleColor = rgb(50, 50, 50);
}

void styleLabel(KTSettingLabelItem& item, double size, const UIColorPtr& colour) {
    item.labelFont = UIFont::systemFontOfSize(size);
    item.labelTextColor = colour;
    item.labelTextAligment = NSTextAlignment::Right;
}

} // namespace

// Can be called again without harm: each screen is registered only while the storyboard lacks it.
// The initial screen is set together with the first registration.
void MCSettingVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kMCSettingStoryboard);
    if (!sb->hasViewController("MCSettingVC")) {
        sb->registerViewController("MCSettingVC", [] { return std::make_shared<MCSettingVC>(); });
        sb->setInitialViewControllerIdentifier("MCSettingVC");
    }
    if (!sb->hasViewController("MCAuthorManageVC"))
        sb->registerViewController("MCAuthorManageVC", [] { return std::make_shared<MCAuthorManageVC>(); });
}

// The order counts: the table, then the rows, then the request whose reply writes into the rows.
// The two watchers come last and tell this screen about changes found elsewhere.
void MCSettingVC::viewDidLoad() {
    KTBaseSettingVC::viewDidLoad();
    setTitle(std::string("店铺管理"));
    setupTabelView();
    setupGroupData();
    loadSettingData();
    observe({KQBLEConnectionDidDisconnectedNotification, KQBLEConnectionDidConnectedNotification});
    // Reacts to the store's profile and to its settings, and simply shows the name and loads the
    // settings again.
    foundChange_.watch(
        *this, kMCStoreFoundChange,
        [this] {
            showStoreName();
            loadSettingData();
        },
        MCAboutStoreRecord({kMCStoreProfile, kMCStoreSettings}));
    // Reacts to the settings only, and works on the wheels: wheelFields tells what they show now,
    // takeFoundHours puts found hours into them.
    foundHours_.watch(
        *this, kMCStoreFoundChange, MCAboutStoreRecord({kMCStoreSettings}), [this] { return wheelFields(); },
        [this](const Json& told) { takeFoundHours(told); });
}

void MCSettingVC::viewWillAppear(bool animated) {
    KTBaseSettingVC::viewWillAppear(animated);
    // Read again at each appearance, because a screen opened from here may have changed the name.
    showStoreName();
    foundChange_.shown();
    foundHours_.shown();
}

void MCSettingVC::viewDidAppear(bool animated) {
    KTBaseSettingVC::viewDidAppear(animated);
    // Saves whose wait was stopped on an earlier 店铺管理 are checked again.
    settingDeskOutcome().screenShown();
    settingHoursOutcome().screenShown();
}

void MCSettingVC::showStoreName() {
    // Silent until the header exists, so the order of calls during loading does not matter.
    if (auto button = headerBtn.lock())
        button->setTitle(MCAccount::currentAccountForReading()->entShortName, UIControlStateNormal);
}

// ---- the list and its footer ----------------------------------------------------------

void MCSettingVC::setupTabelView() {
    auto root = view();
    const double width = root->bounds().size.width;

    // The store's name, leading to the store information.
    auto header = UIButton::buttonWithType(UIButtonType::Custom);
    header->setFrame(CGRectMake(0, 0, width, kHeaderButtonHeight));
    header->setBackgroundColor(UIColor::whiteColor());
    header->setTitleColor(rgb(50, 50, 50), UIControlStateNormal);
    header->titleLabel()->setFont(UIFont::boldSystemFontOfSize(17));
    header->setImage(UIImage::imageNamed("arrow_right_gray"), UIControlStateNormal);
    header->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
    header->setTitleEdgeInsets(UIEdgeInsetsMake(0, 15, 0, 0));
    // The content is aligned left, so the arrow is pushed to the right edge by its inset: 295
    // points at a width of 320.
    header->setImageEdgeInsets(UIEdgeInsetsMake(0, width - 25, 0, 0));
    header->addAction(KQWhileAlive(this,
                                   [](const auto& self, UIControl& sender) {
                                       self->headerBtnClickedAction(static_cast<UIButton&>(sender));
                                   }),
                      UIControlEventTouchUpInside);
    root->addSubview(header);
    headerBtn = header;

    auto table = tableView();
    table->setFrame(CGRectMake(0, kHeaderButtonHeight, width, root->bounds().size.height - kHeaderButtonHeight));
    // The view is sized again under the navigation bar: the list keeps to it, its end on the screen.
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setBounces(false);
    // A header of almost no height takes the place of the gap a grouped table leaves at its top.
    table->setTableHeaderView(std::make_shared<UIView>(CGRectMake(0, 0, width, 0.1)));
    table->setBackgroundColor(rgb(244, 244, 244));

    const double screenHeight = UIScreen::mainScreen().bounds().size.height;
    auto* nav = navigationController();
    // Without a navigation bar its usual 44 points are assumed.
    const double barHeight = nav && nav->navigationBar() ? nav->navigationBar()->frame().size.height : 44;
    // Gives the footer the height the rows leave. A screen of 667 with a 44-point bar gives 250.
    // One of 568 gives 151, which is under 155 and becomes 200; the list then scrolls, and the
    // about button at 170 stays below a sign-out button that ends at 152.
    double footerHeight = screenHeight - 373 - barHeight;
    if (footerHeight < 155) footerHeight = 200;
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, width, footerHeight));
    footer->setBackgroundColor(UIColor::clearColor());

    // The hotline, top right, with its caption on the left.
    const CGRect hotlineFrame = CGRectMake(width - 100, 0, 100, 15);
    auto number = std::make_shared<UILabel>(hotlineFrame);
    NSTextAttributes underlined;
    underlined.font = UIFont::systemFontOfSize(12);
    underlined.foregroundColor = rgb(57, 109, 247);
    underlined.underlineStyle = NSUnderlineStyleSingle;
    number->setAttributedText(NSAttributedString::make(BuildSettings::hotline(), underlined));
    footer->addSubview(number);
    auto call = UIButton::buttonWithType(UIButtonType::Custom);
    // The label draws the number, and this clear button on the same frame takes the tap.
    call->setFrame(hotlineFrame);
    call->setBackgroundColor(UIColor::clearColor());
    call->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->callCustomerPhone(); }),
        UIControlEventTouchUpInside);
    footer->addSubview(call);
    hotlineButton_ = call;
    // Ends four points before the number: at a width of 320 it runs from 163 to 216 and the number
    // starts at 220.
    auto caption = std::make_shared<UILabel>(CGRectMake(hotlineFrame.origin.x - 4 - 53, 0, 53, 15));
    caption->setText(std::string("客服热线:"));
    caption->setFont(UIFont::systemFontOfSize(12));
    caption->setTextColor(rgb(137, 137, 137));
    caption->setTextAlignment(NSTextAlignment::Right);
    footer->addSubview(caption);

    const auto account = MCAccount::currentAccountForReading();
    // With one company, or no list at all, there is nothing to switch to.
    const bool severalCompanies = account->severalCompanyInfos && account->severalCompanyInfos->size() >= 2;

    auto change = UIButton::buttonWithType(UIButtonType::Custom);
    change->setFrame(CGRectMake(10, 50, width - 20, 42));
    change->setBackgroundColor(rgb(44, 165, 89));
    change->setTitle(std::string("切换企业"), UIControlStateNormal);
    change->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    change->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    // The button is made in either case and only hidden, so changeCompanyButton_ is set on both
    // paths.
    change->setHidden(!severalCompanies);
    change->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->changeCompanyButtonClickedAction(); }),
        UIControlEventTouchUpInside);
    footer->addSubview(change);
    changeCompanyButton_ = change;

    auto signOut = UIButton::buttonWithType(UIButtonType::Custom);
    // Moves up to y = 50, the place of the hidden button, when there is only one company.
    signOut->setFrame(CGRectMake(10, severalCompanies ? 110 : 50, width - 20, 42));
    signOut->setBackgroundColor(UIColor::whiteColor());
    signOut->setTitle(std::string("退出登录"), UIControlStateNormal);
    signOut->setTitleColor(rgb(50, 50, 50), UIControlStateNormal);
    signOut->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    signOut->layer()->setBorderColor(UIColor::lightGrayColor());
    signOut->layer()->setBorderWidth(0.5);
    signOut->layer()->setCornerRadius(1);
    signOut->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->signOutButtonClickedAction(); }),
        UIControlEventTouchUpInside);
    footer->addSubview(signOut);
    signOutButton_ = signOut;

    auto about = UIButton::buttonWithType(UIButtonType::Custom);
    // Placed from the footer's bottom, unlike the buttons above, so it follows the height worked
    // out earlier.
    about->setFrame(CGRectMake((width - 200) / 2, footerHeight - 30, 200, 25));
    about->setImage(UIImage::imageNamed("about_me_small_icon"), UIControlStateNormal);
    about->setTitle(std::string(" 关于鹭禾商家"), UIControlStateNormal);
    about->setTitleColor(rgb(50, 50, 50), UIControlStateNormal);
    about->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    about->setBackgroundColor(UIColor::clearColor());
    about->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->aboutButtonClickedAction(); }),
        UIControlEventTouchUpInside);
    footer->addSubview(about);
    aboutButton_ = about;

    table->setTableFooterView(footer);
}

// Adds the rows in the order they are shown, leaving out those whose function the account lacks.
// Values come from the stored account at first, so the list is usable before the server answers.
// Rows that change later are also kept in weak members.
void MCSettingVC::setupGroupData() {
    const auto account = MCAccount::currentAccountForReading();
    const bool hasOrder = account->hasFuncType("order");
    auto group = std::make_shared<KTSettingGroup>();
    auto& rows = group->settingItems;
    // Turns a plain function on the screen into a row's tap handler that runs only while the
    // screen lives, so a row does not have to hold its screen.
    auto withSelf = [this](std::function<void(MCSettingVC&)> fn) {
        return KQWhileAlive(this, [fn](const auto& self) { fn(*self); });
    };
    const UIColorPtr dimText = UIColor::colorWithWhite(0, 0.56);

    auto activity = KTSettingLabelItem::itemWithIcon(std::string("return_coupon_activity_icon"), "返券活动");
    settingVCStyleTitle(*activity);
    styleLabel(*activity, 13, rgb(17, 78, 169));
    activity->option = withSelf([](MCSettingVC& s) { s.push(screenOf(kMCSettingStoryboard, "MCReturnCouponSettingVC")); });
    rows.push_back(activity);
    loadActivityLabel(activity, true);

    // Authorisations and dishes both depend on the order function.
    if (hasOrder) {
        auto auth = KTSettingItem::itemWithIcon(std::string("setting_auth"), "授权管理");
        auth->option = withSelf([](MCSettingVC& s) { s.push(std::make_shared<MCAuthorManageVC>()); });
        rows.push_back(auth);

        auto dishes = KTSettingLabelItem::itemWithIcon(std::string("dish_manager"), "菜品管理");
        dishes->option = withSelf([](MCSettingVC& s) { s.push(screenOf("dish", "MCDishMainVC")); });
        rows.push_back(dishes);
    }

    auto desk = KTSettingSwitchItem::itemWithIcon(std::string("use_seat_num_icon"), "区分桌位");
    settingVCStyleTitle(*desk);
    // The stored choice for now; applySettings replaces it when the reply comes.
    desk->switchIsOn = account->isDistinguishTable;
    desk->onSwithChangeAction =
        KQWhileAlive(this, [](const auto& self, UISwitch& sender, KTSettingSwitchItem& item) {
            self->deskSwitchChanged(sender, item);
        });
    rows.push_back(desk);
    tableChooseFlagItem = desk;

    // Needs both functions: with only one of them the row is left out.
    if (account->hasFuncType("electronicMenu") && hasOrder) {
        auto alert = KTSettingSwitchItem::itemWithIcon(std::string("new_order_alert_icon"), "有新订单时弹窗提示我");
        settingVCStyleTitle(*alert);
        alert->switchIsOn = account->isRemindMeNewOrderArrive;
        alert->onSwithChangeAction =
            KQWhileAlive(this, [](const auto& self, UISwitch& sender, KTSettingSwitchItem& item) {
                self->newOrderSwitchChanged(sender, item);
            });
        rows.push_back(alert);
    }

    if (account->hasPrintFunc()) {
        auto printer = makePrinterRow();
        settingVCStyleTitle(*printer);
        rows.push_back(printer);
        // Set only when the row exists. Without the print function it stays empty, and
        // notificationHandler has nothing to update.
        printSettingItem = printer;
    }

    auto hours = KTSettingLabelItem::itemWithIcon(std::string("business_time_icon"), "营业时间");
    settingVCStyleTitle(*hours);
    styleLabel(*hours, 12, dimText);
    hours->option = withSelf([](MCSettingVC& s) { s.openBusinessTimePicker(); });
    rows.push_back(hours);
    timeItem = hours;
    // Hours count as known only when both are stored. Otherwise the label is left empty instead of
    // showing a lone "-", and the picker opens on its defaults.
    if (getBussinessTime().empty())
        hours->labelText = std::string();
    else
        showBusinessHours(account->businessOpenTime, account->businessCloseTime);

    // The balance is asked for whether or not its row shows.
    std::shared_ptr<KTSettingLabelItem> balance;
    if (account->hasFuncType("pay")) {
        balance = KTSettingLabelItem::itemWithIcon(std::string("account_balance_small_icon"), "账户余额");
        settingVCStyleTitle(*balance);
        styleLabel(*balance, 13, dimText);
        balance->option = withSelf([](MCSettingVC& s) { s.push(screenOf(kMCSettingStoryboard, "MCAccountBalanceVC")); });
        rows.push_back(balance);
    }
    // Without the pay function this passes a null pointer; the reply then finds no row and only
    // reloads the table.
    loadBalanceLabel(balance);

    settingGroups().push_back(group);
    reloadTable();
}

// ---- what the rows show -----------------------------------------------------------------

void MCSettingVC::loadBalanceLabel(const std::weak_ptr<KTSettingLabelItem>& item) {
    MCAccountBalanceParam param;
    param.entId = MCAccount::currentAccountForReading()->entId;
    MCAccountManager::sharedInstance()->getAccountBalanceWithParam(
        param, KQWhileAlive(this, [item](const auto& self, const std::string& code,
                                         const std::shared_ptr<MCAccountJournalListInfo>& info) {
            // A failed request leaves the label as it was rather than showing a zero that was
            // never read.
            if (code != "00") return;
            const std::optional<NSNumber> amount = info ? info->currentAmount : std::nullopt;
            // A missing reply object, a missing amount and a true zero all show the same fixed
            // text; other amounts go through the currency formatter.
            const bool zero = !amount || amount->decimalValue().isZero();
            if (auto row = item.lock())
                row->labelText = zero ? std::string("￥0.00") : mc_toCurrencyStringByPowerMH(*amount);
            self->reloadTable();
        }));
}

void MCSettingVC::loadSettingData() {
    // The reply is handled even when the screen has gone: the account keeps
    // it. A reply read before a save of this screen was answered is older
    // than what was saved, and is dropped.
    auto self = std::static_pointer_cast<MCSettingVC>(shared_from_this());
    // The counter's value is copied when the request goes out. If it is 2 then and a save makes it
    // 3 before the reply, the two differ and the older settings are thrown away.
    MCAccountManager::sharedInstance()->loadMerchantSettingInfo(
        [self, saves = settingsSaved_](const std::string& code, const std::shared_ptr<MCMerchantSettingInfo>& info) {
            if (code != "00" || !info || saves != self->settingsSaved_) return;
            self->applySettings(*info);
        });
}

// Brings one reading of the server to the rows and to the account. It serves the plain load and
// the check of a save, so both leave the same state. A reply without a desk status turns the
// switch off in both places.
void MCSettingVC::applySettings(const MCMerchantSettingInfo& info) {
    showBusinessHours(info.openTime, info.closeTime);
    const bool on = info.deskSwitchStatus == std::optional<std::string>("1");
    if (auto row = tableChooseFlagItem.lock()) row->switchIsOn = on;
    storeBaseSettings(info);
    reloadTable();
}

// Makes the check for either save. The settings are read once and the caller's function judges
// whether they hold what was sent, so this part knows nothing about desks or hours.
MCChangeOutcome::Check MCSettingVC::settingsCheck(std::function<MCFound(const MCMerchantSettingInfo&)> holdsSent) {
    // Asked whether or not this screen is still there (店铺管理 opened again
    // checks the earlier save first): what is read reaches the account, and
    // this screen while it lives; a save found made is told to what shows
    // the store's settings.
    std::weak_ptr<MCSettingVC> sender = std::static_pointer_cast<MCSettingVC>(shared_from_this());
    return [sender, holdsSent](MCChangeOutcome::Found found) {
        auto op = MCAccountManager::sharedInstance()->loadMerchantSettingInfo(
            [sender, holdsSent, found](const std::string& code, const std::shared_ptr<MCMerchantSettingInfo>& info) {
                // An unreadable reply says nothing about the save, which is different from reading
                // settings that do not hold it.
                if (code != "00" || !info) return found(MCFound::CannotTell, "");
                auto screen = sender.lock();
                if (screen)
                    screen->applySettings(*info);
                else
                    storeBaseSettings(*info);
                // Judged after the settings were stored: what the server holds is taken over even
                // when it is not what was sent.
                const MCFound held = holdsSent(*info);
                if (held != MCFound::Happened) return found(held, "");
                Json told = {{"record", kMCStoreSettings}};
                // Hours go along whenever the reply has them, after a desk save too, so open
                // wheels elsewhere can take them.
                if (Json hours = hoursFields().found(*info); !hours.empty()) told["found"] = std::move(hours);
                // The screen is passed along with the news; it is null when the sender has gone.
                MCTellFoundChange(kMCStoreFoundChange, screen.get(), std::move(told));
                found(MCFound::Happened, "");
            });
        // Says only that the request was started; the result comes through found.
        return op != nullptr;
    };
}

// Gives for example "09:00-18:00", or an empty text when either end is missing. Callers use the
// empty text as the sign that no hours are set.
std::string MCSettingVC::getBussinessTime() {
    const auto account = MCAccount::currentAccountForReading();
    const auto& open = account->businessOpenTime;
    const auto& close = account->businessCloseTime;
    if (!open || open->empty() || !close || close->empty()) return {};
    return *open + "-" + *close;
}

void MCSettingVC::notificationHandler(const NSNotification& notification) {
    auto row = printSettingItem.lock();
    if (!row) return;
    // A connection has one fixed text, while after a disconnection the state is worked out again.
    // Other notifications leave before the reload.
    if (notification.name == KQBLEConnectionDidConnectedNotification)
        row->labelText = std::string("已连接");
    else if (notification.name == KQBLEConnectionDidDisconnectedNotification)
        row->labelText = printerStateText();
    else
        return;
    reloadTable();
}

// ---- switches ---------------------------------------------------------------------------

void MCSettingVC::deskSwitchChanged(UISwitch& sender, KTSettingSwitchItem& item) {
    const bool on = sender.isOn();
    // The row already stands for this position, so there is nothing to save.
    if (on == item.switchIsOn) return;
    if (KQChangeRunning(changeHud_)) { // one change at a time
        // The control has moved before this is called, so it is put back by hand; otherwise it
        // would show a choice that is not being sent.
        sender.setOn(!on, false);
        return;
    }
    // The switch is no edit of its own: after an outcome that was not
    // found it shows the stored choice again, and a tap sends the other one.
    // A late save found while the window is free is therefore what the
    // switch stands for (no contentNow).
    const std::string status = on ? "1" : "0";
    // The row's stored value is not touched here. It changes in deskSaved or applySettings, so the
    // reload at the end returns the switch to the old position after a failure and keeps the new
    // one after a success.
    settingDeskOutcome().change(
        *this,
        {.busyText = "正在保存桌位区分信息，请稍候...",
         .kind = MCChangeKind::Update,
         .content = MCContentKey({{"deskSwitchStatus", status}}),
         .label = "区分桌位",
         .check = settingsCheck([status](const MCMerchantSettingInfo& info) {
             // Settings without a status cannot settle the question, so they are not counted as a
             // save that did not arrive.
             if (!info.deskSwitchStatus) return MCFound::CannotJudge;
             return *info.deskSwitchStatus == status ? MCFound::Happened : MCFound::NotFound;
         }),
         .send = [on, status](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCAccountManager::sharedInstance()->setDeskSwitchStatus(reply.permit(), status, [reply, on](const std::string& code) {
                 // Has to come first: a code taken as unknown is neither stored nor reported as
                 // failed.
                 if (reply.unknown(code)) return;
                 if (code != "00") return reply.failed("保存信息失败", kFailureSeconds);
                 // A saved switch reaches the account whether or not the
                 // screen is still there.
                 storeDesk(on);
                 reply.happened();
             });
         },
         .happened = [this, on](const MCChangeOutcome::Hud& hud) { deskSaved(on, hud); },
         .ended = [this] { reloadTable(); }});
    // Read after change, which may have put up a new HUD. The guards on the hours and on signing
    // out look at this one, so a running desk save holds them back as well.
    changeHud_ = settingDeskOutcome().hud();
}

// Counts the save before anything else, so a settings request sent earlier can no longer undo it.
// The row is set before the reload, which draws from it.
void MCSettingVC::deskSaved(bool on, const MCChangeOutcome::Hud& hud) {
    ++settingsSaved_;
    if (hud) hud->hide(true);
    storeDesk(on);
    if (auto row = tableChooseFlagItem.lock()) row->switchIsOn = on;
    reloadTable();
}

// ---- business hours ---------------------------------------------------------------------

std::shared_ptr<MCDatePicker> MCSettingVC::myDatePicker() {
    // Made at the first use and kept. A null myDatePicker_ therefore means that the wheels were
    // never opened, and the methods below test for that instead of calling this, which would
    // create them.
    if (!myDatePicker_) {
        const double width = UIScreen::mainScreen().bounds().size.width;
        myDatePicker_ = MCDatePicker::initWithDatePickerFrame(CGRectMake(0, 0, width, 260));
        auto self = std::static_pointer_cast<MCSettingVC>(shared_from_this());
        // Shares ownership with the screen while pointing at its delegate base, so no second owner
        // is created for the same object.
        myDatePicker_->delegate = std::shared_ptr<MCDatePickerDelegate>(self, static_cast<MCDatePickerDelegate*>(self.get()));
        view()->addSubview(myDatePicker_->view());
    }
    return myDatePicker_;
}

// Keeps the two times besides writing the label, because the picker starts from them and should
// not have to take "09:00-18:00" apart.
void MCSettingVC::showBusinessHours(const std::optional<std::string>& open, const std::optional<std::string>& close) {
    shownOpenTime_ = open;
    shownCloseTime_ = close;
    if (auto row = timeItem.lock()) row->labelText = open.value_or("") + "-" + close.value_or("");
}

void MCSettingVC::openBusinessTimePicker() {
    // What the row shows is what "确定" sends unless a wheel is turned;
    // hours whose save could not be confirmed are offered again.
    auto picker = myDatePicker();
    const SettingSentHours& sent = settingSentHours();
    // Both conditions are needed: the outcome is still open, and the remembered hours come from
    // this session.
    const bool unsure = settingHoursOutcome().pending() && sent.session == MCAccount::sessionGeneration();
    picker->startTime->setDate(timeOfDay(unsure ? std::optional<std::string>(sent.open) : shownOpenTime_, kDefaultOpenTime));
    picker->endTime->setDate(timeOfDay(unsure ? std::optional<std::string>(sent.close) : shownCloseTime_, kDefaultCloseTime));
    // Called after both wheels are set, so the values they start from are in place when
    // foundHours_ hears of the opening.
    foundHours_.opened();
    picker->show();
}

std::pair<std::string, std::string> MCSettingVC::wheelHours() const {
    // Two empty texts stand for wheels that do not exist yet.
    if (!myDatePicker_) return {};
    return {timeText(myDatePicker_->startTime->date()), timeText(myDatePicker_->endTime->date())};
}

Json MCSettingVC::wheelFields() {
    // An empty object rather than empty times, which would look like fields holding nothing.
    if (!myDatePicker_) return Json::object();
    return hoursFields().byName(wheelHours());
}

// Puts hours found on the server into the wheels and, while this screen's save is running, into
// what that save will send. Which fields may be replaced is decided by take, which is given
// foundHours_ for it.
void MCSettingVC::takeFoundHours(const Json& told) {
    // News without hours, or news that is no object, becomes a null value instead of failing here.
    const Json found = told.is_object() ? told.value("found", Json()) : Json();
    if (!myDatePicker_) return;
    // Into the save under way too, while it is this screen's.
    auto sending = settingHoursOutcome().running() ? sendingHours_ : nullptr;
    Hours wheels = wheelHours();
    // take works on the local copy, and the real wheels are set only when it reports a change.
    if (!hoursFields().take(foundHours_, found, wheels, sending.get())) return;
    myDatePicker_->startTime->setDate(timeOfDay(wheels.first, kDefaultOpenTime));
    myDatePicker_->endTime->setDate(timeOfDay(wheels.second, kDefaultCloseTime));
}

void MCSettingVC::didDateSlectedWithStartDate(const NSDate& startDate, const NSDate& endDate) {
    const std::string open = timeText(startDate);
    const std::string close = timeText(endDate);
    myDatePicker()->show();
    // The desk switch and signing out use the same HUD member, so either of them also blocks a
    // save of the hours.
    if (KQChangeRunning(changeHud_)) return; // one change at a time
    // The picker sends what its wheels show; a tap after an outcome that was
    // not found carries what they show then (no contentNow: between taps the
    // row shows the stored hours, which is no edit). What the send carries is
    // read as it goes: hours found saved by the check before it (上次提交已保存)
    // have gone into a wheel the person has not turned, here as on the wheels.
    auto sending = std::make_shared<std::pair<std::string, std::string>>(open, close);
    // The content, the check, the send and the ending all share this pair, and so does
    // takeFoundHours through the member. A time changed before the send therefore reaches each of
    // them.
    sendingHours_ = sending;
    settingHoursOutcome().change(
        *this,
        {.busyText = "正在保存营业时间，请稍候...",
         .kind = MCChangeKind::Update,
         .contentAtSend = [sending] { return hoursFields().content(*sending); },
         .label = open + "-" + close,
         .check = settingsCheck([sending](const MCMerchantSettingInfo& info) { return hoursFields().compare(*sending, info); }),
         .send = [sending](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             // Copied when the request goes out, so the reply stores exactly the hours that were
             // sent.
             const std::string open = sending->first, close = sending->second;
             // Noted before the request, so the hours can be offered again if the answer is lost.
             settingSentHours() = {MCAccount::sessionGeneration(), open, close};
             return MCAccountManager::sharedInstance()->setBusinessWorkStartTime(
                 reply.permit(), open, close, [reply, open, close](const std::string& code) {
                     if (reply.unknown(code)) return;
                     if (code != "00") return reply.failed("保存信息失败", kFailureSeconds);
                     // Saved hours reach the account whether or not the
                     // screen is still there.
                     storeHours(open, close);
                     reply.happened();
                 });
         },
         .happened = [this, sending](const MCChangeOutcome::Hud& hud) {
             hoursSaved(sending->first, sending->second, hud);
         }});
    // Taken after change, as for the desk switch, so that the next tap sees this save.
    changeHud_ = settingHoursOutcome().hud();
}

// Raises the counter first, as deskSaved does, to shut out older replies. showBusinessHours also
// moves the picker's starting values to the saved hours.
void MCSettingVC::hoursSaved(const std::string& open, const std::string& close, const MCChangeOutcome::Hud& hud) {
    ++settingsSaved_;
    if (hud) hud->hide(true);
    storeHours(open, close);
    showBusinessHours(open, close);
    reloadTable();
}

// ---- header and footer actions ----------------------------------------------------------

void MCSettingVC::headerBtnClickedAction(UIButton&) {
    // Without a navigation controller there is nowhere to push, so the screen is not even made.
    if (!navigationController()) return;
    push(screenOf(kMCSettingStoryboard, "MCCompanyInfoVC"));
}

void MCSettingVC::changeCompanyButtonClickedAction() {
    // The selection screen is started with the admin number of the account in use.
    push(MCCompanySelectVC::initWithCompanysWithPhone(MCAccount::currentAccountForReading()->adminNo));
}

void MCSettingVC::aboutButtonClickedAction() { push(screenOf(kMCSettingStoryboard, "MCAboutVC")); }

// Puts its HUD into changeHud_, so signing out waits for a running save and in turn blocks the
// switch and the hours until it is over.
void MCSettingVC::signOutButtonClickedAction() {
    if (KQChangeRunning(changeHud_)) return; // one sign-out at a time
    auto hud = showChangeHud("正在退出登录，请稍候...", view());
    changeHud_ = hud;
    // The handler ignores both values of the reply: the account is invalidated on this device
    // whatever the server answers. It holds the HUD and not the screen, so it works after the
    // screen has gone.
    MCAccountManager::sharedInstance()->staffLoginOutWithCallback(
        MCUnattendedSend::staffSignOut(), [hud](const std::optional<std::string>&, const std::optional<std::string>&) {
            if (hud) hud->hide(true);
            MCAccount::invalidNeedSendSignoutNotification(true);
        });
}
