#pragma once
// One choice row of a member's price-change request (the price-change screen
// and the popup): a privilege the store server offers, with the order's total
// after it, or the last row, "自定义支付金额", where the staff type the amount
// the diner pays.
//
//   auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCChangePriceCellFrame>(375);
//   f->setPrivilege(privilege, /*isChangeText*/ false);   // texts, then the layout
//   table height: f->height()
//
// Layout, W the content width: the title at (10, 10), at most W - 45 wide
// (measured in the system font 16); the choice mark (W - 35, 7, 25, 25).
// Privilege row: the amount (10, below the title + 10, W - 10, its height in
// the system font 17), the line 10 under it. Custom row: the amount field
// (10, below the title + 10, W - 20, 40) and the line 10 under it while the
// row is chosen; else the line 10 under the title. The line is
// (10, top, W - 10, 0.5) and ends the row. The one-month option's rectangles
// are never laid out: they stay empty, so it takes no room and cannot be
// touched.
//
// The row keeps what the staff enter in it (the typed amount, the one-month
// check box), so that the answer reads the row, not a cell that may have been
// reused for another row or scrolled away.

#include "Classes/kits/KQBaseCellFrame.h"
#include "Classes/order/MCPrivilegeDetail.h"
#include "Platform/UIKit/CGGeometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kMCCustomPriceRowName = "自定义支付金额";
inline constexpr const char* kMCNoSureText = "该会员一月内免确认，直接享受会员价";

class MCChangePriceCellFrame : public KQBaseCellFrame {
public:
    std::shared_ptr<MCPrivilegeDetail> privilegeInfo;
    // The chosen row.
    bool isClick = false;
    // The custom-amount row.
    bool isChangeText = false;

    // What the staff entered in the row.
    std::string changePriceText; // the typed amount in yuan (custom row)
    bool isNoSure = false;       // the one-month check box (privilege row)

    // Keeps both, fills the texts and lays the row out.
    void setPrivilege(const std::shared_ptr<MCPrivilegeDetail>& privilege, bool isChangeText);
    // A row frame for the custom amount (a privilege named "自定义支付金额").
    static std::shared_ptr<MCChangePriceCellFrame> customRow(double width);
    static std::shared_ptr<MCChangePriceCellFrame> privilegeRow(double width,
                                                                const std::shared_ptr<MCPrivilegeDetail>& privilege);

    const std::string& fTitleText() const { return fTitleText_; }
    // "￥" and the price in yuan with at least two decimals; unset without a price.
    const std::optional<std::string>& fAmountText() const { return fAmountText_; }
    const std::string& fNoSureText() const { return fNoSureText_; }

    const CGRect& titleFrame() const { return titleFrame_; }
    const CGRect& isClickFrame() const { return isClickFrame_; }
    const CGRect& amountFrame() const { return amountFrame_; }
    const CGRect& changePriceFrame() const { return changePriceFrame_; }
    const CGRect& lineFrame() const { return lineFrame_; }
    const CGRect& noSureBtnFrame() const { return noSureBtnFrame_; }
    const CGRect& noSureLabelFrame() const { return noSureLabelFrame_; }

private:
    void layout();

    std::string fTitleText_;
    std::optional<std::string> fAmountText_;
    std::string fNoSureText_;
    CGRect titleFrame_{}, isClickFrame_{}, amountFrame_{}, changePriceFrame_{}, lineFrame_{}, noSureBtnFrame_{},
        noSureLabelFrame_{};
};

// The rows of a request: one per privilege offered, in order, then the custom
// row, all for the content width.
std::vector<std::shared_ptr<MCChangePriceCellFrame>> MCChangePriceRows(
    const std::optional<std::vector<std::shared_ptr<MCPrivilegeDetail>>>& privileges, double width);

// Choosing: the row flips its choice, every other row loses it, and each is
// laid out again (keeping what was entered in it). A row not in the list
// changes nothing.
void MCChangePriceChooseRow(std::vector<std::shared_ptr<MCChangePriceCellFrame>>& rows,
                            const MCChangePriceCellFrame* touched);

// What the answer "grant" sends for the chosen row.
struct MCChangePriceGrant {
    std::optional<std::string> privilegeId;
    std::optional<std::string> grantPrice; // whole fen; unset for a privilege without a price
    bool twoWeeksFlag = false;
};
// The grant of a chosen row, or the text that refuses it: "请输入价格!" for an
// empty amount or one that is no number of yuan with at most two decimals
// (".", "1.2.3"). A privilege row sends its id and its price.
struct MCChangePriceGrantOrError {
    std::optional<MCChangePriceGrant> grant;
    std::string error;
};
MCChangePriceGrantOrError MCChangePriceGrantForRow(const MCChangePriceCellFrame& row);

// The amount filter of the custom field: the text as it would be after the
// change may hold one "." at most, with at most two digits after it, and only
// digits and "." (the decimal keypad's keys).
bool MCChangePriceAcceptsChange(const std::string& text, NSRange range, const std::string& replacement);
