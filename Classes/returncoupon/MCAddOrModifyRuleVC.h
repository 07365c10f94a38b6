#pragma once
// "返券规则": the activity's rules in force, one card each. "+" opens the
// rule editor to add a rule, a tap on a card opens it to change that rule, a
// card's delete button takes the rule out at once (the last rule cannot be
// deleted: a single card has no delete button). Nothing is sent until the
// back button: it sends the whole list, the rules in force first and then the
// deleted ones, and on "00" replaces the stored rules (on the database
// manager's queue) and goes back; on any other answer the screen keeps every
// change and the back button tries again. A lost answer is found out from the
// activity's rules in force.
//
// A save found made late (its wait stopped, the screen left and opened
// again) is taken into what the person has not changed here, rule by rule
// (by its id) and field by field (amount, coupon value, least spending), at
// once while the screen shows, else when it shows next (MCFoundFields): a
// rule's field changed here keeps the person's value, the others take the
// server's; a rule the person added or deleted here stays as they left it;
// a rule the server holds that the screen never showed is added, and one it
// no longer holds goes when nothing of it was changed here. So the next back
// sends the person's changes over what the server holds, never a value older
// than one found there.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/MCFoundFields.h"
#include "Classes/returncoupon/MCActivityCheck.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Classes/returncoupon/MCEditeRuleVC.h"
#include "Classes/returncoupon/MCReturnRuleCell.h"
#include "Platform/Foundation/NSOperationQueue.h"
#include "Platform/UIKit/UITableView.h"
#include "Classes/returncoupon/MCReturnCouponInfo.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class MCReturnCouponParam;

class MCAddOrModifyRuleVC : public MCBaseVC,
                            public MCReturnRuleCellDelegate,
                            public MCAddOrModifyRuleVCDelegate,
                            public UITableViewDataSource,
                            public UITableViewDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "MCAddOrModifyRuleVC";
    static constexpr double kRowHeight = 81;

    // Registers the screen in the storyboard "Setting" (once).
    static void registerStoryboard();

    // The rules in force in display order (given by the opener: the
    // activity's rules whose isDeleted is "0", the same objects).
    std::vector<std::shared_ptr<MCCouponRuleInfo>> rules;
    // The rules deleted on this screen, in the order of deletion.
    std::vector<std::shared_ptr<MCCouponRuleInfo>> deleteRules;

    UITableView* tableView() const { return tableView_.get(); }
    // The last replacement of the stored rules started by a save (nullptr
    // before one); it runs on MCDBManager's queue.
    const std::shared_ptr<NSOperation>& storeOperation() const { return storeOperation_; }

    void backAndSave();
    void addRule();
    // The update sent by backAndSave: the whole list as compact JSON in params.
    MCReturnCouponParam saveParam() const;

    // MCAddOrModifyRuleVCDelegate
    void passValue(const std::shared_ptr<MCCouponRuleInfo>& rule, const std::string& type) override;
    // MCReturnRuleCellDelegate
    void view(MCReturnRuleCell& cell, UIButton& deleteButton, const std::shared_ptr<MCCouponRuleInfo>& info) override;
    using UIViewController::view;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // A save left unknown by an earlier screen is checked again.
    void viewDidAppear(bool animated) override;
    bool isSaving() const { return save_.running(); }

    // UITableViewDataSource / UITableViewDelegate
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return kRowHeight; }
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    std::string className() const override { return "MCAddOrModifyRuleVC"; }

private:
    void openEditor(const std::string& type, const std::shared_ptr<MCCouponRuleInfo>& rule);
    // The rules the server knows, as fields by "<id>.<field>".
    Json ruleFields() const;
    // A save of the rules found made: `told` names the rules in force.
    void takeFound(const Json& told);
    // The activity's rules in force as a finding names them.
    static Json foundRules(const MCReturnCouponInfo& activity);

    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<NSOperation> storeOperation_;
    static bool holdsRules(const MCReturnCouponInfo& activity, const std::vector<std::shared_ptr<MCCouponRuleInfo>>& sent,
                           const std::vector<std::string>& deletedIds);

    MCActivitySaveOnBack save_{MCRecordKey::activityRules()};
    MCFoundFields foundFields_;
    // The ids of the rules this screen has shown (opened with, or taken
    // from a finding): one the server holds beyond them is new here.
    std::set<std::string> shownIds_;
};
