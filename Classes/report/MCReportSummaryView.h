#pragma once
// The figures panel at the top of a statistics page: a background picture
// and four figures with their titles. The top row is today, the bottom row
// this week; left and right are the page's two measures.

#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

#include <memory>

class MCReportSummaryView : public UIView {
public:
    static constexpr double kHeight = 150;

    explicit MCReportSummaryView(const CGRect& frame = CGRectZero);
    // A panel as the page shows it (width of the screen, kHeight).
    static std::shared_ptr<MCReportSummaryView> reportSummaryView();

    UILabel* topLeftAmountLabel() const { return topLeftAmountLabel_.lock().get(); }
    UILabel* topLeftTitleLabel() const { return topLeftTitleLabel_.lock().get(); }
    UILabel* topRightAmountLabel() const { return topRightAmountLabel_.lock().get(); }
    UILabel* topRightTitleLabel() const { return topRightTitleLabel_.lock().get(); }
    UILabel* bottomLeftAmountLabel() const { return bottomLeftAmountLabel_.lock().get(); }
    UILabel* bottomLeftTitleLabel() const { return bottomLeftTitleLabel_.lock().get(); }
    UILabel* bottomRightAmountLabel() const { return bottomRightAmountLabel_.lock().get(); }
    UILabel* bottomRightTitleLabel() const { return bottomRightTitleLabel_.lock().get(); }
    UIImageView* bgImageView() const { return bgImageView_.lock().get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCReportSummaryView"; }

private:
    std::weak_ptr<UILabel> topLeftAmountLabel_, topLeftTitleLabel_, topRightAmountLabel_, topRightTitleLabel_;
    std::weak_ptr<UILabel> bottomLeftAmountLabel_, bottomLeftTitleLabel_, bottomRightAmountLabel_,
        bottomRightTitleLabel_;
    std::weak_ptr<UIImageView> bgImageView_;
};
