/*
 * Builds the row's views once, in the constructor, and afterwards only refills them. Each new
 * frame object supplies the rectangles, then decides which parts are hidden, then gives the texts
 * and icon. The views belong to the view tree and the cell reaches them through weak pointers, so
 * they must stay in the wrapper as long as the cell is used. Taps on the three buttons share one
 * handler that ends at the delegate.
 */
#include "Classes/order/MCOrderDetailInfoCell.h"
#include "Classes/kits/MCCommon.h"

#include "Platform/UIKit/UIColor.h"

namespace {



// The parent view keeps the label alive; callers store the result in a weak member.
std::shared_ptr<UILabel> label(UIView& parent, const UIFontPtr& font, const UIColorPtr& colour) {
    auto l = addTo(parent, std::make_shared<UILabel>());
    l->setFont(font);
    l->setTextColor(colour);
    return l;
}

} // namespace

MCOrderDetailInfoCell::MCOrderDetailInfoCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setup();
}

std::shared_ptr<MCOrderDetailInfoCell> MCOrderDetailInfoCell::cellWithTableView(UITableView& tableView) {
    // The cast gives null both when no cell is waiting and when the waiting one is of another
    // class; either way a new cell is made. Lookup and creation use the same identifier so that
    // the cell can be found again.
    auto cell =
        std::dynamic_pointer_cast<MCOrderDetailInfoCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCOrderDetailInfoCell>(UITableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

void MCOrderDetailInfoCell::setup() {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    contentView()->setBackgroundColor(UIColor::whiteColor());
    auto wrapper = addTo(*contentView(), std::make_shared<UIImageView>());
    wrapper->setBackgroundColor(UIColor::whiteColor());
    // UIKit image views ignore touches by default, and the buttons inside this one would then
    // never be tapped.
    wrapper->setUserInteractionEnabled(true);
    wrapperView_ = wrapper;
    UIView& w = *wrapper;

    auto icon = addTo(w, std::make_shared<UIImageView>());
    icon->setContentMode(UIViewContentMode::Center);
    iconImage_ = icon;
    const UIColorPtr black95 = UIColor::colorWithRed(0, 0, 0, 0.95), black56 = UIColor::colorWithRed(0, 0, 0, 0.56);
    auto main = label(w, MCOrderDetailInfoCellFrame::boldFont(), black95);
    main->setAdjustsFontSizeToFitWidth(true);
    // A long title may shrink to 0.875 of its font size, for example from 16 to 14 points, before
    // it is cut off.
    main->setMinimumScaleFactor(0.875);
    titleLabelMain_ = main;
    titleLabelSub_ = label(w, MCOrderDetailInfoCellFrame::smallFont(), black95);
    timeLabel_ = label(w, MCOrderDetailInfoCellFrame::smallFont(), black56);
    payStatusLabel_ = label(w, MCOrderDetailInfoCellFrame::boldFont(), rgb(217, 54, 69));

    // One handler serves all three buttons, which are told apart by tag alone. It holds a bare
    // this, so the buttons must not fire after the cell is gone.
    auto onTap = [this](UIControl& sender) {
        if (auto* b = dynamic_cast<UIButton*>(&sender)) btnClick(*b);
    };
    auto phone = addTo(w, std::make_shared<UIButton>());
    phone->setImage(UIImage::imageNamed("phone_no_board"), UIControlStateNormal);
    phone->imageView()->setContentMode(UIViewContentMode::Center);
    phone->setClipsToBounds(true);
    phone->setTag(MCOrderDetailInfoCellButton::Phone);
    phone->addTarget(this, onTap, UIControlEventTouchUpInside);
    phoneBtn_ = phone;

    countLabel_ = label(w, MCOrderDetailInfoCellFrame::smallFont(), black56);
    priceLabel_ = label(w, MCOrderDetailInfoCellFrame::smallFont(), black56);

    // The two action buttons differ only in colour and tag; their titles come later with the frame
    // data.
    auto button = [&](const UIColorPtr& bg, NSInteger tag) {
        auto b = addTo(w, std::make_shared<UIButton>());
        b->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        b->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        b->setBackgroundColor(bg);
        b->setTag(tag);
        b->addTarget(this, onTap, UIControlEventTouchUpInside);
        return b;
    };
    rightBtn_ = button(rgb(34, 154, 255), MCOrderDetailInfoCellButton::Right);
    leftBtn_ = button(rgb(50, 177, 108), MCOrderDetailInfoCellButton::Left);

    // The loop goes over addresses of the weak members so that each new line can be stored in its
    // own member.
    for (auto* slot : {&topSepartorLine_, &midSepartorLine_, &midSepartorLine2_, &bottomSepartorLine_}) {
        auto line = addTo(w, std::make_shared<UIImageView>());
        line->setBackgroundColor(rgb(216, 216, 216));
        *slot = line;
    }
}

void MCOrderDetailInfoCell::setFrameData(const std::shared_ptr<MCOrderDetailInfoCellFrame>& frameData) {
    frameData_ = frameData;
    // A null frame is remembered, but the views keep the content and positions of the previous
    // one.
    if (!frameData) return;
    const MCOrderDetailInfoCellFrame& f = *frameData;
    wrapperView()->setFrame(CGRectMake(0, 0, f.contentSize.width, f.contentSize.height));
    iconImage()->setFrame(f.iconImageFrame());
    titleLabelMain()->setFrame(f.mainLabelFrame());
    titleLabelSub()->setFrame(f.subLabelFrame());
    phoneBtn()->setFrame(f.phoneBtnFrame());
    payStatusLabel()->setFrame(f.payStatusFrame());
    timeLabel()->setFrame(f.timeLabelFrame());
    countLabel()->setFrame(f.countLabelFrame());
    priceLabel()->setFrame(f.priceLabelFrame());
    rightBtn()->setFrame(f.rightBtnFrame());
    leftBtn()->setFrame(f.leftBtnFrame());
    topSepartorLine()->setFrame(f.topSeparatorLineFrame());
    midSepartorLine()->setFrame(f.midSeparatorLineFrame());
    midSepartorLine2()->setFrame(f.midSeparatorLine2Frame());
    bottomSepartorLine()->setFrame(f.bottomSeparatorLineFrame());

    const bool bottom = f.showBottomGroup();
    const bool subEmpty = f.fSubTitleText().value_or("").empty();
    // Visibility is set in both directions on each call, because a reused cell may still carry the
    // hidden state of an earlier order.
    rightBtn()->setHidden(!bottom);
    leftBtn()->setHidden(!bottom);
    midSepartorLine2()->setHidden(!bottom);
    // The middle line goes only when there is neither a subtitle nor a bottom group. With an empty
    // subtitle and the bottom group shown it stays; an absent subtitle counts as empty.
    midSepartorLine()->setHidden(subEmpty && !bottom);

    iconImage()->setImage(f.fIconImage());
    titleLabelMain()->setText(f.fMainTitleText());
    titleLabelSub()->setText(f.fSubTitleText());
    timeLabel()->setText(f.fTimeTitleText());
    payStatusLabel()->setText(f.fPayStatusTitleText());
    countLabel()->setText(f.fCountTitleText());
    priceLabel()->setText(f.fPriceTitleText());
    // Titles are set even while the buttons are hidden, so no earlier title lingers.
    rightBtn()->setTitle(f.fRightBtnTitleText(), UIControlStateNormal);
    leftBtn()->setTitle(f.fLeftBtnTitleText(), UIControlStateNormal);
}

void MCOrderDetailInfoCell::btnClick(UIButton& sender) {
    // Without a delegate the tap is dropped. The tag given in setup is passed on unchanged as the
    // type.
    if (delegate_) delegate_->orderDetailInfoCell(*this, sender, sender.tag());
}
