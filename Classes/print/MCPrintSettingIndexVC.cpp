/*
 * Builds and runs the printer settings screen: a header with the cloud terminal switch and two
 * printer rows, a two-row table for copy count and kitchen font, and a test-print button. loadView
 * creates the views in code, and viewDidLoad then fills them from the shared print manager, which
 * the screen holds weakly and locks before use. Printer state reaches the rows through
 * notifications, through the auto-link callback and on each appearance. Copy count is set directly
 * on the manager, while a font choice first goes to the server and is stored locally once
 * accepted. After such a change the table rows are rebuilt, because their text is a snapshot.
 */
#include "Classes/print/MCPrintSettingIndexVC.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/KTSettingItem.h"
#include "Classes/kits/MCScreenAs.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIColor+KQExtension.h"
#include "Classes/order/MCOrderDetailDishList.h"
#include "Classes/order/MCOrderDetailVC.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Classes/print/KQBLEManager.h"
#include "Classes/print/MCOrderPrinterChooseVC.h"
#include "Classes/print/MCPrinterScanVC.h"
#include "Classes/print/MCPrinterSettingDetailVC.h"
#include "Classes/print/MCPrinterSettingUpdateVC.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITableViewCell.h"
#include "Platform/UIKit/UIWindow.h"

namespace {

constexpr const char* kPrintStoryboard = "print";
constexpr const char* kCellId = "printIndexCell";


std::shared_ptr<UIView> keyWindow() {
    return UIApplication::sharedApplication().keyWindow();
}

// Row i holds the text of i + 1, so row 0 is "1" and row 59 is "60". setupPopView relies on this
// when it turns a count into a row, and the picker callback accepts the same 1 to 60 range; change
// the three together.
std::vector<std::string> countRows() {
    std::vector<std::string> rows;
    for (int i = 1; i <= 60; ++i) rows.push_back(std::to_string(i));
    return rows;
}

} // namespace

void MCPrintSettingIndexVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kPrintStoryboard);
    MCOrderPrinterChooseVC::registerStoryboard();
    // This screen's own identifier serves as the mark that registration was done, so a repeated
    // call stops here. The chooser's registration sits above the check and therefore runs on each
    // call.
    if (sb->hasViewController(kStoryboardIdentifier)) return;
    sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCPrintSettingIndexVC>(); });
    sb->setInitialViewControllerIdentifier(kStoryboardIdentifier);
    sb->registerViewController("MCPrinterSettingDetailVC", [] { return std::make_shared<MCPrinterSettingDetailVC>(); });
    sb->registerViewController("MCPrinterSettingUpdateVC", [] { return std::make_shared<MCPrinterSettingUpdateVC>(); });
    sb->registerViewController("MCPrinterScanVC", [] { return std::make_shared<MCPrinterScanVC>(); });
    // The segue name is the string that toDetail performs and prepareForSegue compares with.
    // Renaming it here alone would stop the printer role from reaching the detail screen.
    sb->registerSegue(kStoryboardIdentifier, "toPrinterSettingDetail", "MCPrinterSettingDetailVC");
    sb->registerSegue("MCPrinterSettingDetailVC", "toPrinterScan", "MCPrinterScanVC");
    sb->registerSegue("MCPrinterSettingDetailVC", "toUpdate", "MCPrinterSettingUpdateVC");
}

// Made-up order for the test print. The total agrees with the dishes: five dishes, two of each, at
// 188 fen give 5 * 2 * 188 = 1880 fen, so a change to the dish list needs a matching change to the
// total.
std::shared_ptr<MCOrderInfo> MCPrintSettingIndexVC::sampleOrder() {
    auto o = std::make_shared<MCOrderInfo>();
    o->orderId = "8888888888888";
    o->summaryPriceByFen = NSNumber(1880);
    o->status = std::string(MCOrderStatus::Dining);
    o->cancelReason = "时间来不及";
    o->deskId = "1234567890";
    o->deskNo = "08";
    o->deskType = "2";
    o->createTime = "2015-08-08 08:08:00";
    o->receiveOrderTime = "2015-08-08 08:08:00";
    o->arrivedTime = "2015-08-08 17:20:00";
    o->mealTime = "2015-08-08 17:30:00";
    o->leaveShopTime = "2015-08-08 20:00:00";
    o->print = std::string(MCPrintFlag::Unprinted);
    o->userPhone = "138-0000-0000";
    o->remark = "不吃辣";
    MCOrderDetailDishListArray dishes;
    for (const char* name : {"鱼香肉丝", "锅包肉", "宫保鸡丁", "京酱肉丝", "软炸小黄鱼"}) {
        auto d = std::make_shared<MCOrderDetailDishList>();
        d->dishListId = "123";
        d->dishName = name;
        d->num = 2;
        d->dishPriceByFen = NSNumber(188);
        dishes.push_back(d);
    }
    o->dishList = dishes;
    return o;
}

// Clearing the shared flag tells callbacks wrapped with KQWhileAlive that the screen is gone. The
// notification observers capture this directly, so they have to be removed here or a later
// notification would call into a destroyed object.
MCPrintSettingIndexVC::~MCPrintSettingIndexVC() {
    *alive_ = false;
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Builds one tappable printer row and keeps its icon, labels and button in the fields for that
// role, where updatePrinterDisplay later finds them. Name and status stay blank here. Role 1 goes
// to the first set of fields and any other value to the second, so a third role would overwrite
// the kitchen row.
std::shared_ptr<UIView> MCPrintSettingIndexVC::makePrinterRow(int role, double y) {
    auto row = UIButton::buttonWithType(UIButtonType::Custom);
    row->setFrame(CGRectMake(0, y, screenWidth(), kPrinterRowHeight));
    row->setBackgroundColor(UIColor::whiteColor());
    auto icon = std::make_shared<UIImageView>(CGRectMake(15, 12, 40, 40));
    icon->setContentMode(UIViewContentMode::ScaleAspectFit);
    auto title = std::make_shared<UILabel>(CGRectMake(65, 10, 150, 22));
    title->setText(std::string(role == kMCPrinterRoleReceipt ? "小票打印机" : "厨房单打印机"));
    title->setFont(UIFont::systemFontOfSize(15));
    title->setTextColor(UIColor::colorWithWhite(0, 0.95));
    auto name = std::make_shared<UILabel>(CGRectMake(65, 34, screenWidth() - 160, 20));
    name->setFont(UIFont::systemFontOfSize(13));
    name->setTextColor(UIColor::colorWithWhite(0, 0.56));
    auto status = std::make_shared<UILabel>(CGRectMake(screenWidth() - 95, 0, 70, kPrinterRowHeight));
    status->setFont(UIFont::systemFontOfSize(14));
    status->setTextAlignment(NSTextAlignment::Right);
    auto line = std::make_shared<UIView>(CGRectMake(15, kPrinterRowHeight - 0.5, screenWidth() - 15, 0.5));
    line->setBackgroundColor(UIColor::colorWithWhite(214 / 255.0, 1));
    // The row is itself the button, so its children give up touches; otherwise a tap on a child
    // could miss the row's action.
    for (const auto& v : std::vector<std::shared_ptr<UIView>>{icon, title, name, status, line}) {
        v->setUserInteractionEnabled(false);
        row->addSubview(v);
    }
    row->addAction([this, role](UIControl&) { role == 1 ? toPrinter1Setting() : toPrinter2Setting(); },
                   UIControlEventTouchUpInside);
    (role == 1 ? icon1_ : icon2_) = icon;
    (role == 1 ? name1_ : name2_) = name;
    (role == 1 ? status1_ : status2_) = status;
    (role == 1 ? row1_ : row2_) = row;
    return row;
}

// Creates the view tree without reading account or printer state. The header and footer are held
// in fields and not yet attached to the table; that happens during viewDidLoad.
void MCPrintSettingIndexVC::loadView() {
    MCBaseVC::loadView();
    auto root = view();
    root->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
    const double w = screenWidth();

    auto table = std::make_shared<UITableView>(root->bounds(), UITableViewStyle::Grouped);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setDataSource(static_cast<UITableViewDataSource*>(this));
    table->setDelegate(static_cast<UITableViewDelegate*>(this));
    root->addSubview(table);
    tableView_ = table;

    // Header: the cloud terminal row above the two printer rows.
    tableHeaderView_ = std::make_shared<UIView>(CGRectMake(0, 0, w, kR7RowHeight + 2 * kPrinterRowHeight));
    // Clipping is what hides the printer rows: adjustTopWrapperNeedAnimation shrinks the header's
    // height and leaves the rows in place, so without it they would be drawn over the table below.
    tableHeaderView_->setClipsToBounds(true);
    auto r7 = std::make_shared<UIView>(CGRectMake(0, 0, w, kR7RowHeight));
    r7->setBackgroundColor(UIColor::whiteColor());
    // Needed for the same reason when the terminal row is collapsed to height 0, since its label
    // and switch keep their full size.
    r7->setClipsToBounds(true);
    auto r7Label = std::make_shared<UILabel>(CGRectMake(15, 0, w - 100, kR7RowHeight));
    r7Label->setText(std::string("使用鹭禾云终端打印"));
    r7Label->setFont(UIFont::systemFontOfSize(15));
    r7Label->setTextColor(UIColor::colorWithWhite(0, 0.95));
    r7->addSubview(r7Label);
    // The switch is 51 wide and starts at w - 66, so it ends at w - 15, matching the 15 point
    // margin on the left.
    auto sw = std::make_shared<UISwitch>(CGRectMake(w - 66, 6.5, 51, 31));
    r7->addSubview(sw);
    tableHeaderView_->addSubview(r7);
    r7Wrapper_ = r7;
    r7Switch_ = sw;

    // Holds both printer rows so that they move as one when the terminal row above collapses. Its
    // height is also what adjustTopWrapperNeedAnimation adds to the header when the rows are to be
    // seen.
    auto top = std::make_shared<UIView>(CGRectMake(0, kR7RowHeight, w, 2 * kPrinterRowHeight));
    top->addSubview(makePrinterRow(kMCPrinterRoleReceipt, 0));
    top->addSubview(makePrinterRow(kMCPrinterRoleKitchen, kPrinterRowHeight));
    tableHeaderView_->addSubview(top);
    topWrapper_ = top;

    // Footer: the test-print button.
    tableFooterView_ = std::make_shared<UIView>(CGRectMake(0, 0, w, 100));
    auto test = UIButton::buttonWithType(UIButtonType::Custom);
    test->setFrame(CGRectMake(30, 30, w - 60, 44));
    test->setBackgroundColor(UIColor::colorWithRed(50 / 255.0, 177 / 255.0, 108 / 255.0, 1));
    test->setTitle(std::string("打印测试"), UIControlStateNormal);
    test->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    test->layer()->setCornerRadius(4);
    test->addAction([this](UIControl&) { toPrintTest(); }, UIControlEventTouchUpInside);
    tableFooterView_->addSubview(test);
    testPrintBtn_ = test;
}

// The order matters. The manager is set first because setupPopView uses it without a null check,
// and the notification handler is registered last because it touches the font pop-up created by
// setupPopView.
void MCPrintSettingIndexVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("打印机设置"));
    printManager_ = MCPrintManager::sharedInstance();
    adjustContentView();
    adjustTableView();
    setupPopView();
    // With a cloud terminal in use the Bluetooth printer rows are folded away, so no automatic
    // connection is attempted.
    if (!MCAccount::currentAccount()->isUseR7Print()) startAutoLink();
    refershTable();
    setupNotificationHandler();
}

// Connections may have changed while another screen, such as the printer detail, was on top, so
// the rows are read afresh on each appearance.
void MCPrintSettingIndexVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    updatePrinterShow();
}

// Decides whether the terminal row is shown at all. r7WrapperH_ has to be set before the layout
// call near the end, which takes both the header height and the printer rows' offset from it.
void MCPrintSettingIndexVC::adjustContentView() {
    if (auto* b = testPrintBtn()) {
        b->layer()->setShadowColor(UIColor::lightGrayColor());
        b->layer()->setShadowOffset(CGSizeMake(0, 2));
        b->layer()->setShadowOpacity(0.6);
    }
    auto account = MCAccount::currentAccount();
    auto* sw = r7PrintSwitch();
    // A missing device list and an empty one are treated alike: there is no terminal to choose, so
    // the row gets height 0 and the printer rows move to the top.
    if (account->deviceList && !account->deviceList->empty()) {
        r7WrapperH_ = kR7RowHeight;
        r7PrintSettingWrapper()->setHidden(false);
        sw->setOn(account->isUseR7Print());
    } else {
        r7WrapperH_ = 0;
        r7PrintSettingWrapper()->setHidden(true);
    }
    adjustTopWrapperNeedAnimation(false);
    sw->addAction([this](UIControl& s) { changeR7Printer(static_cast<UISwitch&>(s)); }, UIControlEventValueChanged);
}

void MCPrintSettingIndexVC::adjustTableView() {
    auto* table = tableView();
    table->setTableHeaderView(tableHeaderView_);
    table->setTableFooterView(tableFooterView_);
    table->setSeparatorInset(UIEdgeInsetsMake(0, 15, 0, 0));
}

// Creates both pop-ups once and selects the stored values in them. They share this screen as
// delegate, and printerPrinterRowPicker tells them apart by their picker.
void MCPrintSettingIndexVC::setupPopView() {
    printCountPopView_ = MCPrinterPrinterPopView::popView();
    printCountPopView_->setDelegate(this);
    auto* count = printCountPopView_->picker();
    count->topLabelWrapper()->setHidden(true);
    count->setDataSource(countRows());
    auto manager = printManager_.lock();
    // Counts start at 1 and rows at 0, so a stored count of 3 selects row 2, whose text is "3".
    printCountPopView_->setSelectedIndex(static_cast<NSInteger>(manager->printCount()) - 1);

    printFontPopView_ = MCPrinterPrinterPopView::popView();
    printFontPopView_->setDelegate(this);
    auto* font = printFontPopView_->picker();
    font->leftLabel()->setHidden(true);
    font->rightLabel()->setHidden(true);
    font->topLabel()->setText(std::string("厨房单字体大小"));
    font->setDataSource({"标准", "大"});
    // The font value is itself the row index, 0 for "标准" and 1 for "大", so no shift is needed. The
    // order of the two strings above must therefore stay as it is.
    printFontPopView_->setSelectedIndex(static_cast<NSInteger>(manager->printFont()));
}

void MCPrintSettingIndexVC::setupNotificationHandler() {
    auto& center = NSNotificationCenter::defaultCenter();
    for (const std::string& name : {std::string(kMCPrintFontChangeFromPushNotification),
                                   KQBLEConnectionDidDisconnectedNotification, KQBLEConnectionDidConnectedNotification})
        center.addObserver(this, name, nullptr, [this](const NSNotification& n) { notificationHandler(n.name); });
}

// A font change from a push alters both the table row and the pop-up's selection, so both are
// refreshed. A connection change touches just the header rows and leaves the table alone.
void MCPrintSettingIndexVC::notificationHandler(const std::string& name) {
    if (name == kMCPrintFontChangeFromPushNotification) {
        refershTable();
        if (auto m = printManager_.lock()) printFontPopView_->setSelectedIndex(static_cast<NSInteger>(m->printFont()));
    } else if (name == KQBLEConnectionDidConnectedNotification || name == KQBLEConnectionDidDisconnectedNotification) {
        updatePrinterShow();
    }
}

// Tries to reconnect the printers the manager reports as needing it, showing a HUD meanwhile. It
// returns without any message when Bluetooth is not ready or no printer needs linking.
void MCPrintSettingIndexVC::startAutoLink() {
    auto manager = printManager_.lock();
    if (!manager || !manager->checkBLE()) return;
    if (!manager->needAutoLink()) return;
    // Read before the attempt starts, so that the final message speaks of the printers that were
    // tried. Asking again in the callback could give another answer once a printer has connected.
    const bool link1 = manager->needAutoLink(kMCPrinterRoleReceipt);
    const bool link2 = manager->needAutoLink(kMCPrinterRoleKitchen);
    // The navigation controller's view also covers the navigation bar, so the HUD is placed there
    // when there is one.
    std::shared_ptr<UIView> over = navigationController() ? navigationController()->view() : view();
    auto hud = showHud("自动连接打印机中,请稍候...", over);
    // The callback is handed to the manager itself, so it keeps a weak reference rather than one
    // that could hold the manager alive.
    std::weak_ptr<MCPrintManager> weakManager = manager;
    // Only the row update depends on the screen, so it alone is wrapped with the alive flag. The
    // HUD is captured by itself and can be closed even if the screen has gone.
    auto shown = KQWhileAlive(alive_, [this] { updatePrinterShow(); });
    manager->startAutoLinkBLE(10.0, [shown, weakManager, hud, link1, link2](std::int64_t) {
        auto m = weakManager.lock();
        // A vanished manager or a missing connection counts as not connected, so the message then
        // reports failure.
        const auto connected = [&m](int role) {
            auto c = m ? m->printerConnection(role) : nullptr;
            return c && c->isConnected();
        };
        const bool ok1 = connected(kMCPrinterRoleReceipt);
        const bool ok2 = connected(kMCPrinterRoleKitchen);
        std::string text;
        // With both printers tried, the text names the one that failed. For example, ok1 true and
        // ok2 false gives "厨房单打印机连接失败", while two failures give the general "连接失败".
        if (link1 && link2) {
            if (ok1 && ok2) text = "连接成功";
            else if (!ok1 && !ok2) text = "连接失败";
            else if (!ok1) text = "小票打印机连接失败";
            else text = "厨房单打印机连接失败";
        } else if (link1) {
            // When just one printer was tried, the other's state is left out, so a success here
            // does not mean that both are connected.
            text = ok1 ? "连接成功" : "小票打印机连接失败";
        } else {
            text = ok2 ? "连接成功" : "厨房单打印机连接失败";
        }
        hideWithError(hud, text);
        shown();
    });
}

void MCPrintSettingIndexVC::updatePrinterShow() {
    updatePrinterDisplay(kMCPrinterRoleReceipt);
    updatePrinterDisplay(kMCPrinterRoleKitchen);
}

// Picks one of three displays: connected, saved but not connected, or no saved printer. The first
// returns early, and the other two share the "未连接" status set at the end. Any role other than the
// two known ones is ignored.
void MCPrintSettingIndexVC::updatePrinterDisplay(int role) {
    if (role != kMCPrinterRoleReceipt && role != kMCPrinterRoleKitchen) return;
    auto manager = printManager_.lock();
    // Connection notifications and the auto-link callback also lead here, so the call does nothing
    // if the manager is gone or the views do not exist.
    if (!manager || !isViewLoaded()) return;
    auto* icon = printerIcon(role);
    auto* name = printerNameLabel(role);
    auto* status = printerStatusLabel(role);
    auto conn = manager->printerConnection(role);
    if (conn && conn->isConnected()) {
        icon->setImage(UIImage::imageNamed("blue_print_conn"));
        name->setText(manager->adjustedConnectionName(*conn).value_or(""));
        status->setText(std::string("已连接"));
        status->setTextColor(kq_parse("#155eb5"));
        return;
    }
    // A saved printer keeps its name on show while disconnected, so the user can see which one is
    // expected. With none saved the name is cleared, or the previous printer's name would remain.
    if (auto saved = manager->savedPrinterConnection(role)) {
        icon->setImage(UIImage::imageNamed("blue_print_unconn"));
        name->setText(manager->adjustedConnectionLogName(*saved).value_or(""));
    } else {
        icon->setImage(UIImage::imageNamed("printer_disconnect_little"));
        name->setText(std::string());
    }
    status->setText(std::string("未连接"));
    status->setTextColor(kq_parse("#D73445"));
}

// Fits the header to the current mode. With a terminal row and no terminal in use, the height is
// kR7RowHeight plus two printer rows; once a terminal is in use it is kR7RowHeight alone, and
// clipping hides the rest. The header and table must already exist.
void MCPrintSettingIndexVC::adjustTopWrapperNeedAnimation(bool animated) {
    const bool chosen = MCAccount::currentAccount()->isUseR7Print();
    const double h = chosen ? r7WrapperH_ : r7WrapperH_ + topWrapper()->frame().size.height;
    auto* r7 = r7PrintSettingWrapper();
    CGRect r7Frame = r7->frame();
    r7Frame.size.height = r7WrapperH_;
    r7->setFrame(r7Frame);
    CGRect topFrame = topWrapper()->frame();
    topFrame.origin.y = r7WrapperH_;
    topWrapper()->setFrame(topFrame);
    auto header = tableHeaderView_;
    auto* table = tableView();
    // A duration of 0 applies the new height at once, which suits the first layout in viewDidLoad;
    // the switch and the pop-up ask for the 0.25 second version.
    UIView::animateWithDuration(animated ? 0.25 : 0.0, [header, table, h] {
        CGRect f = header->frame();
        f.size.height = h;
        header->setFrame(f);
        // Put back so that the table lays the header out again.
        table->setTableHeaderView(nullptr);
        table->setTableHeaderView(header);
    });
}

// Reacts to the user's flip of the switch. A single device is taken without asking. With two or
// more, the name is left unchanged here and the pop-up's handler writes it on confirmation.
// Switching off clears the name.
void MCPrintSettingIndexVC::changeR7Printer(UISwitch& sender) {
    auto account = MCAccount::currentAccount();
    const auto devices = account->deviceList.value_or(std::vector<std::string>{});
    if (sender.isOn()) {
        if (devices.size() == 1) {
            account->r7PrintName = devices.front();
        } else if (devices.size() >= 2) {
            if (auto w = keyWindow()) printerR7PopView().showInView(w.get(), false);
        }
    } else {
        account->r7PrintName = std::string();
    }
    account->save();
    adjustTopWrapperNeedAnimation(true);
}

// Created on first use and then reused, so its button handler is set up once and later calls
// return the same pop-up.
MCR7PrinterSelectPopView& MCPrintSettingIndexVC::printerR7PopView() {
    if (printerR7PopView_) return *printerR7PopView_;
    printerR7PopView_ = MCR7PrinterSelectPopView::popViewWithBtnClickHandler(
        KQWhileAlive(alive_, [this](UIButton& button, MCR7PrinterSelectPopView& pop, const std::string& name) {
            auto account = MCAccount::currentAccount();
            if (button.tag() == MCR7PrinterSettingButton::Confirm) {
                // Confirming without a choice shows a hint and returns early, which leaves the
                // pop-up open and the account untouched.
                if (name.empty()) {
                    showTextHud("请选择鹭禾云终端", pop.self(), 0.65);
                    return;
                }
                account->r7PrintName = name;
                account->save();
                pop.hideAnimation(true);
            } else {
                // The switch was already on when the pop-up opened. Leaving without a choice must
                // turn it off again if no terminal is in use, or it would disagree with the
                // account.
                if (!account->isUseR7Print())
                    if (auto* sw = r7PrintSwitch()) sw->setOn(false, true);
                pop.hideAnimation(true);
            }
            adjustTopWrapperNeedAnimation(true);
        }));
    printerR7PopView_->setBackgroundColor(UIColor::colorWithWhite(0, 0.65));
    // The handler above puts the switch right when a button is pressed, so the pop-up is not to be
    // dismissed by a touch that would bypass it.
    printerR7PopView_->setTouchHide(false);
    return *printerR7PopView_;
}

// Opens the detail screen for one printer, or shows an alert when the device lacks the needed
// Bluetooth support. The role travels as the segue's sender and is unpacked in prepareForSegue.
void MCPrintSettingIndexVC::toDetail(int role) {
    auto manager = printManager_.lock();
    if (manager && manager->bleState() == MCBLEState::Unsupported) {
        MCPrintManager::showAlert("抱歉，该设备不支持蓝牙4.0", "连接打印机只支持iPhone4S及以上机型");
        return;
    }
    performSegueWithIdentifier("toPrinterSettingDetail", role);
}

void MCPrintSettingIndexVC::prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) {
    if (segue.identifier() != "toPrinterSettingDetail") return;
    auto detail = MCScreenAs<MCPrinterSettingDetailVC>(segue.destinationViewController());
    // The cast matches the exact type int, which is what toDetail passes. The pointer form gives
    // null for anything else instead of throwing, and detailType then keeps its default.
    const auto* role = std::any_cast<int>(&sender);
    if (detail && role) detail->detailType = *role;
}

// Opens the order detail screen on the sample order, in printer test mode. The flag and the order
// are set before the push, so they are in place when the screen appears.
void MCPrintSettingIndexVC::toPrintTest() {
    auto screen = UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCOrderDetailVC");
    if (!screen) return;
    if (auto detail = std::dynamic_pointer_cast<MCOrderDetailVC>(screen)) detail->setIsForPrinterTest(true);
    if (auto input = std::dynamic_pointer_cast<MCOrderScreenInput>(screen)) input->setOrderInfo(sampleOrder());
    if (auto* nav = navigationController()) nav->pushViewController(screen, true);
}

// Rebuilds the single group from the manager's current values. Subtitles are plain text made at
// this moment, so any code that changes the count or font has to call this again for the table to
// show it.
void MCPrintSettingIndexVC::refershTable() {
    dataSource_.clear();
    auto manager = printManager_.lock();
    if (!manager) return;
    auto group = std::make_shared<KQTableGroupData>();
    auto count = KTSettingItem::itemWithIcon(std::string("print_num"), "小票打印联数");
    count->subTitle = std::to_string(manager->printCount()) + "联";
    count->option = [this] {
        if (auto w = keyWindow()) printCountPopView_->showInView(w.get());
    };
    auto font = KTSettingItem::itemWithIcon(std::string("print_font"), "厨房单字体大小");
    // Only the value 1 reads as large; any other value is shown as standard.
    font->subTitle = manager->printFont() == 1 ? "大" : "标准";
    font->option = [this] {
        if (auto w = keyWindow()) printFontPopView_->showInView(w.get());
    };
    // Items are stored type-erased, and itemAt casts them back to a shared pointer to
    // KTSettingItem. An item of another type would be counted as a row but come back as null.
    group->items = {count, font};
    dataSource_.push_back(group);
    if (auto* t = tableView()) t->reloadData();
}

// Returns null instead of failing for a path outside the data. A negative section or row becomes a
// very large unsigned number in the cast, so the same upper-bound check rejects it.
std::shared_ptr<KTSettingItem> MCPrintSettingIndexVC::itemAt(const NSIndexPath& indexPath) const {
    const auto s = static_cast<std::size_t>(indexPath.section);
    const auto r = static_cast<std::size_t>(indexPath.row);
    if (s >= dataSource_.size() || r >= dataSource_[s]->items.size()) return nullptr;
    const auto* p = std::any_cast<std::shared_ptr<KTSettingItem>>(&dataSource_[s]->items[r]);
    return p ? *p : nullptr;
}

NSInteger MCPrintSettingIndexVC::numberOfSectionsInTableView(UITableView&) {
    return static_cast<NSInteger>(dataSource_.size());
}

NSInteger MCPrintSettingIndexVC::numberOfRowsInSection(UITableView&, NSInteger section) {
    if (section < 0 || static_cast<std::size_t>(section) >= dataSource_.size()) return 0;
    return static_cast<NSInteger>(dataSource_[static_cast<std::size_t>(section)]->items.size());
}

std::shared_ptr<UITableViewCell> MCPrintSettingIndexVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                             const NSIndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellId);
    // Font, colour and accessory are the same for all rows, so they are set once on creation; text
    // and icon are set on each use below.
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Value1, kCellId);
        cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
        cell->textLabel()->setFont(UIFont::systemFontOfSize(15));
        cell->textLabel()->setTextColor(UIColor::colorWithWhite(0, 0.95));
        cell->detailTextLabel()->setFont(UIFont::systemFontOfSize(13));
        cell->detailTextLabel()->setTextColor(UIColor::colorWithWhite(0, 0.56));
    }
    if (auto item = itemAt(indexPath)) {
        cell->textLabel()->setText(item->title);
        cell->detailTextLabel()->setText(item->subTitle.value_or(""));
        // An item without an icon sets a null image on purpose, since a reused cell could still
        // carry the icon of its former row.
        cell->imageView()->setImage(item->icon ? UIImage::imageNamed(*item->icon) : nullptr);
    }
    return cell;
}

void MCPrintSettingIndexVC::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (auto item = itemAt(indexPath); item && item->option) item->option();
}

// Shared callback of both pop-ups. The count is stored at once and the pop-up closed, whereas the
// font goes through a server request and its pop-up closes in fontSaved.
void MCPrintSettingIndexVC::printerPrinterRowPicker(MCPrinterPrinterRowPicker& picker, const std::string& didCheck) {
    auto manager = printManager_.lock();
    if (!manager) return;
    // Identity is decided by comparing addresses, because both pickers are of the same type and
    // report to the same delegate.
    if (printCountPopView_ && &picker == printCountPopView_->picker()) {
        // Text that is not a number yields 0, which the range check drops. The pop-up still closes
        // then, and the refreshed row shows the old count.
        const long long n = std::atoll(didCheck.c_str());
        if (n >= 1 && n <= 60) manager->setPrintCount(n);
        printCountPopView_->hideAnimation(true);
        refershTable();
        return;
    }
    if (!printFontPopView_ || &picker != printFontPopView_->picker()) return;
    // One font at a time: a second choice while the first is being stored
    // would race it on the server.
    MCChangeOutcome& outcome = MCRecordKey::printFont().outcome();
    if (outcome.running()) return;
    // The selected row is the font value, so the text passed in didCheck is not needed: row 1,
    // "大", sends 1.
    const std::int64_t font = picker.numberPicker()->selectedRowInComponent(0);
    std::weak_ptr<MCPrintManager> weakManager = manager;
    outcome.change(
        *this,
        {.busyText = "",
         .kind = MCChangeKind::Update,
         .content = std::to_string(font),
         .contentNow = [this] {
             // Reads the picker as it stands now, which may differ from the captured font if the
             // user has scrolled since the request began.
             return printFontPopView_ ? std::to_string(printFontPopView_->picker()->numberPicker()->selectedRowInComponent(0))
                                      : std::string();
         },
         // The font the store's server holds tells whether a font whose
         // answer was lost was stored.
         .check = [font](MCChangeOutcome::Found found) {
             // Asks the server for its current font and compares it with the one sent. If 1 was
             // sent, an answer of 1 means the change happened and 0 means it did not.
             auto op = MCAccountManager::sharedInstance()->getPrintFontSetting(
                 MCAccount::currentAccount()->entId, [found, font](const std::string& code, std::int64_t size) {
                     // A failed query says nothing about the earlier change, so it is reported as
                     // undecided and not as absent.
                     if (code != "00") return found(MCFound::CannotTell, "");
                     found(size == font ? MCFound::Happened : MCFound::NotFound, "");
                 });
             // Tells the caller whether the query was started at all; with no operation, no answer
             // will arrive.
             return op != nullptr;
         },
         .send = [font, weakManager](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             auto m = weakManager.lock();
             if (!m) return MCSentRequest::none();
             return m->updatePrintFont(reply.permit(), font, [reply, font, weakManager](const std::string& code) {
                 // An answer that leaves the result open is handled by the reply object, so
                 // neither success nor failure may be reported here.
                 if (reply.unknown(code)) return;
                 // The stored font whether or not the screen still lives.
                 auto m = weakManager.lock();
                 if (code == "00") {
                     if (m) m->setPrintFont(font);
                     reply.happened();
                     return;
                 }
                 reply.failed("设置打印机字体失败，请稍候再试");
                 if (auto self = reply.screen<MCPrintSettingIndexVC>()) {
                     // The picker still shows the refused choice, so it is set back to the font
                     // the manager holds. The screen is taken from the reply and may be gone by
                     // now, in which case this step is skipped.
                     if (m) self->printFontPopView_->setSelectedIndex(static_cast<NSInteger>(m->printFont()));
                     self->refershTable();
                 }
             });
         },
         .happened = [this, font](const MCChangeOutcome::Hud& h) { fontSaved(h, font); }});
}

// Finishes an accepted font change: closes the HUD, if there is one, and the pop-up, then rebuilds
// the row.
void MCPrintSettingIndexVC::fontSaved(const MCChangeOutcome::Hud& hud, std::int64_t font) {
    if (hud) hud->hide(true);
    // The reply handler has already set the font after a direct success, and setting the same
    // value again changes nothing. It is needed here because the check against the server compares
    // fonts without storing one.
    if (auto m = printManager_.lock()) m->setPrintFont(font);
    if (printFontPopView_) printFontPopView_->hideAnimation(true);
    refershTable();
}
