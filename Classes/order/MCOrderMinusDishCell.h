#pragma once
// One row of the reduce-dishes screen: the line's name (with its attributes
// "（…）" and, for staples and seat fees, the kind " [主食]" / " [餐位]"), its
// count "xN" (shown from 2 portions up) and a minus button. A side line sits
// 30 points in on a grey ground without minus button; a main line sits 15 in
// on white, with the side-dish mark when it has side dishes.
//
// The minus button takes one portion off the line (2 or more: one less; 1:
// none left) and then tells the delegate; a line with no portion left ignores
// it and tells nobody.

#include "Classes/order/MCOrderDetailDishList.h"
#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>
#include <string>

class MCOrderMinusDishCell;

class MCOrderMinusDishCellDelegate {
public:
    virtual ~MCOrderMinusDishCellDelegate() = default;
    // orderMinusDishCell:didClickMinusBtn:
    virtual void orderMinusDishCell(MCOrderMinusDishCell& /*cell*/, UIButton& /*didClickMinusBtn*/) {}
};

class MCOrderMinusDishCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCOrderMinusDishCell";
    static constexpr double kRowHeight = 50;

    MCOrderMinusDishCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // A reused cell of the table, or a new one.
    static std::shared_ptr<MCOrderMinusDishCell> cellWithTableView(UITableView& tableView);

    // Whether the line is shown as a side dish under its main line: it names
    // its main line (orderDishListId) or hangs in a main line's side dishes.
    static bool isSideLine(const MCOrderDetailDishList& line);

    const std::shared_ptr<MCOrderDetailDishList>& dish() const { return dish_; }
    void setDish(const std::shared_ptr<MCOrderDetailDishList>& dish);
    MCOrderMinusDishCellDelegate* delegate() const { return delegate_.get(); }
    template <class D>
    void setDelegate(D* delegate) {
        delegate_.set(delegate);
    }

    void minusBtnClick(UIButton& sender);

    UILabel* dishNameLabel() const { return dishNameLabel_.get(); }
    UILabel* countLabel() const { return countLabel_.get(); }
    UIButton* minusBtn() const { return minusBtn_.get(); }
    UIImageView* hasSubDishFlag() const { return hasSubDishFlag_.get(); }
    UIView* underLine() const { return underLine_.get(); }
    double dishNameLeftMargin() const { return dishNameLeftMargin_; }
    double underLineLeftMargin() const { return underLineLeftMargin_; }

    void layoutSubviews() override;
    std::string className() const override { return "MCOrderMinusDishCell"; }

private:
    void showCount();

    std::shared_ptr<MCOrderDetailDishList> dish_;
    WeakDelegate<MCOrderMinusDishCellDelegate> delegate_;
    std::shared_ptr<UILabel> dishNameLabel_, countLabel_;
    std::shared_ptr<UIButton> minusBtn_;
    std::shared_ptr<UIImageView> hasSubDishFlag_;
    std::shared_ptr<UIView> underLine_;
    double dishNameLeftMargin_ = 15;
    double underLineLeftMargin_ = 15;
};
