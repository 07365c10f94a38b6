#pragma once
// The ticket row of a coupon that may be chosen: value and kind texts in the
// colour of the coupon's kind, the coupon's number (or "共N张" for a row that
// merges several), the tick of a chosen row, the corner of a net coupon or of
// a coupon that is not usable, and on a chosen row of more than one coupon
// the "-" n "+" stepper, which keeps the row's count between 1 and the
// coupon's count and tells the delegate.

#include "Classes/coupon/MCCheckCouponFrame.h"
#include "Classes/coupon/MCCouponCornerView.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <cstdint>
#include <memory>

class MCUsableCouponCell;

class MCUsableCouponCellDelegate {
public:
    virtual ~MCUsableCouponCellDelegate() = default;
    // The row's count went up (plus) or down (reduce) by one; `type` is the
    // row's list (0 combinable, 1 one-of).
    virtual void plus(MCUsableCouponCell& cell, UIButton& button, std::int32_t type) = 0;
    virtual void reduce(MCUsableCouponCell& cell, UIButton& button, std::int32_t type) = 0;
};

class MCUsableCouponCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCUsableCouponCell";

    MCUsableCouponCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<MCUsableCouponCell> cellWithTabelView(UITableView& tableView);

    const std::shared_ptr<MCCheckCouponFrame>& dataFrame() const { return dataFrame_; }
    void setDataFrame(const std::shared_ptr<MCCheckCouponFrame>& dataFrame);

    void setDelegate(MCUsableCouponCellDelegate* delegate) { delegate_ = delegate; }
    MCUsableCouponCellDelegate* delegate() const { return delegate_; }

    // The actions of "+" and "-".
    void plusClick();
    void reduceClick();

    static std::string getPrizeName(const MCCouponQueryResultBean& coupon) {
        return MCCouponPrizeName(coupon.prizeLevel);
    }

    UIImageView* bg() const { return bg_.lock().get(); }
    UILabel* content() const { return content_.lock().get(); }
    UILabel* type() const { return type_.lock().get(); }
    UILabel* count() const { return count_.lock().get(); }
    UIImageView* line() const { return line_.lock().get(); }
    UIImageView* select() const { return select_.lock().get(); }
    UIView* reduceAndPlus() const { return reduceAndPlus_.lock().get(); }
    UIButton* reduceButton() const { return reduce_.lock().get(); }
    UIButton* plusButton() const { return plus_.lock().get(); }
    UILabel* label() const { return label_.lock().get(); }
    MCCouponCornerView* verifyType() const { return verifyType_.lock().get(); }

    std::string className() const override { return "MCUsableCouponCell"; }

    // The text colour and the backgrounds (plain, chosen) of a coupon kind.
    static UIColorPtr colorOfCouponType(const std::optional<std::string>& couponType);
    static std::string backgroundOfCouponType(const std::optional<std::string>& couponType, bool chosen);

private:
    std::weak_ptr<UIImageView> bg_, line_, select_;
    std::weak_ptr<MCCouponCornerView> verifyType_;
    std::weak_ptr<UILabel> content_, type_, count_, label_;
    std::weak_ptr<UIView> reduceAndPlus_;
    std::weak_ptr<UIButton> reduce_, plus_;
    std::shared_ptr<MCCheckCouponFrame> dataFrame_;
    MCUsableCouponCellDelegate* delegate_ = nullptr;
};
