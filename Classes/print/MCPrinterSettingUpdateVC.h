#pragma once
// The actions on one printer, titled with its name: "断开连接" (while it is
// connected), "取消配对" (while it is connected and remembered for a role) and
// "重命名" (always), each confirmed in a dialog. An empty new name is refused
// with "设备名称不能为空"; any other text is stored as typed.

#include "Classes/core/MCAlertView.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/KTBaseSettingVC.h"
#include "Classes/print/KQBLEConnection.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/Foundation/NSNotificationCenter.h"

#include <memory>

class MCPrinterSettingUpdateVC : public KTBaseSettingVC {
public:
    MCPrinterSettingUpdateVC() = default;
    ~MCPrinterSettingUpdateVC() override;

    std::shared_ptr<KQBLEConnection> conn;

    void viewDidLoad() override;
    std::string className() const override { return "MCPrinterSettingUpdateVC"; }

    void setupGroupData();
    void showDisconnectAlert();
    void showDisPairAlert();
    void showRenameAlert();
    void adjustAlertView(const std::string& title, const std::string& subTitle, const std::string& name,
                         MCAlertView::AlertBtnAction action, bool bobble);
    void notificationHandler(const NSNotification& note);

    // The confirmation dialog (made on first use) and its card.
    KQPopupView& popView();
    MCAlertView* alertView();
    KTSettingItem* disConnectItem() const { return disConnectItem_.lock().get(); }
    KTSettingItem* disPairItem() const { return disPairItem_.lock().get(); }

private:
    std::shared_ptr<MCPrintManager> printerManager();

    std::weak_ptr<MCPrintManager> printerManager_;
    std::shared_ptr<KQPopupView> popView_;
    std::weak_ptr<KTSettingItem> disConnectItem_, disPairItem_;
    bool observing_ = false;
};
