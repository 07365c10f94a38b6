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
// The returned operation is nullptr when nothing was sent: either nobody is
// signed in (and no block will ever come), or the network is unreachable (and
// the block has already run with "-501" before the call returned).
//
// When a call ends without its block (and what a screen does about it):
// - Nobody signed in: nothing is sent and the call returns nullptr. A caller
//   that shows a busy state ends it at once when it gets nullptr back and its
//   block has not run.
// - The server refuses the silent re-login: MCHttpUtil ends the session and
//   posts "signout_notification"; the app delegate then replaces every screen
//   with the sign-in screen, so no order screen is left waiting.
// - The caller cancels the returned operation: cancelling is the caller's own
//   act, and it ends its busy state when it cancels.
// A caller never needs a timer of its own: every sent request ends in its
// block or in one of the cases above (the HTTP layer times out after 40 s).

#include "Classes/core/MCHttpUtil.h"
#include "Classes/order/MCDeskInfo.h"
#include "Classes/order/MCGetEntMemberPrivilegeResult.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCRemarkLabelInfo.h"
#include "Classes/order/MCSimpleMerchantInfo.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/ordering/MCMerchantMenuDishGroup.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using MCOrderInfoList = std::optional<std::vector<std::shared_ptr<MCOrderInfo>>>;
using MCDeskInfoList = std::optional<std::vector<std::shared_ptr<MCDeskInfo>>>;
using MCRemarkLabelInfoList = std::optional<std::vector<std::shared_ptr<MCRemarkLabelInfo>>>;
using MCMerchantMenuDishGroupList = std::optional<std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>>;
using MCMerchantMenuDishList = std::optional<MCMerchantMenuDishArray>;

class MCOrderManager {
public:
    using Operation = MCHttpUtil::Operation; // nullptr when nothing was sent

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

    // The single instance, made once (thread-safe) and never destroyed.
    static std::shared_ptr<MCOrderManager> sharedInstance();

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
    // field is the code); nullptr on a transport failure.
    Operation privilegeDetailWithId(const std::optional<std::string>& orderId, PrivilegeCallback callback);
    // The store's menu: its groups, each holding its dishes, and every dish
    // (the sold-out ones after the others); side dishes know their dish.
    Operation loadMerchantDishMenuWithCallback(MenuCallback callback);

    MCOrderManager(const MCOrderManager&) = delete;
    MCOrderManager& operator=(const MCOrderManager&) = delete;

private:
    MCOrderManager() = default;
};
