/*
 * Builds two labels and a line once in the constructor and places them anew from the view's bounds
 * on each layout pass. The content view keeps the subviews alive, while the members only watch
 * them through weak pointers. Texts are left to the caller.
 */
#include "Classes/order/MCOrderDishHeader.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

MCOrderDishHeader::MCOrderDishHeader(const std::string& reuseIdentifier) : UITableViewHeaderFooterView(reuseIdentifier) {
    UIView& content = *contentView();
    content.setBackgroundColor(UIColor::whiteColor());
    auto title = std::make_shared<UILabel>();
    title->setFont(UIFont::systemFontOfSize(13));
    title->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    content.addSubview(title);
    headerLabel_ = title;
    auto subTitle = std::make_shared<UILabel>();
    subTitle->setFont(UIFont::systemFontOfSize(13));
    subTitle->setTextColor(UIColor::colorWithRed(217 / 255.0, 54 / 255.0, 69 / 255.0, 1));
    subTitle->setTextAlignment(NSTextAlignment::Right);
    content.addSubview(subTitle);
    subTitleLabel_ = subTitle;
    auto line = std::make_shared<UIImageView>();
    line->setBackgroundColor(UIColor::colorWithRed(216 / 255.0, 216 / 255.0, 216 / 255.0, 1));
    // Matches showTopLine_, which starts as false; setShowTopLine changes both together.
    line->setHidden(true);
    content.addSubview(line);
    topLine_ = line;
}

std::shared_ptr<MCOrderDishHeader> MCOrderDishHeader::viewWithTableView(UITableView&) {
    return std::make_shared<MCOrderDishHeader>(kReuseIdentifier);
}

void MCOrderDishHeader::setShowTopLine(bool show) {
    showTopLine_ = show;
    if (auto* line = topLine()) line->setHidden(!show);
}

void MCOrderDishHeader::layoutSubviews() {
    UITableViewHeaderFooterView::layoutSubviews();
    const double W = bounds().size.width, H = bounds().size.height;
    headerLabel()->setFrame(CGRectMake(10, 0, W / 2 - 15, H - 0.5));
    // Starts at the title's right edge, so the title must be placed first. At W = 375 the title
    // spans 10 to 182.5 and the subtitle 182.5 to 355, leaving 20 free at the right.
    subTitleLabel()->setFrame(CGRectMake(CGRectGetMaxX(headerLabel()->frame()), 0, W / 2 - 15, H - 0.5));
    topLine()->setFrame(CGRectMake(0, 0, W, 0.5));
}
