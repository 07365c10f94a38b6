#pragma once
// The totals footer of the order detail's dish sections: five right-aligned
// rows (total, discount, paid, refund) and the coupon row (left-aligned, one
// line, cut off at its end when too wide), a grey separator above the coupon
// row and one at the bottom, all placed and filled from an
// MCOrderDishFooterFrame (nothing is measured here).
//
//   auto footer = MCOrderDishFooter::viewWithTableView(table);
//   footer->setFrameData(frame);          // footer height: frame->height()

#include "Classes/order/MCOrderDishFooterFrame.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>
#include <string>

class MCOrderDishFooter : public UITableViewHeaderFooterView {
public:
    static constexpr const char* kReuseIdentifier = "MCOrderDishFooter";

    explicit MCOrderDishFooter(const std::string& reuseIdentifier);

    // A new footer each time (the table's reuse queue is not consulted).
    static std::shared_ptr<MCOrderDishFooter> viewWithTableView(UITableView& tableView);

    const std::shared_ptr<MCOrderDishFooterFrame>& frameData() const { return frameData_; }
    // Keeps the frame and shows it.
    void setFrameData(const std::shared_ptr<MCOrderDishFooterFrame>& frameData);

    UIImageView* bottomLine() const { return bottomLine_.lock().get(); }
    UIImageView* couponLine() const { return couponLine_.lock().get(); }
    UILabel* totalAmountLabel() const { return totalAmountLabel_.lock().get(); }
    UILabel* discountLabel() const { return discountLabel_.lock().get(); }
    UILabel* payLabel() const { return payLabel_.lock().get(); }
    UILabel* refundLabel() const { return refundLabel_.lock().get(); }
    UILabel* couponLabel() const { return couponLabel_.lock().get(); }

    std::string className() const override { return "MCOrderDishFooter"; }

private:
    std::shared_ptr<MCOrderDishFooterFrame> frameData_;
    std::weak_ptr<UIImageView> bottomLine_, couponLine_;
    std::weak_ptr<UILabel> totalAmountLabel_, discountLabel_, payLabel_, refundLabel_, couponLabel_;
};
