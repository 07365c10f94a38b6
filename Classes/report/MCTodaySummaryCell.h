#pragma once
// The base of the rows of today's summary lists: labels in the system font on
// the content view, and no selection look.

#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>
#include <string>

class MCTodaySummaryCell : public UITableViewCell {
public:
    MCTodaySummaryCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // A row's main text, and its other texts.
    static UIColorPtr mainTextColor();   // black at 0.8
    static UIColorPtr detailTextColor(); // black at 0.56

protected:
    // A label in the system font of `size`, added to the content view.
    std::shared_ptr<UILabel> addLabel(double size, const UIColorPtr& colour, NSTextAlignment alignment);
};
