#pragma once
// The dish manager: every menu-maintenance request of the store - units,
// dishes and set meals, sale state, dish order, dish groups, sold-out dishes
// with automatic recovery, special dishes and the store's rolling ads. It
// keeps no state: each request reads the session's store server address
// (`appNodeUrl`) and store id afresh.
//
// Two bases: the session base (`appNodeUrl`) and the fixed base (the service
// root joined with "helpdesk"); a path is joined to its base with exactly one
// "/". Every request is a session request (40 s, ";jsessionid=", one silent
// re-login on "111"). A change (every method that takes an MCSendPermit
// first) is sent only under that permit, which a screen's change() send
// hands it (MCHttpUtil::postChangeJsonNeedLogin); a read needs none
// (MCHttpUtil::postRequestJsonNeedLogin):
// - no session: nothing is sent, NothingSent is returned, no completion runs;
// - no network: the completion gets "-501" before the call returns
//   (AnsweredAlready);
// - any other failure: the error's code as text and nil payload;
// - a reply: its "returnCode" as text (nil when it has none - a failure to
//   callers) and the payload mapped from it.
// Completions run at most once, on the main thread; a nil completion sends
// the request and ignores the answer. The manager shows nothing itself.
//
// Money: whole fen everywhere (`price` of a dish and inside `comboDishlist`),
// except the values of `dishAttrOptionPrice` and `childDishContent`, which are
// yuan as exact decimals (1250 fen travels as 12.5 there).

#include "Classes/core/MCSendPermit.h"
#include "Classes/core/MCSentRequest.h"
#include "Classes/ordering/MCMerchantMenuDishArray.h"
#include "Platform/Foundation/HTTPClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCAddDishGroupParam;
class MCDishCategoryGroupInfo;
class MCDishUnit;
class MCInitDishesSoldOut;
class MCMerchantMenuDish;
class MCQuerySetMeal;
class MCRenameDishGroupParam;
class MCShelveInCoureInfo;
class MCSoldOutDishes;
class MCTransferDishGroupParam;
class MCadQuery;

class MCDishManager {
public:
    using Operation = MCSentRequest;
    using Code = std::optional<std::string>; // nil: the reply had no returnCode
    using CodeCallback = std::function<void(const Code& code)>;
    using UnitsCallback =
        std::function<void(const Code& code, const std::optional<std::vector<std::shared_ptr<MCDishUnit>>>& units)>;
    using ShelveCallback = std::function<void(
        const Code& code, const std::optional<std::vector<std::shared_ptr<MCShelveInCoureInfo>>>& setMeals)>;
    using DishesCallback = std::function<void(const Code& code, const std::optional<MCMerchantMenuDishArray>& dishes)>;
    using GroupsCallback = std::function<void(
        const Code& code, const std::optional<MCMerchantMenuDishArray>& dishes,
        const std::optional<std::vector<std::shared_ptr<MCDishCategoryGroupInfo>>>& groups)>;
    using SoldOutListCallback = std::function<void(const Code& code, const std::shared_ptr<MCSoldOutDishes>& list)>;
    // Marking dishes sold out: on "10" (set meals hold some of the dishes)
    // `heldDishIds` is the `dishId` text that was sent and `answer->dishes`
    // names the set meals; otherwise `heldDishIds` is nil.
    using SoldOutCallback = std::function<void(const Code& code, const std::optional<std::string>& heldDishIds,
                                               const std::shared_ptr<MCInitDishesSoldOut>& answer)>;
    using AutoSetStatusCallback = std::function<void(const Code& code, const std::optional<std::string>& status)>;
    using SetMealsCallback = std::function<void(const Code& code, const std::shared_ptr<MCQuerySetMeal>& setMeals)>;
    using DishCallback = std::function<void(const Code& code, const std::shared_ptr<MCMerchantMenuDish>& dish)>;
    using SpecialDishesCallback =
        std::function<void(const Code& code, const std::shared_ptr<MCSoldOutDishes>& special)>; // MCSpecialDishesModel
    using AdCallback = std::function<void(const Code& code, const std::shared_ptr<MCadQuery>& ad)>;

    static std::shared_ptr<MCDishManager> sharedInstance();
    // Test-only: forgets the instance.
    static void resetForTesting();

    // ---- dishes (session base) ---------------------------------------------
    Operation queryDishUnit(UnitsCallback completion);
    Operation addNewDishUnit(const MCSendPermit& permit, const std::optional<std::string>& unit, CodeCallback callback);
    Operation deleteDishUnit(const MCSendPermit& permit, const std::optional<std::string>& dishUnitId,
                             CodeCallback callback);
    // "10": the dish number is used already; "20": the name is.
    Operation addNewDish(const MCSendPermit& permit, const std::shared_ptr<MCMerchantMenuDish>& dish,
                         CodeCallback callback);
    Operation updateDish(const MCSendPermit& permit, const std::shared_ptr<MCMerchantMenuDish>& dish,
                         CodeCallback callback);
    Operation saleDish(const MCSendPermit& permit, const std::optional<std::string>& dishId, CodeCallback callback);
    // "10": set meals hold the dish; it stays on sale and the list names them.
    Operation shelveDish(const MCSendPermit& permit, const std::optional<std::string>& dishId, ShelveCallback callback);
    Operation deleteDish(const MCSendPermit& permit, const std::optional<std::string>& dishId, CodeCallback callback);
    Operation queryShelveDish(DishesCallback callback);
    Operation sortDish(const MCSendPermit& permit, const std::string& dishInfo, CodeCallback callback);
    // All dishes (on sale, then sold out) and all groups, each group with its
    // dishes and each dish with its groups.
    Operation queryDishGroups(GroupsCallback callback);

    // ---- dish groups (session base) ----------------------------------------
    Operation addDishGroup(const MCSendPermit& permit, const MCAddDishGroupParam& param, CodeCallback callback);
    Operation renameDishGroup(const MCSendPermit& permit, const MCRenameDishGroupParam& param, CodeCallback callback);
    // "10": the group still holds dishes and is kept.
    Operation deleteDishGroup(const MCSendPermit& permit, const std::optional<std::string>& groupId,
                              CodeCallback callback);
    Operation transferDishGroup(const MCSendPermit& permit, const MCTransferDishGroupParam& param,
                                CodeCallback callback);
    Operation sortDishGroup(const MCSendPermit& permit, const std::optional<std::string>& sortDishGroup,
                            CodeCallback callback);
    Operation changeDishGroup(const MCSendPermit& permit, const std::optional<std::string>& dishGroupInfo,
                              CodeCallback callback);

    // ---- sold out and automatic recovery (fixed base) ------------------------
    static Operation loadSoldOutList(SoldOutListCallback completion);
    // The caller's form unchanged: dishId (ids joined with ","), type "1",
    // forceUpdate "1" once the holding set meals may be sold out too.
    static Operation postSoldOutListParam(const MCSendPermit& permit, const Json& param, SoldOutCallback completion);
    // Recovery: {dishId, type "1"} for one dish, {type "0"} for all.
    static Operation postSoldOutListParam(const MCSendPermit& permit, const Json& param,
                                          CodeCallback completionRecover);
    static Operation updateAutoSetWithState(const MCSendPermit& permit, const std::string& status,
                                            CodeCallback completionHandel);
    // The reply's "status" as it comes (nil when missing).
    static Operation queryAutoSetStatusCompletionHandel(AutoSetStatusCallback completion);

    // ---- set meals (fixed base, but the detail: session base) ---------------
    static Operation getSetQuery(SetMealsCallback completion);
    static Operation querSetMealDetail(const std::string& dishId, DishCallback completionRecover);
    static Operation SetMealUp(const MCSendPermit& permit, const std::string& dishId, CodeCallback completionRecover);
    static Operation SetMealDown(const MCSendPermit& permit, const std::string& dishId, CodeCallback completionRecover);
    static Operation SetMealdelete(const MCSendPermit& permit, const std::string& dishId,
                                   CodeCallback completionRecover);
    Operation sortsetMeal(const MCSendPermit& permit, const std::optional<std::string>& dishInfo,
                          CodeCallback callback);

    // ---- special dishes and rolling ads (fixed base) --------------------------
    static Operation completionHandle(SpecialDishesCallback completion);
    // The caller's form unchanged: dishId, groupId (the special-dish group).
    static Operation neverRecommandParam(const MCSendPermit& permit, const Json& param, CodeCallback completionRecover);
    static Operation GetAdversiement(AdCallback completion);
    static Operation UpdateAdAdversiement(const MCSendPermit& permit, const MCadQuery& ad,
                                          CodeCallback completionRecover);

    // ---- building blocks --------------------------------------------------------
    // The form of an add (or, with dishId, an update) of the dish.
    static Json dishParameters(const MCMerchantMenuDish& dish, const std::string& entId, bool forUpdate);
    // The group reply joined: dishes on sale then sold out, groups filled.
    struct JoinedMenu {
        std::optional<MCMerchantMenuDishArray> dishes;
        std::optional<std::vector<std::shared_ptr<MCDishCategoryGroupInfo>>> groups;
    };
    static JoinedMenu joinDishGroups(const Json& reply);
    // The group reply's dishes made into records while the reply is read:
    // sink() takes the elements of "allDishJa" and "soldOutDishes" one at a
    // time (parseJsonHandingOver), so the whole menu never stands as one JSON
    // value; join() then gives what joinDishGroups gives for the whole reply.
    // One reader per request; its sink starts afresh with every reply read.
    class GroupReplyReader {
    public:
        GroupReplyReader();
        const std::shared_ptr<const JsonArrayElementSink>& sink() const { return sink_; }
        // The reply as read through sink(): its dish arrays stand empty.
        JoinedMenu join(const Json& reply);

    private:
        struct Read {
            MCMerchantMenuDishArray onSale, soldOut;
        };
        std::shared_ptr<Read> read_;
        std::shared_ptr<const JsonArrayElementSink> sink_;
    };
};
