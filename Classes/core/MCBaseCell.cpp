/*
 * Gives a cell its single separator line in two steps: adding stores the side, insets and
 * thickness in the cell, and placing works out the frame from them. Placing runs once on adding
 * and again on each layout pass, so the line follows the content view's size.
 */
#include "Classes/core/MCBaseCell.h"

MCBaseCell::MCBaseCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {}

UIColorPtr MCBaseCell::defaultSeparatorColor() { return UIColor::colorWithRed(230 / 255.0, 230 / 255.0, 230 / 255.0, 1); }

void MCBaseCell::addSeparator(int side, const NSDirectionDistance& distance, double width, const UIColorPtr& color) {
    if (separatorLine_) return;
    separatorLine_ = std::make_shared<UIView>();
    contentView()->addSubview(separatorLine_);
    separatorLine_->setBackgroundColor(color ? color : defaultSeparatorColor());
    side_ = side;
    distance_ = distance;
    thickness_ = width;
    placeSeparator();
}

void MCBaseCell::addBottomSeparatorWithBottom(double bottom, double left, double right, double height,
                                              const UIColorPtr& color) {
    addSeparator(MCSeparatorBottom, NSDirectionDistance(0, bottom, left, right), height, color);
}

// The line's edges are tied to the content view's edges, moved inward by the
// distances; the line keeps its thickness.
void MCBaseCell::placeSeparator() {
    if (!separatorLine_) return;
    const CGRect b = contentView()->bounds();
    const double W = b.size.width, H = b.size.height, t = thickness_;
    const auto& d = distance_;
    CGRect f{};
    switch (side_) {
    case MCSeparatorTop: f = CGRectMake(d.leftDistance, d.topDistance, W - d.leftDistance - d.rightDistance, t); break;
    // With a content view 44 high, a bottom inset of 0 and a thickness of 1, the line lies at y
    // 43.
    case MCSeparatorBottom:
        f = CGRectMake(d.leftDistance, H - d.bottomDistance - t, W - d.leftDistance - d.rightDistance, t);
        break;
    case MCSeparatorLeft: f = CGRectMake(d.leftDistance, d.topDistance, t, H - d.topDistance - d.bottomDistance); break;
    case MCSeparatorRight:
        f = CGRectMake(W - d.rightDistance - t, d.topDistance, t, H - d.topDistance - d.bottomDistance);
        break;
    // For an unknown side the line exists but its frame is left untouched.
    default: return;
    }
    separatorLine_->setFrame(f);
}

void MCBaseCell::layoutSubviews() {
    // The base pass comes first because it may resize the content view, whose bounds
    // placeSeparator reads.
    UITableViewCell::layoutSubviews();
    placeSeparator();
}
