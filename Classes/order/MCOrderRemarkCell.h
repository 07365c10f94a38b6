#pragma once
// The remark row of the order detail: one KQSubTitleBtn "备注" with the remark
// as its subtitle (wrapping within the frame's wrap width) and two hairlines,
// from an MCOrderRemarkCellFrame. The button takes no touches: a tap selects
// the row.

#include "Classes/kits/KQSubTitleBtn.h"
#include "Classes/order/MCOrderRemarkCellFrame.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>

class MCOrderRemarkCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCOrderRemarkCell";
    MCOrderRemarkCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<MCOrderRemarkCell> cellWithTableView(UITableView& tableView);

    const std::shared_ptr<MCOrderRemarkCellFrame>& frameData() const { return frameData_; }
    void setFrameData(const std::shared_ptr<MCOrderRemarkCellFrame>& frameData);

    KQSubTitleBtn* remarkBtn() const { return remarkBtn_.lock().get(); }
    UIView* topLine() const { return topLine_.lock().get(); }
    UIView* bottomLine() const { return bottomLine_.lock().get(); }

    std::string className() const override { return "MCOrderRemarkCell"; }

private:
    std::shared_ptr<MCOrderRemarkCellFrame> frameData_;
    std::weak_ptr<KQSubTitleBtn> remarkBtn_;
    std::weak_ptr<UIView> topLine_, bottomLine_;
};
