/*
 * Shows one order as a card whose views are built once and refilled for each order. setup creates
 * the subviews with their fixed fonts, colours and button tags; setFrameData then copies
 * rectangles, visibility and contents from an MCOrderIndexCellFrame, which has already worked them
 * out. Taps on the buttons meet in btnClick, which passes the tag to the delegate. The static
 * helpers let a list look up frames, row heights and reusable cells.
 */
#include "Classes/order/MCOrderIndexCell.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/UIImage+KTExtenstion.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIColor.h"

namespace {



} // namespace

MCOrderIndexCell::MCOrderIndexCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    // Runs once per cell object, so a reused cell keeps its views and does not gain a second set.
    setup();
}

std::shared_ptr<MCOrderIndexCellFrame> MCOrderIndexCell::frameAtRow(const Rows& rows, const NSIndexPath& indexPath) {
    // Valid rows run from 0 to size - 1: with 3 rows, row 2 gives a frame and row 3 gives nullptr.
    // The sign is tested before the cast, which would turn a negative row into a huge unsigned
    // number.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= rows.size()) return nullptr;
    return rows[static_cast<size_t>(indexPath.row)];
}

double MCOrderIndexCell::heightForRow(const Rows& rows, const NSIndexPath& indexPath) {
    const auto frame = frameAtRow(rows, indexPath);
    // Height 0 covers both a row outside the list and a null entry in it.
    return frame ? frame->height() : 0.0;
}

std::shared_ptr<MCOrderIndexCell> MCOrderIndexCell::cellWithTableView(UITableView& tableView) {
    // An empty queue and a cell of another class both end as null here, and a new cell is made. A
    // reused cell still shows its former order until setFrameData is called.
    auto cell = std::dynamic_pointer_cast<MCOrderIndexCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCOrderIndexCell>(UITableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

void MCOrderIndexCell::setup() {
    // The standard selection look is turned off; setHighlighted tints the card instead.
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    UIView& content = *contentView();
    content.setBackgroundColor(rgb(245, 245, 245));

    auto wrapper = addTo(content, std::make_shared<UIImageView>());
    wrapper->setBackgroundColor(UIColor::whiteColor());
    // Image views ignore touches by default, and so would the buttons inside this one; without
    // this line no tap would reach them.
    wrapper->setUserInteractionEnabled(true);
    wrapperView_ = wrapper;
    UIView& card = *wrapper;
    const UIColorPtr textBlack = MCOrderIndexCellFrame::textBlackColor();

    iconImage_ = addTo(card, std::make_shared<UIImageView>());
    remindImage_ = addTo(card, std::make_shared<UIImageView>());
    auto main = addTo(card, std::make_shared<UILabel>());
    main->setFont(MCOrderIndexCellFrame::mainTitleFont());
    main->setTextColor(textBlack);
    titleLabelMain_ = main;
    auto sub = addTo(card, std::make_shared<UILabel>());
    sub->setFont(MCOrderIndexCellFrame::subTitleFont());
    sub->setTextColor(textBlack);
    titleLabelSub_ = sub;
    payImage_ = addTo(card, std::make_shared<UIImageView>());
    auto status = addTo(card, std::make_shared<UILabel>());
    status->setFont(MCOrderIndexCellFrame::statusFont());
    status->setTextColor(rgb(0, 88, 179));
    statusLabel_ = status;
    auto time = addTo(card, std::make_shared<UILabel>());
    time->setFont(MCOrderIndexCellFrame::statusFont());
    time->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    timeLabel_ = time;

    // One handler serves the phone, left, right and remark buttons; the tag given to each is what
    // tells them apart later.
    auto onTap = [this](UIControl& sender) {
        if (auto* b = dynamic_cast<UIButton*>(&sender)) btnClick(*b);
    };
    auto phone = addTo(card, std::make_shared<UIButton>());
    phone->setImage(UIImage::imageNamed("phone_no_board"), UIControlStateNormal);
    phone->setTag(MCOrderIndexCellButton::Phone);
    // An order without a phone gets a button of no size: nothing of it shows.
    phone->setClipsToBounds(true);
    phone->addTarget(this, onTap, UIControlEventTouchUpInside);
    phoneBtn_ = phone;

    // Added before the labels that follow, since later subviews are drawn on top; added after
    // them, its grey fill would cover them.
    auto panel = addTo(card, std::make_shared<UIView>());
    panel->setBackgroundColor(rgb(246, 246, 246));
    blockAndDishView_ = panel;
    for (auto* slot : {&blockLabel_, &priceLabel_}) {
        auto label = addTo(card, std::make_shared<UILabel>());
        label->setTextColor(textBlack);
        label->setFont(MCOrderIndexCellFrame::subTitleFont());
        label->setAdjustsFontSizeToFitWidth(true);
        // A text too wide for its label shrinks to no less than half its font size before it is
        // cut off.
        label->setMinimumScaleFactor(0.5);
        *slot = label;
    }
    auto dishs = addTo(card, std::make_shared<UILabel>());
    dishs->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    dishs->setFont(MCOrderIndexCellFrame::dishsFont());
    // 0 means no limit on lines, so a long dish list wraps within the height the frame data gives
    // it.
    dishs->setNumberOfLines(0);
    dishsLabel_ = dishs;
    auto pay = addTo(card, std::make_shared<UILabel>());
    pay->setFont(MCOrderIndexCellFrame::subTitleFont());
    payLabel_ = pay;
    auto notice = addTo(card, std::make_shared<UILabel>());
    notice->setFont(MCOrderIndexCellFrame::statusFont());
    notice->setTextColor(rgb(207, 17, 45));
    noticeLabel_ = notice;

    auto left = addTo(card, std::make_shared<UIButton>());
    left->titleLabel()->setFont(MCOrderIndexCellFrame::subTitleFont());
    // Only the width is fixed here. The border, background and title colours of this button depend
    // on the order and are set in setFrameData, unlike the right button's fixed blue background.
    left->layer()->setBorderWidth(1);
    left->setTag(MCOrderIndexCellButton::Left);
    left->addTarget(this, onTap, UIControlEventTouchUpInside);
    leftBtn_ = left;
    auto right = addTo(card, std::make_shared<UIButton>());
    right->titleLabel()->setFont(MCOrderIndexCellFrame::subTitleFont());
    right->setBackgroundColor(rgb(34, 154, 255));
    right->setTag(MCOrderIndexCellButton::Right);
    right->addTarget(this, onTap, UIControlEventTouchUpInside);
    rightBtn_ = right;

    auto remark = addTo(card, std::make_shared<KQSubTitleBtn>());
    remark->setTitle(std::string("备注"), UIControlStateNormal);
    remark->setTitleColor(textBlack, UIControlStateNormal);
    remark->titleLabel()->setFont(MCOrderIndexCellFrame::subTitleFont());
    remark->titleLabel()->setTextColor(textBlack);
    if (remark->subTitleLabel()) remark->subTitleLabel()->setFont(MCOrderIndexCellFrame::subTitleFont());
    // Insets are in the order top, left, bottom, right: the title is kept 10 from the left and the
    // arrow 10 from the right.
    remark->setTitleEdgeInsets(UIEdgeInsets{0, 10, 0, 0});
    remark->setImageEdgeInsets(UIEdgeInsets{0, 0, 0, 10});
    remark->setImage(UIImage::imageNamed("arrow_right_gray"), UIControlStateNormal);
    remark->setBorderType(1);
    remark->setBorderColor(rgb(216, 216, 216));
    // A single pixel of plain colour is enough, as the background image is stretched over the
    // button.
    remark->setBackgroundImage(imageWithColor(rgb(246, 246, 246), CGSize{1, 1}), UIControlStateNormal);
    remark->setTag(MCOrderIndexCellButton::Remark);
    remark->addTarget(this, onTap, UIControlEventTouchUpInside);
    remarkBtn_ = remark;

    // Added last, so the lines are drawn over the card's other views.
    for (auto* slot : {&topSepartorLine_, &midSepartorLine_, &bottomSepartorLine_}) {
        auto line = addTo(card, std::make_shared<UIImageView>());
        line->setBackgroundColor(rgb(216, 216, 216));
        *slot = line;
    }
}

void MCOrderIndexCell::setFrameData(const std::shared_ptr<MCOrderIndexCellFrame>& frameData) {
    frameData_ = frameData;
    if (!frameData_) return;
    const MCOrderIndexCellFrame& f = *frameData_;
    const double W = f.contentSize.width, H = f.contentSize.height;
    // The card stops 10 short of the cell, and the grey content background shows there as the gap
    // between orders: a height of 210 gives a card of 200.
    wrapperView()->setFrame(CGRectMake(0, 0, W, H - 10));

    iconImage()->setFrame(f.iconImageFrame());
    remindImage()->setFrame(f.remindImageFrame());
    titleLabelMain()->setFrame(f.mainLabelFrame());
    titleLabelSub()->setFrame(f.subLabelFrame());
    // A view's frame is not meaningful under a transform other than identity, and a reused cell
    // may still carry the one of its former order. So the transform is cleared, the frame set, and
    // the new transform applied last.
    phoneBtn()->setTransform(CGAffineTransformIdentity);
    phoneBtn()->setFrame(f.phoneBtnFrame());
    phoneBtn()->setTransform(f.phoneTransiform());
    statusLabel()->setFrame(f.statusLabelFrame());
    blockLabel()->setFrame(f.blockLabelFrame());
    priceLabel()->setFrame(f.priceLabelFrame());
    dishsLabel()->setFrame(f.dishsLabelFrame());
    blockAndDishView()->setFrame(f.blockAndDishFrame());
    payLabel()->setFrame(f.payLabelFrame());
    noticeLabel()->setFrame(f.noticeLabelFrame());
    leftBtn()->setFrame(f.leftBtnFrame());
    rightBtn()->setFrame(f.rightBtnFrame());
    timeLabel()->setFrame(f.timeLabelFrame());
    topSepartorLine()->setFrame(f.topSeparatorLineFrame());
    midSepartorLine()->setFrame(f.midSeparatorLineFrame());
    bottomSepartorLine()->setFrame(f.bottomSeparatorLineFrame());
    remarkBtn()->setFrame(f.remarkBtnFrame());
    payImage()->setFrame(f.payImageFrame());

    // The notice, both action buttons and their separator appear or vanish together. The flag is
    // written in both cases, because a reused cell may have been left hidden by another order.
    const bool hideBottom = !f.showBottomGroup();
    noticeLabel()->setHidden(hideBottom);
    rightBtn()->setHidden(hideBottom);
    leftBtn()->setHidden(hideBottom);
    bottomSepartorLine()->setHidden(hideBottom);
    remarkBtn()->setHidden(!f.showRemarkBtn());

    iconImage()->setImage(f.fIconImage());
    // Setting a null image clears the reminder mark that a former order may have left in a reused
    // cell.
    remindImage()->setImage(f.isRemind() ? f.remindImage() : nullptr);
    payImage()->setImage(f.fPayImage());

    titleLabelMain()->setAttributedText(f.fMainTitleText());
    titleLabelSub()->setAttributedText(f.fSubTitleText());
    statusLabel()->setText(f.fStatusTitleText());
    timeLabel()->setText(f.fTimeTitleText());
    blockLabel()->setText(f.fBlockTitleText());
    priceLabel()->setText(f.fPriceTitleText());
    dishsLabel()->setText(f.fDishsTitleText());
    payLabel()->setAttributedText(f.fPayLabelTitleText());
    noticeLabel()->setText(f.fNoticeTitleText());
    // The frame data may have no colour for the notice; black then replaces whatever colour the
    // former order set.
    noticeLabel()->setTextColor(f.fNoticeTitleColor() ? f.fNoticeTitleColor() : UIColor::blackColor());
    if (remarkBtn()->subTitleLabel()) remarkBtn()->subTitleLabel()->setText(f.fRemarkTitleText());
    leftBtn()->setTitle(f.fLeftBtnTitleText(), UIControlStateNormal);
    rightBtn()->setTitle(f.fRightBtnTitleText(), UIControlStateNormal);

    // These three go with the order's left button, so they are set on each refill and not in
    // setup.
    leftBtn()->setBackgroundColor(f.fLeftBtnBgColor());
    leftBtn()->layer()->setBorderColor(f.fLeftBtnborderColor());
    leftBtn()->setTitleColor(f.fLeftBtnTextColor(), UIControlStateNormal);
}

void MCOrderIndexCell::setHighlighted(bool highlighted, bool animated) {
    UITableViewCell::setHighlighted(highlighted, animated);
    // The tint goes on the card because it covers the content view's own background; ending the
    // highlight restores the white from setup.
    if (auto* card = wrapperView())
        card->setBackgroundColor(highlighted ? rgb(248, 248, 248) : UIColor::whiteColor());
}

void MCOrderIndexCell::btnClick(UIButton& button) {
    // Without a delegate, as in a list that offers no actions, the tap ends here. The tag tells
    // the delegate which button was pressed.
    if (auto* delegate = delegate_.get()) delegate->orderIndexCell(*this, button, button.tag());
}
