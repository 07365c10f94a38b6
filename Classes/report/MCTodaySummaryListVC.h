#pragma once
// The base of today's summary lists (storyboard "EmployeeReport"): one
// section whose header gives the day and the totals (hidden while the list is
// empty), a pull-down header that reloads, and the kind's request. A load
// replaces every row and the title; a failed one keeps them and says
// "获取今日汇总详细数据失败..." for 0.6 s.
//
// Kinds: MCTodaySummaryReturnSendVC (1), MCTodaySummaryReturnCheckVC (2),
// MCTodaySummaryCouponSendVC (3), MCTodaySummaryCouponCheckVC (4),
// MCTodaySummaryOrderVC (5).

#include "Classes/kits/MCBaseVC.h"
#include "Classes/report/MCReportManager.h"
#include "Platform/UIKit/UITableView.h"

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr const char* kMCEmployeeReportStoryboard = "EmployeeReport";

class MCTodaySummaryListVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    static constexpr double kFailureMessageTime = 0.6;

    std::weak_ptr<UITableView> tableView;
    // The rows: records (kinds 1, 3, 5) or cell frames (kinds 2, 4).
    std::vector<std::any> dataSource;
    std::string groupTitle;

    void loadView() override;
    void viewDidLoad() override;
    void setupTableView();
    void setupRefershView();
    // The kind's request; nothing in the base.
    virtual void loadData() {}
    void loadFinish();

    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;

    std::string className() const override { return "MCTodaySummaryListVC"; }

    // The send records of a list (kinds 1 and 3) become the rows; what their
    // titles give: the day of the first record (none for an empty list), the
    // coupons handed out, and the consumption that earned them (each nullopt
    // when a record's figure or the sum is past what a figure holds).
    struct SendTotals {
        std::string date;
        std::optional<NSInteger> coupons = 0;
        std::optional<NSInteger> consumed = 0;
    };
    SendTotals addSendRecords(const MCTodaySummaryDetailList& list);
    // The kind's rows and section title from a list reply (the rows emptied
    // before); the base adds nothing.
    virtual void showDetailList(const MCTodaySummaryDetailList&) {}

protected:
    // The row height of the kind's prototype cells.
    virtual double prototypeRowHeight() const { return 44; }
    // Asks for the list of that type; on "00" the rows are emptied,
    // showDetailList fills them and the title, then the table reloads.
    void requestList(NSInteger type);
    // The kind's cell (reused when the table has one) showing the row's record.
    template <class Cell, class Record>
    std::shared_ptr<UITableViewCell> recordCell(UITableView& table, const NSIndexPath& indexPath) const {
        auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCellWithIdentifier(Cell::kReuseIdentifier));
        if (!cell) cell = std::make_shared<Cell>(UITableViewCellStyle::Default, Cell::kReuseIdentifier);
        cell->setData(row<Record>(indexPath));
        return cell;
    }
    template <class T>
    std::shared_ptr<T> row(const NSIndexPath& indexPath) const {
        const auto i = static_cast<std::size_t>(indexPath.row);
        if (i >= dataSource.size()) return nullptr;
        const auto* p = std::any_cast<std::shared_ptr<T>>(&dataSource[i]);
        return p ? *p : nullptr;
    }
};
