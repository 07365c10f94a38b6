/*
 * Shows one coupon rule as a card and passes taps on its delete button to a delegate.
 * cellWithTabelView obtains a cell and feeds it through setInfo, which keeps the rule so that
 * deleteRule can hand the same object on. The subviews are created once in the constructor and get
 * their frames in layoutSubviews.
 */
#include "Classes/returncoupon/MCReturnRuleCell.h"

#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

namespace {

std::shared_ptr<UILabel> label(double size, const UIColorPtr& colour) {
    auto l = std::make_shared<UILabel>();
    l->setFont(UIFont::systemFontOfSize(size));
    l->setTextColor(colour);
    return l;
}
} // namespace

MCReturnRuleCell::MCReturnRuleCell(const std::string& reuseIdentifier)
    : MCBaseCell(UITableViewCellStyle::Default, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    view_ = std::make_shared<UIView>();
    view_->setBackgroundColor(UIColor::whiteColor());
    view_->layer()->setBorderWidth(0.5);
    view_->layer()->setBorderColor(rgb(182, 182, 182));
    view_->setClipsToBounds(true);
    contentView()->addSubview(view_);

    costTitle_ = label(14, rgb(102, 102, 102));
    costTitle_->setText(std::string("消费满(元)"));
    cost_ = label(20, rgb(22, 94, 181));
    content_ = label(15, rgb(51, 51, 51));
    use_ = label(12, rgb(153, 153, 153));
    for (const auto& l : {costTitle_, cost_, content_, use_}) view_->addSubview(l);

    deleteBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    deleteBtn_->setTitle(std::string("删除"), UIControlStateNormal);
    deleteBtn_->setTitleColor(rgb(230, 80, 60), UIControlStateNormal);
    deleteBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    // Captures the plain this: no shared pointer to the cell exists yet inside its constructor,
    // and a strong one would keep cell and button alive through each other.
    deleteBtn_->addAction([this](UIControl&) { deleteRule(); }, UIControlEventTouchUpInside);
    view_->addSubview(deleteBtn_);
}

std::shared_ptr<MCReturnRuleCell> MCReturnRuleCell::cellWithTabelView(UITableView& tableView,
                                                                     const std::shared_ptr<MCCouponRuleInfo>& info) {
    tableView.registerCellFactory(kReuseIdentifier,
                                  [](const std::string& id) { return std::make_shared<MCReturnRuleCell>(id); });
    auto cell = std::dynamic_pointer_cast<MCReturnRuleCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    // Covers a dequeue that returns nothing or a cell of another type.
    if (!cell) cell = std::make_shared<MCReturnRuleCell>();
    cell->setInfo(info);
    return cell;
}

void MCReturnRuleCell::setInfo(const std::shared_ptr<MCCouponRuleInfo>& rule) {
    info_ = rule;
    // With a null rule the labels keep their earlier texts, while info_ is already null and is
    // what the delegate would receive.
    if (!rule) return;
    // Writes into the shared rule, so its other holders see the "0" too. The value is dereferenced
    // below and must be set by then.
    if (!rule->consumeAmountLimit) rule->consumeAmountLimit = "0";
    cost_->setText(rule->amount.value_or(""));
    content_->setText(rule->couponContent.value_or("") + "元代金券");
    // A limit of "50" reads "消费满50元可使用".
    use_->setText(*rule->consumeAmountLimit == "0" ? std::string("任意消费可用")
                                                   : "消费满" + *rule->consumeAmountLimit + "元可使用");
    setNeedsLayout();
}

void MCReturnRuleCell::deleteRule() {
    // The cell removes nothing itself; acting on the tap is left to the delegate.
    if (delegate) delegate->view(*this, *deleteBtn_, info_);
}

void MCReturnRuleCell::layoutSubviews() {
    MCBaseCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    // The 8 points on top, with none below, form the gap between rows. Content of 320 x 78 gives a
    // card of 300 x 70, texts 110 wide ending at x 230, and the button at (240, 20).
    view_->setFrame(CGRectMake(10, 8, b.size.width - 20, b.size.height - 8));
    const double w = view_->bounds().size.width, h = view_->bounds().size.height;
    costTitle_->setFrame(CGRectMake(12, 8, 90, 18));
    cost_->setFrame(CGRectMake(12, 30, 100, 30));
    content_->setFrame(CGRectMake(120, 12, w - 190, 22));
    use_->setFrame(CGRectMake(120, 38, w - 190, 18));
    deleteBtn_->setFrame(CGRectMake(w - 60, (h - 30) / 2, 50, 30));
}
