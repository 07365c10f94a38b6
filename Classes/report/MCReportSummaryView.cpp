/*
 * Builds a panel of four figures over a background picture and lays them out as a two by two grid.
 * The constructor creates the subviews once with placeholder texts; layoutSubviews places them
 * from the current bounds, so the panel follows any size it is given. The parent view owns the
 * subviews and the members only watch them.
 */
#include "Classes/report/MCReportSummaryView.h"

#include "Platform/UIKit/UIScreen.h"

namespace {

std::shared_ptr<UILabel> makeLabel(UIView& parent, double size, bool bold, const char* text) {
    auto label = std::make_shared<UILabel>();
    label->setFont(bold ? UIFont::boldSystemFontOfSize(size) : UIFont::systemFontOfSize(size));
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    label->setText(std::string(text));
    // addSubview must come before the return, as the caller keeps just a weak pointer.
    parent.addSubview(label);
    return label;
}

} // namespace

MCReportSummaryView::MCReportSummaryView(const CGRect& frame) : UIView(frame) {
    auto bg = std::make_shared<UIImageView>();
    bg->setContentMode(UIViewContentMode::ScaleToFill);
    // Added first so that the labels lie above the picture.
    addSubview(bg);
    bgImageView_ = bg;
    topLeftAmountLabel_ = makeLabel(*this, 20, true, "0");
    topLeftTitleLabel_ = makeLabel(*this, 13, false, "");
    topRightAmountLabel_ = makeLabel(*this, 20, true, "0");
    topRightTitleLabel_ = makeLabel(*this, 13, false, "");
    bottomLeftAmountLabel_ = makeLabel(*this, 20, true, "0");
    bottomLeftTitleLabel_ = makeLabel(*this, 13, false, "");
    bottomRightAmountLabel_ = makeLabel(*this, 20, true, "0");
    bottomRightTitleLabel_ = makeLabel(*this, 13, false, "");
}

std::shared_ptr<MCReportSummaryView> MCReportSummaryView::reportSummaryView() {
    return std::make_shared<MCReportSummaryView>(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, kHeight));
}

void MCReportSummaryView::layoutSubviews() {
    UIView::layoutSubviews();
    const double w = bounds().size.width, h = bounds().size.height;
    if (auto bg = bgImageView_.lock()) bg->setFrame(bounds());
    const double half = w / 2, row = h / 2;
    // Places a figure and its title around the middle of a cell. At height 150 a row is 75, so in
    // the top row the figure spans 11.5 to 39.5 and the title 41.5 to 59.5.
    auto place = [&](const std::weak_ptr<UILabel>& amount, const std::weak_ptr<UILabel>& title, double x, double y) {
        if (auto a = amount.lock()) a->setFrame(CGRectMake(x, y + row / 2 - 26, half, 28));
        if (auto t = title.lock()) t->setFrame(CGRectMake(x, y + row / 2 + 4, half, 18));
    };
    place(topLeftAmountLabel_, topLeftTitleLabel_, 0, 0);
    place(topRightAmountLabel_, topRightTitleLabel_, half, 0);
    place(bottomLeftAmountLabel_, bottomLeftTitleLabel_, 0, row);
    place(bottomRightAmountLabel_, bottomRightTitleLabel_, half, row);
}
