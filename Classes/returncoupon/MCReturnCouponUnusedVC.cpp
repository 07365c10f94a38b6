/*
 * Lists the unused return coupons page by page under the periods of the server's summary. Each
 * page is appended to the flat list ungroupedCoupons_, from which dataSource_, the groups the
 * table shows, is rebuilt in full. startRecordIndex_ moves on only after a page that held coupons,
 * so a failed or empty load asks for the same records next time. Once a loaded coupon has seven
 * days or fewer left, a bar button opens the notice screen with a type worked out from the flat
 * list.
 */
#include "Classes/returncoupon/MCReturnCouponUnusedVC.h"

#include "Classes/core/MCSimpleTableViewHeaderFooterView.h"
#include "Classes/core/UITableView+MCPlainList.h"
#include "Classes/kits/KQTableGroupData+Lookup.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCScreenAs.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Classes/report/MCReportManager.h"
#include "Classes/returncoupon/MCUnusedCouponNoticeSettingVC.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>

// The two screens are registered only if absent, so a second call keeps the first factories; the
// segue that joins them is registered on each call.
void MCReturnCouponUnusedVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kStoryboardName);
    if (!sb->hasViewController(kStoryboardIdentifier))
        sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCReturnCouponUnusedVC>(); });
    if (!sb->hasViewController(MCUnusedCouponNoticeSettingVC::kStoryboardIdentifier))
        sb->registerViewController(MCUnusedCouponNoticeSettingVC::kStoryboardIdentifier,
                                   [] { return std::make_shared<MCUnusedCouponNoticeSettingVC>(); });
    sb->registerSegue(kStoryboardIdentifier, kNoticeSegue, MCUnusedCouponNoticeSettingVC::kStoryboardIdentifier);
}

// tableView_ is a weak reference: the view hierarchy owns the table, and the methods that use the
// field lock it and allow for null.
void MCReturnCouponUnusedVC::loadView() { setView(mc_plainListRoot(tableView_)); }

void MCReturnCouponUnusedVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // Records are counted from 1. This must be set before loadDataNeedHud, which sends it with the
    // request.
    startRecordIndex_ = 1;
    setTitle(std::string("未使用的返券"));
    setupTableView();
    loadDataNeedHud(true);
}

void MCReturnCouponUnusedVC::setupTableView() {
    auto table = tableView_.lock();
    if (!table) return;
    mc_setupPlainList(*table, this, this);
    table->setSectionHeaderHeight(30);
    mc_addLoadMoreFooter(
        *table, KQWhileAlive(this, [](const auto& self) { self->loadDataNeedHud(false); }));
}

// Deals the coupons out by count alone, so they must come in the order of the summary's periods.
// With counts 2, 0 and 3 and four coupons loaded, the first group takes coupons 0 and 1, the
// second period is skipped, and the third takes 2 and 3 while its subtitle still says "3张".
std::vector<std::shared_ptr<MCReportUnusedCouponGroup>> MCReturnCouponUnusedVC::groupsFrom(
    const std::vector<std::shared_ptr<MCNotUsedReturnCouponStatisticsByCycle>>& summary,
    const std::vector<std::shared_ptr<MCUnusedReturnCoupon>>& coupons) {
    std::vector<std::shared_ptr<MCReportUnusedCouponGroup>> groups;
    const std::size_t n = coupons.size();
    std::size_t o = 0;
    for (const auto& item : summary) {
        // A period without coupons (or with a count that is no count) takes none.
        if (!item || item->count <= 0) continue;
        const auto count = static_cast<std::size_t>(item->count);
        // A period that begins beyond the loaded coupons gets no group yet; it appears once a
        // later page reaches it.
        if (n > o) {
            auto group = std::make_shared<MCReportUnusedCouponGroup>();
            group->header = item->cycleDesc;
            group->subTitle = std::to_string(item->count) + "张";
            const std::size_t take = std::min(count, n - o);
            for (std::size_t i = o; i < o + take; ++i) group->items.emplace_back(coupons[i]);
            groups.push_back(group);
        }
        // The offset moves by the period's full count, not by what was taken. It stops at SIZE_MAX
        // because a wrapped offset would point back into the list and show coupons twice.
        o = count > SIZE_MAX - o ? SIZE_MAX : o + count;
    }
    return groups;
}

// Adds 1 if a coupon has at most three days left and 2 if one has four to seven: days 2 and 6 give
// 3, day 5 alone gives 2, day 10 alone gives 0. The entries must not be null, as they are
// dereferenced unchecked.
NSInteger MCReturnCouponUnusedVC::noticeTypeOf(const std::vector<std::shared_ptr<MCUnusedReturnCoupon>>& coupons) {
    const bool soon = std::any_of(coupons.begin(), coupons.end(), [](const auto& c) { return c->expiredDays <= 3; });
    const bool week = std::any_of(coupons.begin(), coupons.end(),
                                  [](const auto& c) { return c->expiredDays > 3 && c->expiredDays <= 7; });
    return (soon ? 1 : 0) + (week ? 2 : 0);
}

void MCReturnCouponUnusedVC::loadDataNeedHud(bool needHud) {
    std::shared_ptr<ProgressHud> hud;
    if (needHud) hud = showHud("正在获取数据，请稍候...", view());
    // The callback holds the screen strongly, so the screen lives until the answer has been
    // handled. A null hud tells the callback that this was a later page.
    auto self = std::static_pointer_cast<MCReturnCouponUnusedVC>(shared_from_this());
    MCReportManager::sharedInstance()->loadUnusedReturnCouponList(
        startRecordIndex_, kPageSize,
        [self, hud](const std::string& code, const MCRecordList<MCUnusedReturnCoupon>& coupons,
                    const MCRecordList<MCNotUsedReturnCouponStatisticsByCycle>& summary) {
            auto table = self->tableView_.lock();
            // Done before the early returns, so the footer's loading state ends on failure and on
            // an empty page too.
            if (table) kt_refreshFooterFinishAction(*table);
            if (code != "00") {
                // A later page says so as well, in a short text HUD.
                if (hud) hideWithError(hud, "获取未使用返券数据失败！");
                else showTextHud("获取未使用返券数据失败！", self->view(), 0.6);
                return;
            }
            // Nulls are dropped here, which is what lets noticeTypeOf and the day checks use the
            // entries of ungroupedCoupons_ without a test.
            std::vector<std::shared_ptr<MCUnusedReturnCoupon>> page;
            if (coupons)
                for (const auto& c : *coupons)
                    if (c) page.push_back(c);
            if (page.empty()) {
                if (hud) hud->hide(true);
                showTextHud("没有更多数据...", self->view(), 0.6);
                return;
            }
            if (hud) hud->hide(true);
            self->ungroupedCoupons_.insert(self->ungroupedCoupons_.end(), page.begin(), page.end());
            self->dataSource_.clear();
            // Looks at the whole list, not just the new page. The limit of seven days matches
            // noticeTypeOf, so a tap on the button finds a type other than 0.
            const bool expiresInAWeek = std::any_of(self->ungroupedCoupons_.begin(), self->ungroupedCoupons_.end(),
                                                    [](const auto& c) { return c->expiredDays <= 7; });
            if (expiresInAWeek && !self->navigationItem()->rightBarButtonItem()) {
                self->navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithTitle(
                    "短信提醒", UIBarButtonItemStyle::Plain,
                    KQWhileAlive(self, [](const auto& self, UIBarButtonItem&) { self->toSendNoticeSetting(); })));
            }
            std::vector<std::shared_ptr<MCNotUsedReturnCouponStatisticsByCycle>> cycles;
            if (summary)
                for (const auto& s : *summary)
                    if (s) cycles.push_back(s);
            // All coupons are regrouped because a page can end inside a period: with a count of 30
            // and pages of 20, the group shows 20 rows first and 30 after the next page.
            self->dataSource_ = groupsFrom(cycles, self->ungroupedCoupons_);
            // A first page of 20 coupons moves the index from 1 to 21.
            self->startRecordIndex_ += static_cast<NSInteger>(page.size());
            if (table) table->reloadData();
        });
}

void MCReturnCouponUnusedVC::toSendNoticeSetting() {
    const NSInteger type = noticeTypeOf(ungroupedCoupons_);
    if (type == 0) return;
    // The type travels as an NSInteger inside std::any; prepareForSegue must cast to exactly that
    // type.
    performSegueWithIdentifier(kNoticeSegue, std::any(type));
}

void MCReturnCouponUnusedVC::prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) {
    if (segue.identifier() != kNoticeSegue) return;
    auto notice = MCScreenAs<MCUnusedCouponNoticeSettingVC>(segue.destinationViewController());
    if (!notice) return;
    // The pointer form of any_cast gives null for another type instead of throwing, and the notice
    // type is then not set.
    if (const auto* type = std::any_cast<NSInteger>(&sender)) notice->setNoticeType(*type);
}

std::shared_ptr<MCUnusedReturnCoupon> MCReturnCouponUnusedVC::couponAt(const NSIndexPath& indexPath) const {
    return kq_groupItemAt<MCUnusedReturnCoupon>(dataSource_, indexPath.section, indexPath.row);
}

NSInteger MCReturnCouponUnusedVC::numberOfSectionsInTableView(UITableView&) {
    return static_cast<NSInteger>(dataSource_.size());
}

NSInteger MCReturnCouponUnusedVC::numberOfRowsInSection(UITableView&, NSInteger section) {
    return kq_groupRowCount(dataSource_, section);
}

std::shared_ptr<UITableViewCell> MCReturnCouponUnusedVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                             const NSIndexPath& indexPath) {
    auto cell = MCReportUnusedCouponCell::cellWithTableView(tableView);
    cell->setData(couponAt(indexPath));
    return cell;
}

std::optional<double> MCReturnCouponUnusedVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return MCReportUnusedCouponCell::kHeight;
}

// In UIKit this answer takes precedence over the table's sectionHeaderHeight, so keep it equal to
// the 30 in setupTableView.
std::optional<double> MCReturnCouponUnusedVC::heightForHeaderInSection(UITableView&, NSInteger) { return 30; }

std::shared_ptr<UIView> MCReturnCouponUnusedVC::viewForHeaderInSection(UITableView& tableView, NSInteger section) {
    const auto group = kq_groupAt(dataSource_, section);
    if (!group) return nullptr;
    auto header = MCSimpleTableViewHeaderFooterView::headerFooterWithTableView(tableView);
    header->setTitleLabelPadding(15);
    header->titleLabel()->setText(group->header.value_or(""));
    // This is the period's full count and can exceed the rows below it while further pages are
    // still to be loaded.
    header->subTitleLabel()->setText(group->subTitle.value_or(""));
    header->contentView()->setBackgroundColor(UIColor::colorWithRed(230 / 255.0, 230 / 255.0, 230 / 255.0, 1));
    return header;
}
