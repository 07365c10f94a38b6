#pragma once
// One coupon line of a verification: the kind marker, the coupon's text and
// "x<count>". The verification screens and the verification record detail
// show it 44 high; the receipt's rows (MCReturnSuccessCell) use the same
// texts through MCCouponLineOf.

#include "Classes/coupon/MCCouponQueryResultBean.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <optional>
#include <string>

// What a coupon line shows for a chosen row.
struct MCCouponLine {
    std::optional<std::string> marker; // image name; none without a kind
    std::string content;
    std::string count; // "x3", "x1" when the row has no count
    bool operator==(const MCCouponLine&) const = default;
};
// By `couponType`: "1" "return_right_marker" with couponDetail + "元代金券",
// "2" "discount_marker" with couponDetail + "折券", "3" "entity_maker" with
// couponDetail + "券", "4" "prize_marker" with couponDetail; any other kind
// "no_type_marker", without a kind no marker, both with couponDetail + "券"
// (the title when couponDetail is missing). A line left without text shows
// its kind's name ("抽奖券" for a lottery coupon without detail).
MCCouponLine MCCouponLineOf(const MCCouponQueryResultBean& coupon);
// The marker of a kind as verification records carry it (the same images).
std::optional<std::string> MCCouponMarkerOf(const std::optional<std::string>& couponType);

class MCCheckCouponTableCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCCheckCouponTableCell";
    static constexpr double kRowHeight = 44;

    MCCheckCouponTableCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    // A cell waiting in the table's pool, else a new one.
    static std::shared_ptr<MCCheckCouponTableCell> cellWithTabelView(UITableView& tableView);

    UIImageView* type() const { return type_.get(); }
    UILabel* content() const { return content_.get(); }
    UILabel* count() const { return count_.get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCCheckCouponTableCell"; }

private:
    std::shared_ptr<UIImageView> type_;
    std::shared_ptr<UILabel> content_, count_;
};
