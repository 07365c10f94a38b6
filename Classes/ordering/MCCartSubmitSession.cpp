#include "Classes/ordering/MCCartSubmitSession.h"

#include "Classes/core/MCHomeScanSupport.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCPlaceOrderSuccessVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"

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

bool MCCartSubmitSession::check(const MCChangeOutcome::Found& found) {
    // What that submit sent, whatever is sent meanwhile.
    const MCCartSubmitSent sent = this->sent;
    MCOrderManager::Operation op;
    if (sent.addedDishes) {
        op = MCOrderManager::sharedInstance()->orderDetailWithId(
            sent.orderId, KQWhileAlive(this, [sent, found](const auto& self, const std::string& code,
                                                           const std::shared_ptr<MCGetOrderDetailResult>& result) {
                if (code != "00" || !result || !result->orderInfo) {
                    found(MCFound::CannotTell, "");
                    return;
                }
                const auto finding = MCFindAddedDishes(sent, *result->orderInfo);
                if (finding.found == MCFound::Happened) self->found_ = finding.orderId;
                found(finding.found, finding.report);
            }));
    } else {
        op = readDeskOrders(sent.deskNo, KQWhileAlive(this, [sent, found](const auto& self, const std::string& code,
                                                                       const MCOrderInfoList& orders) {
            if (code != "00" && code != "20") {
                found(MCFound::CannotTell, "");
                return;
            }
            const auto finding = MCFindPlacedOrder(sent, code == "00" ? orders : MCOrderInfoList{});
            if (finding.found == MCFound::Happened) self->found_ = finding.orderId;
            found(finding.found, finding.report);
        }));
    }
    return op != nullptr;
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
            self->showPlacedOrder(self->found_);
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

void MCCartSubmitSession::showPlacedOrder(const std::optional<std::string>& orderId) {
    // The page of an order opens once, however its success was learnt (the
    // answer, or a check, from this confirmation or an earlier one).
    auto* nav = navigation();
    if (!nav) return;
    if (orderId && !orderId->empty() && !shown_.insert(*orderId).second) return;
    auto screen = UIStoryboard::storyboardWithName(kMCOrderStoryboardName)
                      ->instantiateViewControllerWithIdentifier("MCPlaceOrderSuccessVC");
    if (auto placed = std::dynamic_pointer_cast<MCPlaceOrderSuccessVC>(screen)) placed->orderInfoId = orderId;
    if (screen) nav->pushViewController(screen, true);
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
