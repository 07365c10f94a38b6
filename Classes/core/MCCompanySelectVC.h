#pragma once
// The store choice: lists the stores the boss's phone owns (the session's
// severalCompanyInfos) and signs the boss in to the one chosen. Choosing
// first wipes the previous store's local return-coupon data (records, rules,
// activity, "activity_status"), then signs in, re-registers push for the new
// store and ends like every sign-in. Pushed by the boss sign-in (several
// stores) and by the boss's settings (store switch).

#include "Classes/core/MCBossCompany.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCCompanySelectCell.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCCompanySelectVC : public MCBaseVC,
                          public UITableViewDataSource,
                          public UITableViewDelegate,
                          public MCCompanySelectCellDelegate {
public:
    static constexpr double kRowHeight = 68;
    static constexpr double kHeaderHeight = 50;

    explicit MCCompanySelectVC(std::optional<std::string> phone);
    static std::shared_ptr<MCCompanySelectVC> initWithCompanysWithPhone(const std::optional<std::string>& phone);

    const std::shared_ptr<UITableView>& allCompanysTableView() const { return allCompanysTableView_; }
    const std::vector<std::shared_ptr<MCBossCompany>>& allCompanys() const { return allCompanys_; }
    const std::optional<std::string>& phoneNo() const { return phoneNo_; }
    const std::optional<std::string>& entId() const { return entId_; }

    void viewDidLoad() override;

    NSInteger numberOfRowsInSection(UITableView&, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return kRowHeight; }
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override { return 0.0; }
    std::optional<double> heightForFooterInSection(UITableView&, NSInteger) override { return 0.0; }
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override {}

    void didSelectCompanyButtonAtUITableViewCell(MCCompanySelectCell& cell) override;

    std::string className() const override { return "MCCompanySelectVC"; }

private:
    std::shared_ptr<UITableView> allCompanysTableView_;
    std::vector<std::shared_ptr<MCBossCompany>> allCompanys_;
    std::optional<std::string> phoneNo_;
    std::optional<std::string> entId_;
    // The sign-in to the chosen store, step by step under one busy HUD, each
    // with its way out.
    MCHarmlessOutcome signinOutcome_;
};
