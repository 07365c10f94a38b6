#pragma once
// The record a change belongs to (MCRecordOutcome): an unknown outcome is
// kept for the record it would change, so a screen opened afresh for that
// record checks the earlier send before its own. Each kind of record has one
// named constructor here, the only place its key is spelled; a screen names a
// record through them, never by a text of its own. The texts are kept as
// they are: the changes kept across the program's end (MCKeptCreations, the
// cart's submits among them) are stored under them.
//
// A record named by an id or a name is none when that is empty (nullopt):
// nothing is kept for it and nothing is sent under it.
//
// A dish that exists is one record whatever changes it (its editor, 不再推荐);
// a dish not made yet is named by its name, and a new set meal is another
// kind than a new plain dish: a set meal named like a dish whose creation is
// still unknown neither checks nor takes over that dish.

#include <optional>
#include <string>

class MCChangeOutcome;
class MCKeptCreations;

class MCRecordKey {
public:
    // ---- orders ----
    // An order's actions (cancel, seat, leave, its remark, the member price
    // answer), by its id.
    static std::optional<MCRecordKey> order(const std::string& orderId);
    // An order's 退菜 and its refund.
    static std::optional<MCRecordKey> orderReduction(const std::string& orderId);
    // An order's kitchen ticket, and its receipt, printed on the cloud terminal.
    static std::optional<MCRecordKey> kitchenCloudPrint(const std::string& orderId);
    static std::optional<MCRecordKey> receiptCloudPrint(const std::string& orderId);
    // A new order from the cart, by its desk ("" for an order without a desk).
    static MCRecordKey newOrder(const std::string& deskNo);
    // Dishes added to a running order (加菜), by the order's id: a record of
    // its own beside the order's actions, so that a 加菜 still unknown is
    // never asked about by 离店 or a remark, nor taken for one of theirs.
    // Earlier builds kept a 加菜 under the order's own key; it is read back
    // under this one (MCKeptCreations::fromJson).
    static std::optional<MCRecordKey> addedDishes(const std::string& orderId);

    // ---- the store ----
    // An authorised device's rights, by its id.
    static std::optional<MCRecordKey> device(const std::string& deviceId);
    static MCRecordKey storeDesk();     // 桌位 (the desk setting)
    static MCRecordKey storeHours();    // 营业时间
    static MCRecordKey storeAd();       // 广告
    static MCRecordKey storeReminder(); // the order reminder
    static MCRecordKey storeProfile();  // 企业资料
    static MCRecordKey newFeedback();   // 意见反馈

    // ---- the activity, 返券 and coupons ----
    static MCRecordKey activityStatus();   // 开启 / 关闭
    static MCRecordKey activityDeadline(); // 有效期
    static MCRecordKey activityRules();    // the rule list
    static MCRecordKey activityUseLimit(); // the use description
    static MCRecordKey promotionPage();    // the promotion page (its editor and 发布)
    // A 返券 to a diner, by the number it goes to.
    static std::optional<MCRecordKey> returnCoupon(const std::string& number);
    // A coupon verified, by its id.
    static std::optional<MCRecordKey> coupon(const std::string& couponId);
    static MCRecordKey unusedCouponNotice(); // 短信提醒

    // ---- the menu ----
    // A dish or set meal the store has, by its id.
    static std::optional<MCRecordKey> dish(const std::string& dishId);
    // A plain dish not made yet (新菜上架), by its name.
    static std::optional<MCRecordKey> newDish(const std::string& name);
    // A set meal not made yet (添加套餐), by its name.
    static std::optional<MCRecordKey> newSetMeal(const std::string& name);
    // A dish group the store has, by its id (a rename).
    static std::optional<MCRecordKey> group(const std::string& groupId);
    // A dish group not made yet (添加类别), by its name.
    static std::optional<MCRecordKey> newGroup(const std::string& name);
    // A dish unit not made yet (添加单位), by its name.
    static std::optional<MCRecordKey> newUnit(const std::string& name);
    // The store's automatic recovery of sold-out dishes (菜品沽清's switch).
    static MCRecordKey autoRecovery();

    // ---- the menu's lists ----
    // A dish unit the store has, by its id (删除单位).
    static std::optional<MCRecordKey> unit(const std::string& unitId);
    // ---- the print settings and the promotion page's template and switch ----
    static MCRecordKey printFont();          // the kitchen ticket's font
    static MCRecordKey promotionTemplate();  // the promotion page's theme (更换主题)
    static MCRecordKey activityMicroweb();   // 在微官网展示返券广告页 (the promotion switch)

    // The text it is kept and stored under.
    const std::string& key() const { return key_; }
    // The outcome kept for the record in this session (MCRecordOutcome::of).
    MCChangeOutcome& outcome() const;
    // Its last change is still unknown, or under way.
    bool unsettled() const;

    bool operator==(const MCRecordKey&) const = default;
    bool operator<(const MCRecordKey& other) const { return key_ < other.key_; }

private:
    friend class MCKeptCreations;
    explicit MCRecordKey(std::string key) : key_(std::move(key)) {}
    // `prefix` + `id`; none for an empty id.
    static std::optional<MCRecordKey> named(const char* prefix, const std::string& id, const char* suffix = "");
    // A key as a kept change stored it (none for an empty text).
    static std::optional<MCRecordKey> stored(const std::string& key);

    std::string key_;
};
