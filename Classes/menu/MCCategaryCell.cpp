/*
 * Builds the three kinds of row, places their views and passes button taps on. The normal row
 * measures nothing itself: setFrameData() copies frames and texts worked out beforehand. The sort
 * and edit rows place their views from the content view's bounds on each layout pass. Their
 * buttons call back into the cell, which hands the button itself to a weakly held delegate, so the
 * button's tag is what tells the receiver which row was meant.
 */
#include "Classes/menu/MCCategaryCell.h"

#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/menu/MCMenuRowButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

#include <algorithm>

namespace {


} // namespace

// ---- normal row ----

std::shared_ptr<MCCategaryCell> MCCategaryCell::cellWithTableView(UITableView& tableView) {
    // The cast gives null both when no cell waits for reuse and when the waiting one is of another
    // class; either way a new cell is made.
    auto cell = std::dynamic_pointer_cast<MCCategaryCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCCategaryCell>(UITableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

MCCategaryCell::MCCategaryCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : MCBaseCell(style, reuseIdentifier) {
    setup();
}

void MCCategaryCell::setup() {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    contentView()->setBackgroundColor(UIColor::whiteColor());
    auto wrapper = std::make_shared<UIImageView>();
    wrapper->setBackgroundColor(UIColor::whiteColor());
    wrapper->setUserInteractionEnabled(true);
    contentView()->addSubview(wrapper);
    // Only a weak reference is kept here and for the views below: the view hierarchy owns them. A
    // view taken out of its superview would leave its accessor returning null, and setFrameData()
    // does not check for that.
    wrapperView_ = wrapper;

    auto title = std::make_shared<UILabel>();
    title->setTextColor(rgb(42, 42, 42));
    wrapper->addSubview(title);
    titleLabel_ = title;

    auto intro = std::make_shared<UILabel>();
    intro->setFont(UIFont::systemFontOfSize(14));
    intro->setTextColor(rgb(155, 155, 155));
    wrapper->addSubview(intro);
    introLabel_ = intro;

    auto next = std::make_shared<UIImageView>();
    next->setImage(UIImage::imageNamed("next_right_arrow"));
    wrapper->addSubview(next);
    nextImage_ = next;

    auto line = std::make_shared<UIView>();
    line->setBackgroundColor(rgb(230, 230, 230));
    wrapper->addSubview(line);
    lineView_ = line;
}

void MCCategaryCell::setFrameData(const std::shared_ptr<MCCategaryFrame>& frameData) {
    frameData_ = frameData;
    // Null is stored, but the views keep the frames and texts they had.
    if (!frameData) return;
    wrapperView()->setFrame(CGRectMake(0, 0, frameData->contentSize.width, frameData->contentSize.height));
    titleLabel()->setFrame(frameData->titleFrame());
    introLabel()->setFrame(frameData->introFrame());
    nextImage()->setFrame(frameData->nextFrame());
    lineView()->setFrame(frameData->lineFrame());
    titleLabel()->setAttributedText(frameData->fTitleText());
    introLabel()->setText(frameData->fIntroText());
}

// ---- sort row ----

MCSortCategaryCell::MCSortCategaryCell() : UITableViewCell(UITableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    groupName_ = std::make_shared<UILabel>();
    groupName_->setFont(UIFont::systemFontOfSize(16));
    groupName_->setTextColor(rgb(42, 42, 42));
    contentView()->addSubview(groupName_);
    toTop_ = MCMenuRowButton("置顶", rgb(21, 94, 181));
    toTop_->addTarget(this, [this](UIControl&) { toTopAction(*toTop_); }, UIControlEventTouchUpInside);
    contentView()->addSubview(toTop_);
    line_ = std::make_shared<UIView>();
    line_->setBackgroundColor(rgb(230, 230, 230));
    contentView()->addSubview(line_);
}

void MCSortCategaryCell::toTopAction(UIButton& sender) {
    if (auto d = delegate.lock()) d->clickTopBtn(sender);
}

void MCSortCategaryCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    // In a content view 375 wide and 50 high the button is at x 315, y 11, which leaves 10 at the
    // right. The name runs from 10 to 305, 10 short of the button.
    toTop_->setFrame(CGRectMake(b.size.width - 10 - 50, (b.size.height - 28) / 2, 50, 28));
    groupName_->setFrame(CGRectMake(10, 0, std::max(0.0, b.size.width - 80), b.size.height));
    line_->setFrame(CGRectMake(0, b.size.height - 1, b.size.width, 1));
}

// ---- edit row ----

MCEditeCategaryCell::MCEditeCategaryCell() : UITableViewCell(UITableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    groupName_ = std::make_shared<UILabel>();
    groupName_->setFont(UIFont::systemFontOfSize(16));
    groupName_->setTextColor(rgb(42, 42, 42));
    contentView()->addSubview(groupName_);
    editeBtn_ = MCMenuRowButton("重命名", rgb(21, 94, 181));
    deleteBtn_ = MCMenuRowButton("删除", rgb(230, 67, 64));
    // The action captures the raw pointer so that the click handler can compare addresses;
    // addSubview() needs the owning pointer, hence the choice between the two members in the loop.
    for (auto* b : {editeBtn_.get(), deleteBtn_.get()}) {
        b->addTarget(this, [this, b](UIControl&) { editeCategaryCellClick(*b); }, UIControlEventTouchUpInside);
        contentView()->addSubview(b == editeBtn_.get() ? editeBtn_ : deleteBtn_);
    }
    line_ = std::make_shared<UIView>();
    line_->setBackgroundColor(rgb(230, 230, 230));
    contentView()->addSubview(line_);
}

void MCEditeCategaryCell::editeCategaryCellClick(UIButton& sender) {
    auto d = delegate.lock();
    if (!d) return;
    if (&sender == editeBtn_.get())
        d->clickBtn(sender, 1);
    else if (&sender == deleteBtn_.get())
        d->clickBtn(sender, 2);
}

void MCEditeCategaryCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    deleteBtn_->setFrame(CGRectMake(b.size.width - 10 - 50, (b.size.height - 28) / 2, 50, 28));
    // Counted from the right edge: 10 margin, 50 delete, 10 gap, 60 rename. At width 375 rename
    // spans 245 to 305 and delete starts at 315.
    editeBtn_->setFrame(CGRectMake(b.size.width - 10 - 50 - 10 - 60, (b.size.height - 28) / 2, 60, 28));
    // At width 375 the name ends at 235, 10 before the rename button. A cell narrower than 150
    // gets a name of width 0, not a negative one.
    groupName_->setFrame(CGRectMake(10, 0, std::max(0.0, b.size.width - 150), b.size.height));
    line_->setFrame(CGRectMake(0, b.size.height - 1, b.size.width, 1));
}
