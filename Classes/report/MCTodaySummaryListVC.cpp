/*
 * Runs the screen shared by today's summary lists. loadView builds the table, and viewDidLoad
 * connects it and starts a first refresh, whose action is the kind's loadData. That calls
 * requestList, and a good reply passes through showDetailList into dataSource and groupTitle,
 * which the table callbacks read after the reload. The controller must be owned by a shared_ptr,
 * since shared_from_this is used.
 */
#include "Classes/report/MCTodaySummaryListVC.h"

#include "Classes/core/MCRefreshHeader.h"
#include "Classes/core/MCSimpleTableViewHeaderFooterView.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCFigure.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Platform/UIKit/UIScreen.h"

void MCTodaySummaryListVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    auto table = std::make_shared<UITableView>(root->bounds(), UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setRowHeight(prototypeRowHeight());
    root->addSubview(table);
    // The member is weak; the root view owns the table, and setView hands the root to the
    // controller.
    tableView = table;
    setView(root);
}

void MCTodaySummaryListVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    auto table = tableView.lock();
    auto self = std::static_pointer_cast<MCTodaySummaryListVC>(shared_from_this());
    // The aliasing constructor shares ownership with self while pointing at the base the table
    // wants.
    table->setDataSource(std::shared_ptr<UITableViewDataSource>(self, static_cast<UITableViewDataSource*>(self.get())));
    table->setDelegate(std::shared_ptr<UITableViewDelegate>(self, static_cast<UITableViewDelegate*>(self.get())));
    setupTableView();
    setupRefershView();
    // Comes last, as the refresh header and its action have to be in place before a refresh can
    // start.
    kt_refreshHeaderStartAction(*table);
}

void MCTodaySummaryListVC::setupTableView() {
    auto table = tableView.lock();
    table->setTableHeaderView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
    table->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
}

void MCTodaySummaryListVC::setupRefershView() {
    auto header = MCRefreshHeader::refreshView();
    header->setRefreshAction(KQWhileAlive(this, [](const auto& self) { self->loadData(); }));
    kt_addRefreshHeaderView(*tableView.lock(), header);
}

void MCTodaySummaryListVC::loadFinish() {
    if (auto table = tableView.lock()) kt_refreshHeaderFinishAction(*table);
}

void MCTodaySummaryListVC::requestList(NSInteger type) {
    // The reply's closure holds self, so the controller lives at least until the closure is
    // released.
    auto self = std::static_pointer_cast<MCTodaySummaryListVC>(shared_from_this());
    MCReportManager::sharedInstance()->loadTodaySumaryDetailList(
        type, [self](const std::string& code, const MCTodaySummaryDetailList& list) {
            if (code != "00") {
                showTextHud("获取今日汇总详细数据失败...", self->view(), kFailureMessageTime);
                self->loadFinish();
                return;
            }
            // Cleared only after the code check, so a failed load keeps the old rows. It has to
            // come before showDetailList, which appends.
            self->dataSource.clear();
            self->showDetailList(list);
            if (auto table = self->tableView.lock()) table->reloadData();
            // Both outcomes end in loadFinish, which ends the pull-down header's refresh.
            self->loadFinish();
        });
}

NSInteger MCTodaySummaryListVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dataSource.size());
}

std::shared_ptr<UITableViewCell> MCTodaySummaryListVC::cellForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    // Each kind gives its cells; the base shows a blank row.
    return std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, "");
}

std::optional<double> MCTodaySummaryListVC::heightForHeaderInSection(UITableView&, NSInteger) {
    return dataSource.empty() ? 0.0 : 30.0;
}

std::shared_ptr<UIView> MCTodaySummaryListVC::viewForHeaderInSection(UITableView& table, NSInteger) {
    auto header = MCSimpleTableViewHeaderFooterView::headerFooterWithTableView(table);
    header->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    header->titleLabel()->setMinimumScaleFactor(0.5);
    header->setTitleLabelPadding(10);
    header->titleLabel()->setText(groupTitle);
    return header;
}

MCTodaySummaryListVC::SendTotals MCTodaySummaryListVC::addSendRecords(const MCTodaySummaryDetailList& list) {
    SendTotals totals;
    bool first = true;
    for (const auto& r : list.sendRecords.value_or(std::vector<std::shared_ptr<MCSendCouponRecordInfoSumaryDetail>>{})) {
        if (!r) continue;
        // Stored as a std::any holding exactly this shared_ptr type, which row<T> must name to get
        // it back; another type yields null there.
        dataSource.emplace_back(r);
        // The day comes from the first record that is not null, even if that leaves it empty.
        // Later records do not replace it.
        if (first) totals.date = r->fSendDate().value_or("");
        first = false;
        totals.coupons = checkedAdd(totals.coupons, r->couponCount);
        // A record without an amount adds nothing and leaves the sum valid. Coupon counts of 2 and
        // 3 give 5, whether or not amounts are present.
        if (r->consumeAmount) totals.consumed = checkedAdd(totals.consumed, checkedInteger(*r->consumeAmount));
    }
    return totals;
}
