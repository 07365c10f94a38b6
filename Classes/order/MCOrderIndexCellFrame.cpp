/*
 * Turns one order record into the texts, colours, images and rectangles of a row, in a single pass
 * started by setOrderInfo. The pass reads the order and the store's functions into members,
 * chooses the texts, and then lays them out from top to bottom, since the rectangles follow from
 * the measured texts. Later steps depend on what earlier ones leave in members such as
 * isPriceChange_, showBottomGroup_ and deskText_, so the order of the calls matters. In the body
 * of the row an empty text gets a zero size at its running position, so that what follows moves
 * up.
 */
#include "Classes/order/MCOrderIndexCellFrame.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccount.h"
#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/NSMutableString+KTExtention.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/order/MCOrderManager.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace {

// A missing amount gives an empty text rather than a zero amount, so a label built from it
// measures as nothing.
std::string currency(const std::optional<NSNumber>& fen) { return fen ? mc_toCurrencyStringByPowerMH(*fen) : ""; }

// One-line size; nil measures as zero.
CGSize measured(const std::optional<std::string>& s, const UIFontPtr& font) {
    if (!s || s->empty()) return CGSizeZero;
    return kt_sizeWithFont(*s, font);
}

// The one-line size of one of the cell's fixed texts (statuses, "未下单", the
// notice) is the same for every order: measured once per text and font.
CGSize fixedTextSize(const std::optional<std::string>& s, const UIFontPtr& font) {
    // The key holds the font's raw pointer, which is sound because the fonts passed in are
    // function-level statics that live as long as the program. The map has no lock and relies on
    // the computation staying on the main thread. It also has no limit, so texts that vary by
    // order, such as amounts, belong in measured instead.
    static std::map<std::pair<const UIFont*, std::string>, CGSize> sizes;
    if (!s || s->empty()) return CGSizeZero;
    const auto key = std::make_pair(font.get(), *s);
    auto it = sizes.find(key);
    if (it == sizes.end()) it = sizes.emplace(key, kt_sizeWithFont(*s, font)).first;
    return it->second;
}

// Size of the text broken into lines within width. The height of 1e7 is in effect no limit, so the
// result's height is that of the whole text.
CGSize wrapped(const std::optional<std::string>& s, double width, const UIFontPtr& font) {
    if (!s || s->empty()) return CGSizeZero;
    NSTextAttributes attrs;
    attrs.font = font;
    return kt_sizeWithMaxSize(*s, CGSize{width, 1e7}, attrs);
}

// The format must take exactly one int: the count is cast to match %i, because NSInteger may be
// wider. The text is cut at 63 bytes, which the short count formats used here stay well below.
std::string orderIndexCellFrameWithCount(const std::string& format, NSInteger count) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format.c_str(), static_cast<int>(count));
    return buf;
}

// Drops the ASCII blank only, so "138 0013 8000" becomes "13800138000". Going byte by byte cannot
// damage UTF-8 text, because no byte of a multi-byte character equals a blank.
std::string removingBlanks(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != ' ') out.push_back(c);
    return out;
}

// The line's name with its attributes and count (a dish without side dishes).
std::string plainDishText(const MCOrderDetailDishList& line) {
    // Counts below 2 are left out: a dish "鱼" with attributes "辣" gives "鱼(辣)" for one and
    // "鱼(辣)x2" for two. Without attributes the brackets go as well, giving "鱼x2".
    const std::string name = text(line.dishName), attr = text(line.attrCombo);
    if (!attr.empty()) {
        std::string s = name + "(" + attr + ")";
        if (line.num >= 2) s += "x" + std::to_string(line.num);
        return s;
    }
    return line.num >= 2 ? name + "x" + std::to_string(line.num) : name;
}

// A dish with its side dishes: "name(attr 配菜:a bx2)", the dish's own count
// not shown; without side dishes the plain text.
std::string dishWithSidesText(const MCOrderDetailDishList& line) {
    if (!line.subDishList || line.subDishList->empty()) return plainDishText(line);
    std::string sides;
    for (const auto& side : *line.subDishList) {
        // Null entries are skipped before the blank is added, so they leave no gap between the
        // names.
        if (!side) continue;
        appendSpaceIfHasLength(sides);
        sides += side->num >= 2 ? text(side->dishName) + "x" + std::to_string(side->num) : text(side->dishName);
    }
    const std::string attr = text(line.attrCombo);
    if (!attr.empty()) return text(line.dishName) + "(" + attr + " 配菜:" + sides + ")";
    return text(line.dishName) + "(配菜:" + sides + ")";
}

// A set meal lists its members; a set meal without members and a line of an
// unknown kind show their name, attributes and count.
std::string formatedLineText(const MCOrderDetailDishList& line) {
    // Members go through dishWithSidesText, so they bring their own side dishes, and the set
    // meal's count follows the closing bracket. Two sets of "套餐" holding two "鱼" and one "汤" read
    // "套餐(鱼x2 汤)x2".
    if (line.dishType == 1 && line.setMealDishList && !line.setMealDishList->empty()) {
        std::string members;
        for (const auto& m : *line.setMealDishList) {
            if (!m) continue;
            appendSpaceIfHasLength(members);
            members += dishWithSidesText(*m);
        }
        std::string s = text(line.dishName) + "(" + members + ")";
        if (line.num >= 2) s += "x" + std::to_string(line.num);
        return s;
    }
    if (line.dishType == 0) return dishWithSidesText(line);
    return plainDishText(line);
}

// This and isUnprinted are not opposites: a missing flag, or one with another value, is false in
// both. Code that needs "not printed yet" has to choose which of the two it means.
bool isPrinted(const std::optional<std::string>& print) { return print && *print == MCPrintFlag::Printed; }
bool isUnprinted(const std::optional<std::string>& print) { return print && *print == MCPrintFlag::Unprinted; }

// The first occurrence of the keyword turns red, keeping the line's font.
void highlight(NSAttributedString& line, const std::optional<std::string>& keyWord, const UIFontPtr& font) {
    if (!keyWord || keyWord->empty()) return;
    const std::string& s = line.string();
    // The search works in UTF-8 bytes while the attributed string counts UTF-16 units, so both
    // offset and length are converted. In "尾号 138" the keyword "138" is found at byte 7, but its
    // range starts at unit 3.
    const size_t at = s.find(*keyWord);
    if (at == std::string::npos) return;
    NSTextAttributes red;
    red.font = font;
    red.foregroundColor = MCOrderIndexCellFrame::alertRedColor();
    line.addAttributes(red, NSRange{utf16Length(s.substr(0, at)), utf16Length(*keyWord)});
}

// Font and base colour cover the whole line, and highlight later lays red over a part of it. Each
// call makes a new string, so changing one line leaves the other as it was.
NSAttributedStringPtr lineText(const std::string& s, const UIFontPtr& font) {
    NSTextAttributes attrs;
    attrs.font = font;
    attrs.foregroundColor = MCOrderIndexCellFrame::textBlackColor();
    return NSAttributedString::make(s, attrs);
}

// A line that was not set reads as empty and therefore measures as zero.
std::string plain(const NSAttributedStringPtr& s) { return s ? s->string() : std::string(); }

} // namespace

// The fonts are created on first use and then shared. The size cache depends on this, since it
// tells fonts apart by address: a new font object per call would miss the cache and make it grow.
UIFontPtr MCOrderIndexCellFrame::mainTitleFont() {
    static const UIFontPtr f = UIFont::boldSystemFontOfSize(16);
    return f;
}
UIFontPtr MCOrderIndexCellFrame::subTitleFont() {
    static const UIFontPtr f = UIFont::systemFontOfSize(14);
    return f;
}
UIFontPtr MCOrderIndexCellFrame::statusFont() {
    static const UIFontPtr f = UIFont::systemFontOfSize(13);
    return f;
}
UIFontPtr MCOrderIndexCellFrame::dishsFont() {
    static const UIFontPtr f = UIFont::systemFontOfSize(12);
    return f;
}
UIColorPtr MCOrderIndexCellFrame::textBlackColor() {
    static const UIColorPtr c = UIColor::colorWithRed(0, 0, 0, 0.95);
    return c;
}
UIColorPtr MCOrderIndexCellFrame::alertRedColor() {
    static const UIColorPtr c = UIColor::colorWithRed(217 / 255.0, 54 / 255.0, 69 / 255.0, 1);
    return c;
}
UIColorPtr MCOrderIndexCellFrame::actionGreenColor() {
    static const UIColorPtr c = UIColor::colorWithRed(50 / 255.0, 177 / 255.0, 108 / 255.0, 1);
    return c;
}
UIColorPtr MCOrderIndexCellFrame::mutedBorderColor() {
    static const UIColorPtr c = UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 0.56);
    return c;
}

// The row's width must already be in contentSize.width, since the rectangles are computed here and
// not again when the width changes later. A null order is replaced by an empty record, which lets
// the steps below dereference orderInfo_ without checks.
void MCOrderIndexCellFrame::setOrderInfo(const std::shared_ptr<MCOrderInfo>& orderInfo) {
    orderInfo_ = orderInfo;
    if (!orderInfo_) orderInfo_ = std::make_shared<MCOrderInfo>();
    setupContentFrameAndFormatString();
}

void MCOrderIndexCellFrame::setupContentFrameAndFormatString() {
    const MCOrderInfo& order = *orderInfo_;
    // The group counts as shown until setStatusTexts finds a finished or cancelled order, so a
    // frame given a second order must start from true again.
    showBottomGroup_ = true;
    width_ = contentSize.width;
    const std::string grant = text(order.grantStatus);
    // A grantStatus of "1" or "4" gives the price-change form of the row; other values, and a
    // missing one, give the normal form by order status.
    isPriceChange_ = grant == "1" || grant == "4";
    deskText_ = order.deskFormatStr();
    // The store's functions, read afresh for this order (the computation
    // runs at once on the main thread, so one read serves it whole).
    const auto account = MCAccount::currentAccountForReading();
    hasPrintFunc_ = account->hasPrintFunc();
    hasPayFunc_ = account->hasFuncType("pay");
    // Needs isPriceChange_ for the choice of icon and deskText_ for its height, so it comes after
    // both.
    setMainFrame();

    fBlockTitleText_ = blockText();
    if (isPriceChange_) {
        setPriceChangeTexts();
    } else {
        // The normal colours of the left button; setPriceChangeTexts sets its own in the other
        // branch.
        fLeftBtnBgColor_ = actionGreenColor();
        fLeftBtnborderColor_ = UIColor::whiteColor();
        fLeftBtnTextColor_ = UIColor::whiteColor();
        setStatusTexts();
        // Must follow setStatusTexts, because the badge and the colour of the payment line depend
        // on showBottomGroup_.
        setPayBadgeAndLine();
    }
    // The head lines must exist before the next call measures them, and that call places the
    // status label under which layoutBodyAndBottom starts.
    setHeadLines();
    adjustMainLabelSubLabelPhoneBtnFrame();
    layoutBodyAndBottom();
}

// Counts: "%i道菜" of the order's dishes without blocks; else the dishes,
// staple and seats parts of the blocks, each after a blank once the text has
// begun.
std::string MCOrderIndexCellFrame::blockText() const {
    const MCOrderInfo& order = *orderInfo_;
    std::string s;
    // Orders without blocks take the count from the order itself. With blocks, the three parts
    // come out in a fixed order whatever their order in the list, as in "3道菜 1份主食 2份餐位". Null
    // blocks and other names are passed over, and of two blocks with the same name the later one
    // counts.
    if (!order.block || order.block->empty()) {
        s = orderIndexCellFrameWithCount("%i道菜", order.orderPriceAndCount().count);
    } else {
        std::string dishes, staple, seats;
        for (const auto& b : *order.block) {
            if (!b) continue;
            const std::string name = text(b->blockName);
            const auto count = static_cast<NSInteger>(b->blockCount);
            if (name == "菜品") dishes = orderIndexCellFrameWithCount("%i道菜", count);
            else if (name == "主食") staple = orderIndexCellFrameWithCount("%i份主食", count);
            else if (name == "餐位") seats = orderIndexCellFrameWithCount("%i份餐位", count);
        }
        s = dishes;
        appendSpaceIfHasLength(s);
        s += staple;
        appendSpaceIfHasLength(s);
        s += seats;
    }
    // In the price-change form the total joins the counts here, because the price label is taken
    // by "未下单".
    if (isPriceChange_) {
        appendSpaceIfHasLength(s);
        s += currency(order.summaryPriceByFen);
    }
    return s;
}

void MCOrderIndexCellFrame::setPriceChangeTexts() {
    const MCOrderInfo& order = *orderInfo_;
    fStatusTitleText_ = "会员等待改价";
    // The check on the text also guards the dereference: a missing createTime reads as empty and
    // leaves the time text untouched.
    if (!text(order.createTime).empty()) fTimeTitleText_ = MCDateUtil::sharedInstance()->getMealTime(*order.createTime);
    fPriceTitleText_ = "未下单";
    fLeftBtnTitleText_ = kMCOrderBtnNotMember;
    fLeftBtnBgColor_ = UIColor::whiteColor();
    fLeftBtnborderColor_ = mutedBorderColor();
    fLeftBtnTextColor_ = UIColor::blackColor();
    fRightBtnTitleText_ = kMCOrderBtnChangePrice;
    showBottomGroup_ = true;
    showRemarkBtn_ = false;
}

// Fills the texts for an order that is not waiting for a price change. The status decides which
// time is shown, whether there is a remark and whether the bottom group stays.
void MCOrderIndexCellFrame::setStatusTexts() {
    const MCOrderInfo& order = *orderInfo_;
    const std::string status = text(order.status);
    // With always set, even an empty field is passed to the formatter, as the dining branch does;
    // otherwise an empty field leaves the time text alone.
    auto timeOf = [this](const std::optional<std::string>& field, bool always) {
        if (always || !text(field).empty()) fTimeTitleText_ = MCDateUtil::sharedInstance()->getMealTime(text(field));
    };
    fPriceTitleText_ = currency(order.summaryPriceByFen);
    if (status == MCOrderStatus::Dining) {
        fStatusTitleText_ = "就餐中";
        timeOf(order.arrivedTime, true);
        setEatingButtons();
        showRemarkBtn_ = true;
        fRemarkTitleText_ = order.remarkFormatStr();
        fDishsTitleText_ = dishNames();
    } else if (status == MCOrderStatus::NotSeated || status == MCOrderStatus::Waiting) {
        fStatusTitleText_ = status == MCOrderStatus::NotSeated ? "未入座" : "未就餐";
        timeOf(status == MCOrderStatus::NotSeated ? order.createTime : order.userClickSeatedTime, false);
        fRightBtnTitleText_ = kMCOrderBtnSeat;
        showRemarkBtn_ = true;
        fRemarkTitleText_ = order.remarkFormatStr();
        fDishsTitleText_ = dishNames();
    } else if (status == MCOrderStatus::Finished || status == MCOrderStatus::Cancelled) {
        fStatusTitleText_ = status == MCOrderStatus::Finished ? "已完成" : "已取消";
        timeOf(status == MCOrderStatus::Finished ? order.leaveShopTime : order.updateTime, false);
        showRemarkBtn_ = false;
        // Closed orders offer no actions. Clearing the flag here drops the pay badge, the notice
        // and both buttons in the later steps, and changes how the payment line is worded or
        // coloured.
        showBottomGroup_ = false;
        fDishsTitleText_ = "";
    } else {
        // An unknown status still leaves the bottom group shown. The empty status text gives a
        // label of zero width at the right margin.
        fStatusTitleText_ = "";
        showRemarkBtn_ = true;
        fDishsTitleText_ = "";
    }
}

// An order being eaten: the buttons by who placed it and how far it is paid;
// the left one by the kitchen rule for the diner's own orders.
void MCOrderIndexCellFrame::setEatingButtons() {
    const MCOrderInfo& order = *orderInfo_;
    const std::string op = text(order.operator_);
    const std::string pay = text(order.payFlag);
    if (op == "0") {
        fRightBtnTitleText_ = kMCOrderBtnGathering;
        fLeftBtnTitleText_ = kMCOrderBtnAddDish;
        return;
    }
    if (op != "1") return;
    // For the diner's own order, an unpaid addition asks for collection first; with other pay
    // flags the button says the diner left.
    fRightBtnTitleText_ = pay == MCPayFlag::AddedUnpaid ? kMCOrderBtnGathering : kMCOrderBtnLeave;
    if (!hasPrintFunc_) {
        fLeftBtnTitleText_ = kMCOrderBtnAddDish;
        return;
    }
    // One unprinted ticket is enough, be it the order's own or that of a sub-order. If the order
    // is printed and one of two sub-orders is not, the left button prints and the red notice
    // appears.
    bool unprinted = isUnprinted(order.print);
    if (!unprinted && order.subOrderList)
        for (const auto& sub : *order.subOrderList)
            if (sub && isUnprinted(sub->print)) unprinted = true;
    if (unprinted) {
        fLeftBtnTitleText_ = kMCOrderBtnPrintKitchen;
        fNoticeTitleText_ = "未打印厨房单";
        fNoticeTitleColor_ = alertRedColor();
    } else {
        fLeftBtnTitleText_ = kMCOrderBtnAddDish;
    }
}

// Sets the small badge in the head and the payment line in the body. The badge needs the bottom
// group, the line needs the store's pay function, and the two are otherwise independent.
void MCOrderIndexCellFrame::setPayBadgeAndLine() {
    const MCOrderInfo& order = *orderInfo_;
    const std::string pay = text(order.payFlag);
    if (showBottomGroup_) {
        if (pay == MCPayFlag::Paid) fPayImage_ = UIImage::imageNamed("payAll");
        else if (pay == MCPayFlag::AddedUnpaid) fPayImage_ = UIImage::imageNamed("noPayAll");
        else if (pay == MCPayFlag::Unpaid) fPayImage_ = UIImage::imageNamed("noPay");
    }
    if (!hasPayFunc_) return;
    NSTextAttributes black, red;
    black.foregroundColor = textBlackColor();
    red.foregroundColor = alertRedColor();
    auto line = std::make_shared<NSAttributedString>();
    // A paid order keeps its line after closing. One with an unpaid addition gets an empty line
    // once closed, which measures as zero and takes no room, and an unpaid one turns from red to
    // black.
    if (pay == MCPayFlag::Paid) {
        line->appendString("顾客实付：" + currency(order.payAmount), black);
    } else if (pay == MCPayFlag::AddedUnpaid) {
        if (showBottomGroup_) {
            line->appendString("顾客实付：" + currency(order.payAmount), black);
            line->appendString("  仍需支付：" + currency(order.unPayAmount), red);
        }
    } else if (pay == MCPayFlag::Unpaid) {
        line->appendString("顾客未支付", showBottomGroup_ ? red : black);
    }
    fPayLabelTitleText_ = line;
}

void MCOrderIndexCellFrame::setHeadLines() {
    MCOrderInfo& order = *orderInfo_;
    std::string nameText = order.orderUserNameFormat();
    const std::string cleanedPhone = removingBlanks(text(order.userPhone));
    // Written back only when a phone is present, so a missing phone stays missing instead of
    // becoming an empty text.
    if (order.userPhone) order.userPhone = cleanedPhone;
    hasPhone_ = !cleanedPhone.empty();
    // Without a phone the order's number takes the place of the name.
    if (!hasPhone_) nameText = order.orderIdFormat();
    hasSecondLine_ = !deskText_.empty();
    // The desk takes the first, larger line if there is one, and the name moves to the second.
    // Both lines are set in either case, because highlight is handed them dereferenced.
    if (hasSecondLine_) {
        fMainTitleText_ = lineText(deskText_, mainTitleFont());
        fSubTitleText_ = lineText(nameText, subTitleFont());
    } else {
        fMainTitleText_ = lineText(nameText, mainTitleFont());
        fSubTitleText_ = lineText("", subTitleFont());
    }
    highlight(*fMainTitleText_, phoneKeyWord_, mainTitleFont());
    highlight(*fSubTitleText_, phoneKeyWord_, subTitleFont());
}

void MCOrderIndexCellFrame::setMainFrame() {
    const double W = width_;
    topSeparatorLineFrame_ = CGRectMake(0, 0, W, 0.5);
    fIconImage_ = UIImage::imageNamed(isPriceChange_ ? "changPrice_orderList" : "dish_icon");
    // With two head lines the icon stands level with the first, at 10.5. With one it drops to
    // 20.5, so its middle at 33 is close to that of the status and time labels, which together
    // span 10 to 55.5.
    const double y = deskText_.empty() ? 20.5 : 10.5;
    iconImageFrame_ = CGRectMake(10, y, 25, 25);
    remindImage_ = UIImage::imageNamed("orderlist_red_dot");
    // The dot overlaps the icon's top right corner: the icon ends at x 35 and the dot runs from 29
    // to 38.
    remindImageFrame_ = CGRectMake(29, y - 1, 9, 9);
}

// Sizes the status label to its text, 10 from the right edge. It is placed first because its left
// edge limits the head line: at width 320 a text 39 wide starts at 271.
CGRect MCOrderIndexCellFrame::adjustStatusLabelFrame() {
    const double sw = fixedTextSize(fStatusTitleText_, statusFont()).width;
    statusLabelFrame_ = CGRectMake(width_ - 10 - sw, 10, sw, 25);
    return statusLabelFrame_;
}

void MCOrderIndexCellFrame::adjustMainLabelSubLabelPhoneBtnFrame() {
    const double W = width_;
    const CGRect status = adjustStatusLabelFrame();
    const double x0 = CGRectGetMaxX(iconImageFrame_) + 10;
    const double iconY = iconImageFrame_.origin.y;
    // Room for the badge, 50 wide with a gap of 10. The price-change form picks no badge, so its
    // title may use that space.
    const double badgeRoom = showBottomGroup_ && !isPriceChange_ ? 60 : 0;
    const double firstWidth = measured(plain(fMainTitleText_), mainTitleFont()).width;
    if (hasSecondLine_) {
        // At width 320 with the status at 271, the first line may run to 201. The badge then fills
        // 211 to 261, leaving 10 before the status.
        const double L = status.origin.x - 10 - badgeRoom;
        mainLabelFrame_ = CGRectMake(x0, iconY, std::min(firstWidth, L - x0), 25);
        const double secondWidth = measured(plain(fSubTitleText_), subTitleFont()).width;
        // The 45 kept free holds a gap of 10, the phone button of 25 and the right margin of 10.
        subLabelFrame_ = CGRectMake(x0, CGRectGetMaxY(mainLabelFrame_), std::min(secondWidth, W - 45 - x0), 25);
        const double px = CGRectGetMaxX(subLabelFrame_) + 10;
        phoneBtnFrame_ = hasPhone_ ? CGRectMake(px, subLabelFrame_.origin.y, 25, 25)
                                   : CGRectMake(px, subLabelFrame_.origin.y, 0, 0);
        phoneTransiform_ = CGAffineTransformMakeScale(0.8, 0.8);
    } else {
        // Here the phone button shares the first line, so 45 is kept for it and its two gaps. With
        // the status at 271 the title ends by 166, the button fills 176 to 201 and the badge 211
        // to 261.
        const double L = status.origin.x - 45 - badgeRoom;
        if (hasPhone_) {
            mainLabelFrame_ = CGRectMake(x0, iconY, std::min(firstWidth, L - x0), 25);
            phoneBtnFrame_ = CGRectMake(CGRectGetMaxX(mainLabelFrame_) + 10, iconY, 25, 25);
        } else {
            // Without a phone the title gets 20 of the button's unused room. The button keeps its
            // position at zero size, because the badge is placed from its right edge.
            mainLabelFrame_ = CGRectMake(x0, iconY, std::min(firstWidth, L - x0) + 20, 25);
            phoneBtnFrame_ = CGRectMake(CGRectGetMaxX(mainLabelFrame_) + 10, iconY, 0, 0);
        }
        subLabelFrame_ = CGRectMake(x0, CGRectGetMaxY(mainLabelFrame_), 0, 0);
        phoneTransiform_ = CGAffineTransformIdentity;
    }
    if (showBottomGroup_) {
        // The badge follows whatever ends the first line: the title when there are two lines, the
        // phone button when there is one.
        const CGRect& a = hasSecondLine_ ? mainLabelFrame_ : phoneBtnFrame_;
        payImageFrame_ = CGRectMake(CGRectGetMaxX(a) + 10, iconY + 3, 50, 18);
    } else {
        payImageFrame_ = CGRectZero;
    }
}

void MCOrderIndexCellFrame::layoutBodyAndBottom() {
    const double W = width_;
    const double x0 = CGRectGetMaxX(iconImageFrame_) + 10;
    const double tw = measured(fTimeTitleText_, statusFont()).width;
    // The status label ends at 35, so the time runs from 40 to 55.5, and the heights below build
    // on that bottom edge.
    timeLabelFrame_ = CGRectMake(W - 10 - tw, CGRectGetMaxY(statusLabelFrame_) + 5, tw, 15.5);
    const double timeBottom = CGRectGetMaxY(timeLabelFrame_);

    // "未下单" is a fixed text and may use the cache; amounts differ by order and would fill it.
    const CGSize price = isPriceChange_ ? fixedTextSize(fPriceTitleText_, subTitleFont())
                                        : measured(fPriceTitleText_, subTitleFont());
    priceLabelFrame_ = CGRectMake(W - 10 - price.width, timeBottom + 20, price.width, price.height);
    const CGSize block = measured(fBlockTitleText_, subTitleFont());
    // The price is placed first and keeps its full width, while the counts are cut to end 10
    // before it.
    blockLabelFrame_ = CGRectMake(x0, timeBottom + 20, std::min(block.width, priceLabelFrame_.origin.x - x0 - 10),
                                  block.height);

    const double A = W - 10 - x0;
    // With kitchen printing the dishes stay on one line, cut at the right margin; without it they
    // wrap and the row grows with them.
    const CGSize dish = hasPrintFunc_ ? measured(fDishsTitleText_, dishsFont())
                                                                     : wrapped(fDishsTitleText_, A, dishsFont());
    const double dw = std::min(dish.width, A);
    const double blockBottom = CGRectGetMaxY(blockLabelFrame_);
    dishsLabelFrame_ = dw != 0 ? CGRectMake(x0, blockBottom + 2, dw, dish.height) : CGRectMake(x0, blockBottom, 0, 0);
    // The panel starts 10 above the counts and ends 10 below the dishes. With the time ending at
    // 55.5 and the dishes at 109.5, it starts at 65.5, is 54 high and ends at 119.5.
    blockAndDishFrame_ = CGRectMake(0, timeBottom + 10, W, CGRectGetMaxY(dishsLabelFrame_) - timeBottom);

    const CGSize remark = wrapped(fRemarkTitleText_, W - 106, subTitleFont());
    const double panelBottom = CGRectGetMaxY(blockAndDishFrame_);
    // A zero height means no remark, and the separator's spacing below tests exactly that.
    remarkBtnFrame_ = remark.width != 0 ? CGRectMake(0, panelBottom + 3, W, remark.height + 25)
                                        : CGRectMake(0, panelBottom, W, 0);

    CGSize pay = measured(plain(fPayLabelTitleText_), subTitleFont());
    pay.width = std::min(pay.width, A);
    const double remarkBottom = CGRectGetMaxY(remarkBtnFrame_);
    payLabelFrame_ = pay.width != 0 ? CGRectMake(W - 10 - pay.width, remarkBottom + 5, pay.width, pay.height)
                                    : CGRectMake(W - 10, remarkBottom, 0, 0);

    // A remark and a payment line add 5 each above the separator, so both together give 10 and
    // neither leaves it directly on the panel.
    double midY = CGRectGetMaxY(payLabelFrame_);
    if (remarkBtnFrame_.size.height > 0) midY += 5;
    if (payLabelFrame_.size.height > 0) midY += 5;
    midSeparatorLineFrame_ = CGRectMake(0, midY, W, 0.5);
    const double midBottom = CGRectGetMaxY(midSeparatorLineFrame_);

    double height = 0;
    if (showBottomGroup_) {
        const double nw = fixedTextSize(fNoticeTitleText_, statusFont()).width;
        // This label's height of 45 sets the height of the bottom group, even when there is no
        // notice and its width is 0. The buttons are 30 high and start 7.5 down, which centres
        // them.
        noticeLabelFrame_ = CGRectMake(10, midBottom, nw, 45);
        const bool hasRight = !text(fRightBtnTitleText_).empty();
        const double rw = hasRight ? 60 : 0;
        rightBtnFrame_ = CGRectMake(W - 10 - rw, midBottom + 7.5, rw, 30);
        const std::string left = text(fLeftBtnTitleText_);
        // The width is looked up by title, so a new left title needs an entry here or its button
        // gets width 0.
        const double lw = left == kMCOrderBtnAddDish        ? 60
                          : left == kMCOrderBtnNotMember    ? 140
                          : left == kMCOrderBtnPrintKitchen ? 80
                                                            : 0;
        // Without a right button the left one moves to the right margin. With one at width 320,
        // the right button fills 250 to 310 and "加菜" fills 180 to 240.
        const double leftRight = hasRight ? rightBtnFrame_.origin.x - 10 : W - 10;
        leftBtnFrame_ = CGRectMake(leftRight - lw, midBottom + 7.5, lw, 30);
        bottomSeparatorLineFrame_ = CGRectMake(0, CGRectGetMaxY(noticeLabelFrame_), W, 0.5);
        height = CGRectGetMaxY(bottomSeparatorLineFrame_) + 10;
    } else {
        noticeLabelFrame_ = leftBtnFrame_ = rightBtnFrame_ = bottomSeparatorLineFrame_ = CGRectZero;
        height = midBottom + 10;
    }
    contentSize.height = height;
}

// The dish summary: every dish line with its attributes, side dishes and
// count; with kitchen printing only the lines of the batch whose ticket is
// due, merged by name and attributes.
std::string MCOrderIndexCellFrame::dishNames() const {
    const auto& order = orderInfo_;
    auto manager = MCOrderManager::sharedInstance();
    std::string out;
    if (!hasPrintFunc_) {
        for (const auto& line : manager->allFormatedDishList(order)) {
            appendSpaceIfHasLength(out);
            out += formatedLineText(*line);
        }
        return out;
    }
    std::shared_ptr<MCOrderInfo> source;
    const bool hasSubOrders = order->subOrderList && !order->subOrderList->empty();
    // An order without sub-orders, or whose own ticket is not marked printed, supplies the lines
    // itself.
    if (!hasSubOrders || !isPrinted(order->print)) {
        source = order;
    } else {
        bool anySubPrinted = false;
        for (const auto& sub : *order->subOrderList)
            if (sub && isPrinted(sub->print)) anySubPrinted = true;
        if (anySubPrinted) source = order->subOrderList->back();
    }
    // With no batch chosen, or a null last sub-order, the summary is empty and its label takes no
    // room.
    if (!source) return out;
    for (const auto& line : manager->allMainDishFormatByNameAndAttr(source)) {
        appendSpaceIfHasLength(out);
        out += plainDishText(*line);
    }
    return out;
}
