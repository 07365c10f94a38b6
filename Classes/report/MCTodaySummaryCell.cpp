/*
 * Gives the rows of the summary lists their shared look: selection style none, two text colours,
 * and a factory for labels.
 */
#include "Classes/report/MCTodaySummaryCell.h"

#include "Platform/UIKit/UIFont.h"

MCTodaySummaryCell::MCTodaySummaryCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

UIColorPtr MCTodaySummaryCell::mainTextColor() { return UIColor::colorWithWhite(0, 0.8); }
UIColorPtr MCTodaySummaryCell::detailTextColor() { return UIColor::colorWithWhite(0, 0.56); }

std::shared_ptr<UILabel> MCTodaySummaryCell::addLabel(double size, const UIColorPtr& colour, NSTextAlignment alignment) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    // The content view keeps the label alive, so a subclass can hold the returned pointer weakly.
    // Its frame is left for layoutSubviews to set.
    contentView()->addSubview(label);
    return label;
}
