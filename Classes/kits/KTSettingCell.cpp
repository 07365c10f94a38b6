/*
 * Draws one settings row from a KTSettingItem. setItem fills the texts and image, then picks the
 * view on the right by the item's class; the line style, colour and first or last position are set
 * separately and take effect in layoutSubviews or at once on the line views. Cells are reused, so
 * a caller sets all of these each time it hands out a cell. A changed switch leads back to the
 * action of the item held at that moment.
 */
#include "Classes/kits/KTSettingCell.h"

#include "Classes/kits/KTSettingArrowItem.h"
#include "Classes/kits/KTSettingLabelItem.h"
#include "Classes/kits/KTSettingSwitchItem.h"
#include "Platform/UIKit/UIDevice.h"
#include "Platform/UIKit/UIImage.h"

#include <cstdlib>

std::shared_ptr<KTSettingCell> KTSettingCell::cellWithTableView(UITableView& tableView) {
    // A waiting cell of another class under the same identifier fails the cast, and a new cell is
    // made.
    if (auto c = std::dynamic_pointer_cast<KTSettingCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return c;
    return std::make_shared<KTSettingCell>(UITableViewCellStyle::Value1, kReuseIdentifier);
}

KTSettingCell::KTSettingCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    auto bg = std::make_shared<UIView>();
    bg->setBackgroundColor(UIColor::whiteColor());
    setBackgroundView(bg);
    auto selectedBg = std::make_shared<UIView>();
    selectedBg->setBackgroundColor(UIColor::whiteColor());
    setSelectedBackgroundView(selectedBg);

    textLabel()->setBackgroundColor(UIColor::clearColor());
    textLabel()->setFont(UIFont::systemFontOfSize(15));
    detailTextLabel()->setBackgroundColor(UIColor::clearColor());
    detailTextLabel()->setFont(UIFont::systemFontOfSize(15));

    const UIColorPtr lineColor = separatorLineColor_ ? separatorLineColor_ : UIColor::lightGrayColor();
    auto under = std::make_shared<UIView>();
    under->setBackgroundColor(lineColor);
    contentView()->addSubview(under);
    // The content view owns both line views and the cell keeps weak references, so each use locks
    // them first.
    underDivider_ = under;
    auto top = std::make_shared<UIView>();
    top->setBackgroundColor(lineColor);
    contentView()->addSubview(top);
    topDivider_ = top;
}

void KTSettingCell::setItem(const std::shared_ptr<KTSettingItem>& item) {
    item_ = item;
    setupData();
    setupRightContent();
}

void KTSettingCell::setupData() {
    if (!item_) return;
    imageView()->setImage(item_->icon ? UIImage::imageNamed(*item_->icon) : nullptr);
    // A missing subtitle is written as an empty text, since a reused cell would otherwise still
    // show the previous row's.
    detailTextLabel()->setText(item_->subTitle.value_or(""));
    if (item_->titleFont) textLabel()->setFont(item_->titleFont);
    if (item_->titleColor) textLabel()->setTextColor(item_->titleColor);
    if (item_->subTitleFont) detailTextLabel()->setFont(item_->subTitleFont);
    textLabel()->setNumberOfLines(static_cast<int>(item_->titleLineNumber));
    textLabel()->setText(item_->title);
    setNeedsLayout();
}

const std::shared_ptr<UIImageView>& KTSettingCell::arrowView() {
    if (!arrowView_) arrowView_ = std::make_shared<UIImageView>(UIImage::imageNamed("arrow_right_gray"));
    return arrowView_;
}

const std::shared_ptr<UISwitch>& KTSettingCell::swithView() {
    if (!swithView_) {
        swithView_ = std::make_shared<UISwitch>();
        // The cell owns the switch and the switch owns this handler, so a strong reference to the
        // cell would form a cycle and neither would be freed.
        const UIWeakView<KTSettingCell> weakMe(this);
        swithView_->addTarget(this, [weakMe](UIControl& sender) {
            if (auto* me = weakMe.get()) me->switchValueChange(static_cast<UISwitch&>(sender));
        }, UIControlEventValueChanged);
    }
    return swithView_;
}

const std::shared_ptr<UILabel>& KTSettingCell::labelView() {
    if (!labelView_) {
        labelView_ = std::make_shared<UILabel>();
        labelView_->setBounds(CGRectMake(0, 0, 150, 30));
    }
    return labelView_;
}

void KTSettingCell::setupRightContent() {
    // A cast of a null item gives null in each test, so a cell without an item ends in the last
    // branch and has no accessory.
    if (auto* arrow = dynamic_cast<KTSettingArrowItem*>(item_.get())) {
        (void)arrow;
        setAccessoryView(arrowView());
        setSelectionStyle(UITableViewCellSelectionStyle::Default);
    } else if (auto* sw = dynamic_cast<KTSettingSwitchItem*>(item_.get())) {
        setAccessoryView(swithView());
        setSelectionStyle(UITableViewCellSelectionStyle::None);
        swithView()->setOn(sw->switchIsOn);
    } else if (auto* label = dynamic_cast<KTSettingLabelItem*>(item_.get())) {
        auto& l = labelView();
        setAccessoryView(l);
        setSelectionStyle(UITableViewCellSelectionStyle::Default);
        l->setNumberOfLines(static_cast<int>(label->labelLineNumber));
        l->setFont(label->labelFont);
        l->setTextColor(label->labelTextColor);
        l->setText(label->labelText);
        l->setTextAlignment(label->labelTextAligment);
        // An all-zero labelFrame means that the item asks for no frame of its own; the label then
        // keeps the one it has, 150 by 30 when newly made.
        if (!CGRectEqualToRect(label->labelFrame, CGRectZero)) l->setFrame(label->labelFrame);
    } else {
        setAccessoryView(nullptr);
        setSelectionStyle(UITableViewCellSelectionStyle::Default);
    }
}

void KTSettingCell::setSeparatorLineColor(const UIColorPtr& color) {
    separatorLineColor_ = color;
    // A null colour is stored, but the lines keep the colour they have.
    if (!color) return;
    if (auto u = underDivider_.lock()) u->setBackgroundColor(color);
    if (auto t = topDivider_.lock()) t->setBackgroundColor(color);
}

void KTSettingCell::setFirstRow(bool first) {
    firstRow_ = first;
    // Hiding takes effect at once; the bottom line instead depends on lastRow_ during layout,
    // which is why setLastRow asks for one.
    if (auto t = topDivider_.lock()) t->setHidden(!first);
}

void KTSettingCell::setLastRow(bool last) {
    lastRow_ = last;
    setNeedsLayout();
}

void KTSettingCell::setHighlighted(bool, bool) {
    // A touched row shows no highlight.
}

void KTSettingCell::switchValueChange(UISwitch& sender) {
    // The copy keeps the item alive if the action gives this cell another one. switchIsOn is not
    // written here; the action receives both the switch and the item.
    auto item = item_;
    if (auto* sw = dynamic_cast<KTSettingSwitchItem*>(item.get()); sw && sw->onSwithChangeAction)
        sw->onSwithChangeAction(sender, *sw);
}

void KTSettingCell::setFrame(const CGRect& frame) {
    CGRect f = frame;
    // Version numbers not above 7.0 (the 7.0 grouped style's inset cells).
    const double version = std::atof(UIDevice::currentDevice()->systemVersion().c_str());
    if (version > 0 && version <= 7.0) {
        // A frame at x 0 with width 320 becomes x -10 with width 340, 10 points more on each side.
        f.origin.x -= 10;
        f.size.width += 20;
    }
    UITableViewCell::setFrame(f);
}

void KTSettingCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const double w = bounds().size.width;
    const double h = contentView()->frame().size.height;
    double x = 0, width = 0;
    bool lines = true;
    // Type 2 draws full-width lines. Type 1 starts the bottom line at the title, except in the
    // last row: with width 320 and the title at 15, it runs from 15 for 305 points. Other values
    // draw no lines.
    if (separatorLineType == 2 || (separatorLineType == 1 && lastRow_)) {
        x = 0;
        width = w;
    } else if (separatorLineType == 1) {
        // The title's position is valid only after the base class has laid out the cell, so that
        // call must come first.
        x = textLabel()->frame().origin.x;
        width = w - x;
    } else {
        lines = false;
    }
    if (auto u = underDivider_.lock()) u->setFrame(CGRectMake(x, h - 1, width, 0.3));
    // With no lines the top line gets width 0 and stays invisible even in a first row, where
    // setFirstRow has unhidden it.
    if (auto t = topDivider_.lock()) t->setFrame(CGRectMake(0, 0, lines ? w : 0, 0.3));
    textLabel()->sizeToFit();
}
