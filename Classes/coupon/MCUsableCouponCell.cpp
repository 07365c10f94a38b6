/*
 * Draws a coupon ticket from a frame object that carries the coupon, the rectangles and the row's
 * state. The constructor makes the subviews once, and setDataFrame fills all of them again
 * whenever the cell is given a row. The chosen count lives in the frame object, not in the cell,
 * so it outlasts cell reuse. The step actions change that count, update the label and then tell
 * the delegate.
 */
#include "Classes/coupon/MCUsableCouponCell.h"

#include "Classes/coupon/MCCouponTicketLayout.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/UIImage.h"

namespace {

UIColorPtr stepperGrey() { return rgb(88, 88, 88); }

// The parent view owns what is added here. The cell keeps weak pointers only, so its accessors
// return null once a subview is removed from the parent.
template <class V>
std::shared_ptr<V> add(UIView& parent) {
    auto v = std::make_shared<V>();
    parent.addSubview(v);
    return v;
}

std::shared_ptr<UIButton> addStepButton(UIView& parent, const char* title) {
    auto b = UIButton::buttonWithType(UIButtonType::Custom);
    b->setTitle(std::string(title), UIControlStateNormal);
    b->setTitleColor(stepperGrey(), UIControlStateNormal);
    b->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    parent.addSubview(b);
    return b;
}

// An empty result means the status calls for no corner, and setDataFrame then draws the row as
// usable. A missing status falls in this case too.
std::optional<std::string> cornerOfUseStatus(const std::optional<std::string>& useStatus) {
    if (useStatus == "2") return "already_use_corner";
    if (useStatus == "3") return "no_start_corner";
    if (useStatus == "6") return "peridod_pass_corner";
    if (useStatus == "4") return "reject_corner";
    if (useStatus == "5") return "use_limit_corner";
    return std::nullopt;
}

} // namespace

UIColorPtr MCUsableCouponCell::colorOfCouponType(const std::optional<std::string>& couponType) {
    if (couponType == "1") return rgb(255, 175, 38);
    if (couponType == "2") return rgb(41, 166, 31);
    if (couponType == "3") return rgb(217, 52, 69);
    if (couponType == "4") return rgb(53, 130, 217);
    return rgb(19, 158, 143);
}

// The suffix is added to the fallback name as well, so each kind needs two images: "1" gives
// "yellow_coupon_bg", or "yellow_coupon_bg_checked" when chosen.
std::string MCUsableCouponCell::backgroundOfCouponType(const std::optional<std::string>& couponType, bool chosen) {
    std::string name = "no_type_coupon_bg";
    if (couponType == "1") name = "yellow_coupon_bg";
    else if (couponType == "2") name = "green_discount_coupon";
    else if (couponType == "3") name = "purple_thing_coupon";
    else if (couponType == "4") name = "prize_coupon_bg";
    return chosen ? name + "_checked" : name;
}

MCUsableCouponCell::MCUsableCouponCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    UIView& parent = *contentView();
    // The order of adding is the stacking order: the background comes first to lie under the
    // texts, and the corner last to lie on top.
    bg_ = add<UIImageView>(parent);
    content_ = add<UILabel>(parent);
    auto type = add<UILabel>(parent);
    type->setFont(UIFont::systemFontOfSize(17));
    type_ = type;
    auto count = add<UILabel>(parent);
    count->setFont(UIFont::systemFontOfSize(13));
    count->setTextColor(stepperGrey());
    count_ = count;
    auto line = add<UIImageView>(parent);
    line->setImage(UIImage::imageNamed("dashline"));
    line_ = line;
    auto select = add<UIImageView>(parent);
    select->setImage(UIImage::imageNamed("coupon_checked"));
    select_ = select;
    auto group = add<UIView>(parent);
    group->layer()->setBorderWidth(0.5);
    group->layer()->setBorderColor(rgb(198, 198, 198));
    group->setClipsToBounds(true);
    reduceAndPlus_ = group;
    auto reduce = addStepButton(parent, "-");
    reduce->addTarget(this, [this](UIControl&) { reduceClick(); }, UIControlEventTouchUpInside);
    reduce_ = reduce;
    auto plus = addStepButton(parent, "+");
    plus->addTarget(this, [this](UIControl&) { plusClick(); }, UIControlEventTouchUpInside);
    plus_ = plus;
    auto label = add<UILabel>(parent);
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(stepperGrey());
    label->setTextAlignment(NSTextAlignment::Center);
    label_ = label;
    verifyType_ = add<MCCouponCornerView>(parent);
}

std::shared_ptr<MCUsableCouponCell> MCUsableCouponCell::cellWithTabelView(UITableView& tableView) {
    // A recycled cell still shows its former row until setDataFrame is called.
    if (auto cell = std::dynamic_pointer_cast<MCUsableCouponCell>(
            tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return std::make_shared<MCUsableCouponCell>(UITableViewCellStyle::Default, kReuseIdentifier);
}

void MCUsableCouponCell::setDataFrame(const std::shared_ptr<MCCheckCouponFrame>& dataFrame) {
    dataFrame_ = dataFrame;
    // Without a coupon nothing is redrawn, and the step actions do nothing either, or find no
    // coupon to count up to.
    if (!dataFrame || !dataFrame->info()) return;
    const MCCouponQueryResultBean& c = *dataFrame->info();
    UILabel& contentL = *content();
    UILabel& typeL = *type();
    UILabel& countL = *count();

    // Short values get the larger font: "50" has two UTF-16 units and is set at 24, "8.5" has
    // three and is set at 21. A missing detail counts as length 0.
    contentL.setFont(UIFont::systemFontOfSize(UTF16::length(c.couponDetail.value_or("")) < 3 ? 24 : 21));
    const auto texts = MCCouponTypeAndContent(c);
    contentL.setNumberOfLines(c.couponType == "4" ? 2 : 1);
    contentL.setText(texts.value);
    typeL.setText(texts.kind);
    const std::int32_t n = MCCouponCountValue(c);
    // The parsed count picks the form: below 2 the row shows the coupon's own number, from 2 on
    // how many coupons it merges.
    if (n < 2) countL.setText("NO." + c.couponsValue.value_or("(null)"));
    else countL.setText("共" + c.count.value_or("") + "张");

    bg()->setFrame(dataFrame->bgF());
    typeL.setFrame(dataFrame->typeF());
    countL.setFrame(dataFrame->countF());
    line()->setFrame(dataFrame->lineF());
    contentL.setFrame(dataFrame->contentF());
    // Comes after the font, the text and the frame are set, because the fit works on the finished
    // label.
    MCCouponTicketLayout::fitValue(contentL, dataFrame->contentF(), dataFrame->bgF());

    // The image is cleared when there is no net corner, or a reused cell would keep the corner of
    // its former row.
    auto netCorner = [&] {
        if (c.verifyType == "2")
            verifyType()->setImage(
                UIImage::imageNamed(c.isMyOwn == "1" ? "verify_coupon_net" : "verify_coupon_net_same_desk"));
        else verifyType()->setImage(nullptr);
    };
    auto kindColours = [&] {
        contentL.setTextColor(colorOfCouponType(c.couponType));
        typeL.setTextColor(colorOfCouponType(c.couponType));
        countL.setTextColor(stepperGrey());
    };
    auto greyed = [&] {
        bg()->setImage(UIImage::imageNamed("grey_coupon_bg"));
        contentL.setTextColor(UIColor::grayColor());
        countL.setTextColor(UIColor::grayColor());
        typeL.setTextColor(UIColor::grayColor());
    };

    // The states are tested in a fixed order: chosen, dimmed, a status with a corner, then plain.
    // A chosen row therefore ignores both isGray and the status, and a dimmed row does not show
    // its status corner.
    if (!dataFrame->isClick) {
        select()->setHidden(true);
        if (dataFrame->isGray) {
            greyed();
            netCorner(); // a dimmed row keeps its net corner
        } else if (auto corner = cornerOfUseStatus(c.useStatus)) {
            greyed();
            verifyType()->setImage(UIImage::imageNamed(*corner));
        } else {
            kindColours();
            bg()->setImage(UIImage::imageNamed(backgroundOfCouponType(c.couponType, false)));
            netCorner();
        }
    } else {
        select()->setHidden(false);
        kindColours();
        bg()->setImage(UIImage::imageNamed(backgroundOfCouponType(c.couponType, true)));
        netCorner();
    }

    select()->setFrame(dataFrame->selectF());
    // A single coupon has nothing to step, so the stepper needs a chosen row and a count of at
    // least 2.
    const bool stepper = dataFrame->isClick && n > 1;
    for (UIView* v : {reduceAndPlus(), static_cast<UIView*>(reduceButton()), static_cast<UIView*>(plusButton()),
                      static_cast<UIView*>(label())})
        v->setHidden(!stepper);
    reduceAndPlus()->setFrame(dataFrame->plusAndReduceF());
    reduceButton()->setFrame(dataFrame->reduceF());
    plusButton()->setFrame(dataFrame->plusF());
    label()->setFrame(dataFrame->labelF());
    label()->setText(std::to_string(dataFrame->selectCount));
    verifyType()->setFrame(dataFrame->verifyTypeF());
}

void MCUsableCouponCell::plusClick() {
    if (!delegate_ || !dataFrame_ || !dataFrame_->info()) return;
    // The coupon's count is the upper limit: with a count of 3, a press at 3 changes nothing and
    // the delegate is not called.
    if (dataFrame_->selectCount >= MCCouponCountValue(*dataFrame_->info())) return;
    ++dataFrame_->selectCount;
    label()->setText(std::to_string(dataFrame_->selectCount));
    // Called after the change, so the delegate already finds the new count in the frame object.
    delegate_->plus(*this, *plusButton(), dataFrame_->type);
}

void MCUsableCouponCell::reduceClick() {
    if (!delegate_ || !dataFrame_) return;
    // The lower limit is 1: 2 goes down to 1, and a further press is ignored. Deselecting the row
    // is not done here.
    if (dataFrame_->selectCount < 2) return;
    --dataFrame_->selectCount;
    label()->setText(std::to_string(dataFrame_->selectCount));
    delegate_->reduce(*this, *reduceButton(), dataFrame_->type);
}
