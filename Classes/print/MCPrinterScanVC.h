#pragma once
// The scan and connect screen ("连接打印机"): the printers ever paired
// ("已配对设备", with their state when the screen opened) and the printers a
// Bluetooth scan finds ("可用设备", each listed once, by alias, else its own
// name, else "未命名设备"). A scan runs for 10 s when the screen appears and
// after each tap on the scan button. Tapping a printer connects it for the
// role `scanFor`; on success the screen closes.
//
// A connect attempt that has not ended after kConnectTimeout seconds is
// given up: the attempt is cancelled and the HUD says "连接超时，请重试".

#include "Classes/kits/KTBaseSettingVC.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/Device/CoreBluetooth.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIButton.h"

#include <memory>

class MCPrinterScanVC : public KTBaseSettingVC {
public:
    MCPrinterScanVC() = default;
    ~MCPrinterScanVC() override;

    NSInteger scanFor = 0;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    std::string className() const override { return "MCPrinterScanVC"; }

    void setup();
    void startScanDevice(UIButton* sender);
    void stopScanDevice(UIButton* sender);
    void connectDevice(const std::shared_ptr<CBPeripheral>& peripheral);

    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::optional<double> heightForFooterInSection(UITableView&, NSInteger) override { return 0.1; }
    std::optional<std::string> titleForHeaderInSection(UITableView&, NSInteger) override { return std::nullopt; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;

    UIButton* scanBtn() const { return scanBtn_.lock().get(); }

    static constexpr double kScanSeconds = 10.0;
    static constexpr double kConnectTimeout = 20.0;

private:
    void found(const std::shared_ptr<CBPeripheral>& peripheral);
    void pairedRowTapped(const MCPrinterHistoryPeripheral& record, bool connected);
    std::shared_ptr<UIView> hudView();

    std::weak_ptr<UIButton> scanBtn_;
    std::weak_ptr<MCPrintManager> printManager_;
    RunLoop::TaskId pendingStop_ = 0;
    bool scanning_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
