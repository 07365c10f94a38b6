#pragma once
// "账户余额" (scene "MCAccountBalanceVC" of the storyboard "Setting"): the
// store's balance above its account journal, one section per day (the day
// with its income, payments out and settlement) and one row per entry.
// The first load and a pull-down ask for page 1; a pull-up asks for the next
// page and appends its days. "提现历史" opens the withdrawal history.
//
// A page at or past the reply's last one ends the list with the footer's
// "没有更多数据了" for 3 s; a pull-up past it asks for nothing and shows the
// notice again. A failed first load turns the busy HUD into
// "查询失败！"; a failed pull-down says so in a HUD of its own; a failed next
// page shows "查询失败" for 0.75 s, ends the footer's load and steps the
// page counter back, so the next pull-up asks for the same page. The journal
// shown stays on every failure.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/report/MCAccountBalanceCell.h"
#include "Classes/report/MCAccountBalanceParam.h"
#include "Classes/report/MCAccountBalanceSectionFrame.h"
#include "Classes/report/MCAccountJournalResult.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCAccountBalanceVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "Setting";
    static constexpr const char* kStoryboardIdentifier = "MCAccountBalanceVC";
    static constexpr double kNoMoreNoticeSeconds = 3.0;
    static constexpr double kHeaderHeight = 110;

    static void registerStoryboard();

    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "MCAccountBalanceVC"; }

    void loadData();
    void reloadData();
    void loadMore();
    void setupRefreshView();
    // The balance header over the table, with the formatted balance text.
    void setTableViewHeader(const std::string& balance);
    // Opens the withdrawal history.
    void toHistory();

    NSInteger numberOfSectionsInTableView(UITableView& tableView) override;
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::optional<double> heightForFooterInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;

    // True when a reply for `page` of `totalPage` pages leaves nothing to load.
    static bool isLastPage(const std::optional<std::string>& page, const std::optional<std::string>& totalPage);
    // The empty-list view of the account screens ("暂无数据" under the no-data
    // picture), centred in a view of that size; hidden.
    static std::shared_ptr<UIView> makeNoDataView(const CGSize& size);

    // ---- state, for tests ----
    UITableView* tableView() const { return tableView_.get(); }
    UIView* noDataView() const { return noDataView_.get(); }
    MCAccountBalanceParam& param();
    const std::vector<std::shared_ptr<MCAccountJournalDay>>& dataSource() const { return dataSource_; }
    const std::vector<std::shared_ptr<MCAccountBalanceSectionFrame>>& sections() const { return sections_; }
    ProgressHud* hud() const { return hud_.get(); }
    // The balance text of the header (nullopt while there is no header).
    std::optional<std::string> balanceText() const;

private:
    void showJournal(const std::shared_ptr<MCAccountJournalResult>& result);
    void appendDays(const std::vector<std::shared_ptr<MCAccountJournalDay>>& days);
    void setFooterHidden(bool hidden);
    const MCAccountBalanceCellFrame* rowAt(const NSIndexPath& indexPath) const;

    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIView> noDataView_;
    std::shared_ptr<UILabel> balanceLabel_;
    std::shared_ptr<MCAccountBalanceParam> param_;
    std::shared_ptr<ProgressHud> hud_;
    // Counts loads from page 1: a next page asked for before a pull-down (or
    // the first load) started again belongs to the journal replaced since,
    // and is dropped when it arrives.
    unsigned journalGeneration_ = 0;
    // The last page shown is the server's last: nothing lies past it.
    bool atLastPage_ = false;
    std::vector<std::shared_ptr<MCAccountJournalDay>> dataSource_;
    std::vector<std::shared_ptr<MCAccountBalanceSectionFrame>> sections_;
};
