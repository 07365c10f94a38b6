#pragma once
// What hangs on a menu screen's dish-group bar: the drop-down grid of every
// group that the bar's arrow opens under the bar, inside a dimmed wrapper that
// closes on a tap outside the popup, and the swipes on the screen's dish grid
// that go to the next (leftward) or previous (rightward) group with a short
// fade. The screen keeps its bar and grid (and hears the bar's selections as
// its delegate); the switcher wires them and owns the drop-down, the wrapper
// and the swipes. The wrapper also serves the screen's other popups.

#include "Classes/kits/KQScrollBarView.h"
#include "Classes/ordering/MCMerchantMenuGroupChooseVC.h"
#include "Classes/ordering/MCMerchantMenuHandler.h"
#include "Classes/ordering/MCPopupBackdrop.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UIGestureRecognizer.h"
#include "Platform/UIKit/UIViewController.h"

#include <memory>
#include <vector>

class MCMerchantMenuGroupSwitcher : public MCMerchantMenuGroupChooseVCDelegate,
                                    public std::enable_shared_from_this<MCMerchantMenuGroupSwitcher> {
public:
    static constexpr double kSwipeFadeDuration = 0.25;

    // Wires the host's bar (titles by "dishGroupName") and dish grid; the host
    // keeps the switcher.
    static std::shared_ptr<MCMerchantMenuGroupSwitcher> switcherFor(UIViewController& host,
                                                                    const std::shared_ptr<KQScrollBarView>& bar,
                                                                    const std::shared_ptr<UICollectionView>& grid);

    // The handler's attribute sheet shows in the wrapper too; a tap on the
    // wrapper (hideWrapper()) closes it when the drop-down does not show.
    void setAttrPopHandler(const std::shared_ptr<MCMerchantMenuHandler>& handler) { attrPopHandler_ = handler; }

    // Fills the bar with the items and the drop-down with the groups of the
    // same names, index for index, and selects the first.
    void setGroups(const std::vector<std::shared_ptr<NSObject>>& barItems, MCMerchantMenuGroupChooseVC::GroupArray chooserGroups);
    void doSwipe(UISwipeGestureRecognizer& swipe);
    // Closes the popup in the wrapper: the drop-down through the bar's arrow,
    // else the attribute sheet.
    void hideWrapper();

    // The dimmed wrapper (made on first use, hidden).
    const UIView::Ptr& wrapperView();
    // The wrapper in the host's view, placed at the frame.
    UIView::Ptr wrapperViewInFrame(const CGRect& frame);

    KQScrollBarView* bar() const { return bar_.get(); }
    const std::shared_ptr<MCMerchantMenuGroupChooseVC>& groupChooseVC() const { return groupChooseVC_; }
    UISwipeGestureRecognizer* rightSwipe() const { return rightSwipe_.get(); }
    UISwipeGestureRecognizer* leftSwipe() const { return leftSwipe_.get(); }
    UITapGestureRecognizer* tapGesture() const { return backdrop_ ? backdrop_->tap() : nullptr; }

    // The drop-down's wrapper: under the bar, the screen's width, down to the
    // bottom of the host's view.
    UIView::Ptr wrapperViewForMerchantMenuGroupChooseVC(MCMerchantMenuGroupChooseVC& grid) override;

private:
    void setup(const std::shared_ptr<UICollectionView>& grid);

    std::weak_ptr<UIViewController> host_;
    std::shared_ptr<KQScrollBarView> bar_;
    std::weak_ptr<UICollectionView> grid_;
    std::weak_ptr<MCMerchantMenuHandler> attrPopHandler_;
    std::shared_ptr<MCMerchantMenuGroupChooseVC> groupChooseVC_;
    std::shared_ptr<MCPopupBackdrop> backdrop_;
    std::shared_ptr<UISwipeGestureRecognizer> rightSwipe_;
    std::shared_ptr<UISwipeGestureRecognizer> leftSwipe_;
};
