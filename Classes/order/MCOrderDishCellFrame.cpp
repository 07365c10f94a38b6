/*
 * Turns one order line into the finished texts and rectangles of its row. setDish runs setupTexts
 * first and setupContentFrame second, because the layout measures the strings and reads the parent
 * flag that the first step leaves behind. The width in contentSize is an input and must be there
 * before setDish; the layout keeps it and replaces only the height, so running it again on the
 * same texts gives the same result.
 */
#include "Classes/order/MCOrderDishCellFrame.h"

#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/ordering/MCMerchantMenuDish.h"

#include <algorithm>

namespace {

UIFontPtr font(double size) {
    // The four sizes the rows use, made once.
    static const UIFontPtr f15 = UIFont::systemFontOfSize(15), f13 = UIFont::systemFontOfSize(13),
                           f12 = UIFont::systemFontOfSize(12);
    if (size == 15) return f15;
    if (size == 13) return f13;
    if (size == 12) return f12;
    return UIFont::systemFontOfSize(size);
}

NSTextAttributes attrs(double size, const UIColorPtr& color) {
    NSTextAttributes a;
    a.font = font(size);
    a.foregroundColor = color;
    return a;
}

// The bounding size of a text in one font wrapped within a width. A text of
// one line that fits takes its one-line size, which the text system knows
// from the font's advances without laying the text out (the same size the
// layout gives); anything else is laid out.
CGSize wrappedSize(const std::string& text, const UIFontPtr& f, double maxWidth) {
    if (text.find('\n') == std::string::npos) {
        const CGSize one = kt_sizeWithFont(text, f);
        if (one.width <= maxWidth) return one;
    }
    NSTextAttributes a;
    a.font = f;
    // The height limit of 1e7 is in effect no limit, so only the width forces a wrap.
    return kt_sizeWithMaxSize(text, CGSize{maxWidth, 1e7}, a);
}

// Other group types give an empty string, which setupTexts takes as no tag to append.
const char* kindTag(NSInteger groupType) {
    switch (groupType) {
    case MCDishGroupType::Staple: return "[主食]";
    case MCDishGroupType::SeatFee: return "[餐位]";
    case MCDishGroupType::Tableware: return "[餐具]";
    default: return "";
    }
}

} // namespace

UIColorPtr MCOrderDishCellFrame::primaryTextColor() {
    static const UIColorPtr c = UIColor::colorWithRed(0, 0, 0, 0.95);
    return c;
}

UIColorPtr MCOrderDishCellFrame::secondaryTextColor() {
    static const UIColorPtr c = UIColor::colorWithRed(0, 0, 0, 0.56);
    return c;
}

void MCOrderDishCellFrame::setDish(const std::shared_ptr<MCOrderDetailDishList>& dish, bool isCanceled) {
    // A null line is replaced by an empty one, so that setupTexts can dereference dish_ without a
    // check.
    dish_ = dish ? dish : std::make_shared<MCOrderDetailDishList>();
    setupTexts(isCanceled);
    setupContentFrame();
}

void MCOrderDishCellFrame::setupTexts(bool isCanceled) {
    const MCOrderDetailDishList& d = *dish_;
    const UIColorPtr nameColor = isCanceled ? secondaryTextColor() : primaryTextColor();
    const std::string name = d.dishName.value_or("");
    auto block = std::make_shared<NSAttributedString>();
    // The parent link is weak: once the main line has been released, a side line is laid out like
    // an ordinary dish, without the "配菜: " prefix. Whoever owns the main lines must keep them
    // alive until setDish has run.
    const auto parent = d.parentDishList.lock();
    hasParent_ = static_cast<bool>(parent);
    if (parent) {
        block->appendString("配菜: " + name + "\n", attrs(15, nameColor));
        block->appendString(parent->dishName.value_or(""), attrs(13, secondaryTextColor()));
        const std::string parentAttrs = parent->attrCombo.value_or("");
        if (!parentAttrs.empty()) block->appendString("（" + parentAttrs + "）", attrs(12, secondaryTextColor()));
    } else {
        block->appendString(name, attrs(15, nameColor));
        const std::string attr = d.attrCombo.value_or("");
        if (!attr.empty()) block->appendString("（" + attr + "）", attrs(13, nameColor));
        const std::string tag = kindTag(d.groupType);
        if (!tag.empty()) block->appendString(tag, attrs(12, secondaryTextColor()));
    }
    fDishName_ = block;
    fDishCount_ = "x" + std::to_string(d.num);
    // A line without a price is formatted as zero, so the price column is still filled.
    const std::int64_t price = d.mainAndCurrentSubPrice ? d.mainAndCurrentSubPrice->longLongValue() : 0;
    fDishPrice_ = mc_toCurrencyStringByPowerMH(NSNumber(price));
    // Cleared first because neither branch below may apply, and a frame given a second line would
    // otherwise keep the side text of the first.
    fSubDish_.reset();
    if (d.dishType == 0 && d.subDishList && !d.subDishList->empty())
        fSubDish_ = d.subDishNameWithJoinString(" ", false);
    else if (d.dishType == 1 && d.setMealDishList && !d.setMealDishList->empty())
        fSubDish_ = d.subMealNameWithJoinString(" ", false);
}

void MCOrderDishCellFrame::setupContentFrame() {
    // With W = 375 the price column runs from 285 to 360 and the count from 230 to 265; the name
    // block starts at 10 and may be 205 wide, so it ends at 215 at the latest, 15 before the
    // count.
    const double W = contentSize.width;
    const double P = W - 90;  // left edge of the price column
    const double N = W - 170; // widest name block
    const std::string plain = fDishName_ ? fDishName_->string() : std::string();
    CGSize nameSize;
    if (hasParent_) {
        // The text of a side line holds a line break, so it is always laid out within N. All of it
        // is measured at size 15, although the main dish's name is drawn at 13 and its attributes
        // at 12.
        nameSize = wrappedSize(plain, font(15), N);
    } else {
        nameSize = kt_sizeWithFont(plain, font(15));
    }
    // A line without a name still gets one line for its count and price.
    const double h = plain.empty() ? kt_sizeWithFont(" ", font(15)).height : nameSize.height;
    dishNameFrame_ = CGRectMake(10, 0, std::min(nameSize.width, N), h);
    dishPriceFrame_ = CGRectMake(P, 0, 75, h);
    dishCountFrame_ = CGRectMake(P - 55, 0, 35, h);
    cancelLineFrame_ = CGRectMake(20, h - h / 2, W - 40, 1);
    CGSize sideSize = CGSizeZero;
    // Without side text the size stays zero but the gaps remain: for h = 18 the side frame sits at
    // y = 23, the separator at 28, and the row is 28.5 high.
    if (fSubDish_ && !fSubDish_->empty()) sideSize = wrappedSize(*fSubDish_, font(13), W - 50);
    subDishFrame_ = CGRectMake(25, h + 5, sideSize.width, sideSize.height);
    showSeparatorLineFrame_ = CGRectMake(15, CGRectGetMaxY(subDishFrame_) + 5, W - 20, 0.5);
    contentSize = CGSize{W, CGRectGetMaxY(showSeparatorLineFrame_)};
}
