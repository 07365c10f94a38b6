#include "Classes/core/MCPricePopupAnswer.h"

#include "Classes/core/MCContentKey.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderReadBack.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIViewController.h"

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

std::shared_ptr<MCPricePopupAnswer> MCPricePopupAnswer::create(Done done) {
    return std::shared_ptr<MCPricePopupAnswer>(new MCPricePopupAnswer(std::move(done)));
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
    MCChangeOutcome::Change change{
        .busyText = answer.busy,
        .kind = MCChangeKind::Update,
        .content = grantContent(answer.param),
        // A close (the request withdrawn) cannot be read back: the order
        // waits either way, so it has no check and the next close asks first.
        .check = MCDeclaredCheck::none(MCChangeOutcome::kCannotTell, MCChangeOutcome::kResendQuestion),
        .send = [answer, weak = weak_from_this()](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
            auto sent = MCOrderManager::sharedInstance()->updateGrantStatus(
                reply.permit(), answer.param, [answer, weak, reply](const std::string& code) {
                    // Lost: found out under the HUD; the popup stays unless it happened.
                    if (reply.unknown(code)) return;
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
            return readBack(
                [found, clearRemind, weak, weakWindow, orderId](MCFound finding, const std::string& report) {
                    auto self = weak.lock();
                    // Found under the busy HUD (a lost answer, or the check
                    // before a tap's send), or after the wait was stopped.
                    MCChangeOutcome* const outcome = outcomeOf(orderId);
                    const MCChangeOutcome::Hud busy = outcome && outcome->running() ? outcome->hud() : nullptr;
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
