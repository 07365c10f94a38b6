#include "Classes/setting/MCStoreSettingVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/core/MCDBManager.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Classes/returncoupon/MCReturnCouponInfo.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {

// The reminder choice belongs to the store, not to the screen that sent it:
// the boss's and the staff's store screens, and either opened again, share
// its unknown outcome, so a choice after one whose answer was lost asks first
// wherever it is made.
MCChangeOutcome& storeReminderOutcome() {
    return MCRecordKey::storeReminder().outcome();
}

} // namespace

MCStoreSettingVC::~MCStoreSettingVC() {
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<KTSettingItem> MCStoreSettingVC::itemWithTitle(const std::string& title) const {
    for (const auto& group : const_cast<MCStoreSettingVC*>(this)->settingGroups())
        for (const auto& item : group->settingItems)
            if (item->title == title) return item;
    return nullptr;
}

std::shared_ptr<UITableViewCell> MCStoreSettingVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                         const NSIndexPath& indexPath) {
    auto cell = KTBaseSettingVC::cellForRowAtIndexPath(tableView, indexPath);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    return cell;
}

void MCStoreSettingVC::reloadTable() {
    if (auto t = tableView()) t->reloadData();
}

void MCStoreSettingVC::push(const UIViewController::Ptr& vc) {
    if (!vc) return;
    if (auto* nav = navigationController()) nav->pushViewController(vc, true);
}

void MCStoreSettingVC::loadActivityLabel(const std::weak_ptr<KTSettingLabelItem>& item, bool storeRules) {
    // The rules are stored whether or not the screen is still there.
    auto showRules = KQWhileAlive(this, [item](const auto& self,
                                               const std::vector<std::shared_ptr<MCCouponRuleInfo>>& rules) {
        auto row = item.lock();
        if (!row) return;
        if (rules.size() != 1) {
            row->labelText = std::string();
            return;
        }
        row->labelText = "满" + rules.front()->amount.value_or("") + "元返" +
                         rules.front()->couponContent.value_or("") + "元";
        self->reloadTable();
    });
    MCCouponManager::sharedInstance()->getReturnCouponActivityInfoWithCallback(
        [showRules, storeRules](const std::shared_ptr<MCReturnCouponInfo>& activity, const std::string& code) {
            if (code != "00" || !activity || activity->status == std::optional<std::string>("0")) return;
            auto db = MCDBManager::sharedInstance();
            if (storeRules)
                db->deleteAndInsertCouponRules(activity->rules.value_or(std::vector<std::shared_ptr<MCCouponRuleInfo>>{}));
            db->getAllReturnRules(showRules);
        });
}

void MCStoreSettingVC::newOrderSwitchChanged(UISwitch& sender, KTSettingSwitchItem& item) {
    const bool on = sender.isOn();
    if (KQChangeRunning(changeHud_)) { // one change at a time
        sender.setOn(!on, false);
        return;
    }
    std::weak_ptr<KTSettingItem> row;
    if (auto found = itemWithTitle(item.title); found.get() == &item) row = found;
    // No check: nothing the server offers tells whether the choice was
    // taken. The switch is no edit of its own (it shows the stored choice
    // again when the choice is not sent), so there is no contentNow.
    storeReminderOutcome().change(
        *this,
        {.busyText = "提交数据中...",
         .kind = MCChangeKind::Update,
         .content = MCContentKey({{"sendMsgSwitch", on}}),
         .label = item.title,
         .check = MCDeclaredCheck::none("网络异常，无法确认新订单提醒设置是否已保存",
                                        "上次的新订单提醒设置是否已保存无法确认，是否再次提交？"),
         .send = [row, on](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCRemotePushNotificationManager::sharedInstance()->updateSendMsgSwith(
                 reply.permit(), on, [reply, row, on](const std::string& code) {
                     if (reply.unknown(code)) return;
                     if (code != "00") return reply.failed("保存信息失败，请稍后再试");
                     // A saved switch reaches the account whether or not the
                     // screen is still there.
                     auto account = MCAccount::currentAccount();
                     account->isRemindMeNewOrderArrive = on;
                     account->save();
                     if (auto r = std::dynamic_pointer_cast<KTSettingSwitchItem>(row.lock())) r->switchIsOn = on;
                     reply.happened();
                 });
         },
         .happened = [this](const MCChangeOutcome::Hud& hud) {
             if (hud) hud->hide(true);
             reloadTable();
         },
         // The switch shows the stored choice again when the choice is not sent.
         .ended = [this] { reloadTable(); }});
    changeHud_ = storeReminderOutcome().hud();
}

std::shared_ptr<KTSettingLabelItem> MCStoreSettingVC::makePrinterRow() {
    auto printer = KTSettingLabelItem::itemWithIcon(std::string("printing_setting_icon"), "打印机设置");
    printer->labelFont = UIFont::systemFontOfSize(12);
    printer->labelTextColor = UIColor::colorWithWhite(0, 0.56);
    printer->labelTextAligment = NSTextAlignment::Right;
    printer->labelText = printerStateText();
    printer->option = KQWhileAlive(this, [](const auto& self) {
        self->push(UIStoryboard::storyboardWithName("print")->instantiateInitialViewController());
    });
    return printer;
}

std::string MCStoreSettingVC::printerStateText() {
    return MCPrintManager::sharedInstance()->isPrintConnectionEnable() ? "已连接" : "未连接";
}

void MCStoreSettingVC::callHotline() {
    auto web = callPhone.lock();
    if (!web) {
        web = std::make_shared<UIWebView>(CGRectZero);
        view()->addSubview(web);
        callPhone = web;
    }
    web->loadRequest("tel:" + BuildSettings::hotlineDial());
}

void MCStoreSettingVC::observe(std::initializer_list<std::string> names) {
    auto handler = KQWhileAlive(this, [](const auto& self, const NSNotification& n) { self->notificationHandler(n); });
    auto& center = NSNotificationCenter::defaultCenter();
    for (const auto& name : names) center.addObserver(this, name, nullptr, handler);
    observing_ = true;
}
