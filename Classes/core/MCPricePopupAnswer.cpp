#include "Classes/core/MCPricePopupAnswer.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/core/MCFoundAtStart.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderReadBack.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIViewController.h"

#include <cstdint>
#include <map>

namespace {

constexpr NSInteger kDealTypeClose = 4;

void postStatusChange() {
    NSNotificationCenter::defaultCenter().postNotificationName(kMCOrderStatusChangeNotification);
}


// The order's outcome (nullptr: no order).
MCChangeOutcome* outcomeOf(const std::string& orderId) {
    const auto record = MCRecordKey::order(orderId);
    return record ? &record->outcome() : nullptr;
}

// The orders whose answer, stopped and followed by ×, may still arrive, with
// the session it was sent in.
std::map<std::string, std::uint64_t>& mayStillArrive() {
    static std::map<std::string, std::uint64_t> orders;
    return orders;
}

// The answerer of the popup shown last.
std::weak_ptr<MCPricePopupAnswer>& standing() {
    static std::weak_ptr<MCPricePopupAnswer> answerer;
    return answerer;
}

// The store answered the order's request: granted ("2") or declined ("3").
bool answered(const MCOrderInfo& order) {
    const std::string grant = order.grantStatus.value_or("");
    return grant == "2" || grant == "3";
}

} // namespace

std::string MCPricePopupAnswer::grantContent(const MCUpdateGrantStatusParam& param) {
    return MCContentKey({{"action", "grant"},
                         {"orderId", param.orderId.value_or("")},
                         {"dealType", std::to_string(param.dealType)},
                         {"grantPrice", param.grantPrice.value_or("")}});
}

MCChangeOutcome::Check MCPricePopupAnswer::grantCheck(const MCUpdateGrantStatusParam& param) {
    return [orderId = param.orderId.value_or(""), dealType = std::to_string(param.dealType),
            grantPrice = param.grantPrice.value_or("")](MCChangeOutcome::Found found) {
        return MCReadGrantAnswerBack(orderId, dealType, grantPrice, std::move(found));
    };
}

std::shared_ptr<MCPricePopupAnswer> MCPricePopupAnswer::create(std::string orderId, Done done) {
    auto answerer = std::shared_ptr<MCPricePopupAnswer>(new MCPricePopupAnswer(std::move(orderId), std::move(done)));
    standing() = answerer;
    return answerer;
}

std::string MCPricePopupAnswer::lateAnswerText(const MCOrderInfo& now) {
    const auto fen = [](const std::optional<NSNumber>& n) { return n ? n->longLongValue() : 0LL; };
    // What the member pays: the total less the discount a grant gave.
    const NSNumber pays(fen(now.summaryPriceByFen) - fen(now.payDiscount));
    const std::string desk = now.deskFormatStr();
    return "会员改价申请关闭后仍有答复：" + (desk.empty() ? std::string() : desk + "，") + now.orderIdFormat() +
           "，已按" + (now.grantStatus == "2" ? "会员价" : "原价") +
           kq_toDecimalString(NSNumber(kq_decimalNumberByMultiplyingByPowerOf10(pays, -2))) +
           "元支付（可能是其他设备的操作）";
}

void MCPricePopupAnswer::orderRead(const MCOrderInfo& now) {
    if (!answered(now)) return;
    const std::string orderId = now.orderId.value_or("");
    auto& late = mayStillArrive();
    if (const auto found = late.find(orderId); found != late.end()) {
        const bool sameSession = found->second == MCAccount::sessionGeneration();
        late.erase(found);
        if (sameSession) {
            MCFoundAtStart::tell("pricePopup.late." + orderId, lateAnswerText(now));
            postStatusChange();
        }
    }
    if (auto popup = standing().lock(); popup && popup->orderId_ == orderId) popup->foundAnswered();
}

void MCPricePopupAnswer::answeredHere(const std::string& orderId) { mayStillArrive().erase(orderId); }

void MCPricePopupAnswer::lookAgain(const std::string& orderId) {
    const auto& late = mayStillArrive();
    const auto found = late.find(orderId);
    if (found == late.end() || found->second != MCAccount::sessionGeneration()) return;
    // What the read brings goes to orderRead.
    MCOrderManager::sharedInstance()->orderDetailWithId(orderId, nullptr);
}

void MCPricePopupAnswer::foundAnswered() {
    // Only over the popup standing on the window: the price-change screen
    // opened from its details answers for itself.
    const auto popup = MCRemotePushNotificationManager::sharedInstance()->pricePopup();
    UIView* window = popup && popup->isShow() ? popup->superview() : nullptr;
    if (!window) return;
    MCChangeOutcome* const outcome = outcomeOf(orderId_);
    // An answer on its way, or being found out under the HUD, ends the popup itself.
    if (outcome && outcome->running()) return;
    // Its own stopped answer may be what the read found: its check says
    // which (its success, or 订单已被处理!).
    if (outcome && outcome->pending() && mayStillArrive_) {
        outcome->screenShown();
        return;
    }
    answeredElsewhere(nullptr, window->self(), true);
}

MCPricePopupAnswer::~MCPricePopupAnswer() {
    if (host_ && host_->isViewLoaded()) host_->view()->removeFromSuperview();
}

bool MCPricePopupAnswer::running() const {
    MCChangeOutcome* const outcome = outcomeOf(orderId_);
    return outcome && outcome->running();
}

UIViewController* MCPricePopupAnswer::hostIn(const std::shared_ptr<UIView>& window) {
    if (!window) return nullptr;
    if (!host_) {
        host_ = std::make_shared<UIViewController>();
        auto view = std::make_shared<UIView>(CGRectMake(0, 0, 0, 0));
        view->setUserInteractionEnabled(false);
        host_->setView(view);
    }
    const auto& view = host_->view();
    if (view->superview() != window.get()) window->addSubview(view);
    return host_.get();
}

void MCPricePopupAnswer::send(const Answer& answer, const std::shared_ptr<UIView>& window) {
    if (running()) return;
    UIViewController* host = hostIn(window);
    if (!host) return;
    orderId_ = answer.param.orderId.value_or("");
    MCChangeOutcome* const outcome = outcomeOf(orderId_);
    if (!outcome) {
        showTextHud(answer.failure, window, MCChangeOutcome::kMessageSeconds);
        if (done_) done_(false);
        return;
    }
    const bool close = answer.param.dealType == kDealTypeClose;
    if (!close) mayStillArrive_ = false; // a new answer: its own wait decides
    MCChangeOutcome::Change change{
        .busyText = answer.busy,
        .kind = MCChangeKind::Update,
        .content = grantContent(answer.param),
        // A close (the request withdrawn) cannot be read back: the order
        // waits either way, so it has no check and the next close asks first.
        .check = MCDeclaredCheck::none(MCChangeOutcome::kCannotTell, MCChangeOutcome::kResendQuestion),
        .send = [answer, close, weak = weak_from_this()](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
            const std::string orderId = answer.param.orderId.value_or("");
            // A close after a stopped answer that its check did not find: that
            // answer may still arrive, and is looked for from now on.
            if (auto self = weak.lock(); self && close && self->mayStillArrive_)
                mayStillArrive()[orderId] = MCAccount::sessionGeneration();
            auto sent = MCOrderManager::sharedInstance()->updateGrantStatus(
                reply.permit(), answer.param, [answer, close, orderId, weak, reply](const std::string& code) {
                    // Lost: found out under the HUD; the popup stays unless it happened.
                    if (reply.unknown(code)) return;
                    // The close answered: whether the stopped answer came meanwhile.
                    if (close) lookAgain(orderId);
                    if (code == "00") return reply.happened();
                    // Answered otherwise: the popup goes, whether or not the answer did.
                    if (code != "03") {
                        reply.failed(answer.failure);
                    } else {
                        // Answered already elsewhere.
                        if (!answer.success.empty())
                            reply.failed(kMCOrderHandledElsewhere);
                        else if (reply.hud())
                            reply.hud()->hide(true);
                        postStatusChange();
                    }
                    if (auto self = weak.lock(); self && self->done_) self->done_(answer.clearRemind);
                });
            // Nobody signed in: no answer comes, and nothing can be answered
            // from here any more.
            if (sent.nothingSent())
                if (auto self = weak.lock(); self && self->done_) self->done_(false);
            return sent;
        },
        .successText = answer.success,
        .happened =
            [this, answer](const MCChangeOutcome::Hud& hud) {
                // A close has no text of its own: its HUD just goes.
                if (hud && answer.success.empty()) hud->hide(true);
                postStatusChange();
                if (done_) done_(answer.clearRemind);
            },
    };
    if (!close)
        change.check = [readBack = grantCheck(answer.param), clearRemind = answer.clearRemind, weak = weak_from_this(),
                        weakWindow = std::weak_ptr<UIView>(window),
                        orderId = answer.param.orderId.value_or("")](MCChangeOutcome::Found found) {
            // Asked with the window free: its wait was stopped, and the
            // answer may still reach the server until a check finds it.
            if (auto self = weak.lock())
                if (MCChangeOutcome* const outcome = outcomeOf(orderId); outcome && !outcome->running())
                    self->mayStillArrive_ = true;
            return readBack(
                [found, clearRemind, weak, weakWindow, orderId](MCFound finding, const std::string& report) {
                    auto self = weak.lock();
                    // Found under the busy HUD (a lost answer, or the check
                    // before a tap's send), or after the wait was stopped.
                    MCChangeOutcome* const outcome = outcomeOf(orderId);
                    const MCChangeOutcome::Hud busy = outcome && outcome->running() ? outcome->hud() : nullptr;
                    // Found: nothing of it is left to arrive.
                    if (self && finding == MCFound::Happened) self->mayStillArrive_ = false;
                    found(finding, report);
                    if (self && finding == MCFound::CannotTell && report == kMCOrderHandledElsewhere)
                        self->answeredElsewhere(busy, weakWindow.lock(), clearRemind);
                });
        };
    outcome->change(*host, std::move(change));
}

void MCPricePopupAnswer::answeredElsewhere(const MCChangeOutcome::Hud& busy, const std::shared_ptr<UIView>& window,
                                           bool clearRemind) {
    // Nothing is left to answer: said as the server's own refusal says it,
    // on the finding's message, and the popup goes.
    MCChangeOutcome::Hud message = busy;
    if (!message && window) message = ProgressHud::HUDForView(*window);
    if (message && message->isShown() && message->mode() == ProgressHudMode::Text)
        hideWithError(message, kMCOrderHandledElsewhere, MCChangeOutcome::kMessageSeconds);
    else
        showTextHud(kMCOrderHandledElsewhere, window, MCChangeOutcome::kMessageSeconds);
    if (MCChangeOutcome* const outcome = outcomeOf(orderId_)) outcome->clear();
    postStatusChange();
    if (done_) done_(clearRemind);
}
