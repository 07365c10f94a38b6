/*
 * Turns a privilege into the texts, rectangles and height of one row, and turns the chosen row
 * back into the grant to send. setPrivilege() fills the texts and then calls layout(), which
 * depends on them, on the content width and on isClick. Choosing a row therefore runs
 * setPrivilege() again for the whole list. Prices are held in fen and shown in yuan, while a typed
 * amount makes the opposite way back to fen.
 */
#include "Classes/order/MCChangePriceCellFrame.h"

#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/order/MCOrderManager.h"
#include "Platform/Foundation/NSDecimalNumber.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIFont.h"

#include <algorithm>

// The choice, the typed amount and the check box are left untouched, so calling this again with
// the row's own values is a plain new layout.
void MCChangePriceCellFrame::setPrivilege(const std::shared_ptr<MCPrivilegeDetail>& privilege, bool changeText) {
    privilegeInfo = privilege;
    isChangeText = changeText;
    fTitleText_ = privilege ? privilege->privilege_name.value_or("") : std::string();
    fAmountText_.reset();
    if (privilege && privilege->price) {
        // The price is in fen: 1250 times 10 to the power -2 is 12.5 yuan.
        const NSDecimalNumber yuan = kq_decimalNumberByMultiplyingByPowerOf10(*privilege->price, -2);
        const std::string text = kq_toDecimalString(NSNumber(yuan));
        if (!text.empty()) fAmountText_ = "￥" + text;
    }
    fNoSureText_ = kMCNoSureText;
    layout();
}

void MCChangePriceCellFrame::layout() {
    const double W = contentSize.width;
    const CGSize title = kt_sizeWithFont(fTitleText_, UIFont::systemFontOfSize(16));
    // The title starts at 10, so at most W - 45 wide it ends at W - 35, just where the choice mark
    // begins.
    titleFrame_ = CGRectMake(10, 10, std::min(title.width, W - 45), title.height);
    isClickFrame_ = CGRectMake(W - 35, 7, 25, 25);
    double lineTop = 0;
    if (isChangeText) {
        changePriceFrame_ = CGRectMake(10, CGRectGetMaxY(titleFrame_) + 10, W - 20, 40);
        amountFrame_ = CGRectZero;
        // With a title 20 high, its bottom is at 30 and the field spans 40 to 80. The line is then
        // at 90 when chosen, but at 40 when not.
        lineTop = isClick ? CGRectGetMaxY(changePriceFrame_) + 10 : CGRectGetMaxY(titleFrame_) + 10;
    } else {
        const double amountHeight = kt_sizeWithFont(fAmountText_.value_or(""), UIFont::systemFontOfSize(17)).height;
        amountFrame_ = CGRectMake(10, CGRectGetMaxY(titleFrame_) + 10, W - 10, amountHeight);
        changePriceFrame_ = CGRectZero;
        lineTop = CGRectGetMaxY(amountFrame_) + 10;
    }
    lineFrame_ = CGRectMake(10, lineTop, W - 10, 0.5);
    noSureBtnFrame_ = CGRectZero;
    noSureLabelFrame_ = CGRectZero;
    // The line's lower edge is the row's height, 90.5 or 40.5 in that example.
    contentSize.height = CGRectGetMaxY(lineFrame_);
}

std::shared_ptr<MCChangePriceCellFrame> MCChangePriceCellFrame::customRow(double width) {
    auto custom = std::make_shared<MCPrivilegeDetail>();
    custom->privilege_name = kMCCustomPriceRowName;
    auto f = cellFrameWithWillDisplayContentWidth<MCChangePriceCellFrame>(width);
    f->setPrivilege(custom, true);
    return f;
}

std::shared_ptr<MCChangePriceCellFrame> MCChangePriceCellFrame::privilegeRow(
    double width, const std::shared_ptr<MCPrivilegeDetail>& privilege) {
    auto f = cellFrameWithWillDisplayContentWidth<MCChangePriceCellFrame>(width);
    f->setPrivilege(privilege, false);
    return f;
}

std::vector<std::shared_ptr<MCChangePriceCellFrame>> MCChangePriceRows(
    const std::optional<std::vector<std::shared_ptr<MCPrivilegeDetail>>>& privileges, double width) {
    std::vector<std::shared_ptr<MCChangePriceCellFrame>> rows;
    // Null entries are skipped, and without privileges the custom row is still offered.
    if (privileges)
        for (const auto& p : *privileges)
            if (p) rows.push_back(MCChangePriceCellFrame::privilegeRow(width, p));
    rows.push_back(MCChangePriceCellFrame::customRow(width));
    return rows;
}

void MCChangePriceChooseRow(std::vector<std::shared_ptr<MCChangePriceCellFrame>>& rows,
                            const MCChangePriceCellFrame* touched) {
    if (!touched || std::none_of(rows.begin(), rows.end(), [&](const auto& r) { return r.get() == touched; }))
        return;
    for (auto& row : rows) {
        // Touching the chosen row again clears it, so the list may end with no choice at all.
        row->isClick = row.get() == touched ? !row->isClick : false;
        // The height of the custom row depends on isClick, so the layout must follow the new
        // choice.
        row->setPrivilege(row->privilegeInfo, row->isChangeText);
    }
}

MCChangePriceGrantOrError MCChangePriceGrantForRow(const MCChangePriceCellFrame& row) {
    MCChangePriceGrantOrError out;
    if (!row.isChangeText) {
        MCChangePriceGrant grant;
        if (row.privilegeInfo) {
            grant.privilegeId = row.privilegeInfo->id;
            // This price is already in fen and goes out as it is, unlike the typed amount below.
            if (row.privilegeInfo->price) grant.grantPrice = row.privilegeInfo->price->stringValue();
        }
        grant.twoWeeksFlag = row.isNoSure;
        out.grant = grant;
        return out;
    }
    const auto yuan = NSDecimalNumber::fromString(row.changePriceText);
    // Null covers text that is no number, a negative amount and one that cannot be expressed in
    // fen; "12.5" becomes 1250.
    const auto fen = yuan && !yuan->isNegative() ? MCOrderManager::fenFromYuan(*yuan) : std::nullopt;
    // The character test also refuses forms a number parser may accept, such as "1e3" or "+5".
    if (row.changePriceText.empty() || !fen ||
        row.changePriceText.find_first_not_of("0123456789.") != std::string::npos) {
        out.error = "请输入价格!";
        return out;
    }
    MCChangePriceGrant grant;
    grant.grantPrice = fen->stringValue();
    out.grant = grant;
    return out;
}

// Judges the whole text after the change, since a point put into existing digits can be wrong too:
// "1234" with "." after the 1 would give "1.234", three decimals, and is refused. An empty
// replacement, a deletion, passes the first test.
bool MCChangePriceAcceptsChange(const std::string& text, NSRange range, const std::string& replacement) {
    if (replacement.find_first_not_of("0123456789.") != std::string::npos) return false;
    const std::string after = utf16Replace(text, range, replacement);
    const auto point = after.find('.');
    if (point == std::string::npos) return true;
    if (after.find('.', point + 1) != std::string::npos) return false;
    // For "12.34" the point is at 2 and the size 5, so 5 - 2 - 1 = 2 digits follow it and the
    // change is allowed.
    return after.size() - point - 1 <= 2;
}
