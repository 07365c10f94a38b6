#pragma once
// One option of an attribute group as a chip: its name centred on light grey
// with a thin grey border; picked, the chip turns green without border and
// its name white.

#include "Classes/ordering/MCMerchantMenuDishSubPropertyItem.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>
#include <string>

class MCMerchantDishPropertyCell : public UICollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCMerchantDishPropertyCell";

    explicit MCMerchantDishPropertyCell(const CGRect& frame = CGRectZero);

    const std::shared_ptr<MCMerchantMenuDishSubPropertyItem>& subPropertyItem() const { return subPropertyItem_; }
    // Keeps the option and shows its name.
    void setSubPropertyItem(const std::shared_ptr<MCMerchantMenuDishSubPropertyItem>& item);
    UILabel* titleLabel() const { return titleLabel_.lock().get(); }

    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    std::string className() const override { return "MCMerchantDishPropertyCell"; }

private:
    void setup();
    std::shared_ptr<MCMerchantMenuDishSubPropertyItem> subPropertyItem_;
    std::weak_ptr<UILabel> titleLabel_;
};

// The grid the dish choosers pick options in (the attributes of a dish, and
// its attributes with side dishes): white, several picks at once, these chips
// under section headers (MCCollectionReusableSimpleView by
// `headerIdentifier`), answered by the chooser as its data source and
// delegate.
std::shared_ptr<UICollectionView> MCDishOptionGrid(std::shared_ptr<UICollectionViewLayout> layout,
                                                   const std::string& headerIdentifier,
                                                   UICollectionViewDataSource* dataSource,
                                                   UICollectionViewDelegate* delegate);
