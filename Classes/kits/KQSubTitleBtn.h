#pragma once
// A bordered button with a second (subtitle) label between its title and its
// image: the title stands left in titleLabelWidth points, the image at the
// right edge, and the right-aligned, wrapping subtitle fills the space
// between them, 10 points from each.

#include "Classes/kits/KQBorderBtn.h"

class KQSubTitleBtn : public KQBorderBtn {
public:
    explicit KQSubTitleBtn(const CGRect& frame = CGRectZero);

    UILabel* subTitleLabel() const { return subTitleLabel_.lock().get(); }
    double titleLabelWidth() const { return titleLabelWidth_; }
    void setTitleLabelWidth(double w) { titleLabelWidth_ = w; }

    void layoutSubviews() override;
    std::string className() const override { return "KQSubTitleBtn"; }

private:
    void setupContent();
    std::weak_ptr<UILabel> subTitleLabel_;
    double titleLabelWidth_ = 60;
};
