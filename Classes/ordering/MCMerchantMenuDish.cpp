/*
 * Implements the dish record: it completes itself after a reply is mapped, builds the texts lists
 * show, prices a portion and makes the copies that serve as cart lines. Both totals start from
 * attrComboPrice and add the counted sides of one list, auxiliary or subDishList. The list names
 * are built on first read from the name, combination and kind, then cached, so those fields have
 * to be set before the first read. Count changes go through setNum, which is what keeps observers
 * current.
 */
#include "Classes/ordering/MCMerchantMenuDish.h"

#include "Classes/kits/NSObject+KTKeyValueObserving.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

#include <limits>
#include "Classes/kits/KTRecordDefinition.h"

namespace {

constexpr const char* kDefaultUnit = "份";

NSDecimalNumber decimalOf(const std::optional<NSNumber>& n) { return n ? n->decimalValue() : NSDecimalNumber(); }

// Counts above the int64 maximum are pinned to it, because a plain cast would turn them negative
// and make a side dish lower the total.
NSDecimalNumber countOf(NSUInteger num) {
    const auto max = static_cast<NSUInteger>(std::numeric_limits<std::int64_t>::max());
    return NSDecimalNumber(static_cast<std::int64_t>(num > max ? max : num));
}

// Sides are priced by their plain dishPrice; a side's own combination or sides do not enter. With
// a combination price of 2800 and one side of 300 chosen twice, the total is 2800 + 300 x 2 =
// 3400. Null entries are skipped.
NSDecimalNumber withSides(const MCMerchantMenuDish& dish, const std::optional<MCMerchantMenuDishArray>& sides) {
    NSDecimalNumber total = decimalOf(dish.attrComboPrice());
    if (sides)
        for (const auto& side : *sides)
            if (side) total = total.adding(decimalOf(side->dishPrice).multiplying(countOf(side->num())));
    return total;
}

// "大份|微辣" -> "（大份 微辣）" after the name; nothing without a combination.
std::string combinationPart(const std::optional<std::string>& attrCombo) {
    if (!attrCombo || attrCombo->empty()) return {};
    std::string spaced = *attrCombo;
    // Replacing byte by byte leaves Chinese option names intact, since the ASCII bar never occurs
    // inside a multi-byte UTF-8 character.
    for (char& c : spaced)
        if (c == '|') c = ' ';
    return "（" + spaced + "）";
}

// A null result tells the callers to append no tag, which is the case for ordinary, featured and
// tableware entries.
const char* kindTag(NSInteger groupType) {
    if (groupType == MCDishGroupType::Staple) return "主食";
    if (groupType == MCDishGroupType::SeatFee) return "餐位";
    return nullptr;
}

// A JSON null counts as absent, so a reply with "dishPrice": null and "price": 1200 still takes
// 1200.
bool isPresent(const Json& dictionary, const char* key) {
    auto it = dictionary.find(key);
    return it != dictionary.end() && !it->is_null();
}

} // namespace

// ---- the name and its pinyin ----

void MCMerchantMenuDish::setDishName(const std::optional<std::string>& name) {
    dishName_ = name;
    if (name) {
        // The initials are derived from the full pinyin, so the full form has to be set first.
        pinyinFull_ = pinYinStr(*name);
        pinyinHead_ = pinYinInitials(*pinyinFull_);
    } else {
        pinyinFull_.reset();
        pinyinHead_.reset();
    }
}

void MCMerchantMenuDish::kt_didSetValues(const Json& dictionary) {
    // The mapping stored the name itself: the name's setter finishes here.
    if (dictionary.contains("dishName")) setDishName(dishName_);
    // "price" sets the unit price unless "dishPrice" came as well.
    if (isPresent(dictionary, "price") && !isPresent(dictionary, "dishPrice")) {
        // The price may arrive as text or as another JSON value, and each form has its own
        // conversion.
        const Json& value = dictionary.at("price");
        if (value.is_string()) dishPrice = NSNumber::numberFromString(value.get_ref<const std::string&>());
        else dishPrice = NSNumber::fromJson(value);
    }
}

// ---- price, count, unit ----

void MCMerchantMenuDish::setNum(NSUInteger num) {
    // The count is stored before observers are told, because they read it back: a dish group's
    // callback sums num() over its dishes.
    num_ = num;
    kt_didChangeValueForKey(*this, "num");
}

const std::string& MCMerchantMenuDish::dishUnit() const {
    // The default is written into the mutable field, so the returned reference points at storage
    // owned by the record and later reads give the same unit.
    if (!dishUnit_ || dishUnit_->empty()) dishUnit_ = kDefaultUnit;
    return *dishUnit_;
}

// ---- names shown in lists ----

const std::string& MCMerchantMenuDish::formatDishName() const {
    if (!formatDishName_) {
        // For name "炒饭", combination "大份" and groupType 1 this gives "炒饭（大份）[主食]".
        std::string name = dishName_.value_or("") + combinationPart(attrCombo);
        if (const char* tag = kindTag(groupType)) name += std::string("[") + tag + "]";
        formatDishName_ = std::move(name);
    }
    return *formatDishName_;
}

std::string MCMerchantMenuDish::formatDishNameWithAttrComb() const {
    return dishName_.value_or("") + combinationPart(attrCombo);
}

NSAttributedStringPtr MCMerchantMenuDish::formatAttributeDishName() const {
    // Every call hands out the same cached string object, so an edit made through one caller's
    // pointer shows up for the others.
    if (!formatAttributeDishName_) {
        NSTextAttributes name;
        name.font = UIFont::systemFontOfSize(15);
        name.foregroundColor = UIColor::colorWithWhite(0, 0.95);
        auto text = NSAttributedString::make(formatDishNameWithAttrComb(), name);
        if (const char* tag = kindTag(groupType)) {
            NSTextAttributes small;
            small.font = UIFont::systemFontOfSize(13);
            small.foregroundColor = UIColor::colorWithWhite(0, 0.56);
            text->appendString(std::string("[") + tag + "]", small);
        }
        formatAttributeDishName_ = text;
    }
    return formatAttributeDishName_;
}

// ---- prices ----

std::optional<NSNumber> MCMerchantMenuDish::attrComboPrice() const {
    if (!propsList || propsList->empty()) return dishPrice;
    if (!attrCombo || !priceProps) return dishPrice;
    // Options are compared as whole strings, so "大份|微辣" does not match "微辣|大份". The first match
    // decides: if it has no price, dishPrice is used and later records are not tried.
    for (const auto& p : *priceProps) {
        if (!p || !p->options || *p->options != *attrCombo) continue;
        return p->price ? p->price : dishPrice;
    }
    return dishPrice;
}

NSDecimalNumber MCMerchantMenuDish::currentTotalPrice() const { return withSides(*this, auxiliary); }

NSDecimalNumber MCMerchantMenuDish::currentSetmeatDetailTotalPrice() const { return withSides(*this, subDishList); }

// The sum stops at the largest NSUInteger instead of wrapping round to a small number; the test
// subtracts from the maximum so that it cannot overflow itself.
NSUInteger MCMerchantMenuDish::subDishCount() const {
    NSUInteger count = 0;
    if (auxiliary)
        for (const auto& side : *auxiliary)
            if (side) count = side->num() > std::numeric_limits<NSUInteger>::max() - count
                                  ? std::numeric_limits<NSUInteger>::max()
                                  : count + side->num();
    return count;
}

// Null groups and groups whose options are all withheld do not count, so a dish can have a
// propsList and still return false here.
bool MCMerchantMenuDish::propsListAvaliable() const {
    if (!propsList) return false;
    for (const auto& group : *propsList)
        if (group && !group->availableList().empty()) return true;
    return false;
}

// ---- copies ----

std::shared_ptr<MCMerchantMenuDish> MCMerchantMenuDish::copyWithZone() const {
    auto copy = std::make_shared<MCMerchantMenuDish>();
    copy->groupType = groupType;
    copy->dishId = dishId;
    copy->setDishName(dishName_);
    copy->dishPrice = dishPrice;
    // Reading through the accessor also fills in the default unit on the source record.
    copy->dishUnit_ = dishUnit();
    copy->priceProps = priceProps;
    copy->propsList = propsList;
    copy->parentDishId = parentDishId;
    copy->attrCombo = attrCombo;
    copy->dishPic = dishPic;
    copy->intro = intro;
    copy->dishType = dishType;
    if (auxiliary) {
        MCMerchantMenuDishArray sides;
        sides.reserve(auxiliary->size());
        // Each side becomes a record of its own, so choosing counts on the copy leaves the source
        // alone. The copied sides start at num 0, and a null entry keeps its position.
        for (const auto& side : *auxiliary) sides.push_back(side ? side->copyWithZone() : nullptr);
        copy->auxiliary = std::move(sides);
    }
    // Only the vectors are duplicated here; their records are shared. Calling setNum on a
    // subDishList member through the copy therefore changes the source's member too.
    copy->groups = groups;
    copy->subDishList = subDishList;
    copy->setMealDishList = setMealDishList;
    copy->isSale = isSale;
    copy->isSoldOut = isSoldOut;
    copy->dishNo = dishNo;
    return copy;
}

std::shared_ptr<MCMerchantMenuDish> MCMerchantMenuDish::createInstanceWithAttrCombo(
    const std::optional<std::string>& combo) const {
    // A fresh copy has no cached list names, so setting the combination now, before any read,
    // makes both names show it.
    auto copy = copyWithZone();
    copy->attrCombo = combo;
    return copy;
}

KT_RECORD_DEFINE(MCMerchantMenuDish)
