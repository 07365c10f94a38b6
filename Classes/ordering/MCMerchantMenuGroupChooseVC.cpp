/*
 * Shows the dish groups as a grid of tags and animates it in and out of a wrapper view supplied by
 * the delegate. The grid asks this controller for counts, cells and sizes, which come from
 * dataSource_, and a tap goes out through didSelectedAction. Opening chains two animations, the
 * wrapper's fade and then the sheet's drop; animated closing runs them in reverse. The groups and
 * selectedItem have to be set before showAsPopup(), which reads them between the two animations.
 * The animation blocks hold a shared pointer to the controller, so it must itself be owned by one.
 */
#include "Classes/ordering/MCMerchantMenuGroupChooseVC.h"

#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/ordering/MCMerchantMenuDishGroupLayout.h"
#include "Classes/ordering/MCMerchantMenuGroupCell.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIScreen.h"

#include <algorithm>

// On a screen 375 wide the cap is 349: a name measuring 60 gives 62 and is raised to 109, one of
// 200 gives 202, and one of 400 is cut to 349. A missing name is measured as empty text and so
// gets the minimum.
double MCMerchantMenuGroupChooseVC::tagWidthForName(const std::optional<std::string>& name) {
    const double width = kt_sizeWithFont(name.value_or(""), UIFont::systemFontOfSize(16)).width + 2;
    if (width < kMinTagWidth) return kMinTagWidth;
    return std::min(width, UIScreen::mainScreen().bounds().size.width - 2 * 13.0);
}

void MCMerchantMenuGroupChooseVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    collectionView();
}

void MCMerchantMenuGroupChooseVC::viewDidLayoutSubviews() {
    MCBaseVC::viewDidLayoutSubviews();
    if (auto grid = collectionView_.lock()) grid->setFrame(view()->bounds());
}

UICollectionView* MCMerchantMenuGroupChooseVC::collectionView() {
    if (auto grid = collectionView_.lock()) return grid.get();
    auto layout = std::make_shared<MCMerchantMenuDishGroupLayout>();
    layout->scrollDirection = UICollectionViewScrollDirection::Vertical;
    // The height of 10 is only a start value; viewDidLayoutSubviews() and the popup animations set
    // the real frame.
    auto grid = std::make_shared<UICollectionView>(CGRectMake(0, 0, UIScreen::mainScreen().bounds().size.width, 10), layout);
    grid->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    grid->setBackgroundColor(UIColor::whiteColor());
    grid->setDataSource(static_cast<UICollectionViewDataSource*>(this));
    grid->setDelegate(static_cast<UICollectionViewDelegate*>(this));
    grid->registerCellFactory(MCMerchantMenuGroupCell::kReuseIdentifier,
                              [] { return std::make_shared<MCMerchantMenuGroupCell>(); });
    // Stored before view() is called, because view() may load the view and viewDidLoad() calls
    // back into this method. With the member already set, that inner call returns this grid
    // instead of building a second one.
    collectionView_ = grid;
    view()->addSubview(grid);
    return grid.get();
}

NSInteger MCMerchantMenuGroupChooseVC::numberOfItemsInSection(UICollectionView&, NSInteger) {
    return static_cast<NSInteger>(dataSource_.size());
}

std::shared_ptr<UICollectionViewCell> MCMerchantMenuGroupChooseVC::cellForItemAtIndexPath(UICollectionView& cv,
                                                                                        const NSIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MCMerchantMenuGroupCell>(
        cv.dequeueReusableCellWithReuseIdentifier(MCMerchantMenuGroupCell::kReuseIdentifier, path));
    // An index outside the groups leaves the cell without a new group; the cell is still returned.
    if (cell && path.item() >= 0 && static_cast<std::size_t>(path.item()) < dataSource_.size())
        cell->setDishGroup(dataSource_[static_cast<std::size_t>(path.item())]);
    return cell;
}

std::optional<CGSize> MCMerchantMenuGroupChooseVC::sizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout& layout,
                                                                         const NSIndexPath& path) {
    if (path.item() < 0 || static_cast<std::size_t>(path.item()) >= dataSource_.size()) return std::nullopt;
    // The tag height comes from the custom layout when that is the one asking; with another layout
    // it is 35.
    const auto* tags = dynamic_cast<MCMerchantMenuDishGroupLayout*>(&layout);
    return CGSizeMake(tagWidthForName(dataSource_[static_cast<std::size_t>(path.item())]->dishGroupName),
                      tags ? tags->itemHeight : 35);
}

void MCMerchantMenuGroupChooseVC::didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& path) {
    if (!didSelectedAction || path.item() < 0 || static_cast<std::size_t>(path.item()) >= dataSource_.size()) return;
    didSelectedAction(*this, static_cast<NSUInteger>(path.item()), dataSource_[static_cast<std::size_t>(path.item())]);
}

// Fades the wrapper in with the sheet hidden, then measures the grid and drops the sheet down.
// Without a delegate or a wrapper it returns before changing anything, and finish is not called.
void MCMerchantMenuGroupChooseVC::showAsPopup(std::function<void(MCMerchantMenuGroupChooseVC&)> finish) {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    auto wrapper = delegate->wrapperViewForMerchantMenuGroupChooseVC(*this);
    if (!wrapper) return;
    wrapper->setHidden(false);
    wrapperView_ = wrapper;
    wrapper->setAlpha(0);
    auto sheet = view();
    auto self = std::static_pointer_cast<MCMerchantMenuGroupChooseVC>(shared_from_this());
    UIView::animateWithDuration(
        kFadeDuration,
        [wrapper, sheet] {
            wrapper->setAlpha(1);
            // Hidden during the fade, since the sheet gets its collapsed frame only in the
            // completion below.
            sheet->setHidden(true);
            wrapper->addSubview(sheet);
        },
        [self, wrapper, sheet, finish](bool) {
            const double width = UIScreen::mainScreen().bounds().size.width;
            sheet->setHidden(false);
            sheet->setFrame(CGRectMake(0, 0, width, 0));
            UICollectionView* grid = self->collectionView();
            // The grid is laid out at its final width and the wrapper's full height first, so that
            // the content height read below belongs to the real row breaks.
            grid->setFrame(CGRectMake(0, 0, width, wrapper->bounds().size.height));
            grid->collectionViewLayout()->invalidateLayout();
            grid->collectionViewLayout()->prepareLayout();
            // In a wrapper 500 high, content of 120 gives a sheet of 120, while content of 800
            // gives 500 and the rest scrolls.
            const double target = std::min(grid->collectionViewLayout()->collectionViewContentSize().height,
                                           wrapper->bounds().size.height);
            // A selectedItem past the end, as with an empty list, selects nothing.
            if (self->selectedItem < self->dataSource_.size()) {
                grid->selectItemAtIndexPath(NSIndexPath::indexPathForItem(static_cast<NSInteger>(self->selectedItem), 0),
                                            false, UICollectionViewScrollPositionCenteredVertically);
            }
            UIView::animateWithDuration(
                kDropDuration,
                [sheet, grid, width, target] {
                    sheet->setFrame(CGRectMake(0, 0, width, target));
                    grid->setFrame(sheet->bounds());
                },
                [self, finish](bool) {
                    if (finish) finish(*self);
                });
        });
}

// The direct path detaches the views only if the sheet sits in the remembered wrapper, but calls
// finish either way. The animated path rolls the sheet up to height 0, then fades the wrapper out,
// and calls finish last.
void MCMerchantMenuGroupChooseVC::hideAsPop(bool animated, std::function<void()> finish) {
    auto sheet = view();
    auto wrapper = wrapperView_.lock();
    if (!animated) {
        if (wrapper && sheet->superview() == wrapper.get()) {
            sheet->removeFromSuperview();
            wrapper->removeFromSuperview();
            wrapperView_.reset();
        }
        if (finish) finish();
        return;
    }
    auto self = std::static_pointer_cast<MCMerchantMenuGroupChooseVC>(shared_from_this());
    UIView::animateWithDuration(
        kDropDuration,
        [sheet] {
            CGRect frame = sheet->frame();
            frame.size.height = 0;
            sheet->setFrame(frame);
        },
        [self, sheet, wrapper, finish](bool) {
            sheet->removeFromSuperview();
            // With no wrapper there is nothing to fade, so the closing ends here.
            if (!wrapper) {
                if (finish) finish();
                return;
            }
            UIView::animateWithDuration(
                kFadeDuration, [wrapper] { wrapper->setAlpha(0); },
                [self, wrapper, finish](bool) {
                    // Opaque again before it is detached, so that the next user of the same
                    // wrapper does not receive a transparent view.
                    wrapper->setAlpha(1);
                    wrapper->removeFromSuperview();
                    // Cleared only if it is still the wrapper that was faded out; one stored by a
                    // later showAsPopup() stays.
                    if (self->wrapperView_.lock() == wrapper) self->wrapperView_.reset();
                    if (finish) finish();
                });
        });
}
