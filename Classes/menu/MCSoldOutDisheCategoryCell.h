#pragma once
// A group of the sold-out chooser's strip: the group's name, a round badge
// with the number of dishes chosen in it (hidden at "0") and a line under the
// selected group.

#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>
#include <string>

class MCSoldOutDisheCategoryCell : public UICollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCSoldOutDisheCategoryCell";
    static constexpr double kBadgeSize = 18;

    explicit MCSoldOutDisheCategoryCell(const CGRect& frame = CGRectMake(0, 0, 80, 51));

    UILabel* takeCategory() const { return takeCategory_.get(); }
    UILabel* categoryName() const { return categoryName_.get(); }
    UIView* underLine() const { return underLine_.get(); }
    // The badge shows the count; "0" hides it.
    void setChosenCount(long count);

    void setSelected(bool selected) override;
    void layoutSubviews() override;
    std::string className() const override { return "MCSoldOutDisheCategoryCell"; }

private:
    std::shared_ptr<UILabel> takeCategory_;
    std::shared_ptr<UILabel> categoryName_;
    std::shared_ptr<UIView> underLine_;
};
