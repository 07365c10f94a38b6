/*
 * Shows one MCEditDishCellItem as a table row and draws its two separator lines. The lines are
 * created once in setup(), and setItem() fills in the texts and line insets. placeLines() is
 * shared by setItem() and layoutSubviews(), so the lines follow both a new item and a new cell
 * size.
 */
#include "Classes/menu/MCEditDishCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UILabel.h"

namespace {
constexpr double kTopLineHeight = 0.4;
constexpr double kUnderLineHeight = 0.5;
constexpr double kTitleX = 10;

std::shared_ptr<UIImageView> separatorLine() {
    auto line = std::make_shared<UIImageView>();
    line->setBackgroundColor(UIColor::colorWithWhite(216 / 255.0, 1));
    line->setOpaque(true);
    return line;
}
} // namespace

MCEditDishCell::MCEditDishCell(const std::string& reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Value1, reuseIdentifier) {
    setup();
}

void MCEditDishCell::setup() {
    textLabel()->setFont(UIFont::systemFontOfSize(15));
    textLabel()->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    detailTextLabel()->setFont(UIFont::systemFontOfSize(14));
    detailTextLabel()->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    auto top = separatorLine();
    auto under = separatorLine();
    addSubview(top);
    addSubview(under);
    // The cell's subview list owns the lines; these weak references only find them again.
    topLine_ = top;
    underLine_ = under;
}

void MCEditDishCell::setItem(const std::shared_ptr<MCEditDishCellItem>& item) {
    item_ = item;
    textLabel()->setText(item ? std::optional<std::string>(item->title) : std::nullopt);
    detailTextLabel()->setText(item ? item->subTitle : std::nullopt);
    // Set on every call, so a reused cell does not keep the previous row's hidden state.
    if (auto top = topLine_.lock()) top->setHidden(!item || item->topLineLeftMargin == -1);
    placeLines();
    setNeedsLayout();
}

void MCEditDishCell::placeLines() {
    const CGSize s = bounds().size;
    // The -1 marker counts as 0 here. A margin of 15 in a cell 320 wide gives a line from x 15,
    // 305 wide.
    const double topMargin = item_ && item_->topLineLeftMargin > 0 ? item_->topLineLeftMargin : 0;
    const double underMargin = item_ ? item_->underLineLeftMargin : 0;
    if (auto top = topLine_.lock()) top->setFrame(CGRectMake(topMargin, 0, s.width - topMargin, kTopLineHeight));
    if (auto under = underLine_.lock())
        under->setFrame(CGRectMake(underMargin, s.height - kUnderLineHeight, s.width - underMargin, kUnderLineHeight));
}

void MCEditDishCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    auto title = textLabel();
    CGRect f = title->frame();
    // Must follow the base class layout, which places the title itself.
    f.origin.x = kTitleX;
    title->setFrame(f);
    placeLines();
    // Keeps the lines above the cell's other subviews, which could otherwise cover them.
    if (auto top = topLine_.lock()) bringSubviewToFront(top.get());
    if (auto under = underLine_.lock()) bringSubviewToFront(under.get());
}
