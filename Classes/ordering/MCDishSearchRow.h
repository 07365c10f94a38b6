#pragma once
// What the rows of the dish searches share: no selection colour, the dish's
// list name at the left (15 pt, any number of lines) and a grey hairline at
// the bottom; the row adds its own marks at the right.

#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>

struct MCDishSearchRow {
    static constexpr double kNameInset = 25;

    std::weak_ptr<UILabel> dishNameLabel;
    std::weak_ptr<UIImageView> underLine;

    // Adds the name and the hairline to the cell's content view.
    static MCDishSearchRow addToCell(UITableViewCell& cell);
    // Places them in the content's bounds, the name ending 10 pt before nameEnd.
    void layout(const CGRect& bounds, double nameEnd) const;
};
