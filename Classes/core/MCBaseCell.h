#pragma once
// Base of the plain table cells of the store and settings screens: one
// separator line inside the content view, on a chosen side (0 top, 1 bottom,
// 2 left, 3 right), with its own insets, thickness and colour. A cell has at
// most one line: a reused cell keeps the line it was first given.

#include "Classes/core/NSDirectionDistance.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>

enum MCSeparatorSide : int { MCSeparatorTop = 0, MCSeparatorBottom = 1, MCSeparatorLeft = 2, MCSeparatorRight = 3 };

class MCBaseCell : public UITableViewCell {
public:
    MCBaseCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<UIView>& separatorLine() const { return separatorLine_; }

    // Adds the line when the cell has none; otherwise does nothing at all.
    void addSeparator(int side, const NSDirectionDistance& distance, double width, const UIColorPtr& color);
    void addBottomSeparatorWithBottom(double bottom, double left, double right, double height, const UIColorPtr& color);

    void layoutSubviews() override;
    std::string className() const override { return "MCBaseCell"; }

    static UIColorPtr defaultSeparatorColor();

private:
    void placeSeparator();
    std::shared_ptr<UIView> separatorLine_;
    int side_ = MCSeparatorBottom;
    NSDirectionDistance distance_;
    double thickness_ = 0;
};
