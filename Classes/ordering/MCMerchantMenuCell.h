#pragma once
// One dish of the menu as a tile: its name, a round badge with the count
// chosen so far (hidden at 0), and the sold-out look (dimmed name, the "售罄"
// flag). The menu grid and the side-dish section of the side-dish chooser
// use it.
//
// The tile observes its dish's count: the badge follows every change at once
// and bubbles. A tile given another dish stops following the first one, and
// a tile released follows nothing.

#include "Classes/kits/NSObject+KTKeyValueObserving.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>
#include <string>

class MCMerchantMenuCell : public UICollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "menuCell";

    explicit MCMerchantMenuCell(const CGRect& frame = CGRectZero);
    ~MCMerchantMenuCell() override;
    // The tile as its nib lays it out (the badge already round).
    static std::shared_ptr<MCMerchantMenuCell> loadFromNib();

    const std::shared_ptr<MCMerchantMenuDish>& dish() const { return dish_; }
    // Follows the new dish's count instead of the old one's; shows the name,
    // the sold-out look (unless notShowSoldOut) and the badge.
    void setDish(const std::shared_ptr<MCMerchantMenuDish>& dish);
    // Sold-out dishes look like any other (choosing set-meal members).
    bool notShowSoldOut = false;

    UILabel* titleLabel() const { return titleLabel_.lock().get(); }
    UILabel* countLabel() const { return countLabel_.lock().get(); }
    UIView* underLine() const { return underLine_.lock().get(); }
    UIView* leftLine() const { return leftLine_.lock().get(); }
    UILabel* soldOutFlagLabel() const { return soldOutFlagLabel_.lock().get(); }
    bool isObservingDish() const { return observation_ && observation_->isValid(); }

    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    std::string className() const override { return "MCMerchantMenuCell"; }

    static constexpr double kBadgeSide = 20;

private:
    void awakeFromNib();
    void refreshCount();

    std::shared_ptr<MCMerchantMenuDish> dish_;
    std::unique_ptr<KTKeyValueObservation> observation_;
    std::weak_ptr<UILabel> titleLabel_;
    std::weak_ptr<UILabel> countLabel_;
    std::weak_ptr<UIView> underLine_;
    std::weak_ptr<UIView> leftLine_;
    std::weak_ptr<UILabel> soldOutFlagLabel_;
};
