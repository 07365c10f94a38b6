#pragma once
// The printing steps shared by the order screens that print kitchen tickets
// and receipts (the order list and the order detail): whether the kitchen
// printer can print now, the store's cloud terminal, a Bluetooth kitchen
// ticket followed by the print mark, the dim layer that carries the reprint
// choice, and the "打印机未连接" alert that leads to the print settings.

#include "Classes/order/MCOrderInfo.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class KQPopupView;
class MCOrderPrinterChooseVC;
class UIView;
class UIViewController;
class UIGestureRecognizerDelegate;

namespace MCOrderPrintActions {

// The kitchen ticket kinds, and the reprint choice's third answer.
inline constexpr const char* kPrintAll = "all";
inline constexpr const char* kPrintAdded = "add";
inline constexpr const char* kPrintCancel = "cancel";

// The order id the cloud terminal prints its test ticket for.
inline constexpr const char* kCloudTestOrderId = "testprint";

// The role's Bluetooth printer is there and connected.
bool isPrinterConnected(int role);
// The store prints on its cloud terminal (the session names one).
bool usesCloudTerminal();

// Asks the store's cloud terminal to print the ticket of the role for the
// order id, and tells the outcome in the view for 0.65 s: "已通过鹭禾云终端打印"
// when the server took it, else "鹭禾云终端连接失败，请稍候重试". Nothing is
// marked printed.
void printOnCloudTerminal(const std::optional<std::string>& orderId, int role, bool isPrintAll,
                          const std::weak_ptr<UIView>& hudView);

// Prints the order's kitchen ticket of the kind on the Bluetooth kitchen
// printer. Only when it was printed (code 0) and `markPrinted` is set is the
// order marked printed on the store server; the mark's answer is not looked
// at (its success posts "MCOrderStatusChange").
void printKitchenOnBluetooth(const std::shared_ptr<MCOrderInfo>& order, const std::string& subType, bool markPrinted);

// The dim layer under the reprint choice: black at 60 %, clipping, one tap
// recogniser calling `onTap`, whose delegate is `delegate`.
std::shared_ptr<UIView> makeWrapperView(UIGestureRecognizerDelegate* delegate, std::function<void()> onTap);
// Sizes the layer to the window's bounds and puts it into the window unless
// it is there already. Returns the layer, or nothing without a window.
std::shared_ptr<UIView> placeWrapperView(const std::shared_ptr<UIView>& wrapper, UIView* window);

// The reprint choice's showing and hiding. Its list fades in and slides up;
// a hide asked for before it has arrived (a row or the dim layer touched
// while it slides) would only clear its flags and leave the arriving list and
// its dim layer over the screen with nothing left to close them, so such a
// hide waits until the list has arrived.
struct ChoiceState {
    bool arriving = false;
    bool hideWhenShown = false;
};
void showChoice(MCOrderPrinterChooseVC& chooser, ChoiceState& state);
void hideChoice(MCOrderPrinterChooseVC& chooser, ChoiceState& state);
// From the choice's delegate: the list has arrived / has gone.
void choiceDidShow(MCOrderPrinterChooseVC& chooser, ChoiceState& state);
void choiceDidHide(ChoiceState& state);

// The alert for a missing printer: "打印机未连接" / "无法打印，请您连接好打印机",
// "取消" closes it, "去设置" closes it and, once closed, calls `toSettings`.
std::shared_ptr<KQPopupView> makePrinterAlert(std::function<void()> toSettings);
// Pushes the first screen of the storyboard "print" (the print settings) on
// the screen's navigation controller.
void pushPrintSettings(UIViewController& screen);

} // namespace MCOrderPrintActions
