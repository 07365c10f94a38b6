/*
 * Shows three rows for one printer, and each row's option opens a dialog that carries out the
 * action on conn. All three use a single pop-up, created on first need and refilled by
 * adjustAlertView before it is shown, so its texts and button action belong to the latest request.
 * Results go through the print manager or the connection itself, after which row titles or the
 * screen title are updated by hand. While a dialog is up, keyboard notifications move it clear of
 * the keyboard. conn must be set before the view loads, since the title is read from it there.
 */
#include "Classes/print/MCPrinterSettingUpdateVC.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/KTSettingArrowItem.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UIWindow.h"

namespace {
} // namespace

// Removes the observer only if viewDidLoad got as far as adding it; a controller whose view never
// loaded has nothing to remove.
MCPrinterSettingUpdateVC::~MCPrinterSettingUpdateVC() {
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

// The member is only a weak cache, looked up again once it has expired. Callers get a shared_ptr,
// which keeps the manager alive for the length of their call.
std::shared_ptr<MCPrintManager> MCPrinterSettingUpdateVC::printerManager() {
    auto m = printerManager_.lock();
    if (!m) {
        m = MCPrintManager::sharedInstance();
        printerManager_ = m;
    }
    return m;
}

void MCPrinterSettingUpdateVC::viewDidLoad() {
    KTBaseSettingVC::viewDidLoad();
    if (conn) setTitle(printerManager()->adjustedConnectionName(*conn).value_or(""));
    setupGroupData();
    NSNotificationCenter::defaultCenter().addObserver(
        this, UIKeyboardWillChangeFrameNotification, nullptr,
        KQWhileAlive(this, [](const auto& self, const NSNotification& n) { self->notificationHandler(n); }));
    observing_ = true;
}

// Appends a group to settingGroups(), so a second call would show the three rows twice. Only the
// first two items are remembered, because their titles change after the action; the group owns
// them and the members are weak.
void MCPrinterSettingUpdateVC::setupGroupData() {
    auto group = std::make_shared<KTSettingGroup>();
    auto disconnect = KTSettingItem::itemWithTitle("断开连接");
    auto unpair = KTSettingItem::itemWithTitle("取消配对");
    auto rename = KTSettingArrowItem::itemWithTitle("重命名");
    disconnect->option = [this] { showDisconnectAlert(); };
    unpair->option = [this] { showDisPairAlert(); };
    rename->option = [this] { showRenameAlert(); };
    group->settingItems = {disconnect, unpair, rename};
    disConnectItem_ = disconnect;
    disPairItem_ = unpair;
    settingGroups().push_back(group);
    tableView()->reloadData();
}

KQPopupView& MCPrinterSettingUpdateVC::popView() {
    if (!popView_) {
        popView_ = KQPopupView::popupViewWithConentView(MCAlertView::alertView());
        popView_->setBackgroundColor(UIColor::colorWithWhite(0, 0.6));
    }
    return *popView_;
}

// Goes through popView(), so merely asking for the card creates the pop-up.
MCAlertView* MCPrinterSettingUpdateVC::alertView() { return dynamic_cast<MCAlertView*>(popView().contentView().get()); }

// Refills the shared card for one action. reset() runs first so that it cannot undo the texts and
// styles set here, and the new action replaces the one left by the previous dialog.
void MCPrinterSettingUpdateVC::adjustAlertView(const std::string& title, const std::string& subTitle,
                                               const std::string& name, MCAlertView::AlertBtnAction action, bool) {
    auto* alert = alertView();
    alert->reset();
    alert->titleLabel()->setText(title);
    alert->subTitle()->setText(subTitle);
    auto* left = alert->leftBtn();
    left->setTitle(std::string("取消"), UIControlStateNormal);
    left->setTitleColor(UIColor::colorWithWhite(0, 0.95), UIControlStateNormal);
    left->setBackgroundColor(UIColor::whiteColor());
    left->layer()->setBorderWidth(0.3);
    left->layer()->setBorderColor(rgb(214, 214, 214));
    auto* right = alert->rightBtn();
    right->setTitle(std::string("确定"), UIControlStateNormal);
    right->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    right->setBackgroundColor(rgb(50, 177, 108));
    right->layer()->setBorderWidth(0);
    alert->textField()->setText(name);
    alert->setAlertBtnAction(std::move(action));
}

namespace {
// With no key window nothing is shown, and the prepared dialog simply waits to be refilled next
// time.
void showInWindow(KQPopupView& pop) {
    if (auto w = UIApplication::sharedApplication().keyWindow()) pop.showInView(w.get(), true);
}
} // namespace

// Does nothing unless the printer is connected, so once the link is down further taps on the row
// open no dialog.
void MCPrinterSettingUpdateVC::showDisconnectAlert() {
    if (!conn || !conn->isConnected()) return;
    adjustAlertView("断开连接", "确定要与打印机 " + conn->peripheralName().value_or("") + " 断开吗?", "",
                    [this](MCAlertView&, UIButton&, NSInteger index) {
                        if (index == MCAlertButton::Right) {
                            conn->disconnect();
                            if (auto* item = disConnectItem()) item->title = "已断开连接";
                            tableView()->reloadData();
                        }
                        // Reached for both buttons: cancel closes without acting, confirm closes
                        // after acting.
                        popView().hideAnimation(true);
                    },
                    true);
    showInWindow(popView());
}

void MCPrinterSettingUpdateVC::showDisPairAlert() {
    if (!conn) return;
    bool saved = false;
    // Looks for the printer among the remembered ones by matching each record's uuid with the
    // connection's identifier. A printer that is connected but not remembered gets no dialog.
    for (const auto& r : printerManager()->savedPrinterConnectionList()) saved = saved || r.uuid == conn->identifier();
    if (!saved || !conn->isConnected()) return;
    adjustAlertView("取消配对", "确定要与打印机 " + conn->peripheralName().value_or("") + " 取消配对吗?", "",
                    [this](MCAlertView&, UIButton&, NSInteger index) {
                        if (index == MCAlertButton::Right) {
                            printerManager()->disPairConnection(conn);
                            // Both rows are retitled, since the disconnect row is shown as done
                            // along with the unpairing.
                            if (auto* item = disConnectItem()) item->title = "已断开连接";
                            if (auto* item = disPairItem()) item->title = "已取消配对";
                            tableView()->reloadData();
                        }
                        popView().hideAnimation(true);
                    },
                    true);
    showInWindow(popView());
}

// Needs a connection object but not a live link, unlike the other two actions. The field starts
// with the name the manager currently gives the printer.
void MCPrinterSettingUpdateVC::showRenameAlert() {
    if (!conn) return;
    adjustAlertView("重命名", "", printerManager()->adjustedConnectionName(*conn).value_or(""),
                    [this](MCAlertView& alert, UIButton&, NSInteger index) {
                        alert.endEditing(true);
                        if (index != MCAlertButton::Right) {
                            popView().hideAnimation(true);
                            return;
                        }
                        const std::string name = alert.textField()->text();
                        if (name.empty()) {
                            // Returns without hiding the pop-up, so the user can correct the name
                            // in the same dialog; the message lies over the pop-up for 0.6.
                            showTextHud("设备名称不能为空", popView().self(), 0.6);
                            return;
                        }
                        // The alias is stored under the identifier before the table and title are
                        // refreshed.
                        printerManager()->savePrinterAlias(name, conn->identifier());
                        tableView()->reloadData();
                        popView().hideAnimation(true);
                        setTitle(name);
                    },
                    true);
    showInWindow(popView());
}

void MCPrinterSettingUpdateVC::notificationHandler(const NSNotification& note) {
    // Checked before alertView(), which would otherwise create the pop-up on a keyboard change
    // that has nothing to do with it.
    if (!popView_) return;
    auto* alert = alertView();
    if (!alert || !alert->superview()) return;
    const double duration = UIKeyboardAnimationDuration(note);
    const CGRect end = UIKeyboardFrame(note);
        // The dialog's own bottom edge (without its shift) in the pop-up, which
    // covers the window.
    const double bottom = alert->center().y + alert->bounds().size.height / 2;
    // Keeps 10 clear above the keyboard. With the card's bottom at 400 and the keyboard's top at
    // 350 the gap is -60, so the card moves up 60; with the top at 667 it is 257 and no shift is
    // needed.
    const double gap = end.origin.y - bottom - 10;
    if (gap < 0) {
        auto t = CGAffineTransformMakeTranslation(0, gap);
        UIView::animateWithDuration(duration, [alert, t] { alert->setTransform(t); });
    } else if (!CGAffineTransformIsIdentity(alert->transform())) {
        UIView::animateWithDuration(duration, [alert] { alert->setTransform(CGAffineTransformIdentity); });
    }
}
