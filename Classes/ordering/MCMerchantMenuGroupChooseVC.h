#pragma once
// The drop-down grid of dish groups under the menu's group bar: one tag per
// group, the current group selected; a tap on a tag hands the group to
// didSelectedAction. It drops down from the top of a dimmed wrapper its host
// supplies (never taller than the wrapper; more tags scroll) and rolls up
// again when closed.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/ordering/MCMerchantMenuDishGroup.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"

#include <functional>
#include <memory>
#include <vector>

class MCMerchantMenuGroupChooseVC;

class MCMerchantMenuGroupChooseVCDelegate {
public:
    virtual ~MCMerchantMenuGroupChooseVCDelegate() = default;
    // The wrapper, already placed and sized by the host.
    virtual UIView::Ptr wrapperViewForMerchantMenuGroupChooseVC(MCMerchantMenuGroupChooseVC& grid) = 0;
};

class MCMerchantMenuGroupChooseVC : public MCBaseVC,
                                   public UICollectionViewDataSource,
                                   public UICollectionViewDelegateFlowLayout {
public:
    using GroupArray = std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>;
    using SelectedAction =
        std::function<void(MCMerchantMenuGroupChooseVC& grid, NSUInteger index, const std::shared_ptr<MCMerchantMenuDishGroup>& group)>;

    static constexpr double kMinTagWidth = 109;
    static constexpr double kFadeDuration = 0.2;
    static constexpr double kDropDuration = 0.25;

    void setDataSource(GroupArray groups) { dataSource_ = std::move(groups); }
    const GroupArray& dataSource() const { return dataSource_; }
    void setDelegate(const std::shared_ptr<MCMerchantMenuGroupChooseVCDelegate>& delegate) { delegate_ = delegate; }
    NSUInteger selectedItem = 0;
    SelectedAction didSelectedAction;

    // The tag grid, made on first read.
    UICollectionView* collectionView();
    UIView* wrapperView() const { return wrapperView_.lock().get(); }

    // Opens the grid in the delegate's wrapper; the block gets the grid once
    // it has fully dropped down. Without a wrapper nothing happens.
    void showAsPopup(std::function<void(MCMerchantMenuGroupChooseVC&)> finish);
    // Closes the grid; the block runs at the end (also when nothing was open
    // and the closing is not animated).
    void hideAsPop(bool animated, std::function<void()> finish);

    // A tag's width for a group name: its width in the 16 pt system font plus
    // 2, at least 109 and at most the screen's width less 26.
    static double tagWidthForName(const std::optional<std::string>& name);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCMerchantMenuGroupChooseVC"; }

    NSInteger numberOfSectionsInCollectionView(UICollectionView&) override { return 1; }
    NSInteger numberOfItemsInSection(UICollectionView&, NSInteger section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;
    std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&, const NSIndexPath&) override;
    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) override;

private:
    GroupArray dataSource_;
    std::weak_ptr<MCMerchantMenuGroupChooseVCDelegate> delegate_;
    std::weak_ptr<UICollectionView> collectionView_;
    std::weak_ptr<UIView> wrapperView_;
};
