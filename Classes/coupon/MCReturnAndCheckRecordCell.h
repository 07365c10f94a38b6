#pragma once
// A row of the record switcher's drop-down list: one centred label (17 pt)
// with the page name.

#include "Classes/core/MCBaseCell.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>

class MCReturnAndCheckRecordCell : public MCBaseCell {
public:
    MCReturnAndCheckRecordCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UILabel>& tmpLabel() const { return tmpLabel_; }

    void layoutSubviews() override;
    std::string className() const override { return "MCReturnAndCheckRecordCell"; }

private:
    std::shared_ptr<UILabel> tmpLabel_;
};
