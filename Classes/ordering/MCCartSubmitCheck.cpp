/*
 * Compares what a submit sent with the orders or batches the server reports, and trims the cart by
 * what landed. Both sides are reduced to sorted lines of name, attributes and count, so the order
 * in which dishes were picked or reported does not matter. The two finders share one comparison
 * and one verdict: no match is NotFound, a single match with a known earlier set is Happened, and
 * anything else is CannotTell. No state is kept between calls; the trimming changes the cart and
 * the dish records it is given.
 */
#include "Classes/ordering/MCCartSubmitCheck.h"

#include <algorithm>
#include <map>

namespace {

std::string textOf(const std::optional<std::string>& t) { return t.value_or(std::string()); }

// Equal dishes are not merged: two lines of one dish ×1 differ from a single line ×2.
std::vector<MCCartSubmitSent::Line> linesOf(const MCOrderDetailDishListArray& dishes) {
    std::vector<MCCartSubmitSent::Line> out;
    for (const auto& d : dishes)
        if (d) out.push_back({textOf(d->dishName), textOf(d->attrCombo), d->num});
    // Must sort the same way as ofCart, since showsSent compares the two vectors position by
    // position.
    std::sort(out.begin(), out.end());
    return out;
}

// The order (or batch) shows what was sent. Fields the server left out are
// not held against it; lines are compared when the record carries them.
bool showsSent(const MCOrderInfo& o, const MCCartSubmitSent& sent) {
    if (o.status == std::optional<std::string>(std::string(MCOrderStatus::Cancelled))) return false;
    if (o.dishList && linesOf(*o.dishList) != sent.lines) return false;
    if (sent.total) {
        // The total in fen is preferred; totalPrice stands in when it is unset, and with neither
        // the total is not compared.
        const auto& total = o.summaryPriceByFen ? o.summaryPriceByFen : o.totalPrice;
        if (total && !(*total == NSNumber(*sent.total))) return false;
    }
    // A remark that is present but empty still has to match, so it rules out a submit sent with a
    // remark.
    if (o.remark && *o.remark != sent.remark) return false;
    return true;
}

std::string numberOf(const MCOrderInfo& o) { return o.orderNo && !o.orderNo->empty() ? *o.orderNo : textOf(o.orderId); }

std::string numbersOf(const std::vector<const MCOrderInfo*>& orders) {
    std::string out;
    for (const auto* o : orders) {
        if (!out.empty()) out += "、";
        out += numberOf(*o);
    }
    return out;
}

// Each order with its kitchen ticket's mark: this device's order may be
// among them, unprinted.
std::string numbersAndMarksOf(const std::vector<const MCOrderInfo*>& orders) {
    std::string out;
    for (const auto* o : orders) {
        if (!out.empty()) out += "；";
        out += numberOf(*o) + "，";
        out += o->print.value_or("") == MCPrintFlag::Printed ? "已打印厨房单" : "厨房单未打印，可在订单详情打印";
    }
    return out;
}

} // namespace

// Fills just the lines, total and remark. The caller adds the desk or running order, the source
// and the ids known before, which the finders rely on.
MCCartSubmitSent MCCartSubmitSent::ofCart(const MCMerchantMenuDishArray& cart,
                                          const std::optional<NSDecimalNumber>& total, const std::string& remark) {
    MCCartSubmitSent sent;
    for (const auto& d : cart)
        if (d) sent.lines.push_back({textOf(d->dishName()), textOf(d->attrCombo), static_cast<NSInteger>(d->num())});
    std::sort(sent.lines.begin(), sent.lines.end());
    sent.total = total;
    sent.remark = remark;
    return sent;
}

std::string MCDescribeSent(const MCCartSubmitSent& sent) {
    std::string out = sent.deskNo.empty() ? std::string("未指定桌位") : "桌位" + sent.deskNo;
    return out + "：" + MCDescribeLines(sent.lines);
}

std::string MCDescribeLines(const std::vector<MCCartSubmitSent::Line>& lines) {
    std::string out;
    bool first = true;
    for (const auto& l : lines) {
        if (!first) out += "、";
        first = false;
        out += l.name;
        if (!l.attrCombo.empty()) out += "(" + l.attrCombo + ")";
        out += "×" + std::to_string(l.num);
    }
    return out;
}

std::set<std::string> MCDeskOrderIds(const std::string& deskNo,
                                     const std::optional<std::vector<std::shared_ptr<MCOrderInfo>>>& orders) {
    std::set<std::string> ids;
    // An order without a desk reads as "", so passing "" collects the orders that have none.
    for (const auto& o : orders.value_or(std::vector<std::shared_ptr<MCOrderInfo>>{}))
        if (o && o->orderId && textOf(o->deskNo) == deskNo) ids.insert(*o->orderId);
    return ids;
}

std::set<std::string> MCSubOrderIds(const MCOrderInfo* order) {
    std::set<std::string> ids;
    if (!order || !order->subOrderList) return ids;
    for (const auto& s : *order->subOrderList)
        if (s && s->orderId) ids.insert(*s->orderId);
    return ids;
}

MCCartSubmitFinding MCFindPlacedOrder(const MCCartSubmitSent& sent,
                                      const std::optional<std::vector<std::shared_ptr<MCOrderInfo>>>& deskOrders) {
    // Plain pointers are enough here: deskOrders keeps sharing the records until the function
    // returns. The finding gets its own copy.
    std::vector<const MCOrderInfo*> found;
    for (const auto& o : deskOrders.value_or(std::vector<std::shared_ptr<MCOrderInfo>>{})) {
        if (!o || !o->orderId || textOf(o->deskNo) != sent.deskNo) continue;
        // Without a known earlier set nothing is filtered here, so an older identical order can
        // match too; that is why a single match then ends as CannotTell.
        if (sent.before && sent.before->count(*o->orderId)) continue;
        if (o->orderSource && *o->orderSource != sent.orderSource) continue;
        if (showsSent(*o, sent)) found.push_back(o.get());
    }
    const std::string desk = sent.deskNo.empty() ? std::string("未指定桌位") : "桌位" + sent.deskNo;
    if (found.empty()) return {MCFound::NotFound, "", "", "", nullptr, {}};
    if (found.size() == 1 && sent.before)
        return {MCFound::Happened, *found.front()->orderId, numberOf(*found.front()), "",
                std::make_shared<MCOrderInfo>(*found.front()), {}};
    std::set<std::string> same;
    for (const auto* o : found) same.insert(*o->orderId);
    if (!sent.before)
        return {MCFound::CannotTell, "", "", desk + "已有相同菜品的订单（" + numbersOf(found) + "），请到订单列表查看", nullptr,
                same};
    return {MCFound::CannotTell, "", "", MCIdenticalOrdersText(sent, found), nullptr, same};
}

std::string MCIdenticalOrdersText(const MCCartSubmitSent& sent, const std::vector<const MCOrderInfo*>& orders) {
    const std::string desk = sent.deskNo.empty() ? std::string("未指定桌位") : "桌位" + sent.deskNo;
    return desk + "有" + std::to_string(orders.size()) + "张相同的新订单（" + numbersAndMarksOf(orders) +
           "），请到订单列表查看";
}

// Works as MCFindPlacedOrder does, but needs no desk or source test because the batches already
// belong to one order. The finding's id is the batch's, while its number is the running order's.
MCCartSubmitFinding MCFindAddedDishes(const MCCartSubmitSent& sent, const MCOrderInfo& order) {
    std::vector<const MCOrderInfo*> found;
    for (const auto& s : order.subOrderList.value_or(std::vector<std::shared_ptr<MCOrderInfo>>{})) {
        if (!s || !s->orderId) continue;
        if (sent.before && sent.before->count(*s->orderId)) continue;
        if (showsSent(*s, sent)) found.push_back(s.get());
    }
    if (found.empty()) return {MCFound::NotFound, "", "", "", nullptr, {}};
    if (found.size() == 1 && sent.before)
        return {MCFound::Happened, textOf(found.front()->orderId), numberOf(order), "",
                std::make_shared<MCOrderInfo>(*found.front()), {}};
    std::set<std::string> same;
    for (const auto* b : found) same.insert(textOf(b->orderId));
    return {MCFound::CannotTell, "", "",
            "此订单有" + std::to_string(found.size()) + "批相同的加菜，请到订单详情查看", nullptr, same};
}

std::vector<MCCartSubmitSent::Line> MCKeepBeyondSent(MCMerchantMenuDishArray& cart, const MCMerchantMenuDishArray& menu,
                                                     const MCCartSubmitSent& sent) {
    std::map<std::pair<std::string, std::string>, NSInteger> landed;
    // Lines with the same name and attributes are pooled: ×1 and ×2 sent make 3 to take off.
    for (const auto& l : sent.lines) landed[{l.name, l.attrCombo}] += l.num;
    std::set<std::string> touched; // the dishes whose lines changed
    MCMerchantMenuDishArray kept;
    for (const auto& line : cart) {
        if (!line) continue;
        // A reference, so what one line uses up is gone for the next. With 3 sent and two equal
        // cart lines of 2, the first gives 2 and goes, the second gives 1 and keeps 1. A dish that
        // was not sent starts at 0 and loses nothing.
        auto& left = landed[{textOf(line->dishName()), textOf(line->attrCombo)}];
        const NSInteger has = static_cast<NSInteger>(line->num());
        // The smaller of the two keeps the count from going below zero: with 3 sent and 1 left in
        // the cart, the line goes and the other 2 are ignored.
        const NSInteger take = std::min(left, has);
        left -= take;
        if (take > 0 && line->dishId) touched.insert(*line->dishId);
        line->setNum(static_cast<NSUInteger>(has - take));
        if (line->num() > 0) {
            kept.push_back(line);
            continue;
        }
        // The copied list still points to the same side-dish records, so their counts are really
        // cleared.
        for (const auto& side : line->auxiliary.value_or(MCMerchantMenuDishArray{}))
            if (side) side->setNum(0);
    }
    // Has to come before the recount below, which sums the lines that stayed.
    cart = kept;
    // A menu record that is no line of its own counts its lines' portions.
    for (const auto& dish : menu) {
        if (!dish || !dish->dishId || !touched.count(*dish->dishId)) continue;
        // A record that is itself a cart line already holds its own remaining count; a sum over
        // all lines of the dish would overwrite it.
        if (std::find(cart.begin(), cart.end(), dish) != cart.end()) continue;
        // Lines left with 1 and 3 portions give 4; when no line of the dish stayed, the record
        // drops to 0.
        NSUInteger sum = 0;
        for (const auto& line : cart)
            if (line->dishId == dish->dishId) sum += line->num();
        dish->setNum(sum);
    }
    return MCCartSubmitSent::ofCart(cart, std::nullopt, "").lines;
}
