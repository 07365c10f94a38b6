/*
 * Finds orders by the number typed in the navigation bar and lists them as rows that open the
 * order or act on it. A search starts from the keyboard's return key or from an order status
 * notification; both drop the old rows first, because a reply appends to dataSource_. Each search
 * takes a new serial, and only the reply holding the latest one may fill the table, show a notice
 * or enable the field again. Rows, row buttons and printing hand their work to the shared order
 * helpers.
 */
#include "Classes/order/MCOrderSearchVC.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccount.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIImage+KTExtenstion.h"
#include "Classes/order/MCOrderCellActions.h"
#include "Classes/order/MCOrderIndexVC.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"

namespace {

// Order and desk numbers the field takes: typing stops at this many characters.
constexpr std::size_t kMaxTypedLength = 4;

} // namespace

// The callbacks wrapped with alive_ hold a plain pointer to this screen, so the flag is cleared
// before anything else is torn down.
MCOrderSearchVC::~MCOrderSearchVC() {
    *alive_ = false;
    // A block observer stays registered with the center until its token is removed.
    for (const auto& token : observers_) NSNotificationCenter::defaultCenter().removeObserver(token);
}

void MCOrderSearchVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kOrderStoryboard);
    // One check covers the screen and its segues: they are registered together, so a second call
    // adds nothing.
    if (sb->hasViewController("MCOrderSearchVC")) return;
    sb->registerViewController("MCOrderSearchVC", [] { return std::make_shared<MCOrderSearchVC>(); });
    sb->registerSegue("MCOrderSearchVC", "toDetail", "MCOrderDetailVC");
    sb->registerSegue("MCOrderSearchVC", "toChooseDesk", "MCChooseTableVC");
    sb->registerSegue("MCOrderSearchVC", "toOrderRemark", "MCOrderRemarkVC");
}

void MCOrderSearchVC::loadView() {
    tableView_ = MCOrderCellActions::loadOrderTableView(*this, static_cast<UITableViewDataSource*>(this),
                                                        static_cast<UITableViewDelegate*>(this));
}

void MCOrderSearchVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setupNavigationBar();
    setupTableView();
    observers_.push_back(NSNotificationCenter::defaultCenter().addObserverForName(
        kOrderStatusChange, nullptr,
        KQWhileAlive(alive_, [this](const NSNotification& note) { notificationHandler(note); })));
}

void MCOrderSearchVC::setupNavigationBar() {
    // The screen's width stands in when there is no navigation bar to measure. A bar 375 points
    // wide gives a field of 327.
    double barWidth = UIScreen::mainScreen().bounds().size.width;
    if (UINavigationController* nav = navigationController())
        if (const auto& bar = nav->navigationBar()) barWidth = bar->bounds().size.width;
    auto field = std::make_shared<KQSearchTextField>(CGRectMake(0, 0, barWidth - 48, 30));
    field->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    field->setDelegate(static_cast<UITextFieldDelegate*>(this));
    field->setPlaceholder(std::string("输入“订单号”或“桌号”查询订单"));
    field->setFont(UIFont::systemFontOfSize(15));
    field->setBackground(imageWithColor(UIColor::whiteColor(), CGSizeMake(2, 2)));
    field->layer()->setCornerRadius(2);
    // Without clipping, the background image would cover the rounded corners.
    field->setClipsToBounds(true);
    field->returnKeyType = UIReturnKeyType::Search;
    navigationItem()->setTitleView(field);
    searchField_ = field;
}

void MCOrderSearchVC::setupTableView() {
    MCOrderCellActions::setupOrderTableView(tableView());
}

// The sender carries the order: a tapped row passes its own as the sender of "toDetail", and it is
// handed to the screen about to open.
void MCOrderSearchVC::prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) {
    MCOrderCellActions::handOrderToSegue(segue, sender);
}

// ---- searching ---------------------------------------------------------------------

bool MCOrderSearchVC::textFieldShouldChangeCharacters(UITextField& textField, NSRange, const std::string& string) {
    // An empty replacement is a deletion, which must pass even at the limit, or a full field could
    // not be corrected. With 3 characters present, a paste of 5 is taken and leaves 8; from then
    // on only deletions pass.
    if (string.empty()) return true;
    // The text before the change decides: typing stops at the limit, a paste
    // into a shorter text is taken whole.
    return UTF16::length(textField.text()) < kMaxTypedLength;
}

bool MCOrderSearchVC::textFieldShouldReturn(UITextField& textField) {
    textField.resignFirstResponder();
    dropRows();
    const std::string typed = textField.text();
    if (typed.empty())
        showTextHud("请输入订单号或桌号", view(), 0.75);
    else
        doSearch(typed);
    return true;
}

void MCOrderSearchVC::dropRows() {
    dataSource_.clear();
    if (UITableView* table = tableView()) table->reloadData();
}

// Expects the rows to be dropped already. The field stays disabled until the reply, so its text is
// still the searched one when the rows are built.
void MCOrderSearchVC::doSearch(const std::string& typed) {
    auto hud = showHud("正在加载...", view());
    if (KQSearchTextField* field = searchField()) field->setEnabled(false);
    searching_ = true;
    const unsigned serial = ++searchSerial_;
    auto sent = MCOrderManager::sharedInstance()->listORderWIthUserPhone(
        typed, KQWhileAlive(alive_, [this, serial, hud](const std::string& code, const MCOrderInfoList& orders,
                                                        NSInteger, NSInteger) {
            searchReply(serial, hud, code, orders);
        }));
    // The state set above is undone here, otherwise the HUD would stay up and the field disabled.
    // The serial is compared so that a newer search keeps its own state.
    if (sent.nothingSent()) {
        // Nobody signed in: no reply will come.
        if (hud) hud->hide(false);
        if (serial == searchSerial_) {
            searching_ = false;
            if (KQSearchTextField* field = searchField()) field->setEnabled(true);
        }
    }
}

void MCOrderSearchVC::searchReply(unsigned serial, const std::shared_ptr<ProgressHud>& hud, const std::string& code,
                                  const MCOrderInfoList& orders) {
    // Example: search 1 is waiting when a status change starts search 2. Reply 1 carries serial 1
    // against 2, so it hides its own HUD and leaves the rows and the disabled field to reply 2.
    if (serial != searchSerial_) {
        // A later search is under way: its reply decides what shows.
        if (hud) hud->hide(false);
        return;
    }
    searching_ = false;
    // "20" counts as an answer without orders: its list is ignored and the empty notice shows
    // instead of an error.
    if (code == "00" || code == "20") {
        if (hud) hud->hide(true);
        updateTableView(code == "00" ? orders : std::nullopt);
    } else {
        hideWithError(hud, "获取数据失败...");
        // A search that failed found nothing yet: it says so, not 暂无数据.
        if (dataSource_.empty()) MCOrderCellActions::showListLoadFailed(noticeHud(), "加载失败，请重新搜索");
    }
    if (KQSearchTextField* field = searchField()) field->setEnabled(true);
}

// Appends one frame per order, then reloads. No list at all and an empty list both end in the
// empty notice.
void MCOrderSearchVC::updateTableView(const MCOrderInfoList& orders) {
    const std::string keyword = searchField() ? searchField()->text() : std::string();
    const double width = UIScreen::mainScreen().bounds().size.width;
    if (orders) {
        for (const auto& order : *orders) {
            // A null entry gets no row; if all entries are null, the list counts as empty.
            if (!order) continue;
            auto frame = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderIndexCellFrame>(width);
            // The keyword first: the frame marks it when it lays out the order.
            frame->setPhoneKeyWord(keyword);
            frame->setOrderInfo(order);
            dataSource_.push_back(frame);
        }
    }
    if (UITableView* table = tableView()) table->reloadData();
    // Judged by the rows built, not by the list received.
    noticeHud().setStatus(dataSource_.empty() ? KQHudStatus::Empty : KQHudStatus::Done);
}

// An order changed somewhere, so the rows may be stale: they are dropped and the field's present
// text is searched again. The new serial makes a search still under way obsolete.
void MCOrderSearchVC::notificationHandler(const NSNotification& note) {
    if (note.name != kOrderStatusChange) return;
    dropRows();
    doSearch(searchField() ? searchField()->text() : std::string());
}

// The configuring block describes the empty state; the failure text is set separately by
// searchReply.
KQLoadingHud& MCOrderSearchVC::noticeHud() {
    return MCOrderCellActions::listNoticeHud(noticeHud_, tableView(), *view(), [](KQLoadingHud& hud) {
        hud.setTextTile(std::string("暂无数据"), std::nullopt, nullptr, nullptr, UIImage::imageNamed("order_list_empty"),
                        4);
    });
}

// ---- table -------------------------------------------------------------------------

NSInteger MCOrderSearchVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dataSource_.size());
}

std::shared_ptr<UITableViewCell> MCOrderSearchVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                        const NSIndexPath& indexPath) {
    return MCOrderIndexCell::cellForRow(tableView, dataSource_, indexPath, this);
}

std::optional<double> MCOrderSearchVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    return MCOrderIndexCell::heightForRow(dataSource_, indexPath);
}

void MCOrderSearchVC::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, false);
    // With 3 rows, only 0 to 2 pass. The sign is tested before the cast, which would turn a
    // negative row into a huge index.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataSource_.size()) return;
    performSegueWithIdentifier("toDetail", dataSource_[static_cast<size_t>(indexPath.row)]->orderInfo());
}

void MCOrderSearchVC::scrollViewDidScroll(UIScrollView&) {
    // Scrolling the results puts the keyboard away.
    if (KQSearchTextField* field = searchField())
        if (field->isEditing()) field->endEditing(true);
}

// ---- cell buttons ------------------------------------------------------------------

void MCOrderSearchVC::orderIndexCell(MCOrderIndexCell& cell, UIButton& didClickBtn, NSInteger withType) {
    // A cell without a frame or an order has nothing to act on, so the touch is ignored.
    const auto& frame = cell.frameData();
    if (!frame || !frame->orderInfo()) return;
    // The shared handler picks the action from the button's title and type; the steps supply what
    // this screen does itself, printing the kitchen ticket and opening the payment screen.
    MCOrderCellActions::RowButtonSteps steps;
    steps.printKitchenTicket = [this](const std::shared_ptr<MCOrderInfo>& order) {
        // A printer set from outside takes precedence over the screen's own flow.
        if (kitchenTicketPrinter)
            kitchenTicketPrinter(*this, order);
        else
            printCookingTicket(order);
    };
    steps.gather = [this](const std::shared_ptr<MCOrderInfo>& order) {
        MCOrderCellActions::pushOrderScreen(*this, "MCGatheringVC", order, false);
    };
    MCOrderCellActions::rowButtonTouched(*this, callPhone_, frame->orderInfo(),
                                         didClickBtn.titleForState(UIControlStateNormal).value_or(""), withType, steps);
}

void MCOrderSearchVC::printCookingTicket(const std::shared_ptr<MCOrderInfo>& order) {
    MCOrderPrintActions::KitchenTicketRules rules;
    rules.cloudTerminal = false;
    kitchenTicketFlow().printKitchenTicket(order, rules);
}

// Made at the first print and then kept, so later tickets go through the same flow. It gets only a
// weak reference to the screen, since the screen owns it and a strong one would keep both alive.
// The screen must already be held by a shared_ptr, or that reference would be empty.
MCOrderPrintActions::KitchenTicketFlow& MCOrderSearchVC::kitchenTicketFlow() {
    if (!kitchenTicketFlow_) {
        kitchenTicketFlow_ = std::make_shared<MCOrderPrintActions::KitchenTicketFlow>(weak_from_this());
        // No alert here: the print settings open at once.
        kitchenTicketFlow_->noPrinter = [this] { MCOrderPrintActions::pushPrintSettings(*this); };
    }
    return *kitchenTicketFlow_;
}

