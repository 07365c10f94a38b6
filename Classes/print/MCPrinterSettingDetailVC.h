#pragma once
// The role printer screen ("小票打印机设置" / "厨房单打印机设置"): the printers
// connected now, the role's own ticked, or, while the role has no connected
// printer, a panel saying which remembered printer is not connected. Rebuilt
// each time it comes into view. Leads to the scan screen ("toPrinterScan")
// and to the actions on one printer ("toUpdate").

#include "Classes/kits/MCBaseVC.h"
#include "Classes/print/MCPrintManager.h"
#include "Classes/print/MCPrinterCell.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <vector>

class MCPrinterSettingDetailVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    MCPrinterSettingDetailVC() = default;

    NSInteger detailType = 0;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;
    void toPrinterScan();
    std::string className() const override { return "MCPrinterSettingDetailVC"; }

    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override { return static_cast<NSInteger>(dataSource_.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    UIView* unConnectView() const { return unConnectView_.lock().get(); }
    UILabel* unConnectLabel() const { return unConnectLabel_.lock().get(); }
    double unconnectHeight() const { return unconnectHeight_; }
    UITableView* tableView() const { return tableView_.lock().get(); }
    const std::vector<std::shared_ptr<MCPrinterCellData>>& dataSource() const { return dataSource_; }

private:
    void setUnconnectHeight(double h);

    std::weak_ptr<UIView> unConnectView_;
    std::weak_ptr<UILabel> unConnectLabel_;
    std::weak_ptr<UIButton> unConnectButton_;
    double unconnectHeight_ = 0;
    std::weak_ptr<UITableView> tableView_;
    std::vector<std::shared_ptr<MCPrinterCellData>> dataSource_;
    std::weak_ptr<MCPrintManager> printManager_;
};
