/*
 * Loads verification records page by page and shows them in one table section per day. Answers
 * pass through group, which files each record under its day in two maps with the same keys:
 * headDateSource_ holds the day's count and dataSource_ its laid-out rows. The table callbacks
 * find their section through days, so both maps must change together and be followed by
 * reloadData. A first page replaces what is there, later pages add to it, and the shared param_
 * carries the page index between requests.
 */
#include "Classes/coupon/MCCheckRecordVC.h"

#include "Classes/core/MCRefreshViews.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/coupon/MCVerifyCouponDetailVC.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>

void MCCheckRecordVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kStoryboardName);
    // The check makes repeated calls harmless and keeps a registration that is already there.
    if (!sb->hasViewController(kStoryboardIdentifier))
        sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCCheckRecordVC>(); });
    MCVerifyCouponDetailVC::registerStoryboard();
}

GetVertifyCouponRecordParam& MCCheckRecordVC::param() {
    // Created on first use and then kept, because loadMore counts on from the page index that the
    // last request left in it.
    if (!param_) param_ = std::make_shared<GetVertifyCouponRecordParam>();
    return *param_;
}

void MCCheckRecordVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    tableView_ = std::make_shared<UITableView>(root->bounds(), UITableViewStyle::Plain);
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None); // the rows draw their own line
    root->addSubview(tableView_);
    setView(root);
}

void MCCheckRecordVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("验券"));
    headDateSource_.clear();
    dataSource_.clear();
    currentYear_ = MCCouponRecordLayout::currentYear();
    setTableVIew();
    loadData();
    setupRefreshView();
}

void MCCheckRecordVC::setTableVIew() {
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
    view()->setBackgroundColor(UIColor::whiteColor());
}

void MCCheckRecordVC::setupRefreshView() {
    MCAddRefreshViews(this, *tableView_);
    // The first request has already asked for a hidden footer, but before the refresh views were
    // added, so it is hidden again here.
    setFooterHidden(true);
}

void MCCheckRecordVC::setFooterHidden(bool hidden) { MCSetRefreshFooterHidden(*tableView_, hidden); }

void MCCheckRecordVC::loadData() {
    replaceHud(hud_, "正在查询验券记录，请稍候...", view());
    if (hud_) hud_->removeFromSuperViewOnHide = true;
    requestFirstPage(false);
}

void MCCheckRecordVC::reloadData() { requestFirstPage(true); }

void MCCheckRecordVC::requestFirstPage(bool pulled) {
    // The index goes back before the request is built, so a pull after several pages starts from
    // the first page again.
    param().resetPageIndex();
    setFooterHidden(true);
    MCCouponManager::sharedInstance()->getVertifyCouponRecord(
        param(),
        KQWhileAlive(this, [pulled](const auto& self,
                                    const std::optional<std::vector<std::shared_ptr<MCVertifyCouponInfo>>>& records,
                                    const std::string& code) {
            self->firstPageArrived(records, code, pulled);
            // Each way of starting has its own busy sign to end: the pulled header for a refresh,
            // the HUD for the first load. This happens on success and failure alike.
            if (pulled) kt_refreshHeaderFinishAction(*self->tableView_);
            else if (self->hud_) self->hud_->hide(true);
        }));
}

void MCCheckRecordVC::firstPageArrived(const std::optional<std::vector<std::shared_ptr<MCVertifyCouponInfo>>>& records,
                                       const std::string& code, bool pulled) {
    // After an empty answer the table stays hidden until the screen opens again.
    if (!emptyView_) tableView_->setHidden(false);
    if (code == "00") {
        // The old rows are dropped only once a good answer is in. After a failed refresh the
        // earlier records therefore stay in the maps and are shown again by the reload below.
        headDateSource_.clear();
        dataSource_.clear();
        if (records && !records->empty()) {
            setFooterHidden(false);
            for (const auto& record : *records) group(record);
        } else {
            showEmptyState(pulled);
        }
    } else {
        showTextHud("查询记录失败", view(), 0.75);
    }
    tableView_->reloadData();
}

void MCCheckRecordVC::showEmptyState(bool pulled) {
    // emptyView_ doubles as the mark that an empty answer has been shown. The two views are built
    // once, and a further empty answer only hides the table again.
    if (!emptyView_) {
        auto state = pulled ? MCCouponRecordLayout::makeEmptyState(150, NSTextAlignment::Natural)
                            : MCCouponRecordLayout::makeEmptyState();
        emptyView_ = state.imageView;
        emptyLabel_ = state.label;
        view()->addSubview(emptyView_);
        view()->addSubview(emptyLabel_);
    }
    tableView_->setHidden(true);
}

void MCCheckRecordVC::loadMore() {
    // The index moves ahead of the request and is taken back on failure. If page 3 fails while
    // page 2 was the last one loaded, the index returns to 2 and the next try asks for 3 again,
    // leaving no gap.
    param().nextPage();
    MCCouponManager::sharedInstance()->getVertifyCouponRecord(
        param(),
        KQWhileAlive(this, [](const auto& self, const std::optional<std::vector<std::shared_ptr<MCVertifyCouponInfo>>>& records,
                     const std::string& code) {
                if (code != "00") {
                    self->param().previousPage();
                    const auto nav = self->navigationController();
                    showTextHud("查询记录失败", nav ? nav->view() : self->view(), 0.75);
                    kt_refreshFooterFinishAction(*self->tableView_);
                    return;
                }
                const std::size_t n = records ? records->size() : 0;
                if (n > 0) {
                    self->setFooterHidden(false);
                    for (const auto& record : *records) self->group(record);
                    self->tableView_->reloadData();
                }
                kt_refreshFooterFinishAction(*self->tableView_);
                // A page that is not full is taken for the last one. If the records end exactly on
                // a full page, no notice appears yet; the next request brings none, and 0 is below
                // the page step, so it appears then.
                if (n < static_cast<std::size_t>(GetVertifyCouponRecordParam::kPageStep))
                    if (auto footer = std::dynamic_pointer_cast<MCRefreshFooter>(kt_refreshFooter(*self->tableView_)))
                        footer->showEmptyNotice(kNoMoreNoticeSeconds);
            }));
}

void MCCheckRecordVC::group(const std::shared_ptr<MCVertifyCouponInfo>& record) {
    if (!record) return;
    const std::string day = MCCouponRecordLayout::dayKey(record->useTime.value_or(""));
    // The first record of a day decides the figure in the header, and later ones leave it alone. A
    // day split over two pages keeps its section, with the new rows added at its end.
    if (!headDateSource_.count(day)) headDateSource_[day] = record->sameDaycouponCount.value_or(""); // unknown: no figure
    auto frame = std::make_shared<MCCheckRecordFrame>();
    // The layout is computed here, once for each record, so the height callback only has to read
    // it.
    frame->setInfo(record);
    dataSource_[day].push_back(frame);
}

std::vector<std::string> MCCheckRecordVC::days() const {
    std::vector<std::string> keys;
    for (const auto& [day, count] : headDateSource_) keys.push_back(day); // ascending
    // The greatest key comes first and becomes section 0. With the three keys a, b and c, section
    // 0 is c and section 2 is a.
    std::reverse(keys.begin(), keys.end());
    return keys;
}

// The result points into dataSource_, so it must not be kept past a change that clears the map. An
// unknown section gives null, which the callers treat as having no rows.
const std::vector<std::shared_ptr<MCCheckRecordFrame>>* MCCheckRecordVC::rowsOf(NSInteger section) const {
    const auto keys = days();
    if (section < 0 || static_cast<std::size_t>(section) >= keys.size()) return nullptr;
    auto it = dataSource_.find(keys[static_cast<std::size_t>(section)]);
    return it == dataSource_.end() ? nullptr : &it->second;
}

NSInteger MCCheckRecordVC::numberOfSectionsInTableView(UITableView&) {
    // Counting the header map is enough, because group gives every day in it at least one row.
    return static_cast<NSInteger>(headDateSource_.size());
}

NSInteger MCCheckRecordVC::numberOfRowsInSection(UITableView&, NSInteger section) {
    const auto* rows = rowsOf(section);
    return rows ? static_cast<NSInteger>(rows->size()) : 0;
}

std::shared_ptr<UITableViewCell> MCCheckRecordVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                       const NSIndexPath& indexPath) {
    auto cell = MCCheckRecordCell::cellWithTabelView(tableView);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    const auto* rows = rowsOf(indexPath.section);
    if (rows && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rows->size())
        cell->setDataFrame((*rows)[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

std::optional<double> MCCheckRecordVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    const auto* rows = rowsOf(indexPath.section);
    if (!rows || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows->size()) return 0.0;
    return (*rows)[static_cast<std::size_t>(indexPath.row)]->cellHeight();
}

std::optional<double> MCCheckRecordVC::heightForHeaderInSection(UITableView&, NSInteger) {
    return MCCouponRecordLayout::kHeaderHeight;
}

std::optional<double> MCCheckRecordVC::heightForFooterInSection(UITableView&, NSInteger) {
    return MCCouponRecordLayout::kFooterHeight;
}

std::shared_ptr<UIView> MCCheckRecordVC::viewForHeaderInSection(UITableView& tableView, NSInteger section) {
    const auto keys = days();
    if (section < 0 || static_cast<std::size_t>(section) >= keys.size()) return nullptr;
    const std::string& day = keys[static_cast<std::size_t>(section)];
    // The lookup with at cannot throw, since the day was just taken from the same map. An unknown
    // count is stored as an empty text, which leaves the label "验券:" without a figure.
    return MCCouponRecordLayout::dayHeaderView(
        tableView.bounds().size.width,
        {MCCouponRecordLayout::dayText(day, currentYear_), "验券:" + headDateSource_.at(day)}, {15});
}

void MCCheckRecordVC::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    const auto* rows = rowsOf(indexPath.section);
    if (rows && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rows->size()) {
        const auto& info = (*rows)[static_cast<std::size_t>(indexPath.row)]->info();
        auto detail = std::dynamic_pointer_cast<MCVerifyCouponDetailVC>(
            UIStoryboard::storyboardWithName(kStoryboardName)->instantiateViewControllerWithIdentifier(
                MCVerifyCouponDetailVC::kStoryboardIdentifier));
        if (detail && info && navigationController()) {
            // The record's values are handed over before the push, so the detail screen has them
            // when its view loads. Missing coupon lines or phones become empty lists, while the
            // optional texts may stay unset.
            detail->deskNo = info->deskNo;
            detail->count = info->couponCount;
            detail->rules = info->couponDesc.value_or(std::vector<std::shared_ptr<MCVertifyRuleInfo>>{});
            detail->phoneNumber = info->phone;
            detail->verifyTime = info->useTime;
            detail->phones = info->phoneList.value_or(std::vector<std::string>{});
            navigationController()->pushViewController(detail, true);
        }
    }
    // Runs even when no detail screen was pushed, so the tapped row does not stay selected.
    tableView.deselectRowAtIndexPath(indexPath, true);
}
