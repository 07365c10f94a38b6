/*
 * Builds its views once in the constructor and afterwards only copies texts and rectangles from a
 * row frame. The superviews own the views and the cell holds weak references, which the accessors
 * turn into plain pointers that setDataFrame uses without a null check, so the views must stay in
 * the tree. A frame has to be filled and laid out before it is handed over, and handed over again
 * after it changes.
 */
#include "Classes/order/MCOrderMinusDishConfirmCell.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace {

UIColorPtr lineColour() { return UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1); }

// Adding the label to its parent is what keeps it alive: callers store the result in a weak
// reference, which would be empty at once otherwise.
std::shared_ptr<UILabel> label(UIView& parent, double size, double alpha, NSTextAlignment alignment) {
    auto l = std::make_shared<UILabel>();
    l->setFont(UIFont::systemFontOfSize(size));
    l->setTextColor(UIColor::colorWithRed(0, 0, 0, alpha));
    l->setTextAlignment(alignment);
    parent.addSubview(l);
    return l;
}

} // namespace

MCOrderMinusDishConfirmCell::MCOrderMinusDishConfirmCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setup();
}

std::shared_ptr<MCOrderMinusDishConfirmCell> MCOrderMinusDishConfirmCell::cellWithTable(UITableView& tableView) {
    // A reused cell of another class casts to null and is replaced like a missing one.
    auto cell = std::dynamic_pointer_cast<MCOrderMinusDishConfirmCell>(
        tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCOrderMinusDishConfirmCell>(UITableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

void MCOrderMinusDishConfirmCell::setup() {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    UIView& box = *contentView();
    auto top = std::make_shared<UIView>();
    top->setBackgroundColor(UIColor::whiteColor());
    box.addSubview(top);
    topWrapperView_ = top;
    // This label, the main dish name and the line below are children of the strip, so they move
    // and hide with it.
    auto flag = label(*top, 14, 0.56, NSTextAlignment::Left);
    flag->setText(std::string("配菜"));
    subDishFlagLabel_ = flag;
    mainDishName_ = label(*top, 14, 0.95, NSTextAlignment::Right);
    auto topLine = std::make_shared<UIView>();
    topLine->setBackgroundColor(lineColour());
    top->addSubview(topLine);
    topWrapperUnderLine_ = topLine;

    auto name = label(box, 14, 1, NSTextAlignment::Left);
    name->setTextColor(UIColor::blackColor());
    dishNameLabel_ = name;
    dishPriceLabel_ = label(box, 14, 1, NSTextAlignment::Right);
    dishCountLabel_ = label(box, 14, 1, NSTextAlignment::Right);
    auto sides = label(box, 13, 0.56, NSTextAlignment::Left);
    // Zero lifts the line limit, so the text can wrap over the whole height the frame measured.
    // The 13-point font must match the one used for that measurement.
    sides->setNumberOfLines(0);
    dishSubDishLabel_ = sides;
    auto bottom = std::make_shared<UIView>();
    bottom->setBackgroundColor(lineColour());
    box.addSubview(bottom);
    underLine_ = bottom;
}

void MCOrderMinusDishConfirmCell::setDataFrame(const std::shared_ptr<MCOrderMinusDishConfirmCellFrame>& frame) {
    dataFrame_ = frame;
    // A null frame is remembered but leaves texts and rectangles untouched.
    if (!frame) return;
    const MCOrderMinusDishConfirmCellFrame& f = *frame;
    mainDishName()->setText(f.mainDishNameStr());
    dishNameLabel()->setText(f.dishNameStr());
    dishCountLabel()->setText(f.dishCountStr());
    // The price brings its own fonts and colours for the amount and the unit, so they take the
    // place of the label's plain style.
    dishPriceLabel()->setAttributedText(f.dishPriceStr());
    dishSubDishLabel()->setText(f.dishSubDishName());

    topWrapperView()->setFrame(f.topWrapperFrame());
    // The strip's parts lie in the strip, which starts at the row's top.
    subDishFlagLabel()->setFrame(f.subDishFlagLabelFrame());
    mainDishName()->setFrame(f.mainDishLabelFrame());
    topWrapperUnderLine()->setFrame(f.topWrapperUnderLineFrame());
    dishNameLabel()->setFrame(f.dishNameLabelFrame());
    dishCountLabel()->setFrame(f.dishCountLabelFrame());
    dishPriceLabel()->setFrame(f.dishPriceLabelFrame());
    dishSubDishLabel()->setFrame(f.subDishNameLabelFrame());
    underLine()->setFrame(f.underLineFrame());

    topWrapperView()->setHidden(!f.showTopContent());
    // showUnderLine is a plain field read only at this point; setting it on the frame later does
    // not reach the row until setDataFrame runs again.
    underLine()->setHidden(!f.showUnderLine);
}
