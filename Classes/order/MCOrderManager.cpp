/*
 * Talks to the store server about orders: it reads lists, details, menus and desks, sends changes
 * to an order, and merges an order's dish lines with those of its sub-orders. Changes need a
 * permit, reads do not. A failure reaches the caller through the same callback as a reply. Where
 * an action announces a changed order, the notification goes out before the caller's callback;
 * orders that a read brought are passed to MCPricePopupAnswer after it. The merging methods send
 * nothing and return copied lines.
 */
#include "Classes/order/MCOrderManager.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCPricePopupAnswer.h"
#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/kits/NSError+KQExtension.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/JsonValue.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Classes/order/MCDeskInfo.h"
#include "Classes/order/MCGatheringCodeParam.h"
#include "Classes/order/MCGetEntMemberPrivilegeResult.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCRemarkLabelInfo.h"
#include "Classes/order/MCSimpleMerchantInfo.h"
#include "Classes/order/MCSubmitOrder.h"
#include "Classes/order/MCUpdateGrantStatusParam.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/ordering/MCMerchantMenuDishGroup.h"

#include <algorithm>
#include <map>

#include <mutex>

namespace {

// valueOf returns a reference, so the null it hands out has to outlive the call; one static value
// serves every miss.
const Json& nullJson() {
    static const Json null;
    return null;
}

// The value under a key of a reply dictionary; null for anything else.
const Json& valueOf(const Json& reply, const char* key) {
    // A reply that is not a dictionary reads like one without the key, so callers can look up
    // several keys without checking the reply first. The reference returned for a key that is
    // found points into the reply and must not be kept longer than the reply itself.
    if (!reply.is_object()) return nullJson();
    auto it = reply.find(key);
    return it == reply.end() ? nullJson() : *it;
}

// The reply's returnCode as text: a text as it came, a number by its
// description, "" when there is none.
std::string resultCode(const Json& reply) {
    const Json code = kt_returnCode(reply);
    // A missing code, or one that is an object or array, falls through to the empty text. That
    // matches neither "00" nor "03", so such a reply is never taken for a changed order.
    if (code.is_string() || code.is_number() || code.is_boolean()) return jsonValueDescription(code);
    return "";
}

// The integer value of whatever the key holds (text or number); 0 otherwise.
NSInteger integerOf(const Json& reply, const char* key) {
    const Json& v = valueOf(reply, key);
    // The text "12" gives 12, the same as the number 12. A missing key gives 0, which a caller
    // cannot tell from a 0 the server sent.
    if (v.is_string()) return kt::leadingInteger(v.get<std::string>());
    if (auto n = NSNumber::fromJson(v)) return n->longLongValue();
    return 0;
}


std::string addressOf(const std::string& path) {
    // The node address is read from the current account for each request, so a change of account
    // or node takes effect with the next request built here.
    return MCHttpUtil::URLWithPath(MCAccount::currentAccount()->appNodeUrl.value_or(""), path);
}

// A session request: the reply goes to onReply, a failure to onFail as its code text.
template <class OnReply, class OnFail>
MCOrderManager::Operation post(const std::string& path, Json params, OnReply onReply, OnFail onFail) {
    // Both handlers are copied into the lambdas, so they stay valid after this function returns
    // and the reply arrives. The error is cut down to its code text here, which lets callers pass
    // reply codes and failure codes through one parameter.
    return MCHttpUtil::postRequestJsonNeedLogin(
        addressOf(path), params, [onReply](const Json& reply) { onReply(reply); },
        [onFail](const std::shared_ptr<NSError>& error) { onFail(kq_codeStr(error)); });
}

// The same for a change, sent under its permit.
template <class OnReply, class OnFail>
MCOrderManager::Operation postChange(const MCSendPermit& permit, const std::string& path, Json params, OnReply onReply,
                                     OnFail onFail) {
    return MCHttpUtil::postChangeJsonNeedLogin(
        permit, addressOf(path), params, [onReply](const Json& reply) { onReply(reply); },
        [onFail](const std::shared_ptr<NSError>& error) { onFail(kq_codeStr(error)); });
}

// The orders a read brought, for what waits on an order's state (an answer
// to its member's request that may still land, the popup over it).
void readOrders(const MCOrderInfoList& orders) {
    // A reply without a readable list has nothing to report, so the popup side is left as it was;
    // that is different from a list that came back empty only in how it is reached, not in effect.
    if (!orders) return;
    for (const auto& order : *orders)
        if (order) MCPricePopupAnswer::orderRead(*order);
}

} // namespace

std::shared_ptr<MCOrderManager> MCOrderManager::sharedInstance() {
    // With call_once, threads that ask at the same moment wait for one construction and then share
    // its result. Each caller gets a copy of the pointer to the same manager.
    static std::once_flag once;
    static std::shared_ptr<MCOrderManager> instance;
    std::call_once(once, [] { instance.reset(new MCOrderManager()); });
    return instance;
}

// The group, phone and history reads all take their orders through here, so a change of the key or
// of the parsing applies to the three of them alike.
MCOrderInfoList MCOrderManager::orderListOfReply(const Json& reply) {
    return MCOrderInfo::kt_instanceArrayWithArray(valueOf(reply, "orderList"));
}

MCOrderManager::Operation MCOrderManager::listOrderWithStatus(NSInteger status, NSInteger pageIndex,
                                                              ListCallback callback) {
    return post(
        "order/queryOrderListByGroupStatus.action", Json{{"groupStatus", status}, {"page", pageIndex}},
        [callback](const Json& reply) {
            const MCOrderInfoList orders = orderListOfReply(reply);
            // The caller sees the orders first, and only then are they reported through
            // readOrders. Both get the same order objects, so whatever the callback changes in an
            // order is already there when the popup side reads it.
            if (callback) callback(resultCode(reply), orders);
            readOrders(orders);
        },
        [callback](const std::string& code) {
            if (callback) callback(code, std::nullopt);
        });
}

// The two numbers handed to the callback are the current page and the page total. They are 0 after
// a failure and also when the reply lacks them, so the code has to be looked at before they are
// used for paging.
MCOrderManager::Operation MCOrderManager::listORderWIthUserPhone(const std::optional<std::string>& searchNum,
                                                                 SearchCallback callback) {
    return post(
        "order/queryOrderListByUserPhone.action", Json{{"searchNum", text(searchNum)}},
        [callback](const Json& reply) {
            const MCOrderInfoList orders = orderListOfReply(reply);
            if (callback) callback(resultCode(reply), orders, integerOf(reply, "page"), integerOf(reply, "totalPage"));
            readOrders(orders);
        },
        [callback](const std::string& code) {
            if (callback) callback(code, std::nullopt, 0, 0);
        });
}

// The page goes out as a text here but as a number in listOrderWithStatus. Keep each as it is
// unless the server is known to accept both.
MCOrderManager::Operation MCOrderManager::listHistoryOrderWithPage(NSInteger page, HistoryCallback callback) {
    return post(
        "order/queryHistoryOrderList.action", Json{{"page", std::to_string(page)}},
        [callback](const Json& reply) {
            const MCOrderInfoList orders = orderListOfReply(reply);
            if (callback) callback(resultCode(reply), orders, integerOf(reply, "totalPage"));
            readOrders(orders);
        },
        [callback](const std::string& code) {
            if (callback) callback(code, std::nullopt, 0);
        });
}

MCOrderManager::Operation MCOrderManager::orderDetailWithId(const std::optional<std::string>& orderId,
                                                            DetailCallback callback) {
    return post(
        "order/queryOrderInfoToEnt.action", Json{{"orderId", text(orderId)}},
        [callback](const Json& reply) {
            const auto result = MCGetOrderDetailResult::kt_instanceWithDictionary(reply);
            if (callback) callback(resultCode(reply), result);
            // The reply may not yield a result, or yield one without an order, so both are checked
            // before the order is reported. The callback has already run by then and must cope
            // with the same two cases itself.
            if (result && result->orderInfo) MCPricePopupAnswer::orderRead(*result->orderInfo);
        },
        [callback](const std::string& code) {
            if (callback) callback(code, nullptr);
        });
}

// The two desk lists are read independently from one reply, so one of them can be absent while the
// other is filled.
MCOrderManager::Operation MCOrderManager::loadRecommendDeskInfo(DeskCallback callback) {
    return post(
        "web/catering/getRecommendWords.action", Json::object(),
        [callback](const Json& reply) {
            if (callback)
                callback(resultCode(reply), MCDeskInfo::kt_instanceArrayWithArray(valueOf(reply, "commonDeskInfo")),
                         MCDeskInfo::kt_instanceArrayWithArray(valueOf(reply, "otherDeskInfo")));
        },
        [callback](const std::string& code) {
            if (callback) callback(code, std::nullopt, std::nullopt);
        });
}

// The open flag is 0 after a failure as well as when the server says 0, so a caller must check the
// code before taking the service to be closed.
MCOrderManager::Operation MCOrderManager::isOpenServing(ServingCallback callback) {
    return post(
        "/order/queryEntIsOpenServing.action", Json::object(),
        [callback](const Json& reply) {
            if (callback)
                callback(resultCode(reply), integerOf(reply, "isOpen"),
                         MCRemarkLabelInfo::kt_instanceArrayWithArray(valueOf(reply, "servingList")));
        },
        [callback](const std::string& code) {
            if (callback) callback(code, 0, std::nullopt);
        });
}

MCOrderManager::Operation MCOrderManager::loadSimpleMerchantInfo(const std::optional<std::string>& entId,
                                                                 const std::optional<std::string>& deskId,
                                                                 MerchantCallback callback) {
    // This read does not go through post, because post uses the request that needs a login and
    // this one uses the plain request. The error is therefore turned into its code text here, so
    // that the callback looks the same as for the other reads.
    return MCHttpUtil::postRequestJson(
        addressOf("/order/getDeskInfoById.action"), Json{{"entId", text(entId)}, {"resourceId", text(deskId)}},
        [callback](const Json& reply) {
            if (callback) callback(resultCode(reply), MCSimpleMerchantInfo::kt_instanceWithDictionary(reply));
        },
        [callback](const std::shared_ptr<NSError>& error) {
            if (callback) callback(kq_codeStr(error), nullptr);
        });
}

// With an absent or empty order id nothing is sent and the callback is never called; the method
// returns MCSentRequest::none() at once. A caller that shows a waiting state must not count on the
// callback to end it.
MCOrderManager::Operation MCOrderManager::privilegeDetailWithId(const std::optional<std::string>& orderId,
                                                                PrivilegeCallback callback) {
    // Without an order there is nothing to ask about: the server answers "02".
    if (!orderId || orderId->empty()) return MCSentRequest::none();
    return post(
        "/order/getEntMemberPrivilege.action", Json{{"orderId", text(orderId)}},
        [callback](const Json& reply) {
            const auto result = MCGetEntMemberPrivilegeResult::kt_instanceWithDictionary(reply);
            // This callback gets no code. A null result is all that tells the caller of a failure.
            if (callback) callback(result);
            if (result && result->orderInfo) MCPricePopupAnswer::orderRead(*result->orderInfo);
        },
        [callback](const std::string&) {
            if (callback) callback(nullptr);
        });
}

MCOrderManager::Operation MCOrderManager::loadMerchantDishMenuWithCallback(MenuCallback callback) {
    // The store id is taken from the account when the request is made, with an empty text when the
    // account has none.
    const std::string entId = MCAccount::currentAccount()->entId.value_or("");
    return post(
        "/order/queryEntDishMenus.action", Json{{"entId", entId}},
        [callback](const Json& reply) {
            auto menu = merchantMenuOfReply(reply);
            if (callback) callback(resultCode(reply), menu.groups, menu.dishes);
        },
        [callback](const std::string& code) {
            if (callback) callback(code, std::nullopt, std::nullopt);
        });
}

// Builds the menu in three steps whose order matters: sold-out dishes join the full list, side
// dishes learn their parent, and then the groups pick their dishes from the finished list.
MCOrderManager::MerchantMenu MCOrderManager::merchantMenuOfReply(const Json& reply) {
    auto groups = MCMerchantMenuDishGroup::kt_instanceArrayWithArray(valueOf(reply, "groupInfo"));
    auto allDishes = MCMerchantMenuDish::kt_instanceArrayWithArray(valueOf(reply, "allDishJa"));
    auto soldOut = MCMerchantMenuDish::kt_instanceArrayWithArray(valueOf(reply, "soldOutDishes"));
    // The server sends sold-out dishes apart from the others. Ten dishes and two sold out make a
    // list of twelve, sold-out ones last. When the reply has sold-out dishes only, the list is
    // created first so they are not lost.
    if (soldOut && !soldOut->empty()) {
        if (!allDishes) allDishes.emplace();
        allDishes->insert(allDishes->end(), soldOut->begin(), soldOut->end());
    }
    if (allDishes) {
        // A side dish gets the id of the dish that holds it. This runs after the sold-out dishes
        // were added, so their side dishes are linked as well.
        for (const auto& dish : *allDishes) {
            if (!dish || !dish->auxiliary) continue;
            for (const auto& side : *dish->auxiliary)
                if (side) side->parentDishId = dish->dishId;
        }
    }
    // Comes last so that the groups choose from the full list. If the reply had no dishes at all,
    // each group is still run, against an empty list.
    if (groups)
        for (const auto& group : *groups)
            if (group) group->filtAllDishsInGroup(allDishes.value_or(MCMerchantMenuDishArray{}));
    return {groups, allDishes};
}

// ---- actions on an order ----------------------------------------------------------------

namespace {

// Two codes count as a change of the order, so the screens are told to refresh after "03" as well
// as after "00".
bool changedOrder(const std::string& code) { return code == "00" || code == "03"; }

// The notification carries no order, so listeners learn that some order changed but not which one.
void postOrderStatusChange() { NSNotificationCenter::defaultCenter().postNotificationName("MCOrderStatusChange", nullptr); }

// With a null order both keys are still sent, with empty texts, so the shape of the form does not
// depend on the order being there.
Json orderForm(const std::shared_ptr<MCOrderInfo>& order) {
    return Json{{"orderStatus", order ? text(order->status) : ""}, {"orderId", order ? text(order->orderId) : ""}};
}

} // namespace

// Shifts the point two places and refuses what is left of a fen, never rounding: 12.34 yuan gives
// 1234, while 12.345 would be 1234.5 and gives nullopt. The sign is not checked here.
std::optional<NSDecimalNumber> MCOrderManager::fenFromYuan(const NSDecimalNumber& yuan) {
    NSDecimalNumber fen = yuan.multiplyingByPowerOf10(2);
    if (fen.decimalPlaces() > 0) return std::nullopt;
    return fen;
}

namespace {

// An action whose block gets the code alone: posts the change first when
// `posts` says the code changed the order.
MCOrderManager::Operation codeAction(const MCSendPermit& permit, const std::string& path, Json form,
                                     bool (*posts)(const std::string&), MCOrderManager::CodeCallback callback) {
    return postChange(
        permit, path, std::move(form),
        [callback, posts](const Json& reply) {
            // The notification does not depend on a callback having been passed. It belongs to the
            // reply path only, so a failed request never announces a change.
            const std::string code = resultCode(reply);
            if (posts(code)) postOrderStatusChange();
            if (callback) callback(code);
        },
        [callback](const std::string& code) {
            if (callback) callback(code);
        });
}

// Used for the print mark and the note, where "03" does not announce a change, unlike the actions
// that use changedOrder.
bool only00(const std::string& code) { return code == "00"; }

// A text of a reply as it came: a text unchanged, a number by its decimal
// text; nullopt for anything else.
std::optional<std::string> textOrNumber(const Json& value) {
    // Keeping the value as text avoids a trip through a binary number, so an amount such as
    // "12.50" is handed on digit for digit.
    if (value.is_string()) return value.get<std::string>();
    return jsonNumberDescription(value);
}

// An absent price is sent as the number 0, so the key is there in each line and its value is a
// number.
Json numberOrZero(const std::optional<NSNumber>& value) { return value ? value->toJson() : Json(0); }

} // namespace

MCOrderManager::Operation MCOrderManager::cancelOrder(const MCSendPermit& permit,
                                                      const std::shared_ptr<MCOrderInfo>& order,
                                                      CodeCallback callback) {
    return codeAction(permit, "order/entCancleOrder.action", orderForm(order), changedOrder, std::move(callback));
}

// Without a desk both desk fields go out as empty texts instead of being left out of the form.
MCOrderManager::Operation MCOrderManager::setTableOrdre(const MCSendPermit& permit,
                                                        const std::shared_ptr<MCOrderInfo>& order,
                                                        const std::shared_ptr<MCDeskInfo>& deskInfo,
                                                        CodeCallback callback) {
    Json form = orderForm(order);
    form["deskType"] = deskInfo ? text(deskInfo->deskType) : "";
    form["deskNo"] = deskInfo ? text(deskInfo->deskNo) : "";
    return codeAction(permit, "order/saveSeatInfo.action", std::move(form), changedOrder, std::move(callback));
}

MCOrderManager::Operation MCOrderManager::submitPrint(const MCSendPermit& permit,
                                                      const std::shared_ptr<MCOrderInfo>& order,
                                                      CodeCallback callback) {
    // The print mark is set for the order and its sub-orders in one request: order 100 with
    // sub-orders 101 and 102 sends "100,101,102". The main order's id stays first.
    std::string ids = order ? text(order->orderId) : "";
    if (order && order->subOrderList)
        for (const auto& sub : *order->subOrderList) ids += "," + (sub ? text(sub->orderId) : "");
    Json form = orderForm(order);
    // Replaces the single id that orderForm put in; the status in the form remains that of the
    // main order.
    form["orderId"] = ids;
    return codeAction(permit, "order/setPrint.action", std::move(form), only00, std::move(callback));
}

// The note and the label id are both sent in each call, whichever of the two the user changed, so
// the caller has to supply both.
MCOrderManager::Operation MCOrderManager::updateOrderNote(const MCSendPermit& permit,
                                                          const std::shared_ptr<MCOrderInfo>& order,
                                                          const std::optional<std::string>& note,
                                                          const std::optional<std::string>& servingId,
                                                          CodeCallback callback) {
    Json form = orderForm(order);
    form["note"] = text(note);
    form["servingId"] = text(servingId);
    return codeAction(permit, "/order/addOrModifyOrderNotes.action", std::move(form), only00, std::move(callback));
}

// Describes the portions to take off, as JSON text. The quantity of each line is its cancellNum,
// not num, so the caller must set cancellNum on the lines before calling. A line with num 3 and
// cancellNum 1 is sent with a reduceNum of 1.
std::string MCOrderManager::reduceDishData(const std::shared_ptr<MCOrderInfo>& order,
                                           const MCOrderDetailDishListArray& dishes) {
    Json reduceInfo = Json::array();
    for (const auto& line : dishes) {
        if (!line) continue;
        reduceInfo.push_back({{"dishName", text(line->dishName)},
                              {"price", numberOrZero(line->dishPriceByFen)},
                              {"reduceNum", line->cancellNum},
                              {"groupType", line->groupType},
                              {"attrCombo", text(line->attrCombo)},
                              {"orderDishListId", text(line->orderDishListId)},
                              {"dishListId", text(line->dishListId)}});
    }
    // The result is a text and not a nested object because callers put it into their form as the
    // single field dishData.
    return compactJsonString(Json{{"orderId", order ? text(order->orderId) : ""}, {"reduceInfo", reduceInfo}});
}

// The order's id travels inside dishData, so the form itself carries only the status beside it.
// The money is given in yuan and sent in fen; without it the field is left out altogether, which
// is not the same as sending 0.
MCOrderManager::Operation MCOrderManager::cancelDishs(const MCSendPermit& permit,
                                                      const MCOrderDetailDishListArray& dishes,
                                                      const std::shared_ptr<MCOrderInfo>& order,
                                                      const std::optional<NSDecimalNumber>& money,
                                                      MessageCallback callback) {
    Json form{{"orderStatus", order ? text(order->status) : ""}, {"dishData", reduceDishData(order, dishes)}};
    if (money) {
        const auto fen = fenFromYuan(*money);
        if (!fen) {
            // An amount with a fraction of a fen is turned down before anything is sent. The
            // callback runs inside this call, before the operation is returned, so the caller must
            // be ready for it that early; MCSentRequest::answered() is then returned in place of a
            // sent request.
            if (callback) callback(kMoneyNotWholeFenCode, std::nullopt);
            return MCSentRequest::answered();
        }
        form["money"] = fen->stringValue();
    }
    return postChange(
        permit, "order/entReduceDishes.action", std::move(form),
        [callback](const Json& reply) {
            const std::string code = resultCode(reply);
            // Announced before the callback, so listeners have been told by the time the caller
            // reacts to the code and message.
            if (changedOrder(code)) postOrderStatusChange();
            if (callback) callback(code, kt::textFromJson(valueOf(reply, "returnMsg")));
        },
        [callback](const std::string& code) {
            if (callback) callback(code, std::nullopt);
        });
}

MCOrderManager::Operation MCOrderManager::cancelDishs(const MCSendPermit& permit,
                                                      const MCOrderDetailDishListArray& dishes,
                                                      const std::shared_ptr<MCOrderInfo>& order,
                                                      MessageCallback callback) {
    return cancelDishs(permit, dishes, order, std::nullopt, std::move(callback));
}

// Asks for the refund with the same dishData that cancelDishs sends, so the sum quoted and the
// later reduction describe the lines in the same way. It changes nothing on the order, so it needs
// no permit and posts no notification.
MCOrderManager::Operation MCOrderManager::countRefundPrice(const std::shared_ptr<MCOrderInfo>& order,
                                                           const MCOrderDetailDishListArray& dishes,
                                                           RefundCallback callback) {
    return post(
        "/order/getRefundByReduceDish.action", Json{{"dishData", reduceDishData(order, dishes)}},
        [callback](const Json& reply) {
            if (callback) callback(resultCode(reply), textOrNumber(valueOf(reply, "refund")));
        },
        [callback](const std::string& code) {
            if (callback) callback(code, std::nullopt);
        });
}

MCOrderManager::Operation MCOrderManager::getGatheringCode(const MCSendPermit& permit,
                                                           const MCGatheringCodeParam& param,
                                                           GatheringCodeCallback callback) {
    // Here the money is already in fen, so it is only checked for a fraction and not converted:
    // 1250 passes and 1250.5 is refused. As in cancelDishs, the refusal reaches the callback
    // before this method returns. An absent amount is let through.
    if (param.money && param.money->decimalPlaces() > 0) {
        if (callback) callback(kMoneyNotWholeFenCode, "");
        return MCSentRequest::answered();
    }
    return postChange(
        permit, "/order/qrCode.action", param.formParameters(),
        [callback](const Json& reply) {
            // A reply without a link gives an empty text, the same as a failure, so the caller has
            // to test the text as well as the code.
            if (callback) callback(resultCode(reply), kt::textFromJson(valueOf(reply, "url")).value_or(""));
        },
        [callback](const std::string& code) {
            if (callback) callback(code, "");
        });
}

// Sends through addOrderWithMessage and drops the server's message, so there is one place that
// builds the submission.
MCOrderManager::Operation MCOrderManager::addOrder(const MCSendPermit& permit, const MCSubmitOrder& order,
                                                   SubmitOrderCallback callback) {
    return addOrderWithMessage(permit, order,
                               [callback](const std::string& code, const std::optional<std::string>& orderId,
                                          const std::optional<std::string>&) {
                                   if (callback) callback(code, orderId);
                               });
}

// No order status notification is posted for a new order; a caller that wants its lists refreshed
// has to see to it from the callback.
MCOrderManager::Operation MCOrderManager::addOrderWithMessage(const MCSendPermit& permit, const MCSubmitOrder& order,
                                                              SubmitOrderMessageCallback callback) {
    return postChange(
        permit, "/order/submitOrderByEnt.action",
        Json{{"orderData", order.orderData()}, {"dishList", text(order.dishList)}},
        [callback](const Json& reply) {
            if (callback)
                callback(resultCode(reply), kt::textFromJson(valueOf(reply, "orderId")),
                         kt::textFromJson(valueOf(reply, "returnMsg")));
        },
        [callback](const std::string& code) {
            if (callback) callback(code, std::nullopt, std::nullopt);
        });
}

// Turns the chosen dishes into the JSON text of new order lines. A dish with an attribute choice
// is priced by attrComboPrice, while its side dishes go at their plain dishPrice; an absent price
// becomes 0.
std::string MCOrderManager::addedDishList(const MCMerchantMenuDishArray& dishes) {
    Json lines = Json::array();
    for (const auto& dish : dishes) {
        if (!dish) continue;
        // Starts as an empty array, so subDishList is sent as an array even for a dish that has no
        // side dishes.
        Json sides = Json::array();
        if (dish->auxiliary) {
            for (const auto& side : *dish->auxiliary) {
                // The menu holds every side dish on offer, chosen or not, and those at 0 are not
                // sent. The test applies to side dishes only; a main dish with a num of 0 would
                // still be sent.
                if (!side || side->num() == 0) continue;
                sides.push_back({{"dishId", text(side->dishId)},
                                 {"num", side->num()},
                                 {"groupType", side->groupType},
                                 {"dishPrice", numberOrZero(side->dishPrice)},
                                 {"dishType", side->dishType}});
            }
        }
        // The empty dishListId goes with each line because these dishes are not yet lines of the
        // order and have no id there.
        lines.push_back({{"dishListId", ""},
                         {"dishId", text(dish->dishId)},
                         {"num", dish->num()},
                         {"groupType", dish->groupType},
                         {"attrCombo", text(dish->attrCombo)},
                         {"dishPrice", numberOrZero(dish->attrComboPrice())},
                         {"subDishList", sides},
                         {"dishType", dish->dishType}});
    }
    return compactJsonString(lines);
}

MCOrderManager::Operation MCOrderManager::addDish(const MCSendPermit& permit, const MCMerchantMenuDishArray& dishes,
                                                  const std::shared_ptr<MCOrderInfo>& order,
                                                  const std::optional<std::string>& remark,
                                                  MessageCallback callback) {
    // This request goes to the service root with "helpdesk" below it, not to the account's node
    // address. That is why it does not use postChange, which builds its address from the node.
    const std::string address = MCHttpUtil::URLWithPath(MCHttpUtil::URLWithPath(BuildSettings::serviceRoot(), "helpdesk"),
                                                        "/order/addDishToOrderByEnt.action");
    Json form{{"orderId", order ? text(order->orderId) : ""},
              {"orderStatus", order ? text(order->status) : ""},
              {"dishList", addedDishList(dishes)},
              {"remark", text(remark)}};
    return MCHttpUtil::postChangeJsonNeedLogin(
        permit, address, form,
        [callback](const Json& reply) {
            const std::string code = resultCode(reply);
            if (changedOrder(code)) postOrderStatusChange();
            if (callback) callback(code, kt::textFromJson(valueOf(reply, "returnMsg")));
        },
        [callback](const std::shared_ptr<NSError>& error) {
            if (callback) callback(kq_codeStr(error), std::nullopt);
        });
}

// The queue number is passed on as the raw JSON value, so the callback must accept a number, a
// text or null. A null comes after a failure and also when the reply has no "num".
MCOrderManager::Operation MCOrderManager::setNoTableNoDeskWithOrder(const MCSendPermit& permit,
                                                                    const std::shared_ptr<MCOrderInfo>& order,
                                                                    QueueNumberCallback callback) {
    return postChange(
        permit, "order/getQueueNumber.action", orderForm(order),
        [callback](const Json& reply) {
            const std::string code = resultCode(reply);
            if (changedOrder(code)) postOrderStatusChange();
            if (callback) callback(code, valueOf(reply, "num"));
        },
        [callback](const std::string& code) {
            if (callback) callback(code, Json());
        });
}

// Behaves as codeAction would with changedOrder: "00" and "03" announce the change, then the
// caller gets the code.
MCOrderManager::Operation MCOrderManager::finishOrder(const MCSendPermit& permit,
                                                      const std::shared_ptr<MCOrderInfo>& order,
                                                      CodeCallback callabck) {
    return postChange(
        permit, "order/entRockOver.action", orderForm(order),
        [callabck](const Json& reply) {
            const std::string code = resultCode(reply);
            if (changedOrder(code)) postOrderStatusChange();
            if (callabck) callabck(code);
        },
        [callabck](const std::string& code) {
            if (callabck) callabck(code);
        });
}

// The order id and the kind of answer are copied when the request is made, because param is a
// reference that may be gone when the reply comes. A dealType of 4 is not treated as an answer, so
// it never reaches answeredHere. No order status notification is posted here.
MCOrderManager::Operation MCOrderManager::updateGrantStatus(const MCSendPermit& permit,
                                                            const MCUpdateGrantStatusParam& param,
                                                            CodeCallback callback) {
    return postChange(
        permit, "/order/updateGrantStatus.action", param.formParameters(),
        [callback, orderId = param.orderId.value_or(""), answer = param.dealType != 4](const Json& reply) {
            const std::string code = resultCode(reply);
            // This device's own decline or grant taken: nothing sent before it can land after it.
            if (answer && code == "00") MCPricePopupAnswer::answeredHere(orderId);
            if (callback) callback(code);
        },
        [callback](const std::string& code) {
            if (callback) callback(code);
        });
}

// ---- dish lines of an order ----------------------------------------------------------------

namespace {

// Tells main lines from side dishes added later: a side dish names its main line in
// orderDishListId, a main line has none. Absent and empty count the same here.
bool hasNoOrderDishListId(const MCOrderDetailDishList& line) {
    return !line.orderDishListId || line.orderDishListId->empty();
}

// Lets the loops below run over an order that is null or has no lines without testing for it. The
// reference points into the order, so the order has to stay alive while it is used.
const MCOrderDetailDishListArray& linesOf(const std::shared_ptr<MCOrderInfo>& order) {
    static const MCOrderDetailDishListArray none;
    return order && order->dishList ? *order->dishList : none;
}

const std::vector<std::shared_ptr<MCOrderInfo>>& subOrdersOf(const std::shared_ptr<MCOrderInfo>& order) {
    static const std::vector<std::shared_ptr<MCOrderInfo>> none;
    return order && order->subOrderList ? *order->subOrderList : none;
}

} // namespace

// The order's own lines are all taken over, without merging them with one another; main lines of
// sub-orders are then added to an equal line or appended. An own line with num 2 and an equal
// sub-order line with num 1 become one line with num 3. Working on copies keeps the order's own
// quantities unchanged, so repeated calls give the same numbers.
MCOrderDetailDishListArray MCOrderManager::allMainDishFormat(const std::shared_ptr<MCOrderInfo>& order) const {
    MCOrderDetailDishListArray result;
    for (const auto& line : linesOf(order))
        if (line) result.push_back(line->copy());
    for (const auto& sub : subOrdersOf(order)) {
        for (const auto& line : linesOf(sub)) {
            // Side dishes added later are skipped here; allFormatedDishList fetches them through
            // allSubDishInSubOrders and hangs them below their main line.
            if (!line || !hasNoOrderDishListId(*line)) continue;
            // The equality of dish lines: a line whose orderDishListId is
            // merely empty (not absent) never merges.
            auto same = std::find_if(result.begin(), result.end(),
                                     [&](const auto& existing) { return existing->isEqual(line.get()); });
            if (same != result.end())
                (*same)->num += line->num;
            else
                result.push_back(line->copy());
        }
    }
    return result;
}

// Returns the position of the first line with the same name and attribute choice, or -1. Ids and
// prices are not compared, so the same dish at two prices counts as one. A null dish is found
// nowhere, and null entries of the list are passed over.
NSInteger MCOrderManager::hasDishInList(const std::shared_ptr<MCOrderDetailDishList>& dish,
                                        const MCOrderDetailDishListArray& list) const {
    if (!dish) return -1;
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        if (!e || e->dishName != dish->dishName) continue;
        const std::string a = text(e->attrCombo), b = text(dish->attrCombo);
        // An attribute on one side only is a difference: a dish with "large" does not match the
        // same dish without a choice, while two lines without a choice match.
        if ((!a.empty() || !b.empty()) && a != b) continue;
        return static_cast<NSInteger>(i);
    }
    return -1;
}

// Merges more widely than allMainDishFormat: it goes by name and attributes alone, and the order's
// own lines are merged with one another too. Own lines of 1 and 2 portions and a sub-order line of
// 1, all the same dish, give one line of 4. Lines that name a main line are left out wherever they
// stand.
MCOrderDetailDishListArray MCOrderManager::allMainDishFormatByNameAndAttr(
    const std::shared_ptr<MCOrderInfo>& order) const {
    MCOrderDetailDishListArray result;
    auto take = [&](const MCOrderDetailDishListArray& lines) {
        for (const auto& line : lines) {
            if (!line || !hasNoOrderDishListId(*line)) continue;
            const NSInteger at = hasDishInList(line, result);
            if (at != -1)
                result[static_cast<size_t>(at)]->num += line->num;
            else
                result.push_back(line->copy());
        }
    };
    // The order's own lines go first, so a merged line keeps the place, price and ids of its
    // earliest occurrence.
    take(linesOf(order));
    for (const auto& sub : subOrdersOf(order)) take(linesOf(sub));
    return result;
}

// Picks exactly the sub-order lines that allMainDishFormat leaves out, so between them the two
// methods cover each sub-order line once. They are copies, so they can be given a parent without
// touching the order.
MCOrderDetailDishListArray MCOrderManager::allSubDishInSubOrders(const std::shared_ptr<MCOrderInfo>& order) const {
    MCOrderDetailDishListArray result;
    for (const auto& sub : subOrdersOf(order))
        for (const auto& line : linesOf(sub))
            if (line && !hasNoOrderDishListId(*line)) result.push_back(line->copy());
    return result;
}

// Builds the full listing: merged main lines, each with its side dishes below it, those of a later
// batch included. The map holds the same line objects as the returned list, so a side dish added
// through the map shows up in the result.
MCOrderDetailDishListArray MCOrderManager::allFormatedDishList(const std::shared_ptr<MCOrderInfo>& order) const {
    MCOrderDetailDishListArray main = allMainDishFormat(order);
    std::map<std::string, std::shared_ptr<MCOrderDetailDishList>> byId;
    for (const auto& line : main) {
        // Only lines with an id can be looked up. If two lines had the same id, the later one
        // would replace the earlier in the map and receive the side dishes.
        if (line->dishListId && !line->dishListId->empty()) byId[*line->dishListId] = line;
        for (const auto& side : line->subDishes())
            if (side) side->parentDishList = line;
    }
    // This has to follow the loop above, since the map must be complete before side dishes look
    // for their main line.
    for (const auto& side : allSubDishInSubOrders(order)) {
        auto it = byId.find(text(side->orderDishListId));
        // A side dish whose main line is not in the map is left out of the listing; it is not
        // shown as a line of its own.
        if (it == byId.end()) continue;
        side->parentDishList = it->second;
        // The side dish points to its line and the line lists the side dish; both directions are
        // set together here so that they agree.
        it->second->subDishes().push_back(side);
    }
    return main;
}
