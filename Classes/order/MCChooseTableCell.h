/*
 * Declares the grid cell that holds a desk and shows its deskNo.
 */
#pragma once
// A desk of the recommended-desk grid: its name on a white ground.

#include "Classes/order/MCDeskInfo.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>

class MCChooseTableCell : public UICollectionViewCell {
public:
    // The grid registers and dequeues the cell under this one identifier; the two must match.
    static constexpr const char* kReuseIdentifier = "MCChooseTableCell";

    explicit MCChooseTableCell(const CGRect& frame = CGRectZero);

    UILabel* tableNameLabel() const { return tableNameLabel_.get(); }
    // Null until setDeskInfo() is given a desk, and again after it is given null.
    const std::shared_ptr<MCDeskInfo>& deskInfo() const { return deskInfo_; }
    void setDeskInfo(const std::shared_ptr<MCDeskInfo>& desk);

    void layoutSubviews() override;
    std::string className() const override { return "MCChooseTableCell"; }

private:
    std::shared_ptr<UILabel> tableNameLabel_;
    std::shared_ptr<MCDeskInfo> deskInfo_;
};
