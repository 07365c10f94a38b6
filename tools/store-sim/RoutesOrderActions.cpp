// Actions on an order and new orders: cancelling, seating at a desk, print
// marks, the store's note, reducing dishes (with or without a refund) and the
// refund a reduction would give, the payment collection link, a new order
// placed by the staff, and dishes added to a running order (on the service
// root under "helpdesk"). Each checks every form field it needs before it
// changes anything: a missing or malformed field answers "01" and leaves the
// world as it was. The changes go into the store's order data in the world, so
// the next list or detail reply shows them.
//
// Codes: "01" missing or malformed field; "02" unknown order; "03" the order's
// status is no longer the one sent, or the order is past the action; reducing
// with a refund: "20" the refund is more than the diner paid less earlier
// refunds; new order: "10" a dish is sold out, "20" the total is not the sum
// of its lines; added dishes: "10" the order is finished or a dish cannot be
// ordered.
//
// Every change tells the store's other devices (push 1113, orderChanged).

#include "OrderStore.h"
#include "Sim.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

namespace sim {
namespace {


// Checks presence only; a field sent empty still passes. Callers that need a value test for
// emptiness themselves, which is how saveNote can accept an empty note and an empty servingId.
bool hasAll(const Call& c, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (!c.has(k)) return false;
    return true;
}

// The five codes an order can carry here; a status outside them is a malformed field ("01"), while
// a known code that no longer fits the order is a "03".
bool isStatus(const std::string& s) { return s == "00" || s == "01" || s == "05" || s == "06" || s == "10"; }
// Leaves out "06" and "10", the two codes the history list shows, so an order past them can no
// longer be cancelled, seated, reduced or added to.
bool isCurrentStatus(const std::string& s) { return s == "00" || s == "01" || s == "05"; }


// The order an action names, checked against the status sent.
Json* orderForAction(Call& c, World& w, Json& failure) {
    // Fills failure only when it returns null, so callers return failure at once in that case. The
    // pointer it returns otherwise leads into the world's own order data, and writing through it
    // is the change itself.
    if (!hasAll(c, {"orderId", "orderStatus"}) || c.param("orderId").empty() || !isStatus(c.param("orderStatus"))) {
        failure = badField();
        return nullptr;
    }
    Json* order = findOrder(orderStore(w, c.session->entId), c.param("orderId"));
    if (!order) {
        failure = fail("02", "订单不存在");
        return nullptr;
    }
    // Guards against a stale list on the app: if one device has seated a "00" order and made it
    // "05", a second device still sending "00" gets "03" instead of acting on the newer state. The
    // caller must still check that the status allows its action, since a finished order sent with
    // "06" passes here.
    if (order->value("status", "") != c.param("orderStatus")) {
        failure = fail("03", "订单已被处理");
        return nullptr;
    }
    return order;
}

void touch(Json& order) { order["updateTime"] = chinaNow(); }

// ---- blocks (the counts of an order's contents by kind) ----

const char* blockNameOf(long long groupType) {
    // Kinds 0 and 3 share one name, so their portions add up in a single block entry. A null name
    // tells addToBlock to leave the counts alone.
    switch (groupType) {
    case 0:
    case 3: return "菜品";
    case 1: return "主食";
    case 2: return "餐位";
    default: return nullptr; // tableware is not counted
    }
}

// Adds delta to the entry with the kind's name, or creates the entry if the order has none. A
// count stops at 0: an entry of 2 changed by -3 becomes 0 and stays in the list.
void addToBlock(Json& order, long long groupType, long long delta) {
    const char* name = blockNameOf(groupType);
    if (!name || delta == 0) return;
    Json& blocks = order["block"];
    if (!blocks.is_array()) blocks = Json::array();
    for (auto& b : blocks) {
        if (b.value("blockName", "") != name) continue;
        b["blockCount"] = std::max(0LL, b.value("blockCount", 0LL) + delta);
        return;
    }
    // A reduction of a kind that has no entry is dropped here, so no block starts with a negative
    // count.
    if (delta > 0) blocks.push_back({{"blockName", name}, {"blockCount", delta}});
}

// Moves the order's money fields together, with a negative delta for a reduction. Only the unpaid
// amount is floored at 0: taking 500 off a fully paid order of 3000 leaves both totals at 2500 and
// the unpaid amount at 0, and giving money back is recorded separately in refundAmount.
void addToTotals(Json& order, long long delta) {
    order["summaryPriceByFen"] = fenOf(order, "summaryPriceByFen") + delta;
    order["totalPrice"] = fenOf(order, "totalPrice") + delta;
    order["unPayAmount"] = std::max(0LL, fenOf(order, "unPayAmount") + delta);
}

// ---- the reduce-dishes text ----

struct ReduceLine {
    // Together, dishName, attrCombo and groupType identify equal lines; dishListId names the
    // preferred line and may be empty.
    std::string dishName, attrCombo, dishListId, orderDishListId;
    long long groupType = 0;
    long long reduceNum = 0;
};

// Returns false for a missing key or another type and then leaves out untouched. The caller must
// already know that o is an object.
bool textField(const Json& o, const char* key, std::string& out) {
    const auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// Strict on the type: 2 is accepted, but the text "2" and the fraction 2.0 are refused, so counts
// and fen amounts never go through rounding.
bool intField(const Json& o, const char* key, long long& out) {
    const auto it = o.find(key);
    if (it == o.end() || !it->is_number_integer()) return false;
    out = it->get<long long>();
    return true;
}

// dishData: {"orderId": text, "reduceInfo": [{dishName, price, reduceNum,
// groupType, attrCombo, orderDishListId, dishListId}, ...]}.
bool readDishData(const std::string& text, std::string& orderId, std::vector<ReduceLine>& lines) {
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object, so
    // bad text ends as a false return and the caller's "01" rather than as a thrown error.
    const Json data = Json::parse(text, nullptr, false);
    if (!data.is_object() || !textField(data, "orderId", orderId) || orderId.empty()) return false;
    const auto info = data.find("reduceInfo");
    if (info == data.end() || !info->is_array() || info->empty()) return false;
    // One bad entry refuses the whole text. Entries read before it may already be in lines, so a
    // caller must not use lines after a false return.
    for (const auto& e : *info) {
        if (!e.is_object()) return false;
        ReduceLine l;
        // The price must be present and numeric but is not kept: the amounts of a reduction come
        // from the order's own lines through portionPrice.
        const auto price = e.find("price");
        if (price == e.end() || !price->is_number()) return false;
        if (!textField(e, "dishName", l.dishName) || !textField(e, "attrCombo", l.attrCombo) ||
            !textField(e, "dishListId", l.dishListId) || !textField(e, "orderDishListId", l.orderDishListId) ||
            !intField(e, "groupType", l.groupType) || !intField(e, "reduceNum", l.reduceNum) || l.reduceNum < 1)
            return false;
        lines.push_back(std::move(l));
    }
    return true;
}

// A dish line of the order where it lies: the list that holds it and the
// order (or sub-order) it belongs to.
struct LineRef {
    // Holds the array and a position rather than the line itself, so a reference is good only
    // while that array keeps its order and length. That is why applyReduction removes lines only
    // after the whole plan has been carried out.
    Json* list;
    size_t index;
    Json* owner;
    Json& line() const { return (*list)[index]; }
};

// Walks depth first, so a dish comes before its own side dishes. Side dishes keep the owner of
// their main dish, which is what lets a reduction find the sub-order whose sum has to fall.
void collectLines(Json& owner, Json& list, std::vector<LineRef>& out) {
    if (!list.is_array()) return;
    for (size_t i = 0; i < list.size(); ++i) {
        out.push_back({&list, i, &owner});
        // The contains test comes first because operator[] on a mutable object would insert a null
        // subDishList into lines without one.
        if (list[i].contains("subDishList")) collectLines(owner, list[i]["subDishList"], out);
    }
}

// Every line of the order and its sub-orders (nothing is added to the order
// on the way: a failed check must leave it as it was).
std::vector<LineRef> allLines(Json& order) {
    // The order's own lines come first and then those of the sub-orders in turn; planReduction
    // relies on this sequence when it spreads a reduction over equal lines.
    std::vector<LineRef> out;
    if (order.contains("dishList")) collectLines(order, order["dishList"], out);
    if (order.contains("subOrderList") && order["subOrderList"].is_array())
        for (auto& sub : order["subOrderList"])
            if (sub.is_object() && sub.contains("dishList")) collectLines(sub, sub["dishList"], out);
    return out;
}

// What one portion of a line costs, as the app counts what it takes off: the
// dish with its side dishes (mainAndCurrentSubPrice) for a line that has
// them, else the dish's own price.
long long portionPrice(const Json& line) {
    // Only a non-empty subDishList counts as having sides. A dish at 2000 with one side at 300
    // costs 2300 a portion, and the same dish with an empty list costs its dishPriceByFen of 2000.
    const auto sides = line.find("subDishList");
    const bool withSides = sides != line.end() && sides->is_array() && !sides->empty();
    return fenOf(line, withSides ? "mainAndCurrentSubPrice" : "dishPriceByFen");
}

// How many portions to take off which line: the line named by dishListId
// first, then the other lines of the same dish, kind and attributes in the
// order's order (the app merges equal lines of sub-orders into one).
struct Take {
    LineRef ref;
    long long count;
};

// Works out the reduction without changing the order, so refundByReduce can use it for a quote and
// reduceDishes can still refuse afterwards. It sets fen to the sum of count times portion price
// over the takes. On false, plan and fen hold partial results and must be dropped.
bool planReduction(Json& order, const std::vector<ReduceLine>& lines, std::vector<Take>& plan, long long& fen) {
    std::vector<LineRef> all = allLines(order);
    // Tracks what is still free on each line across all entries of the request. Without it, two
    // entries that match the same line of 2 portions could each take 2.
    std::vector<long long> left(all.size());
    for (size_t i = 0; i < all.size(); ++i) left[i] = all[i].line().value("num", 0LL);
    fen = 0;
    for (const auto& r : lines) {
        // Candidates are gathered in order of preference: first the line with the requested
        // dishListId, then its equals. The second loop skips that id so the named line is not
        // listed twice; with an empty dishListId the first loop finds nothing and all equal lines
        // are candidates.
        std::vector<size_t> candidates;
        for (size_t i = 0; i < all.size(); ++i)
            if (!r.dishListId.empty() && all[i].line().value("dishListId", "") == r.dishListId) candidates.push_back(i);
        for (size_t i = 0; i < all.size(); ++i) {
            const Json& l = all[i].line();
            if (l.value("dishName", "") == r.dishName && l.value("attrCombo", "") == r.attrCombo &&
                l.value("groupType", 0LL) == r.groupType &&
                (r.dishListId.empty() || l.value("dishListId", "") != r.dishListId))
                candidates.push_back(i);
        }
        // Takes as much as each candidate has until the need is met. Asking for 4 when the named
        // line has 2 and an equal line has 3 gives takes of 2 and 2; at 1000 a portion, fen grows
        // by 4000.
        long long need = r.reduceNum;
        for (size_t i : candidates) {
            const long long k = std::min(need, left[i]);
            if (k <= 0) continue;
            left[i] -= k;
            need -= k;
            plan.push_back({all[i], k});
            fen += k * portionPrice(all[i].line());
            if (need == 0) break;
        }
        // The candidates together hold fewer portions than asked for, which also covers a dish
        // that matches no line. The whole request fails, not just this entry.
        if (need > 0) return false;
    }
    return true;
}

// Lines with no portion left go, side dishes first.
void dropEmptyLines(Json& list) {
    // Rebuilds the list from the lines that still have portions, moving them over. A main dish at
    // 0 goes together with its remaining side dishes, since they live inside it.
    if (!list.is_array()) return;
    Json kept = Json::array();
    for (auto& line : list) {
        if (line.contains("subDishList")) dropEmptyLines(line["subDishList"]);
        if (line.value("num", 0LL) > 0) kept.push_back(std::move(line));
    }
    list = std::move(kept);
}

// Carries out a plan that planReduction made for this same order, with nothing changed in between.
// For each take it lowers the line, records what was removed, and brings the order's totals, the
// sub-order's sum and the block counts into step.
void applyReduction(Json& order, const std::vector<Take>& plan) {
    Json& reduced = order["reduceDishList"];
    if (!reduced.is_array()) reduced = Json::array();
    for (const auto& t : plan) {
        Json& line = t.ref.line();
        // The price per portion, by the same rule as in planReduction, so the totals fall by
        // exactly the amount that was planned.
        const long long price = portionPrice(line);
        const long long group = line.value("groupType", 0LL);
        line["num"] = line.value("num", 0LL) - t.count;
        // The record describes only the portions removed by this take: taking 2 from a line of 5
        // records 2 in all three counts, while the line itself stays with 3.
        Json gone = {{"dishListId", line.value("dishListId", "")},
                     {"orderId", line.value("orderId", order.value("orderId", ""))},
                     {"dishName", line.value("dishName", "")},
                     {"dishPriceByFen", fenOf(line, "dishPriceByFen")},
                     {"num", t.count},
                     {"originalNum", t.count},
                     {"cancellNum", t.count},
                     {"groupType", group},
                     {"dishType", line.value("dishType", 0LL)},
                     {"dishUnit", line.value("dishUnit", "")},
                     {"mainAndCurrentSubPrice", price}};
        if (!line.value("attrCombo", "").empty()) gone["attrCombo"] = line["attrCombo"];
        // The side dishes go with the portions they came with.
        if (line.contains("subDishList") && line["subDishList"].is_array() && !line["subDishList"].empty())
            gone["subDishList"] = line["subDishList"];
        reduced.push_back(std::move(gone));
        addToTotals(order, -price * t.count);
        // The order's totals have already fallen, wherever the line lies. A line from a sub-order
        // must also lower that sub-order's own sum; for a line of the order itself this would
        // subtract the price twice.
        if (t.ref.owner != &order)
            (*t.ref.owner)["summaryPriceByFen"] = fenOf(*t.ref.owner, "summaryPriceByFen") - price * t.count;
        addToBlock(order, group, -t.count);
    }
    // Removal waits until here because the takes point to lines by position, and dropping a line
    // earlier would shift the ones behind it.
    if (order.contains("dishList")) dropEmptyLines(order["dishList"]);
    if (order.contains("subOrderList") && order["subOrderList"].is_array())
        for (auto& sub : order["subOrderList"])
            if (sub.is_object() && sub.contains("dishList")) dropEmptyLines(sub["dishList"]);
}

Json reduceDishes(Call& c, World& w) {
    // The order id comes inside dishData here rather than as a form field, so orderForAction does
    // not fit and the same checks are made by hand below.
    if (!hasAll(c, {"orderStatus", "dishData"}) || !isStatus(c.param("orderStatus"))) return badField();
    std::string orderId;
    std::vector<ReduceLine> lines;
    if (!readDishData(c.param("dishData"), orderId, lines)) return badField();
    // Empty means a reduction without a refund. A money field that is present but unreadable is an
    // error, not a plain reduction.
    std::optional<long long> refund;
    if (c.has("money")) {
        refund = wholeFen(c.param("money"));
        if (!refund) return badField();
    }
    Json& store = orderStore(w, c.session->entId);
    Json* order = findOrder(store, orderId);
    if (!order) return fail("02", "订单不存在");
    // Both conditions are needed: the first catches a status that has moved on, the second a
    // finished or cancelled order whose status was sent correctly.
    if (order->value("status", "") != c.param("orderStatus") || !isCurrentStatus(c.param("orderStatus")))
        return fail("03", "订单已被处理");
    std::vector<Take> plan;
    long long fen = 0;
    // Planning and the refund limit both come before applyReduction, so a refused request leaves
    // the dishes as they were. With 5000 paid and 1000 already refunded, a refund of 4000 passes
    // and 4001 answers "20".
    if (!planReduction(*order, lines, plan, fen)) return fail("01", "退菜数量超过点菜数量");
    if (refund && *refund > fenOf(*order, "payAmount") - fenOf(*order, "refundAmount"))
        return fail("20", "退款金额不能超过顾客实付金额");
    applyReduction(*order, plan);
    // Refunds accumulate while payAmount stays as it was, so the limit above shrinks with each
    // refund.
    if (refund) (*order)["refundAmount"] = fenOf(*order, "refundAmount") + *refund;
    touch(*order);
    orderChanged(c, w, orderId);
    return ok({{"returnMsg", refund ? "退菜退款成功" : "退菜成功"}});
}

// The refund a reduction would give: the reduced lines' prices, at most what
// the diner paid less earlier refunds.
Json refundByReduce(Call& c, World& w) {
    // Shares the parsing and the planning with reduceDishes but changes nothing and sends no push.
    if (!c.has("dishData")) return badField();
    std::string orderId;
    std::vector<ReduceLine> lines;
    if (!readDishData(c.param("dishData"), orderId, lines)) return badField();
    Json* order = findOrder(orderStore(w, c.session->entId), orderId);
    if (!order) return fail("02", "订单不存在");
    std::vector<Take> plan;
    long long fen = 0;
    if (!planReduction(*order, lines, plan, fen)) return fail("01", "退菜数量超过点菜数量");
    // Floored at 0, so an unpaid order quotes a refund of 0. For lines worth 4000 on an order with
    // 3000 paid and 500 refunded, the quote is 2500.
    const long long paid = std::max(0LL, fenOf(*order, "payAmount") - fenOf(*order, "refundAmount"));
    return ok({{"refund", std::min(fen, paid)}});
}

// ---- simple actions ----

Json cancelOrder(Call& c, World& w) {
    Json failure;
    Json* order = orderForAction(c, w, failure);
    if (!order) return failure;
    // orderForAction only proves that the status sent matches, so an order already at "06" or "10"
    // has to be stopped here.
    if (!isCurrentStatus(order->value("status", ""))) return fail("03", "订单已被处理");
    (*order)["status"] = "10";
    (*order)["cancelReason"] = "商户取消";
    touch(*order);
    orderChanged(c, w, order->value("orderId", ""));
    return ok();
}

// Seats the diner at a desk; an order being eaten moves to the desk.
Json saveSeat(Call& c, World& w) {
    // The desk fields are checked before the order is looked up, so a bad desk answers "01" even
    // when the order is unknown too.
    if (!hasAll(c, {"deskType", "deskNo"})) return badField();
    const std::string deskType = c.param("deskType");
    const std::string deskNo = c.param("deskNo");
    if ((deskType != "1" && deskType != "2") || deskNo.empty()) return badField();
    Json failure;
    Json* order = orderForAction(c, w, failure);
    if (!order) return failure;
    const std::string st = order->value("status", "");
    if (!isCurrentStatus(st)) return fail("03", "订单已被处理");
    // Stays empty when no desk resource has both this number and this type; the diner is seated
    // under the number given all the same.
    std::string deskId;
    for (const auto& desk : orderStore(w, c.session->entId)["deskResources"])
        if (desk.value("deskNumber", "") == deskNo && desk.value("deskType", "") == deskType)
            deskId = desk.value("resourceId", "");
    const std::string now = chinaNow();
    // An order already at "05" is only changing desks, so its first arrival time must be kept.
    if (st != "05") {
        (*order)["status"] = "05";
        (*order)["isArrived"] = "1";
        (*order)["arrivedTime"] = now;
    }
    (*order)["deskType"] = deskType;
    (*order)["deskNo"] = deskNo;
    (*order)["deskId"] = deskId;
    (*order)["updateTime"] = now;
    orderChanged(c, w, order->value("orderId", ""));
    return ok();
}

// Marks the kitchen tickets printed: the order's id, then its sub-orders'.
Json setPrint(Call& c, World& w) {
    // The status sent is only checked to be a known code and is not compared with the order's, so
    // tickets can be marked after the order has moved on.
    if (!hasAll(c, {"orderId", "orderStatus"}) || !isStatus(c.param("orderStatus"))) return badField();
    std::vector<std::string> ids;
    const std::string text = c.param("orderId");
    // Splits at the commas and keeps empty pieces: "A,A-1" gives two ids, while "A," gives "A" and
    // an empty id, which is then refused as malformed.
    for (size_t from = 0;;) {
        const size_t comma = text.find(',', from);
        ids.push_back(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    for (const auto& id : ids)
        if (id.empty()) return badField();
    Json* order = findOrder(orderStore(w, c.session->entId), ids[0]);
    if (!order) return fail("02", "订单不存在");
    // Collects the orders first and marks them afterwards, so one unknown sub-order id answers
    // "02" with no ticket marked. Sub-orders are searched only within the order named first.
    std::vector<Json*> marked{order};
    for (size_t i = 1; i < ids.size(); ++i) {
        Json* found = nullptr;
        if (order->contains("subOrderList") && (*order)["subOrderList"].is_array())
            for (auto& sub : (*order)["subOrderList"])
                if (sub.value("orderId", "") == ids[i]) found = &sub;
        if (!found) return fail("02", "订单不存在");
        marked.push_back(found);
    }
    for (Json* o : marked) (*o)["print"] = "1";
    orderChanged(c, w, ids[0]);
    return ok();
}

// The store's note and remark label.
Json saveNote(Call& c, World& w) {
    if (!hasAll(c, {"note", "servingId"})) return badField();
    const std::string servingId = c.param("servingId");
    // Tells "no label wanted" from "label not found": an empty servingId sets an empty text and
    // clears the label, while an id that is not in the store's list leaves this unset and answers
    // "01".
    std::optional<std::string> servingInfo;
    if (servingId.empty()) servingInfo = "";
    for (const auto& label : orderStore(w, c.session->entId)["serving"].value("servingList", Json::array()))
        if (!servingId.empty() && label.value("id", "") == servingId) servingInfo = label.value("servingInfo", "");
    if (!servingInfo) return badField();
    Json failure;
    Json* order = orderForAction(c, w, failure);
    if (!order) return failure;
    (*order)["note"] = c.param("note");
    (*order)["servingId"] = servingId;
    (*order)["servingInfo"] = *servingInfo;
    touch(*order);
    orderChanged(c, w, order->value("orderId", ""));
    return ok();
}

// The payment collection link for an amount (and an order, when one is
// named); each link asked for is kept in the store's "gatherings".
Json qrCode(Call& c, World& w) {
    // An unreadable amount and an amount below 1 fen are both refused before a code is made.
    const auto money = wholeFen(c.param("money"));
    if (!money || *money < 1) return badField();
    Json& store = orderStore(w, c.session->entId);
    const std::string orderId = c.param("orderId");
    if (!orderId.empty() && !findOrder(store, orderId)) return fail("02", "订单不存在");
    // This code is the key by which markPaid later finds the order and the amount, so it is stored
    // with the link as well as placed in it.
    const std::string code = w.randomHex(8);
    const std::string url = w.base() + "/pay/qr/" + code;
    Json& kept = store["gatherings"];
    if (!kept.is_array()) kept = Json::array();
    kept.push_back({{"code", code}, {"orderId", orderId}, {"money", *money}, {"url", url}, {"createTime", chinaNow()}});
    return ok({{"url", url}});
}

// ---- new orders and added dishes ----

// The menu's dishes and side dishes by id.
struct MenuDish {
    // Points into the menu JSON and does not own the dish, so an entry is valid only as long as
    // that menu lives.
    const Json* dish;
    bool soldOut;
};

// `menu` is the store's ordering menu (orderingMenu), which the index points into.
std::map<std::string, MenuDish> menuIndex(const Json& menu) {
    std::map<std::string, MenuDish> out;
    // emplace keeps the first entry for an id. As allDishJa is read before soldOutDishes, a dish
    // in both lists is judged by its isSoldOut value in allDishJa. Side dishes are entered as not
    // sold out, even under a sold-out main dish.
    auto take = [&](const Json& list, bool soldOut) {
        if (!list.is_array()) return;
        for (const auto& d : list) {
            const bool out_ = soldOut || d.value("isSoldOut", "") == "1";
            out.emplace(d.value("dishId", ""), MenuDish{&d, out_});
            if (d.contains("auxiliary") && d["auxiliary"].is_array())
                for (const auto& a : d["auxiliary"]) out.emplace(a.value("dishId", ""), MenuDish{&a, false});
        }
    };
    if (menu.contains("allDishJa")) take(menu["allDishJa"], false);
    if (menu.contains("soldOutDishes")) take(menu["soldOutDishes"], true);
    return out;
}

struct CartSide {
    std::string dishId;
    long long num = 0, groupType = 0, dishPrice = 0, dishType = 0;
};
struct CartLine {
    std::string dishId, attrCombo;
    long long num = 0, groupType = 0, dishPrice = 0, dishType = 0;
    std::vector<CartSide> sides;
    // Side dishes are counted per portion of the main dish, so they multiply with it: a dish at
    // 2000 with two sides at 300, ordered 3 times, is (2000 + 600) * 3 = 7800.
    long long total() const {
        long long portion = dishPrice;
        for (const auto& s : sides) portion += s.dishPrice * s.num;
        return portion * num;
    }
};

// A dish text: one object per line; `withListId` for the added-dish text,
// whose lines carry dishListId "".
bool readCart(const std::string& text, bool withListId, std::vector<CartLine>& out) {
    // As in readDishData, broken JSON ends as a false return. An empty cart is refused too, so
    // callers have at least one line.
    const Json lines = Json::parse(text, nullptr, false);
    if (!lines.is_array() || lines.empty()) return false;
    for (const auto& l : lines) {
        if (!l.is_object()) return false;
        CartLine line;
        std::string listId;
        // A line being added has no id yet, so the key must be there but empty; the real id is
        // given by nextLineId when the line is built.
        if (withListId && (!textField(l, "dishListId", listId) || !listId.empty())) return false;
        if (!textField(l, "dishId", line.dishId) || line.dishId.empty() || !intField(l, "num", line.num) ||
            line.num < 1 || !intField(l, "groupType", line.groupType) || !intField(l, "dishPrice", line.dishPrice) ||
            line.dishPrice < 0 || !intField(l, "dishType", line.dishType))
            return false;
        if (l.contains("attrCombo") && !textField(l, "attrCombo", line.attrCombo)) return false;
        const auto sides = l.find("subDishList");
        // The key is required even for a dish without sides, which sends an empty array.
        if (sides == l.end() || !sides->is_array()) return false;
        for (const auto& s : *sides) {
            if (!s.is_object()) return false;
            CartSide side;
            if (!textField(s, "dishId", side.dishId) || side.dishId.empty() || !intField(s, "num", side.num) ||
                side.num < 1 || !intField(s, "groupType", side.groupType) ||
                !intField(s, "dishPrice", side.dishPrice) || side.dishPrice < 0 || !intField(s, "dishType", side.dishType))
                return false;
            line.sides.push_back(std::move(side));
        }
        out.push_back(std::move(line));
    }
    return true;
}

// A dish line of an order made from a cart line: names and units from the
// menu, a new dishListId each. A set meal's chosen items (or, without any,
// the menu's members) become its setMealDishList, side dishes its subDishList.
std::string nextLineId(Json& store) {
    // The counter lives in the store's data, so ids go on across orders and sub-orders. Unless the
    // data sets another start, the first line is "L9001" and the next "L9002".
    const long long n = store.value("nextDishListId", 9001LL);
    store["nextDishListId"] = n + 1;
    return "L" + std::to_string(n);
}

Json orderLine(Json& store, const std::map<std::string, MenuDish>& menu, const std::string& orderId,
               const std::string& dishId, long long num, long long groupType, long long price, long long dishType,
               const std::string& attrCombo) {
    // An id that is not on the menu still gives a line, with an empty name and the default unit.
    // The cart's dishes are checked before this point, so this matters for the set meal members
    // that come from the menu.
    const auto it = menu.find(dishId);
    const Json* dish = it == menu.end() ? nullptr : it->second.dish;
    Json line = {{"dishListId", nextLineId(store)},
                 {"dishId", dishId},
                 {"dishName", dish ? dish->value("dishName", "") : ""},
                 {"dishPriceByFen", price},
                 {"num", num},
                 {"originalNum", num},
                 {"cancellNum", 0},
                 {"groupType", groupType},
                 {"dishType", dishType},
                 {"sort", 0},
                 {"isCanDelete", true},
                 {"dishUnit", dish ? dish->value("dishUnit", "份") : "份"},
                 {"mainAndCurrentSubPrice", price},
                 {"orderId", orderId}};
    if (!attrCombo.empty()) line["attrCombo"] = attrCombo;
    return line;
}

Json linesFromCart(Json& store, const std::map<std::string, MenuDish>& menu, const std::string& orderId,
                   const std::vector<CartLine>& cart) {
    Json out = Json::array();
    for (const auto& c : cart) {
        Json line = orderLine(store, menu, orderId, c.dishId, c.num, c.groupType, c.dishPrice, c.dishType, c.attrCombo);
        Json items = Json::array();
        // Adds up one portion of the main dish with its sides, the same sum CartLine::total uses
        // before multiplying by the count, so the stored lines agree with the order's total.
        long long portion = c.dishPrice;
        for (const auto& s : c.sides) {
            Json side = orderLine(store, menu, orderId, s.dishId, s.num, s.groupType, s.dishPrice, s.dishType, "");
            // A side line's price is the line's: its dish at its count (with
            // one portion of the main dish, which mainAndCurrentSubPrice of
            // the main line adds up).
            side["mainAndCurrentSubPrice"] = s.dishPrice * s.num;
            items.push_back(std::move(side));
            portion += s.dishPrice * s.num;
        }
        // Members taken from the menu get price 0 because the set meal's own price already covers
        // them; they are listed for their names and counts.
        if (c.dishType == 1 && items.empty()) {
            const auto it = menu.find(c.dishId);
            if (it != menu.end() && it->second.dish->contains("setMealDishList"))
                for (const auto& m : (*it->second.dish)["setMealDishList"])
                    items.push_back(orderLine(store, menu, orderId, m.value("dishId", ""), m.value("num", 1LL),
                                              m.value("groupType", 0LL), 0, 0, ""));
        }
        // One list serves both cases, and the dish type decides its key: type 1 puts it under
        // setMealDishList, any other type under subDishList, which is the key collectLines and
        // portionPrice look at.
        line[c.dishType == 1 ? "setMealDishList" : "subDishList"] = items;
        line["mainAndCurrentSubPrice"] = portion;
        out.push_back(std::move(line));
    }
    return out;
}

std::string todayDigits() {
    // The first ten characters of chinaNow are the date; without its dashes, eight digits remain.
    std::string today = chinaNow().substr(0, 10);
    today.erase(std::remove(today.begin(), today.end(), '-'), today.end());
    return today;
}

// orderData: the order's fields as JSON texts and numbers.
bool readOrderData(const std::string& text, Json& data) {
    data = Json::parse(text, nullptr, false);
    if (!data.is_object()) return false;
    std::string s;
    long long n = 0;
    // The number n is reused, and the conditions run from left to right, so the test for a
    // negative value applies to totalPrice, the last one read.
    if (!textField(data, "orderSource", s) || !intField(data, "orderType", n) || !intField(data, "totalPrice", n) ||
        n < 0)
        return false;
    for (const char* key : {"remark", "servingId", "deskId", "deskNo", "deskType"})
        if (data.contains(key) && !textField(data, key, s)) return false;
    return true;
}

Json submitOrder(Call& c, World& w) {
    if (!hasAll(c, {"orderData", "dishList"})) return badField();
    Json data;
    std::vector<CartLine> cart;
    if (!readOrderData(c.param("orderData"), data) || !readCart(c.param("dishList"), false, cart)) return badField();
    Json& store = orderStore(w, c.session->entId);
    // Kept in a local because the index holds pointers into it, which are used until the order's
    // lines have been built.
    const Json storeMenu = orderingMenu(w, c.session->entId);
    const auto menu = menuIndex(storeMenu);
    // Proves that each dish and side dish is on the menu. The sold-out loop below depends on this,
    // as it uses the result of find without testing for the end.
    for (const auto& l : cart) {
        const auto it = menu.find(l.dishId);
        if (it == menu.end()) return badField();
        for (const auto& s : l.sides)
            if (!menu.count(s.dishId)) return badField();
    }
    // A dish sold out since the cart was filled (on another device, or by
    // the automatic sell-out) is refused, as for added dishes.
    for (const auto& l : cart)
        if (const auto it = menu.find(l.dishId); it->second.soldOut)
            return fail("10", it->second.dish->value("dishName", "") + "已售罄");
    const std::string servingId = data.value("servingId", "");
    std::optional<std::string> servingInfo;
    if (servingId.empty()) servingInfo = "";
    for (const auto& label : store["serving"].value("servingList", Json::array()))
        if (!servingId.empty() && label.value("id", "") == servingId) servingInfo = label.value("servingInfo", "");
    if (!servingInfo) return badField();
    // The total is recomputed from the cart and compared with the one the app sent. The type of
    // totalPrice was checked in readOrderData, so reading it as an integer cannot fail here.
    long long total = 0;
    for (const auto& l : cart) total += l.total();
    if (total != data["totalPrice"].get<long long>()) return fail("20", "订单价格异常，请联系管理员");

    // Numbers are drawn only now that the checks have passed, so a refused order uses none up. The
    // first order gets the tail "9001": its orderId is the eight date digits and "9001", and its
    // orderNo has "12" between the two.
    const long long seq = store.value("nextOrderSeq", 1LL);
    store["nextOrderSeq"] = seq + 1;
    char tail[16];
    std::snprintf(tail, sizeof tail, "9%03lld", seq % 1000);
    const std::string orderId = todayDigits() + tail;
    const std::string now = chinaNow();
    // The desk number alone decides how the order starts: with one it is "05" and arrived, without
    // one it is "00" and waits for saveSeat or the queue number.
    const std::string deskNo = data.value("deskNo", "");
    Json order = {{"orderId", orderId},
                  {"orderNo", todayDigits() + "12" + std::string(tail)},
                  {"status", deskNo.empty() ? "00" : "05"},
                  {"userPhone", ""},
                  {"userName", ""},
                  {"deskType", data.value("deskType", "")},
                  {"deskNo", deskNo},
                  {"deskId", data.value("deskId", "")},
                  {"payFlag", "03"},
                  {"operator", "0"},
                  {"print", "0"},
                  {"remark", data.value("remark", "")},
                  {"servingId", servingId},
                  {"servingInfo", *servingInfo},
                  {"note", ""},
                  {"grantStatus", ""},
                  {"orderSource", data.value("orderSource", "")},
                  {"orderType", std::to_string(data.value("orderType", 0LL))},
                  {"orderCategory", 0},
                  {"summaryPriceByFen", total},
                  {"totalPrice", total},
                  {"payDiscount", 0},
                  {"refundAmount", 0},
                  {"payAmount", 0},
                  {"unPayAmount", total},
                  {"createTime", now},
                  {"receiveOrderTime", now},
                  {"updateTime", now},
                  {"mealTime", now},
                  {"mealNumber", 0},
                  {"isArrived", deskNo.empty() ? "0" : "1"},
                  {"isPay", false},
                  {"submitWay", "2"},
                  {"memoryStatus", "0"},
                  {"parentOrderId", ""},
                  {"cancelReason", ""},
                  {"orderCoupon", ""},
                  {"block", Json::array()},
                  {"privilege", Json::array()}};
    if (!deskNo.empty()) order["arrivedTime"] = now;
    order["dishList"] = linesFromCart(store, menu, orderId, cart);
    // Only the main lines are counted, each at its number of portions; side dishes and set meal
    // members add nothing.
    for (const auto& l : cart) addToBlock(order, l.groupType, l.num);
    // Its place in the array does not matter much, because the lists are sorted by createTime,
    // newest first. The order is moved from here on, so the push and the reply use orderId.
    store["orders"].push_back(std::move(order));
    orderChanged(c, w, orderId);
    return ok({{"orderId", orderId}});
}

// Dishes added to a running order become a sub-order of it.
Json addDishes(Call& c, World& w) {
    if (!hasAll(c, {"remark", "dishList"})) return badField();
    std::vector<CartLine> cart;
    if (!readCart(c.param("dishList"), true, cart)) return badField();
    Json failure;
    Json* order = orderForAction(c, w, failure);
    if (!order) return failure;
    // An ended order answers "10" here, not the "03" that the other actions give for it.
    if (!isCurrentStatus(order->value("status", ""))) return fail("10", "订单已结束，不能加菜");
    Json& store = orderStore(w, c.session->entId);
    const Json storeMenu = orderingMenu(w, c.session->entId);
    const auto menu = menuIndex(storeMenu);
    // Unlike in submitOrder, a dish missing from the menu answers "10" with its own message
    // instead of "01".
    for (const auto& l : cart) {
        const auto it = menu.find(l.dishId);
        if (it == menu.end()) return fail("10", "菜品已下架");
        if (it->second.soldOut) return fail("10", it->second.dish->value("dishName", "") + "已售罄");
        for (const auto& s : l.sides)
            if (!menu.count(s.dishId)) return fail("10", "菜品已下架");
    }
    // Created only after the last check, so a refused request does not leave an empty list in the
    // order.
    Json& subs = (*order)["subOrderList"];
    if (!subs.is_array()) subs = Json::array();
    // Numbered by its place in the list: order "A" gets "A-1", then "A-2". Reductions may empty a
    // sub-order's dishes but leave the sub-order in the list, so they do not free a number.
    const std::string subId = order->value("orderId", "") + "-" + std::to_string(subs.size() + 1);
    const std::string now = chinaNow();
    long long total = 0;
    for (const auto& l : cart) total += l.total();
    Json sub = {{"orderId", subId},
                {"parentOrderId", order->value("orderId", "")},
                {"print", "0"},
                {"payFlag", "03"},
                {"status", order->value("status", "")},
                {"operator", "0"},
                {"remark", c.param("remark")},
                {"createTime", now},
                {"receiveOrderTime", now},
                {"summaryPriceByFen", total},
                {"block", Json::array()}};
    sub["dishList"] = linesFromCart(store, menu, subId, cart);
    // The portions are counted twice on purpose: the sub-order shows what was added, and the main
    // order shows the whole.
    for (const auto& l : cart) {
        addToBlock(sub, l.groupType, l.num);
        addToBlock(*order, l.groupType, l.num);
    }
    subs.push_back(std::move(sub));
    addToTotals(*order, total);
    // markPaid sets "01"; the added dishes bring a new unpaid amount, so the order can no longer
    // keep that flag.
    if (order->value("payFlag", "") == "01") (*order)["payFlag"] = "02";
    (*order)["updateTime"] = now;
    orderChanged(c, w, order->value("orderId", ""));
    return ok({{"returnMsg", "加菜成功"}});
}

} // namespace

// These handlers read c.session without testing it, so each path must stay behind Access::Session.
SIM_ROUTES({
    {"/order/entCancleOrder.action", Access::Session, cancelOrder},
    {"/order/saveSeatInfo.action", Access::Session, saveSeat},
    {"/order/setPrint.action", Access::Session, setPrint},
    {"/order/addOrModifyOrderNotes.action", Access::Session, saveNote},
    {"/order/entReduceDishes.action", Access::Session, reduceDishes},
    {"/order/getRefundByReduceDish.action", Access::Session, refundByReduce},
    {"/order/qrCode.action", Access::Session, qrCode},
    {"/order/submitOrderByEnt.action", Access::Session, submitOrder},
    {"/helpdesk/order/addDishToOrderByEnt.action", Access::Session, addDishes},
});

// Books a payment on an order, found either by a collection link's code or by entId and orderId,
// and returns the push content for the caller to send. Failures come back as an object with
// "error".
Json markPaid(World& w, const Json& in) {
    const auto text = [&](const char* key) {
        const auto it = in.find(key);
        return it != in.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // Accepts the amount as an integer or as text that wholeFen can read; anything else counts as
    // not given.
    const auto fen = [&](const char* key) -> std::optional<long long> {
        const auto it = in.find(key);
        if (it == in.end()) return std::nullopt;
        if (it->is_number_integer()) return it->get<long long>();
        return it->is_string() ? wholeFen(it->get<std::string>()) : std::nullopt;
    };
    std::string entId = text("entId").empty() ? "E1001" : text("entId");
    std::string orderId = text("orderId");
    std::optional<long long> money = fen("money");
    // A code overrides the entId, orderId and money in the input. The store is not known from the
    // code, so the stores already in the world are all searched; one that never made a link has a
    // null list, which is simply passed over.
    if (const std::string code = text("code"); !code.empty()) {
        Json* found = nullptr;
        for (auto& [id, store] : w.data()["orderStores"].items())
            for (auto& g : store["gatherings"])
                if (g.value("code", "") == code) {
                    found = &g;
                    entId = id;
                }
        if (!found) return {{"error", "no such gathering"}};
        orderId = found->value("orderId", "");
        money = found->value("money", 0LL);
        (*found)["paid"] = true;
    }
    // Reached when neither the input nor the link names an order, as qrCode allows links for an
    // amount alone.
    if (orderId.empty()) return {{"error", "the payment names no order"}};
    Json& store = orderStore(w, entId);
    Json* order = findOrder(store, orderId);
    if (!order) return {{"error", "no such order"}};
    const long long unpaid = fenOf(*order, "unPayAmount");
    // Without an amount the whole unpaid sum is paid. If nothing is unpaid either, this is 0 and
    // the payment is refused below. With 3000 unpaid and 5000 given, payAmount rises by 5000 and
    // the unpaid amount stops at 0.
    const long long paid = money.value_or(unpaid);
    if (paid < 1) return {{"error", "money must be at least 1 fen"}};
    (*order)["payAmount"] = fenOf(*order, "payAmount") + paid;
    (*order)["unPayAmount"] = std::max(0LL, unpaid - paid);
    // Replaces the stored discount rather than adding to it, and leaves it alone when none is
    // given.
    if (const auto discount = fen("payDiscount")) (*order)["payDiscount"] = *discount;
    (*order)["payFlag"] = "01";
    (*order)["isPay"] = true;
    (*order)["payTime"] = chinaNow();
    touch(*order);
    const Json userInfo = {{"aps", {{"alert", "收到餐费"}}},
                           {"data", {{"bizType", 1109}, {"orderId", orderId}, {"notifyTitle", "收到餐费"}}}};
    return {{"orderId", orderId}, {"money", paid}, {"userInfo", userInfo}};
}

// Puts an order into the state that memberPrivilege and grantStatus wait for: grantStatus "1" with
// an entry under the store's "privileges". Like markPaid, it returns the push content instead of
// sending it.
Json askPriceChange(World& w, const Json& in) {
    const auto text = [&](const char* key) {
        const auto it = in.find(key);
        return it != in.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string entId = text("entId").empty() ? "E1001" : text("entId");
    const std::string orderId = text("orderId").empty() ? "201612140002" : text("orderId");
    Json& store = orderStore(w, entId);
    Json* order = findOrder(store, orderId);
    if (!order) return {{"error", "no such order"}};
    const std::string status = order->value("status", "");
    // The same two states in which grantStatus refuses to answer, so no request is opened that the
    // store could not settle.
    if (status == "06" || status == "10") return {{"error", "the order is finished or cancelled"}};
    (*order)["grantStatus"] = "1";
    touch(*order);
    // A request already there, from the fixture or an earlier call, is kept with its prices.
    // grantStatus erases the entry once the store has answered, so a later request is priced
    // afresh.
    if (!store["privileges"].contains(orderId)) {
        // The member's privileges priced on the order's total now.
        const long long total = fenOf(*order, "summaryPriceByFen");
        // An 11-character number keeps its first three and last four characters around four stars.
        // A number of another length is shown as it is, and an empty one selects the title without
        // a number.
        std::string phone = order->value("userPhone", "");
        if (phone.size() == 11) phone = phone.substr(0, 3) + "****" + phone.substr(7);
        // Both prices are rounded to the nearest fen in integer arithmetic: for a total of 2995,
        // nine tenths is (26955 + 5) / 10 = 2696, and 95 percent is (284525 + 50) / 100 = 2845.
        store["privileges"][orderId] = {
            {"title", phone.empty() ? std::string("会员申请享受会员价") : "会员 " + phone + " 申请享受会员价"},
            {"privilegeDetail",
             Json::array({{{"id", "P01"}, {"privilege_name", "金卡会员9折"}, {"privilege_type", "1"},
                           {"privilege_condition", "金卡会员"}, {"discount", "9"},
                           {"new_total_price", (total * 9 + 5) / 10}},
                          {{"id", "P03"}, {"privilege_name", "银卡会员95折"}, {"privilege_type", "1"},
                           {"privilege_condition", "银卡会员"}, {"discount", "9.5"},
                           {"new_total_price", (total * 95 + 50) / 100}}})}};
    }
    const Json userInfo = {{"aps", {{"alert", "顾客改价"}}},
                           {"data", {{"bizType", 1112}, {"orderId", orderId}, {"notifyTitle", "有顾客改价，请您处理！"}}}};
    return {{"orderId", orderId}, {"userInfo", userInfo}};
}

// Replaces the order with the same orderId or adds a new one. Only the id is checked; the other
// fields are stored as given.
Json putOrder(World& w, const Json& in) {
    const auto order = in.find("order");
    if (order == in.end() || !order->is_object()) return {{"error", "put-order needs an order object"}};
    const auto id = order->find("orderId");
    if (id == order->end() || !id->is_string() || id->get<std::string>().empty())
        return {{"error", "the order needs an orderId text"}};
    const auto ent = in.find("entId");
    const std::string entId = ent != in.end() && ent->is_string() ? ent->get<std::string>() : "E1001";
    // Checked before orderStore, which would otherwise create and keep an empty entry for an
    // unknown store id.
    if (!w.store(entId)) return {{"error", "no such store"}};
    Json& store = orderStore(w, entId);
    // The old order is replaced as a whole, not merged: fields missing from the new object are
    // gone afterwards.
    if (Json* existing = findOrder(store, id->get<std::string>())) {
        *existing = *order;
    } else {
        Json& orders = store["orders"];
        if (!orders.is_array()) orders = Json::array();
        // Goes to the front because the lists are sorted stably: among orders with the same
        // createTime, the one stored first is shown first.
        orders.insert(orders.begin(), *order);
    }
    return {{"orderId", *id}};
}

// Reads an amount whatever way the data holds it, so a sum can go on without checks: a missing
// key, null, another type or text that wholeFen refuses counts as 0. As 0 can also mean "not
// there", it is no test for whether a field exists.
long long fenOf(const Json& order, const char* key) {
    const auto it = order.find(key);
    if (it == order.end()) return 0;
    // Integers are taken before the general number case so that they are not passed through a
    // double. A fraction is cut, not rounded: 1999.9 becomes 1999.
    if (it->is_number_integer()) return it->get<long long>();
    if (it->is_number()) return static_cast<long long>(it->get<double>());
    if (it->is_string()) return wholeFen(it->get<std::string>()).value_or(0);
    return 0;
}

} // namespace sim
