#pragma once
// "提现历史" (scene "MCSettleHistoryVC" of the storyboard "Setting"): the
// store's withdrawals to outside accounts, one row each, newest as the
// server sends them. Paging, the end-of-list notice and the failures are
// those of the account balance: page 1 on opening and on a pull-down, the
// next page on a pull-up (none past the server's last page: the pull-up
// then shows the notice), "没有更多数据了" for 3 s at the last page,
// "查询失败！" for a failed first load or pull-down, and "查询失败" for
// 0.75 s with the page counter stepped back for a failed next page.
//
// A list too short to fill the screen cannot be pulled up: while its rows
// leave room and the server has later pages, the next page is asked for at
// once, the footer showing "加载中..." as for a pull-up (and, at the last page,
// "没有更多数据了" for 3 s from when the footer is first seen: the pages may
// have pushed it below the screen).

#include "Classes/kits/MCBaseVC.h"
#include "Classes/report/MCAccountBalanceParam.h"
#include "Classes/report/MCSettleHistoryCell.h"
#include "Classes/report/MCSettleHistoryInfo.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <string>
#include <vector>

class MCSettleHistoryVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "Setting";
    static constexpr const char* kStoryboardIdentifier = "MCSettleHistoryVC";
    static constexpr double kNoMoreNoticeSeconds = 3.0;

    static void registerStoryboard();

    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "MCSettleHistoryVC"; }

    void loadData();
    void reloadData();
    void loadMore();
    void setupRefreshView();

    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    // The end-of-list notice held for a footer out of sight plays once the
    // footer comes into sight.
    void scrollViewDidScroll(UIScrollView& scrollView) override;

    // ---- state, for tests ----
    UITableView* tableView() const { return tableView_.get(); }
    UIView* noDataView() const { return noDataView_.get(); }
    // Made on first use for the signed-in store, page "1".
    MCAccountBalanceParam& param();
    const std::vector<std::shared_ptr<MCSettleInfo>>& dataSource() const { return dataSource_; }
    ProgressHud* hud() const { return hud_.get(); }

private:
    // Asks for the page set (page 1): on opening (under the busy HUD) or
    // pulled down.
    void loadFirstPage(bool pulled);
    void showFirstPage(const std::shared_ptr<MCSettleHistoryInfo>& info);
    // Whether the rows leave room below them and `info` (the last page
    // shown) says that later pages exist.
    bool wantsNextPage(const std::shared_ptr<MCSettleHistoryInfo>& info) const;
    // After page 1: the footer loads the next page when the rows leave room.
    void fillScreen(const std::shared_ptr<MCSettleHistoryInfo>& info);
    void setFooterHidden(bool hidden);
    // Whether the footer shows at least half of itself.
    bool footerInSight() const;
    static bool hasEntries(const std::shared_ptr<MCSettleHistoryInfo>& info);

    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIView> noDataView_;
    std::shared_ptr<MCAccountBalanceParam> param_;
    std::shared_ptr<ProgressHud> hud_;
    std::vector<std::shared_ptr<MCSettleInfo>> dataSource_;
    // The next page is asked for by the screen, not by a pull-up.
    bool loadsByItself_ = false;
    // The list ended, by pages asked for by the screen, while its footer was
    // out of sight.
    bool endNoticeWaits_ = false;
    // The last page shown is the server's last: a pull-up asks for nothing
    // more and shows the end notice.
    bool atLastPage_ = false;
};
