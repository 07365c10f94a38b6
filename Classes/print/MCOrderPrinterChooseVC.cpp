/*
 * Fills an inherited list with three fixed rows and turns a tap into a result word. showUsePopMode
 * loads the rows and the cell method reads them back by index. The select method goes by row
 * number alone, so the order of the rows and its mapping must change together.
 */
#include "Classes/print/MCOrderPrinterChooseVC.h"

#include "Classes/print/MCOrderPrintTypeChooseCell.h"
#include "Platform/UIKit/UIStoryboard.h"

void MCOrderPrinterChooseVC::registerStoryboard() {
    for (const char* name : {"Order", "print"}) {
        auto sb = UIStoryboard::storyboardWithName(name);
        if (sb->hasViewController(kStoryboardIdentifier)) continue;
        sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCOrderPrinterChooseVC>(); });
    }
}

void MCOrderPrinterChooseVC::showUsePopMode() {
    // Makes the view load first, so that the table can be there for the reload below.
    view();
    dataSouce().clear();
    for (const char* row : {"只打印加菜单", "打印全部", "取消"}) dataSouce().emplace_back(std::string(row));
    // Three rows give 3 * 44 + 44.5 = 176.5.
    setRealTotalHeight(static_cast<double>(dataSouce().size()) * 44 + 44.5);
    if (auto* table = tableView()) table->reloadData();
    MCListPopVC::showUsePopMode();
}

std::shared_ptr<UITableViewCell> MCOrderPrinterChooseVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                              const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MCOrderPrintTypeChooseCell>(
        tableView.dequeueReusableCellWithIdentifier(kMCOrderPrintTypeChooseCellIdentifier));
    if (!cell) cell = std::make_shared<MCOrderPrintTypeChooseCell>();
    const auto row = static_cast<std::size_t>(indexPath.row);
    // A row out of range or an entry that is not a string gives null, and the cell then shows
    // empty text.
    const auto* text = row < dataSouce().size() ? std::any_cast<std::string>(&dataSouce()[row]) : nullptr;
    cell->contentLabel()->setText(text ? *text : std::string());
    return cell;
}

void MCOrderPrinterChooseVC::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    if (!chooseHandler) return;
    const NSInteger row = indexPath.row;
    const std::string result = row == 0 ? "add" : row == 1 ? "all" : "cancel";
    // Taken out and cleared before the call: a second tap finds no handler, and one that the
    // handler itself installs is not wiped afterwards.
    auto handler = std::move(chooseHandler);
    chooseHandler = nullptr;
    handler(*this, result);
}
