/*
 * Declares the row, its button tags and the interface through which taps are heard. A table's data
 * source gets a cell from the static factory, sets the delegate and hands over the frame data. The
 * cell shares ownership of that data but owns neither the delegate nor, directly, its subviews.
 */
#pragma once
// The header row of the order detail: applies an MCOrderDetailInfoCellFrame
// (nothing is measured here) and reports its three buttons to the delegate
// with the button's tag as type (MCOrderDetailInfoCellButton).

#include "Classes/order/MCOrderDetailInfoCellFrame.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>
#include <string>

class MCOrderDetailInfoCell;

// The three buttons: each one's tag, and the type its delegate hears.
namespace MCOrderDetailInfoCellButton {
// The values must stay distinct, as the tag is all that identifies a button. Starting at 1 keeps
// them apart from 0, the default tag of a UIKit view.
inline constexpr NSInteger Phone = 1;
inline constexpr NSInteger Right = 2; // "入座" or "离店"
inline constexpr NSInteger Left = 3;  // "收款"
} // namespace MCOrderDetailInfoCellButton

// Called directly from the tap handler, with the cell, the touched button and that button's tag.
class MCMCOrderDetailInfoCellDelegate {
public:
    virtual ~MCMCOrderDetailInfoCellDelegate() = default;
    virtual void orderDetailInfoCell(MCOrderDetailInfoCell& cell, UIButton& didClickBtn, NSInteger withType) = 0;
};

class MCOrderDetailInfoCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "";

    MCOrderDetailInfoCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<MCOrderDetailInfoCell> cellWithTableView(UITableView& tableView);

    const std::shared_ptr<MCOrderDetailInfoCellFrame>& frameData() const { return frameData_; }
    // Fills the views at the moment of the call; later changes to the frame object show only after
    // it is set again.
    void setFrameData(const std::shared_ptr<MCOrderDetailInfoCellFrame>& frameData);

    MCMCOrderDetailInfoCellDelegate* delegate() const { return delegate_; }
    // The pointer is not owned, so the delegate must outlive the cell or be reset to null before
    // it goes.
    void setDelegate(MCMCOrderDetailInfoCellDelegate* delegate) { delegate_ = delegate; }

    // The temporary lock ends with the call, so this and the getters below return a pointer that
    // is good only while the view tree holds the view, and null once the view is gone.
    UIImageView* wrapperView() const { return wrapperView_.lock().get(); }
    UIImageView* iconImage() const { return iconImage_.lock().get(); }
    UILabel* titleLabelMain() const { return titleLabelMain_.lock().get(); }
    UILabel* titleLabelSub() const { return titleLabelSub_.lock().get(); }
    UILabel* timeLabel() const { return timeLabel_.lock().get(); }
    UIButton* phoneBtn() const { return phoneBtn_.lock().get(); }
    UILabel* countLabel() const { return countLabel_.lock().get(); }
    UILabel* priceLabel() const { return priceLabel_.lock().get(); }
    UILabel* payStatusLabel() const { return payStatusLabel_.lock().get(); }
    UIButton* rightBtn() const { return rightBtn_.lock().get(); }
    UIButton* leftBtn() const { return leftBtn_.lock().get(); }
    UIImageView* topSepartorLine() const { return topSepartorLine_.lock().get(); }
    UIImageView* midSepartorLine() const { return midSepartorLine_.lock().get(); }
    UIImageView* midSepartorLine2() const { return midSepartorLine2_.lock().get(); }
    UIImageView* bottomSepartorLine() const { return bottomSepartorLine_.lock().get(); }

    void btnClick(UIButton& sender);
    std::string className() const override { return "MCOrderDetailInfoCell"; }

private:
    // Runs once, from the constructor; a second run would add a second set of views.
    void setup();

    std::shared_ptr<MCOrderDetailInfoCellFrame> frameData_;
    MCMCOrderDetailInfoCellDelegate* delegate_ = nullptr;
    // Weak because the parent views own these; each is assigned in setup.
    std::weak_ptr<UIImageView> wrapperView_, iconImage_, topSepartorLine_, midSepartorLine_, midSepartorLine2_,
        bottomSepartorLine_;
    std::weak_ptr<UILabel> titleLabelMain_, titleLabelSub_, timeLabel_, countLabel_, priceLabel_, payStatusLabel_;
    std::weak_ptr<UIButton> phoneBtn_, rightBtn_, leftBtn_;
};
