#pragma once
// A serving label of the order remarks grid: a bordered button that shows
// the label, white while not chosen and green while chosen. The button takes
// no touches itself (the cell gets the tap) and follows the cell's
// selection.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UICollectionView.h"

#include <memory>

class MCOrderRemrakLabelCell : public UICollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCOrderRemrakLabelCell";

    explicit MCOrderRemrakLabelCell(const CGRect& frame = CGRectZero);

    UIButton* button() const { return button_.get(); }

    void setSelected(bool selected) override;
    void layoutSubviews() override;
    std::string className() const override { return "MCOrderRemrakLabelCell"; }

private:
    std::shared_ptr<UIButton> button_;
};
