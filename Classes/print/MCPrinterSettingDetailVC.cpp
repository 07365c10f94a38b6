/*
 * Two full-size views share the root, a table of connected printers and a panel with a message and
 * a connect button, and viewWillAppear decides which one shows. It rebuilds the rows from the
 * print manager on each appearance, so changes made on the screens it leads to show up on return.
 * A tapped row passes its connection as the segue's sender, and prepareForSegue unpacks it into
 * the next screen. The scan screen gets detailType instead, which must be set before the view
 * loads because the title is chosen only once.
 */
#include "Classes/print/MCPrinterSettingDetailVC.h"

#include "Classes/kits/MCScreenAs.h"
#include "Classes/print/MCPrinterScanVC.h"
#include "Classes/print/MCPrinterSettingUpdateVC.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {
// Fixed so that the button stays put whether the label above it is open or collapsed: the label
// starts at 20 and is at most 44 high here, so it ends at 64, 16 above the button.
constexpr double kPanelButtonTop = 80;
} // namespace

// Builds the table first and the panel second, so the panel lies on top wherever both are visible.
// The members hold the views weakly; the view tree keeps them alive, which is why each is added to
// a parent before this method ends.
void MCPrinterSettingDetailVC::loadView() {
    MCBaseVC::loadView();
    auto root = view();
    const double w = UIScreen::mainScreen().bounds().size.width;
    auto table = std::make_shared<UITableView>(root->bounds(), UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setDataSource(static_cast<UITableViewDataSource*>(this));
    table->setDelegate(static_cast<UITableViewDelegate*>(this));
    root->addSubview(table);
    tableView_ = table;

    auto panel = std::make_shared<UIView>(root->bounds());
    panel->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    panel->setBackgroundColor(UIColor::whiteColor());
    // Height starts at 0 and is set by setUnconnectHeight. The width leaves 15 on each side, so a
    // 320 wide screen gives 290.
    auto label = std::make_shared<UILabel>(CGRectMake(15, 20, w - 30, 0));
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(UIColor::colorWithRed(215 / 255.0, 52 / 255.0, 69 / 255.0, 1));
    label->setTextAlignment(NSTextAlignment::Center);
    // Without clipping, text could draw outside the label while its height is 0.
    label->setClipsToBounds(true);
    panel->addSubview(label);
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(50, kPanelButtonTop, w - 100, 44));
    button->setTitle(std::string("连接打印机"), UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->setBackgroundColor(rgb(50, 177, 108));
    button->layer()->setCornerRadius(4);
    button->addAction([this](UIControl&) { toPrinterScan(); }, UIControlEventTouchUpInside);
    panel->addSubview(button);
    root->addSubview(panel);
    unConnectView_ = panel;
    unConnectLabel_ = label;
    unConnectButton_ = button;
}

void MCPrinterSettingDetailVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    printManager_ = MCPrintManager::sharedInstance();
    setTitle(std::string(detailType == 1   ? "小票打印机设置"
                         : detailType == 2 ? "厨房单打印机设置"
                                           : "打印机设置"));
    const double w = UIScreen::mainScreen().bounds().size.width;
    // The 88 is a gap of 44 plus the button's 44. As the table's footer it hides with the table,
    // and the panel's own button then leads to the same scan.
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, w, 88));
    auto button = UIButton::buttonWithType(UIButtonType::System);
    button->setFrame(CGRectMake(50, 44, w - 100, 44));
    button->setTitle(std::string("连接其他打印机"), UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->setBackgroundColor(rgb(50, 177, 108));
    button->addAction([this](UIControl&) { toPrinterScan(); }, UIControlEventTouchUpInside);
    footer->addSubview(button);
    tableView()->setTableFooterView(footer);
}

// Keeps the stored height and the label's frame in step; only the height changes, so position and
// width stay as loadView set them.
void MCPrinterSettingDetailVC::setUnconnectHeight(double h) {
    unconnectHeight_ = h;
    auto* label = unConnectLabel();
    CGRect f = label->frame();
    f.size.height = h;
    label->setFrame(f);
}

void MCPrinterSettingDetailVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    dataSource_.clear();
    auto manager = printManager_.lock();
    if (!manager) return;
    // Null entries are dropped and repeated identifiers keep their first connection, so
    // identifiers A, B, A give the rows A, B.
    std::vector<std::shared_ptr<KQBLEConnection>> distinct;
    for (const auto& c : manager->currentPrinterConnections()) {
        if (!c) continue;
        bool seen = false;
        for (const auto& d : distinct) seen = seen || d->identifier() == c->identifier();
        if (!seen) distinct.push_back(c);
    }
    const auto saved = manager->savedPrinterConnection(static_cast<int>(detailType));
    const auto live = manager->printerConnection(static_cast<int>(detailType));
    // Only a live, connected printer for this role brings up the table. Other printers may be
    // connected, yet without the role's own the panel shows and dataSource_ stays empty.
    if (live && live->isConnected()) {
        tableView()->setHidden(false);
        unConnectView()->setHidden(true);
        for (const auto& c : distinct) {
            auto data = std::make_shared<MCPrinterCellData>();
            data->connection = c;
            // Compares identifiers, not pointers, so the tick still lands when the row kept from
            // the duplicates is a different object from the role's connection.
            data->checked = c->identifier() == live->identifier();
            dataSource_.push_back(data);
        }
    } else {
        unConnectView()->setHidden(false);
        tableView()->setHidden(true);
        if (saved) {
            setUnconnectHeight(44);
            unConnectLabel()->setText(saved->name.value_or("") + "未连接，请重新链接！");
        } else {
            setUnconnectHeight(0);
            unConnectLabel()->setText(std::string());
        }
    }
    // Comes last because the table reads its row count and cells from dataSource_, which must be
    // complete by then.
    tableView()->reloadData();
}

std::shared_ptr<UITableViewCell> MCPrinterSettingDetailVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                                const NSIndexPath& indexPath) {
    // The flag is true from two rows up; a single printer gets false.
    auto cell = MCPrinterCell::cellWithTable(tableView, dataSource_.size() >= 2);
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A negative row turns into a huge unsigned value and fails the same check as one past the
    // end, so both give the cell null data.
    cell->setData(row < dataSource_.size() ? dataSource_[row] : nullptr);
    return cell;
}

void MCPrinterSettingDetailVC::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < dataSource_.size()) performSegueWithIdentifier("toUpdate", dataSource_[row]->connection);
}

// The sender is empty because prepareForSegue takes what the scan needs from detailType.
void MCPrinterSettingDetailVC::toPrinterScan() { performSegueWithIdentifier("toPrinterScan", std::any()); }

void MCPrinterSettingDetailVC::prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) {
    if (segue.identifier() == "toPrinterScan") {
        if (auto scan = MCScreenAs<MCPrinterScanVC>(segue.destinationViewController()))
            scan->scanFor = detailType;
    } else if (segue.identifier() == "toUpdate") {
        auto update = MCScreenAs<MCPrinterSettingUpdateVC>(segue.destinationViewController());
        // The pointer form of any_cast yields null on a type mismatch instead of throwing. It
        // matches only this exact shared_ptr type, so a change to what didSelectRowAtIndexPath
        // sends must be made here too.
        const auto* conn = std::any_cast<std::shared_ptr<KQBLEConnection>>(&sender);
        if (update && conn) update->conn = *conn;
    }
}
