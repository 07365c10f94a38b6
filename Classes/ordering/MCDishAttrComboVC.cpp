/*
 * Shows a dish's available options as a sectioned grid and turns the user's picks into one priced
 * variant of the dish. setDish fills dataSource_, the list behind every grid callback, and
 * resetContent makes the grid read it again, so a new dish needs both calls once the view is
 * loaded. Each pick or unpick rebuilds tempAttrCombo_ from the grid's selection. As soon as that
 * string equals the options of a price entry, the chosen dish goes to finishChooseAction without a
 * further tap.
 */
#include "Classes/ordering/MCDishAttrComboVC.h"

#include "Classes/core/MCCollectionReusableSimpleView.h"
#include "Classes/ordering/MCMerchantDishPropertyCell.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIScreen.h"

#include <algorithm>

namespace {
constexpr double kMargin = 15;
constexpr double kCloseSide = 25;

// The picked options' names joined by "|" in section order (empty names
// left out).
std::string joinedPicks(UICollectionView& grid,
                        const std::function<std::shared_ptr<MCMerchantMenuDishSubPropertyItem>(const NSIndexPath&)>& option) {
    // The selection need not come in section order, but the price lookup compares whole strings.
    // Picking "辣" in section 1 and then "大" in section 0 must still give "大|辣".
    auto picked = grid.indexPathsForSelectedItems();
    std::stable_sort(picked.begin(), picked.end(),
                     [](const NSIndexPath& a, const NSIndexPath& b) { return a.section < b.section; });
    std::string combo;
    for (const auto& p : picked) {
        auto item = option(p);
        if (!item || !item->optionName || item->optionName->empty()) continue;
        if (!combo.empty()) combo += "|";
        combo += *item->optionName;
    }
    return combo;
}
} // namespace

void MCDishAttrComboVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setup();
}

void MCDishAttrComboVC::setup() {
    view()->setBackgroundColor(UIColor::whiteColor());
    const double screenWidth = UIScreen::mainScreen().bounds().size.width;

    auto top = std::make_shared<UIView>(CGRectZero);
    view()->addSubview(top);
    topWrapper_ = top;

    auto name = std::make_shared<UILabel>(CGRectZero);
    name->setFont(UIFont::systemFontOfSize(16));
    name->setTextColor(UIColor::colorWithWhite(0, 0.95));
    top->addSubview(name);
    dishNameLabel_ = name;

    auto close = UIButton::buttonWithType(UIButtonType::Custom);
    close->setImage(UIImage::imageNamed("close_icon"), UIControlStateNormal);
    close->setAccessibilityIdentifier("close_icon");
    close->addTarget(this, [this](UIControl& sender) { closeBtnClick(&sender); }, UIControlEventTouchUpInside);
    top->addSubview(close);
    closeBtn_ = close;

    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->scrollDirection = UICollectionViewScrollDirection::Vertical;
    // Three columns fill the width exactly: 60 is the two side insets plus two gaps of 15. At a
    // width of 375 each cell is 105, and 3 * 105 + 60 = 375. Changing the insets or spacing means
    // changing the 60 too.
    layout->itemSize = CGSizeMake((screenWidth - 60) / 3, 40);
    layout->minimumInteritemSpacing = 15;
    layout->minimumLineSpacing = 15;
    layout->sectionInset = UIEdgeInsets{15, 15, 15, 15};
    layout->headerReferenceSize = CGSizeMake(screenWidth, 30);
    auto grid = MCDishOptionGrid(layout, kHeaderIdentifier, this, this);
    view()->addSubview(grid);
    collectionView_ = grid;

    // setDish may have run before the label existed, in which case it could not set the name.
    if (dish_) name->setText(dish_->dishName());
    viewDidLayoutSubviews();
}

// The parts are held weakly and owned by their superviews, so each is locked first and passed over
// if absent. The clamps to 0 keep a small view from giving negative sizes. At a width of 375 the
// name ends at 320 and the close button starts at 335.
void MCDishAttrComboVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    const double W = b.size.width, H = b.size.height;
    if (auto top = topWrapper_.lock()) top->setFrame(CGRectMake(0, 0, W, kTopBarHeight));
    if (auto close = closeBtn_.lock()) close->setFrame(CGRectMake(W - kMargin - kCloseSide, kMargin, kCloseSide, kCloseSide));
    if (auto name = dishNameLabel_.lock())
        name->setFrame(CGRectMake(kMargin, 0, std::max(0.0, W - 2 * kMargin - kCloseSide - kMargin), kTopBarHeight));
    if (auto grid = collectionView_.lock())
        grid->setFrame(CGRectMake(0, kTopBarHeight, W, std::max(0.0, H - kTopBarHeight - kBottomMargin)));
}

void MCDishAttrComboVC::setDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    dish_ = dish;
    if (auto name = dishNameLabel_.lock()) name->setText(dish_ ? dish_->dishName() : std::nullopt);
    dataSource_.clear();
    if (!dish_ || !dish_->propsList) return;
    for (const auto& group : *dish_->propsList) {
        if (!group) continue;
        auto offered = group->availableList();
        // A group with nothing available gets no section, so grid section numbers index
        // dataSource_ and not propsList.
        if (offered.empty()) continue;
        // A new group object carries the filtered list, which leaves the dish's own propsList
        // unchanged.
        auto section = std::make_shared<MCMerchantMenuDishSubProperty>();
        section->name = group->name;
        section->list = std::move(offered);
        dataSource_.push_back(section);
    }
}

void MCDishAttrComboVC::resetContent() {
    // With no combo, priceEntryFor finds nothing, so submit does nothing until the next pick.
    tempAttrCombo_.reset();
    if (auto grid = collectionView_.lock()) grid->reloadData();
}

void MCDishAttrComboVC::closeBtnClick(UIView* sender) {
    if (closeBtnClickAction) closeBtnClickAction(*this, sender);
}

// Finds the first price entry whose options equal the combo exactly, separators and order
// included. The result points into the dish's own priceProps, so it must not be kept after the
// dish or that list changes. Null means no match, no dish, no price list or no combo.
const std::shared_ptr<MCMerchantMenuDishPriceProperty>* MCDishAttrComboVC::priceEntryFor(
    const std::optional<std::string>& combo) const {
    if (!dish_ || !dish_->priceProps || !combo) return nullptr;
    for (const auto& entry : *dish_->priceProps)
        if (entry && entry->options == *combo) return &entry;
    return nullptr;
}

void MCDishAttrComboVC::adjustTempAttrCombo() {
    auto grid = collectionView_.lock();
    if (!grid) return;
    tempAttrCombo_ = joinedPicks(*grid, [this](const NSIndexPath& p) -> std::shared_ptr<MCMerchantMenuDishSubPropertyItem> {
        // The path comes from the grid's selection, which can be older than dataSource_ if setDish
        // ran without a reload. A path out of range adds no name.
        if (p.section < 0 || static_cast<std::size_t>(p.section) >= dataSource_.size()) return nullptr;
        const auto& list = dataSource_[static_cast<std::size_t>(p.section)]->list;
        if (!list || p.item() < 0 || static_cast<std::size_t>(p.item()) >= list->size()) return nullptr;
        return list->at(static_cast<std::size_t>(p.item()));
    });
    // An incomplete pick normally matches nothing: with an entry "大|辣", "大" alone waits, and
    // adding "辣" submits. The sender is null because no button was pressed.
    if (priceEntryFor(tempAttrCombo_)) submit(nullptr);
}

void MCDishAttrComboVC::submit(UIView* sender) {
    // A match also proves that dish_ is set, which the next step relies on.
    if (!priceEntryFor(tempAttrCombo_) || !finishChooseAction) return;
    auto chosen = dish_->createInstanceWithAttrCombo(tempAttrCombo_);
    // Keeps the block alive while it runs (it may replace itself).
    const FinishAction action = finishChooseAction;
    action(*this, sender, chosen);
}

// ---- the grid ----

NSInteger MCDishAttrComboVC::numberOfSectionsInCollectionView(UICollectionView&) {
    return static_cast<NSInteger>(dataSource_.size());
}

NSInteger MCDishAttrComboVC::numberOfItemsInSection(UICollectionView&, NSInteger section) {
    if (section < 0 || static_cast<std::size_t>(section) >= dataSource_.size()) return 0;
    const auto& list = dataSource_[static_cast<std::size_t>(section)]->list;
    return list ? static_cast<NSInteger>(list->size()) : 0;
}

std::shared_ptr<UICollectionViewCell> MCDishAttrComboVC::cellForItemAtIndexPath(UICollectionView& grid,
                                                                                const NSIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MCMerchantDishPropertyCell>(
        grid.dequeueReusableCellWithReuseIdentifier(MCMerchantDishPropertyCell::kReuseIdentifier, path));
    // The count is 0 for an unknown section or a missing list, so this one test covers both
    // lookups below.
    if (cell && path.item() < numberOfItemsInSection(grid, path.section))
        cell->setSubPropertyItem(dataSource_[static_cast<std::size_t>(path.section)]->list->at(
            static_cast<std::size_t>(path.item())));
    return cell;
}

std::shared_ptr<UICollectionReusableView> MCDishAttrComboVC::viewForSupplementaryElementOfKind(
    UICollectionView& grid, const std::string& kind, const NSIndexPath& path) {
    auto header = MCCollectionReusableSimpleView::dequeueSectionHeader(grid, kind, kHeaderIdentifier, path, 13);
    if (!header) return nullptr;
    if (path.section >= 0 && static_cast<std::size_t>(path.section) < dataSource_.size())
        header->titleLabel()->setText(dataSource_[static_cast<std::size_t>(path.section)]->name);
    header->topLine()->setHidden(true);
    header->underLine()->setHidden(true);
    return header;
}

void MCDishAttrComboVC::didSelectItemAtIndexPath(UICollectionView& grid, const NSIndexPath& path) {
    // One pick per section.
    for (const auto& other : grid.indexPathsForSelectedItems())
        if (other.section == path.section && other != path) grid.deselectItemAtIndexPath(other, false);
    adjustTempAttrCombo();
}

// Removing a pick can also submit, if the shorter combo has a price entry of its own.
void MCDishAttrComboVC::didDeselectItemAtIndexPath(UICollectionView&, const NSIndexPath&) { adjustTempAttrCombo(); }
