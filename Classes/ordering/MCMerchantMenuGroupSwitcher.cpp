/*
 * Ties a scrolling group bar, its drop-down chooser and the swipes on a dish grid to one selected
 * index, which the bar holds. A tap on a tag or a swipe ends in the bar's setSelectedIndex(), and
 * the bar's arrow button opens or closes the chooser according to its selected state. The chooser
 * and the attribute sheet share one backdrop, so hideWrapper() has to find out which of them is
 * inside. The bar is owned here, while the host, the grid and the attribute handler are held
 * weakly.
 */
#include "Classes/ordering/MCMerchantMenuGroupSwitcher.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/UIView+KTAniamtion.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIScreen.h"

#include <algorithm>

std::shared_ptr<MCMerchantMenuGroupSwitcher> MCMerchantMenuGroupSwitcher::switcherFor(
    UIViewController& host, const std::shared_ptr<KQScrollBarView>& bar, const std::shared_ptr<UICollectionView>& grid) {
    // Setup runs after make_shared because it calls shared_from_this(), which needs an existing
    // shared owner; a constructor could not do this.
    auto switcher = std::make_shared<MCMerchantMenuGroupSwitcher>();
    switcher->host_ = host.weak_from_this();
    switcher->bar_ = bar;
    switcher->setup(grid);
    return switcher;
}

void MCMerchantMenuGroupSwitcher::setup(const std::shared_ptr<UICollectionView>& grid) {
    bar_->itemTitleKeyPath = "dishGroupName";
    groupChooseVC_ = std::make_shared<MCMerchantMenuGroupChooseVC>();
    groupChooseVC_->setDelegate(shared_from_this());
    groupChooseVC_->didSelectedAction =
        KQWhileAlive(this, [](const auto& self, MCMerchantMenuGroupChooseVC&, NSUInteger index,
                              const std::shared_ptr<MCMerchantMenuDishGroup>&) {
            self->hideWrapper();
            // The tag's index is used as the bar's index unchanged, so both lists must be in the
            // same order.
            self->bar_->setSelectedIndex(index);
        });
    bar_->extendVC = groupChooseVC_;
    // The action is stored in the bar itself, so capturing the shared pointer would make the bar
    // keep itself alive.
    KQScrollBarView* bar = bar_.get();
    bar_->extendAction = [bar](const std::shared_ptr<UIViewController>& extendVC, const std::shared_ptr<UIButton>& button) {
        auto chooser = std::dynamic_pointer_cast<MCMerchantMenuGroupChooseVC>(extendVC);
        if (!chooser || !button) return;
        // The button's selected state decides: selected opens the drop-down, not selected closes
        // it.
        if (button->isSelected()) {
            const auto index = bar->selectedIndex();
            chooser->selectedItem = index == KQScrollBarView::kNoSelection ? 0 : static_cast<NSUInteger>(index);
            chooser->showAsPopup(nullptr);
        } else {
            chooser->hideAsPop(true, nullptr);
        }
    };

    grid_ = grid;
    rightSwipe_ = std::make_shared<UISwipeGestureRecognizer>();
    rightSwipe_->direction = UISwipeGestureRecognizerDirectionRight;
    leftSwipe_ = std::make_shared<UISwipeGestureRecognizer>();
    leftSwipe_->direction = UISwipeGestureRecognizerDirectionLeft;
    for (const auto& swipe : {rightSwipe_, leftSwipe_}) {
        // A raw pointer, because a recognizer whose own target held it by shared pointer would
        // never be released.
        UISwipeGestureRecognizer* s = swipe.get();
        swipe->addTarget(this, [this, s](UIGestureRecognizer&) { doSwipe(*s); });
        grid->addGestureRecognizer(swipe);
    }
}

void MCMerchantMenuGroupSwitcher::setGroups(const std::vector<std::shared_ptr<NSObject>>& barItems,
                                            MCMerchantMenuGroupChooseVC::GroupArray chooserGroups) {
    bar_->dataSource = barItems;
    bar_->reloadData();
    bar_->setSelectedIndex(0);
    groupChooseVC_->setDataSource(std::move(chooserGroups));
    // Builds the grid if the drop-down has not been opened yet.
    groupChooseVC_->collectionView()->reloadData();
}

// With three groups, a left swipe on index 1 goes to 2, while a left swipe on 2 or a right swipe
// on 0 returns early. The fade therefore runs only when the index has changed.
void MCMerchantMenuGroupSwitcher::doSwipe(UISwipeGestureRecognizer& swipe) {
    const auto count = static_cast<std::uint64_t>(bar_->totalCount());
    const auto current = bar_->selectedIndex();
    if (count == 0 || current == KQScrollBarView::kNoSelection) return;
    if (swipe.direction == UISwipeGestureRecognizerDirectionLeft) {
        if (current + 1 >= count) return;
        bar_->setSelectedIndex(current + 1);
    } else if (swipe.direction == UISwipeGestureRecognizerDirectionRight) {
        if (current == 0) return;
        bar_->setSelectedIndex(current - 1);
    } else {
        return;
    }
    if (auto grid = grid_.lock()) kt_fadeWithDuration(*grid, kSwipeFadeDuration);
}

const UIView::Ptr& MCMerchantMenuGroupSwitcher::wrapperView() {
    if (!backdrop_) backdrop_ = MCPopupBackdrop::make([this] { hideWrapper(); });
    return backdrop_->view();
}

UIView::Ptr MCMerchantMenuGroupSwitcher::wrapperViewInFrame(const CGRect& frame) {
    wrapperView(); // made on first use
    auto host = host_.lock();
    return backdrop_->placeIn(host ? host->view().get() : nullptr, frame);
}

// With the bar ending at 108 and a host view 667 high, the wrapper starts at 108 and is 559 high.
// If the host is gone, height equals y and the wrapper's height is 0. The bar's frame is used as
// host view coordinates, so the bar has to be placed in that same space.
UIView::Ptr MCMerchantMenuGroupSwitcher::wrapperViewForMerchantMenuGroupChooseVC(MCMerchantMenuGroupChooseVC&) {
    auto host = host_.lock();
    const double y = CGRectGetMaxY(bar_->frame());
    const double height = host ? host->view()->bounds().size.height : y;
    return wrapperViewInFrame(CGRectMake(0, y, UIScreen::mainScreen().bounds().size.width, std::max(0.0, height - y)));
}

void MCMerchantMenuGroupSwitcher::hideWrapper() {
    if (!backdrop_ || !backdrop_->holdsPopup()) return;
    // The loaded check comes first so that asking for view() does not load the chooser's view just
    // to compare it.
    if (groupChooseVC_->isViewLoaded() && groupChooseVC_->view()->superview() == backdrop_->view().get()) {
        // Closing goes through a tap on the arrow, not straight to hideAsPop(), so that the
        // button's state and the drop-down stay in step.
        if (auto extend = bar_->extendBtn()) extend->sendActionsForControlEvents(UIControlEventTouchUpInside);
    } else if (auto handler = attrPopHandler_.lock(); handler && handler->attrComboViewIsShow()) {
        handler->hideAttrPop(nullptr);
    }
}
