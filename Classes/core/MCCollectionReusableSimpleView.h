#pragma once
// A collection view section header: a title 15 points from the left edge and
// two hidden grey hairlines (top and bottom) that owners may show.

#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

class MCCollectionReusableSimpleView : public UICollectionReusableView {
public:
    explicit MCCollectionReusableSimpleView(const CGRect& frame = CGRectZero);

    // The header of `grid` at `path` from the factory registered for
    // `identifier`, its title in grey (56 % black) of `fontSize` points; null
    // when the grid gives no header of this kind.
    static std::shared_ptr<MCCollectionReusableSimpleView> dequeueSectionHeader(UICollectionView& grid,
                                                                                const std::string& kind,
                                                                                const std::string& identifier,
                                                                                const NSIndexPath& path, double fontSize);

    UILabel* titleLabel() const { return titleLabel_.lock().get(); }
    UIImageView* topLine() const { return topLine_.lock().get(); }
    UIImageView* underLine() const { return underLine_.lock().get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCCollectionReusableSimpleView"; }

private:
    void setup();
    std::weak_ptr<UILabel> titleLabel_;
    std::weak_ptr<UIImageView> topLine_;
    std::weak_ptr<UIImageView> underLine_;
};
