/*
 * Shows coupon effect figures as a grouped table, loaded once when the view has loaded. The
 * reply's two lists become up to two groups in dataSource_, and the table callbacks read sections,
 * rows and headers from there. The table must therefore be reloaded after every change to
 * dataSource_. Rows are drawn by MCCheckCouponStatisicsCell, whose fixed height is also the row
 * height reported here.
 */
#include "Classes/report/MCCheckCouponStatisticsVC.h"

#include "Classes/core/MCSimpleTableViewHeaderFooterView.h"
#include "Classes/core/UITableView+MCPlainList.h"
#include "Classes/kits/KQTableGroupData+Lookup.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/report/MCReportManager.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

void MCCheckCouponStatisticsVC::registerStoryboard() {
    MCRegisterScreen<MCCheckCouponStatisticsVC>(kStoryboardName, kStoryboardIdentifier);
}

// tableView_ is handed to the helper to be filled in; setupTableView and the reload later reach
// the table through it.
void MCCheckCouponStatisticsVC::loadView() { setView(mc_plainListRoot(tableView_)); }

void MCCheckCouponStatisticsVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("效果统计"));
    // The table gets its data source and delegate before the request goes out, so it is ready
    // whenever the answer comes.
    setupTableView();
    loadData();
}

void MCCheckCouponStatisticsVC::setupTableView() {
    auto table = tableView_.lock();
    if (!table) return;
    mc_setupPlainList(*table, this, this);
    table->setSectionHeaderHeight(30);
}

void MCCheckCouponStatisticsVC::loadData() {
    auto hud = showHud("正在获取数据，请稍候...", view());
    // The callback holds self strongly, so the screen outlives the request even if it is closed
    // meanwhile. shared_from_this needs an owning shared_ptr, so this can't run from a
    // constructor.
    auto self = std::static_pointer_cast<MCCheckCouponStatisticsVC>(shared_from_this());
    MCReportManager::sharedInstance()->loadCouponEffectStatistics(
        [self, hud](const std::string& code, const MCRecordList<MCCouponEffectStatisticsItem>& nomalList,
                    const MCRecordList<MCCouponEffectStatisticsItem>& expiredList) {
            // Any code but "00" returns before dataSource_ is touched, which keeps the groups
            // already shown.
            if (code != "00") {
                hideWithError(hud, "获取优惠券效果统计数据失败！");
                return;
            }
            self->dataSource_.clear();
            if (hud) hud->hide(true);
            // A missing list is treated like an empty one. Sections are thus not fixed: with no
            // ongoing coupons, the expired group becomes section 0.
            auto addGroup = [&](const char* word, const MCRecordList<MCCouponEffectStatisticsItem>& list) {
                if (!list || list->empty()) return;
                auto group = std::make_shared<KQTableGroupData>();
                group->header = std::string(word) + std::to_string(list->size());
                for (const auto& item : *list)
                    if (item) group->items.emplace_back(item);
                self->dataSource_.push_back(group);
            };
            addGroup("正在进行: ", nomalList);
            addGroup("已过期: ", expiredList);
            if (auto table = self->tableView_.lock()) table->reloadData();
        });
}

std::shared_ptr<MCCouponEffectStatisticsItem> MCCheckCouponStatisticsVC::itemAt(const NSIndexPath& indexPath) const {
    return kq_groupItemAt<MCCouponEffectStatisticsItem>(dataSource_, indexPath.section, indexPath.row);
}

NSInteger MCCheckCouponStatisticsVC::numberOfSectionsInTableView(UITableView&) {
    return static_cast<NSInteger>(dataSource_.size());
}

NSInteger MCCheckCouponStatisticsVC::numberOfRowsInSection(UITableView&, NSInteger section) {
    return kq_groupRowCount(dataSource_, section);
}

std::shared_ptr<UITableViewCell> MCCheckCouponStatisticsVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                                const NSIndexPath& indexPath) {
    auto cell = MCCheckCouponStatisicsCell::cellWithTableView(tableView);
    // A null item is allowed here, since setItem then falls back to an empty record.
    cell->setItem(itemAt(indexPath));
    return cell;
}

std::optional<double> MCCheckCouponStatisticsVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return MCCheckCouponStatisicsCell::kHeight;
}

std::optional<double> MCCheckCouponStatisticsVC::heightForHeaderInSection(UITableView&, NSInteger) { return 30; }

std::shared_ptr<UIView> MCCheckCouponStatisticsVC::viewForHeaderInSection(UITableView& tableView, NSInteger section) {
    // The group is looked up by section because its header text was composed on loading, with the
    // count in it.
    const auto group = kq_groupAt(dataSource_, section);
    if (!group) return nullptr;
    auto header = MCSimpleTableViewHeaderFooterView::headerFooterWithTableView(tableView);
    header->setTitleLabelPadding(10);
    header->titleLabel()->setText(group->header.value_or(""));
    // The divisor 255.0 forces floating-point division; with integers 230 / 255 would be 0 and the
    // header black.
    header->contentView()->setBackgroundColor(UIColor::colorWithRed(230 / 255.0, 230 / 255.0, 230 / 255.0, 1));
    return header;
}
