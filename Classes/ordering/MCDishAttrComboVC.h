#pragma once
// The attribute-combination chooser: a sheet with the dish's name, a close
// button and, for every attribute group that offers options, a section of
// chips of the offered options. Staff pick one chip per section; as soon as
// the picks form a combination that has an entry of its own among the dish's
// per-combination prices (priced or not), a copy of the dish carrying the
// combination goes to finishChooseAction. A combination without an entry
// hands nothing back and the chips stay as they are.
//
// The chooser never changes the dish it is given. Each showing starts with
// setDish then resetContent, so no pick carries over.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "Platform/UIKit/UILabel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCDishAttrComboVC : public MCBaseVC, public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    using CloseAction = std::function<void(MCDishAttrComboVC& chooser, UIView* sender)>;
    using FinishAction = std::function<void(MCDishAttrComboVC& chooser, UIView* sender,
                                            const std::shared_ptr<MCMerchantMenuDish>& chosen)>;

    static constexpr const char* kHeaderIdentifier = "proListHeader";
    static constexpr double kTopBarHeight = 65;
    static constexpr double kBottomMargin = 20;

    CloseAction closeBtnClickAction;
    FinishAction finishChooseAction;

    const std::shared_ptr<MCMerchantMenuDish>& dish() const { return dish_; }
    // Keeps the dish (not a copy), shows its name and builds one section per
    // attribute group that offers options; the grid is not reloaded here.
    void setDish(const std::shared_ptr<MCMerchantMenuDish>& dish);
    // Forgets the picks and reloads the grid.
    void resetContent();

    const std::vector<std::shared_ptr<MCMerchantMenuDishSubProperty>>& dataSource() const { return dataSource_; }
    const std::optional<std::string>& tempAttrCombo() const { return tempAttrCombo_; }

    void closeBtnClick(UIView* sender);
    // The picked options joined by "|" in section order; a combination with
    // a price entry is handed back at once.
    void adjustTempAttrCombo();
    void submit(UIView* sender);

    UICollectionView* collectionView() const { return collectionView_.lock().get(); }
    UILabel* dishNameLabel() const { return dishNameLabel_.lock().get(); }
    UIButton* closeBtn() const { return closeBtn_.lock().get(); }
    UIView* topWrapper() const { return topWrapper_.lock().get(); }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCDishAttrComboVC"; }

    // ---- the grid ----
    NSInteger numberOfSectionsInCollectionView(UICollectionView&) override;
    NSInteger numberOfItemsInSection(UICollectionView&, NSInteger section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;
    std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(UICollectionView&, const std::string&,
                                                                               const NSIndexPath&) override;
    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;
    void didDeselectItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;

private:
    void setup();
    const std::shared_ptr<MCMerchantMenuDishPriceProperty>* priceEntryFor(const std::optional<std::string>& combo) const;

    std::shared_ptr<MCMerchantMenuDish> dish_;
    std::vector<std::shared_ptr<MCMerchantMenuDishSubProperty>> dataSource_;
    std::optional<std::string> tempAttrCombo_;
    std::weak_ptr<UICollectionView> collectionView_;
    std::weak_ptr<UILabel> dishNameLabel_;
    std::weak_ptr<UIButton> closeBtn_;
    std::weak_ptr<UIView> topWrapper_;
};
