/*
 * Runs the Bluetooth scan for printers and connects the one that is tapped. setup() fills two
 * groups, paired printers first and found ones second; each appearance starts a timed scan whose
 * results reach found(), and disappearing stops it. A tap either gives an already connected
 * printer the role or goes through connectDevice. The callbacks of scan, timer and connection may
 * arrive after the screen is gone, so they are tied to alive_, which the destructor sets to false.
 */
#include "Classes/print/MCPrinterScanVC.h"

#include "Classes/core/MCSimpleTableViewHeaderFooterView.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/KTSettingArrowItem.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/Foundation/AnswerOnce.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"

namespace {
// The pointer form of any_cast gives null for another type instead of throwing, so an item holding
// something else, such as a history record, yields null.
std::shared_ptr<CBPeripheral> peripheralOf(KTSettingItem& item) {
    const auto* p = std::any_cast<std::shared_ptr<CBPeripheral>>(&item.objectData());
    return p ? *p : nullptr;
}
} // namespace

MCPrinterScanVC::~MCPrinterScanVC() {
    *alive_ = false;
    // A task id of 0 stands for no pending stop.
    if (pendingStop_) RunLoop::main().cancel(pendingStop_);
    // Released before its disappearance was reported (closed while a
    // transition ran): the scan it started ends with it.
    if (scanning_)
        if (auto m = printManager_.lock()) m->stopScanPriner();
}

void MCPrinterScanVC::viewDidLoad() {
    KTBaseSettingVC::viewDidLoad();
    setTitle(std::string("连接打印机"));
    setup();
}

// The navigation controller's view is preferred because it stays on screen when this screen is
// popped, so a message shown there remains visible.
std::shared_ptr<UIView> MCPrinterScanVC::hudView() {
    if (auto* nav = navigationController()) return nav->view();
    return view();
}

void MCPrinterScanVC::setup() {
    auto manager = MCPrintManager::sharedInstance();
    printManager_ = manager;
    auto table = tableView();
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::SingleLine);
    table->setTableHeaderView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
    const double w = UIScreen::mainScreen().bounds().size.width;
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, w, 88));
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(50, 22, w - 100, 44));
    button->setTitle(std::string("扫描打印机"), UIControlStateNormal);
    // The disabled title doubles as the progress text: startScanDevice disables the button and
    // stopScanDevice enables it again.
    button->setTitle(std::string("正在扫描..."), UIControlStateDisabled);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->setBackgroundColor(UIColor::colorWithRed(50 / 255.0, 177 / 255.0, 108 / 255.0, 1));
    button->layer()->setCornerRadius(4);
    button->addAction([this](UIControl& sender) { startScanDevice(static_cast<UIButton*>(&sender)); },
                      UIControlEventTouchUpInside);
    footer->addSubview(button);
    table->setTableFooterView(footer);
    scanBtn_ = button;

    auto paired = std::make_shared<KTSettingGroup>();
    paired->headerText = "已配对设备";
    // The connections are read once. Each row keeps its own copy of the record and of the
    // connected flag, so a later tap acts on the state found here.
    const auto live = manager->currentPrinterConnections();
    for (const auto& record : manager->printerHistory()) {
        auto item = KTSettingArrowItem::itemWithTitle(manager->adjustedConnectionLogName(record).value_or(""));
        bool connected = false;
        // A printer counts as connected only if a live connection has its identifier and reports
        // itself connected.
        for (const auto& c : live) connected = connected || (c && c->identifier() == record.uuid && c->isConnected());
        item->subTitle = connected ? "已连接" : "未连接";
        item->subTitleFont = UIFont::systemFontOfSize(13);
        item->setObjectData(record);
        item->option = [this, record, connected] { pairedRowTapped(record, connected); };
        paired->settingItems.push_back(item);
    }
    auto available = std::make_shared<KTSettingGroup>();
    available->headerText = "可用设备";
    // The order matters: found() and pairedRowTapped() reach the available printers as
    // settingGroups()[1].
    settingGroups().push_back(paired);
    settingGroups().push_back(available);
    table->reloadData();
}

void MCPrinterScanVC::viewDidAppear(bool animated) {
    KTBaseSettingVC::viewDidAppear(animated);
    startScanDevice(scanBtn());
}

void MCPrinterScanVC::viewDidDisappear(bool animated) {
    KTBaseSettingVC::viewDidDisappear(animated);
    // Cancelled before stopping, so that the timer cannot fire for a scan that has already ended.
    if (pendingStop_) RunLoop::main().cancel(pendingStop_);
    pendingStop_ = 0;
    stopScanDevice(scanBtn());
}

void MCPrinterScanVC::startScanDevice(UIButton* sender) {
    if (sender) sender->setEnabled(false);
    if (auto m = printManager_.lock()) {
        // Set only when there is a manager to scan with; stopScanDevice and the destructor use it
        // to stop no scan but this screen's own.
        scanning_ = true;
        m->startScanPrinter(KQWhileAlive(alive_, [this](const std::shared_ptr<CBPeripheral>& p) { found(p); }));
    }
    // A new start drops the former stop timer, which would cut the new scan short. A scan started
    // again after 4 s thus ends at 14 s, not at 10 s.
    if (pendingStop_) RunLoop::main().cancel(pendingStop_);
    pendingStop_ = MainQueue::after(kScanSeconds, KQWhileAlive(alive_, [this] {
        // The task has run, so its id is forgotten before anything could try to cancel it.
        pendingStop_ = 0;
        stopScanDevice(scanBtn());
    }));
}

void MCPrinterScanVC::stopScanDevice(UIButton* sender) {
    // A repeated call is harmless: with scanning_ already false it merely enables the button.
    if (auto m = printManager_.lock(); m && scanning_) m->stopScanPriner();
    scanning_ = false;
    if (sender) sender->setEnabled(true);
}

void MCPrinterScanVC::found(const std::shared_ptr<CBPeripheral>& peripheral) {
    if (!peripheral) return;
    auto& available = settingGroups()[1]->settingItems;
    bool listed = false;
    // A scan can report the same printer several times, and results of earlier scans stay listed,
    // so the identifier decides whether a row is added. A row already there keeps its title.
    for (const auto& item : available)
        if (auto p = peripheralOf(*item)) listed = listed || p->identifier() == peripheral->identifier();
    if (!listed) {
        auto m = printManager_.lock();
        // An empty alias is treated like a missing one and falls through to the printer's own
        // name, then to the fixed text.
        std::string title = m ? m->printerAlias(peripheral->identifier()).value_or("") : std::string();
        if (title.empty()) title = peripheral->name().value_or("");
        if (title.empty()) title = "未命名设备";
        auto item = KTSettingItem::itemWithTitle(title);
        item->setObjectData(peripheral);
        item->option = KQWhileAlive(peripheral, [this](const auto& p) { connectDevice(p); });
        available.push_back(item);
    }
    tableView()->reloadData();
}

// A row shown as connected only needs the role assigned. For another row the record alone is not
// enough to connect: the peripheral has to be among those found by a scan, and if it is not, the
// tap fails at once without starting a scan.
void MCPrinterScanVC::pairedRowTapped(const MCPrinterHistoryPeripheral& record, bool connected) {
    auto m = printManager_.lock();
    if (!m) return;
    if (connected) {
        if (m->updatePrinterConnection(record.uuid, static_cast<int>(scanFor))) {
            // Taken before the pop, after which navigationController() may be null and hudView()
            // would fall back to the view that is leaving.
            auto over = hudView();
            if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
            showTextHud("连接成功", over, 0.6);
        } else {
            showTextHud("连接失败", hudView(), 0.6);
        }
        return;
    }
    for (const auto& item : settingGroups()[1]->settingItems)
        if (auto p = peripheralOf(*item); p && p->identifier() == record.uuid) {
            connectDevice(p);
            return;
        }
    showTextHud("连接失败", hudView(), 0.6);
}

void MCPrinterScanVC::connectDevice(const std::shared_ptr<CBPeripheral>& peripheral) {
    auto m = printManager_.lock();
    if (!m || !peripheral) return;
    auto hud = showHud("正在连接打印机，请稍候...", hudView());
    // The time-out and the printer's answer race: the first one ends the
    // connection, the other comes to nothing.
    AnswerOnce ended;
    // Weak, so that a waiting time-out does not keep the manager alive.
    std::weak_ptr<MCPrintManager> weakManager = m;
    // Created before connectPrinter is called, because the answer's callback needs the id to
    // cancel it. Neither callback captures the screen directly, so the HUD gets its final text
    // even if the screen has closed meanwhile.
    const auto timeout = MainQueue::after(kConnectTimeout, ended.wrap([hud, weakManager, peripheral] {
        if (auto mm = weakManager.lock()) mm->bleManager()->disconnectPeripheral(peripheral);
        hideWithError(hud, "连接超时，请重试");
    }));
    // Closing the screen is the one step that needs it alive, so only this part is tied to alive_.
    auto back = KQWhileAlive(alive_, [this] {
        if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
    });
    m->connectPrinter(peripheral, static_cast<int>(scanFor),
                      ended.wrap([back, hud, timeout](const std::shared_ptr<KQBLEConnection>& c) {
                          RunLoop::main().cancel(timeout);
                          // A null connection and one that is not connected both count as failure;
                          // the screen then stays open for another try.
                          if (c && c->isConnected()) {
                              hideWithError(hud, "连接成功!");
                              back();
                          } else {
                              hideWithError(hud, "连接失败!");
                          }
                      }));
}

std::shared_ptr<UITableViewCell> MCPrinterScanVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                       const NSIndexPath& indexPath) {
    auto cell = KTBaseSettingVC::cellForRowAtIndexPath(tableView, indexPath);
    // Cells of another class are left as the base class made them.
    if (auto* c = dynamic_cast<KTSettingCell*>(cell.get())) c->separatorLineType = 0;
    return cell;
}

std::optional<double> MCPrinterScanVC::heightForHeaderInSection(UITableView&, NSInteger section) {
    // An empty or missing group shrinks to 0.1 points. The condition must agree with the one in
    // viewForHeaderInSection; the heading of the available printers appears when found() adds the
    // first one and reloads the table.
    auto g = settingGroup(section);
    return g && !g->settingItems.empty() ? 44.0 : 0.1;
}

std::shared_ptr<UIView> MCPrinterScanVC::viewForHeaderInSection(UITableView& tableView, NSInteger section) {
    auto g = settingGroup(section);
    if (!g || g->settingItems.empty()) return nullptr;
    auto header = MCSimpleTableViewHeaderFooterView::headerFooterWithTableView(tableView);
    header->contentView()->setBackgroundColor(UIColor::whiteColor());
    header->setTitleLabelPadding(20);
    header->titleLabel()->setText(g->headerText.value_or(""));
    header->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    header->titleLabel()->setTextColor(UIColor::colorWithWhite(0, 0.95));
    return header;
}
