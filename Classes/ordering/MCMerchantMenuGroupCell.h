/*
 * Declares a collection view cell that shares ownership of the group it shows, refers weakly to
 * its label, and overrides selection and layout to keep the label up to date.
 */
#pragma once
// One tag of the dish-group grid: the group's name centred, blue when the
// tag is selected.

#include "Classes/ordering/MCMerchantMenuDishGroup.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>

class MCMerchantMenuGroupCell : public UICollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "menuGroupCell";

    explicit MCMerchantMenuGroupCell(const CGRect& frame = CGRectZero);

    void setDishGroup(const std::shared_ptr<MCMerchantMenuDishGroup>& group);
    const std::shared_ptr<MCMerchantMenuDishGroup>& dishGroup() const { return dishGroup_; }
    // The pointer does not own the label and is null once the label is gone.
    UILabel* groupNameLabel() const { return groupNameLabel_.lock().get(); }

    void setSelected(bool selected) override;
    void layoutSubviews() override;
    std::string className() const override { return "MCMerchantMenuGroupCell"; }

private:
    std::shared_ptr<MCMerchantMenuDishGroup> dishGroup_;
    std::weak_ptr<UILabel> groupNameLabel_;
};
