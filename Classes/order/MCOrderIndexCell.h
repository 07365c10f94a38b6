#pragma once
// One order in the order list, search and history: subviews built once in
// code, then filled from an MCOrderIndexCellFrame by copying its values
// (nothing is measured or decided here). Button taps go to the delegate with
// the button's type (MCOrderIndexCellButton).

#include "Classes/kits/KQSubTitleBtn.h"
#include "Classes/order/MCOrderIndexCellFrame.h"
#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <cstddef>
#include <memory>
#include <vector>

class MCOrderIndexCell;

// The row's buttons: each one's tag, and the type its delegate hears.
namespace MCOrderIndexCellButton {
inline constexpr NSInteger Phone = 1;
inline constexpr NSInteger Left = 2;
inline constexpr NSInteger Right = 3;
inline constexpr NSInteger Remark = 4;
} // namespace MCOrderIndexCellButton

class MCOrderIndexCellDelegate {
public:
    virtual ~MCOrderIndexCellDelegate() = default;
    virtual void orderIndexCell(MCOrderIndexCell& cell, UIButton& didClickBtn, NSInteger withType) = 0;
};

class MCOrderIndexCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCOrderIndexCell";

    MCOrderIndexCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // A reused cell of the table, or a new one.
    static std::shared_ptr<MCOrderIndexCell> cellWithTableView(UITableView& tableView);

    // The rows of a screen of order cells (the order list, the search, the
    // history): one frame per row.
    using Rows = std::vector<std::shared_ptr<MCOrderIndexCellFrame>>;
    // The row's frame; nullptr for a row out of range.
    static std::shared_ptr<MCOrderIndexCellFrame> frameAtRow(const Rows& rows, const NSIndexPath& indexPath);
    // The row's height; 0 for a row out of range.
    static double heightForRow(const Rows& rows, const NSIndexPath& indexPath);
    // A reused cell showing the row, its buttons going to delegate (nullptr:
    // a screen that offers no actions).
    template <class D>
    static std::shared_ptr<MCOrderIndexCell> cellForRow(UITableView& tableView, const Rows& rows,
                                                        const NSIndexPath& indexPath, D* delegate) {
        auto cell = cellWithTableView(tableView);
        if (delegate) cell->setDelegate(delegate);
        else cell->setDelegate(nullptr);
        if (auto frame = frameAtRow(rows, indexPath)) cell->setFrameData(frame);
        return cell;
    }

    const std::shared_ptr<MCOrderIndexCellFrame>& frameData() const { return frameData_; }
    // Shows the frame: every rectangle, flag, image, text and colour anew.
    void setFrameData(const std::shared_ptr<MCOrderIndexCellFrame>& frameData);

    MCOrderIndexCellDelegate* delegate() const { return delegate_.get(); }
    // Held weakly: a cell kept after its screen is gone calls nobody.
    template <class U>
    void setDelegate(U* delegate) {
        delegate_.set(delegate);
    }
    void setDelegate(std::nullptr_t) { delegate_.reset(); }

    void setHighlighted(bool highlighted, bool animated) override;
    std::string className() const override { return "MCOrderIndexCell"; }

    UIImageView* wrapperView() const { return wrapperView_.lock().get(); }
    UIImageView* iconImage() const { return iconImage_.lock().get(); }
    UIImageView* remindImage() const { return remindImage_.lock().get(); }
    UILabel* titleLabelMain() const { return titleLabelMain_.lock().get(); }
    UILabel* titleLabelSub() const { return titleLabelSub_.lock().get(); }
    UIImageView* payImage() const { return payImage_.lock().get(); }
    UILabel* statusLabel() const { return statusLabel_.lock().get(); }
    UILabel* timeLabel() const { return timeLabel_.lock().get(); }
    UIButton* phoneBtn() const { return phoneBtn_.lock().get(); }
    UIView* blockAndDishView() const { return blockAndDishView_.lock().get(); }
    UILabel* blockLabel() const { return blockLabel_.lock().get(); }
    UILabel* priceLabel() const { return priceLabel_.lock().get(); }
    UILabel* dishsLabel() const { return dishsLabel_.lock().get(); }
    UILabel* payLabel() const { return payLabel_.lock().get(); }
    UILabel* noticeLabel() const { return noticeLabel_.lock().get(); }
    UIButton* leftBtn() const { return leftBtn_.lock().get(); }
    UIButton* rightBtn() const { return rightBtn_.lock().get(); }
    KQSubTitleBtn* remarkBtn() const { return remarkBtn_.lock().get(); }
    UIImageView* topSepartorLine() const { return topSepartorLine_.lock().get(); }
    UIImageView* midSepartorLine() const { return midSepartorLine_.lock().get(); }
    UIImageView* bottomSepartorLine() const { return bottomSepartorLine_.lock().get(); }

private:
    void setup();
    void btnClick(UIButton& button);

    std::shared_ptr<MCOrderIndexCellFrame> frameData_;
    WeakDelegate<MCOrderIndexCellDelegate> delegate_;
    std::weak_ptr<UIImageView> wrapperView_, iconImage_, remindImage_, payImage_, topSepartorLine_, midSepartorLine_,
        bottomSepartorLine_;
    std::weak_ptr<UILabel> titleLabelMain_, titleLabelSub_, statusLabel_, timeLabel_, blockLabel_, priceLabel_,
        dishsLabel_, payLabel_, noticeLabel_;
    std::weak_ptr<UIButton> phoneBtn_, leftBtn_, rightBtn_;
    std::weak_ptr<UIView> blockAndDishView_;
    std::weak_ptr<KQSubTitleBtn> remarkBtn_;
};
