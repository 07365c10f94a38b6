#pragma once
// "查看历史" (scene "MCReportHistoryVC" of the storyboard "BossReport"): the
// store's figures day by day into the past, 20 days a page. The opener sets
// the history type before the view loads: 1 the store's coupons (发券/验券),
// 2 returned coupons (返券/验券), 3 orders (订单/餐费 in yuan).
//
// The first page loads under the busy HUD; each pull on the footer loads the
// next one. The record index asked for grows only by the records received,
// so a failed or empty page is asked again on the next pull. An empty page
// says "暂无更多数据", a failed one "亲，您的网络不太顺畅哦~" (in the busy
// HUD for 1.5 s on the first load, a 0.6 s text HUD on a footer load).

#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/report/MCBossReportIndexVC.h"
#include "Classes/report/MCReportHistoryCell.h"
#include "Classes/report/MCReportHistoryCellData.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <string>
#include <vector>

class MCReportHistoryVC : public MCBaseVC,
                          public UITableViewDataSource,
                          public UITableViewDelegate,
                          public MCReportHistoryTypeReceiver {
public:
    static constexpr const char* kStoryboardName = "BossReport";
    static constexpr const char* kStoryboardIdentifier = "MCReportHistoryVC";
    static constexpr NSInteger kPageSize = 20;

    static void registerStoryboard();

    void loadView() override;
    void viewDidLoad() override;
    std::string className() const override { return "MCReportHistoryVC"; }

    NSInteger historyType() const { return historyType_; }
    void setHistoryType(NSInteger historyType) override { historyType_ = historyType; }

    void setupTableView();
    // Asks for the page at pageIndex; with the busy HUD when `needHud`.
    void loadData(bool needHud);
    // Rows from the reply records (coupon days or order days) by the history
    // type; records of another kind are skipped.
    void appendDataSourceWithHistoryData(const std::vector<std::shared_ptr<KTObject>>& data);

    // The yuan text of an order day's fen text: its leading whole number / 100
    // with two decimals (1050 -> "10.50", 7 -> "0.07").
    static std::string amountText(const std::optional<std::string>& fen);

    // ---- the table ----
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    // ---- state, for tests ----
    UITableView* tableView() const { return tableView_.lock().get(); }
    const std::vector<std::shared_ptr<MCReportHistoryCellData>>& dataSource() const { return dataSource_; }
    NSInteger pageIndex() const { return pageIndex_; }

private:
    void handlePage(const std::string& code, const std::vector<std::shared_ptr<KTObject>>& list,
                    const std::shared_ptr<ProgressHud>& hud);

    NSInteger historyType_ = 0;
    NSInteger pageIndex_ = 1;
    std::weak_ptr<UITableView> tableView_;
    std::vector<std::shared_ptr<MCReportHistoryCellData>> dataSource_;
};
