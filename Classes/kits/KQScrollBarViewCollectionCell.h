#pragma once
// One title of the category strip: the title with 15 points on every side,
// a small round count badge at its top right, and a blue underline shown
// while the cell is selected (the title turns blue then too).
//
// The cell reads its object's title and count by key (titleKeyPath,
// countKeyPath) and observes the count: when the record announces a change
// of it, the badge follows at once (with a bubble when it is shown) and the
// selection stays as it was. The badge hides for an empty count or "0".

#include "Classes/kits/NSObject+KTKeyValueObserving.h"
#include "Platform/Foundation/NSObject.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>
#include <string>

class KQScrollBarViewCollectionCell : public UICollectionViewCell {
public:
    explicit KQScrollBarViewCollectionCell(const CGRect& frame = CGRectZero);
    ~KQScrollBarViewCollectionCell() override;

    std::string titleKeyPath;
    std::string countKeyPath;

    const std::shared_ptr<NSObject>& data() const { return data_; }
    // Stops observing the previous object, observes this one, refreshes.
    void setData(const std::shared_ptr<NSObject>& data);
    // Reads the title and the count again (only with an object).
    void refershToDisplay();

    void setSelected(bool selected) override;
    void layoutSubviews() override;
    // The smallest size that holds the title with its margins.
    CGSize compressedFittingSize() const;

    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UILabel>& countLabel() const { return countLabel_; }
    const std::shared_ptr<UIView>& underLine() const { return underLine_; }
    bool isObserving() const { return observation_ && observation_->isValid(); }

    std::string className() const override { return "KQScrollBarViewCollectionCell"; }

    static constexpr double kTitleMargin = 15;
    static constexpr double kBadgeSide = 12;

private:
    void countDidChange();

    std::shared_ptr<NSObject> data_;
    std::unique_ptr<KTKeyValueObservation> observation_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> countLabel_;
    std::shared_ptr<UIView> underLine_;
};
