#pragma once
// The side-dish chooser: the dish's name with its base price and unit, one
// section of option chips per attribute group that offers options, and a
// section "配菜" with the side dishes; each tap on a side dish adds one
// portion of it. The confirm button shows the price of one portion with
// everything picked ("确定（¥…）") once the picks form a priced combination
// (or at once for a dish without attribute groups), and then hands the
// screen's copy of the dish, with the combination and the side-dish counts,
// to finishChooseAction. Before that it only says "请选择全部规格属性".
//
// The screen works on its own copy of the dish: the menu's records keep
// their counts and combinations whatever is done here, and leaving with the
// back button hands nothing back.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/ordering/MCMerchantMenuCollectionGroup.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/ordering/MCMerchantMenuSubDishLayout.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCMerchantMenuSubDishVC : public MCBaseVC,
                                public UICollectionViewDataSource,
                                public MCMerchantMeunSubDishLayoutDelegate {
public:
    using FinishAction =
        std::function<void(MCMerchantMenuSubDishVC& screen, const std::shared_ptr<MCMerchantMenuDish>& dish)>;

    static constexpr const char* kHeaderIdentifier = "simpleHeader";
    static constexpr const char* kIncompleteMessage = "请选择全部规格属性";
    static constexpr double kTopBarHeight = 60;
    static constexpr double kBottomBarHeight = 55;

    // The screen keeps a copy of the dish (count 0, side-dish counts 0).
    void setDish(const std::shared_ptr<MCMerchantMenuDish>& dish);
    const std::shared_ptr<MCMerchantMenuDish>& dish() const { return dish_; }
    // The side dishes of the cart line being changed: their counts preset
    // the copy's by dishId.
    void setOldSubDish(const std::optional<MCMerchantMenuDishArray>& oldSubDish) { oldSubDish_ = oldSubDish; }
    void setFinishChooseAction(FinishAction action) { finishChooseAction_ = std::move(action); }

    const std::vector<std::shared_ptr<MCMerchantMenuCollectionGroup>>& dataSource() const { return dataSource_; }
    const std::optional<std::string>& tempAttrCombo() const { return tempAttrCombo_; }
    const std::optional<NSDecimalNumber>& tempPrice() const { return tempPrice_; }

    void initData();
    // Picks the chips of the dish's stored combination.
    void collectionView(UICollectionView& collectionView, const MCMerchantMenuDish& selectedDishAttrComb);
    void adjustTempAttrCombo();
    void updateConfirmBtnTitle();
    void confirmBtnClick(UIButton* sender);

    UICollectionView* collectionView() const { return collectionView_.lock().get(); }
    UILabel* dishNameLabel() const { return dishNameLabel_.lock().get(); }
    UIView* topWrapper() const { return topWrapper_.lock().get(); }
    UIView* bottomWrapper() const { return bottomWrapper_.lock().get(); }
    UIView* bottomWrapperSeparatorLine() const { return bottomWrapperSeparatorLine_.lock().get(); }
    UIButton* confirmBtn() const { return confirmBtn_.lock().get(); }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCMerchantMenuSubDishVC"; }

    // ---- the grid ----
    NSInteger numberOfSectionsInCollectionView(UICollectionView&) override;
    NSInteger numberOfItemsInSection(UICollectionView&, NSInteger section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;
    std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(UICollectionView&, const std::string&,
                                                                               const NSIndexPath&) override;
    std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                                 const NSIndexPath&) override;
    NSInteger menuGroupTypeForSection(UICollectionView&, NSInteger section) override;
    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;
    void didDeselectItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;

private:
    void setup();
    bool hasAttributeGroups() const;
    const std::shared_ptr<MCMerchantMenuCollectionGroup>* section(NSInteger index) const;
    std::shared_ptr<KTObject> itemAt(const NSIndexPath& path) const;

    std::shared_ptr<MCMerchantMenuDish> dish_;
    std::optional<MCMerchantMenuDishArray> oldSubDish_;
    FinishAction finishChooseAction_;
    std::vector<std::shared_ptr<MCMerchantMenuCollectionGroup>> dataSource_;
    std::optional<std::string> tempAttrCombo_;
    std::optional<NSDecimalNumber> tempPrice_;
    std::weak_ptr<UICollectionView> collectionView_;
    std::weak_ptr<UILabel> dishNameLabel_;
    std::weak_ptr<UIView> topWrapper_;
    std::weak_ptr<UIView> bottomWrapper_;
    std::weak_ptr<UIView> bottomWrapperSeparatorLine_;
    std::weak_ptr<UIButton> confirmBtn_;
};
