#include "Classes/core/MCChangeOutcome.h"

#include "Classes/core/MCAccount.h"

#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCFoundAtStart.h"
#include "Classes/kits/KQNavigationSlide.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/Foundation/AnswerOnce.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>
#include <utility>
#include <vector>

// One send and what it carried, as its change() declared it (or, taken up
// from disk, as it was kept).
struct MCChangeOutcome::Attempt {
    Hud hud;
    Happened happened;           // guarded by the screen's life
    std::function<void()> ended; // guarded by the screen's life
    Sender sender;               // a screen's change
    bool recipe = false;         // made by `change` or taken up (not a copy made for a finding)
    std::string content;         // what it carried
    std::function<std::string()> contentNow;
    std::function<std::string()> contentAtSend; // read again as it is sent
    std::string label;
    std::string landedNote;
    std::function<void()> overtook; // guarded by the screen's life
    std::string leaveAnswer;
    std::function<void()> left; // guarded by the screen's life
    MCChangeKind kind = MCChangeKind::Update;
    std::optional<MCChangeKind> declared; // as its change() stated it
    bool harmless = false;       // its repeat is harmless: nothing to find out
    // Its answer is unknown (Reply::unknown, from the transport's outcome),
    // or it was taken up from disk: the server may still receive it.
    bool mayStillArrive = false;
    std::uint64_t session = 0;   // the session it was sent in
    Check check;
    // Said when its outcome is unknown and it has no check (or one that
    // cannot judge), and asked before the next send then.
    std::string cannotTell = MCChangeOutcome::kCannotTell;
    std::string resendQuestion = MCChangeOutcome::kResendQuestion;
    std::string busyText, successText, failureText;
    std::weak_ptr<UIViewController> screen;
    Change::Kept kept; // kept across the program's end until its outcome is known

    void forgetKept() const {
        if (kept.forget) kept.forget();
    }
};

struct MCChangeOutcome::State {
    bool pending = false;
    std::uint64_t session = 0; // the session the unknown outcome's request was sent in
    // The user stopped waiting and the check has not found out since: the
    // screen checks again when it shows.
    bool stopped = false;
    bool quietCheckRunning = false;
    // The views of the screens that sent under this outcome, which tell when
    // they show again (an outcome kept for a record serves several screens).
    std::vector<std::weak_ptr<UIView>> hooked;
    std::shared_ptr<Attempt> sent;      // the last send: what an unknown outcome is about
    std::uint64_t serial = 0;           // the request under way; a stop or a new send moves it on
    std::weak_ptr<ProgressHud> waiting; // the HUD of a send or a check, taken down if the screen goes
    Hud hud;                            // a change's busy HUD, then its message
    std::weak_ptr<ProgressHud> message; // the message shown last on the window
    std::weak_ptr<UIView> host;         // the window of the last send
    // Earlier updates of the record that may still arrive after a later send
    // (kTrackSeconds from when they were left), looked for while listed.
    struct Tracked {
        std::shared_ptr<Attempt> attempt;
        double until = 0;
        bool looking = false; // its check is under way
    };
    std::vector<Tracked> tracked;
    bool lookScheduled = false;
};

namespace {

using StatePtr = std::shared_ptr<MCChangeOutcome::State>;
using WeakState = std::weak_ptr<MCChangeOutcome::State>;
using AttemptPtr = std::shared_ptr<MCChangeOutcome::Attempt>;
using Hud = MCChangeOutcome::Hud;

std::string withReport(const std::string& text, const std::string& report) {
    return report.empty() ? text : text + "\n" + report;
}

void runEnded(const AttemptPtr& attempt) {
    if (attempt && attempt->ended) attempt->ended();
}

// The window the change's messages go to once its HUD has gone.
std::shared_ptr<UIView> hostOf(const StatePtr& state, const AttemptPtr& attempt) {
    if (attempt)
        if (auto screen = attempt->screen.lock(); screen && screen->isViewLoaded())
            if (UIView* window = screen->view()->window())
                if (auto w = window->self()) return w;
    return state->host.lock();
}

// A message that lets taps through to the screen: the window is free. It
// takes the place of the last one, so two are never drawn over each other.
void passingMessage(const StatePtr& state, const std::shared_ptr<UIView>& host, const std::string& text) {
    if (auto earlier = state->message.lock(); earlier && earlier->isShown()) {
        earlier->removeFromSuperViewOnHide = true;
        earlier->hide(false);
    }
    if (!host) return;
    auto hud = ProgressHud::hudForView(*host);
    hud->setMode(ProgressHudMode::Text);
    hud->setLabelText(text);
    hud->setMargin(10);
    hud->setUserInteractionEnabled(false);
    hud->removeFromSuperViewOnHide = true;
    host->addSubview(hud);
    hud->show(true);
    hud->hide(true, MCChangeOutcome::kMessageSeconds);
    state->message = hud;
}

void takeDownMessage(const StatePtr& state) {
    if (auto earlier = state->message.lock(); earlier && earlier->isShown()) {
        earlier->removeFromSuperViewOnHide = true;
        earlier->hide(false);
    }
}

// A finding made while the window is free (after 不再等待, the quiet check
// of a screen shown again): a creation kept on disk (a refund, 返券, a cloud
// print) names what the person did on the card that stays until read
// (MCFoundAtStart), since nobody waits for it any more and a passing message
// went before it was read; anything else passes.
bool keptOnDisk(const AttemptPtr& attempt) {
    return attempt && attempt->kind == MCChangeKind::Creation && attempt->kept.keep;
}

void foundWhileFree(const StatePtr& state, const AttemptPtr& attempt, const std::string& text) {
    if (keptOnDisk(attempt)) {
        takeDownMessage(state);
        MCFoundAtStart::tell("found:" + attempt->label, text);
        return;
    }
    passingMessage(state, hostOf(state, attempt), text);
}

// The busy HUD turns into the finding's message, which lets taps through.
void endWithMessage(const StatePtr& state, const Hud& hud, const std::string& text) {
    if (!hud) return;
    hideWithError(hud, text, MCChangeOutcome::kMessageSeconds);
    hud->setUserInteractionEnabled(false);
    state->message = hud;
}

MCChangeOutcome::Check checkOf(const StatePtr&, const AttemptPtr& attempt) {
    return attempt ? attempt->check : nullptr;
}

void settled(const StatePtr& state) {
    state->pending = false;
    state->stopped = false;
}

// An unknown outcome of a session that has ended since is dropped with it:
// nothing of that session is checked or held against the next.
void dropIfSessionEnded(const StatePtr& state) {
    if (state->pending && state->session != MCAccount::sessionGeneration()) settled(state);
}

// The outcome of `attempt` becomes unknown, for the session its request was
// sent in. False when that session has ended meanwhile: the outcome is
// dropped with it, and nothing is found out.
bool becomesUnknown(const StatePtr& state, const AttemptPtr& attempt) {
    state->pending = true;
    state->session = attempt->session;
    dropIfSessionEnded(state);
    return state->pending;
}

// The send landed and the screen still holds what it carried.
void succeeded(const StatePtr& state, const AttemptPtr& attempt, const Hud& hud) {
    settled(state);
    if (attempt->recipe && !attempt->successText.empty()) {
        if (hud)
            hideWithError(hud, attempt->successText);
        else
            foundWhileFree(state, attempt,
                           keptOnDisk(attempt) ? MCChangeOutcome::landedText(attempt->label) : attempt->successText);
    } else if (!hud) {
        // The screen shows its own success: not over the stopped wait's message.
        takeDownMessage(state);
    }
    if (attempt->happened) attempt->happened(hud);
}

void sendNow(const StatePtr& state, const AttemptPtr& attempt, const std::string& note = "");
void track(const StatePtr& state, const AttemptPtr& earlier);

// The question before `next` while `earlier`, not found, may still reach
// the server ("" for none): a creation may be made twice; an update that
// carries something else would be undone by the earlier one landing late
// (the same update again changes nothing).
std::string mayArriveQuestion(const AttemptPtr& earlier, const AttemptPtr& next) {
    if (!earlier || !earlier->mayStillArrive || earlier->harmless) return "";
    if (earlier->kind == MCChangeKind::Creation) return MCChangeOutcome::kMayArriveQuestion;
    if (next && next->content != earlier->content) return MCChangeOutcome::kMayOvertakeQuestion;
    return "";
}

// A finding that opens a page (the screen's success) waits until no slide of
// the screen's navigation runs: a push during a slide is dropped, and the
// outcome would be settled without its page. `then` runs at once when
// nothing slides; the outcome stays pending meanwhile.
void whenNoSlide(const AttemptPtr& attempt, std::function<void()> then) {
    auto screen = attempt ? attempt->screen.lock() : nullptr;
    UINavigationController* nav = screen ? screen->navigationController() : nullptr;
    if (!nav || !KQNavigationSlides(*nav)) {
        then();
        return;
    }
    RunLoop::main().after(KQNavigationSlideLook, [attempt, then = std::move(then)]() mutable {
        whenNoSlide(attempt, std::move(then));
    });
}

// An earlier update landed and `next` corrects it: the busy HUD, still
// covering the window, says so alone for the time of a message before the
// correction is sent (its answer may come at once and would take the note's
// place before anyone read it). A session that ended meanwhile, an outcome
// that moved on or a screen that went sends nothing and takes the HUD down.
void sayEarlierSavedThenSend(const StatePtr& state, const AttemptPtr& next) {
    const Hud& hud = next->hud;
    if (!hud) {
        sendNow(state, next, MCChangeOutcome::kEarlierSaved);
        return;
    }
    hud->setActionButton("", nullptr); // the check's way out is over
    hud->setLabelText(MCChangeOutcome::kEarlierSaved);
    const std::uint64_t serial = state->serial;
    const std::uint64_t session = MCAccount::sessionGeneration();
    RunLoop::main().after(MCChangeOutcome::kMessageSeconds, [weak = WeakState(state), next, serial, session] {
        auto s = weak.lock();
        const bool screenGone = next->recipe && next->screen.expired();
        if (s && s->serial == serial && session == MCAccount::sessionGeneration() && !screenGone) {
            sendNow(s, next, MCChangeOutcome::kEarlierSaved);
            return;
        }
        if (next->hud) next->hud->hide(false);
        if (s) runEnded(next);
    });
}

// `earlier` landed. `next`: the send the person tapped now (nullptr for a
// finding that came while the window was free); `hud`: the HUD it waits under.
void landed(const StatePtr& state, const AttemptPtr& earlier, const AttemptPtr& next, const Hud& hud) {
    // Under the busy HUD the screen could not change; a new tap carries what
    // it holds now; a finding made while the window was free reads it.
    std::string now = earlier->content;
    if (next && next->recipe)
        now = next->content;
    else if ((next || !hud) && earlier->contentNow && (!earlier->recipe || !earlier->screen.expired()))
        now = earlier->contentNow();
    if (now == earlier->content) {
        // The same change tapped again (maybe on another screen that acts
        // on the same record): the screen tapped now shows the success.
        succeeded(state, next && next->recipe ? next : earlier, hud);
        return;
    }
    // Success is never shown for what was not sent.
    settled(state);
    if (next && earlier->kind == MCChangeKind::Update) {
        sayEarlierSavedThenSend(state, next);
        return;
    }
    std::string text = MCChangeOutcome::kEarlierSaved;
    if (earlier->kind == MCChangeKind::Creation) {
        text = MCChangeOutcome::landedText(earlier->label);
        if (!earlier->landedNote.empty()) text += "；" + earlier->landedNote;
    }
    if (hud)
        endWithMessage(state, hud, text);
    else
        foundWhileFree(state, earlier, text);
    runEnded(next);
}

// A finding that comes after the user stopped waiting: the window is free,
// so it is a message; nothing is sent.
void foundAfterStop(const StatePtr& state, const AttemptPtr& attempt, MCFound found, const std::string& report) {
    switch (found) {
    case MCFound::Happened:
        whenNoSlide(attempt, [weak = WeakState(state), attempt] {
            auto s = weak.lock();
            // Settled meanwhile (a tap's own check found it first).
            if (!s || !s->pending || s->sent != attempt) return;
            landed(s, attempt, nullptr, nullptr);
        });
        return;
    case MCFound::NotFound:
        passingMessage(state, hostOf(state, attempt), withReport(MCChangeOutcome::kNotFound, report));
        return;
    case MCFound::CannotTell:
        // What the server holds (another device's identical change, maybe
        // this one's) is a finding; nothing read is not.
        if (report.empty()) passingMessage(state, hostOf(state, attempt), MCChangeOutcome::cannotTellText(report));
        else foundWhileFree(state, attempt, MCChangeOutcome::cannotTellText(report));
        return;
    case MCFound::CannotJudge:
        passingMessage(state, hostOf(state, attempt), withReport(attempt->cannotTell, report));
        return;
    }
}

// The user stops waiting: the window is free at once and the outcome is
// unknown until the check finds out.
// False when the request's session has ended: nothing is left to find out.
bool stopWaiting(const StatePtr& state, const AttemptPtr& attempt, const Hud& hud) {
    const bool unknown = becomesUnknown(state, attempt);
    state->stopped = unknown;
    if (hud) {
        if (auto host = hud->superview() ? hud->superview()->self() : nullptr) state->host = host;
        hud->removeFromSuperViewOnHide = true;
        hud->hide(true);
    }
    runEnded(attempt);
    return unknown;
}

using Then = std::function<void(const StatePtr&, MCFound, const std::string&)>;

// Runs the check of `attempt` under the HUD; `then` gets its finding, or
// CannotTell when nothing could be asked. The finding is dropped if the
// screen has gone. A check that waits kWayOutSeconds offers the way out, as
// a send does: the window is freed and the finding comes as a message.
void runCheck(const StatePtr& state, const AttemptPtr& attempt, const Hud& hud, Then then) {
    if (hud) state->waiting = hud;
    WeakState weak = state;
    auto once = std::make_shared<bool>(false);
    auto stopped = std::make_shared<bool>(false);
    auto found = [weak, once, stopped, attempt, then](MCFound f, const std::string& report) {
        if (*once) return;
        *once = true;
        if (f == MCFound::Happened) attempt->forgetKept();
        auto s = weak.lock();
        if (!s) return;
        if (*stopped)
            foundAfterStop(s, attempt, f, report);
        else
            then(s, f, report);
    };
    const auto check = checkOf(state, attempt);
    if (!check || !check(found)) {
        found(MCFound::CannotTell, "");
        return;
    }
    if (!hud || *once) return;
    std::weak_ptr<ProgressHud> weakHud = hud;
    // The timer and the HUD's button hold the attempt weakly: the attempt
    // holds the HUD.
    std::weak_ptr<MCChangeOutcome::Attempt> weakAttempt = attempt;
    RunLoop::main().after(MCChangeOutcome::kWayOutSeconds, [weak, weakHud, once, stopped, weakAttempt] {
        auto s = weak.lock();
        auto h = weakHud.lock();
        if (!s || !h || *once || !h->isShown() || h->mode() == ProgressHudMode::Text) return;
        h->setLabelText(MCChangeOutcome::kSlow);
        h->setActionButton(MCChangeOutcome::kStop, [weak, weakHud, once, stopped, weakAttempt] {
            auto s2 = weak.lock();
            auto attempt = weakAttempt.lock();
            if (!s2 || !attempt || *once || *stopped) return;
            *stopped = true;
            if (stopWaiting(s2, attempt, weakHud.lock()))
                passingMessage(s2, hostOf(s2, attempt), MCChangeOutcome::kStopped);
        });
    });
}

// ---- earlier updates tracked after a later send ----

void lookAtTracked(const StatePtr& state);

void scheduleLook(const StatePtr& state) {
    if (state->lookScheduled || state->tracked.empty()) return;
    state->lookScheduled = true;
    RunLoop::main().after(MCChangeOutcome::kTrackLookSeconds, [weak = WeakState(state)] {
        if (auto s = weak.lock()) {
            s->lookScheduled = false;
            lookAtTracked(s);
        }
    });
}

void track(const StatePtr& state, const AttemptPtr& earlier) {
    const double until = RunLoop::main().now() + MCChangeOutcome::kTrackSeconds;
    for (auto& t : state->tracked)
        if (t.attempt == earlier) {
            t.until = until;
            return;
        }
    state->tracked.push_back({earlier, until, false});
    scheduleLook(state);
}

void untrack(const StatePtr& state, const AttemptPtr& attempt) {
    std::erase_if(state->tracked, [&](const auto& t) { return t.attempt == attempt; });
}

// A tracked send found landed. A creation a correction followed is named
// (上次提交的"Noodl"已保存) beside what the correction made. An update, after
// a later change of the record settled with other content, has undone that
// change. Either is named where the person is, on the card that stays until
// read; the check's read-back has told the record's screens.
void trackedLanded(const StatePtr& state, const AttemptPtr& earlier) {
    untrack(state, earlier);
    if (earlier->kind == MCChangeKind::Creation) {
        MCFoundAtStart::tell("landed:" + earlier->label, MCChangeOutcome::landedText(earlier->label));
        return;
    }
    const AttemptPtr& latest = state->sent;
    if (!latest || latest == earlier || latest->content == earlier->content) return;
    MCFoundAtStart::tell("overtaken:" + earlier->label, MCChangeOutcome::overtakenText(earlier->label));
    if (earlier->overtook) earlier->overtook();
}

// Each tracked update is looked for once more: a finding that it landed
// while a later change is under way or unknown waits for the next look
// (that change's own check tells the person); past its time it is let go.
void lookAtTracked(const StatePtr& state) {
    dropIfSessionEnded(state);
    const double now = RunLoop::main().now();
    std::erase_if(state->tracked, [&](const auto& t) {
        return now > t.until || t.attempt->session != MCAccount::sessionGeneration();
    });
    for (auto& t : state->tracked) {
        if (t.looking) continue;
        t.looking = true;
        const AttemptPtr attempt = t.attempt;
        WeakState weak = state;
        auto once = std::make_shared<bool>(false);
        const bool asked = attempt->check([weak, attempt, once](MCFound found, const std::string&) {
            if (std::exchange(*once, true)) return;
            auto s = weak.lock();
            if (!s) return;
            for (auto& t2 : s->tracked)
                if (t2.attempt == attempt) t2.looking = false;
            const bool later = s->pending || (s->hud && s->hud->isShown() && s->hud->mode() != ProgressHudMode::Text);
            if (found == MCFound::Happened && !later) trackedLanded(s, attempt);
        });
        if (!asked) t.looking = false;
    }
    scheduleLook(state);
}

// The tracked send of the same content as `attempt`, still unknown.
AttemptPtr trackedLike(const StatePtr& state, const AttemptPtr& attempt) {
    for (const auto& t : state->tracked)
        if (t.attempt != attempt && t.attempt->content == attempt->content) return t.attempt;
    return nullptr;
}

void offerWayOut(const StatePtr& state, std::uint64_t serial, const AttemptPtr& attempt, const MCSentRequest& sent) {
    WeakState weakState = state;
    std::weak_ptr<ProgressHud> weakHud = attempt->hud;
    std::weak_ptr<HTTPRequestOperation> weakOp = sent.operation();
    // Held weakly, as in runCheck.
    std::weak_ptr<MCChangeOutcome::Attempt> weakAttempt = attempt;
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
            auto attempt = weakAttempt.lock();
            if (!s2 || !attempt || s2->serial != serial) return;
            ++s2->serial;
            if (auto o2 = weakOp.lock()) o2->cancel();
            attempt->mayStillArrive = true;
            if (attempt->harmless) {
                if (h2) h2->hide(true);
                runEnded(attempt);
                return;
            }
            if (!stopWaiting(s2, attempt, h2)) return;
            const auto host = hostOf(s2, attempt);
            if (!checkOf(s2, attempt)) {
                passingMessage(s2, host, attempt->cannotTell);
                return;
            }
            passingMessage(s2, host, MCChangeOutcome::kStopped);
            runCheck(s2, attempt, nullptr, [attempt](const StatePtr& s3, MCFound found, const std::string& report) {
                foundAfterStop(s3, attempt, found, report);
            });
        });
    });
}

void sendNow(const StatePtr& state, const AttemptPtr& attempt, const std::string& note) {
    const std::uint64_t serial = ++state->serial;
    // An earlier send still unknown may land after this one: an update, or
    // a creation this one corrects (another name), stays tracked. A creation
    // kept on disk names its own findings (the cart, a refund, 返券).
    if (const AttemptPtr& earlier = state->sent;
        state->pending && earlier && earlier != attempt && earlier->mayStillArrive && !earlier->harmless &&
        earlier->check &&
        (earlier->kind == MCChangeKind::Update ||
         (earlier->kind == MCChangeKind::Creation && !earlier->kept.keep && earlier->content != attempt->content)))
        track(state, earlier);
    settled(state);
    state->sent = attempt;
    attempt->session = MCAccount::sessionGeneration();
    const Hud& hud = attempt->hud;
    if (hud) {
        state->waiting = hud;
        if (auto host = hud->superview() ? hud->superview()->self() : nullptr) state->host = host;
        // Sending again after a check: the HUD says so.
        if (!attempt->busyText.empty())
            hud->setLabelText(note.empty() ? attempt->busyText : note + "\n" + attempt->busyText);
    }
    // A send is made once: the attempt, which outlives it while its outcome
    // is unknown, keeps no send closure (one that holds the screen's outcome
    // would hold itself).
    const MCChangeOutcome::Reply reply(state, attempt);
    const MCChangeOutcome::Sender sender = std::exchange(attempt->sender, nullptr);
    if (attempt->contentAtSend) attempt->content = attempt->contentAtSend();
    if (sender && attempt->kept.keep) attempt->kept.keep();
    const MCSentRequest sent = sender ? sender(reply) : MCSentRequest::none();
    if (sent.nothingSent()) {
        attempt->forgetKept();
        // Nobody signed in: no answer will come.
        if (hud && attempt->failureText.empty())
            hud->hide(false);
        else if (hud)
            hideWithError(hud, attempt->failureText);
        runEnded(attempt);
        return;
    }
    // Answered before the call returned, or nothing sent: no wait to offer a
    // way out of.
    if (!sent.wasSent() || !hud || state->serial != serial) return;
    offerWayOut(state, serial, attempt, sent);
}

// The outcome of `attempt`'s request is unknown: found out under its HUD.
void findOut(const StatePtr& state, const AttemptPtr& attempt) {
    ++state->serial; // the way out of this request is over
    state->sent = attempt;
    const Hud& hud = attempt->hud;
    if (!becomesUnknown(state, attempt)) {
        // Sent in a session that has ended: dropped with it.
        if (hud) hud->hide(false);
        runEnded(attempt);
        return;
    }
    if (!checkOf(state, attempt)) {
        endWithMessage(state, hud, attempt->cannotTell);
        runEnded(attempt);
        return;
    }
    if (hud) hud->setLabelText(MCChangeOutcome::kChecking);
    runCheck(state, attempt, hud, [attempt](const StatePtr& state, MCFound found, const std::string& report) {
        switch (found) {
        case MCFound::Happened:
            landed(state, attempt, nullptr, attempt->hud);
            return;
        case MCFound::NotFound:
            endWithMessage(state, attempt->hud, withReport(MCChangeOutcome::kNotFound, report));
            break;
        case MCFound::CannotTell:
            endWithMessage(state, attempt->hud, MCChangeOutcome::cannotTellText(report));
            break;
        case MCFound::CannotJudge:
            endWithMessage(state, attempt->hud, withReport(attempt->cannotTell, report));
            break;
        }
        runEnded(attempt);
    });
}

// The user decides whether `attempt` is sent, knowing (`question`) that it
// may be made twice: 继续 sends, 取消 keeps the screen as it is, and a
// screen's leave answer leaves it without sending, the earlier outcome
// still unknown (checked again when a screen of the record shows).
void askBeforeSending(const StatePtr& state, const AttemptPtr& attempt, const std::string& question) {
    WeakState weak = state;
    std::function<void()> leave;
    if (!attempt->leaveAnswer.empty())
        leave = [weak, attempt] {
            if (attempt->hud) attempt->hud->hide(true);
            auto s = weak.lock();
            if (!s) return;
            s->stopped = s->pending;
            if (attempt->left) attempt->left();
        };
    const bool asked = MCChangeOutcome::askBeforeSending(
        attempt->hud, question,
        [weak, attempt](bool send) {
            auto s = weak.lock();
            if (!s || !send) {
                // Not sent: the screen lets go of the request as after a stop.
                if (attempt->hud) attempt->hud->hide(true);
                if (s) runEnded(attempt);
                return;
            }
            sendNow(s, attempt);
        },
        attempt->leaveAnswer, std::move(leave));
    if (!asked) sendNow(state, attempt);
}

// A new send: first, while an earlier outcome is unknown, find that out.
void begin(const StatePtr& state, const AttemptPtr& attempt) {
    dropIfSessionEnded(state);
    const AttemptPtr earlier = state->sent;
    if (!state->pending || !earlier) {
        sendNow(state, attempt);
        return;
    }
    const Hud& hud = attempt->hud;
    if (!checkOf(state, earlier)) {
        // Nothing can tell whether the last one went through: the user
        // decides, knowing it may be made twice.
        askBeforeSending(state, attempt, earlier->resendQuestion);
        return;
    }
    // Check first: a change the server made late is found before it is made
    // twice.
    if (hud) hud->setLabelText(MCChangeOutcome::kChecking);
    runCheck(state, earlier, hud, [earlier, attempt](const StatePtr& state, MCFound found, const std::string& report) {
        switch (found) {
        case MCFound::Happened:
            landed(state, earlier, attempt, attempt->hud);
            break;
        case MCFound::NotFound:
            // Not made yet is not "not made" for a request still on its way.
            if (const auto question = mayArriveQuestion(earlier, attempt); !question.empty())
                askBeforeSending(state, attempt, question);
            else
                sendNow(state, attempt);
            break;
        case MCFound::CannotTell:
            endWithMessage(state, attempt->hud, MCChangeOutcome::cannotTellText(report));
            runEnded(attempt);
            break;
        case MCFound::CannotJudge:
            // No read will tell: the user decides, as for a change without a check.
            askBeforeSending(state, attempt, earlier->resendQuestion);
            break;
        }
    });
}

void checkAgainQuietly(const StatePtr& state) {
    dropIfSessionEnded(state);
    // A screen of the record shows: a tracked update is looked for too.
    if (!state->tracked.empty()) lookAtTracked(state);
    const AttemptPtr attempt = state->sent;
    if (!state->pending || !state->stopped || !attempt || !checkOf(state, attempt) || state->quietCheckRunning) return;
    state->quietCheckRunning = true;
    runCheck(state, attempt, nullptr, [attempt](const StatePtr& state, MCFound found, const std::string&) {
        state->quietCheckRunning = false;
        if (found != MCFound::Happened) return;
        // The screen that shows again may still slide in: its success (a
        // page it opens) waits for the slide's end.
        whenNoSlide(attempt, [weak = WeakState(state), attempt] {
            auto s = weak.lock();
            if (!s || !s->pending || s->sent != attempt) return;
            landed(s, attempt, nullptr, nullptr);
        });
    });
}

// An empty view in the screen's view: the screen shows again when its view
// joins a window again.
class ShownWatcher : public UIView {
public:
    explicit ShownWatcher(std::function<void()> shown) : UIView(CGRectMake(0, 0, 0, 0)), shown_(std::move(shown)) {
        setUserInteractionEnabled(false);
    }
    void didMoveToWindow() override {
        if (window() && shown_) shown_();
    }
    void setShown(std::function<void()> shown) { shown_ = std::move(shown); }
    std::string className() const override { return "MCChangeOutcomeWatcher"; }

private:
    std::function<void()> shown_;
};

// The screen's view tells this outcome when it shows again, once per screen
// (an outcome kept for a record hooks each screen that sends under it).
void hookScreen(const StatePtr& state, UIViewController& screen) {
    const auto view = screen.view();
    auto& hooked = state->hooked;
    hooked.erase(std::remove_if(hooked.begin(), hooked.end(), [](const auto& v) { return v.expired(); }), hooked.end());
    for (const auto& v : hooked)
        if (v.lock() == view) return;
    hooked.push_back(view);
    // Hooked as the screen sends: joining the window it already shows in is
    // not showing again (its send checks first by itself, and a quiet check
    // as well would ask the server twice and find the outcome twice).
    auto watcher = std::make_shared<ShownWatcher>(nullptr);
    view->addSubview(watcher);
    watcher->setShown([weak = WeakState(state)] {
        if (auto s = weak.lock()) checkAgainQuietly(s);
    });
}

} // namespace

std::string MCChangeOutcome::cannotTellText(const std::string& report) {
    return report.empty() ? kCannotTell : kCannotTellAnswered + "\n" + report;
}

std::string MCChangeOutcome::overtakenText(const std::string& label) {
    const std::string what = label.empty() ? std::string("修改") : "\"" + label + "\"";
    return "之前提交的" + what + "晚到，已覆盖此后的修改，请核对后再操作";
}

std::string MCChangeOutcome::landedText(const std::string& label) {
    return label.empty() ? kEarlierSaved : "上次提交的\"" + label + "\"已保存";
}

bool MCChangeOutcome::askBeforeSending(const Hud& hud, const std::string& question, std::function<void(bool send)> answered,
                                       const std::string& leaveAnswer, std::function<void()> left) {
    std::shared_ptr<UIView> host = hud && hud->superview() ? hud->superview()->self() : nullptr;
    if (!host) return false;
    hud->setLabelText("");
    auto alert = MCAlertView::alertView();
    alert->setFrame(CGRectMake(0, 0, 280, 150));
    alert->titleLabel()->setText(kResendTitle);
    alert->subTitle()->setText(question);
    alert->leftBtn()->setTitle(std::string("取消"), UIControlStateNormal);
    alert->rightBtn()->setTitle(std::string("继续"), UIControlStateNormal);
    auto popup = KQPopupView::popupViewWithConentView(alert);
    popup->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.4));
    // Closed without an answer, it would leave the busy HUD over the window
    // with nothing left to end it.
    popup->setTouchHide(false);
    // A second press while the card goes answers nothing.
    AnswerOnce once;
    alert->setAlertBtnAction(once.wrap([answered = std::move(answered)](MCAlertView& card, UIButton&, NSInteger index) {
        if (auto* p = dynamic_cast<KQPopupView*>(card.superview())) p->hideAnimation(true);
        if (answered) answered(index == MCAlertButton::Right);
    }));
    if (!leaveAnswer.empty()) {
        // The third answer, under the two across the card.
        constexpr double kTop = 155, kHeight = 36;
        alert->setFrame(CGRectMake(0, 0, 280, kTop + kHeight + 10));
        auto leave = std::make_shared<UIButton>(CGRectMake(15, kTop, 250, kHeight));
        leave->setTitle(leaveAnswer, UIControlStateNormal);
        leave->setTitleColor(UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1), UIControlStateNormal);
        leave->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        std::weak_ptr<MCAlertView> card = alert;
        leave->addTarget(nullptr, once.wrap([card, left = std::move(left)](UIControl&) {
            if (auto c = card.lock())
                if (auto* p = dynamic_cast<KQPopupView*>(c->superview())) p->hideAnimation(true);
            if (left) left();
        }), UIControlEventTouchUpInside);
        alert->addSubview(leave);
    }
    popup->showInView(host.get(), true);
    return true;
}

MCChangeOutcome::MCChangeOutcome(Key) : state_(std::make_shared<State>()) {}

MCChangeOutcome::~MCChangeOutcome() {
    // The screen went while its request or check was under way: nothing of
    // it can answer any more, and no HUD may stay behind.
    if (auto hud = state_->waiting.lock(); hud && hud->isShown() && hud->mode() != ProgressHudMode::Text)
        hud->hide(false);
}

bool MCChangeOutcome::pending() const {
    dropIfSessionEnded(state_);
    return state_->pending;
}
MCChangeOutcome::Hud MCChangeOutcome::hud() const { return state_->hud; }
bool MCChangeOutcome::running() const {
    return state_->hud && state_->hud->isShown() && state_->hud->mode() != ProgressHudMode::Text;
}

void MCChangeOutcome::clear() {
    settled(state_);
    state_->sent = nullptr;
}

bool MCChangeOutcome::change(UIViewController& screen, Change change) {
    if (running() || !screen.isViewLoaded()) return false;
    // Only a repeat-harmless change goes without a check and its texts (its
    // kind never asks a check it states): any other is not sent.
    if (change.check.isRepeatHarmless() && change.kind.value != MCChangeKind::RepeatHarmless) return false;
    StatePtr state = state_;
    std::weak_ptr<UIViewController> weakScreen = screen.weak_from_this();
    hookScreen(state, screen);
    auto attempt = std::make_shared<Attempt>();
    attempt->recipe = true;
    attempt->screen = weakScreen;
    attempt->content = change.contentAtSend ? change.contentAtSend() : std::move(change.content);
    attempt->contentNow = std::move(change.contentNow);
    attempt->contentAtSend = std::move(change.contentAtSend);
    attempt->label = std::move(change.label);
    attempt->landedNote = std::move(change.landedNote);
    if (change.overtook)
        attempt->overtook = [weakScreen, overtook = std::move(change.overtook)] {
            if (!weakScreen.expired()) overtook();
        };
    attempt->kept = std::move(change.kept);
    attempt->leaveAnswer = std::move(change.leaveAnswer);
    if (change.left)
        attempt->left = [weakScreen, left = std::move(change.left)] {
            if (!weakScreen.expired()) left();
        };
    attempt->declared = change.kind.value;
    attempt->harmless = change.kind.value == MCChangeKind::RepeatHarmless;
    // Nothing is found out for a harmless one; otherwise it behaves as the
    // kind it is.
    attempt->kind = attempt->harmless ? MCChangeKind::Update : change.kind.value;
    attempt->check = change.check.check();
    if (!change.check.cannotTellText().empty()) attempt->cannotTell = change.check.cannotTellText();
    if (!change.check.resendQuestion().empty()) attempt->resendQuestion = change.check.resendQuestion();
    attempt->sender = std::move(change.send);
    attempt->busyText = change.busyText;
    attempt->successText = std::move(change.successText);
    attempt->failureText = std::move(change.failureText);
    if (change.happened && change.happenedOutlivesScreen)
        attempt->happened = std::move(change.happened);
    else if (change.happened)
        attempt->happened = [weakScreen, happened = std::move(change.happened)](const Hud& hud) {
            if (!weakScreen.expired()) happened(hud);
        };
    if (change.ended)
        attempt->ended = [weakScreen, ended = std::move(change.ended)] {
            if (!weakScreen.expired()) ended();
        };
    takeDownMessage(state);
    attempt->hud = showChangeHud(change.busyText, screen.view());
    state->hud = attempt->hud;
    begin(state, attempt);
    return true;
}

void MCChangeOutcome::screenShown() { checkAgainQuietly(state_); }

bool MCChangeOutcome::takeUp(std::string content, std::string label, MCChangeKind kind, Check check, Found found) {
    dropIfSessionEnded(state_);
    if (state_->pending || running()) return false;
    auto attempt = std::make_shared<Attempt>();
    attempt->recipe = true;
    attempt->content = std::move(content);
    attempt->label = std::move(label);
    attempt->kind = kind;
    attempt->check = std::move(check);
    attempt->mayStillArrive = true;
    attempt->session = MCAccount::sessionGeneration();
    state_->sent = attempt;
    if (!becomesUnknown(state_, attempt)) return false;
    state_->stopped = true;
    if (!found) return true;
    runCheck(state_, attempt, nullptr, [attempt, found = std::move(found)](const StatePtr& s, MCFound f,
                                                                           const std::string& report) {
        if (!s->pending || s->sent != attempt) return; // found or sent again meanwhile
        if (f == MCFound::Happened) settled(s);
        if (found) found(f, report);
    });
    return true;
}

MCChangeOutcome::Reply::Reply(std::weak_ptr<State> state, std::shared_ptr<Attempt> attempt)
    : state_(std::move(state)), attempt_(std::move(attempt)), hud_(attempt_->hud), screen_(attempt_->screen) {}

MCSendPermit MCChangeOutcome::Reply::permit() const { return makePermit(attempt_->declared); }

bool MCChangeOutcome::Reply::unknown(const std::string& code) const {
    if (attempt_->harmless || MCHttpUtil::outcomeOfCode(code) != MCRequestOutcome::Unknown) {
        attempt_->forgetKept(); // answered: nothing is left to find out at a next start
        return false;
    }
    // The request went out and its answer is lost (its own time-out, a
    // connection cut, a reply that cannot be read): the server may still
    // receive it, however the wait ended.
    attempt_->mayStillArrive = true;
    auto state = state_.lock();
    if (state && screen_.expired() && state->sent == attempt_) {
        // The screen has gone but its outcome is kept for the record it
        // changes (the outcome outlives the screen): unknown, as after a
        // stopped wait, so the next screen that acts on the record checks
        // first, and a screen of it that shows checks quietly.
        if (hud_) hud_->hide(false);
        if (becomesUnknown(state, attempt_)) {
            state->stopped = true;
            checkAgainQuietly(state);
        }
        return true;
    }
    if (!state || screen_.expired()) {
        // The screen has gone: nothing is left to find out for.
        if (hud_) hud_->hide(false);
        return true;
    }
    if (state->sent != attempt_) return true; // an answer of a send the user stopped waiting for
    findOut(state, attempt_);
    return true;
}

void MCChangeOutcome::Reply::happened() const {
    auto state = state_.lock();
    if (state && state->sent == attempt_) settled(state);
    if (!state || screen_.expired()) {
        if (hud_ && !attempt_->successText.empty())
            hideWithError(hud_, attempt_->successText);
        else if (hud_)
            hud_->hide(false);
        return;
    }
    succeeded(state, attempt_, hud_);
}

void MCChangeOutcome::Reply::refused(std::function<void()> otherwise) const {
    auto state = state_.lock();
    // A repeat refused while the same change sent earlier is still unknown:
    // the earlier one may have landed (a 离店 refused because the first
    // 离店 finished the order). It is read back before any failure is shown.
    const AttemptPtr earlier = state && !screen_.expired() ? trackedLike(state, attempt_) : nullptr;
    if (earlier && earlier->check) {
        if (hud_) hud_->setLabelText(MCChangeOutcome::kChecking);
        auto once = std::make_shared<bool>(false);
        const AttemptPtr attempt = attempt_;
        const Hud hud = hud_;
        const bool asked = earlier->check([weak = WeakState(state), earlier, attempt, hud, otherwise,
                                           once](MCFound found, const std::string&) {
            if (std::exchange(*once, true)) return;
            auto s = weak.lock();
            if (s && found == MCFound::Happened) {
                untrack(s, earlier);
                if (s->sent == attempt) settled(s);
                succeeded(s, attempt, hud);
                return;
            }
            if (otherwise) otherwise();
        });
        if (asked) return;
    }
    if (otherwise) otherwise();
}

void MCChangeOutcome::Reply::failed(const std::string& text, double seconds) const {
    refused([state = state_, attempt = attempt_, hud = hud_, text, seconds] {
        hideWithError(hud, text, seconds);
        if (state.lock()) runEnded(attempt);
    });
}

void MCChangeOutcome::Reply::next(Sender send, std::function<void()> ended) const {
    auto step = std::make_shared<Attempt>(*attempt_);
    step->sender = nullptr;
    step->kept = {}; // kept and forgotten by the first step
    step->ended = std::move(ended);
    auto state = state_.lock();
    if (!state || screen_.expired()) {
        // Nothing is left to wait under: the step goes on by itself.
        const Reply reply(state_, step);
        if (send && send(reply).nothingSent()) runEnded(step);
        return;
    }
    step->sender = std::move(send);
    sendNow(state, step);
}
