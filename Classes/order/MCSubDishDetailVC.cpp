/*
 * Shows a dish and its side dishes in one table: the section header carries the dish's name,
 * attributes and price, the rows its side dishes and the section footer their subtotal. All of it
 * is read from dish_ when the table asks, so setDish only has to store the dish and reload. Rows
 * and subtotal both go through sideDishes, which turns a missing dish or list into an empty one.
 * Amounts stay in fen until they are formatted for a label.
 */
#include "Classes/order/MCSubDishDetailVC.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/order/MCSubDishDetailCell.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {


UIColorPtr black(double alpha) { return UIColor::colorWithRed(0, 0, 0, alpha); }
UIColorPtr hairline() { return UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 0.6); }

// A missing price counts as 0, and a fraction of a fen is dropped.
std::int64_t wholeFen(const std::optional<NSNumber>& fen) { return fen ? fen->longLongValue() : 0; }

std::shared_ptr<UIView> line(const CGRect& frame) {
    auto v = std::make_shared<UIView>(frame);
    v->setBackgroundColor(hairline());
    return v;
}

} // namespace

void MCSubDishDetailVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kOrderStoryboard);
    // A repeated call ends here, so neither the screen nor the segue from the order detail is
    // registered twice.
    if (sb->hasViewController(kStoryboardIdentifier)) return;
    sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCSubDishDetailVC>(); });
    sb->registerSegue("MCOrderDetailVC", kSegueIdentifier, kStoryboardIdentifier);
}

// May be called before the view is loaded: there is no table to reload then, and the table reads
// dish_ when it first loads its rows.
void MCSubDishDetailVC::setDish(const std::shared_ptr<MCOrderDetailDishList>& dish) {
    dish_ = dish;
    if (UITableView* table = tableView()) table->reloadData();
}

// Returns a reference, so the empty list is static to outlive the call. A reference into dish_ is
// good only as long as that dish is kept; don't hold it across setDish.
const MCOrderDetailDishListArray& MCSubDishDetailVC::sideDishes() const {
    static const MCOrderDetailDishListArray none;
    return dish_ && dish_->subDishList ? *dish_->subDishList : none;
}

// The sum in fen. A line "x3" priced 600 and a line "x1" priced 250 give 850, not 2050. Null
// entries are skipped.
NSDecimalNumber MCSubDishDetailVC::subtotal() const {
    NSDecimalNumber sum;
    for (const auto& side : sideDishes())
        // A side line's price is the line's, whatever its count: summed as it is.
        if (side) sum = sum.adding(NSDecimalNumber(wholeFen(side->mainAndCurrentSubPrice)));
    return sum;
}

void MCSubDishDetailVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::whiteColor());
    auto table = std::make_shared<UITableView>(root->bounds(), UITableViewStyle::Plain);
    // The root starts at the full screen size; the mask lets the table follow when the root is
    // resized.
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setDataSource(static_cast<UITableViewDataSource*>(this));
    table->setDelegate(static_cast<UITableViewDelegate*>(this));
    // In UIKit an empty footer view keeps a plain table from drawing separators for empty rows
    // below the last one.
    table->setTableFooterView(std::make_shared<UIView>());
    root->addSubview(table);
    tableView_ = table;
    setView(root);
}

void MCSubDishDetailVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("菜品详情"));
    setupTableView();
}

// Uses the table without a null check, so it has to run after loadView, as it does from
// viewDidLoad. The table's own separators are off; the header and footer views draw their lines
// themselves.
void MCSubDishDetailVC::setupTableView() {
    UITableView* table = tableView();
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    table->setShowsVerticalScrollIndicator(false);
}

// Null entries count here too, so row numbers match the positions in the list.
NSInteger MCSubDishDetailVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(sideDishes().size());
}

std::shared_ptr<UITableViewCell> MCSubDishDetailVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                          const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MCSubDishDetailCell>(
        tableView.dequeueReusableCellWithIdentifier(MCSubDishDetailCell::kReuseIdentifier));
    // The dequeue gives nothing until a cell is free for reuse, and the cast gives null for a cell
    // of another class; a new cell is made in both cases.
    if (!cell) cell = std::make_shared<MCSubDishDetailCell>(UITableViewCellStyle::Default, MCSubDishDetailCell::kReuseIdentifier);
    const auto& sides = sideDishes();
    // A negative row turns into a huge unsigned number here, so the one comparison below rejects
    // it as well.
    const auto row = static_cast<size_t>(indexPath.row);
    if (row < sides.size() && sides[row]) {
        const MCOrderDetailDishList& side = *sides[row];
        cell->dishName()->setText(side.dishName.value_or(""));
        // The count is only shown; the price beside it is already that of the whole line, as in
        // subtotal.
        cell->count()->setText("x" + std::to_string(side.num));
        cell->price()->setText(mc_toCurrencyStringByPowerMH(side.mainAndCurrentSubPrice.value_or(NSNumber(0))));
    }
    return cell;
}

// Built anew on each request, so a reload shows the current dish. Each part is placed from the
// bottom of the one before: with a text height of 19 the name runs from 20 to 39, the price from
// 49 to 68, the separator is at 88 and the caption at 99. A caption 16 high then ends exactly at
// the view's 115, so a change to a gap or font means adjusting that height too.
std::shared_ptr<UIView> MCSubDishDetailVC::viewForHeaderInSection(UITableView& tableView, NSInteger) {
    const double TW = tableView.bounds().size.width;
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, TW, 115));
    header->setBackgroundColor(UIColor::whiteColor());
    const std::string name = dish_ ? dish_->dishName.value_or("") : "";
    const std::string attrs = dish_ ? dish_->attrCombo.value_or("") : "";
    const UIFontPtr font16 = UIFont::systemFontOfSize(16);
    // Measured once from the name and used for the price label too, which has the same font.
    const double h16 = kt_sizeWithFont(name, font16).height;

    NSTextAttributes nameAttrs, attrAttrs;
    nameAttrs.font = font16;
    nameAttrs.foregroundColor = black(0.95);
    attrAttrs.font = UIFont::systemFontOfSize(15);
    attrAttrs.foregroundColor = black(0.95);
    auto nameText = NSAttributedString::make(name, nameAttrs);
    // The attributes follow the name in brackets and a slightly smaller font; without any, no
    // empty brackets appear.
    if (!attrs.empty()) nameText->appendString("(" + attrs + ")", attrAttrs);
    auto nameLabel = std::make_shared<UILabel>(CGRectMake(10, 20, TW, h16));
    nameLabel->setAttributedText(nameText);
    header->addSubview(nameLabel);

    auto price = std::make_shared<UILabel>(CGRectMake(10, CGRectGetMaxY(nameLabel->frame()) + 10, TW, h16));
    price->setFont(font16);
    price->setTextColor(UIColor::colorWithRed(207 / 255.0, 17 / 255.0, 45 / 255.0, 1));
    // Without a dish or a price the label shows an amount of 0.
    price->setText(mc_toCurrencyStringByPowerMH(dish_ ? dish_->mainAndCurrentSubPrice.value_or(NSNumber(0)) : NSNumber(0)));
    header->addSubview(price);

    auto separator = line(CGRectMake(0, CGRectGetMaxY(price->frame()) + 20, TW, 1));
    header->addSubview(separator);

    const UIFontPtr font13 = UIFont::systemFontOfSize(13);
    const std::string caption = "配菜";
    auto captionLabel = std::make_shared<UILabel>(
        CGRectMake(10, CGRectGetMaxY(separator->frame()) + 10, TW, kt_sizeWithFont(caption, font13).height));
    captionLabel->setFont(font13);
    captionLabel->setTextColor(black(0.56));
    captionLabel->setText(caption);
    header->addSubview(captionLabel);
    return header;
}

// Like the header, built anew on each request, so the subtotal follows the dish. With a text
// height of 15 the label ends at 25 and the closing line runs from 35 to 36, the bottom of the
// view.
std::shared_ptr<UIView> MCSubDishDetailVC::viewForFooterInSection(UITableView& tableView, NSInteger) {
    const double TW = tableView.bounds().size.width;
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, TW, 36));
    footer->setBackgroundColor(UIColor::whiteColor());
    footer->addSubview(line(CGRectMake(15, 0, TW - 15, 0.5)));

    const NSDecimalNumber sum = subtotal();
    const UIFontPtr font13 = UIFont::systemFontOfSize(13);
    const double h = kt_sizeWithFont(sum.stringValue(), font13).height;
    // Starting at 0 with a width of TW - 15 and aligned right, the subtotal ends 15 from the edge,
    // in line with the prices in the rows above.
    auto label = std::make_shared<UILabel>(CGRectMake(0, 10, TW - 15, h));
    label->setFont(font13);
    label->setTextColor(black(0.95));
    label->setTextAlignment(NSTextAlignment::Right);
    label->setText("小计: " + mc_toCurrencyStringByPowerMH(NSNumber(sum)));
    footer->addSubview(label);
    footer->addSubview(line(CGRectMake(0, CGRectGetMaxY(label->frame()) + 10, TW, 1)));
    return footer;
}
