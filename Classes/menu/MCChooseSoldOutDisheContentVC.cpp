/*
 * Shows one group's dishes as a grid of tiles and records which are chosen. The grid reads
 * menuDish for its tiles and chooseTagMarr_ for their selected state. A tap travels from the tile
 * to chooseTagForBtnWithIndexPath, which updates the list before it tells the delegate, so the
 * delegate sees the new list. Whoever replaces menuDish must also reload the grid once it exists.
 */
#include "Classes/menu/MCChooseSoldOutDisheContentVC.h"

#include "Classes/menu/MCChooseSoldOutDisheContentVCFlowLayout.h"
#include "Platform/UIKit/UIColor.h"

#include <algorithm>

void MCChooseSoldOutDisheContentVC::viewDidLoad() {
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::colorWithWhite(244 / 255.0, 1));
    collection_ = std::make_shared<UICollectionView>(view()->bounds(),
                                                     std::make_shared<MCChooseSoldOutDisheContentVCFlowLayout>());
    collection_->setBackgroundColor(UIColor::colorWithWhite(244 / 255.0, 1));
    collection_->setAlwaysBounceVertical(true);
    collection_->setShowsHorizontalScrollIndicator(false);
    collection_->registerCellFactory(MCChooseSoldOutDisheContentCell::kReuseIdentifier,
                                     [] { return std::make_shared<MCChooseSoldOutDisheContentCell>(); });
    // The page must already be owned by a shared_ptr here. The pointers made from self share that
    // ownership while pointing at the base class each setter takes.
    const auto self = shared_from_this();
    collection_->setDataSource(std::shared_ptr<UICollectionViewDataSource>(self, static_cast<UICollectionViewDataSource*>(this)));
    collection_->setDelegate(std::shared_ptr<UICollectionViewDelegate>(self, static_cast<UICollectionViewDelegate*>(this)));
    view()->addSubview(collection_);
}

void MCChooseSoldOutDisheContentVC::viewDidLayoutSubviews() {
    if (collection_) collection_->setFrame(view()->bounds());
}

NSInteger MCChooseSoldOutDisheContentVC::numberOfItemsInSection(UICollectionView&, NSInteger) {
    return static_cast<NSInteger>(menuDish.size());
}

std::shared_ptr<UICollectionViewCell> MCChooseSoldOutDisheContentVC::cellForItemAtIndexPath(UICollectionView& grid,
                                                                                          const NSIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MCChooseSoldOutDisheContentCell>(
        grid.dequeueReusableCellWithReuseIdentifier(MCChooseSoldOutDisheContentCell::kReuseIdentifier, path));
    if (!cell) return std::make_shared<MCChooseSoldOutDisheContentCell>();
    cell->setDelegate(std::shared_ptr<MCChooseSoldOutDisheContentCellDelegate>(
        shared_from_this(), static_cast<MCChooseSoldOutDisheContentCellDelegate*>(this)));
    const auto item = path.item();
    const auto& dish = item >= 0 && static_cast<std::size_t>(item) < menuDish.size()
                           ? menuDish[static_cast<std::size_t>(item)]
                           : nullptr;
    cell->dishName()->setText(dish ? dish->dishName().value_or("") : std::string());
    // A tile is reused for other dishes, so its selected state is set from the list every time.
    cell->soldOutBtn()->setSelected(std::find(chooseTagMarr_.begin(), chooseTagMarr_.end(), item) != chooseTagMarr_.end());
    return cell;
}

void MCChooseSoldOutDisheContentVC::chooseTagForBtnWithIndexPath(MCChooseSoldOutDisheContentCell& cell, long state) {
    if (!collection_) return;
    // The tile does not know its position, so the grid is asked for it.
    const auto path = collection_->indexPathForCell(cell);
    if (!path) return;
    const NSInteger item = path->item();
    const auto at = std::find(chooseTagMarr_.begin(), chooseTagMarr_.end(), item);
    // A report that changes nothing returns before the delegate is told, because the chooser
    // counts one per call. With [4, 1] held, giving up 4 leaves [1].
    if (state == 0) {
        if (at != chooseTagMarr_.end()) return; // chosen already
        chooseTagMarr_.push_back(item);
    } else {
        if (at == chooseTagMarr_.end()) return;
        chooseTagMarr_.erase(at);
    }
    // Keeps the page alive should the delegate let go of it during the call.
    auto keep = shared_from_this();
    if (auto d = delegate_.lock()) d->setSoldOutDisheKindNumber(*this, state);
}
