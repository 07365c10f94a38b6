/*
 * Declares a table row that shares ownership of its frame data but holds its labels and lines
 * weakly, leaving their lifetime to the view tree.
 */
#pragma once
// The time row of the order detail: five 13-point labels and two hairlines,
// placed and filled from an MCOrderDetailTimeCellFrame.

#include "Classes/order/MCOrderDetailTimeCellFrame.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>

class MCOrderDetailTimeCell : public UITableViewCell {
public:
    // Used both to look up a reusable cell and to create one; if the two differed, rows scrolled
    // away would not be found again.
    static constexpr const char* kReuseIdentifier = "MCOrderDetailTimeCell";
    MCOrderDetailTimeCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<MCOrderDetailTimeCell> cellWithTableView(UITableView& tableView);

    const std::shared_ptr<MCOrderDetailTimeCellFrame>& frameData() const { return frameData_; }
    void setFrameData(const std::shared_ptr<MCOrderDetailTimeCellFrame>& frameData);

    // These accessors return a raw pointer that is good only while the view tree holds the view,
    // and null after that, so callers should not store it.
    UILabel* orderNoLabel() const { return orderNoLabel_.lock().get(); }
    UILabel* orderingTimeLabel() const { return orderingTimeLabel_.lock().get(); }
    UILabel* inMerchantTimeLabel() const { return inMerchantTimeLabel_.lock().get(); }
    UILabel* finishTimeLabel() const { return finishTimeLabel_.lock().get(); }
    UILabel* orderTypeLabel() const { return orderTypeLabel_.lock().get(); }
    UIView* topLine() const { return topLine_.lock().get(); }
    UIView* bottomLine() const { return bottomLine_.lock().get(); }

    std::string className() const override { return "MCOrderDetailTimeCell"; }

private:
    std::shared_ptr<MCOrderDetailTimeCellFrame> frameData_;
    std::weak_ptr<UILabel> orderNoLabel_, orderingTimeLabel_, inMerchantTimeLabel_, finishTimeLabel_, orderTypeLabel_;
    std::weak_ptr<UIView> topLine_, bottomLine_;
};
