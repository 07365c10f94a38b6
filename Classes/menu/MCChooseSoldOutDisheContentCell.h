#pragma once
// A dish tile of a sold-out chooser page: the dish's name and the button that
// chooses it (selected while chosen); the whole tile is the button.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>

class MCChooseSoldOutDisheContentCell;

class MCChooseSoldOutDisheContentCellDelegate {
public:
    virtual ~MCChooseSoldOutDisheContentCellDelegate() = default;
    // state: 0 the tile is now chosen, 1 no longer.
    virtual void chooseTagForBtnWithIndexPath(MCChooseSoldOutDisheContentCell& cell, long state) = 0;
};

class MCChooseSoldOutDisheContentCell : public UICollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCChooseSoldOutDisheContentCell";

    explicit MCChooseSoldOutDisheContentCell(const CGRect& frame = CGRectZero);

    void setDelegate(std::weak_ptr<MCChooseSoldOutDisheContentCellDelegate> d) { delegate_ = std::move(d); }
    UILabel* dishName() const { return dishName_.get(); }
    UIButton* soldOutBtn() const { return soldOutBtn_.get(); }

    // The button's action: flips the choice and tells the page.
    void soldOut(UIButton& sender);

    void layoutSubviews() override;
    std::string className() const override { return "MCChooseSoldOutDisheContentCell"; }

private:
    std::weak_ptr<MCChooseSoldOutDisheContentCellDelegate> delegate_;
    std::shared_ptr<UILabel> dishName_;
    std::shared_ptr<UIButton> soldOutBtn_;
    std::shared_ptr<UIView> frameView_;
};
