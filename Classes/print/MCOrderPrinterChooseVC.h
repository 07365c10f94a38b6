#pragma once
// The reprint choice: a bottom list asking whether an order printed before
// gets a kitchen ticket of its added dishes ("add") or of the whole order
// ("all"); the last row answers "cancel". Each opening answers once: the
// handler is dropped after the first tap. The caller hides the list.

#include "Classes/core/MCListPopVC.h"

#include <functional>
#include <string>

class MCOrderPrinterChooseVC : public MCListPopVC {
public:
    static constexpr const char* kStoryboardIdentifier = "MCOrderPrinterChooseVC";
    // Registers the list in the storyboards "Order" and "print" (once).
    static void registerStoryboard();

    using ChooseHandler = std::function<void(MCOrderPrinterChooseVC& chooser, const std::string& result)>;
    ChooseHandler chooseHandler;

    void showUsePopMode() override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::string className() const override { return "MCOrderPrinterChooseVC"; }
};
