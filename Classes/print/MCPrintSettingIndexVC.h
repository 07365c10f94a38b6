#pragma once
// The printer settings home ("打印机设置"), first screen of the storyboard
// "print": the cloud terminal row (only when the store has cloud
// terminals), the receipt printer (role 1) and kitchen printer (role 2) rows
// with their live state, the copies and kitchen-font rows with their bottom
// pickers, and the test-print button (the order detail in printer-test mode
// with a sample order). On loading it reconnects the remembered printers
// unless a cloud terminal is chosen.
//
// Reconnection messages (1.5 s): one role to link: "连接成功" or that role's
// failure ("小票打印机连接失败" / "厨房单打印机连接失败"); both roles: "连接成功"
// when both are connected, "连接失败" when neither, else the failure of the
// role left out.
//
// A kitchen font chosen is stored on the server under a busy HUD over the
// whole window (nothing acts until the answer); a second choice meanwhile
// sends nothing. A font whose answer is lost is checked against the font
// the store's server holds (the font every sign-in loads): the font sent is
// a save made; anything else keeps the choice, and the next choice checks
// again before it sends. The font's outcome is the store's
// (MCRecordKey::printFont), not this screen's: opened afresh after 不再等待,
// the next choice checks the earlier one first.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KQTableGroupData.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/print/MCPrintManager.h"
#include "Classes/print/MCPrinterPrinterPopView.h"
#include "Classes/print/MCR7PrinterSelectPopView.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UISwitch.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <string>
#include <vector>

class KTSettingItem;
class MCOrderInfo;

class MCPrintSettingIndexVC : public MCBaseVC,
                              public MCPrinterPrinterRowPickerDelegate,
                              public UITableViewDataSource,
                              public UITableViewDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "MCPrintSettingIndexVC";
    // Registers the screens of the storyboard "print" and their segues (once).
    static void registerStoryboard();
    // The sample order of the printer test.
    static std::shared_ptr<MCOrderInfo> sampleOrder();

    MCPrintSettingIndexVC() = default;
    ~MCPrintSettingIndexVC() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;
    std::string className() const override { return "MCPrintSettingIndexVC"; }

    void startAutoLink();
    void updatePrinterShow();
    void updatePrinterDisplay(int role);
    void changeR7Printer(UISwitch& sender);
    void adjustTopWrapperNeedAnimation(bool animated);
    MCR7PrinterSelectPopView& printerR7PopView();
    void toPrinter1Setting() { toDetail(kMCPrinterRoleReceipt); }
    void toPrinter2Setting() { toDetail(kMCPrinterRoleKitchen); }
    void toDetail(int role);
    void toPrintTest();
    void refershTable();

    void printerPrinterRowPicker(MCPrinterPrinterRowPicker& picker, const std::string& didCheck) override;

    NSInteger numberOfSectionsInTableView(UITableView&) override;
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override { return 10; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    // ---- views and state, for tests ----
    UITableView* tableView() const { return tableView_.lock().get(); }
    UIView* topWrapper() const { return topWrapper_.lock().get(); }
    UIView* r7PrintSettingWrapper() const { return r7Wrapper_.lock().get(); }
    UISwitch* r7PrintSwitch() const { return r7Switch_.lock().get(); }
    double r7PrinterSettingWrapperH() const { return r7WrapperH_; }
    UIImageView* printerIcon(int role) const { return (role == 1 ? icon1_ : icon2_).lock().get(); }
    UILabel* printerNameLabel(int role) const { return (role == 1 ? name1_ : name2_).lock().get(); }
    UILabel* printerStatusLabel(int role) const { return (role == 1 ? status1_ : status2_).lock().get(); }
    UIView* printerRow(int role) const { return (role == 1 ? row1_ : row2_).lock().get(); }
    UIButton* testPrintBtn() const { return testPrintBtn_.lock().get(); }
    const std::shared_ptr<UIView>& tableHeaderView() const { return tableHeaderView_; }
    const std::shared_ptr<MCPrinterPrinterPopView>& printCountPopView() const { return printCountPopView_; }
    const std::shared_ptr<MCPrinterPrinterPopView>& printFontPopView() const { return printFontPopView_; }
    const std::shared_ptr<MCR7PrinterSelectPopView>& printerR7PopViewIfMade() const { return printerR7PopView_; }
    const std::vector<std::shared_ptr<KQTableGroupData>>& dataSource() const { return dataSource_; }

    static constexpr double kR7RowHeight = 44;
    static constexpr double kPrinterRowHeight = 64;

private:
    std::shared_ptr<UIView> makePrinterRow(int role, double y);
    void adjustContentView();
    void adjustTableView();
    void setupPopView();
    void setupNotificationHandler();
    void notificationHandler(const std::string& name);
    std::shared_ptr<KTSettingItem> itemAt(const NSIndexPath& indexPath) const;

    std::weak_ptr<UITableView> tableView_;
    std::weak_ptr<UIView> topWrapper_, r7Wrapper_, row1_, row2_;
    std::weak_ptr<UISwitch> r7Switch_;
    double r7WrapperH_ = kR7RowHeight;
    std::weak_ptr<UIImageView> icon1_, icon2_;
    std::weak_ptr<UILabel> name1_, name2_, status1_, status2_;
    std::weak_ptr<UIButton> testPrintBtn_;
    std::shared_ptr<UIView> tableHeaderView_, tableFooterView_;
    std::shared_ptr<MCPrinterPrinterPopView> printCountPopView_, printFontPopView_;
    std::shared_ptr<MCR7PrinterSelectPopView> printerR7PopView_;
    std::weak_ptr<MCPrintManager> printManager_;
    std::vector<std::shared_ptr<KQTableGroupData>> dataSource_;
    // The font stored: the manager's, the popup closed, the rows again.
    void fontSaved(const MCChangeOutcome::Hud& hud, std::int64_t font);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
