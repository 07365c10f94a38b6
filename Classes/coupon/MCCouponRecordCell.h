#pragma once
// What the rows of the day-grouped record lists share (verification records,
// returned-coupon records): labels in the rows' text colour, the coupon lines
// (at most 5 lines) and a bottom line; the time, the coupon lines and the
// bottom line placed by the row's frame.

#include "Classes/coupon/MCCouponRecordFrame.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <string>

class MCCouponRecordCell : public UITableViewCell {
public:
    UILabel* phone() const { return phone_.lock().get(); }
    UILabel* time() const { return time_.lock().get(); }
    UILabel* content() const { return content_.lock().get(); }
    UIView* line() const { return line_.lock().get(); }

protected:
    using UITableViewCell::UITableViewCell;

    // A cell of that kind waiting in the table's pool, else a new default-style one.
    template <class Cell>
    static std::shared_ptr<Cell> dequeue(UITableView& tableView) {
        if (auto cell =
                std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCellWithIdentifier(Cell::kReuseIdentifier)))
            return cell;
        return std::make_shared<Cell>(UITableViewCellStyle::Default, Cell::kReuseIdentifier);
    }
    // A label in the system font of `fontSize` and the rows' text colour, on
    // the content view.
    std::shared_ptr<UILabel> addLabel(double fontSize = 13);
    // The coupon lines' label and the bottom line, after the other labels.
    void addContentAndLine();
    // The time, the coupon lines and the bottom line where the frame puts them.
    void showFrame(const MCCouponRecordFrame& frame);

    std::weak_ptr<UILabel> phone_, time_, content_;
    std::weak_ptr<UIView> line_;
};
