#pragma once
// A row of the rule list: a framed card with the threshold, the coupon value
// ("%@元代金券"), the least spending for use ("任意消费可用" or
// "消费满%@元可使用") and a delete button, which tells the delegate.

#include "Classes/core/MCBaseCell.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>

class MCReturnRuleCell;

class MCReturnRuleCellDelegate {
public:
    virtual ~MCReturnRuleCellDelegate() = default;
    virtual void view(MCReturnRuleCell& cell, UIButton& deleteButton, const std::shared_ptr<MCCouponRuleInfo>& info) = 0;
};

class MCReturnRuleCell : public MCBaseCell {
public:
    static constexpr const char* kReuseIdentifier = "MCReturnRuleCell";

    explicit MCReturnRuleCell(const std::string& reuseIdentifier = kReuseIdentifier);

    // Registers the cell with the table, dequeues one and shows the rule.
    static std::shared_ptr<MCReturnRuleCell> cellWithTabelView(UITableView& tableView,
                                                               const std::shared_ptr<MCCouponRuleInfo>& info);

    // Shows the rule. A rule without a least spending gets "0" written into it.
    void setInfo(const std::shared_ptr<MCCouponRuleInfo>& rule);
    const std::shared_ptr<MCCouponRuleInfo>& info() const { return info_; }

    // The delete button's action.
    void deleteRule();

    UIView* card() const { return view_.get(); }
    UILabel* cost() const { return cost_.get(); }
    UILabel* content() const { return content_.get(); }
    UILabel* use() const { return use_.get(); }
    UIButton* deleteBtn() const { return deleteBtn_.get(); }

    MCReturnRuleCellDelegate* delegate = nullptr; // not owned (the list screen)

    void layoutSubviews() override;
    std::string className() const override { return "MCReturnRuleCell"; }

private:
    std::shared_ptr<MCCouponRuleInfo> info_;
    std::shared_ptr<UIView> view_;
    std::shared_ptr<UILabel> cost_, content_, use_, costTitle_;
    std::shared_ptr<UIButton> deleteBtn_;
};
