#pragma once
// The remark row of the order confirmation: a title in a column of fixed
// width at the left (15 to 150), a one-line summary of the remark after it,
// and the arrow image at the right end, moved 10 in from the edge. The owner
// sets the title, image, border and action and writes the summary into
// subTitleLabel.

#include "Classes/core/MCRightImageBtn.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>

class MCOrderConfirmRemarkBtn : public MCRightImageBtn {
public:
    explicit MCOrderConfirmRemarkBtn(const CGRect& frame = CGRectZero);

    UILabel* subTitleLabel() const { return subTitleLabel_.get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCOrderConfirmRemarkBtn"; }

private:
    std::shared_ptr<UILabel> subTitleLabel_;
};
