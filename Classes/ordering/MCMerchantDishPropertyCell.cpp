/*
 * Draws the option chips and builds the grid that holds them. A chip's name colour depends on two
 * flags, selected and highlighted; each setter updates the base class first and then combines both
 * flags, so the order in which they change does not matter. The grid is tied to the chooser by the
 * registered identifiers, which its data source must use to get cells and headers.
 */
#include "Classes/ordering/MCMerchantDishPropertyCell.h"

#include "Classes/core/MCCollectionReusableSimpleView.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace {
constexpr double kBorderWidth = 0.4;
} // namespace

MCMerchantDishPropertyCell::MCMerchantDishPropertyCell(const CGRect& frame) : UICollectionViewCell(frame) { setup(); }

void MCMerchantDishPropertyCell::setup() {
    auto label = std::make_shared<UILabel>(contentView()->bounds());
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(UIColor::colorWithWhite(0, 0.95));
    label->setHighlightedTextColor(UIColor::whiteColor());
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(NSTextAlignment::Center);
    contentView()->addSubview(label);
    // The content view owns the label; the chip keeps a weak reference.
    titleLabel_ = label;
    setBackgroundColor(rgb(240, 240, 240));
    layer()->setBorderWidth(kBorderWidth);
    layer()->setBorderColor(rgb(216, 216, 216));
}

void MCMerchantDishPropertyCell::setSubPropertyItem(const std::shared_ptr<MCMerchantMenuDishSubPropertyItem>& item) {
    subPropertyItem_ = item;
    // A null option clears the text, so a reused chip does not keep the former name.
    if (auto label = titleLabel_.lock()) label->setText(item ? item->optionName : std::nullopt);
}

void MCMerchantDishPropertyCell::setSelected(bool selected) {
    UICollectionViewCell::setSelected(selected);
    layer()->setBorderWidth(selected ? 0 : kBorderWidth);
    setBackgroundColor(selected ? rgb(50, 177, 108) : rgb(240, 240, 240));
    // A picked chip shows its name in the label's highlighted colour.
    if (auto label = titleLabel_.lock()) label->setHighlighted(selected || isHighlighted());
}

// When a touch ends on a picked chip this receives false; isSelected() then keeps the name white
// on the green.
void MCMerchantDishPropertyCell::setHighlighted(bool highlighted) {
    UICollectionViewCell::setHighlighted(highlighted);
    if (auto label = titleLabel_.lock()) label->setHighlighted(highlighted || isSelected());
}

void MCMerchantDishPropertyCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    // The label was made with the bounds at construction, empty by default, so it gets its real
    // size here.
    if (auto label = titleLabel_.lock()) label->setFrame(contentView()->bounds());
}

std::shared_ptr<UICollectionView> MCDishOptionGrid(std::shared_ptr<UICollectionViewLayout> layout,
                                                   const std::string& headerIdentifier,
                                                   UICollectionViewDataSource* dataSource,
                                                   UICollectionViewDelegate* delegate) {
    auto grid = std::make_shared<UICollectionView>(CGRectZero, std::move(layout));
    grid->setBackgroundColor(UIColor::whiteColor());
    // With single selection, a pick in one section would clear the pick in another. The grid sets
    // no limit per section; that is left to the delegate.
    grid->setAllowsMultipleSelection(true);
    grid->registerCellFactory(MCMerchantDishPropertyCell::kReuseIdentifier,
                              [] { return std::make_shared<MCMerchantDishPropertyCell>(); });
    grid->registerSupplementaryFactory(UICollectionElementKindSectionHeader, headerIdentifier,
                                       [] { return std::make_shared<MCCollectionReusableSimpleView>(); });
    grid->setDataSource(dataSource);
    grid->setDelegate(delegate);
    return grid;
}
