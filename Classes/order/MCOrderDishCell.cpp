/*
 * Builds the subviews of a dish row in the constructor and afterwards only refills them.
 * cellWithTableView hands out a recycled or a new cell, and setFrameData then copies one
 * precomputed frame into its labels and lines. The view tree owns the subviews while the cell
 * holds weak references, and setFrameData uses them unchecked, so none of them may be taken out of
 * the tree.
 */
#include "Classes/order/MCOrderDishCell.h"
#include "Classes/kits/MCCommon.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace {


} // namespace

MCOrderDishCell::MCOrderDishCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setup();
}

std::shared_ptr<MCOrderDishCell> MCOrderDishCell::cellWithTableView(UITableView& tableView) {
    // The cast gives null both when the queue has no cell and when the cell is of another class,
    // so either case ends in a new one.
    auto cell = std::dynamic_pointer_cast<MCOrderDishCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCOrderDishCell>(UITableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

void MCOrderDishCell::setup() {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    auto wrapper = addTo(*contentView(), std::make_shared<UIImageView>());
    wrapper->setBackgroundColor(UIColor::whiteColor());
    wrapper->setUserInteractionEnabled(true);
    wrapperView_ = wrapper;
    UIView& box = *wrapper;

    auto name = addTo(box, std::make_shared<UILabel>());
    name->setFont(UIFont::systemFontOfSize(14));
    name->setTextColor(MCOrderDishCellFrame::primaryTextColor());
    name->setNumberOfLines(0);
    dishNameLabel_ = name;
    for (auto* slot : {&dishPriceLabel_, &dishCountLabel_}) {
        auto label = addTo(box, std::make_shared<UILabel>());
        label->setFont(UIFont::systemFontOfSize(13));
        label->setTextColor(MCOrderDishCellFrame::secondaryTextColor());
        label->setTextAlignment(NSTextAlignment::Right);
        *slot = label;
    }
    auto side = addTo(box, std::make_shared<UILabel>());
    side->setFont(UIFont::systemFontOfSize(13));
    side->setTextColor(MCOrderDishCellFrame::secondaryTextColor());
    side->setNumberOfLines(0);
    subDishLabel_ = side;
    // Added after the labels, so the strike line is drawn over their text.
    auto strike = addTo(box, std::make_shared<UIView>());
    strike->setBackgroundColor(UIColor::lightGrayColor());
    cancelLine_ = strike;
    auto bottom = addTo(box, std::make_shared<UIView>());
    bottom->setBackgroundColor(UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 0.6));
    bottomLine_ = bottom;
}

void MCOrderDishCell::setFrameData(const std::shared_ptr<MCOrderDishCellFrame>& frameData) {
    frameData_ = frameData;
    // A null frame is stored, but the row goes on showing its previous content.
    if (!frameData_) return;
    const MCOrderDishCellFrame& f = *frameData_;
    wrapperView()->setFrame(CGRectMake(0, 0, f.contentSize.width, f.contentSize.height));

    // The font goes in before the attributed text, whose runs carry their own sizes (15, 13, 12);
    // in UIKit a font set afterwards would restyle the whole string.
    dishNameLabel()->setFont(UIFont::systemFontOfSize(14));
    dishNameLabel()->setFrame(f.dishNameFrame());
    dishNameLabel()->setAttributedText(f.fDishName());
    dishPriceLabel()->setFrame(f.dishPriceFrame());
    dishPriceLabel()->setText(f.fDishPrice());
    dishCountLabel()->setFrame(f.dishCountFrame());
    dishCountLabel()->setText(f.fDishCount());
    // Set both ways on each fill, since a recycled cell may still show the line of a cancelled
    // dish.
    cancelLine()->setHidden(!f.isCancelDish());
    cancelLine()->setFrame(f.cancelLineFrame());
    subDishLabel()->setFrame(f.subDishFrame());
    subDishLabel()->setText(f.fSubDish());
    bottomLine()->setHidden(!f.showSeparatorLine());
    bottomLine()->setFrame(f.showSeparatorLineFrame());
}
