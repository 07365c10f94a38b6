#pragma once
// The header of a dish section of the order detail: the section's title at
// the left (grey 13-point), a subtitle in red at the right, right-aligned
// (for instance the section's count), and an optional grey line along the
// top. The caller fills both labels; the layout follows the view's size:
// title (10, 0, W/2 - 15, H - 0.5), subtitle (W/2 - 5, 0, W/2 - 15, H - 0.5),
// top line (0, 0, W, 0.5).

#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>
#include <string>

class MCOrderDishHeader : public UITableViewHeaderFooterView {
public:
    static constexpr const char* kReuseIdentifier = "MCOrderDishHeader";

    explicit MCOrderDishHeader(const std::string& reuseIdentifier);

    // A new header each time (the table's reuse queue is not consulted).
    static std::shared_ptr<MCOrderDishHeader> viewWithTableView(UITableView& tableView);

    UILabel* headerLabel() const { return headerLabel_.lock().get(); }
    UILabel* subTitleLabel() const { return subTitleLabel_.lock().get(); }
    UIView* topLine() const { return topLine_.lock().get(); }

    // The top line shows only while this is set (not set at first).
    bool showTopLine() const { return showTopLine_; }
    void setShowTopLine(bool show);

    void layoutSubviews() override;
    std::string className() const override { return "MCOrderDishHeader"; }

private:
    std::weak_ptr<UILabel> headerLabel_, subTitleLabel_;
    std::weak_ptr<UIView> topLine_;
    bool showTopLine_ = false;
};
