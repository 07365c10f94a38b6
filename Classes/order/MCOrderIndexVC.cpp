/*
 * Loads orders in pages, turns them into cell frames in dataSource_, and draws the table from that
 * vector. A load starts in refershData, reloadQuietly, pullDown or the footer, runs through
 * loadCurrentOrderList, listReply and updateTableContent, and ends in endLoading, which lets the
 * next request start. The first three set pageIndex_ back to 1, and a page with records moves it
 * on by one. Reminder marks live both in an id set in NSUserDefaults and as a flag on each frame.
 * Row buttons and kitchen tickets go through shared helpers that call back into the screen by
 * lambdas.
 */
#include "Classes/order/MCOrderIndexVC.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCRefreshFooter.h"
#include "Classes/core/MCRefreshHeader.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Classes/order/MCOrderCellActions.h"
#include "Classes/order/MCOrderPrintActions.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Classes/ordering/MCCartSubmitSession.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSKeyedArchiver.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITabBarController.h"
#include "Platform/UIKit/UITouch.h"
#include "Platform/UIKit/UIWindow.h"
#include "Classes/order/MCGetOrderDetailResult.h"

#include <cctype>
#include <utility>

namespace {

// The same text serves twice: here as the NSUserDefaults key of the stored id set, and in
// kNewOrderRemind as a notification name. The two uses are independent, so changing this one only
// loses sight of the ids already stored.
constexpr const char* kRemindKey = "new_order_remind";
constexpr const char* kNewOrderRemind = "new_order_remind";
constexpr const char* kUseNewOrder = "use_new_order";
constexpr const char* kPushRegisteredAgain = "push_registered_again";


// The order ids a push announced and nobody has touched yet.
std::set<std::string> storedReminders() {
    // Missing data and data that does not unarchive both read as an empty set, so callers never
    // have to tell "no reminders" from "unreadable".
    const auto data = NSUserDefaults::standardUserDefaults()->dataForKey(kRemindKey);
    if (!data) return {};
    return NSKeyedUnarchiver::unarchiveObjectWithData<std::set<std::string>>(*data).value_or(std::set<std::string>{});
}

void storeReminders(const std::set<std::string>& ids) {
    auto defaults = NSUserDefaults::standardUserDefaults();
    // If archiving fails, the set stored earlier stays as it was.
    if (auto data = NSKeyedArchiver::archivedDataWithRootObject(ids)) defaults->setData(*data, kRemindKey);
    defaults->synchronize();
}


// Accepts the id as a JSON string or integer, so 1024 and "1024" both give "1024". Anything else
// gives an empty string, which markRows ignores.
std::string orderIdOf(const Json& userInfo) {
    if (!userInfo.is_object()) return "";
    auto it = userInfo.find("orderId");
    if (it == userInfo.end()) return "";
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    return "";
}

} // namespace

// Clears the flag handed to the KQWhileAlive callbacks before the observers go, because list
// replies and refresh actions capture a raw this and may still be held elsewhere.
MCOrderIndexVC::~MCOrderIndexVC() {
    *alive_ = false;
    for (const auto& token : observers_) NSNotificationCenter::defaultCenter().removeObserver(token);
}

void MCOrderIndexVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kOrderStoryboard);
    // Makes a second call harmless: the screen's own registration stands for the whole set of
    // segues below.
    if (sb->hasViewController("MCOrderIndexVC")) return;
    sb->registerViewController("MCOrderIndexVC", [] { return std::make_shared<MCOrderIndexVC>(); });
    sb->setInitialViewControllerIdentifier("MCOrderIndexVC");
    sb->registerSegue("MCOrderIndexVC", "toSearch", "MCOrderSearchVC");
    sb->registerSegue("MCOrderIndexVC", "toHistory", "MCOrderHistoryVC");
    sb->registerSegue("MCOrderIndexVC", "toGatheringVC", "MCGatheringVC");
    sb->registerSegue("MCOrderIndexVC", "toOrderDetailVC", "MCOrderDetailVC");
    sb->registerSegue("MCOrderIndexVC", "toChooseDesk", "MCChooseTableVC");
    sb->registerSegue("MCOrderIndexVC", "toOrderRemark", "MCOrderRemarkVC");
}

// One pass over the characters, with a "+" accepted at index 0 only. "+86-10" passes; "1+2" and
// "10 20" fail at the "+" and the space. "", "+" and "()" hold no digit and fail at the end.
bool MCOrderIndexVC::isDialablePhone(const std::string& phone) {
    bool digit = false;
    for (size_t i = 0; i < phone.size(); ++i) {
        // std::isdigit is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes.
        const unsigned char c = static_cast<unsigned char>(phone[i]);
        if (std::isdigit(c)) digit = true;
        else if (c == '+' && i == 0) continue;
        else if (c != '-' && c != '(' && c != ')') return false;
    }
    return digit;
}

// ---- screen ----------------------------------------------------------------------

void MCOrderIndexVC::loadView() {
    auto table = MCOrderCellActions::loadOrderTableView(*this, static_cast<UITableViewDataSource*>(this),
                                                        static_cast<UITableViewDelegate*>(this));
    table->setBackgroundColor(rgb(245, 245, 245));
    table->setTableFooterView(std::make_shared<UIView>());
    // Only a weak reference is kept, so code that uses tableView() has to allow for null.
    tableView_ = table;
}

void MCOrderIndexVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("订单"));
    pageIndex_ = 1;
    remindInfos_.clear();
    setupTableView();
    auto& center = NSNotificationCenter::defaultCenter();
    for (const char* name : {UIApplicationDidBecomeActiveNotification, kOrderStatusChange, kNewOrderRemind,
                             kUseNewOrder, kPushRegisteredAgain}) {
        // The tokens are kept because the destructor needs them to unregister. All five names
        // share one handler, which tells them apart by the note's name.
        observers_.push_back(center.addObserverForName(
            name, nullptr, KQWhileAlive(alive_, [this](const NSNotification& note) { notificationHandler(note); })));
    }
}

void MCOrderIndexVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    MCCartSubmitSession::lookForLeft(); // a new order or 加菜 that landed late is named here
    // Runs again at each appearance because the account's functions may have changed since the
    // last one. setupTableView can be repeated, as it adds only the parts that are not there yet.
    setupTableView();
    // A single space gives a badge without a number; the empty string stands for no reminder.
    if (const auto& item = tabBarItem()) item->setBadgeValue(std::string(isShowRemind() ? " " : ""));
    // Reads and clears the flag in one step, so one missed push registration causes at most one
    // reload. With an empty list the full load below already covers it.
    const bool stale = std::exchange(reloadWhenShown_, false);
    if (MCAccount::currentAccount()->hasFuncType("electronicMenu")) {
        if (dataSource_.empty()) refershData();
        else if (stale) reloadQuietly();
    }
    if (UITabBarController* tabs = tabBarController()) {
        if (const auto& bar = tabs->tabBar()) {
            // Iterates over a copy, since removeFromSuperview changes the bar's own list of
            // subviews during the loop.
            const auto subviews = bar->subviews();
            for (const auto& sub : subviews)
                if (dynamic_cast<UIControl*>(sub.get())) sub->removeFromSuperview();
        }
    }
}

// Switches between the order list and the not-open view, and may be called any number of times.
// Each part is tested for before it is built, and the branch without ordering clears the header
// and the right item, so a later switch back builds them anew.
void MCOrderIndexVC::setupTableView() {
    UITableView* table = tableView();
    if (!table) return;
    const auto account = MCAccount::currentAccount();
    // Both functions are needed for the list; "electronicMenu" alone still leads to the not-open
    // view.
    const bool ordering = account->hasFuncType("electronicMenu") && account->hasFuncType("order");
    const double screenWidth = UIScreen::mainScreen().bounds().size.width;
    if (ordering) {
        if (!table->tableHeaderView()) {
            auto header = std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 60));
            // Margins of 10 all round: 10 + 40 + 10 fills the header's height of 60, and on a
            // screen 375 wide the button is 355 wide.
            auto search = std::make_shared<UIButton>(CGRectMake(10, 10, screenWidth - 20, 40));
            search->setImage(UIImage::imageNamed("search"), UIControlStateNormal);
            search->setTitle(std::string("输入“订单号”或“桌号”查询订单"), UIControlStateNormal);
            search->titleLabel()->setFont(UIFont::systemFontOfSize(14));
            search->setTitleColor(UIColor::colorWithRed(0, 0, 0, 0.56), UIControlStateNormal);
            search->setBackgroundColor(UIColor::whiteColor());
            search->layer()->setBorderWidth(0.5);
            search->layer()->setBorderColor(rgb(214, 214, 214));
            search->layer()->setCornerRadius(2);
            search->setClipsToBounds(true);
            search->addTarget(this, [this](UIControl& b) { onClick(static_cast<UIButton&>(b)); },
                              UIControlEventTouchUpInside);
            header->addSubview(search);
            toSearchBtn_ = search;
            table->setTableHeaderView(header);
        }
        if (!navigationItem()->rightBarButtonItem()) {
            auto history = std::make_shared<UIButton>(CGRectMake(0, 0, 22, 22));
            history->setImage(UIImage::imageNamed("record"), UIControlStateNormal);
            history->addTarget(this, [this](UIControl& b) { onClick(static_cast<UIButton&>(b)); },
                               UIControlEventTouchUpInside);
            toHistoryBtn_ = history;
            navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithCustomView(history));
        }
        // Only taken off the screen, not released: notOpenView_ still owns it and the other branch
        // adds the same view again.
        if (notOpenView_) notOpenView_->removeFromSuperview();
        table->setHidden(false);
        auto background = std::make_shared<UIView>();
        background->setBackgroundColor(rgb(245, 245, 245));
        table->setBackgroundView(background);
        if (!kt_refreshHeader(*table)) {
            auto header = MCRefreshHeader::refreshView();
            header->setRefreshAction(KQWhileAlive(alive_, [this] { pullDown(); }));
            kt_addRefreshHeaderView(*table, header);
        }
    } else {
        navigationItem()->setRightBarButtonItem(nullptr);
        table->setTableHeaderView(nullptr);
        table->setHidden(true);
        if (!notOpenView_) notOpenView_ = MCOrderNotOpenView::orderNotOpenView();
        // Without this test each call would set the frame and add the view again while it is
        // already showing.
        if (notOpenView_->superview() != view().get()) {
            notOpenView_->setFrame(view()->bounds());
            notOpenView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
            view()->addSubview(notOpenView_);
        }
    }
    UINavigationController* nav = navigationController();
    // The payment button is offered only when this screen is the root of its navigation stack;
    // pushed on top of another screen, it leaves the left side of the bar alone.
    const bool first = nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this;
    if (account->hasFuncType("pay") && first && navigationItem()->leftBarButtonItems().empty()) {
        auto gathering = std::make_shared<UIButton>(CGRectMake(0, 0, 40, 20));
        gathering->setTitle(std::string("收款"), UIControlStateNormal);
        gathering->setTintColor(UIColor::whiteColor());
        gathering->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        gathering->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        gathering->addTarget(this, [this](UIControl& b) { onClick(static_cast<UIButton&>(b)); },
                             UIControlEventTouchUpInside);
        toGatheringBtn_ = gathering;
        navigationItem()->setLeftBarButtonItem(UIBarButtonItem::itemWithCustomView(gathering));
    }
}

// One handler for the search, history and payment buttons, told apart by address. The button is
// disabled while the segue is performed, so it cannot start a second one in the meantime.
void MCOrderIndexVC::onClick(UIButton& button) {
    button.setEnabled(false);
    if (&button == toSearchBtn()) performSegueWithIdentifier("toSearch", {});
    else if (&button == toHistoryBtn()) performSegueWithIdentifier("toHistory", {});
    else if (&button == toGatheringBtn()) performSegueWithIdentifier("toGatheringVC", {});
    button.setEnabled(true);
}

void MCOrderIndexVC::prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) {
    // The sender carries the order when a row was selected; the bar buttons pass an empty one.
    MCOrderCellActions::handOrderToSegue(segue, sender);
}

// ---- loading -------------------------------------------------------------------------

void MCOrderIndexVC::refershData() {
    // Hides the HUD of an earlier call first, because hud_ remembers only one and the older could
    // no longer be reached.
    if (auto hud = hud_.lock()) hud->hide(false);
    hud_ = showHud("正在加载...", view());
    // Must be set before the load is asked for. If a request for page 3 is running, the call below
    // returns at once, but listReply then sees 3 against 1 and asks for page 1 itself; the HUD
    // stays up until that reply.
    pageIndex_ = 1;
    loadCurrentOrderList();
}

void MCOrderIndexVC::reloadQuietly() {
    pageIndex_ = 1;
    loadCurrentOrderList();
}

void MCOrderIndexVC::pullDown() {
    // Touches stay off while the list is empty and loading; endLoading turns them on again.
    if (UITableView* table = tableView()) table->setUserInteractionEnabled(false);
    pageIndex_ = 1;
    dataSource_.clear();
    // The table has to learn of the cleared rows at once, or it could ask for cells whose frames
    // are gone.
    if (UITableView* table = tableView()) table->reloadData();
    loadCurrentOrderList();
}

void MCOrderIndexVC::loadCurrentOrderList() {
    if (isLoading()) return;
    // A copy for the callback, since pageIndex_ may be set back to 1 before the reply arrives.
    const NSInteger page = pageIndex_;
    // Set before the call because the reply can come while listOrderWithStatus is still running,
    // when task_ is not yet assigned.
    loading_ = true;
    auto sent = MCOrderManager::sharedInstance()->listOrderWithStatus(
        0, page, KQWhileAlive(alive_, [this, page](const std::string& code, const MCOrderInfoList& orders) {
            listReply(page, code, orders);
        }));
    // Storing the operation now would undo the reset made by endLoading, leave isLoading() true
    // and block later loads.
    if (sent.answeredAlready()) return; // answered at once (no network): the reply has been handled
    if (sent.nothingSent()) {
        // Nothing was sent (nobody signed in) and no reply will come.
        loading_ = false;
        if (auto hud = hud_.lock()) hud->hide(false);
        endLoading();
        return;
    }
    task_ = sent;
}

void MCOrderIndexVC::listReply(NSInteger page, const std::string& code, const MCOrderInfoList& orders) {
    if (page != pageIndex_) {
        // The list started over from page 1 while this later page was loading.
        task_ = nullptr;
        loading_ = false;
        loadCurrentOrderList();
        return;
    }
    if (auto hud = hud_.lock()) hud->hide(false);
    // Replaced by each accepted reply, not added to, so isShowRemind sees the orders of the latest
    // page only. A reply without a list leaves it empty.
    remindInfos_ = orders.value_or(std::vector<std::shared_ptr<MCOrderInfo>>{});
    updateTableContent(orders, code);
}

// Relies on pageIndex_ still being the page that was asked for, which listReply has checked. Page
// 1 replaces the rows and later pages append to them.
void MCOrderIndexVC::updateTableContent(const MCOrderInfoList& orders, const std::string& code) {
    UITableView* table = tableView();
    if (pageIndex_ == 1) dataSource_.clear();
    const bool hasRecords = orders && !orders->empty();
    if (hasRecords) {
        noticeHud().setStatus(KQHudStatus::Done);
        const double width = table ? table->bounds().size.width : UIScreen::mainScreen().bounds().size.width;
        // Read once per reply rather than once per order, as each read unarchives the whole set.
        const std::set<std::string> reminders = storedReminders();
        for (const auto& order : *orders) {
            if (!order) continue;
            auto frame = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderIndexCellFrame>(width);
            frame->setOrderInfo(order);
            frame->setIsRemind(false);
            // An order without an id cannot be matched, so it stays unmarked.
            if (order->orderId && reminders.count(*order->orderId)) frame->setIsRemind(true);
            dataSource_.push_back(frame);
        }
    }
    // "00" and "20" both count as success; with either, an empty first page shows the empty notice
    // instead of the load failure.
    const bool failed = code != "00" && code != "20";
    const bool failedEmpty = pageIndex_ == 1 && dataSource_.empty() && failed;
    if (failedEmpty) {
        // A list that could not be loaded is not an empty store.
        MCOrderCellActions::showListLoadFailed(noticeHud(), MCOrderCellActions::kMCListLoadFailedPullDown);
    } else if (pageIndex_ == 1 && dataSource_.empty()) {
        KQLoadingHud& hud = noticeHud();
        hud.setTextTile(std::string("暂无订单"), std::nullopt, nullptr, nullptr, UIImage::imageNamed("order_list_empty"),
                        4);
        hud.setStatus(KQHudStatus::Empty);
    } else if (pageIndex_ == 1) {
        setupRefershFooter();
    }
    if (hasRecords) {
        // Moved on only after the branches above, which test for page 1. With records on page 1
        // the footer is set up and the index becomes 2, the page the footer asks for next. An
        // empty page 2 leaves it at 2, so another pull asks for the same page.
        ++pageIndex_;
    } else if (pageIndex_ >= 2) {
        showTextHud("没有更多订单...", view(), 0.6);
    }
    // A list that shows nothing says so in its notice, not twice.
    if (failed && !failedEmpty) showTextHud("获取数据失败，请稍候再试", view(), 0.6);
    endLoading();
}

// Common end of an accepted reply and of a request that was never sent. It undoes the touch lock
// of pullDown, stops both refresh views and redraws the rows; a reply dropped for its page skips
// it because another load follows.
void MCOrderIndexVC::endLoading() {
    if (UITableView* table = tableView()) {
        kt_refreshFooterFinishAction(*table);
        kt_refreshHeaderFinishAction(*table);
        table->setUserInteractionEnabled(true);
        table->reloadData();
    }
    task_ = nullptr;
    loading_ = false;
}

// Called when page 1 has rows, so a list that has never had any gets no footer. One footer serves
// the table from then on, and it asks for whatever page pageIndex_ names at that time.
void MCOrderIndexVC::setupRefershFooter() {
    UITableView* table = tableView();
    if (!table || kt_refreshFooter(*table)) return;
    auto footer = MCRefreshFooter::refreshView();
    footer->setRefreshAction(KQWhileAlive(alive_, [this] { loadCurrentOrderList(); }));
    kt_addRefreshFooterView(*table, footer);
}

KQLoadingHud& MCOrderIndexVC::noticeHud() {
    return MCOrderCellActions::listNoticeHud(noticeHud_, tableView(), *view());
}

// ---- notifications and reminders ---------------------------------------------------------

void MCOrderIndexVC::notificationHandler(const NSNotification& note) {
    if (note.name == UIApplicationDidBecomeActiveNotification) {
        setupTableView();
        // Returning to the foreground loads only an empty list; rows already there are kept as
        // they are.
        if (MCAccount::currentAccount()->hasFuncType("electronicMenu") && dataSource_.empty()) refershData();
    } else if (note.name == kOrderStatusChange) {
        refershData();
    } else if (note.name == kPushRegisteredAgain) {
        // Pushes may have been lost before it: read afresh what they would
        // have changed, without the busy HUD (it comes every few seconds for
        // a while); a list out of sight reads it when it shows.
        if (!isVisible()) reloadWhenShown_ = true;
        else if (MCAccount::currentAccount()->hasFuncType("electronicMenu")) reloadQuietly();
    } else if (note.name == kNewOrderRemind) {
        markRows(orderIdOf(note.userInfo()), true);
    } else if (note.name == kUseNewOrder) {
        markRows(orderIdOf(note.userInfo()), false);
    }
}

// Changes only the frames on screen and leaves the stored id set alone. An id not in the loaded
// pages changes no row.
void MCOrderIndexVC::markRows(const std::string& orderId, bool remind) {
    if (orderId.empty()) return;
    for (const auto& frame : dataSource_)
        if (frame->orderInfo() && frame->orderInfo()->orderId == orderId) frame->setIsRemind(remind);
    if (UITableView* table = tableView()) table->reloadData();
}

// Drops the mark from the row and its id from the stored set. An index past the list does nothing,
// which matters because a button's step may run after the list has been reloaded shorter.
void MCOrderIndexVC::clearRemind(const NSIndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataSource_.size()) return;
    const auto& frame = dataSource_[static_cast<size_t>(indexPath.row)];
    // Rows without a mark leave here, before any redraw or access to the stored set.
    if (!frame->isRemind()) return;
    frame->setIsRemind(false);
    if (UITableView* table = tableView()) table->reloadData();
    auto ids = storedReminders();
    ids.erase(text(frame->orderInfo()->orderId));
    storeReminders(ids);
    if (MCAccount::currentAccount()->loginType == MCLoginTypeEmployee) {
        // With "7" and "9" stored, clearing "7" keeps the blank badge and clearing "9" then
        // removes it. For other logins the badge is left for viewDidAppear to work out.
        if (const auto& item = tabBarItem()) item->setBadgeValue(std::string(ids.empty() ? "" : " "));
    }
}

// True when at least one order of the latest reply is in the stored set; stored ids outside that
// reply do not count.
bool MCOrderIndexVC::isShowRemind() const {
    const auto ids = storedReminders();
    for (const auto& order : remindInfos_)
        if (order && order->orderId && ids.count(*order->orderId)) return true;
    return false;
}

// ---- table -------------------------------------------------------------------------

NSInteger MCOrderIndexVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dataSource_.size());
}

std::shared_ptr<UITableViewCell> MCOrderIndexVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                       const NSIndexPath& indexPath) {
    // The screen passes itself along so that taps on the cell's buttons come back through
    // orderIndexCell.
    return MCOrderIndexCell::cellForRow(tableView, dataSource_, indexPath, this);
}

std::optional<double> MCOrderIndexVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    return MCOrderIndexCell::heightForRow(dataSource_, indexPath);
}

void MCOrderIndexVC::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataSource_.size()) return;
    // Holds its own reference to the order, since clearRemind below reloads the table before the
    // order is used.
    const auto order = dataSource_[static_cast<size_t>(indexPath.row)]->orderInfo();
    clearRemind(indexPath);
    tableView.deselectRowAtIndexPath(indexPath, false);
    // Grant status "1" opens the price change screen with the order's id only; other values open
    // the detail screen, with the whole order as the segue's sender.
    if (text(order->grantStatus) == "1")
        pushOrderScreen("MCChangePriceDetailVC", order, true);
    else
        performSegueWithIdentifier("toOrderDetailVC", order);
}

// Asks the table first and then compares frame pointers, not order ids. With no match there is no
// row, and the caller skips clearing the mark.
std::optional<NSIndexPath> MCOrderIndexVC::rowOfCell(const MCOrderIndexCell& cell) const {
    UITableView* table = tableView();
    if (table)
        if (auto path = table->indexPathForCell(cell)) return path;
    // A cell not placed in the table: find its frame's row.
    for (size_t i = 0; i < dataSource_.size(); ++i)
        if (dataSource_[i] == cell.frameData()) return NSIndexPath::indexPathForRow(static_cast<NSInteger>(i), 0);
    return std::nullopt;
}

void MCOrderIndexVC::pushOrderScreen(const std::string& identifier, const std::shared_ptr<MCOrderInfo>& order,
                                     bool idOnly) {
    MCOrderCellActions::pushOrderScreen(*this, identifier, order, idOnly);
}

void MCOrderIndexVC::orderIndexCell(MCOrderIndexCell& cell, UIButton& didClickBtn, NSInteger withType) {
    const auto& frame = cell.frameData();
    if (!frame || !frame->orderInfo()) return;
    const std::shared_ptr<MCOrderInfo> order = frame->orderInfo();
    // The row is found at the moment of the tap, and the steps below capture it by value.
    const std::optional<NSIndexPath> path = rowOfCell(cell);
    auto forgetRemind = [this, path] {
        if (path) clearRemind(*path);
    };
    // The shared button code decides which step to run; these lambdas supply what is particular to
    // this screen. The kitchen ticket clears the mark before printing, while collecting payment
    // leaves it.
    MCOrderCellActions::RowButtonSteps steps;
    steps.printKitchenTicket = [this, forgetRemind](const std::shared_ptr<MCOrderInfo>& o) {
        forgetRemind();
        printCookingTicket(o);
    };
    steps.gather = [this](const std::shared_ptr<MCOrderInfo>& o) {
        // Checked at the tap, so a row's payment button can be present in a store without the
        // "pay" function and then only shows a message.
        if (MCAccount::currentAccount()->hasFuncType("pay"))
            pushOrderScreen("MCGatheringVC", o, false);
        else
            showTextHud("该商家尚未开通此功能", view(), 1.5);
    };
    steps.beforeThirdButton = forgetRemind;
    MCOrderCellActions::rowButtonTouched(*this, callPhone_, order,
                                         didClickBtn.titleForState(UIControlStateNormal).value_or(""), withType, steps);
}


// ---- kitchen ticket ------------------------------------------------------------------

void MCOrderIndexVC::printCookingTicket(const std::shared_ptr<MCOrderInfo>& order) {
    MCOrderPrintActions::KitchenTicketRules rules;
    rules.fetchBeforeEveryCloudTicket = true;
    kitchenTicketFlow().printKitchenTicket(order, rules);
}

MCOrderPrintActions::KitchenTicketFlow& MCOrderIndexVC::kitchenTicketFlow() {
    if (!kitchenTicketFlow_) {
        // weak_from_this needs a screen owned by a shared_ptr, as the storyboard's factory makes
        // it. On a screen made any other way the flow would get an empty reference.
        kitchenTicketFlow_ = std::make_shared<MCOrderPrintActions::KitchenTicketFlow>(weak_from_this());
        // The row of the fetched order takes it, wherever the list has moved
        // it meanwhile; a list without it keeps its rows.
        kitchenTicketFlow_->orderFetched = [this](const std::shared_ptr<MCGetOrderDetailResult>& result) {
            const std::shared_ptr<MCOrderInfo> fetched = result->orderInfo;
            UITableView* table = tableView();
            const double width = table ? table->bounds().size.width : UIScreen::mainScreen().bounds().size.width;
            // Taken by reference so that the assignment below replaces the entry in dataSource_
            // and not a local copy.
            for (auto& frame : dataSource_) {
                if (!frame->orderInfo() || frame->orderInfo()->orderId != fetched->orderId) continue;
                // A new frame is made for the fetched order, laid out for the table's present
                // width, instead of changing the old one in place.
                auto replaced = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderIndexCellFrame>(width);
                replaced->setOrderInfo(fetched);
                replaced->setIsRemind(false);
                frame = replaced;
                break;
            }
            // Runs after the swap so that cells and row heights are read from the new frame.
            if (table) table->reloadData();
        };
    }
    return *kitchenTicketFlow_;
}
