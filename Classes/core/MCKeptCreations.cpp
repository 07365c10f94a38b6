#include "Classes/core/MCKeptCreations.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCFoundAtStart.h"
#include "Classes/core/MCKeptRecords.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQWindowWait.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCOrderPrintActions.h"
#include "Classes/order/MCOrderReduction.h"
#include "Classes/ordering/MCPendingCartSubmits.h"
#include "Classes/returncoupon/MCSendCouponVC.h"
#include "Classes/setting/MCCompanyInfoVC.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIWindow.h"

#include <map>
#include <utility>

namespace {

const MCKeptRecords& records() {
    static const MCKeptRecords kept(MCKeptCreations::kDefaultsKey, [](const Json& r) -> std::optional<std::string> {
        auto creation = MCKeptCreations::fromJson(r);
        if (!creation) return std::nullopt;
        return creation->record.key();
    });
    return kept;
}

// The check each kind of creation is read back with.
const std::map<std::string, MCKeptCreations::CheckOf>& kinds() {
    static const std::map<std::string, MCKeptCreations::CheckOf> known = {
        {MCOrderReduction::kKind, MCOrderReduction::keptCheck},
        {MCSendCouponVC::kKeptKind, MCSendCouponVC::keptCheck},
        {MCCompanyInfoVC::kKeptKind, MCCompanyInfoVC::keptCheck},
        {MCPendingCartSubmits::kKeptKind, MCPendingCartSubmits::keptCheck},
    };
    return known;
}

// The kinds whose server offers no way to tell whether a send landed (a
// print on the cloud terminal): kept without a check, taken up as unknown so
// that the next send asks first, and named at a start as not to be told.
bool withoutCheck(const std::string& kind) { return kind == MCOrderPrintActions::kCloudPrintKeptKind; }

// The check of a kept creation (nullptr: its kind does not know it).
MCChangeOutcome::Check checkOf(const MCKeptCreation& kept) {
    const auto kind = kinds().find(kept.kind);
    return kind != kinds().end() ? kind->second(kept.check) : nullptr;
}

const std::string* keptTextAt(const Json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// Named on the card that stays until read, with whatever else the start
// found, once the window is free.
void tell(const MCRecordKey& record, const std::string& text) {
    MCFoundAtStart::tell("keptCreation." + record.key(), text);
}

// The creations kept under the account and store signed in, taken up into
// their records' outcomes and checked now.
void findOutLeft() {
    for (const auto& kept : MCKeptCreations::all()) {
        if (MCKeptCreations::settlesItself(kept.kind)) continue;
        if (withoutCheck(kept.kind)) {
            // Nothing can find it out: unknown for its record, so the next
            // send asks first, and said once.
            MCRecordOutcome::of(kept.record).takeUp(kept.content, kept.label, kept.change, nullptr, nullptr);
            if (kept.told) continue;
            auto now = kept;
            now.told = true;
            MCKeptCreations::keep(now);
            tell(kept.record, MCKeptCreations::cannotTellText(kept));
            continue;
        }
        MCChangeOutcome::Check check = checkOf(kept);
        if (!check) {
            // Nothing can ask about it: it would only hold its record.
            MCKeptCreations::forget(kept.record, kept.content);
            continue;
        }
        MCRecordOutcome::of(kept.record)
            .takeUp(kept.content, kept.label, kept.change,
                    MCKeptCreations::forgettingWhenFound(kept.record, kept.content, std::move(check)),
                    [kept](MCFound found, const std::string& report) {
                        if (found == MCFound::Happened) {
                            tell(kept.record, MCKeptCreations::landedText(kept, report));
                            return;
                        }
                        // Not found: said once (it is kept, and the next
                        // start checks again). A check that could not tell
                        // leaves it for the next send and the next start.
                        if (found != MCFound::NotFound || kept.told) return;
                        auto now = MCKeptCreations::kept(kept.record);
                        if (!now || now->content != kept.content) return;
                        now->told = true;
                        MCKeptCreations::keep(*now);
                        tell(kept.record, MCKeptCreations::notFoundText(kept));
                    });
    }
}

} // namespace

Json MCKeptCreations::toJson(const MCKeptCreation& kept) {
    Json r = {{"record", kept.record.key()}, {"kind", kept.kind}, {"content", kept.content},
              {"label", kept.label},         {"what", kept.what}, {"check", kept.check}};
    if (kept.told) r["told"] = true;
    if (kept.change == MCChangeKind::Update) r["change"] = "update";
    return r;
}

std::optional<MCKeptCreation> MCKeptCreations::fromJson(const Json& r) {
    if (!r.is_object()) return std::nullopt;
    const auto* stored = keptTextAt(r, "record");
    const auto record = stored ? MCRecordKey::stored(*stored) : std::nullopt;
    if (!record) return std::nullopt;
    MCKeptCreation kept{*record, "", "", "", "", Json()};
    const std::pair<const char*, std::string*> texts[] = {
        {"kind", &kept.kind}, {"content", &kept.content}, {"label", &kept.label}, {"what", &kept.what}};
    for (const auto& [key, field] : texts) {
        const auto* text = keptTextAt(r, key);
        if (!text) return std::nullopt;
        *field = *text;
    }
    const auto check = r.find("check");
    if (check == r.end() || !check->is_object()) return std::nullopt;
    kept.check = *check;
    if (r.contains("told")) {
        const auto& told = r["told"];
        if (!told.is_boolean()) return std::nullopt;
        kept.told = told.get<bool>();
    }
    if (r.contains("change")) {
        const auto* change = keptTextAt(r, "change");
        if (!change || (*change != "update" && *change != "creation")) return std::nullopt;
        kept.change = *change == "update" ? MCChangeKind::Update : MCChangeKind::Creation;
    }
    // A submit of the cart belongs to the record its desk or order names:
    // a 加菜 an earlier build kept under its order's own key is read back
    // under the key of 加菜.
    if (kept.kind == MCPendingCartSubmits::kKeptKind)
        if (const auto sent = MCPendingCartSubmits::fromJson(kept.check))
            if (auto named = MCPendingCartSubmits::recordOf(*sent)) kept.record = std::move(*named);
    return kept;
}

void MCKeptCreations::keep(const MCKeptCreation& kept) {
    records().watchSession();
    records().keep(kept.record.key(), toJson(kept));
}

void MCKeptCreations::forget(const MCRecordKey& record, const std::string& content) {
    const auto now = kept(record);
    if (now && now->content == content) records().forget(record.key());
}

std::optional<MCKeptCreation> MCKeptCreations::kept(const MCRecordKey& record) {
    for (const auto& r : records().current())
        if (r.key == record.key()) return fromJson(r.value);
    return std::nullopt;
}

std::vector<MCKeptCreation> MCKeptCreations::all() {
    std::vector<MCKeptCreation> out;
    for (const auto& r : records().current())
        if (auto kept = fromJson(r.value)) out.push_back(std::move(*kept));
    return out;
}

void MCKeptCreations::takeUp(const MCRecordKey& record) {
    MCChangeOutcome& outcome = MCRecordOutcome::of(record);
    if (outcome.pending() || outcome.running()) return;
    const auto left = kept(record);
    if (!left) return;
    MCChangeOutcome::Check check = checkOf(*left);
    if (!check && !withoutCheck(left->kind)) return;
    if (check && !settlesItself(left->kind)) check = forgettingWhenFound(record, left->content, std::move(check));
    outcome.takeUp(left->content, left->label, left->change, std::move(check), nullptr);
}

MCChangeOutcome::Check MCKeptCreations::forgettingWhenFound(const MCRecordKey& record, const std::string& content,
                                                            MCChangeOutcome::Check check) {
    if (!check) return nullptr;
    return [record, content, check = std::move(check)](MCChangeOutcome::Found found) {
        return check([record, content, found = std::move(found)](MCFound f, const std::string& report) {
            if (f == MCFound::Happened) forget(record, content);
            found(f, report);
        });
    };
}

bool MCKeptCreations::send(UIViewController& screen, const MCKeptCreation& kept, MCChangeOutcome::Change change,
                           std::function<void()> keeping) {
    takeUp(kept.record);
    change.content = kept.content;
    change.kept = {.keep = [kept, keeping = std::move(keeping)] {
                       if (keeping) keeping();
                       keep(kept);
                   },
                   .forget = [record = kept.record, content = kept.content] { forget(record, content); }};
    return MCRecordOutcome::of(kept.record).change(screen, std::move(change));
}

bool MCKeptCreations::send(UIViewController& screen, const MCRecordKey& record,
                           std::function<MCKeptCreation()> keptAtSend, MCChangeOutcome::Change change) {
    takeUp(record);
    // What went is what is forgotten once its outcome is known.
    auto went = std::make_shared<std::optional<MCKeptCreation>>();
    change.kept = {.keep = [went, keptAtSend = std::move(keptAtSend)] {
                       *went = keptAtSend();
                       keep(**went);
                   },
                   .forget = [went] {
                       if (*went) forget((*went)->record, (*went)->content);
                   }};
    return MCRecordOutcome::of(record).change(screen, std::move(change));
}

namespace {

// "：" and the label, when there is one.
std::string labelPart(const MCKeptCreation& kept) { return kept.label.empty() ? "" : "：" + kept.label; }

} // namespace

std::string MCKeptCreations::landedText(const MCKeptCreation& kept, const std::string& report) {
    const char* done = kept.change == MCChangeKind::Update ? "已保存" : "已完成";
    return "上次提交的" + kept.what + done + (report.empty() ? labelPart(kept) : "，" + report);
}

std::string MCKeptCreations::cannotTellText(const MCKeptCreation& kept) {
    return "上次" + kept.what + "的结果无法确认" + labelPart(kept);
}

std::string MCKeptCreations::notFoundText(const MCKeptCreation& kept) {
    return "上次提交的" + kept.what + "未查到" + labelPart(kept) + "，上次请求可能仍会到达";
}

void MCKeptCreations::findOutAtLaunch() {
    records().watchSession();
    // A sign-in finds out what an ended session of the same account and
    // store left, as a start does. Registered anew each time, so once.
    static const char observer = 0;
    auto& center = NSNotificationCenter::defaultCenter();
    center.removeObserver(&observer);
    center.addObserver(&observer, kMCSignInNotification, nullptr, [](const NSNotification&) { findOutLeft(); });
    findOutLeft();
}

// ---- the cart's submits ----

bool MCKeptCreations::settlesItself(const std::string& kind) { return kind == MCPendingCartSubmits::kKeptKind; }
