/*
 * Turns an order line into display texts, compares and copies lines, and prices them. The two
 * joining methods gather their parts through the same count rule and then join them, so side
 * dishes and set-meal members show portions alike. Absent names and attributes read as empty text
 * throughout. Two methods change what the line stores on first use: the side-dish getter creates
 * its list and the kind tag is cached.
 */
#include "Classes/order/MCOrderDetailDishList.h"

#include "Classes/ordering/MCMerchantMenuDish.h"

#include <algorithm>
#include "Classes/kits/KTRecordDefinition.h"

namespace {

std::string nameOf(const MCOrderDetailDishList& line) { return line.dishName.value_or(""); }

std::string withCount(const std::string& text, NSInteger count) { return text + "x" + std::to_string(count); }

std::string join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// A part with the portions ordered, or, for a cancellation, with the portions
// cancelled; nothing when none were cancelled.
std::optional<std::string> countedPart(const std::string& text, NSInteger num, NSInteger cancellNum, bool isCancel) {
    // An ordered count of 0 or 1 gives the bare text, while 3 gives "namex3". The cancelled count
    // is read only for a cancellation.
    if (!isCancel) return num < 2 ? text : withCount(text, num);
    if (cancellNum <= 0) return std::nullopt;
    return cancellNum == 1 ? text : withCount(text, cancellNum);
}

} // namespace

// The empty list made here still counts as no side dishes in hasSideDishes and in the name join,
// so calling this changes neither price nor text.
MCOrderDetailDishListArray& MCOrderDetailDishList::subDishes() {
    if (!subDishList) subDishList.emplace();
    return *subDishList;
}

const std::string& MCOrderDetailDishList::groupTypeFormatStr() const {
    // The tag is not worked out again when groupType changes later, so groupType has to be set
    // before the first read.
    if (!groupTypeFormatStr_) {
        switch (groupType) {
        case MCDishGroupType::Staple: groupTypeFormatStr_ = "主食"; break;
        case MCDishGroupType::SeatFee: groupTypeFormatStr_ = "餐位"; break;
        default: groupTypeFormatStr_ = ""; break;
        }
    }
    return *groupTypeFormatStr_;
}

std::string MCOrderDetailDishList::subDishNameWithJoinString(const std::string& joinString, bool isCancel) const {
    if (!subDishList || subDishList->empty()) return "";
    // Sorting works on a second list of pointers, which leaves the record's own order alone. Null
    // entries are dropped first because the comparison dereferences both sides. Names compare by
    // bytes, and the stable sort keeps equal names in list order.
    MCOrderDetailDishListArray sorted;
    for (const auto& s : *subDishList)
        if (s) sorted.push_back(s);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return nameOf(*a) < nameOf(*b); });
    std::vector<std::string> parts;
    for (const auto& s : sorted)
        if (auto part = countedPart(nameOf(*s), s->num, s->cancellNum, isCancel)) parts.push_back(*part);
    return join(parts, joinString);
}

std::string MCOrderDetailDishList::subMealNameWithJoinString(const std::string& joinString, bool isCancel) const {
    if (!setMealDishList) return "";
    std::vector<std::string> parts;
    for (const auto& m : *setMealDishList) {
        if (!m) continue;
        const std::string name = nameOf(*m);
        const std::string attrs = m->attrCombo.value_or("");
        std::string text;
        if (m->subDishList && !m->subDishList->empty()) {
            std::vector<std::string> sides;
            for (const auto& d : *m->subDishList) {
                if (!d) continue;
                // Side dishes of a member show their ordered count even in a cancellation;
                // isCancel affects only the member's own count below.
                sides.push_back(d->num < 2 ? nameOf(*d) : withCount(nameOf(*d), d->num));
            }
            const std::string sideText = join(sides, " ");
            text = attrs.empty() ? name + "(配菜:" + sideText + ")" : name + "(" + attrs + " 配菜:" + sideText + ")";
        } else {
            text = attrs.empty() ? name : name + "(" + attrs + ")";
        }
        // A member "A" with attributes "hot", two portions of side dish "B" and num 3 becomes
        // "A(hot 配菜:Bx2)x3". In a cancellation with cancellNum 0 the whole member is left out, its
        // sides included.
        if (auto part = countedPart(text, m->num, m->cancellNum, isCancel)) parts.push_back(*part);
    }
    return join(parts, joinString);
}

std::string MCOrderDetailDishList::formatAttrComboWithSeparator(const std::string& separator) const {
    const std::string attrs = attrCombo.value_or("");
    std::string out;
    // Going byte by byte is fine for UTF-8 text, since the byte of "|" never occurs inside a
    // multi-byte character. "a|b" with ", " gives "a, b".
    for (char c : attrs) {
        if (c == '|') out += separator;
        else out += c;
    }
    return out;
}

std::string MCOrderDetailDishList::formatDishNameWithAttrComboForPrint() const {
    if (attrCombo && !attrCombo->empty()) return nameOf(*this) + "（" + formatAttrComboWithSeparator(" ") + "）";
    return nameOf(*this);
}

bool MCOrderDetailDishList::isEqual(const NSObject* object) const {
    const auto* other = dynamic_cast<const MCOrderDetailDishList*>(object);
    if (!other) return false;
    // The id's presence decides, not its content, and it is the argument's id that is looked at,
    // not the receiver's.
    if (other->orderDishListId) return other == this;
    if (!dishName || !other->dishName || *dishName != *other->dishName) return false;
    // Given the same name and attributes, a plain line equals one with side dishes, but the one
    // with side dishes does not equal the plain line. Which side is the receiver therefore matters
    // when searching a list.
    if (subDishList && !subDishList->empty()) return false;
    return attrCombo.value_or("") == other->attrCombo.value_or("");
}

// Fields are carried over by hand, so a new field reaches copies only when it is added here. The
// cached kind tag is not carried; the copy works out its own.
std::shared_ptr<MCOrderDetailDishList> MCOrderDetailDishList::copy() const {
    auto c = std::make_shared<MCOrderDetailDishList>();
    c->dishListId = dishListId;
    c->dishName = dishName;
    c->num = num;
    c->originalNum = originalNum;
    c->cancellNum = cancellNum;
    c->currentNum = currentNum;
    c->dishPriceByFen = dishPriceByFen;
    c->sort = sort;
    c->isCanDelete = isCanDelete;
    c->orderDishListId = orderDishListId;
    c->mainAndCurrentSubPrice = mainAndCurrentSubPrice;
    c->groupType = groupType;
    c->attrCombo = attrCombo;
    c->dishType = dishType;
    auto deep = [](const std::optional<MCOrderDetailDishListArray>& list) -> std::optional<MCOrderDetailDishListArray> {
        if (!list) return std::nullopt;
        MCOrderDetailDishListArray out;
        out.reserve(list->size());
        // Recursion copies nested lines at every depth. An absent list stays absent and a null
        // entry stays null, so positions match the source.
        for (const auto& l : *list) out.push_back(l ? l->copy() : nullptr);
        return out;
    };
    c->subDishList = deep(subDishList);
    c->setMealDishList = deep(setMealDishList);
    return c;
}

NSDecimalNumber MCDishLineAmount(const MCOrderDetailDishList& line, NSInteger quantity) {
    // With dishPriceByFen 1200, mainAndCurrentSubPrice 1500 and quantity 2, a line with side
    // dishes costs 3000 fen and one without costs 2400. There is no falling back from one price to
    // the other: if the chosen one is absent, the amount is 0.
    const auto& price = hasSideDishes(line) ? line.mainAndCurrentSubPrice : line.dishPriceByFen;
    if (!price) return NSDecimalNumber::zero();
    return price->decimalValue().multiplying(NSDecimalNumber(static_cast<std::int64_t>(quantity)));
}

KT_RECORD_DEFINE(MCOrderDetailDishList)
