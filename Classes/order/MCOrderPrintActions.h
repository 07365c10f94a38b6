#pragma once
// The printing steps shared by the order screens that print kitchen tickets
// and receipts (the order list, the order search and the order detail):
// whether the kitchen printer can print now, the store's cloud terminal, a
// Bluetooth kitchen ticket followed by the print mark, the dim layer that
// carries the reprint choice, and the "打印机未连接" alert that leads to the
// print settings. `KitchenTicketFlow` joins them into the whole kitchen ticket
// of one screen.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCListPopVC.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/order/MCOrderInfo.h"
#include "Platform/UIKit/UIGestureRecognizer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class KQPopupView;
class ProgressHud;
class MCGetOrderDetailResult;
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

// A print button stays deaf this long after its Bluetooth job: the writes
// hold the main thread, so a second click made meanwhile is handled only once
// they are done (while the ticket is still coming out of the printer).
inline constexpr double kPrintJobHoldSeconds = 0.5;

// Asks the store's cloud terminal to print the ticket of the role for the
// order id, as a change of `screen` (MCChangeOutcome::change). From the call
// until the answer the busy HUD "正在打印，请稍候..." (returned:
// KQChangeRunning while the print waits) covers the window of the screen's
// view (showChangeHud); the answer turns it
// into the outcome for 0.65 s: "已通过鹭禾云终端打印" when the server took it,
// else "鹭禾云终端连接失败，请稍候重试". Nothing is marked printed. `done` runs
// once the answer is in (its message shown), or at once when nothing was
// sent (nobody signed in: the HUD then goes without a message; no screen or a
// print of the ticket still under way: nothing is returned).
//
// The print belongs to the order and the ticket (MCRecordOutcome under
// cloudPrintRecord), not to the screen: a long wait offers 不再等待, and an
// answer lost on the way is said plainly (kCloudPrintCannotTell: the server
// offers no way to tell whether the terminal printed); the next print of the
// same ticket of the order, from whichever screen (the same detail, one
// opened afresh, a row of the list, the order-placed page), first asks
// whether to print again (kCloudPrintResend), since it may print twice. `done` also runs
// when the wait ends that way, or the user chooses not to print again.
// Without an order id the print is sent plainly.
inline constexpr const char* kCloudPrintCannotTell = "网络异常，无法确认云终端是否已打印，请查看云终端";
inline constexpr const char* kCloudPrintResend = "上次打印的结果无法确认，再次打印可能重复打印，是否继续？";
std::shared_ptr<ProgressHud> printOnCloudTerminal(const std::optional<std::string>& orderId, int role, bool isPrintAll,
                                                  UIViewController* screen, std::function<void()> done = {});
// The same print for a ticket a screen sends by itself (the order-placed
// page's kitchen ticket): the same record, busy HUD, way out, cannot-tell
// text and question, but the server's answer shows no message (the screen
// shows what it means) and goes to `answered` ("00": printed). `unanswered`
// runs when no answer reached the screen: lost on the way (said as above),
// the wait stopped, 取消 chosen on the question, or nothing sent; the
// record's outcome then tells whether the ticket is unknown.
std::shared_ptr<ProgressHud> printOnCloudTerminalQuietly(const std::optional<std::string>& orderId, int role,
                                                         bool isPrintAll, UIViewController* screen,
                                                         std::function<void(const std::string& code)> answered,
                                                         std::function<void()> unanswered);
// The record a cloud print is kept under: the order's kitchen ticket (a whole
// order or its added dishes alike), or its receipt (none without an order).
std::optional<MCRecordKey> cloudPrintRecord(const std::string& orderId, int role);
// A cloud print of an order's ticket whose outcome is unknown is kept across
// the program's end and a sign-out (MCKeptCreations, this kind, without a
// check): the next start or sign-in names it on its card once, and the next
// print of that ticket asks first. The cloud terminal's test ticket is not
// kept.
inline constexpr const char* kCloudPrintKeptKind = "cloudprint";

// Prints the order's kitchen ticket of the kind on the Bluetooth kitchen
// printer. Only when it was printed (code 0) and `markPrinted` is set is the
// order marked printed on the store server; the mark's answer is not looked
// at (its success posts "MCOrderStatusChange"). `done` runs once the job is
// written and, when the order is marked, the mark answered.
void printKitchenOnBluetooth(const std::shared_ptr<MCOrderInfo>& order, const std::string& subType, bool markPrinted,
                             std::function<void()> done = {});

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

// How a screen prints a kitchen ticket.
struct KitchenTicketRules {
    // The store's cloud terminal, when the session names one, prints the
    // ticket, also when a Bluetooth kitchen printer is connected. Without it
    // only the Bluetooth kitchen printer prints.
    bool cloudTerminal = true;
    // With the cloud terminal the order is fetched afresh before every ticket;
    // without this only before a reprint (an order printed before).
    bool fetchBeforeEveryCloudTicket = false;
    // The order id the cloud terminal is asked for in place of the order's own.
    std::optional<std::string> cloudOrderId;
    // A Bluetooth ticket that printed marks the order printed on the server.
    bool markPrinted = true;
};

// The kitchen ticket of a screen: the printer check, the order fetched before
// a cloud ticket, the reprint choice over a dim layer, and the ticket on the
// cloud terminal or the Bluetooth kitchen printer. It answers the reprint
// choice and the dim layer's tap in the screen's place, makes the choice, the
// layer and the "打印机未连接" alert on first use, and lives as long as the
// screen holds it; it keeps the screen itself only weakly.
class KitchenTicketFlow final : public MCListPopVCDeleagte,
                                public UIGestureRecognizerDelegate,
                                public std::enable_shared_from_this<KitchenTicketFlow> {
public:
    explicit KitchenTicketFlow(std::weak_ptr<UIViewController> screen);
    ~KitchenTicketFlow() override;
    KitchenTicketFlow(const KitchenTicketFlow&) = delete;
    KitchenTicketFlow& operator=(const KitchenTicketFlow&) = delete;

    // Called when no kitchen printer can print: the Bluetooth one is not
    // connected and the rules leave no cloud terminal. Without it the alert
    // shows on the screen's window.
    std::function<void()> noPrinter;
    // Called with the reply of the fetch before a cloud ticket, while the
    // screen is there, before the ticket is chosen.
    std::function<void(const std::shared_ptr<MCGetOrderDetailResult>&)> orderFetched;

    // "打印厨房单" of the order.
    void printKitchenTicket(const std::shared_ptr<MCOrderInfo>& order, const KitchenTicketRules& rules);
    // Asks which ticket to print when the order was printed before and has
    // dishes added since; otherwise prints the whole order.
    void adjustPrintModel(const std::shared_ptr<MCOrderInfo>& order, const KitchenTicketRules& rules);
    // Fetches the order under a busy HUD; the fetched order goes on to
    // `adjustPrintModel`. A failed fetch prints nothing.
    void validOrderData(const std::shared_ptr<MCOrderInfo>& order, const KitchenTicketRules& rules);
    // Prints the kitchen ticket of the kind ("all" or "add").
    void doPrintCookingTicket(const std::shared_ptr<MCOrderInfo>& order, const std::string& subType,
                              const KitchenTicketRules& rules);
    // Shows the "打印机未连接" alert in the view.
    void showPrinterAlert(UIView* in);
    // A kitchen ticket is under way: from the tap until the fetch or the
    // cloud print is answered (their HUD, KQChangeRunning), or until the
    // Bluetooth job is written (and marked) and kPrintJobHoldSeconds have
    // passed. "打印厨房单" touched meanwhile prints nothing.
    bool isPrinting() const;

    // Made on first use.
    const std::shared_ptr<MCOrderPrinterChooseVC>& printChooseVC();
    const std::shared_ptr<UIView>& wrapperView();
    const std::shared_ptr<KQPopupView>& toPrintorSettingAlert();
    MCOrderPrinterChooseVC* printChooseVCIfMade() const { return printChooseVC_.get(); }
    KQPopupView* toPrintorSettingAlertIfMade() const { return toPrintorSettingAlert_.get(); }

    std::shared_ptr<UIView> listPopVCPopWrapperView(MCListPopVC& popup) override;
    void listPopVCPopDidFinishPopShow(MCListPopVC& popup) override;
    void listPopVCPopDidFinishPopHide(MCListPopVC& popup) override;
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer, UITouch& touch) override;
    // A tap on the dim layer itself closes the reprint choice.
    void gestureRecognizerHandler();

private:
    // Ends a Bluetooth ticket's hold after `seconds`, if the flow is still there.
    void endPrinting(double seconds);

    std::weak_ptr<UIViewController> screen_;
    std::shared_ptr<ProgressHud> hud_; // the fetch before a cloud ticket, then the cloud print
    bool printing_ = false;            // a Bluetooth ticket's job, mark and hold
    std::shared_ptr<MCOrderPrinterChooseVC> printChooseVC_;
    ChoiceState choiceState_;
    std::shared_ptr<UIView> wrapperView_;
    std::shared_ptr<KQPopupView> toPrintorSettingAlert_;
};

} // namespace MCOrderPrintActions
