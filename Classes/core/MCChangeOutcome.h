#pragma once
// A request that creates, changes, sends or prints can lose its answer after
// the server acted on it: a time-out, a connection cut after the request went
// out, a reply that cannot be read, a gateway that gave up
// (MCRequestOutcome::Unknown). Showing its failure text would be a guess, and
// the obvious retry could make the change twice (a second order for the
// kitchen). The screen's MCChangeOutcome finds out instead, for what that
// request carried:
//
// - The answer's code is unknown: the busy HUD says the result is being
//   checked (kChecking) and the send's check asks the server, through the
//   screen's own load, whether that send landed. It landed: the screen's
//   success, once. Not found: kNotFound, everything typed or chosen stays,
//   and the next tap checks again first, so a change the server made late is
//   found before it is made twice. The check cannot tell (or could not be
//   asked): kCannotTell with what the server reports, and the next tap
//   checks again.
// - The earlier send is found to have landed while the screen now holds
//   something else (the person corrected the form after kNotFound): success
//   is never shown for content that was not sent. An update of one record
//   says the earlier send went through (kEarlierSaved) and sends what is on
//   the screen now as its own change; a creation names what landed
//   (landedText: 上次提交的"Seafood"已保存), sends nothing and keeps the form,
//   so a further tap is a new send, the person's own choice.
// - A family whose server offers no way to tell (a print on the cloud
//   terminal, an SMS) declares no check (MCDeclaredCheck::none) with its two
//   texts: the unknown outcome is said plainly (its cannot-tell text) and the
//   next send first asks the user whether to send again (its question).
// - A wait that lasts kWayOutSeconds, for the answer or for the check: the
//   busy HUD says the network is slow and offers 不再等待. Stopping cancels
//   the request, frees the window and makes the outcome unknown: the check
//   runs (or goes on) without holding the window, its finding is a message
//   that lets taps through, and it is asked again when the screen shows next
//   while it has not found out. A finding that arrives after the screen was
//   changed says what landed and keeps the screen.
// - A request whose repeat is harmless (a sign-in, a payment code:
//   repeatHarmless) has nothing to find out: its lost answer is a failure
//   like any other (reply.unknown is false, the screen says its own failure
//   text), stopping the wait only cancels it and frees the window (`ended`
//   runs, no message), and the next send goes at once. A change of several
//   requests under one busy HUD (a sign-in's steps) sends each further step
//   with reply.next, which gives it a way out of its own.
// - A request whose answer is unknown may still reach the server, however
//   its wait ended (its own time-out, a connection cut after it went out,
//   不再等待, the screen gone, the program's end): Reply::unknown decides it
//   from the transport's outcome, never from what the person did. Found not
//   made, it says so (kNotFound: 上次请求可能仍会到达). The next send, while
//   the check still does not find it, asks first: a creation always
//   (kMayArriveQuestion), an update when it carries something else than the
//   unknown one (kMayOvertakeQuestion: a late landing would undo it); the same
//   update again goes at once.
// - An update sent while an earlier one of the record may still arrive keeps
//   the earlier one tracked for kTrackSeconds: it is looked for every
//   kTrackLookSeconds (and when a screen of the record shows). Found landed
//   after a later change of the record settled, it is named on the card that
//   stays until read (overtakenText); its check's read-back brings the
//   record's screens up to date. A repeat the server refuses while a tracked
//   send of the same content is still unknown is read back before its
//   failure is shown: found landed, the success is shown.
// - A finding made while the window is free runs the screen's success only
//   once no slide of its navigation runs (a push during a slide is dropped):
//   the outcome stays unknown until then.
// - An outcome kept for a record rather than a screen (MCRecordOutcome)
//   serves every screen that acts on the record: each is watched for showing
//   again, the screen tapped now shows a success found for the same change,
//   and a lost answer whose screen has gone stays unknown for the next.
// - An unknown outcome belongs to the session its request was sent in: once
//   that session has ended (a sign-out, another store), it is dropped,
//   never checked or held against the next session's sends.
//
// The whole recipe is one call with the screen's send, check and success;
// the busy HUD, one change at a time, nothing sent, the unknown outcome, the
// way out and the check when the screen shows again are all inside:
//
//     void MCEditDishCategaryVC::saveCategary() {
//         const std::string name = ...;                  // what this tap sends
//         outcome_.change(*this, {
//             .busyText = "正在保存，请稍候...",
//             .kind = MCChangeKind::Creation,
//             .content = name,                             // what this send carries
//             .contentNow = [this] { return typedName(); },  // what the screen holds now
//             .label = name,
//             .check = checkGroupSaved(name),              // did a send of `name` land?
//             .send = [name](const MCChangeOutcome::Reply& reply) {
//                 return MCDishManager::sharedInstance()->addDishGroup(param(name), [reply](const auto& code) {
//                     if (reply.unknown(code)) return;
//                     if (code == "00") reply.happened(); else reply.failed("保存失败！");
//                 });
//             },
//             .successText = "保存成功",
//             .happened = [this](const MCChangeOutcome::Hud&) { leave(); },
//             .failureText = "保存失败！",
//         });
//     }
//
// The screen's callbacks (content, happened, ended) run only while the
// screen lives; an answer that comes after it has gone still takes its HUD
// down. The send closure may name the screen (`reply.screen<T>()`).
//
// A screen cannot keep an MCChangeOutcome of its own (its constructor takes a
// key only MCRecordOutcome and MCHarmlessOutcome can make): every change
// sends under its record's outcome (MCRecordOutcome, MCRecordKey), whichever
// screen sends it, except a change harmless to repeat (RepeatHarmless: a
// lost answer is a failure, the next send goes at once), which the screen
// keeps as an MCHarmlessOutcome (below), refusing any other kind:
// - MCBossSigninVC, MCEmployeeSigninVC and MCCompanySelectVC
//   (signinOutcome_): a sign-in only opens a session.
// - MCGatheringVC (outcome_): a payment link asked for again is another link
//   for the same amount; nothing is charged until a diner pays one.
// - MCEditeMicroTemplateVC (draftOutcome_): the first set-up's draft is only
//   stored again (savePreview); publishing it is the page's change.
// - MCDishAddedConfrimVC (readOutcome_): the read of the desk's orders before
//   a new order, a read with a way out of a long wait.
// - the menu's list orders, sent through MCSendListOrder
//   (MCListOrderChange.h), each screen's orderOutcome_: MCSortableListVC
//   (the groups of MCCategaryManagerVC, the special dishes of
//   MCSpecialDishesVC), MCCategaryManagerDetailVC (a group's dishes) and
//   MCSetMealVC (the set meals): the same order sent again sets the same
//   order.

#include "Classes/core/MCHttpUtil.h"
#include "Classes/core/MCSendPermit.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

// CannotJudge: the read answered but does not return a field the send
// changed (a server whose dish read leaves the attributes out), so it never
// will tell: the outcome is said as one without a check (kCannotTell) and
// the next send asks first (kResendQuestion) instead of checking again.
enum class MCFound { Happened, NotFound, CannotTell, CannotJudge };

// The check's finding, once; `report`: what the server reports, shown with
// kCannotTell or kNotFound ("" for nothing to add).
using MCChangeFound = std::function<void(MCFound found, const std::string& report)>;
// Asks the server; calls `found` once. False when nothing could be asked
// (then `found` is never called and the outcome stays unknown).
using MCChangeCheck = std::function<bool(MCChangeFound found)>;

// Whether a change has a check, as its declaration states it. There is no
// default, so a change() that says nothing about its check does not compile:
// - a check (`.check = checkSaved(...)`): asks the server whether the send
//   landed;
// - MCDeclaredCheck::none(cannotTellText, resendQuestion): a family whose
//   server offers no way to tell (a print on the cloud terminal, a feedback,
//   an SMS): a lost answer is said as `cannotTellText`, and the next send
//   first asks `resendQuestion`;
// - MCDeclaredCheck::repeatHarmless(): a RepeatHarmless change, which has
//   neither (nothing is found out, nothing asked); a change of another kind
//   declared so is not sent (change() returns false). A RepeatHarmless
//   change never asks a check it states.
class MCDeclaredCheck {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, MCDeclaredCheck> &&
                 !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> && std::is_constructible_v<MCChangeCheck, F &&>)
    MCDeclaredCheck(F&& check) : check_(std::forward<F>(check)) {} // NOLINT: stated as `.check = ...`
    MCDeclaredCheck() = delete;

    static MCDeclaredCheck none(std::string cannotTellText, std::string resendQuestion) {
        return MCDeclaredCheck(Form::None, std::move(cannotTellText), std::move(resendQuestion));
    }
    static MCDeclaredCheck repeatHarmless() { return MCDeclaredCheck(Form::RepeatHarmless, "", ""); }

    // The check (empty for the two named forms).
    const MCChangeCheck& check() const { return check_; }
    bool isRepeatHarmless() const { return form_ == Form::RepeatHarmless; }
    // The texts of a change without a check ("" for the other forms).
    const std::string& cannotTellText() const { return cannotTell_; }
    const std::string& resendQuestion() const { return resendQuestion_; }

private:
    enum class Form { Check, None, RepeatHarmless };
    MCDeclaredCheck(Form form, std::string cannotTell, std::string question)
        : form_(form), cannotTell_(std::move(cannotTell)), resendQuestion_(std::move(question)) {}
    Form form_ = Form::Check;
    MCChangeCheck check_{};
    std::string cannotTell_{}, resendQuestion_{};
};

// A change's kind (MCChangeKind, Classes/core/MCSendPermit.h) as its
// declaration states it: there is no default, so a change() that leaves its
// kind out does not compile.
struct MCDeclaredKind {
    constexpr MCDeclaredKind(MCChangeKind kind) : value(kind) {} // NOLINT: stated as `.kind = MCChangeKind::...`
    MCDeclaredKind() = delete;
    MCChangeKind value;
};

class MCChangeOutcome {
public:
    using Hud = std::shared_ptr<ProgressHud>;
    using Found = MCChangeFound; // the check's finding, once
    using Check = MCChangeCheck;  // asks the server whether a send landed
    // The screen's success; it gets the request's HUD, or nullptr when the
    // user stopped waiting (the window is free by then).
    using Happened = std::function<void(const Hud& hud)>;
    class Reply;
    using Sender = std::function<MCHttpUtil::Operation(const Reply& reply)>;

    // One change a screen makes (see the example above).
    struct Change {
        std::string busyText{};                // the busy HUD while it sends
        // Update, Creation, or RepeatHarmless (a sign-in, a payment code:
        // no check, no question, a lost answer is a failure). Required.
        MCDeclaredKind kind;
        // What this send carries, as text (a Json dump of the fields).
        std::string content{};
        // What the screen holds now, in the same form: read when a finding
        // comes while the window was free. Unset: taken as unchanged.
        std::function<std::string()> contentNow{};
        // A form whose check before the send may take a save found landed
        // into the save (上次提交已保存): what the send carries, read as it
        // goes and when the change starts (in place of `content`).
        std::function<std::string()> contentAtSend{};
        std::string label{};                   // names what was sent (landedText)
        // Did this send land? A check, or one of MCDeclaredCheck's named
        // forms (none, with its texts; repeatHarmless). Required.
        MCDeclaredCheck check;
        Sender send{};                         // sends; its answer goes to the reply
        std::string successText{};             // shown on success ("" for the screen's own)
        Happened happened{};                   // the screen's part of its success
        std::string failureText{};             // shown when nothing was sent ("" for none)
        std::function<void()> ended{};         // ended without success (not found, a refusal, stopped ...)
        // A screen that cannot stay until it sends (one that saves as it is
        // left): the question before a send that may be made twice also
        // offers to leave without sending (leaveAnswer, which says what is
        // dropped). Chosen, nothing is sent, `left` runs, and the earlier
        // outcome stays unknown: it is checked when a screen that acts on
        // the record shows again.
        std::string leaveAnswer{};
        std::function<void()> left{};
        // Said after landedText when a creation is found to have landed
        // while the screen holds something else ("" for nothing).
        std::string landedNote{};
        // This send, tracked after a later change of the record, is found to
        // have landed after it (it undid the later change): the screen shows
        // what it carried, as the server now holds it. Runs only while the
        // screen lives; the person is told on the card either way.
        std::function<void()> overtook{};
        // `happened` runs also after the screen has gone: a success that is
        // named where the person is rather than on the screen that sent
        // (a new order's page on the menu's stack, MCCartSubmitSession).
        bool happenedOutlivesScreen = false;
        // A send kept across the program's end (filled by
        // MCKeptCreations::send): `keep` runs just before the request goes,
        // `forget` once its outcome is known: an answer (Reply::unknown
        // false), nothing sent, or a check that found it landed.
        struct Kept {
            std::function<void()> keep{};
            std::function<void()> forget{};
        };
        Kept kept{};
    };

    static inline const std::string kChecking = "网络异常，正在核实结果，请稍候...";
    // A request whose answer is unknown may still reach the server: not
    // found is not "not made", and the next send asks first (creations; an
    // update that carries something else).
    static inline const std::string kNotFound = "未查到此次操作，上次请求可能仍会到达";
    static inline const std::string kMayArriveQuestion = "上次请求可能仍会到达，再次提交可能重复，是否继续？";
    // Before an update that differs from an earlier one of the record still
    // on its way: the earlier one landing late would undo this one.
    static inline const std::string kMayOvertakeQuestion =
        "上次修改可能仍会到达，晚到时会覆盖此次修改，是否继续？";
    // An earlier update tracked after a later one was sent: how long it is
    // looked for, and how often.
    static constexpr double kTrackSeconds = 180;
    static constexpr double kTrackLookSeconds = 10;
    // 之前提交的"<label>"晚到，已覆盖此后的修改，请核对后再操作.
    static std::string overtakenText(const std::string& label);
    static inline const std::string kCannotTell = "网络异常，无法确认此次操作是否成功";
    // Asked before a send while the outcome of a check that will never tell
    // (MCFound::CannotJudge) is unknown.
    static inline const std::string kResendQuestion = "上次操作的结果无法确认，再次提交可能重复，是否继续？";
    // The same when the server answered the check with a state that does not
    // tell (identical orders, an order moved on elsewhere): no network fault
    // is claimed, the report says what the server holds.
    static inline const std::string kCannotTellAnswered = "无法确认此次操作是否成功";
    // kCannotTell alone, or kCannotTellAnswered with what the server reports.
    static std::string cannotTellText(const std::string& report);
    static inline const std::string kSlow = "网络较慢，仍在等待结果...";
    static inline const std::string kStop = "不再等待";
    static inline const std::string kStopped = "已停止等待，正在核实结果...";
    static inline const std::string kResendTitle = "上次结果未知";
    static inline const std::string kEarlierSaved = "上次提交已保存";
    static constexpr double kWayOutSeconds = 10;
    static constexpr double kMessageSeconds = 2.5;

    // 上次提交的"<label>"已保存 (kEarlierSaved without a label).
    static std::string landedText(const std::string& label);

    // The question before a send that may make its change twice (kResendTitle
    // over `question`, 取消 and 继续), on a card over the busy HUD that still
    // waits for the answer (its text emptied): `answered` gets true for 继续,
    // false for 取消, once the card has started to go. The HUD and whatever
    // waits under it end only through an answer, so the card is answered by
    // its buttons alone: a tap on the dimmed area beside it does nothing.
    // False when the HUD lies in no view (nothing is asked). With a
    // `leaveAnswer`, a third answer under the two runs `left` instead of
    // `answered`.
    static bool askBeforeSending(const Hud& hud, const std::string& question, std::function<void(bool send)> answered,
                                 const std::string& leaveAnswer = "", std::function<void()> left = nullptr);

    // What makes one: MCRecordOutcome (a record's), MCHarmlessOutcome (a
    // screen's harmless change) and the tests.
    class Key {
        Key() = default;
        friend class MCHarmlessOutcome;
        friend struct MCRecordOutcomeMaker;
        friend struct MCChangeOutcomeForTesting;
    };
    explicit MCChangeOutcome(Key);
    ~MCChangeOutcome();
    MCChangeOutcome(const MCChangeOutcome&) = delete;
    MCChangeOutcome& operator=(const MCChangeOutcome&) = delete;

    // The screen's change, as the example above. False when nothing starts:
    // a change of this outcome is still under way, or the screen has no view.
    bool change(UIViewController& screen, Change change);
    // The change's busy HUD or its message (nullptr when none).
    Hud hud() const;
    // True while a change is under way (from the tap to its outcome).
    bool running() const;

    // The screen shows again: an outcome still unknown after a stopped wait
    // is checked again, quietly unless it landed (`change` does this itself:
    // it watches the screen's view join the window again).
    void screenShown();
    // An unknown outcome left by an earlier run or session (kept on disk,
    // MCKeptCreations) is taken up: from now on it is unknown as after a
    // stopped wait while its request was out (a creation may still arrive),
    // with what it carried and its check. With `found`, the check runs now
    // without a HUD, and `found` gets its finding unless the outcome was
    // settled or sent again meanwhile; a finding that it happened settles it.
    // False, and nothing taken up, while another outcome is unknown or under
    // way.
    bool takeUp(std::string content, std::string label, MCChangeKind kind, Check check, Found found);
    // An earlier outcome is still unknown.
    bool pending() const;
    // Forgets an unknown outcome (the screen learnt the state otherwise, or
    // the session it was sent under has ended).
    void clear();

    struct State;   // what outlives a call: the request under way, an unknown outcome
    struct Attempt; // one send and what it carried

private:
    // The only maker of send permits for screens: a change's send closure
    // gets one from its reply (Reply::permit).
    static MCSendPermit makePermit(std::optional<MCChangeKind> declared) { return MCSendPermit(declared); }
    std::shared_ptr<State> state_;
};

// Where a change's answer goes: made by `change` for its send closure, and
// valid after the screen has gone (its HUD is then still taken down).
class MCChangeOutcome::Reply {
public:
    // Made by `change` only (an Attempt is its own).
    Reply(std::weak_ptr<State> state, std::shared_ptr<Attempt> attempt);
    // The answer's code. True when the outcome is unknown: it is found out
    // from here and the caller returns. False for an answer (the caller
    // ends it with happened() or failed()).
    bool unknown(const std::string& code) const;
    bool unknown(const std::optional<std::string>& code) const { return unknown(code.value_or("")); }
    // The change was made: the success text and the screen's success.
    void happened() const;
    // The server refused or the request failed: `text` on the HUD, then the
    // screen's `ended`. A refusal is first read back as `refused` does.
    void failed(const std::string& text, double seconds = 1.5) const;
    // The server refused this send. While an earlier send of the same change
    // is still tracked (its outcome unknown), the refusal may be that send
    // having landed (a second 离店 of a finished order): the earlier one is
    // read back first, and found landed, the change's success runs.
    // Otherwise (or when nothing could be asked) `otherwise` runs: the
    // screen's own handling of the refusal.
    void refused(std::function<void()> otherwise) const;
    // The change goes on with a further request under the same busy HUD (a
    // sign-in's next step), sent at once with a way out of its own; its
    // answer goes to the reply `send` gets. `ended` runs, also after the
    // screen has gone, when that step is stopped or nothing was sent. After
    // the outcome or the screen has gone, the step is sent without a way out.
    void next(Sender send, std::function<void()> ended = nullptr) const;
    const Hud& hud() const { return hud_; }
    // What a manager's change method asks for (MCSendPermit): a change is
    // sent only from a change()'s send closure.
    // It carries the change's declared kind.
    MCSendPermit permit() const;
    // The screen while it lives (nullptr once it has gone).
    template <class T>
    std::shared_ptr<T> screen() const {
        return std::dynamic_pointer_cast<T>(screen_.lock());
    }

private:
    std::weak_ptr<State> state_;
    std::shared_ptr<Attempt> attempt_;
    Hud hud_;
    std::weak_ptr<UIViewController> screen_;
};

// A change whose repeat is harmless (a sign-in, a payment link, a list's
// order, a draft stored again, a read with a way out), kept by the screen
// that sends it: a lost answer is a failure like any other, 不再等待 only
// cancels, and the next send goes at once. A change of another kind is not
// sent from here (change() returns false): it belongs to its record
// (MCRecordOutcome).
class MCHarmlessOutcome {
public:
    MCHarmlessOutcome() : outcome_(MCChangeOutcome::Key{}) {}
    // As MCChangeOutcome::change, for a change declared RepeatHarmless only.
    bool change(UIViewController& screen, MCChangeOutcome::Change change) {
        if (change.kind.value != MCChangeKind::RepeatHarmless) return false;
        return outcome_.change(screen, std::move(change));
    }
    MCChangeOutcome::Hud hud() const { return outcome_.hud(); }
    bool running() const { return outcome_.running(); }

private:
    MCChangeOutcome outcome_;
};
