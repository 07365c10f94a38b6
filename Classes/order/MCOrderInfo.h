#pragma once
// An order as the store server reports it, also each of its sub-orders (a
// later batch of added dishes with its own id, print mark, pay state and dish
// lines). Money is whole fen; times are texts "yyyy-MM-dd HH:mm:ss".
//
// Codes, compared as texts:
//   status      "00" 未入座, "01" 未就餐, "05" 就餐中, "06" 已完成, "10" 已取消
//   payFlag     "01" paid in full, "02" dishes added since are unpaid, "03" unpaid
//   grantStatus "1" / "4" a member's price-change request waits for the store
//   deskType    "1" private room, "2" hall, "5" numbered desk, "" no desk
//   operator    "0" placed by the staff, "1" by the diner
//   print       "1" the kitchen ticket of this order or sub-order is printed

#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/order/MCOrderBlock.h"
#include "Classes/order/MCOrderDetailDishList.h"
#include "Classes/order/MCOrderDetailPrivilege.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The codes of `status`, `payFlag` and `print`, named where they are compared.
namespace MCOrderStatus {
inline constexpr std::string_view NotSeated = "00"; // 未入座: placed, the diner not seated
inline constexpr std::string_view Waiting = "01";   // 未就餐: seated, the meal not begun
inline constexpr std::string_view Dining = "05";    // 就餐中
inline constexpr std::string_view Finished = "06";  // 已完成: the diner left
inline constexpr std::string_view Cancelled = "10"; // 已取消
} // namespace MCOrderStatus
namespace MCPayFlag {
inline constexpr std::string_view Paid = "01";        // paid in full
inline constexpr std::string_view AddedUnpaid = "02"; // dishes added since are unpaid
inline constexpr std::string_view Unpaid = "03";
} // namespace MCPayFlag
namespace MCPrintFlag {
inline constexpr std::string_view Printed = "1"; // the kitchen ticket is printed
inline constexpr std::string_view Unprinted = "0";
} // namespace MCPrintFlag

// Totals over an order's dish lines and those of its sub-orders.
struct MCOrderPriceAndCount {
    NSInteger count = 0; // portions
    NSInteger price = 0; // fen
    bool operator==(const MCOrderPriceAndCount&) const = default;
};

class MCOrderInfo : public KTObject {
public:
    std::optional<NSNumber> summaryPriceByFen; // the order's total
    std::optional<NSNumber> totalPrice;
    std::optional<NSDecimalNumber> payPrice; // carried; kept exact
    std::optional<NSNumber> payDiscount;     // shown when at least 1 fen
    std::optional<NSNumber> payAmount;       // what the diner paid
    std::optional<NSNumber> refundAmount;
    std::optional<std::string> userName;
    std::optional<std::string> userClickSeatedTime;
    std::optional<std::string> userPhone;
    std::optional<std::string> mealTime;
    NSInteger mealNumber = 0;
    std::optional<std::string> deskType;
    std::optional<std::string> print;
    std::optional<std::string> deskId;
    std::optional<std::string> parentOrderId;
    std::optional<std::string> operator_; // key "operator"
    std::optional<std::string> memoryStatus;
    std::optional<std::string> deskNo;
    std::optional<std::string> orderId; // the key every order request sends
    std::optional<std::string> orderType;
    std::optional<std::string> status;
    std::optional<std::string> isArrived;
    std::optional<std::string> receiveOrderTime;
    std::optional<std::string> leaveShopTime;
    std::optional<std::string> arrivedTime;
    std::optional<std::string> createTime;
    std::optional<std::string> updateTime; // the cancel time of a cancelled order
    std::optional<std::string> remark;     // the diner's own remark
    std::optional<std::string> submitWay;
    std::optional<std::string> cancelReason;
    std::optional<std::string> orderCoupon;
    std::optional<std::string> servingInfo; // text of the chosen remark label
    std::optional<std::string> servingId;
    std::optional<std::string> note; // the store's supplementary note
    std::optional<std::string> grantStatus;
    NSInteger orderCategory = 0;
    bool isPay = false;
    std::optional<std::string> payTime;
    std::optional<std::string> orderSource; // "21" placed by the staff from the menu, "100" group-buying platform
    std::optional<std::vector<std::shared_ptr<MCOrderBlock>>> block;
    std::optional<std::vector<std::shared_ptr<MCOrderInfo>>> subOrderList;
    std::optional<MCOrderDetailDishListArray> reduceDishList;
    std::optional<MCOrderDetailDishListArray> dishList;
    std::optional<std::vector<std::shared_ptr<MCOrderDetailPrivilege>>> privilege;
    std::optional<std::string> payFlag;
    std::optional<NSNumber> unPayAmount; // still to be paid
    std::optional<std::string> orderNo;  // the number shown to people; not orderId

    // "包间 - 8", "大厅 - 12", "07" (a numbered desk, at least two digits), the
    // desk number alone without a type, or "".
    std::string deskFormatStr() const;
    // An 11-character phone as "139-1234-5678"; any other phone unchanged; "".
    std::string phoneNumberFormatStr() const;
    // "顾客 " and the formatted phone.
    std::string orderUserNameFormat() const;
    // "订单号：" and orderNo.
    std::string orderIdFormat() const;
    // Portions and price in fen of the dish lines of the order and of every
    // sub-order (reduced lines not counted).
    MCOrderPriceAndCount orderPriceAndCount() const;
    // The kitchen ticket of the order and of every sub-order is printed.
    bool isAllPrintd() const;
    // The diner's remark, then CR LF and the remark label with the note, or
    // "无"; worked out on the first call and kept.
    std::string remarkFormatStr() const;
    // Finished or cancelled.
    bool isHistory() const;
    // "3道菜 1份主食 2份餐位" from the blocks, or the portions of the dish lines.
    std::string formatedBlockStr() const;
    // 1 paid, 0 unpaid: by payFlag, else by who placed the order.
    NSInteger formatedPayStatus() const;

    KT_RECORD(MCOrderInfo, KTObject, summaryPriceByFen, totalPrice, payPrice, payDiscount, payAmount, refundAmount,
              userName, userClickSeatedTime, userPhone, mealTime, mealNumber, deskType, print, deskId, parentOrderId,
              operator_, memoryStatus, deskNo, orderId, orderType, status, isArrived, receiveOrderTime,
              leaveShopTime, arrivedTime, createTime, updateTime, remark, submitWay, cancelReason, orderCoupon,
              servingInfo, servingId, note, grantStatus, orderCategory, isPay, payTime, orderSource, block,
              subOrderList, reduceDishList, dishList, privilege, payFlag, unPayAmount, orderNo)

private:
    mutable std::optional<std::string> remarkFormatStr_;
};
