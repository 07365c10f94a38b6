/*
 * Builds a full-screen collection view and keeps it fitted above the keyboard. A subclass calls
 * loadGrid() first, since layoutGrid() and the header code work on the grid and identifier stored
 * there. Once observeKeyboard() has run, a keyboard notification goes to the subclass's
 * keyboardWillChangeFrame(), which can turn it into a height with keyboardCover() and pass that to
 * layoutGrid().
 */
#include "Classes/order/MCChoiceGridVC.h"

#include "Classes/core/MCCollectionReusableSimpleView.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UIScreen.h"

#include <algorithm>

MCChoiceGridVC::~MCChoiceGridVC() {
    // Unregisters only if observeKeyboard() ran, under the same `this` it registered with.
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

void MCChoiceGridVC::loadGrid(std::shared_ptr<UICollectionViewLayout> layout, const std::string& cellIdentifier,
                              CellFactory cellFactory, const std::string& headerIdentifier) {
    // Kept because headers are dequeued later and must use the identifier registered below.
    headerIdentifier_ = headerIdentifier;
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(rgb(245, 245, 245));
    collectionView_ = std::make_shared<UICollectionView>(root->bounds(), std::move(layout));
    collectionView_->setBackgroundColor(rgb(245, 245, 245));
    collectionView_->setAlwaysBounceVertical(true);
    collectionView_->registerCellFactory(cellIdentifier, std::move(cellFactory));
    collectionView_->registerSupplementaryFactory(UICollectionElementKindSectionHeader, headerIdentifier,
                                                  [] { return std::make_shared<MCCollectionReusableSimpleView>(); });
    collectionView_->setDataSource(static_cast<UICollectionViewDataSource*>(this));
    collectionView_->setDelegate(static_cast<UICollectionViewDelegate*>(this));
    root->addSubview(collectionView_);
    setView(root);
}

std::shared_ptr<UICollectionReusableView> MCChoiceGridVC::viewForSupplementaryElementOfKind(
    UICollectionView& collectionView, const std::string& kind, const NSIndexPath& indexPath) {
    auto header =
        MCCollectionReusableSimpleView::dequeueSectionHeader(collectionView, kind, headerIdentifier_, indexPath, 14);
    if (!header) return nullptr;
    // sectionTitle() may index the subclass's data unchecked, so a section out of range gets a
    // header without its title being set.
    if (indexPath.section >= 0 && indexPath.section < numberOfSectionsInCollectionView(collectionView))
        header->titleLabel()->setText(sectionTitle(indexPath.section));
    return header;
}

void MCChoiceGridVC::layoutGrid(double bottom) {
    const CGRect b = view()->bounds();
    // Clamped so that a bottom larger than the view gives an empty grid: height 600 less 700
    // becomes 0, not -100.
    collectionView_->setFrame(CGRectMake(0, 0, b.size.width, std::max(0.0, b.size.height - bottom)));
}

void MCChoiceGridVC::scrollViewWillBeginDragging(UIScrollView&) { view()->endEditing(true); }

void MCChoiceGridVC::observeKeyboard() {
    NSNotificationCenter::defaultCenter().addObserver(
        this, UIKeyboardWillChangeFrameNotification, nullptr,
        KQWhileAlive(this, [](const auto& self, const NSNotification& n) { self->keyboardWillChangeFrame(n); }));
    observing_ = true;
}

double MCChoiceGridVC::keyboardCover(const NSNotification& notification) {
    // On a screen 800 high, a keyboard whose top is at 500 covers 300; one moved off to 800 or
    // lower covers 0.
    return std::max(0.0, UIScreen::mainScreen().bounds().size.height - UIKeyboardFrame(notification).origin.y);
}
