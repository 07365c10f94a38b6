/*
 * Loads past orders page by page and shows them in a table. Pulling the refresh header or footer
 * calls loadHistoryOrderListWithPage, whose reply goes to historyReply; that fills dataSource_,
 * moves pageIndex_, sets the notice and reloads the table, whose callbacks read dataSource_.
 * generation_ ties a reply to the list it was asked for, and alive_ ties the callbacks to the life
 * of the screen.
 */
#include "Classes/order/MCOrderHistoryVC.h"

#include "Classes/core/MCRefreshFooter.h"
#include "Classes/core/MCRefreshHeader.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Classes/order/MCOrderCellActions.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Platform/UIKit/UIScreen.h"

// The refresh and reply callbacks capture a bare `this` and are wrapped with this shared flag,
// which outlives the screen as long as a callback holds it. Clearing it marks `this` as no longer
// usable.
MCOrderHistoryVC::~MCOrderHistoryVC() { *alive_ = false; }

void MCOrderHistoryVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName("Order");
    // Makes a repeated call do nothing, so neither the screen nor its segue is registered twice.
    if (sb->hasViewController("MCOrderHistoryVC")) return;
    sb->registerViewController("MCOrderHistoryVC", [] { return std::make_shared<MCOrderHistoryVC>(); });
    sb->registerSegue("MCOrderHistoryVC", "toDetail", "MCOrderDetailVC");
}

void MCOrderHistoryVC::loadView() {
    tableView_ = MCOrderCellActions::loadOrderTableView(*this, static_cast<UITableViewDataSource*>(this),
                                                        static_cast<UITableViewDelegate*>(this));
}

void MCOrderHistoryVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("历史订单"));
    pageIndex_ = 1;
    setupTableView();
    setupRefreshView();
    // Must come after setupRefreshView: the first load runs through the header's action, which has
    // to be attached by then.
    if (UITableView* table = tableView()) kt_refreshHeaderStartAction(*table);
}

void MCOrderHistoryVC::setupTableView() {
    MCOrderCellActions::setupOrderTableView(tableView());
}

void MCOrderHistoryVC::setupRefreshView() {
    UITableView* table = tableView();
    if (!table) return;
    auto header = MCRefreshHeader::refreshView();
    header->setRefreshAction(KQWhileAlive(alive_, [this] {
        // Reset before the reply is known, so if this load fails the next pull-up asks for page 1
        // again.
        pageIndex_ = 1;
        loadHistoryOrderListWithPage(1);
    }));
    kt_addRefreshHeaderView(*table, header);
    auto footer = MCRefreshFooter::refreshView();
    // pageIndex_ is read when the pull happens, not when the action is set up.
    footer->setRefreshAction(KQWhileAlive(alive_, [this] { loadHistoryOrderListWithPage(pageIndex_); }));
    kt_addRefreshFooterView(*table, footer);
}

void MCOrderHistoryVC::prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) {
    MCOrderCellActions::handOrderToSegue(segue, sender);
}

void MCOrderHistoryVC::loadHistoryOrderListWithPage(NSInteger page) {
    // Asking for page 1 starts the history over: a later page still on its
    // way belongs to the list that is being replaced and is dropped.
    if (page == 1) ++generation_;
    // The copy travels with the request. If page 3 is asked for in generation 4 and a pull-down
    // then raises the counter to 5, the reply still carries 4 and is dropped.
    const unsigned generation = generation_;
    ++pending_;
    auto sent = MCOrderManager::sharedInstance()->listHistoryOrderWithPage(
        page, KQWhileAlive(alive_, [this, page, generation](const std::string& code, const MCOrderInfoList& orders,
                                                            NSInteger) {
            if (generation != generation_) {
                // A dropped reply only settles its count; the rows, the page counter and the
                // refresh views are left to the newer request.
                --pending_;
                return;
            }
            historyReply(page, code, orders);
        }));
    if (sent.nothingSent()) {
        // Nobody signed in: no reply will come.
        --pending_;
        // historyReply will not run for this request, so the refresh views have to be ended here
        // or they would go on showing a load.
        if (UITableView* table = tableView()) {
            kt_refreshFooterFinishAction(*table);
            kt_refreshHeaderFinishAction(*table);
        }
    }
}

void MCOrderHistoryVC::historyReply(NSInteger page, const std::string& code, const MCOrderInfoList& orders) {
    --pending_;
    UITableView* table = tableView();
    if (table) kt_refreshFooterFinishAction(*table);
    // A "00" reply with no orders is a success without records: it can empty the list on page 1
    // but does not move the page counter.
    const bool hasRecords = code == "00" && orders && !orders->empty();
    if (code == "00") {
        // Cleared only once a good page 1 has arrived, so a failed reload leaves the former rows
        // on screen. Later pages are appended.
        if (page == 1) dataSource_.clear();
        const double width = table ? table->bounds().size.width : UIScreen::mainScreen().bounds().size.width;
        if (orders) {
            for (const auto& order : *orders) {
                if (!order) continue;
                auto frame = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderIndexCellFrame>(width);
                frame->setOrderInfo(order);
                dataSource_.push_back(frame);
            }
        }
    } else {
        showTextHud(code == "20" ? "暂无数据" : "加载历史订单失败,请稍候再试", view(), 0.5);
    }
    // Rows on hand take precedence over the outcome of this reply. For example, page 2 with orders
    // moves pageIndex_ to 3, while a failed page 2 leaves it at 2 and the rows of page 1 stay
    // without a notice over them.
    if (!dataSource_.empty()) {
        noticeHud().setStatus(KQHudStatus::Done);
        // Only a page that brought orders has been read: a failed or empty
        // page is asked for again by the next pull-up.
        if (hasRecords) pageIndex_ = page + 1;
    } else if (page == 1 && code != "00" && code != "20") {
        // A history that could not be loaded is not an empty one.
        MCOrderCellActions::showListLoadFailed(noticeHud(), MCOrderCellActions::kMCListLoadFailedPullDown);
    } else if (page == 1) {
        noticeHud().setStatus(KQHudStatus::Empty);
    }
    if (table) {
        kt_refreshFooterFinishAction(*table);
        kt_refreshHeaderFinishAction(*table);
        table->reloadData();
    }
}

KQLoadingHud& MCOrderHistoryVC::noticeHud() {
    // Made on first use and then reused; once added, the table owns it and noticeHud_ only
    // watches.
    auto hud = noticeHud_.lock();
    if (!hud) {
        UITableView* table = tableView();
        const double tableHeight = table ? table->bounds().size.height : view()->bounds().size.height;
        hud = std::make_shared<KQLoadingHud>(
            CGRectMake(0, (tableHeight - 200) / 2, UIScreen::mainScreen().bounds().size.width, 200));
        hud->setTextTile(std::string("暂无历史订单数据"), std::nullopt, nullptr, nullptr,
                         UIImage::imageNamed("order_list_empty"), 4);
        hud->setStatus(KQHudStatus::Done);
        if (table) table->addSubview(hud);
        noticeHud_ = hud;
    }
    return *hud;
}

NSInteger MCOrderHistoryVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dataSource_.size());
}

std::shared_ptr<UITableViewCell> MCOrderHistoryVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                         const NSIndexPath& indexPath) {
    // The history offers no actions.
    return MCOrderIndexCell::cellForRow<MCOrderIndexCellDelegate>(tableView, dataSource_, indexPath, nullptr);
}

std::optional<double> MCOrderHistoryVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    return MCOrderIndexCell::heightForRow(dataSource_, indexPath);
}

void MCOrderHistoryVC::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    // A row outside the list gives no frame and opens nothing. The order travels as the segue's
    // sender, which prepareForSegue hands on to the detail screen.
    if (auto frame = MCOrderIndexCell::frameAtRow(dataSource_, indexPath))
        performSegueWithIdentifier("toDetail", frame->orderInfo());
}
