/*
 * Carries a ticket from the tap on a screen to the cloud terminal or the Bluetooth kitchen
 * printer. In `KitchenTicketFlow`, `printKitchenTicket` checks for a printer, `validOrderData` may
 * fetch the order, `adjustPrintModel` settles whole order or added dishes, and
 * `doPrintCookingTicket` sends it. The free functions do the sending and can be called without the
 * flow. A second ticket is held off by `hud_` during a fetch or cloud print and by `printing_`
 * during a Bluetooth job, so both must be settled on each way out. Callbacks may come after the
 * flow or its screen has gone, and check for that first.
 */
#include "Classes/order/MCOrderPrintActions.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderReadBack.h"
#include "Classes/print/MCOrderPrinterChooseVC.h"
#include "Classes/print/MCPrintManager.h"
#include "Classes/kits/MCCommon.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIGestureRecognizer.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITouch.h"
#include "Platform/UIKit/UIViewController.h"
#include "Platform/UIKit/UIWindow.h"

namespace {

// The screen's window, else the key window.
UIView* windowOf(UIViewController& screen) {
    // A view that is loaded but not yet placed in a window has none of its own, hence the
    // fallback; the result can still be null.
    if (UIView* window = screen.view()->window()) return window;
    return UIApplication::sharedApplication().keyWindow().get();
}

} // namespace

namespace MCOrderPrintActions {

bool isPrinterConnected(int role) {
    // A role without a connection object counts as not connected.
    auto connection = MCPrintManager::sharedInstance()->printerConnection(role);
    return connection && connection->isConnected();
}

bool usesCloudTerminal() {
    auto account = MCAccount::currentAccountForReading();
    return account && account->isUseR7Print();
}

std::optional<MCRecordKey> cloudPrintRecord(const std::string& orderId, int role) {
    // Any role other than the kitchen falls to the receipt record.
    return role == kMCPrinterRoleKitchen ? MCRecordKey::kitchenCloudPrint(orderId) : MCRecordKey::receiptCloudPrint(orderId);
}

namespace {

// A cloud print under the order's record. The answer shows its message unless
// `quiet`, and goes to `answered`; `unanswered` runs when none reached the
// screen.
std::shared_ptr<ProgressHud> cloudPrint(const std::optional<std::string>& orderId, int role, bool isPrintAll,
                                        UIViewController* screen, bool quiet,
                                        std::function<void(const std::string& code)> answered,
                                        std::function<void()> unanswered) {
    // A screen whose view is not loaded has nothing to carry the HUD. This ends as `unanswered`,
    // since no request was made.
    if (!screen || !screen->isViewLoaded()) {
        if (unanswered) unanswered();
        return nullptr;
    }
    const auto record = cloudPrintRecord(orderId.value_or(""), role);
    if (!record) {
        // An order without an id names no record: nothing is sent, and the
        // screen says its failure.
        auto hud = showChangeHud("正在打印，请稍候...", screen->view());
        hideWithError(hud, "鹭禾云终端连接失败，请稍候重试", 0.65);
        // The empty code is not "00", so the caller takes this as an answered failure;
        // `unanswered` does not run as well.
        if (answered) answered("");
        return hud;
    }
    auto account = MCAccount::currentAccountForReading();
    std::optional<std::string> terminal;
    // With nobody signed in the terminal stays empty and the request is still handed on;
    // `printUseR7` deals with it.
    if (account) terminal = account->r7PrintName;
    // The ticket's outcome is kept for the order, whichever screen prints it,
    // and on disk while it is unknown (but for the test ticket).
    MCChangeOutcome& outcome = record->outcome();
    // The content tells a whole-order ticket from one of added dishes, though both fall under the
    // same record. The callbacks own copies of what they use, because they run after this function
    // has returned.
    MCChangeOutcome::Change change{
        .busyText = "正在打印，请稍候...",
        .kind = MCChangeKind::Creation,
        .content = MCContentKey({{"orderId", orderId.value_or("")}, {"role", role}, {"isPrintAll", isPrintAll}}),
        // The server offers no way to tell whether the terminal printed.
        .check = MCDeclaredCheck::none(kCloudPrintCannotTell, kCloudPrintResend),
        .send = [orderId, terminal, role, isPrintAll, quiet, answered](const MCChangeOutcome::Reply& reply) {
            return MCPrintManager::sharedInstance()->printUseR7(
                reply.permit(), orderId, terminal, role, isPrintAll, [reply, quiet, answered](const std::string& code) {
                    // This test has to come first: a reply lost on the way would otherwise be
                    // shown as a failed connection, and the user would print again without being
                    // asked. `answered` is skipped here, the end being told through `ended`.
                    if (reply.unknown(code)) return;
                    // Success shows no message here, as `happened` below does that. A refusal is
                    // worded here, or in quiet mode the HUD just goes.
                    if (code == "00")
                        reply.happened();
                    else if (!quiet)
                        hideWithError(reply.hud(), "鹭禾云终端连接失败，请稍候重试", 0.65);
                    else if (reply.hud())
                        reply.hud()->hide(true);
                    // Runs for success and refusal alike, after the HUD has been dealt with, so a
                    // caller can put its own message on the screen.
                    if (answered) answered(code);
                });
        },
        .happened =
            [quiet](const MCChangeOutcome::Hud& hud) {
                if (!hud) return;
                if (quiet)
                    hud->hide(true);
                else
                    hideWithError(hud, "已通过鹭禾云终端打印", 0.65);
            },
        // Lost on the way (said as kCloudPrintCannotTell), the wait stopped,
        // 取消 on the question, or nothing sent.
        .ended = unanswered};
    bool started = false;
    // The test ticket goes straight to the outcome and so is not kept on disk; tickets of real
    // orders go through `MCKeptCreations`.
    if (orderId.value_or("") == kCloudTestOrderId) {
        started = outcome.change(*screen, std::move(change));
    } else {
        // The text by which the kept print is named to the user: a kitchen ticket of order 123
        // gives "云终端打印厨房单（订单：123）".
        const std::string what = std::string("云终端打印") + (role == kMCPrinterRoleKitchen ? "厨房单" : "小票") +
                                 "（订单：" + orderId.value_or("") + "）";
        // Copies `change.content` and so must stand before the next line, which moves `change`
        // away.
        MCKeptCreation kept{*record, kCloudPrintKeptKind, change.content, "", what, Json::object()};
        started = MCKeptCreations::send(*screen, kept, std::move(change));
    }
    // The change did not start, for example because a print of the same ticket is still under way.
    // `unanswered` was copied into `ended`, not moved, and is therefore still usable here.
    if (!started) {
        if (unanswered) unanswered();
        return nullptr;
    }
    return outcome.hud();
}

} // namespace

std::shared_ptr<ProgressHud> printOnCloudTerminal(const std::optional<std::string>& orderId, int role, bool isPrintAll,
                                                  UIViewController* screen, std::function<void()> done) {
    // The code is dropped: `done` says only that the print is over. The same `done` is passed as
    // `unanswered`, so it runs whether or not an answer came.
    auto answered = [done](const std::string&) {
        if (done) done();
    };
    return cloudPrint(orderId, role, isPrintAll, screen, false, answered, done);
}

std::shared_ptr<ProgressHud> printOnCloudTerminalQuietly(const std::optional<std::string>& orderId, int role,
                                                         bool isPrintAll, UIViewController* screen,
                                                         std::function<void(const std::string& code)> answered,
                                                         std::function<void()> unanswered) {
    return cloudPrint(orderId, role, isPrintAll, screen, true, std::move(answered), std::move(unanswered));
}

void printKitchenOnBluetooth(const std::shared_ptr<MCOrderInfo>& order, const std::string& subType, bool markPrinted,
                             std::function<void()> done) {
    // `printOrder` takes a whole detail result, so the order is wrapped in one that carries
    // nothing else.
    auto detail = std::make_shared<MCGetOrderDetailResult>();
    detail->orderInfo = order;
    MCPrintManager::sharedInstance()->printOrder(
        detail, kMCPrinterRoleKitchen, subType, [order, markPrinted, done = std::move(done)](std::int64_t code) {
            // The ticket has left the phone only on 0; anything else marks nothing.
            if (code == MCPrintResultPrinted && markPrinted && order) {
                // The inner callback copies `done` instead of moving it, because the `nothingSent`
                // check below still needs it.
                auto sent = MCOrderManager::sharedInstance()->submitPrint(
                    MCUnattendedSend::kitchenMarkAfterBluetoothPrint(), order, [order, done](const std::string& code) {
                        // The mark's answer lost on the way: the order's detail
                        // tells whether it was marked, and the read-back tells
                        // the lists when it was.
                        if (MCHttpUtil::outcomeOfCode(code) == MCRequestOutcome::Unknown)
                            MCReadOrderBack(
                                order->orderId,
                                [](const MCOrderInfo& now) -> MCOrderJudgement {
                                    // The read counts as marked only with the Printed flag; a
                                    // missing flag counts as not marked.
                                    return {text(now.print) == MCPrintFlag::Printed ? MCFound::Happened : MCFound::NotFound, ""};
                                },
                                [](MCFound, const std::string&) {});
                        if (done) done();
                    });
                // When the mark could not be sent, `done` runs from here so that the caller's hold
                // still ends.
                if (sent.nothingSent() && done) done();
                // Without this return `done` would run a second time below, before the mark is
                // answered.
                return;
            }
            // Reached when the job failed, when marking is switched off, or when there is no order
            // to mark.
            if (done) done();
        });
}

// The recogniser is given the delegate as a plain pointer, so whoever passes one must clear it
// before it is destroyed, as `~KitchenTicketFlow` does.
std::shared_ptr<UIView> makeWrapperView(UIGestureRecognizerDelegate* delegate, std::function<void()> onTap) {
    auto wrapper = std::make_shared<UIView>();
    wrapper->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.6));
    wrapper->setClipsToBounds(true);
    auto tap = std::make_shared<UITapGestureRecognizer>();
    tap->addTarget([onTap = std::move(onTap)](UIGestureRecognizer&) {
        if (onTap) onTap();
    });
    tap->setDelegate(delegate);
    wrapper->addGestureRecognizer(tap);
    return wrapper;
}

std::shared_ptr<UIView> placeWrapperView(const std::shared_ptr<UIView>& wrapper, UIView* window) {
    if (!wrapper || !window) return nullptr;
    // The frame is set on each call, so a layer already in place follows a window whose size has
    // changed; only the adding is skipped then.
    wrapper->setFrame(window->bounds());
    if (wrapper->superview() != window) window->addSubview(wrapper);
    return wrapper;
}

void showChoice(MCOrderPrinterChooseVC& chooser, ChoiceState& state) {
    // Drops a hide left over from an earlier showing, which would otherwise close the new list as
    // soon as it arrived.
    state.hideWhenShown = false;
    chooser.showUsePopMode();
    // Read back from the chooser after the call, not simply set to true: a list shown without
    // animation has nothing left to arrive, and a later hide would wait for an arrival that never
    // comes.
    state.arriving = chooser.isPoped() && chooser.isAnimationed();
}

void hideChoice(MCOrderPrinterChooseVC& chooser, ChoiceState& state) {
    // Example: the list starts to slide and `arriving` is true; a tap sets `hideWhenShown` and
    // returns; `choiceDidShow` then clears both flags and does the hiding.
    if (state.arriving) {
        state.hideWhenShown = true;
        return;
    }
    chooser.hideUsePopMode();
}

void choiceDidShow(MCOrderPrinterChooseVC& chooser, ChoiceState& state) {
    // Cleared before the hide below, so that a further `hideChoice` acts at once.
    state.arriving = false;
    if (!state.hideWhenShown) return;
    state.hideWhenShown = false;
    chooser.hideUsePopMode();
}

void choiceDidHide(ChoiceState& state) {
    // Both flags are reset, so the next showing starts clean however this one was closed.
    state.arriving = false;
    state.hideWhenShown = false;
}

std::shared_ptr<KQPopupView> makePrinterAlert(std::function<void()> toSettings) {
    auto alert = MCAlertView::alertView();
    alert->setFrame(CGRectMake(0, 0, MCAlertView::kWidth, 150));
    alert->titleLabel()->setText(std::string("打印机未连接"));
    alert->subTitle()->setText(std::string("无法打印，请您连接好打印机"));
    alert->subTitle()->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    UIButton* left = alert->leftBtn();
    left->setTitle(std::string("取消"), UIControlStateNormal);
    left->setBackgroundColor(UIColor::whiteColor());
    left->layer()->setBorderWidth(0.3);
    left->layer()->setBorderColor(rgb(214, 214, 214));
    left->setTitleColor(UIColor::colorWithRed(0, 0, 0, 0.56), UIControlStateNormal);
    UIButton* right = alert->rightBtn();
    right->setTitle(std::string("去设置"), UIControlStateNormal);
    right->layer()->setBorderWidth(0);
    right->setBackgroundColor(rgb(20, 177, 108));
    right->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    auto popup = KQPopupView::popupViewWithConentView(alert);
    popup->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.65));
    alert->setAlertBtnAction([toSettings = std::move(toSettings)](MCAlertView& card, UIButton&, NSInteger index) {
        // The popup is looked up as the card's superview instead of being captured: a shared
        // pointer to it in here would make popup, card and handler keep each other alive. Without
        // such a superview the touch does nothing.
        auto* holder = dynamic_cast<KQPopupView*>(card.superview());
        if (!holder) return;
        if (index == MCAlertButton::Right)
            holder->hideAnimation(true, [toSettings](KQPopupView&) {
                if (toSettings) toSettings();
            });
        else
            holder->hideAnimation(true);
    });
    return popup;
}

void pushPrintSettings(UIViewController& screen) {
    // Does nothing when the storyboard has no first screen or when this screen is not in a
    // navigation controller.
    auto settings = UIStoryboard::storyboardWithName("print")->instantiateInitialViewController();
    if (!settings) return;
    if (UINavigationController* nav = screen.navigationController()) nav->pushViewController(settings, true);
}

// ---- the kitchen ticket of a screen --------------------------------------------------

KitchenTicketFlow::~KitchenTicketFlow() {
    // The layer may sit in the window and outlive the flow, while its recogniser points back here
    // with a plain pointer. Clearing the delegate keeps a late touch from reaching a destroyed
    // object, and removing the layer keeps it from covering the window.
    if (wrapperView_) {
        for (const auto& g : wrapperView_->gestureRecognizers())
            g->setDelegate(static_cast<UIGestureRecognizerDelegate*>(nullptr));
        wrapperView_->removeFromSuperview();
    }
    // The chooser is shared and may also outlive the flow, so it gives up the handler made for it.
    if (printChooseVC_) printChooseVC_->chooseHandler = nullptr;
}

void KitchenTicketFlow::endPrinting(double seconds) {
    // Zero or less ends the hold at once, without a turn of the run loop.
    if (seconds <= 0) {
        printing_ = false;
        return;
    }
    RunLoop::main().after(seconds, KQWhileAlive(this, [](const auto& self) { self->printing_ = false; }));
}

void KitchenTicketFlow::printKitchenTicket(const std::shared_ptr<MCOrderInfo>& order, const KitchenTicketRules& rules) {
    auto screen = screen_.lock();
    // One ticket at a time: a second touch while one is under way would
    // print (and mark) it twice.
    if (!order || !screen || isPrinting()) return;
    // Both are needed: the rules must allow the terminal and the signed-in account must use it. A
    // missing Bluetooth printer then does not matter.
    const bool cloud = rules.cloudTerminal && usesCloudTerminal();
    if (!isPrinterConnected(kMCPrinterRoleKitchen) && !cloud) {
        // The screen's own `noPrinter` replaces the alert; the two are not shown together.
        if (noPrinter) {
            noPrinter();
        } else {
            UIView* window = windowOf(*screen);
            showPrinterAlert(window ? window : screen->view().get());
        }
        return;
    }
    // The cloud terminal wins even over a connected Bluetooth printer.
    if (cloud && (rules.fetchBeforeEveryCloudTicket || order->print.value_or("") == MCPrintFlag::Printed))
        validOrderData(order, rules);
    else
        adjustPrintModel(order, rules);
}

void KitchenTicketFlow::adjustPrintModel(const std::shared_ptr<MCOrderInfo>& order, const KitchenTicketRules& rules) {
    if (!order) return;
    // A missing print flag reads as not printed, so a first ticket is the whole order. A printed
    // order with nothing left unprinted is also printed whole, without asking.
    if (order->print.value_or("") != MCPrintFlag::Printed || order->isAllPrintd()) {
        doPrintCookingTicket(order, kPrintAll, rules);
        return;
    }
    const auto& chooser = printChooseVC();
    // Answered only while the flow and its screen are there; else the
    // choice just closes.
    auto chosen = KQWhileAliveOr(this, false,
        [order, rules](const auto& self, MCOrderPrinterChooseVC& list, const std::string& result) {
            if (!self->screen_.lock()) return false;
            // "all" or "add" goes on as the ticket's kind; "cancel" only closes the list.
            if (result != kPrintCancel) self->doPrintCookingTicket(order, result, rules);
            hideChoice(list, self->choiceState_);
            return true;
        });
    // The chooser is reused, so the handler is replaced at each asking and carries this order and
    // these rules. It has to be set before the list is shown.
    chooser->chooseHandler = [chosen](MCOrderPrinterChooseVC& list, const std::string& result) {
        if (!chosen(list, result)) list.hideUsePopMode();
    };
    showChoice(*chooser, choiceState_);
}

void KitchenTicketFlow::validOrderData(const std::shared_ptr<MCOrderInfo>& order, const KitchenTicketRules& rules) {
    auto screen = screen_.lock();
    if (!order || !screen) return;
    auto hud = showHud("正在获取数据，请稍候...", screen->view());
    // Holding the HUD here makes `isPrinting` true for the length of the fetch, so a second touch
    // is ignored.
    hud_ = hud;
    // The fetched order goes on only while the screen is there too.
    auto fetched = KQWhileAlive(this, [rules](const auto& self, const std::shared_ptr<MCGetOrderDetailResult>& result) {
        if (!self->screen_.lock()) return;
        if (self->orderFetched) self->orderFetched(result);
        self->adjustPrintModel(result->orderInfo, rules);
    });
    auto sent = MCOrderManager::sharedInstance()->orderDetailWithId(
        order->orderId,
        [fetched, hud](const std::string& code, const std::shared_ptr<MCGetOrderDetailResult>& result) {
            // The HUD ends also when the flow has gone.
            if (code != "00" || !result || !result->orderInfo) {
                hideWithError(hud, "获取数据失败，请稍候再试...");
                return;
            }
            // The HUD must be hidden before the order goes on: `fetched` can lead straight to
            // `doPrintCookingTicket`, which returns without printing while `hud_` still counts as
            // running.
            if (hud) hud->hide(true);
            fetched(result);
        });
    // With nothing sent, the HUD is taken down here at once, or it would stay and block further
    // tickets.
    if (sent.nothingSent()) {
        if (hud) hud->hide(false);
    }
}

// `printing_` covers Bluetooth tickets and `hud_` covers the fetch and the cloud print; either one
// alone is enough.
bool KitchenTicketFlow::isPrinting() const { return printing_ || KQChangeRunning(hud_); }

KitchenTicketFlow::KitchenTicketFlow(std::weak_ptr<UIViewController> screen) : screen_(std::move(screen)) {}

void KitchenTicketFlow::doPrintCookingTicket(const std::shared_ptr<MCOrderInfo>& order, const std::string& subType,
                                             const KitchenTicketRules& rules) {
    // Checked again although `printKitchenTicket` did so, because the reprint choice may have been
    // open in between and this method can be called directly.
    if (!order || isPrinting()) return;
    if (rules.cloudTerminal && usesCloudTerminal()) {
        auto screen = screen_.lock();
        // "all" passes true and "add" passes false. The id in the rules wins over the order's own.
        // The returned HUD replaces the one of the fetch, and may be null when nothing was
        // started.
        hud_ = printOnCloudTerminal(rules.cloudOrderId ? rules.cloudOrderId : order->orderId, kMCPrinterRoleKitchen,
                                    subType == kPrintAll, screen.get());
        return;
    }
    // Set before the call, so that a job that finishes within the call is still followed by the
    // hold: the callback starts 0.5 s, after which the flag clears.
    printing_ = true;
    printKitchenOnBluetooth(order, subType, rules.markPrinted,
                            KQWhileAlive(this, [](const auto& self) { self->endPrinting(kPrintJobHoldSeconds); }));
}

void KitchenTicketFlow::showPrinterAlert(UIView* in) {
    if (in) toPrintorSettingAlert()->showInView(in, true);
}

const std::shared_ptr<MCOrderPrinterChooseVC>& KitchenTicketFlow::printChooseVC() {
    if (!printChooseVC_) {
        // A storyboard scene of another type makes the cast null, and a plain chooser is made
        // instead, so the result is never null.
        printChooseVC_ = std::dynamic_pointer_cast<MCOrderPrinterChooseVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier(
                MCOrderPrinterChooseVC::kStoryboardIdentifier));
        if (!printChooseVC_) printChooseVC_ = std::make_shared<MCOrderPrinterChooseVC>();
        // `shared_from_this` needs the flow to be owned by a `shared_ptr` already, so this must
        // not be called from the constructor. The chooser holds its delegate weakly.
        printChooseVC_->setDelegate(std::weak_ptr<MCListPopVCDeleagte>(shared_from_this()));
    }
    return printChooseVC_;
}

const std::shared_ptr<UIView>& KitchenTicketFlow::wrapperView() {
    if (!wrapperView_) {
        // The delegate is the bare `this`, cleared again in the destructor; the tap itself runs
        // only while the flow exists.
        wrapperView_ = makeWrapperView(static_cast<UIGestureRecognizerDelegate*>(this),
                                       KQWhileAlive(this, [](const auto& self) { self->gestureRecognizerHandler(); }));
    }
    return wrapperView_;
}

const std::shared_ptr<KQPopupView>& KitchenTicketFlow::toPrintorSettingAlert() {
    if (!toPrintorSettingAlert_) {
        // The alert is made once and reused, and "去设置" acts only while the screen it was made for
        // is there.
        toPrintorSettingAlert_ = makePrinterAlert(KQWhileAlive(screen_.lock(), [](const auto& screen) { pushPrintSettings(*screen); }));
    }
    return toPrintorSettingAlert_;
}

std::shared_ptr<UIView> KitchenTicketFlow::listPopVCPopWrapperView(MCListPopVC&) {
    auto screen = screen_.lock();
    // With the screen gone there is no window, and the popup gets no layer.
    return placeWrapperView(wrapperView(), screen ? windowOf(*screen) : nullptr);
}

bool KitchenTicketFlow::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, UITouch& touch) {
    // Only a touch on the layer itself counts. One that lands on a view inside it, such as a row
    // of the list, is refused, so choosing a row is not also taken as closing.
    return wrapperView_ && touch.view() == wrapperView_.get();
}

void KitchenTicketFlow::gestureRecognizerHandler() {
    // Goes through `hideChoice`, so a tap while the list is still sliding in is remembered instead
    // of lost.
    if (printChooseVC_ && printChooseVC_->isPoped()) hideChoice(*printChooseVC_, choiceState_);
}

void KitchenTicketFlow::listPopVCPopDidFinishPopShow(MCListPopVC& popup) {
    // Popups other than the reprint choice are ignored, so they cannot disturb its flags.
    if (&popup == printChooseVC_.get()) choiceDidShow(*printChooseVC_, choiceState_);
}

void KitchenTicketFlow::listPopVCPopDidFinishPopHide(MCListPopVC& popup) {
    if (&popup == printChooseVC_.get()) choiceDidHide(choiceState_);
}

} // namespace MCOrderPrintActions
