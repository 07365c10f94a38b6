#pragma once
// Finding out whether a change of the return-coupon activity or of its
// promotion page reached the server when its answer was lost: the screens
// ask through the loads they already make (the activity, the page, the
// templates) and compare with what they sent. And the save that the rule
// list and the use description both make as they are left by the back
// button.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/returncoupon/MCGetReturnCouponDataInfo.h"
#include "Classes/returncoupon/MCReturnCouponInfo.h"
#include "Classes/returncoupon/MCReturnCouponParam.h"
#include "Classes/returncoupon/MCSavePreviewParam.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace MCActivityCheck {

// The activity as the server holds it ("getReturnCouponActivityInfo"):
// Happened when `holds` says it holds the change, NotFound when not,
// CannotTell when it could not be fetched.
bool activity(MCChangeOutcome::Found found, std::function<bool(const MCReturnCouponInfo&)> holds);
// The promotion page as the server holds it ("getReturnCouponActivity").
bool page(MCChangeOutcome::Found found, std::function<bool(const MCGetReturnCouponDataInfo&)> holds);
// The template chosen for the page ("getReturnCouponTemplate").
bool chosenTemplate(MCChangeOutcome::Found found, std::optional<std::string> templateId);

// The page holds what was sent: template, rule text, header picture and the
// blocks (type and content, in order). A picture path may also be the one an
// earlier send of the same page carried (`earlier`): a save repeated uploads
// its pictures again under new paths.
bool pageHolds(const MCGetReturnCouponDataInfo& page, const MCSavePreviewParam& sent,
               const std::optional<MCSavePreviewParam>& earlier = std::nullopt);

} // namespace MCActivityCheck

// The outcomes of the activity's changes, kept for the activity's record
// rather than the screen that sent them (MCRecordOutcome).
MCChangeOutcome& activityStatusOutcome();   // 开启 / 关闭
MCChangeOutcome& activityDeadlineOutcome(); // 有效期

// The activity settings a screen sends as it is left by its back button (the
// rule list, the use description): under the window's busy HUD, one save at
// a time; "00" runs `saved` and goes back; another answer runs `failed` with
// the HUD and the screen stays with everything changed on it; a lost answer
// is found out through the activity, compared by `holds` with what was sent.
// While an earlier save's outcome is unknown, the question before a save
// that may be made twice (a creation still on its way) also offers
// kLeaveAnswer: the screen goes back without sending, what it changed since
// is dropped, and the earlier save stays unknown for the screen opened next
// (screenShown). An earlier save found late while the screen holds other
// changes says so and that the back button saves them (kLandedNote).
class MCActivitySaveOnBack {
public:
    static inline const std::string kLeaveAnswer = "放弃本次修改并返回";
    static inline const std::string kLandedNote = "屏幕上的修改尚未保存，点返回保存";
    using Holds = std::function<bool(const MCReturnCouponInfo&)>;
    using Failed = std::function<void(UIViewController& screen, const MCChangeOutcome::Hud& hud)>;
    // What a save sends and what the screen would send now.
    struct Sent {
        MCReturnCouponParam param;
        std::function<MCReturnCouponParam()> paramNow;
        MCChangeKind kind = MCChangeKind::Update;
        std::string label{};
    };

    // `record`: the part of the activity the screen's saves change
    // (MCRecordKey::activityRules, activityUseLimit).
    explicit MCActivitySaveOnBack(MCRecordKey record) : record_(std::move(record)) {}
    void save(UIViewController& screen, Sent sent, Holds holds, std::function<void()> saved, Failed failed);
    bool running() const;
    // A save whose wait was stopped on an earlier screen is checked again.
    void screenShown();

private:
    MCRecordKey record_;
};
