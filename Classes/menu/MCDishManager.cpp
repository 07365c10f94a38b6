/*
 * Turns the menu's operations into form posts and their replies into a return code plus records. A
 * change goes out under the caller's MCSendPermit through changePost or codeChange, a read through
 * post or recordPost, and both hand back the running operation. Server codes and failed requests
 * reach the callback in the same first argument, so callers judge one value. Addresses come from
 * either the account's node or the fixed service root, and the account is read anew for each
 * request. The dish group query also makes records while its reply is still arriving.
 */
#include "Classes/menu/MCDishManager.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/NSDictionary+KTExtenstion.h"
#include "Classes/kits/NSError+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/JsonValue.h"
#include "Classes/menu/MCAddDishGroupParam.h"
#include "Classes/menu/MCDishCategoryGroupInfo.h"
#include "Classes/menu/MCDishUnit.h"
#include "Classes/menu/MCInitDishesSoldOut.h"
#include "Classes/menu/MCQuerySetMeal.h"
#include "Classes/menu/MCRenameDishGroupParam.h"
#include "Classes/menu/MCShelveInCoureInfo.h"
#include "Classes/menu/MCSoldOutDishes.h"
#include "Classes/menu/MCSpecialDishesModel.h"
#include "Classes/menu/MCTransferDishGroupParam.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/setting/MCadQuery.h"

namespace {

// The holder is created on first use and is shared by sharedInstance, which fills it, and
// resetForTesting, which empties it.
std::shared_ptr<MCDishManager>& instance() {
    static std::shared_ptr<MCDishManager> shared;
    return shared;
}

using Code = MCDishManager::Code;
using Operation = MCDishManager::Operation;

// The code may arrive as text or as a number; both become text, so 10 and "10" compare alike. A
// missing code, or one of another type, gives nullopt.
Code codeOf(const Json& reply) {
    const Json code = kt_returnCode(reply);
    if (code.is_string()) return code.get<std::string>();
    if (code.is_number()) return code.dump();
    return std::nullopt;
}

// The node address is looked up at call time, so a request made after the account changes goes to
// the new node. An account without a node address contributes an empty root.
std::string sessionURL(const std::string& path) {
    return MCHttpUtil::URLWithPath(MCAccount::currentAccount()->appNodeUrl.value_or(""), path);
}

// Takes its root from the build settings and adds "helpdesk" before the path, so these requests do
// not depend on the account's node.
std::string fixedURL(const std::string& path) {
    return MCHttpUtil::URLWithPath(MCHttpUtil::URLWithPath(BuildSettings::serviceRoot(), "helpdesk"), path);
}

std::string entId() { return MCAccount::currentAccount()->entId.value_or(""); }

// A session post whose reply goes to `onReply` and whose failure gives the
// error's code text to `onFail`.
Operation post(const std::string& url, const Json& form, std::function<void(const Json&)> onReply,
               std::function<void(const std::string&)> onFail, MCHttpUtil::ElementSink sink = nullptr) {
    // The default timeout is spelled out only because the sink is the argument after it. Without a
    // sink the reply is read whole.
    return MCHttpUtil::postRequestJsonNeedLogin(
        url, form, [onReply = std::move(onReply)](const Json& reply) { onReply(reply); },
        [onFail = std::move(onFail)](const std::shared_ptr<NSError>& error) { onFail(kq_codeStr(error)); },
        kMCHttpDefaultTimeout, std::move(sink));
}

// A change sent under its permit, answered as post answers.
Operation changePost(const MCSendPermit& permit, const std::string& url, const Json& form,
                     std::function<void(const Json&)> onReply, std::function<void(const std::string&)> onFail) {
    return MCHttpUtil::postChangeJsonNeedLogin(
        permit, url, form, [onReply = std::move(onReply)](const Json& reply) { onReply(reply); },
        [onFail = std::move(onFail)](const std::shared_ptr<NSError>& error) { onFail(kq_codeStr(error)); });
}

// A change whose answer is its code alone.
Operation codeChange(const MCSendPermit& permit, const std::string& url, const Json& form,
                     MCDishManager::CodeCallback callback) {
    // Both closures hold their own copy of the callback, since either may be the one to run. An
    // empty callback does not stop the change from being sent; only its answer goes unheard.
    return changePost(
        permit, url, form,
        [callback](const Json& reply) {
            if (callback) callback(codeOf(reply));
        },
        [callback](const std::string& code) {
            if (callback) callback(code);
        });
}

// A request whose answer is one record mapped from `key` of the reply (the
// whole reply when key is nullptr); an absent object maps to an empty record.
template <class R>
Operation recordPost(const std::string& url, const Json& form, const char* key,
                     std::function<void(const Code&, const std::shared_ptr<R>&)> callback) {
    // A null record means the request itself failed, while a reply lacking the object still gives
    // a record, so callers have to look at the code as well. The key is captured as a bare pointer
    // and has to outlive the request, which the string literals passed below do.
    return post(
        url, form,
        [callback, key](const Json& reply) {
            if (callback) callback(codeOf(reply), R::kt_instanceWithDictionary(key ? kt_valueForKey(reply, key) : reply));
        },
        [callback](const std::string& code) {
            if (callback) callback(code, nullptr);
        });
}

// Moves the decimal point two places instead of dividing a double, so no binary rounding creeps
// in: 1250 fen becomes 12.5. A missing price counts as 0.
Json yuan(const std::optional<NSNumber>& fen) {
    if (!fen) return Json(0);
    return NSNumber(fen->decimalValue().multiplyingByPowerOf10(-2)).toJson();
}

// Keeps the amount in fen as a JSON number, for the set meal members; 1250 stays 1250.
Json fenNumber(const std::optional<NSNumber>& fen) { return fen ? fen->toJson() : Json(0); }

// The same amount as text, for the dish's own price field; a missing price is "0".
std::string fenText(const std::optional<NSNumber>& fen) { return fen ? fen->stringValue() : "0"; }

} // namespace

std::shared_ptr<MCDishManager> MCDishManager::sharedInstance() {
    auto& shared = instance();
    // Made on demand, so the first call after a reset builds a new manager.
    if (!shared) shared = std::make_shared<MCDishManager>();
    return shared;
}

// Lets go of the holder's reference only: a manager someone still keeps lives on, next to the one
// the following sharedInstance call makes.
void MCDishManager::resetForTesting() { instance().reset(); }

// ---- building blocks ----------------------------------------------------------

Json MCDishManager::dishParameters(const MCMerchantMenuDish& dish, const std::string& entId, bool forUpdate) {
    // These fields are sent for every dish, with missing text as "". The lists further down are
    // different: an absent or empty one leaves its key out of the form altogether.
    Json form{{"entId", entId},
              {"dishName", dish.dishName().value_or("")},
              {"dishInfo", dish.intro.value_or("")},
              {"dishPic", dish.dishPic.value_or("")},
              {"price", fenText(dish.dishPrice)},
              {"unit", dish.dishUnit()},
              {"dishType", std::to_string(dish.dishType)}};
    // An added dish has no id to send; for an update the id names the dish to change.
    if (forUpdate) form["dishId"] = dish.dishId.value_or("");
    // An empty number is left out rather than sent as empty text.
    if (dish.dishNo && !dish.dishNo->empty()) form["dishNo"] = *dish.dishNo;

    if (dish.groups) {
        std::string ids;
        bool first = true;
        for (const auto& group : *dish.groups) {
            // The flag, and not the text built so far, decides on the comma, so a group without an
            // id still keeps its place. Groups 12 and 15 give "12,15".
            if (!first) ids += ",";
            first = false;
            ids += group ? group->idStr.value_or("") : "";
        }
        // A list that yields no text at all, such as one single group without an id, sends no key.
        if (!ids.empty()) form["dishGroupIdList"] = ids;
    }

    // Nested values travel as JSON text inside a flat form field. When no text can be made of a
    // value, its key stays unset.
    const auto put = [&form](const char* key, const Json& value) {
        if (const auto text = prettyPrintedJson(value); text && !text->empty()) form[key] = *text;
    };

    if (dish.propsList && !dish.propsList->empty()) {
        Json groups = Json::array();
        for (const auto& group : *dish.propsList) {
            // Each attribute group is described twice: names lists its options in order, and
            // available flags them by name. Options 小 (available) and 大 (not) give "小,大" and a 1
            // for 小, a 0 for 大. Since the flags are keyed by name, options sharing a name share
            // one flag, and the last one sets it.
            Json available = Json::object();
            std::string names;
            bool first = true;
            if (group && group->list) {
                for (const auto& option : *group->list) {
                    const std::string name = option ? option->optionName.value_or("") : "";
                    if (!first) names += ",";
                    first = false;
                    names += name;
                    // An unnamed option gets no flag, though it still takes an empty place in
                    // names.
                    if (option && !name.empty()) available[name] = option->isAvailable ? 1 : 0;
                }
            }
            groups.push_back({{"name", group ? group->name.value_or("") : ""},
                              {"option_available", available},
                              {"option", names}});
        }
        put("dishAttrOption", groups);
    }
    if (dish.priceProps && !dish.priceProps->empty()) {
        // Keyed by the combination's options text, so a repeated combination keeps the last price.
        // Prices are in yuan here, unlike the dish's own price, which is sent in fen.
        Json prices = Json::object();
        for (const auto& combination : *dish.priceProps)
            if (combination) prices[combination->options.value_or("")] = yuan(combination->price);
        put("dishAttrOptionPrice", prices);
    }
    if (dish.auxiliary && !dish.auxiliary->empty()) {
        // Keyed by the side dish's name, again in yuan: a side dish of 300 fen is sent as 3. Two
        // side dishes of the same name leave one entry, the later one.
        Json sides = Json::object();
        for (const auto& side : *dish.auxiliary)
            if (side) sides[side->dishName().value_or("")] = yuan(side->dishPrice);
        put("childDishContent", sides);
    }
    if (dish.setMealDishList && !dish.setMealDishList->empty()) {
        Json members = Json::array();
        for (const auto& m : *dish.setMealDishList) {
            if (!m) continue;
            // Side dishes with a count of 0 are not chosen for this member and are skipped. With
            // none left the member still carries an empty array.
            Json sideDish = Json::array();
            if (m->subDishList)
                for (const auto& side : *m->subDishList)
                    if (side && side->num() != 0)
                        sideDish.push_back({{"dishId", side->dishId.value_or("")},
                                            {"dishName", side->dishName().value_or("")},
                                            {"price", fenNumber(side->dishPrice)},
                                            {"num", side->num()}});
            // Member and side dish prices stay in fen, so 300 is sent as 300 here but as 3 in
            // childDishContent. sort carries the member's own order value, not its index in this
            // array.
            members.push_back({{"dishId", m->dishId.value_or("")},
                               {"dishName", m->dishName().value_or("")},
                               {"price", fenNumber(m->dishPrice)},
                               {"num", m->num()},
                               {"attrCombo", m->attrCombo.value_or("")},
                               {"sort", m->sort},
                               {"sideDish", sideDish}});
        }
        put("comboDishlist", members);
    }
    return form;
}

// For a reply that was read whole: a new reader has taken no records beforehand, so every dish
// comes from the arrays in the reply.
MCDishManager::JoinedMenu MCDishManager::joinDishGroups(const Json& reply) { return GroupReplyReader().join(reply); }

// The sink's closures share the lists through read_ and not through the reader itself, so they
// stay valid even if the reader goes first. begin empties both lists, which keeps records of an
// earlier start out of the next one.
MCDishManager::GroupReplyReader::GroupReplyReader() : read_(std::make_shared<Read>()) {
    auto sink = std::make_shared<JsonArrayElementSink>();
    // element files everything not under allDishJa as sold out, so a further key here would need a
    // list of its own there.
    sink->keys = {"allDishJa", "soldOutDishes"};
    sink->begin = [read = read_] { *read = Read(); };
    sink->element = [read = read_](const std::string& key, Json&& element) {
        if (!element.is_object()) return; // describes no dish, as in a whole array
        (key == "allDishJa" ? read->onSale : read->soldOut)
            .push_back(MCMerchantMenuDish::kt_instanceWithDictionary(element));
    };
    sink_ = std::move(sink);
}

// Call this once the reply is complete, and once per reply: it moves the collected records out and
// clears the lists, so a second call would see only what the reply itself still holds.
MCDishManager::JoinedMenu MCDishManager::GroupReplyReader::join(const Json& reply) {
    // The records handed over come first; what the reply still holds (all of
    // an array read whole) follows. No array under the key: no list.
    const auto dishesOf = [&reply](const char* key, MCMerchantMenuDishArray&& taken) {
        // The array has to be present in the reply, even if emptied, for the taken records to
        // count; this keeps an empty menu apart from a reply without one.
        auto rest = MCMerchantMenuDish::kt_instanceArrayWithArray(kt_valueForKey(reply, key));
        if (rest && !taken.empty()) {
            // Appending to the taken records and moving the result back keeps the server's order:
            // three taken and two left over give five, the taken three first.
            taken.insert(taken.end(), std::make_move_iterator(rest->begin()), std::make_move_iterator(rest->end()));
            *rest = std::move(taken);
        }
        return rest;
    };
    JoinedMenu joined;
    joined.dishes = dishesOf("allDishJa", std::move(read_->onSale));
    auto soldOut = dishesOf("soldOutDishes", std::move(read_->soldOut));
    *read_ = Read();
    // An empty sold-out list adds nothing, so dishes stays nullopt when the reply had no on-sale
    // array either.
    if (soldOut && !soldOut->empty()) {
        // Appended in place: a copy of the list would touch every record's count twice.
        if (!joined.dishes) joined.dishes.emplace();
        joined.dishes->insert(joined.dishes->end(), std::make_move_iterator(soldOut->begin()),
                              std::make_move_iterator(soldOut->end()));
    }
    joined.groups = MCDishCategoryGroupInfo::kt_instanceArrayWithArray(kt_valueForKey(reply, "groupInfo"));
    if (joined.groups && !joined.groups->empty()) {
        // Stands in when there is no dish list, so the groups are still filtered, against nothing.
        const MCMerchantMenuDishArray none;
        const MCMerchantMenuDishArray& dishes = joined.dishes ? *joined.dishes : none;
        // Built once for all groups, and only after the sold-out dishes were appended; dishes
        // added later would be missing from it. The list must not change while the groups are
        // being filled.
        const auto index = MCDishCategoryGroupInfo::indexDishes(dishes);
        for (const auto& group : *joined.groups) group->filtAllDishsInGroup(dishes, index);
    }
    return joined;
}

// ---- dishes ----------------------------------------------------------------------

Operation MCDishManager::queryDishUnit(UnitsCallback completion) {
    return post(
        sessionURL("/dishManage/queryDishUnit.action"), Json{{"entId", entId()}},
        [completion](const Json& reply) {
            // The units are passed on whatever the code says, so the caller checks the code first.
            // A failed request gives nullopt instead of a list.
            if (completion) completion(codeOf(reply), MCDishUnit::kt_instanceArrayWithArray(kt_valueForKey(reply, "dishUnit")));
        },
        [completion](const std::string& code) {
            if (completion) completion(code, std::nullopt);
        });
}

Operation MCDishManager::addNewDishUnit(const MCSendPermit& permit, const std::optional<std::string>& unit,
                                        CodeCallback callback) {
    // A missing unit is sent as empty text; nothing is checked on this side.
    return codeChange(permit, sessionURL("/order/addUnitofDish.action"),
                      Json{{"entId", entId()}, {"unit", unit.value_or("")}}, std::move(callback));
}

Operation MCDishManager::deleteDishUnit(const MCSendPermit& permit, const std::optional<std::string>& dishUnitId,
                                        CodeCallback callback) {
    return codeChange(permit, sessionURL("/dishManage/deleteDishUnit.action"),
                      Json{{"entId", entId()}, {"dishUnitId", dishUnitId.value_or("")}}, std::move(callback));
}

Operation MCDishManager::addNewDish(const MCSendPermit& permit, const std::shared_ptr<MCMerchantMenuDish>& dish,
                                    CodeCallback callback) {
    // Without a dish the form of an empty record is sent instead of returning early, so the
    // callback is still answered.
    const Json form = dish ? dishParameters(*dish, entId(), false) : dishParameters(MCMerchantMenuDish{}, entId(), false);
    return codeChange(permit, sessionURL("/order/addDish.action"), form, std::move(callback));
}

Operation MCDishManager::updateDish(const MCSendPermit& permit, const std::shared_ptr<MCMerchantMenuDish>& dish,
                                    CodeCallback callback) {
    // The true adds the dishId field, the only difference from the form of an added dish; without
    // a dish it is empty.
    const Json form = dish ? dishParameters(*dish, entId(), true) : dishParameters(MCMerchantMenuDish{}, entId(), true);
    return codeChange(permit, sessionURL("/order/updateDish.action"), form, std::move(callback));
}

Operation MCDishManager::saleDish(const MCSendPermit& permit, const std::optional<std::string>& dishId,
                                  CodeCallback callback) {
    return codeChange(permit, sessionURL("/dishManage/dishOnSell.action"),
                      Json{{"dishId", dishId.value_or("")}, {"entId", entId()}}, std::move(callback));
}

Operation MCDishManager::shelveDish(const MCSendPermit& permit, const std::optional<std::string>& dishId,
                                    ShelveCallback callback) {
    // Uses changePost directly because the answer holds more than its code: the records under
    // "dishes" go to the callback too, and a failed request gives none.
    return changePost(
        permit, sessionURL("/dishManage/dishOffSell.action"), Json{{"dishId", dishId.value_or("")}, {"entId", entId()}},
        [callback](const Json& reply) {
            if (callback)
                callback(codeOf(reply), MCShelveInCoureInfo::kt_instanceArrayWithArray(kt_valueForKey(reply, "dishes")));
        },
        [callback](const std::string& code) {
            if (callback) callback(code, std::nullopt);
        });
}

Operation MCDishManager::deleteDish(const MCSendPermit& permit, const std::optional<std::string>& dishId,
                                    CodeCallback callback) {
    return codeChange(permit, sessionURL("/order/deleteDish.action"),
                      Json{{"dishId", dishId.value_or("")}, {"entId", entId()}}, std::move(callback));
}

Operation MCDishManager::queryShelveDish(DishesCallback callback) {
    return post(
        sessionURL("/dishManage/queryOffSellDishes.action"), Json{{"entId", entId()}},
        [callback](const Json& reply) {
            // The off-sale dishes come under the same key as the on-sale ones in the group query,
            // but are mapped directly, with no groups to join.
            if (callback)
                callback(codeOf(reply), MCMerchantMenuDish::kt_instanceArrayWithArray(kt_valueForKey(reply, "allDishJa")));
        },
        [callback](const std::string& code) {
            if (callback) callback(code, std::nullopt);
        });
}

Operation MCDishManager::sortDish(const MCSendPermit& permit, const std::string& dishInfo, CodeCallback callback) {
    // dishInfo is sent exactly as the caller composed it.
    return codeChange(permit, sessionURL("/dishManage/dishSort.action"),
                      Json{{"dishInfo", dishInfo}, {"entId", entId()}}, std::move(callback));
}

Operation MCDishManager::queryDishGroups(GroupsCallback callback) {
    // A menu of thousands of dishes is made into records while its reply is
    // read, each dish while its JSON is still in the cache.
    auto reader = callback ? std::make_shared<GroupReplyReader>() : nullptr;
    // The sink fills the reader while the body is being read, and the reply closure joins the
    // result afterwards. That closure holds the reader, which keeps it alive until then. Without a
    // callback there is no reader, and the request is still sent.
    return post(
        sessionURL("/groupManage/queryDishGroup.action"), Json{{"entId", entId()}},
        [callback, reader](const Json& reply) {
            if (!callback) return;
            auto joined = reader->join(reply);
            callback(codeOf(reply), joined.dishes, joined.groups);
        },
        [callback](const std::string& code) {
            if (callback) callback(code, std::nullopt, std::nullopt);
        },
        reader ? reader->sink() : nullptr);
}

// ---- dish groups -------------------------------------------------------------------

Operation MCDishManager::addDishGroup(const MCSendPermit& permit, const MCAddDishGroupParam& param,
                                      CodeCallback callback) {
    // The form is the param alone. entId is not added here, unlike in deleteDishGroup, so the
    // param has to bring it; renaming and transferring work the same way.
    return codeChange(permit, sessionURL("/groupManage/addDishGroup.action"), kt_dictionary(param),
                      std::move(callback));
}

Operation MCDishManager::renameDishGroup(const MCSendPermit& permit, const MCRenameDishGroupParam& param,
                                         CodeCallback callback) {
    return codeChange(permit, sessionURL("/groupManage/renameDishGroup.action"), kt_dictionary(param),
                      std::move(callback));
}

Operation MCDishManager::deleteDishGroup(const MCSendPermit& permit, const std::optional<std::string>& groupId,
                                         CodeCallback callback) {
    return codeChange(permit, sessionURL("/groupManage/deleteDishGroup.action"),
                      Json{{"groupId", groupId.value_or("")}, {"entId", entId()}}, std::move(callback));
}

Operation MCDishManager::transferDishGroup(const MCSendPermit& permit, const MCTransferDishGroupParam& param,
                                           CodeCallback callback) {
    return codeChange(permit, sessionURL("/groupManage/transferDishGroup.action"), kt_dictionary(param),
                      std::move(callback));
}

Operation MCDishManager::sortDishGroup(const MCSendPermit& permit, const std::optional<std::string>& sortDishGroup,
                                       CodeCallback callback) {
    // The new order is text the caller has already put together; a missing one is sent empty.
    return codeChange(permit, sessionURL("/groupManage/sortDishGroup.action"),
                      Json{{"sortDishGroup", sortDishGroup.value_or("")}, {"entId", entId()}}, std::move(callback));
}

Operation MCDishManager::changeDishGroup(const MCSendPermit& permit, const std::optional<std::string>& dishGroupInfo,
                                         CodeCallback callback) {
    return codeChange(permit, sessionURL("/dishManage/changeDishGroup.action"),
                      Json{{"dishGroupInfo", dishGroupInfo.value_or("")}, {"entId", entId()}}, std::move(callback));
}

// ---- sold out and automatic recovery -----------------------------------------------------

Operation MCDishManager::loadSoldOutList(SoldOutListCallback completion) {
    // With no key the whole reply is mapped into the record, which suits an answer whose fields
    // lie at the top level.
    return recordPost<MCSoldOutDishes>(fixedURL("dishManage/querySoldOutDishes.action"), Json::object(), nullptr,
                                       std::move(completion));
}

Operation MCDishManager::postSoldOutListParam(const MCSendPermit& permit, const Json& param,
                                              SoldOutCallback completion) {
    // Anything but an object becomes an empty form, so the lookup of dishId below works on an
    // object.
    const Json form = param.is_object() ? param : Json::object();
    std::optional<std::string> sentIds;
    // Kept from the form for the callback, as text only; a dishId of another type counts as not
    // given.
    if (const auto it = form.find("dishId"); it != form.end() && it->is_string()) sentIds = it->get<std::string>();
    return changePost(
        permit, fixedURL("dishManage/initDishesSoldOut.action"), form,
        [completion, sentIds](const Json& reply) {
            if (!completion) return;
            const Code code = codeOf(reply);
            // With code "10" the callback gets back the ids that were sent: "12,15" sent comes
            // back as "12,15", and "" stands for none given. With any other code it gets nullopt,
            // so the ids are present exactly when the code is "10".
            completion(code, code == "10" ? std::optional<std::string>(sentIds.value_or("")) : std::nullopt,
                       MCInitDishesSoldOut::kt_instanceWithDictionary(reply));
        },
        [completion](const std::string& code) {
            if (completion) completion(code, std::nullopt, nullptr);
        });
}

Operation MCDishManager::postSoldOutListParam(const MCSendPermit& permit, const Json& param,
                                              CodeCallback completionRecover) {
    // Same name and parameters as the overload above, but a different request: the callback's type
    // alone decides whether dishes are set sold out or recovered. Changing a callback's signature
    // at a call site can therefore switch the operation.
    return codeChange(permit, fixedURL("dishManage/recoverSoldOutDishes.action"),
                      param.is_object() ? param : Json::object(), std::move(completionRecover));
}

Operation MCDishManager::updateAutoSetWithState(const MCSendPermit& permit, const std::string& status,
                                                CodeCallback completionHandel) {
    return codeChange(permit, fixedURL("dishManage/updateAutoSet.action"), Json{{"entId", entId()}, {"status", status}},
                      std::move(completionHandel));
}

Operation MCDishManager::queryAutoSetStatusCompletionHandel(AutoSetStatusCallback completion) {
    return post(
        fixedURL("dishManage/queryAutoSetStatus.action"), Json{{"entId", entId()}},
        [completion](const Json& reply) {
            if (!completion) return;
            const Json& status = kt_valueForKey(reply, "status");
            std::optional<std::string> text;
            // A status of 1 and one of "1" both reach the caller as "1"; a missing one, or one of
            // another type, as nullopt.
            if (status.is_string()) text = status.get<std::string>();
            else if (status.is_number()) text = status.dump();
            completion(codeOf(reply), text);
        },
        [completion](const std::string& code) {
            if (completion) completion(code, std::nullopt);
        });
}

// ---- set meals ------------------------------------------------------------------------------

Operation MCDishManager::getSetQuery(SetMealsCallback completion) {
    return recordPost<MCQuerySetMeal>(fixedURL("order/querySetMealDishList.action"), Json::object(), nullptr,
                                      std::move(completion));
}

Operation MCDishManager::querSetMealDetail(const std::string& dishId, DishCallback completionRecover) {
    // The dish sits under "dishDesc". A reply without it still gives a record, an empty one, so a
    // non-null result does not prove that the dish was found.
    return recordPost<MCMerchantMenuDish>(sessionURL("order/queryDishInfoById.action"),
                                          Json{{"dishId", dishId}, {"entId", entId()}}, "dishDesc",
                                          std::move(completionRecover));
}

Operation MCDishManager::SetMealUp(const MCSendPermit& permit, const std::string& dishId,
                                   CodeCallback completionRecover) {
    // The same action as saleDish, but sent to the fixed root and without entId.
    return codeChange(permit, fixedURL("/dishManage/dishOnSell.action"), Json{{"dishId", dishId}},
                      std::move(completionRecover));
}

Operation MCDishManager::SetMealDown(const MCSendPermit& permit, const std::string& dishId,
                                     CodeCallback completionRecover) {
    // Shares its action with shelveDish, yet reports only the code: records the reply may hold
    // under "dishes" are not passed on.
    return codeChange(permit, fixedURL("/dishManage/dishOffSell.action"), Json{{"dishId", dishId}},
                      std::move(completionRecover));
}

Operation MCDishManager::SetMealdelete(const MCSendPermit& permit, const std::string& dishId,
                                       CodeCallback completionRecover) {
    // Unlike the two set meal changes above, this one sends entId along with the dish id.
    return codeChange(permit, fixedURL("/order/deleteDish.action"), Json{{"dishId", dishId}, {"entId", entId()}},
                      std::move(completionRecover));
}

Operation MCDishManager::sortsetMeal(const MCSendPermit& permit, const std::optional<std::string>& dishInfo,
                                     CodeCallback callback) {
    // The counterpart of sortDish on the fixed root, again without entId.
    return codeChange(permit, fixedURL("/dishManage/dishSort.action"), Json{{"dishInfo", dishInfo.value_or("")}},
                      std::move(callback));
}

// ---- special dishes and rolling ads -------------------------------------------------------------

Operation MCDishManager::completionHandle(SpecialDishesCallback completion) {
    return recordPost<MCSpecialDishesModel>(fixedURL("dishManage/querySpecialDishes.action"), Json::object(), nullptr,
                                            std::move(completion));
}

Operation MCDishManager::neverRecommandParam(const MCSendPermit& permit, const Json& param,
                                             CodeCallback completionRecover) {
    // A param that is not an object is sent as an empty form; the request goes out either way.
    return codeChange(permit, fixedURL("dishManage/neverRecommand.action"), param.is_object() ? param : Json::object(),
                      std::move(completionRecover));
}

Operation MCDishManager::GetAdversiement(AdCallback completion) {
    // Only the "rollingAds" object is mapped, while the code is still read from the top of the
    // reply.
    return recordPost<MCadQuery>(fixedURL("order/queryRollingAds.action"), Json::object(), "rollingAds",
                                 std::move(completion));
}

Operation MCDishManager::UpdateAdAdversiement(const MCSendPermit& permit, const MCadQuery& ad,
                                              CodeCallback completionRecover) {
    // All three fields go out on every update, a missing one as empty text. A caller switching
    // only the status has to pass the content and the id as well.
    return codeChange(permit, fixedURL("order/updateRollingAds.action"),
                      Json{{"adsContent", ad.adsContent.value_or("")},
                           {"adsStatus", ad.adsStatus.value_or("")},
                           {"adsId", ad.adsId.value_or("")}},
                      std::move(completionRecover));
}
