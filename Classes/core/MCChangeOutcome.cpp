#include "Classes/core/MCChangeOutcome.h"

#include "Classes/core/MCAlertView.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/Foundation/RunLoop.h"

struct MCChangeOutcome::State {
    Check check;
    std::string cannotTell = kCannotTell;
    std::string resendQuestion = "上次操作的结果无法确认，再次提交可能重复，是否继续？";
    bool harmless = false;
    bool pending = false;
    // The user stopped waiting and the check has not found out since: the
    // screen checks again when it shows.
    bool stopped = false;
    bool quietCheckRunning = false;
    Happened stoppedHappened;
    std::uint64_t serial = 0;           // the request under way; a stop or a new send moves it on
    std::weak_ptr<ProgressHud> waiting; // the HUD of a send or a check, taken down if the screen goes
};

namespace {

using StatePtr = std::shared_ptr<MCChangeOutcome::State>;
using WeakState = std::weak_ptr<MCChangeOutcome::State>;

std::string withReport(const std::string& text, const std::string& report) {
    return report.empty() ? text : text + "\n" + report;
}

} // namespace

MCChangeOutcome::MCChangeOutcome() : state_(std::make_shared<State>()) {}

MCChangeOutcome::~MCChangeOutcome() {
    // The screen went while its request or check was under way: nothing of
    // it can answer any more, and no HUD may stay behind.
    if (auto hud = state_->waiting.lock(); hud && hud->isShown() && hud->mode() != ProgressHudMode::Text)
        hud->hide(false);
}

void MCChangeOutcome::setCheck(Check check) { state_->check = std::move(check); }
void MCChangeOutcome::setCannotTellText(std::string text) { state_->cannotTell = std::move(text); }
void MCChangeOutcome::setResendQuestion(std::string text) { state_->resendQuestion = std::move(text); }
void MCChangeOutcome::setRepeatHarmless(bool harmless) { state_->harmless = harmless; }
bool MCChangeOutcome::pending() const { return state_->pending; }

void MCChangeOutcome::clear() {
    state_->pending = false;
    state_->stopped = false;
    state_->stoppedHappened = nullptr;
}

namespace {

// Runs the check under the HUD; `found` gets its finding, or CannotTell when
// nothing could be asked. The finding is dropped if the screen has gone.
void runCheck(const StatePtr& state, const MCChangeOutcome::Hud& hud,
              std::function<void(const StatePtr&, MCFound, const std::string&)> then) {
    if (hud) state->waiting = hud;
    WeakState weak = state;
    auto once = std::make_shared<bool>(false);
    auto found = [weak, once, then](MCFound f, const std::string& report) {
        if (*once) return;
        *once = true;
        if (auto s = weak.lock()) then(s, f, report);
    };
    if (!state->check || !state->check(found)) found(MCFound::CannotTell, "");
    // (A check that could not be asked ends at once, as "cannot tell".)
}

void endWithMessage(const MCChangeOutcome::Hud& hud, const std::string& text) {
    hideWithError(hud, text, MCChangeOutcome::kMessageSeconds);
}

} // namespace

bool MCChangeOutcome::unknown(const std::string& code, const Hud& hud, Happened happened, std::function<void()> ended) {
    if (state_->harmless || MCHttpUtil::outcomeOfCode(code) != MCRequestOutcome::Unknown) return false;
    StatePtr state = state_;
    ++state->serial; // the way out of this request is over
    state->pending = true;
    if (!state->check) {
        endWithMessage(hud, state->cannotTell);
        if (ended) ended();
        return true;
    }
    if (hud) hud->setLabelText(kChecking);
    runCheck(state, hud, [hud, happened, ended](const StatePtr& state, MCFound found, const std::string& report) {
        switch (found) {
        case MCFound::Happened:
            state->pending = false;
            state->stopped = false;
            if (happened) happened(hud);
            return;
        case MCFound::NotFound:
            endWithMessage(hud, withReport(kNotFound, report));
            break;
        case MCFound::CannotTell:
            endWithMessage(hud, withReport(kCannotTell, report));
            break;
        }
        if (ended) ended();
    });
    return true;
}

namespace {

void offerWayOut(const StatePtr& state, std::uint64_t serial, const MCChangeOutcome::Hud& hud,
                 const MCSentRequest& sent, MCChangeOutcome::Happened happened, std::function<void()> stopped) {
    WeakState weakState = state;
    std::weak_ptr<ProgressHud> weakHud = hud;
    std::weak_ptr<HTTPRequestOperation> weakOp = sent.operation();
    RunLoop::main().after(MCChangeOutcome::kWayOutSeconds, [=] {
        auto s = weakState.lock();
        auto h = weakHud.lock();
        auto o = weakOp.lock();
        if (!s || !h || s->serial != serial || !h->isShown() || h->mode() == ProgressHudMode::Text) return;
        if (o && (o->isFinished() || o->isCancelled())) return;
        h->setLabelText(MCChangeOutcome::kSlow);
        h->setActionButton(MCChangeOutcome::kStop, [=] {
            auto s2 = weakState.lock();
            auto h2 = weakHud.lock();
            if (!s2 || s2->serial != serial) return;
            ++s2->serial;
            if (auto o2 = weakOp.lock()) o2->cancel();
            if (s2->harmless) {
                if (h2) h2->hide(true);
                if (stopped) stopped();
                return;
            }
            s2->pending = true;
            s2->stopped = true;
            s2->stoppedHappened = happened;
            // The window is free again; the check runs at once and tells
            // its finding in a short message on the window.
            std::shared_ptr<UIView> host = h2 ? h2->superview() ? h2->superview()->self() : nullptr : nullptr;
            if (h2) {
                h2->removeFromSuperViewOnHide = true;
                h2->hide(true);
            }
            if (stopped) stopped();
            if (!s2->check) {
                if (host) showTextHud(s2->cannotTell, host, MCChangeOutcome::kMessageSeconds);
                return;
            }
            if (host) showTextHud(MCChangeOutcome::kStopped, host, MCChangeOutcome::kMessageSeconds);
            std::weak_ptr<UIView> weakHost = host;
            runCheck(s2, nullptr, [weakHost, happened](const StatePtr& s2, MCFound found, const std::string& report) {
                auto host = weakHost.lock();
                switch (found) {
                case MCFound::Happened:
                    s2->pending = false;
                    s2->stopped = false;
                    s2->stoppedHappened = nullptr;
                    if (happened) happened(nullptr);
                    break;
                case MCFound::NotFound:
                    if (host)
                        showTextHud(withReport(MCChangeOutcome::kNotFound, report), host,
                                    MCChangeOutcome::kMessageSeconds);
                    break;
                case MCFound::CannotTell:
                    if (host)
                        showTextHud(withReport(MCChangeOutcome::kCannotTell, report), host,
                                    MCChangeOutcome::kMessageSeconds);
                    break;
                }
            });
        });
    });
}

void sendNow(const StatePtr& state, const MCChangeOutcome::Hud& hud, MCChangeOutcome::Happened happened,
             const MCChangeOutcome::Send& send, std::function<void()> stopped) {
    const std::uint64_t serial = ++state->serial;
    state->pending = false;
    state->stopped = false;
    state->stoppedHappened = nullptr;
    if (hud) state->waiting = hud;
    const MCSentRequest sent = send ? send() : MCSentRequest::none();
    // Answered before the call returned, or nothing sent: no wait to offer a
    // way out of.
    if (!sent.wasSent() || !hud || state->serial != serial) return;
    offerWayOut(state, serial, hud, sent, std::move(happened), std::move(stopped));
}

} // namespace

void MCChangeOutcome::send(const Hud& hud, Happened happened, Send send, std::function<void()> stopped) {
    StatePtr state = state_;
    if (!state->pending) {
        sendNow(state, hud, std::move(happened), send, std::move(stopped));
        return;
    }
    if (!state->check) {
        // Nothing can tell whether the last one went through: the user
        // decides, knowing it may be made twice.
        std::shared_ptr<UIView> host = hud && hud->superview() ? hud->superview()->self() : nullptr;
        if (!host) {
            sendNow(state, hud, std::move(happened), send, std::move(stopped));
            return;
        }
        if (hud) hud->setLabelText("");
        auto alert = MCAlertView::alertView();
        alert->setFrame(CGRectMake(0, 0, 280, 150));
        alert->titleLabel()->setText(kResendTitle);
        alert->subTitle()->setText(state->resendQuestion);
        alert->leftBtn()->setTitle(std::string("取消"), UIControlStateNormal);
        alert->rightBtn()->setTitle(std::string("继续"), UIControlStateNormal);
        auto popup = KQPopupView::popupViewWithConentView(alert);
        popup->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.4));
        WeakState weak = state;
        alert->setAlertBtnAction([weak, hud, happened, send, stopped](MCAlertView& card, UIButton&, NSInteger index) {
            if (auto* p = dynamic_cast<KQPopupView*>(card.superview())) p->hideAnimation(true);
            auto s = weak.lock();
            if (!s || index != MCAlertButton::Right) {
                // Not sent: the screen lets go of the request as after a stop.
                if (hud) hud->hide(true);
                if (s && stopped) stopped();
                return;
            }
            sendNow(s, hud, happened, send, stopped);
        });
        popup->showInView(host.get(), true);
        return;
    }
    // Check first: a change the server made late is found before it is made
    // twice.
    if (hud) hud->setLabelText(kChecking);
    runCheck(state, hud, [hud, happened, send, stopped](const StatePtr& state, MCFound found, const std::string& report) {
        switch (found) {
        case MCFound::Happened:
            state->pending = false;
            state->stopped = false;
            if (happened) happened(hud);
            break;
        case MCFound::NotFound:
            sendNow(state, hud, happened, send, stopped);
            break;
        case MCFound::CannotTell:
            endWithMessage(hud, withReport(kCannotTell, report));
            if (stopped) stopped();
            break;
        }
    });
}

void MCChangeOutcome::screenShown() {
    StatePtr state = state_;
    if (!state->pending || !state->stopped || !state->check || state->quietCheckRunning) return;
    state->quietCheckRunning = true;
    runCheck(state, nullptr, [](const StatePtr& state, MCFound found, const std::string&) {
        state->quietCheckRunning = false;
        if (found != MCFound::Happened || !state->pending) return;
        state->pending = false;
        state->stopped = false;
        auto happened = std::move(state->stoppedHappened);
        state->stoppedHappened = nullptr;
        if (happened) happened(nullptr);
    });
}
