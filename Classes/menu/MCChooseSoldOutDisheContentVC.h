#pragma once
// One page of the sold-out chooser: the dishes of one group as a grid of
// tiles, two to a row. The page keeps the positions of the tiles chosen, in
// the order they were chosen, and tells the chooser of every change.

#include "Classes/menu/MCChooseSoldOutDisheContentCell.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UIViewController.h"

#include <cstdint>
#include <memory>
#include <vector>

class MCChooseSoldOutDisheContentVC;

class MCChooseSoldOutDisheContentVCDelegate {
public:
    virtual ~MCChooseSoldOutDisheContentVCDelegate() = default;
    // state: 0 a tile was chosen, 1 one was given up.
    virtual void setSoldOutDisheKindNumber(MCChooseSoldOutDisheContentVC& page, long state) = 0;
};

class MCChooseSoldOutDisheContentVC : public UIViewController,
                                      public UICollectionViewDataSource,
                                      public UICollectionViewDelegate,
                                      public MCChooseSoldOutDisheContentCellDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "MCChooseSoldOutDisheContentVC";

    MCMerchantMenuDishArray menuDish;
    std::int64_t index = 0;
    void setDelegate(std::weak_ptr<MCChooseSoldOutDisheContentVCDelegate> d) { delegate_ = std::move(d); }

    // Positions of the chosen tiles, in the order they were chosen.
    std::vector<NSInteger>& chooseTagMarr() { return chooseTagMarr_; }
    const std::vector<NSInteger>& chooseTagMarr() const { return chooseTagMarr_; }
    UICollectionView* SoldOutDisheContentCollection() const { return collection_.get(); }

    void chooseTagForBtnWithIndexPath(MCChooseSoldOutDisheContentCell& cell, long state) override;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCChooseSoldOutDisheContentVC"; }

    NSInteger numberOfItemsInSection(UICollectionView&, NSInteger) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;

private:
    std::weak_ptr<MCChooseSoldOutDisheContentVCDelegate> delegate_;
    std::vector<NSInteger> chooseTagMarr_;
    std::shared_ptr<UICollectionView> collection_;
};
