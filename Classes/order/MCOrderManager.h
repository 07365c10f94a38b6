#pragma once
// The one object through which the app asks the store server about orders.
// It keeps no state: each call builds one request from its arguments and the
// session record (read afresh), posts it through MCHttpUtil, maps the reply
// into records and hands the result code and the records to the block.
//
// Every request:
// - goes to the session's appNodeUrl joined with the path (one "/" between);
// - is a session POST (";jsessionid=", one silent re-login on "111"), except
//   the desk lookup of a scanned code, which is a plain POST;
// - sends a missing text as "" and numbers as their decimal text;
// - hands the reply's returnCode over as it came ("" when the reply has
//   none) and maps the payload whatever the code; a transport failure gives
//   the error's code as text ("-501" no network, "-999" re-login failed) and
//   no records;
// - calls its block on the main thread, at most once.
//
// The call returns what it did (MCSentRequest): Sent; AnsweredAlready when
// the network is unreachable (the block has already run with "-501" before
// the call returned) or an amount was not whole fen (the block has already
// run with kMoneyNotWholeFenCode); NothingSent when nobody is signed in or
// there was nothing to ask (no block will ever come).
//
// When a call ends without its block (and what a screen does about it):
// - Nobody signed in: nothing is sent and the call returns NothingSent. A
//   caller that shows a busy state ends it at once on nothingSent().
// - The server refuses the silent re-login: MCHttpUtil ends the session and
//   posts "signout_notification"; the app delegate then replaces every screen
//   with the sign-in screen, so no order screen is left waiting.
// - The caller cancels the returned operation: cancelling is the caller's own
//   act, and it ends its busy state when it cancels.
// A caller never needs a timer of its own: every sent request ends in its
// block or in one of the cases above (the HTTP layer times out after 40 s).

#include "Classes/core/MCHttpUtil.h"
#include "Classes/order/MCFormatedDishGroup.h"
#include "Classes/order/MCOrderDetailDishList.h"
#include "Classes/ordering/MCMerchantMenuDishArray.h"
#include "Platform/Foundation/NSDecimalNumber.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCDeskInfo;
class MCDishGroupedDataSource;
class MCDishTotalPriceAndCount;
class MCGatheringCodeParam;
class MCGetEntMemberPrivilegeResult;
class MCGetOrderDetailResult;
class MCMerchantMenuDishGroup;
class MCOrderDishFormatGroupData;
class MCOrderInfo;
class MCRemarkLabelInfo;
class MCSimpleMerchantInfo;
class MCSubmitOrder;
class MCUpdateGrantStatusParam;

using MCOrderInfoList = std::optional<std::vector<std::shared_ptr<MCOrderInfo>>>;
using MCDeskInfoList = std::optional<std::vector<std::shared_ptr<MCDeskInfo>>>;
using MCRemarkLabelInfoList = std::optional<std::vector<std::shared_ptr<MCRemarkLabelInfo>>>;
using MCMerchantMenuDishGroupList = std::optional<std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>>;
using MCMerchantMenuDishList = std::optional<MCMerchantMenuDishArray>;

class MCOrderManager {
public:
    using Operation = MCHttpUtil::Operation; // sent, answered already, or nothing sent

    using ListCallback = std::function<void(const std::string& code, const MCOrderInfoList& orders)>;
    using SearchCallback = std::function<void(const std::string& code, const MCOrderInfoList& orders, NSInteger page,
                                              NSInteger totalPage)>;
    using HistoryCallback =
        std::function<void(const std::string& code, const MCOrderInfoList& orders, NSInteger totalPage)>;
    using DetailCallback =
        std::function<void(const std::string& code, const std::shared_ptr<MCGetOrderDetailResult>& result)>;
    using DeskCallback = std::function<void(const std::string& code, const MCDeskInfoList& commonDesks,
                                            const MCDeskInfoList& otherDesks)>;
    using ServingCallback =
        std::function<void(const std::string& code, NSInteger isOpen, const MCRemarkLabelInfoList& labels)>;
    using MerchantCallback =
        std::function<void(const std::string& code, const std::shared_ptr<MCSimpleMerchantInfo>& info)>;
    using PrivilegeCallback = std::function<void(const std::shared_ptr<MCGetEntMemberPrivilegeResult>& result)>;
    using MenuCallback = std::function<void(const std::string& code, const MCMerchantMenuDishGroupList& groups,
                                            const MCMerchantMenuDishList& allDishes)>;
    using CodeCallback = std::function<void(const std::string& code)>;
    // The code and the reply's `num` as it came (null on a transport failure).
    using QueueNumberCallback = std::function<void(const std::string& code, const Json& num)>;
    // The code and the reply's returnMsg (nullopt on a transport failure or
    // when the reply has none).
    using MessageCallback = std::function<void(const std::string& code, const std::optional<std::string>& message)>;
    // The code and the reply's `refund` in fen as text: a number by its
    // decimal text, a text unchanged; nullopt on a transport failure or when
    // the reply has neither.
    using RefundCallback = std::function<void(const std::string& code, const std::optional<std::string>& refund)>;
    // The code and the reply's `url`, the text the QR code encodes ("" on a
    // transport failure or when the reply has none).
    using GatheringCodeCallback = std::function<void(const std::string& code, const std::string& url)>;
    // The code and the new order's id (nullopt on a transport failure).
    using SubmitOrderCallback =
        std::function<void(const std::string& code, const std::optional<std::string>& orderId)>;
    // The same with the reply's returnMsg (nullopt on a transport failure or
    // when the reply has none).
    using SubmitOrderMessageCallback =
        std::function<void(const std::string& code, const std::optional<std::string>& orderId,
                           const std::optional<std::string>& message)>;

    // The manager's own failure code: an amount that is not a whole number of
    // fen (typed yuan with more than two decimals, 12.345) is never sent. The
    // block gets this code before the call returns (AnsweredAlready), nothing
    // is posted.
    static inline const std::string kMoneyNotWholeFenCode = "-602";

    // Typed yuan as whole fen: yuan x 10^2 in exact decimal arithmetic (12.5
    // gives 1250); nullopt when that is not whole (more than two decimals).
    static std::optional<NSDecimalNumber> fenFromYuan(const NSDecimalNumber& yuan);

    // The single instance, made once (thread-safe) and never destroyed.
    static std::shared_ptr<MCOrderManager> sharedInstance();

    // The orders of an order-list reply ("orderList"), as the three list
    // calls map them; nullopt when the reply holds no list.
    static MCOrderInfoList orderListOfReply(const Json& reply);
    // The table-side menu of a menu reply: the groups of "groupInfo" filled
    // from the dishes of "allDishJa" and then "soldOutDishes", each side dish
    // knowing the dish that offers it.
    struct MerchantMenu {
        MCMerchantMenuDishGroupList groups;
        std::optional<MCMerchantMenuDishArray> dishes;
    };
    static MerchantMenu merchantMenuOfReply(const Json& reply);

    // The current orders of a group status (0: every order not finished),
    // page by page from 1. "20": no (more) orders.
    Operation listOrderWithStatus(NSInteger status, NSInteger pageIndex, ListCallback callback);
    // The orders of an order number, desk number or phone. "20": none.
    Operation listORderWIthUserPhone(const std::optional<std::string>& searchNum, SearchCallback callback);
    // Finished and cancelled orders, page by page from 1. "20": no (more).
    Operation listHistoryOrderWithPage(NSInteger page, HistoryCallback callback);
    // One order with the store's name, address and phone and its coupons.
    Operation orderDetailWithId(const std::optional<std::string>& orderId, DetailCallback callback);
    // The desks to offer first and the others.
    Operation loadRecommendDeskInfo(DeskCallback callback);
    // Whether the store offers serving labels, and the labels.
    Operation isOpenServing(ServingCallback callback);
    // The store and desk behind a scanned desk code (no session needed).
    Operation loadSimpleMerchantInfo(const std::optional<std::string>& entId, const std::optional<std::string>& deskId,
                                     MerchantCallback callback);
    // A member's price-change request: the reply mapped whole (its returnCode
    // field is the code); nullptr on a transport failure. Without an order id
    // (none or empty) nothing is sent and the callback is not called
    // (NothingSent).
    Operation privilegeDetailWithId(const std::optional<std::string>& orderId, PrivilegeCallback callback);
    // The store's menu: its groups, each holding its dishes, and every dish
    // (the sold-out ones after the others); side dishes know their dish.
    Operation loadMerchantDishMenuWithCallback(MenuCallback callback);

    // ---- actions on an order ----
    // Each posts "MCOrderStatusChange" (no object, no user info) before it
    // calls the block when the code says the order changed: "00", and "03"
    // (the order was already handled elsewhere) where noted. A transport
    // failure never posts. The order record given is not changed.
    //
    // Every action here and below (a new order, added dishes) is a change:
    // it is sent only under the permit a change()'s send closure gets
    // (reply.permit()), or, for the print mark after a Bluetooth ticket,
    // MCUnattendedSend::kitchenMarkAfterBluetoothPrint() (MCSendPermit).

    // Cancels the order ("order/entCancleOrder.action", with orderStatus and
    // orderId); posts on "00" or "03".
    Operation cancelOrder(const MCSendPermit& permit, const std::shared_ptr<MCOrderInfo>& order, CodeCallback callback);
    // Seats the diner at a desk, or moves the order to another desk
    // ("order/saveSeatInfo.action", with orderStatus, orderId and the desk's
    // deskType and deskNo); posts on "00" or "03".
    Operation setTableOrdre(const MCSendPermit& permit, const std::shared_ptr<MCOrderInfo>& order,
                            const std::shared_ptr<MCDeskInfo>& deskInfo, CodeCallback callback);

    // Takes the order without a desk ("order/getQueueNumber.action", with
    // orderStatus and orderId); posts on "00" or "03".
    Operation setNoTableNoDeskWithOrder(const MCSendPermit& permit, const std::shared_ptr<MCOrderInfo>& order,
                                        QueueNumberCallback callback);
    // The diner has left ("order/entRockOver.action", with orderStatus and
    // orderId); posts on "00" or "03".
    Operation finishOrder(const MCSendPermit& permit, const std::shared_ptr<MCOrderInfo>& order, CodeCallback callabck);
    // Marks the kitchen tickets of the order and of each of its sub-orders
    // printed ("order/setPrint.action": orderId = the order's id, then each
    // sub-order's, joined by ","; orderStatus); posts on "00" only.
    Operation submitPrint(const MCSendPermit& permit, const std::shared_ptr<MCOrderInfo>& order, CodeCallback callback);
    // Saves the store's note and remark label ("/order/addOrModifyOrderNotes.action",
    // with orderStatus, orderId, note and servingId); posts on "00" only.
    Operation updateOrderNote(const MCSendPermit& permit, const std::shared_ptr<MCOrderInfo>& order,
                              const std::optional<std::string>& note, const std::optional<std::string>& servingId,
                              CodeCallback callback);
    // Takes dish lines off the order: each line's cancellNum portions
    // ("order/entReduceDishes.action", with orderStatus and dishData, the
    // reduce-dishes text). With a refund (yuan), `money` = the refund in fen;
    // a refund that is not whole fen gets kMoneyNotWholeFenCode and nothing
    // is sent. Posts on "00" or "03".
    Operation cancelDishs(const MCSendPermit& permit, const MCOrderDetailDishListArray& dishes,
                          const std::shared_ptr<MCOrderInfo>& order, const std::optional<NSDecimalNumber>& money,
                          MessageCallback callback);
    Operation cancelDishs(const MCSendPermit& permit, const MCOrderDetailDishListArray& dishes,
                          const std::shared_ptr<MCOrderInfo>& order, MessageCallback callback);
    // The refund that a reduction would give ("/order/getRefundByReduceDish.action",
    // dishData alone); never posts.
    Operation countRefundPrice(const std::shared_ptr<MCOrderInfo>& order, const MCOrderDetailDishListArray& dishes,
                               RefundCallback callback);
    // The payment collection link ("/order/qrCode.action", the record's
    // fields); money that is not whole fen gets kMoneyNotWholeFenCode and
    // nothing is sent. Never posts.
    Operation getGatheringCode(const MCSendPermit& permit, const MCGatheringCodeParam& param,
                               GatheringCodeCallback callback);
    // The store's answer to a member's price-change request
    // ("/order/updateGrantStatus.action", the record's fields); never posts:
    // the callers do.
    Operation updateGrantStatus(const MCSendPermit& permit, const MCUpdateGrantStatusParam& param,
                                CodeCallback callback);

    // ---- new order and added dishes ----

    // Places a new order ("/order/submitOrderByEnt.action": orderData = the
    // order text, dishList = the record's dish text unchanged); never posts.
    // "20": the server found the order's price wrong.
    Operation addOrder(const MCSendPermit& permit, const MCSubmitOrder& order, SubmitOrderCallback callback);
    Operation addOrderWithMessage(const MCSendPermit& permit, const MCSubmitOrder& order,
                                  SubmitOrderMessageCallback callback);
    // Adds cart lines to a running order. The address is the build's service
    // root joined with "helpdesk" and "/order/addDishToOrderByEnt.action"
    // (not the session's appNodeUrl); still a session POST. Form: orderId,
    // orderStatus, dishList (the added-dish text), remark. Posts on "00" or
    // "03". "10": the server refuses the dishes (its returnMsg says why).
    Operation addDish(const MCSendPermit& permit, const MCMerchantMenuDishArray& dishes,
                      const std::shared_ptr<MCOrderInfo>& order, const std::optional<std::string>& remark,
                      MessageCallback callback);

    // ---- texts sent (compact JSON, UTF-8) ----

    // The reduce-dishes text: {"orderId", "reduceInfo": [{dishName, price
    // (fen, 0 when missing), reduceNum (cancellNum), groupType, attrCombo,
    // orderDishListId, dishListId}]}, missing texts as "".
    static std::string reduceDishData(const std::shared_ptr<MCOrderInfo>& order,
                                      const MCOrderDetailDishListArray& dishes);
    // The added-dish text: one object per cart line with dishListId "",
    // dishId, num, groupType, attrCombo, dishPrice (attrComboPrice, fen),
    // subDishList (the side dishes whose num is not 0) and dishType. A price
    // that is missing altogether goes as 0.
    static std::string addedDishList(const MCMerchantMenuDishArray& dishes);

    // ---- dish lines of an order (synchronous; copies, the order is not changed) ----
    // The first order's lines, then each sub-order's main lines (no
    // orderDishListId): merged into an equal earlier line by count, else
    // appended.
    MCOrderDetailDishListArray allMainDishFormat(const std::shared_ptr<MCOrderInfo>& order) const;
    // The main lines of the order and its sub-orders merged by name and
    // attributes (hasDishInList).
    MCOrderDetailDishListArray allMainDishFormatByNameAndAttr(const std::shared_ptr<MCOrderInfo>& order) const;
    // The side lines that sub-orders added to earlier dishes.
    MCOrderDetailDishListArray allSubDishInSubOrders(const std::shared_ptr<MCOrderInfo>& order) const;
    // The main lines with every side dish attached to its line (a later side
    // dish whose line is missing is dropped).
    MCOrderDetailDishListArray allFormatedDishList(const std::shared_ptr<MCOrderInfo>& order) const;
    // The position of the first line with the same name and, when either has
    // attributes, the same attributes; -1 when none.
    NSInteger hasDishInList(const std::shared_ptr<MCOrderDetailDishList>& dish,
                            const MCOrderDetailDishListArray& list) const;

    // ---- grouping and totals of dish items (MCOrderManager+DishGroup.cpp) ----
    // All synchronous; money is exact decimal fen, nothing is rounded. isCancel
    // chooses the count of a dish line: cancellNum when set, num otherwise.

    // Called once per non-empty group (0, 1, 2, 4 in this order) with the
    // portions of the group's own items (side dishes not counted) and the
    // group number.
    using DishCountCallback = std::function<void(int portions, NSInteger groupType)>;

    // Sorts the items into groups (groupType, 3 counted as 0) and totals them:
    // a dish line counts cancellNum or num portions at mainAndCurrentSubPrice
    // when it has side dishes, else at dishPriceByFen, and its side dishes'
    // portions join totalDishCount; a menu dish counts num at dishPrice.
    std::shared_ptr<MCFormatedDishGroup> formatedDishGroup(const MCDishItemArray& items, bool isCancel) const;
    std::shared_ptr<MCFormatedDishGroup> formatedDishGroup(const MCOrderDetailDishListArray& lines,
                                                           bool isCancel) const {
        return formatedDishGroup(MCDishItemsFromLines(lines), isCancel);
    }
    // A section titled `title` holding the items of that group number.
    std::shared_ptr<MCOrderDishFormatGroupData> groupDataFromFormatedDishGroup(const MCFormatedDishGroup& group,
                                                                               const std::string& title,
                                                                               NSInteger groupType) const;
    // The non-empty sections "餐位", "主食", "菜品", "餐具" (in this order) and
    // the total; the callback (may be empty) gets each group's portions.
    std::shared_ptr<MCDishGroupedDataSource> dishTableGroupForFormated(const MCDishItemArray& items, bool isCancel,
                                                                       const DishCountCallback& countFormat) const;
    std::shared_ptr<MCDishGroupedDataSource> dishTableGroupForFormated(const MCOrderDetailDishListArray& lines,
                                                                       bool isCancel,
                                                                       const DishCountCallback& countFormat) const {
        return dishTableGroupForFormated(MCDishItemsFromLines(lines), isCancel, countFormat);
    }
    // Cart totals: portions, and currentTotalPrice x num of each menu dish.
    std::shared_ptr<MCDishTotalPriceAndCount> totalPriceWithDish(const MCMerchantMenuDishArray& dishes) const;
    // Set-meal totals: portions, and currentSetmeatDetailTotalPrice x num.
    std::shared_ptr<MCDishTotalPriceAndCount> totalSetmealPriceWithDish(const MCMerchantMenuDishArray& dishes) const;

    MCOrderManager(const MCOrderManager&) = delete;
    MCOrderManager& operator=(const MCOrderManager&) = delete;

private:
    MCOrderManager() = default;
};
