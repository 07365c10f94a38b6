#include "Classes/core/MCPricePopupAnswer.h"

#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderReadBack.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"

namespace {

constexpr NSInteger kDealTypeClose = 4;

void postStatusChange() {
    NSNotificationCenter::defaultCenter().postNotificationName(kMCOrderStatusChangeNotification);
}

} // namespace

std::shared_ptr<MCPricePopupAnswer> MCPricePopupAnswer::create(Done done) {
    std::shared_ptr<MCPricePopupAnswer> answer(new MCPricePopupAnswer(std::move(done)));
    answer->answerOutcome_.setCheck(
        KQWhileAliveOr(answer, false, [](const auto& self, MCChangeOutcome::Found found) {
            const auto& sent = self->sentAnswer_;
            if (!sent) return false;
            return MCReadGrantAnswerBack(sent->param.orderId.value_or(""), std::to_string(sent->param.dealType),
                                         sent->param.grantPrice.value_or(""), std::move(found));
        }));
    // closeOutcome_ has no check: a lost close is said as such and the next
    // close asks first.
    return answer;
}

bool MCPricePopupAnswer::running() const { return KQChangeRunning(hud_); }

MCChangeOutcome& MCPricePopupAnswer::outcomeOf(const Answer& answer) {
    return answer.param.dealType == kDealTypeClose ? closeOutcome_ : answerOutcome_;
}

void MCPricePopupAnswer::send(const Answer& answer, const std::shared_ptr<UIView>& window) {
    if (running()) return;
    auto hud = showChangeHud(answer.busy, window);
    hud_ = hud;
    window_ = window;
    auto reply = KQWhileAliveOrHide(this, hud, [answer, hud](const auto& self, const std::string& code) {
        self->answered(answer, code, hud);
    });
    outcomeOf(answer).send(
        hud, landedCall(), KQWhileAliveOr(this, MCHttpUtil::Operation::none(), [answer, hud, reply](const auto& self) {
            // After a check that found nothing, the HUD says again what is sent.
            if (hud) hud->setLabelText(answer.busy);
            if (answer.param.dealType != kDealTypeClose) self->sentAnswer_ = answer;
            auto sent = MCOrderManager::sharedInstance()->updateGrantStatus(answer.param, reply);
            if (sent.nothingSent()) {
                // Nobody signed in: no answer comes, and nothing can be
                // answered from here any more.
                if (hud) hud->hide(false);
                if (self->done_) self->done_(false);
            }
            return sent;
        }));
}

void MCPricePopupAnswer::answered(const Answer& answer, const std::string& code,
                                  const std::shared_ptr<ProgressHud>& hud) {
    // Lost: found out under the HUD; the popup stays unless it happened.
    if (outcomeOf(answer).unknown(code, hud, landedCall())) return;
    if (code == "00" || code == "03") {
        const std::string text = code == "03" && !answer.success.empty() ? "订单已被处理!" : answer.success;
        if (text.empty()) {
            if (hud) hud->hide(true);
        } else {
            hideWithError(hud, text);
        }
        postStatusChange();
    } else {
        hideWithError(hud, answer.failure);
    }
    if (done_) done_(answer.clearRemind);
}

MCChangeOutcome::Happened MCPricePopupAnswer::landedCall() {
    return KQWhileAlive(this, [](const auto& self, const MCChangeOutcome::Hud& hud) { self->landed(hud); });
}

void MCPricePopupAnswer::landed(const std::shared_ptr<ProgressHud>& hud) {
    if (!sentAnswer_) return;
    const Answer answer = *sentAnswer_;
    if (hud) {
        hideWithError(hud, answer.success);
    } else if (auto window = window_.lock()) {
        // Found after the user stopped waiting: the window is free already.
        showTextHud(answer.success, window, MCChangeOutcome::kMessageSeconds);
    }
    postStatusChange();
    if (done_) done_(answer.clearRemind);
}
