#pragma once
// A request that creates, changes, sends or prints can lose its answer after
// the server acted on it: a time-out, a connection cut after the request went
// out, a reply that cannot be read, a gateway that gave up
// (MCRequestOutcome::Unknown). Showing its failure text would be a guess, and
// the obvious retry could make the change twice (a second order for the
// kitchen). A screen's MCChangeOutcome finds out instead:
//
// - The answer's code is unknown: the busy HUD says the result is being
//   checked (kChecking) and the screen's check asks the server, through the
//   screen's own load, for the state the request would have changed. It
//   happened: the screen's success outcome runs, once. Not found: kNotFound,
//   everything typed or chosen stays, and the next send checks again first,
//   so a change the server made late is found before it is made twice. The
//   check cannot tell (or could not be asked): kCannotTell with what the
//   server reports, and the next send checks again.
// - A family whose server offers no way to tell (a print on the cloud
//   terminal, an SMS) has no check: the unknown outcome is said plainly
//   (cannotTellText) and the next send first asks the user whether to send
//   again (resendQuestion).
// - A wait that lasts kWayOutSeconds: the busy HUD says the network is slow
//   and offers 不再等待. Stopping cancels the request, frees the window and
//   makes the outcome unknown: the check runs at once, and again when the
//   screen shows next (screenShown) while it has not found out.
//
// Use (a member of the screen; callbacks guarded as every screen callback):
//
//     outcome_.setCheck([this](MCChangeOutcome::Found found) { return checkSaved(std::move(found)); });
//     auto hud = showChangeHud("正在保存...", view());
//     outcome_.send(hud, happened, [this, hud, happened]() {
//         return manager->save(param, KQWhileAliveOrHide(alive_, hud, [this, hud, happened](const std::string& code) {
//             if (outcome_.unknown(code, hud, happened)) return;
//             ... // "00", refusals and "nothing sent" as before
//         }));
//     });
//
// `happened` is the screen's success outcome; it gets the request's HUD, or
// nullptr when the user stopped waiting (the window is free by then).

#include "Classes/core/MCHttpUtil.h"
#include "Platform/UIKit/ProgressHud.h"

#include <functional>
#include <memory>
#include <string>

enum class MCFound { Happened, NotFound, CannotTell };

class MCChangeOutcome {
public:
    using Hud = std::shared_ptr<ProgressHud>;
    // The check's finding, once; `report`: what the server reports, shown
    // with kCannotTell or kNotFound ("" for nothing to add).
    using Found = std::function<void(MCFound found, const std::string& report)>;
    // Asks the server; calls `found` once. False when nothing could be asked
    // (then `found` is never called and the outcome stays unknown).
    using Check = std::function<bool(Found found)>;
    using Happened = std::function<void(const Hud& hud)>;
    using Send = std::function<MCHttpUtil::Operation()>;

    static inline const std::string kChecking = "网络异常，正在核实结果，请稍候...";
    static inline const std::string kNotFound = "未查到此次操作，可以再试一次";
    static inline const std::string kCannotTell = "网络异常，无法确认此次操作是否成功";
    static inline const std::string kSlow = "网络较慢，仍在等待结果...";
    static inline const std::string kStop = "不再等待";
    static inline const std::string kStopped = "已停止等待，正在核实结果...";
    static inline const std::string kResendTitle = "上次结果未知";
    static constexpr double kWayOutSeconds = 10;
    static constexpr double kMessageSeconds = 2.5;

    MCChangeOutcome();
    ~MCChangeOutcome();
    MCChangeOutcome(const MCChangeOutcome&) = delete;
    MCChangeOutcome& operator=(const MCChangeOutcome&) = delete;

    void setCheck(Check check);
    // Said when the outcome is unknown and there is no check (default
    // kCannotTell).
    void setCannotTellText(std::string text);
    // Asked before a send while an earlier outcome of a family without a
    // check is unknown (default: the send may be made twice).
    void setResendQuestion(std::string text);
    // A request that changes nothing on the server, or whose repeat is
    // harmless (a sign-in, a payment code): stopping the wait only cancels
    // it and frees the window; nothing is found out or asked before a resend.
    void setRepeatHarmless(bool harmless);

    // Sends under the change HUD: first, while an earlier outcome is still
    // unknown, the check (or, without one, the user's answer to the resend
    // question); then `send`, which returns what it did: a request it sent
    // gets the HUD's way out, which cancels it (one answered already or
    // nothing sent has nothing to wait for; `send` itself frees its HUD when
    // nothing was sent). A nil HUD sends without a way out. `ended` runs when the send ends
    // without `happened` and without an answer reaching the screen: the user
    // stopped waiting, the check before it could not tell, or the user chose
    // not to send again (the screen clears what it keeps for a running
    // request, such as its own "running" flag).
    void send(const Hud& hud, Happened happened, Send send, std::function<void()> ended = nullptr);
    // The answer's code: false for an answer or "nothing was sent" (the
    // caller goes on as before); true when the outcome is unknown, which this
    // then finds out under the HUD and ends in `happened`, or in a message
    // and `ended` (not found, or cannot tell).
    bool unknown(const std::string& code, const Hud& hud, Happened happened, std::function<void()> ended = nullptr);
    // The screen shows again: an outcome still unknown after a stopped wait
    // is checked again, quietly unless it happened.
    void screenShown();
    // An earlier outcome is still unknown.
    bool pending() const;
    // Forgets an unknown outcome (the screen learnt the state otherwise).
    void clear();

    struct State; // what outlives a call: the request under way, an unknown outcome

private:
    std::shared_ptr<State> state_;
};
