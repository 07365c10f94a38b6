/*
 * Queries the coupons for `param`, lets the user choose among the usable ones and passes the
 * choice to a verification screen. The query's answer goes to queryAnswered, which shows one of
 * three stacked views; a list of usable coupons is then grouped on a background queue and
 * installed on the main thread. `currIndex_` (0 single list, 1 usable, 2 used, 3 unusable) tells
 * the table callbacks which data to read and which confirm button to update, so it has to be set
 * before a table is reloaded. `choice_` holds the selection, and `needsReload_` makes the screen
 * start over when it next appears.
 */
#include "Classes/coupon/MCCheckCouponDetailVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/coupon/MCUnusableCouponCell.h"
#include "Classes/coupon/MCusedCouponCell.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSOperationQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {

// The server's answer to a code that names no coupon: an answer, not a failure.
constexpr const char* kNoSuchCoupon = "02";

UIColorPtr tabSelectedColor() { return rgb(18, 105, 211); }
UIColorPtr greyTextColor() { return rgb(156, 156, 156); }

std::size_t couponCount(const MCAllCouponsFromQuery::Coupons& list) { return list ? list->size() : 0; }

// The row counts come from the answer's count fields, not from the lists, so the row is checked
// against the list here. The result is null for an absent list, a row out of range or a null
// entry, and callers must test it.
std::shared_ptr<MCCouponQueryResultBean> entryOf(const MCAllCouponsFromQuery::Coupons& list, NSInteger row) {
    if (!list || row < 0 || static_cast<std::size_t>(row) >= list->size()) return nullptr;
    return (*list)[static_cast<std::size_t>(row)];
}

// Short values get the larger font: "50" has two UTF-16 units and gets 24, "100" has three and
// gets 21. A missing detail counts as empty and gets 24.
double valueFontSize(const MCCouponQueryResultBean& c) {
    return UTF16::length(c.couponDetail.value_or("")) < 3 ? 24 : 21;
}

// A missing or unlisted status ends at the last image, so there is a corner image name for every
// coupon.
std::string unusableCorner(const std::optional<std::string>& useStatus) {
    if (useStatus == "3") return "no_start_corner";
    if (useStatus == "6") return "peridod_pass_corner";
    if (useStatus == "4") return "reject_corner";
    return "use_limit_corner";
}

constexpr const char* kConfirmTitle = "确定";

// The title on the button's label and for its normal state.
void showTitle(UIButton& button, const std::string& title) {
    button.titleLabel()->setText(title);
    button.setTitle(title, UIControlStateNormal);
}

std::shared_ptr<UIButton> makeButton(const std::string& title, const CGRect& frame) {
    auto b = UIButton::buttonWithType(UIButtonType::Custom);
    b->setFrame(frame);
    b->setTitle(title, UIControlStateNormal);
    return b;
}

std::shared_ptr<UILabel> centredLabel(const CGRect& frame, const std::string& text) {
    auto l = std::make_shared<UILabel>(frame);
    l->setText(text);
    l->setTextAlignment(NSTextAlignment::Center);
    l->setTextColor(greyTextColor());
    l->setFont(UIFont::systemFontOfSize(15));
    return l;
}

} // namespace

MCCheckCouponDetailVC::~MCCheckCouponDetailVC() = default;

void MCCheckCouponDetailVC::registerStoryboard() {
    MCRegisterScreen<MCCheckCouponDetailVC>(kStoryboardName, kStoryboardIdentifier);
}

// Stacks three screen-sized views in the root: the "no coupons" notice, a single list, and a list
// with three tabs. They are built here because viewDidLoad and the steps it starts use the tables
// and buttons without null checks.
void MCCheckCouponDetailVC::loadView() {
    const CGRect bounds = UIScreen::mainScreen().bounds();
    const double w = bounds.size.width;
    const double h = bounds.size.height;
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::whiteColor());

    noCouponsView_ = std::make_shared<UIView>(bounds);
    noCouponsView_->addSubview(centredLabel(CGRectMake(0, h / 3, w, 30), "没有查询到优惠券"));
    root->addSubview(noCouponsView_);

    singleView_ = std::make_shared<UIView>(bounds);
    singleTableView_ = std::make_shared<UITableView>(CGRectMake(0, 0, w, h), UITableViewStyle::Plain);
    singleView_->addSubview(singleTableView_);
    // The button begins 7.5 points into the bottom bar and leaves 15 points at either side: on a
    // screen 320 wide it is 290 wide.
    singleBtn_ = makeButton(kConfirmTitle, CGRectMake(15, h - kButtonBarHeight + 7.5, w - 30, 40));
    singleBtn_->setBackgroundColor(tabSelectedColor());
    // The handler captures a plain `this`. The screen owns the button, so a strong reference in
    // the handler would form a cycle and keep both alive.
    singleBtn_->addTarget(this, [this](UIControl&) { singleSure(); }, UIControlEventTouchUpInside);
    singleView_->addSubview(singleBtn_);
    root->addSubview(singleView_);

    viewpagerView_ = std::make_shared<UIView>(bounds);
    const double tabWidth = w / 3;
    usableBtn_ = makeButton("可用", CGRectMake(0, 0, tabWidth, kTabHeight));
    usedBtn_ = makeButton("已用", CGRectMake(tabWidth, 0, tabWidth, kTabHeight));
    unusableBtn_ = makeButton("不可用", CGRectMake(2 * tabWidth, 0, tabWidth, kTabHeight));
    // The tags equal the tab indexes that paintTabs and switchTab take: 1 usable, 2 used, 3
    // unusable.
    usableBtn_->setTag(1);
    usedBtn_->setTag(2);
    unusableBtn_->setTag(3);
    usableBtn_->setBackgroundImage(UIImage::imageNamed("tab_bg"), UIControlStateNormal);
    usableBtn_->setTitleColor(tabSelectedColor(), UIControlStateNormal);
    usedBtn_->setTitleColor(greyTextColor(), UIControlStateNormal);
    unusableBtn_->setTitleColor(greyTextColor(), UIControlStateNormal);
    usableBtn_->addTarget(this, [this](UIControl&) { usableClick(); }, UIControlEventTouchUpInside);
    usedBtn_->addTarget(this, [this](UIControl&) { usedClick(); }, UIControlEventTouchUpInside);
    unusableBtn_->addTarget(this, [this](UIControl&) { unusableClick(); }, UIControlEventTouchUpInside);
    for (const auto& b : {usableBtn_, usedBtn_, unusableBtn_}) viewpagerView_->addSubview(b);
    viewpagerTableView_ =
        std::make_shared<UITableView>(CGRectMake(0, kTabHeight, w, h - kTabHeight), UITableViewStyle::Plain);
    viewpagerView_->addSubview(viewpagerTableView_);
    viewpagerNodata_ = std::make_shared<UIView>(CGRectMake(0, kTabHeight, w, h - kTabHeight));
    // This label's parent starts kTabHeight down, so that height is subtracted again: kTabHeight +
    // (h / 3 - kTabHeight) puts the text at h / 3, level with the notice in noCouponsView_.
    viewpagerNodata_->addSubview(centredLabel(CGRectMake(0, h / 3 - kTabHeight, w, 30), "暂无优惠券"));
    viewpagerView_->addSubview(viewpagerNodata_);
    viewpagerBtn_ = makeButton(kConfirmTitle, CGRectMake(15, h - kButtonBarHeight + 7.5, w - 30, 40));
    viewpagerBtn_->setBackgroundColor(tabSelectedColor());
    viewpagerBtn_->addTarget(this, [this](UIControl&) { viewpagerSure(); }, UIControlEventTouchUpInside);
    viewpagerView_->addSubview(viewpagerBtn_);
    root->addSubview(viewpagerView_);

    const unsigned fill = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;
    for (UIView* v : {noCouponsView_.get(), singleView_.get(), viewpagerView_.get(), viewpagerNodata_.get(),
                      static_cast<UIView*>(singleTableView_.get()), static_cast<UIView*>(viewpagerTableView_.get())})
        v->setAutoresizingMask(fill);
    // The flexible top margin keeps the confirm buttons at the bottom edge when the height
    // changes.
    for (UIView* v : {singleBtn_.get(), viewpagerBtn_.get()})
        v->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);

    setView(root);
    // Both setters read the bounds of the container views, so they run after the views exist. The
    // tables start at full height and give up room once a button needs it.
    setSingleTableViewBottom(0);
    setTableViewBottom(0);
}

void MCCheckCouponDetailVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("选择优惠券"));
    // State is cleared before the query starts, so the answer is stored into a fresh choice.
    initParam();
    initData();
}

void MCCheckCouponDetailVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    // The flag is set by the `answered` callback that checkCoupon hands to the next screen. Coming
    // back without that callback having run keeps the present list and selection.
    if (needsReload_) reload();
}

void MCCheckCouponDetailVC::reload() {
    needsReload_ = false;
    // initParam sets `currIndex_` to 1 without touching the tabs, and switchTab(1) would then
    // return early, so the first tab has to be painted here.
    paintTabs(1);
    initParam();
    // The choice starts again with the answer, so the buttons do too: they
    // say what a fresh screen says until the answer chooses in advance.
    for (UIButton* button : {singleBtn_.get(), viewpagerBtn_.get()}) showTitle(*button, kConfirmTitle);
    setSingleTableViewBottom(0);
    setTableViewBottom(0);
    initData();
}

void MCCheckCouponDetailVC::initParam() {
    currIndex_ = 1;
    usableCount_ = usedCount_ = invalidCount_ = 0;
    // An empty answer instead of null lets switchTab and the table callbacks read the counts and
    // lists before the query has answered.
    allCouponsFromQuery_ = std::make_shared<MCAllCouponsFromQuery>();
    choice_ = MCCouponChoice();
    for (const auto& table : {singleTableView_, viewpagerTableView_}) {
        table->setDataSource(static_cast<UITableViewDataSource*>(this));
        table->setDelegate(static_cast<UITableViewDelegate*>(this));
        table->setBounces(false);
        table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
        table->setBackgroundColor(UIColor::whiteColor());
    }
}

// Starts the query with the progress notice up and the content hidden. It needs the screen to be
// owned by a shared_ptr already, because it calls shared_from_this.
void MCCheckCouponDetailVC::initData() {
    replaceHud(hud_, "正在查询优惠券，请稍候...", view());
    if (hud_) hud_->removeFromSuperViewOnHide = true;
    // None of the three views equals null, so this hides them all.
    showOnly(nullptr);
    auto self = std::static_pointer_cast<MCCheckCouponDetailVC>(shared_from_this());
    MCCouponManager::sharedInstance()->queryCouponsByPhoneOrKeyValue(
        param, [self](const std::shared_ptr<MCAllCouponsFromQuery>& query, const std::string& code) {
            self->queryAnswered(query, code);
        });
}

// Offers a retry after a failed query. The retry marks the notice as done and goes straight to
// initData; initParam is not needed, since queryAnswered returns on a failure before it stores
// anything.
void MCCheckCouponDetailVC::showLoadFailed() {
    KQLoadingHud::showLoadFailed(loadFailedNotice_, *view(), "优惠券查询失败", nullptr, this,
                                 KQWhileAlive(this, [](const auto& self) {
                                     if (auto shown = self->loadFailedNotice_.lock())
                                         shown->setStatus(KQHudStatus::Done);
                                     self->initData();
                                 }));
}

void MCCheckCouponDetailVC::hideHud() {
    if (hud_) hud_->hide(true);
}

void MCCheckCouponDetailVC::showOnly(UIView* shown) {
    for (UIView* v : {noCouponsView_.get(), singleView_.get(), viewpagerView_.get()}) v->setHidden(v != shown);
}

// Sorts the answer into its cases, in this order: no such coupon, failure, a query by coupon code,
// and a query by mobile number. Each path either hides the progress notice itself or leaves that
// to groupingFinished, so a new path must do one or the other.
void MCCheckCouponDetailVC::queryAnswered(const std::shared_ptr<MCAllCouponsFromQuery>& q, const std::string& code) {
    if (code == kNoSuchCoupon) {
        hideHud();
        showOnly(noCouponsView_.get());
        return;
    }
    if (code != "00" || !q) {
        // Not an answer about the coupons: saying there are none could turn
        // a good coupon away.
        hideHud();
        showLoadFailed();
        return;
    }
    // A notice from an earlier failed attempt may still be showing, so a good answer takes it
    // down.
    if (auto notice = loadFailedNotice_.lock()) notice->removeFromSuperview();
    allCouponsFromQuery_ = q;
    usedCount_ = q->usedCount;
    invalidCount_ = q->unusableCount;
    usableCount_ = q->usableCount;

    // The query text decides which part of the answer is read: anything that is not a mobile
    // number is treated as a coupon code, and then `singleCoupons` alone matters. Absent, empty or
    // with a null first entry, it counts as nothing found.
    if (!isMobilePhoneNumber(param.value_or(""))) {
        if (!q->singleCoupons || q->singleCoupons->empty() || !q->singleCoupons->front()) {
            hideHud();
            showOnly(noCouponsView_.get());
            return;
        }
        auto& first = q->singleCoupons->front();
        // A first coupon without a count is taken as one piece, and this is set before the choice
        // receives the list.
        if (!first->count) first->count = "1";
        MCCouponChoice::Coupons coupons;
        for (const auto& c : *q->singleCoupons)
            if (c) coupons.push_back(c);
        choice_.setCouponInfoList(coupons);
        // This path does not go through refreshListview, so it makes the backup itself;
        // checkCoupon later passes that backup on.
        choice_.backUp(coupons);
        hideHud();
        showOnly(singleView_.get());
        singleBtn_->setHidden(false);
        currIndex_ = 0;
        singleTableView_->reloadData();
        return;
    }

    MCCouponChoice::Coupons usable;
    if (q->usableCoupons)
        for (const auto& c : *q->usableCoupons)
            if (c) usable.push_back(c);

    // With no used or unusable coupons the tabs would have nothing to separate, so the usable ones
    // go into the single list. If there are none of those either, the notice is shown.
    if (usedCount_ == 0 && invalidCount_ == 0) {
        if (usable.empty()) {
            hideHud();
            showOnly(noCouponsView_.get());
            return;
        }
        showOnly(singleView_.get());
        singleBtn_->setHidden(false);
        currIndex_ = 0;
        choice_.setCouponInfoList(usable);
        // The progress notice stays up here on purpose of the flow: groupingFinished hides it once
        // the groups are installed.
        refreshListview();
        return;
    }

    showOnly(viewpagerView_.get());
    viewpagerBtn_->setHidden(true);
    if (!usable.empty()) {
        showUsableTable(true);
        choice_.setCouponInfoList(usable);
        // Set before refreshListview, because groupingFinished uses the index to pick the button
        // and table to update.
        currIndex_ = 1;
        refreshListview();
    } else {
        hideHud();
        showUsableTable(false);
    }
    // The number follows the name in brackets: three usable coupons give "可用 (3)".
    auto tabTitle = [](const char* name, std::size_t n) { return std::string(name) + " (" + std::to_string(n) + ")"; };
    usableBtn_->setTitle(tabTitle("可用", couponCount(q->usableCoupons)), UIControlStateNormal);
    usedBtn_->setTitle(tabTitle("已用", couponCount(q->usedCoupons)), UIControlStateNormal);
    unusableBtn_->setTitle(tabTitle("不可用", couponCount(q->unusableCoupons)), UIControlStateNormal);
}

// Groups the current coupons off the main thread. The order matters: the list is backed up, taps
// are blocked through `grouping_`, and a snapshot is taken before the work is queued, so the
// worker never reads `choice_` itself.
void MCCheckCouponDetailVC::refreshListview() {
    choice_.backUp(choice_.couponInfoList());
    grouping_ = true;
    auto snapshot = MCCouponChoice::snapshot(choice_.couponInfoList());
    auto self = std::static_pointer_cast<MCCheckCouponDetailVC>(shared_from_this());
    // The lambda is `mutable` so that `self` can really be moved on. In a const lambda std::move
    // would copy it, and a reference would be left to be released on the worker thread.
    GlobalQueue::async([self, snapshot = std::move(snapshot)]() mutable {
        auto grouped = MCCouponChoice::group(snapshot);
        // The screen goes back to the main thread with the result, so that it
        // is let go of there.
        MainQueue::async([self = std::move(self), grouped = std::move(grouped)] { self->groupingFinished(grouped); });
    });
}

// Runs on the main thread. The groups are installed before the reload, since the table callbacks
// read them from `choice_`, and clearing `grouping_` lets taps through again. While the used or
// unusable tab is showing, neither table is reloaded here; switchTab reloads when the usable tab
// returns.
void MCCheckCouponDetailVC::groupingFinished(const MCCouponChoice::Grouped& grouped) {
    choice_.install(grouped);
    grouping_ = false;
    hideHud();
    const std::string title = MCCouponChoice::countTitle(choice_.shareSelectCount() + choice_.mutableSelectCount());
    if (currIndex_ == 1) {
        showTitle(*viewpagerBtn_, title);
        viewpagerTableView_->reloadData();
    } else if (currIndex_ == 0) {
        showTitle(*singleBtn_, title);
        singleTableView_->reloadData();
    }
}

// Leaves `bottom` points free under the tabbed table. The tabs' height is taken off as well, and
// the result is held at zero so that a small view cannot give a negative height.
void MCCheckCouponDetailVC::setTableViewBottom(double bottom) {
    tableViewBottom_ = bottom;
    const double h = viewpagerView_->bounds().size.height;
    viewpagerTableView_->setFrame(
        CGRectMake(0, kTabHeight, viewpagerView_->bounds().size.width, std::max(0.0, h - kTabHeight - bottom)));
}

void MCCheckCouponDetailVC::setSingleTableViewBottom(double bottom) {
    singleTableViewBottom_ = bottom;
    const CGSize size = singleView_->bounds().size;
    // A view 667 high with a bottom of 60 gives a table 607 high; a bottom larger than the view
    // gives 0.
    singleTableView_->setFrame(CGRectMake(0, 0, size.width, std::max(0.0, size.height - bottom)));
}

// Switches the usable tab between its list and the empty notice. The confirm button goes with the
// list, and the table is shortened by the button bar so the last row is not covered.
void MCCheckCouponDetailVC::showUsableTable(bool hasCoupons) {
    viewpagerNodata_->setHidden(hasCoupons);
    viewpagerTableView_->setHidden(!hasCoupons);
    viewpagerBtn_->setHidden(!hasCoupons);
    setTableViewBottom(hasCoupons ? kButtonBarHeight : 0);
}

void MCCheckCouponDetailVC::paintTabs(std::int32_t index) {
    // Any index other than 1 or 2 selects the unusable tab.
    UIButton* tapped = index == 1 ? usableBtn_.get() : index == 2 ? usedBtn_.get() : unusableBtn_.get();
    for (UIButton* b : {usableBtn_.get(), usedBtn_.get(), unusableBtn_.get()}) {
        b->setBackgroundImage(b == tapped ? UIImage::imageNamed("tab_bg") : nullptr, UIControlStateNormal);
        b->setTitleColor(b == tapped ? tabSelectedColor() : greyTextColor(), UIControlStateNormal);
    }
}

void MCCheckCouponDetailVC::switchTab(std::int32_t index) {
    // Tapping the current tab does nothing, which also avoids a needless reload.
    if (index == currIndex_) return;
    currIndex_ = index;
    paintTabs(index);
    if (index == 1) {
        showUsableTable(allCouponsFromQuery_->usableCount > 0);
    } else {
        // Used and unusable coupons cannot be confirmed, so the button goes and the table takes
        // back its room.
        viewpagerBtn_->setHidden(true);
        setTableViewBottom(0);
        const bool has = (index == 2 ? allCouponsFromQuery_->usedCount : allCouponsFromQuery_->unusableCount) > 0;
        viewpagerNodata_->setHidden(has);
        viewpagerTableView_->setHidden(!has);
    }
    viewpagerTableView_->reloadData();
}

// ---- tables ----------------------------------------------------------------------

NSInteger MCCheckCouponDetailVC::numberOfSectionsInTableView(UITableView& tableView) {
    if (!isCouponTable(tableView)) return 1;
    // Fewer than two coupons always form one section; the grouped section count is asked for from
    // two coupons up.
    return choice_.couponInfoList().size() < 2 ? 1 : choice_.numberOfSections();
}

NSInteger MCCheckCouponDetailVC::numberOfRowsInSection(UITableView&, NSInteger section) {
    // The used and unusable tabs are answered first because their rows come from the query's
    // answer, not from `choice_`.
    if (currIndex_ == 2) return allCouponsFromQuery_->usedCount;
    if (currIndex_ == 3) return allCouponsFromQuery_->unusableCount;
    if (choice_.couponInfoList().empty()) return 0;
    if (choice_.isSingleMode()) return 1;
    const auto* rows = choice_.rowsOf(static_cast<std::int32_t>(section));
    return rows ? static_cast<NSInteger>(rows->size()) : 0;
}

std::optional<double> MCCheckCouponDetailVC::heightForRowAtIndexPath(UITableView& tableView,
                                                                     const NSIndexPath& indexPath) {
    if (!isCouponTable(tableView)) return 103;
    if (choice_.isSingleMode()) {
        // This one-time setup waits until the choice has no single frame yet: it makes room for
        // the confirm button and, if the coupon is already chosen, puts the count in the button's
        // title.
        if (!choice_.hasSingleFrame()) {
            const auto& frame = choice_.singleFrame();
            setSingleTableViewBottom(kButtonBarHeight);
            if (frame && frame->isClick) showTitle(*singleBtn_, MCCouponChoice::countTitle(choice_.selectCount()));
        }
        return 134;
    }
    const auto* rows = choice_.rowsOf(static_cast<std::int32_t>(indexPath.section));
    if (!rows || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows->size()) return 0.0;
    const auto& row = (*rows)[static_cast<std::size_t>(indexPath.row)];
    // A chosen coupon with more than one piece gets the same 134 points as in single mode. With a
    // count of 3 it is 134 when chosen and cellHeight() when not; with a count of 1 it is
    // cellHeight() either way.
    if (row->isClick && MCCouponCountValue(*row->info()) > 1) return 134;
    return row->cellHeight();
}

std::optional<double> MCCheckCouponDetailVC::heightForHeaderInSection(UITableView& tableView, NSInteger) {
    // This condition must stay the same as the one in viewForHeaderInSection, or a header would
    // get height without a view, or a view without height.
    if (!isCouponTable(tableView) || choice_.couponInfoList().size() < 2) return 0.1;
    return 30;
}

std::optional<double> MCCheckCouponDetailVC::heightForFooterInSection(UITableView&, NSInteger) { return 0.1; }

std::shared_ptr<UIView> MCCheckCouponDetailVC::viewForHeaderInSection(UITableView& tableView, NSInteger section) {
    if (!isCouponTable(tableView) || choice_.couponInfoList().size() < 2) return nullptr;
    const double w = UIScreen::mainScreen().bounds().size.width;
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, w, 30));
    header->setBackgroundColor(UIColor::whiteColor());
    // The left edge is that of a centred block 280 wide: at a width of 320 it is (320 - 280) / 2 =
    // 20.
    auto label = std::make_shared<UILabel>(CGRectMake((w - 280) / 2, 10, 200, 10));
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTextColor(greyTextColor());
    label->setText(choice_.isShareableSection(static_cast<std::int32_t>(section)) ? "以下优惠可同时使用"
                                                                                  : "以下优惠只能选择其一");
    header->addSubview(label);
    return header;
}

std::shared_ptr<UITableViewCell> MCCheckCouponDetailVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                             const NSIndexPath& indexPath) {
    // `currIndex_` picks the cell class: used, unusable, or the selectable usable cell for both 0
    // and 1.
    if (currIndex_ == 2) {
        // The cast gives null when there is no cell to reuse or it is of another class, and a new
        // cell is made then.
        auto cell = std::dynamic_pointer_cast<MCusedCouponCell>(
            tableView.dequeueReusableCellWithIdentifier(MCusedCouponCell::kReuseIdentifier));
        if (!cell)
            cell = std::make_shared<MCusedCouponCell>(UITableViewCellStyle::Default, MCusedCouponCell::kReuseIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        if (auto c = entryOf(allCouponsFromQuery_->usedCoupons, indexPath.row)) {
            const auto texts = MCCouponTypeAndContent(*c);
            cell->content()->setFont(UIFont::systemFontOfSize(valueFontSize(*c)));
            cell->content()->setText(texts.value);
            cell->content_type()->setText(texts.kind);
            cell->content_count()->setText("No." + c->couponsValue.value_or("(null)"));
            // Called after the texts and fonts are set, since the fitting depends on them.
            cell->fitTexts();
        }
        return cell;
    }
    if (currIndex_ == 3) {
        auto cell = std::dynamic_pointer_cast<MCUnusableCouponCell>(
            tableView.dequeueReusableCellWithIdentifier(MCUnusableCouponCell::kReuseIdentifier));
        if (!cell)
            cell = std::make_shared<MCUnusableCouponCell>(UITableViewCellStyle::Default,
                                                          MCUnusableCouponCell::kReuseIdentifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        if (auto c = entryOf(allCouponsFromQuery_->unusableCoupons, indexPath.row)) {
            const auto texts = MCCouponTypeAndContent(*c);
            cell->amount()->setFont(UIFont::systemFontOfSize(valueFontSize(*c)));
            cell->amount()->setText(texts.value);
            cell->coupon_type()->setText(texts.kind);
            cell->coupon_count()->setText("No." + c->couponsValue.value_or("(null)"));
            // Status "3", which also gets the "no_start_corner" image, shows the start as well as
            // the end of the period. Other statuses show the end alone.
            if (c->useStatus == "3")
                cell->deadLine()->setText(c->startTime.value_or("(null)") + " 至" + c->endTime.value_or("(null)"));
            else cell->deadLine()->setText("有效期至" + c->endTime.value_or("(null)"));
            cell->verify_type()->setImage(UIImage::imageNamed(unusableCorner(c->useStatus)));
            cell->fitTexts();
        }
        return cell;
    }
    auto cell = MCUsableCouponCell::cellWithTabelView(tableView);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    // The cell reports its count buttons through this delegate, which leads to plus and reduce
    // below.
    cell->setDelegate(this);
    if (choice_.isSingleMode()) {
        const auto& frame = choice_.singleFrame();
        cell->setDataFrame(frame);
        // Building the single cell also decides whether the coupon can be confirmed: any status
        // but "1", or none, hides the button that queryAnswered had shown.
        singleBtn_->setHidden(!frame || frame->info()->useStatus != "1");
    } else if (const auto* rows = choice_.rowsOf(static_cast<std::int32_t>(indexPath.section));
               rows && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rows->size()) {
        cell->setDataFrame((*rows)[static_cast<std::size_t>(indexPath.row)]);
    }
    return cell;
}

void MCCheckCouponDetailVC::setConfirmTitle(const std::string& title) {
    // The used and unusable tabs have no confirm button, so the title is dropped there.
    UIButton* button = currIndex_ == 1 ? viewpagerBtn_.get() : currIndex_ == 0 ? singleBtn_.get() : nullptr;
    if (button) showTitle(*button, title);
}

void MCCheckCouponDetailVC::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    // Taps are ignored while grouping runs, because its result is about to replace the groups they
    // would change.
    if (isCouponTable(tableView) && !grouping_) {
        if (choice_.isSingleMode()) {
            if (choice_.tapSingle()) {
                setConfirmTitle(choice_.confirmTitle());
                tableView.reloadData();
            }
        } else if (choice_.tapRow(static_cast<std::int32_t>(indexPath.section), static_cast<std::int32_t>(indexPath.row))) {
            setConfirmTitle(choice_.confirmTitle());
            // In a shareable section a tap changes its own row alone. In the other kind just one
            // coupon may be chosen, so a tap can also clear another row and the whole section is
            // redrawn.
            if (choice_.isShareableSection(static_cast<std::int32_t>(indexPath.section)))
                tableView.reloadRowsAtIndexPaths({indexPath}, UITableViewRowAnimation::None);
            else tableView.reloadSections({indexPath.section}, UITableViewRowAnimation::None);
        }
    }
    // Runs for ignored taps too, so no row stays highlighted.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void MCCheckCouponDetailVC::plus(MCUsableCouponCell&, UIButton&, std::int32_t type) {
    if (currIndex_ != 0 && currIndex_ != 1) return;
    // Passes the step on to the choice and refreshes the button's title; the table is not
    // reloaded.
    choice_.stepped(type, 1);
    setConfirmTitle(MCCouponChoice::countTitle(choice_.selectCount()));
}

void MCCheckCouponDetailVC::reduce(MCUsableCouponCell&, UIButton&, std::int32_t type) {
    if (currIndex_ != 0 && currIndex_ != 1) return;
    choice_.stepped(type, -1);
    setConfirmTitle(MCCouponChoice::countTitle(choice_.selectCount()));
}

// ---- confirm ----------------------------------------------------------------------

void MCCheckCouponDetailVC::checkCoupon() {
    // The result is empty when nothing is chosen, and the screen then shows a hint and stays.
    auto expansion = choice_.expand();
    if (!expansion) {
        showTextHud("您还没有选中任何优惠券", view(), 0.75);
        return;
    }
    const auto account = MCAccount::currentAccountForReading();
    // Without an account the plain verification screen is used.
    const bool desk = account && account->isDistinguishTable;
    auto sb = UIStoryboard::storyboardWithName(kStoryboardName);
    auto next = sb->instantiateViewControllerWithIdentifier(desk ? "MCTableCouponVC" : "MCCheckCouponTableVC");
    MCCouponVerifyInput input;
    input.couponCount = expansion->couponCount;
    input.verifyBeans = std::move(expansion->verifyBeans);
    // The full list backed up before any choosing goes along with the chosen coupons.
    input.backupInfoList = choice_.backupInfoList();
    input.showBeans = std::move(expansion->showBeans);
    input.query = param;
    input.answered =
        KQWhileAlive(this, [](const auto& self) { self->needsReload_ = true; });
    if (desk) {
        const Json& info = allCouponsFromQuery_->deskInfo;
        // The desk fields are copied when the answer holds an object with those keys; otherwise
        // they keep their defaults.
        if (info.is_object()) {
            if (info.contains("deskNo")) input.deskName = kt::textFromJson(info["deskNo"]);
            if (info.contains("deskType")) input.deskType = kt::textFromJson(info["deskType"]);
        }
    }
    // Input is handed over before the push, so that it is in place when the next screen appears. A
    // screen that does not implement the receiver is pushed without it.
    if (auto receiver = std::dynamic_pointer_cast<MCCouponVerifyInputReceiver>(next))
        receiver->setCouponVerifyInput(input);
    if (next && navigationController()) navigationController()->pushViewController(next, true);
}
