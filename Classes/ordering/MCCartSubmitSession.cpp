#include "Classes/ordering/MCCartSubmitSession.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCHomeScanSupport.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQNavigationSlide.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/KQWindowWait.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCPlaceOrderSuccessVC.h"
#include "Classes/ordering/MCPendingCartSubmits.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"

std::shared_ptr<MCCartSubmitSession> MCCartSubmitSession::make(std::weak_ptr<UIViewController> host) {
    std::shared_ptr<MCCartSubmitSession> session(new MCCartSubmitSession(std::move(host)));
    session->outcome_.setCheck(KQWhileAliveOr(session, false, [](const auto& session, const MCChangeOutcome::Found& found) {
        return session->check(found);
    }));
    return session;
}

UINavigationController* MCCartSubmitSession::navigation() const {
    auto host = host_.lock();
    return host ? host->navigationController() : nullptr;
}

MCOrderManager::Operation MCCartSubmitSession::readDeskOrders(
    const std::string& deskNo, std::function<void(const std::string& code, const MCOrderInfoList& orders)> done) {
    auto manager = MCOrderManager::sharedInstance();
    if (deskNo.empty())
        return manager->listOrderWithStatus(
            0, 1, [done](const std::string& code, const MCOrderInfoList& orders) { done(code, orders); });
    return manager->listORderWIthUserPhone(
        deskNo, [done](const std::string& code, const MCOrderInfoList& orders, NSInteger, NSInteger) {
            done(code, orders);
        });
}

MCOrderManager::Operation MCCartSubmitSession::findOut(const MCCartSubmitSent& sent,
                                                      std::function<void(const MCCartSubmitFinding& finding)> done) {
    if (sent.addedDishes)
        return MCOrderManager::sharedInstance()->orderDetailWithId(
            sent.orderId, [sent, done](const std::string& code, const std::shared_ptr<MCGetOrderDetailResult>& result) {
                if (code != "00" || !result || !result->orderInfo) return done({});
                done(MCFindAddedDishes(sent, *result->orderInfo));
            });
    return readDeskOrders(sent.deskNo, [sent, done](const std::string& code, const MCOrderInfoList& orders) {
        if (code != "00" && code != "20") return done({});
        done(MCFindPlacedOrder(sent, code == "00" ? orders : MCOrderInfoList{}));
    });
}

bool MCCartSubmitSession::check(const MCChangeOutcome::Found& found) {
    // What that submit sent, whatever is sent meanwhile.
    const MCCartSubmitSent sent = this->sent;
    const auto op = findOut(sent, KQWhileAlive(this, [sent, found](const auto& self, const MCCartSubmitFinding& finding) {
                                if (finding.found == MCFound::Happened) self->found_ = finding.orderId;
                                // Found, or identical orders this session
                                // names: what is kept would tell nothing more
                                // (and would hold the desk's next menu). A
                                // new order found stays kept until its page
                                // has opened.
                                if ((finding.found == MCFound::Happened && sent.addedDishes) || !finding.report.empty())
                                    MCPendingCartSubmits::forget(sent.key());
                                found(finding.found, finding.report);
                                if (finding.found == MCFound::NotFound && sent.mayStillArrive) self->sayMayStillArrive();
                            }));
    return op != nullptr;
}

void MCCartSubmitSession::sayMayStillArrive() {
    // Said by the outcome as a message on the window (after a stopped wait);
    // under a submit's HUD nothing is said, the send goes on.
    auto* nav = navigation();
    UIView* window = nav && nav->isViewLoaded() ? nav->view()->window() : nullptr;
    if (!window) return;
    for (const auto& v : window->subviews()) {
        auto hud = std::dynamic_pointer_cast<ProgressHud>(v);
        if (hud && hud->mode() == ProgressHudMode::Text && hud->labelText() == MCChangeOutcome::kNotFound)
            hud->setLabelText(kNotFoundMayArrive);
    }
}

void MCCartSubmitSession::stoppedWaiting() {
    if (!std::exchange(requestOut_, false) || sent.addedDishes) return;
    sent.mayStillArrive = true;
    MCPendingCartSubmits::keep(sent);
}

void MCCartSubmitSession::sending(MCCartSubmitSent sending) {
    requestOut_ = false;
    sent = std::move(sending);
    MCPendingCartSubmits::keep(sent);
}

void MCCartSubmitSession::settled() { MCPendingCartSubmits::forget(sent.key()); }

void MCCartSubmitSession::takeUp(const std::string& key) {
    if (outcome_.pending()) return;
    auto kept = MCPendingCartSubmits::kept(key);
    if (!kept) return;
    sent = std::move(*kept);
    // As if its answer had just been lost here: the check runs with no HUD
    // (a finding other than the order shows nothing) and the outcome stays
    // unknown until found.
    outcome_.unknown(MCHttpUtil::stoppedWaitingCode(), nullptr, happened());
}

namespace {

// Long enough to read the desk and its dishes.
constexpr double kLaunchNoticeSeconds = 4;

// The finding of a submit left by an earlier run, told on the screen the
// person is on once the window is free: the order found opens.
void tellAtLaunch(const MCCartSubmitSent& sent, const MCCartSubmitFinding& finding) {
    auto delegate = UIApplication::sharedApplication().delegate();
    auto window = delegate ? delegate->window : nullptr;
    if (!window) return;
    const std::string key = "ordering.leftSubmit." + sent.key();
    if (finding.found != MCFound::Happened) {
        const std::string text = MCChangeOutcome::kCannotTell + "\n" + finding.report;
        KQWhenWindowFree(window, key, [text] {
            if (auto* nav = MCRemotePushNotificationManager::sharedInstance()->currentNavigationVC())
                showTextHud(text, nav->view(), MCChangeOutcome::kMessageSeconds);
        });
        return;
    }
    const std::string orderId = sent.addedDishes ? sent.orderId.value_or("") : finding.orderId;
    const std::string text = sent.addedDishes ? "上次加菜已加入订单（订单号：" + finding.number + "）"
                                              : "上次提交的订单已下单（订单号：" + finding.number + "），厨房单未打印";
    KQWhenWindowFree(window, key, [orderId, text] {
        auto* nav = MCRemotePushNotificationManager::sharedInstance()->currentNavigationVC();
        if (!nav) return;
        auto detail = UIStoryboard::storyboardWithName(kMCOrderStoryboardName)
                          ->instantiateViewControllerWithIdentifier("MCOrderDetailVC");
        if (auto* target = dynamic_cast<MCPushOrderScreen*>(detail.get())) {
            auto info = std::make_shared<MCOrderInfo>();
            info->orderId = orderId;
            target->setPushedOrderInfo(info);
        }
        if (detail) nav->pushViewController(detail, true);
        showTextHud(text, nav->view(), MCChangeOutcome::kMessageSeconds);
    });
}

// A new order left by an earlier run that the store does not hold: told
// once the window is free, with what it was, since it may still arrive.
void tellNotFoundAtLaunch(const MCCartSubmitSent& sent) {
    auto delegate = UIApplication::sharedApplication().delegate();
    auto window = delegate ? delegate->window : nullptr;
    if (!window) return;
    const std::string text = "上次提交的订单未查到（" + MCDescribeSent(sent) + "），上次请求可能仍会到达";
    KQWhenWindowFree(window, "ordering.leftSubmit." + sent.key(), [text] {
        if (auto* nav = MCRemotePushNotificationManager::sharedInstance()->currentNavigationVC())
            showTextHud(text, nav->view(), kLaunchNoticeSeconds);
    });
}

} // namespace

void MCCartSubmitSession::findOutAtLaunch() {
    MCPendingCartSubmits::watchSession();
    // A sign-in finds out what an ended session of the same account and
    // store left (the device removed and authorised again, the boss signed
    // out and in), as a start does. Registered anew each time, so once.
    static const char observer = 0;
    auto& center = NSNotificationCenter::defaultCenter();
    center.removeObserver(&observer);
    center.addObserver(&observer, kMCSignInNotification, nullptr, [](const NSNotification&) { findOutLeft(); });
    findOutLeft();
}

void MCCartSubmitSession::findOutLeft() {
    for (const auto& sent : MCPendingCartSubmits::all()) {
        findOut(sent, [sent](const MCCartSubmitFinding& finding) {
            // Gone meanwhile (another store, the desk's menu found it), or
            // nobody signed in now (the next sign-in asks again): nothing to
            // tell.
            if (!MCPendingCartSubmits::kept(sent.key())) return;
            // A read that failed leaves it for the desk's next submit and
            // the next start or sign-in; anything else is found out (identical orders
            // are named, and the person decides).
            if (finding.found == MCFound::CannotTell && finding.report.empty()) return;
            // A new order not found may still arrive: said once, and kept so
            // that the desk's next submit checks and asks first.
            if (finding.found == MCFound::NotFound && !sent.addedDishes) {
                if (sent.mayStillArrive) return;
                auto kept = sent;
                kept.mayStillArrive = true;
                MCPendingCartSubmits::keep(kept);
                tellNotFoundAtLaunch(sent);
                return;
            }
            MCPendingCartSubmits::forget(sent.key());
            if (finding.found != MCFound::NotFound) tellAtLaunch(sent, finding);
        });
    }
}

MCChangeOutcome::Happened MCCartSubmitSession::happened() {
    // The HUD handed in goes whether or not the session still lives.
    return [weak = weak_from_this()](const MCChangeOutcome::Hud& hud) {
        auto self = weak.lock();
        if (!self) {
            if (hud) hud->hide(false);
            return;
        }
        if (!self->sent.addedDishes) {
            if (hud) hud->hide(true);
            self->showPlacedOrder(self->found_, true);
            return;
        }
        // A batch found by two checks at once (a stopped wait's and a
        // re-opened confirmation's) is told once.
        const std::string batch = self->found_;
        if (!batch.empty() && !self->shown_.insert(batch).second) {
            if (hud) hud->hide(true);
            return;
        }
        // Learnt from the check, not from the answer: the screens of the
        // order hear of the change as they would have.
        NSNotificationCenter::defaultCenter().postNotificationName(kMCOrderStatusChangeNotification);
        if (hud) {
            hideWithError(hud, "加菜成功");
        } else if (auto* nav = self->navigation()) {
            showTextHud("加菜成功", nav->view(), 1.5);
        }
        self->backToOrder();
    };
}

void MCCartSubmitSession::showPlacedOrder(const std::optional<std::string>& orderId, bool found) {
    // The page of an order opens once, however its success was learnt (the
    // answer, or a check, from this confirmation or an earlier one).
    auto* nav = navigation();
    if (!nav) return;
    if (orderId && !orderId->empty() && shown_.count(*orderId)) return;
    if (KQNavigationSlides(*nav)) {
        const bool looking = pageWaiting_.has_value();
        pageWaiting_ = std::make_pair(orderId, found);
        if (!looking)
            RunLoop::main().after(KQNavigationSlideLook, KQWhileAlive(this, [](const auto& self) {
                                      auto waiting = std::exchange(self->pageWaiting_, std::nullopt);
                                      if (waiting) self->showPlacedOrder(waiting->first, waiting->second);
                                  }));
        return;
    }
    pageWaiting_.reset();
    if (orderId && !orderId->empty()) shown_.insert(*orderId);
    auto screen = UIStoryboard::storyboardWithName(kMCOrderStoryboardName)
                      ->instantiateViewControllerWithIdentifier("MCPlaceOrderSuccessVC");
    if (auto placed = std::dynamic_pointer_cast<MCPlaceOrderSuccessVC>(screen)) {
        placed->orderInfoId = orderId;
        placed->foundByCheck = found;
    }
    if (screen) nav->pushViewController(screen, true);
    // Its outcome is known now: nothing is left for the desk's next menu or
    // the next start.
    if (!sent.addedDishes) MCPendingCartSubmits::forget(sent.key());
}

void MCCartSubmitSession::backToOrder() {
    auto* nav = navigation();
    if (!nav) return;
    UIViewController::Ptr target;
    const auto stack = nav->viewControllers();
    for (const auto& s : stack)
        if (s->className() == "MCOrderDetailVC") {
            target = s;
            break;
        }
    if (!target)
        for (auto it = stack.rbegin(); it != stack.rend(); ++it)
            if ((*it)->className() == "MCOrderIndexVC") {
                target = *it;
                break;
            }
    if (target) nav->popToViewController(target, true);
}
