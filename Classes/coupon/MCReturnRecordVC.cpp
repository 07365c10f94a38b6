/*
 * Shows the records grouped by day. viewDidLoad starts the first read and then listens for the
 * update notification, which starts further reads; each read ends in recordsArrived, which
 * rebuilds the day maps and days_ and reloads the table. The table callbacks turn a section number
 * into a day through days_, then look that day up in the maps, so the four containers have to
 * change together.
 */
#include "Classes/coupon/MCReturnRecordVC.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCDBManager.h"
#include "Classes/returncoupon/MCSendCouponInfo.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/UIView+KTAniamtion.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>
#include <limits>

namespace {
} // namespace

// Both the database callback and the observer block capture `this` and are wrapped with alive_, so
// the flag is cleared first, and the observer is then removed if viewDidLoad ever registered one.
MCReturnRecordVC::~MCReturnRecordVC() {
    *alive_ = false;
    if (updateToken_) NSNotificationCenter::defaultCenter().removeObserver(updateToken_);
}

void MCReturnRecordVC::registerStoryboard() {
    MCRegisterScreen<MCReturnRecordVC>(kStoryboardName, kStoryboardIdentifier);
}

void MCReturnRecordVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    auto table = std::make_shared<UITableView>(root->bounds(), UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
    root->addSubview(table);
    // The root view owns the table; tableView_ is weak, which is why its users lock it and check
    // the result.
    tableView_ = table;
    setView(root);
}

void MCReturnRecordVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("返券"));
    auto table = tableView_.lock();
    // Taken once per load and before the first read, because the section headers pass it to
    // dayText.
    currentYear_ = MCCouponRecordLayout::currentYear();
    dateAndCount_.clear();
    dateAndCost_.clear();
    dicts_.clear();
    if (table) {
        table->setDelegate(static_cast<UITableViewDelegate*>(this));
        table->setDataSource(static_cast<UITableViewDataSource*>(this));
        table->setBackgroundColor(UIColor::whiteColor());
        table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
        table->setBounces(false);
    }
    view()->setBackgroundColor(UIColor::whiteColor());
    initData();
    updateToken_ = NSNotificationCenter::defaultCenter().addObserverForName(
        MCReturnCouponHasUpdated, nullptr,
        KQWhileAlive(alive_, [this](const NSNotification& notification) { notificationHandler(notification); }));
}

void MCReturnRecordVC::notificationHandler(const NSNotification& notification) {
    if (notification.name == MCReturnCouponHasUpdated) initData();
}

// Can be called again while an earlier read is under way: pendingReads_ counts the reads, and each
// arrival replaces the whole content instead of adding to it.
void MCReturnRecordVC::initData() {
    ++pendingReads_;
    auto op = MCDBManager::sharedInstance()->getReturnCouponRecord(
        KQWhileAlive(alive_, [this](std::vector<std::shared_ptr<MCSendCouponInfo>> records) {
            --pendingReads_;
            recordsArrived(records);
        }));
    // Without an operation the count raised above is taken back here instead of in the callback.
    if (!op) --pendingReads_;
}

void MCReturnRecordVC::recordsArrived(const std::vector<std::shared_ptr<MCSendCouponInfo>>& records) {
    if (records.empty()) {
        // Rows already shown stay when a later read finds nothing, and an empty state already on
        // screen is not added a second time.
        if (hadRecords_ || emptyView_.lock() || emptyLabel_.lock()) return;
        auto state = MCCouponRecordLayout::makeEmptyState();
        view()->addSubview(state.imageView);
        view()->addSubview(state.label);
        // The view holds the image and the label; these weak pointers only serve to find them
        // again for removal.
        emptyView_ = state.imageView;
        emptyLabel_ = state.label;
        return;
    }
    hadRecords_ = true;
    dateAndCount_.clear();
    dateAndCost_.clear();
    dicts_.clear();
    // Sums up per day and keeps the records of a day in the order they arrived. Two records of one
    // day with 2 and 1 coupons and amounts "35.5" and "120" give the header numbers 3 and 155.
    for (const auto& record : records) {
        if (!record) continue;
        const std::string day = MCCouponRecordLayout::dayKey(record->creatTime.value_or(""));
        const NSInteger returned = MCReturnRecordCouponCount(*record);
        const NSInteger spent = MCReturnRecordConsumeCount(*record);
        auto frame = std::make_shared<MCReturnRecordFrame>();
        frame->setInfo(record);
        // The three maps gain a day in the same step, so looking in one of them is enough to know
        // whether the day exists in all.
        if (dateAndCost_.count(day)) {
            dateAndCost_[day] = saturatingAdd(dateAndCost_[day], spent);
            dateAndCount_[day] = saturatingAdd(dateAndCount_[day], returned);
            dicts_[day].push_back(frame);
        } else {
            dateAndCost_[day] = spent;
            dateAndCount_[day] = returned;
            dicts_[day] = {frame};
        }
    }
    // The map yields its keys in ascending text order, so reversing them puts the newest day first
    // as long as the day keys sort like dates.
    days_.clear();
    for (const auto& [day, count] : dateAndCount_) days_.push_back(day); // ascending
    std::reverse(days_.begin(), days_.end());

    // Reloaded only after days_ and the maps agree again, since the reload makes the table ask for
    // sections and rows anew.
    if (auto table = tableView_.lock()) table->reloadData();
    if (auto v = emptyView_.lock()) v->removeFromSuperview();
    if (auto l = emptyLabel_.lock()) l->removeFromSuperview();
    emptyView_.reset();
    emptyLabel_.reset();
    kt_fadeWithDuration(*view(), 0.25);
}

// Gives null for a section out of range. The pointer leads into dicts_, so it must not be kept
// across recordsArrived, which clears that map.
const std::vector<std::shared_ptr<MCReturnRecordFrame>>* MCReturnRecordVC::rowsOf(NSInteger section) const {
    if (section < 0 || static_cast<std::size_t>(section) >= days_.size()) return nullptr;
    auto it = dicts_.find(days_[static_cast<std::size_t>(section)]);
    return it == dicts_.end() ? nullptr : &it->second;
}

NSInteger MCReturnRecordVC::numberOfSectionsInTableView(UITableView&) { return static_cast<NSInteger>(days_.size()); }

NSInteger MCReturnRecordVC::numberOfRowsInSection(UITableView&, NSInteger section) {
    const auto* rows = rowsOf(section);
    return rows ? static_cast<NSInteger>(rows->size()) : 0;
}

std::shared_ptr<UITableViewCell> MCReturnRecordVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                        const NSIndexPath& indexPath) {
    auto cell = MCReturnRecordCell::cellWithTabelView(tableView);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    const auto* rows = rowsOf(indexPath.section);
    // The row is checked for being negative before the cast, which would otherwise turn -1 into a
    // huge index.
    if (rows && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rows->size())
        cell->setDataFrame((*rows)[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

std::optional<double> MCReturnRecordVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    const auto* rows = rowsOf(indexPath.section);
    if (!rows || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows->size()) return 0.0;
    // The height was computed when the frame got its record, so nothing is measured while
    // scrolling.
    return (*rows)[static_cast<std::size_t>(indexPath.row)]->cellHeight();
}

std::optional<double> MCReturnRecordVC::heightForHeaderInSection(UITableView&, NSInteger) {
    return MCCouponRecordLayout::kHeaderHeight;
}

std::optional<double> MCReturnRecordVC::heightForFooterInSection(UITableView&, NSInteger) {
    return MCCouponRecordLayout::kFooterHeight;
}

// Both totals are looked up with find, not with [], so drawing a header cannot add a day to the
// maps.
std::shared_ptr<UIView> MCReturnRecordVC::viewForHeaderInSection(UITableView& tableView, NSInteger section) {
    if (section < 0 || static_cast<std::size_t>(section) >= days_.size()) return nullptr;
    const std::string& day = days_[static_cast<std::size_t>(section)];
    const auto count = dateAndCount_.find(day);
    const auto cost = dateAndCost_.find(day);
    return MCCouponRecordLayout::dayHeaderView(
        tableView.bounds().size.width,
        {MCCouponRecordLayout::dayText(day, currentYear_),
         "返券:" + std::to_string(count == dateAndCount_.end() ? 0 : count->second),
         "消费:￥" + std::to_string(cost == dateAndCost_.end() ? 0 : cost->second)},
        {15, 20});
}
