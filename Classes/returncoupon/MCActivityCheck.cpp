/*
 * Finds out whether a change of the return-coupon activity, its page or its template is on the
 * server, by loading the current state and comparing it with what was sent, and runs the save that
 * relies on this answer. A failed or empty load gives CannotTell; otherwise the comparison picks
 * Happened or NotFound. save() hands the record's MCChangeOutcome the request, the check and the
 * steps for success, refusal and leaving, and ignores a call while that outcome is running.
 */
#include "Classes/returncoupon/MCActivityCheck.h"

#include "Classes/core/MCAccountManager.h"
#include "Classes/returncoupon/MCGetReturnCouponDataInfo.h"
#include "Classes/returncoupon/MCSavePreviewParam.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/returncoupon/MCGetReturnTemplates.h"
#include "Classes/returncoupon/MCNewAddContentInfo.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/UINavigationController.h"

#include <vector>

namespace MCActivityCheck {

bool activity(MCChangeOutcome::Found found, std::function<bool(const MCReturnCouponInfo&)> holds) {
    MCCouponManager::sharedInstance()->getReturnCouponActivityInfoWithCallback(
        [found, holds](const std::shared_ptr<MCReturnCouponInfo>& activity, const std::string& code) {
            // A failed load says nothing about the change, so it must not count as NotFound. The
            // order also protects the dereference of activity below.
            if (!isMCHttpSucces(code) || !activity) return found(MCFound::CannotTell, "");
            found(holds(*activity) ? MCFound::Happened : MCFound::NotFound, "");
        });
    // True in every case, as the loader's result is not looked at here; page and chosenTemplate
    // instead report whether they were handed an operation.
    return true;
}

bool page(MCChangeOutcome::Found found, std::function<bool(const MCGetReturnCouponDataInfo&)> holds) {
    auto op = MCAccountManager::sharedInstance()->getReturnCouponActivityWithCallback(
        [found, holds](const std::string& code, const std::shared_ptr<MCGetReturnCouponDataInfo>& page) {
            if (!isMCHttpSucces(code) || !page) return found(MCFound::CannotTell, "");
            found(holds(*page) ? MCFound::Happened : MCFound::NotFound, "");
        });
    return static_cast<bool>(op);
}

bool chosenTemplate(MCChangeOutcome::Found found, std::optional<std::string> templateId) {
    auto op = MCAccountManager::sharedInstance()->getReturnCouponTemplateWithCallback(
        [found, templateId](const std::string& code, const std::shared_ptr<MCGetReturnTemplates>& templates) {
            if (!isMCHttpSucces(code) || !templates) return found(MCFound::CannotTell, "");
            // A missing id and an empty one compare equal, so sending no template matches a server
            // that names none.
            found(templates->templateId.value_or("") == templateId.value_or("") ? MCFound::Happened
                                                                                 : MCFound::NotFound,
                  "");
        });
    return static_cast<bool>(op);
}

namespace {

struct Block {
    std::string type, content;
};

// The blocks of a page as sent (`news`, JSON text); nullopt when unreadable.
std::optional<std::vector<Block>> sentBlocks(const std::optional<std::string>& news) {
    // With exceptions switched off, bad JSON comes back as a discarded value, which fails the
    // array test below and ends as nullopt. Missing news reads as "[]", a page without blocks.
    const Json list = Json::parse(news.value_or("[]"), nullptr, false);
    if (!list.is_array()) return std::nullopt;
    std::vector<Block> out;
    for (const auto& b : list) {
        if (!b.is_object()) return std::nullopt;
        const auto text = [&b](const char* key) {
            // A missing key or a value that is not a string becomes empty text, so such a block
            // still counts and keeps its position in the list.
            return b.contains(key) && b[key].is_string() ? b[key].get<std::string>() : std::string();
        };
        out.push_back({text("type"), text("content")});
    }
    return out;
}

} // namespace

// Compares the cheap single fields first, then the blocks by position. earlier widens the match
// for pictures and nothing else: template, rule text, block types and text blocks must equal what
// was sent.
bool pageHolds(const MCGetReturnCouponDataInfo& page, const MCSavePreviewParam& sent,
               const std::optional<MCSavePreviewParam>& earlier) {
    const auto same = [](const std::optional<std::string>& a, const std::optional<std::string>& b) {
        return a.value_or("") == b.value_or("");
    };
    if (!same(page.templateId, sent.templateId) || !same(page.activityRule, sent.activityRule)) return false;
    if (!same(page.imageUrl, sent.imageUrl) && !(earlier && same(page.imageUrl, earlier->imageUrl))) return false;
    const auto want = sentBlocks(sent.news);
    const auto before = earlier ? sentBlocks(earlier->news) : std::nullopt;
    // value_or returns a temporary; binding it to a const reference keeps it alive until the
    // function ends.
    const auto& got = page.news.value_or(std::vector<std::shared_ptr<MCNewAddContentInfo>>{});
    // Unreadable sent blocks cannot confirm anything, so the answer is false. Equal sizes also
    // make index i valid in both lists in the loop.
    if (!want || got.size() != want->size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (!got[i] || got[i]->type.value_or("") != (*want)[i].type) return false;
        const std::string content = got[i]->content.value_or("");
        if (content == (*want)[i].content) continue;
        const bool picture = !got[i]->isText();
        // The earlier path counts at the same position only. If block 1 was sent as "b.png" and
        // earlier as "a.png", a server holding "a.png" there matches; a text block with its
        // earlier wording does not. The size test is needed because the earlier page may have had
        // fewer blocks.
        if (!(picture && before && i < before->size() && (*before)[i].content == content)) return false;
    }
    return true;
}

} // namespace MCActivityCheck

MCChangeOutcome& activityStatusOutcome() { return MCRecordKey::activityStatus().outcome(); }
MCChangeOutcome& activityDeadlineOutcome() { return MCRecordKey::activityDeadline().outcome(); }

bool MCActivitySaveOnBack::running() const { return record_.outcome().running(); }
void MCActivitySaveOnBack::screenShown() { record_.outcome().screenShown(); }

void MCActivitySaveOnBack::save(UIViewController& screen, Sent sent, Holds holds, std::function<void()> saved,
                                Failed failed) {
    // A second press of the back button during a save is dropped here, so it neither sends again
    // nor replaces the callbacks of the first.
    if (running()) return;
    // The callbacks can run after the screen is gone, so they hold it weakly and skip the
    // navigation when it no longer exists.
    std::weak_ptr<UIViewController> weakScreen = screen.weak_from_this();
    // Over the whole window until the outcome. What this save sends is what
    // the server is asked for: a change the server made late is found
    // before the same settings go again.
    record_.outcome().change(
        screen,
        {.busyText = "同步活动信息中，请稍候...",
         .kind = sent.kind,
         .content = kt_dictionary(sent.param).dump(),
         .contentNow = [paramNow = std::move(sent.paramNow)] { return kt_dictionary(paramNow()).dump(); },
         .label = sent.label,
         .check = [holds](MCChangeOutcome::Found found) { return MCActivityCheck::activity(found, holds); },
         .send = [param = sent.param, failed](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCAccountManager::sharedInstance()->updateReturnCouponInfoWithParam(
                 reply.permit(), param, [reply, failed](const std::string& code) {
                     // This has to come before the code is judged: an answer that counts as
                     // unknown is no refusal, and running failed for it would report a failure
                     // that may not have happened.
                     if (reply.unknown(code)) return;
                     if (code == "00") return reply.happened();
                     // With the screen gone or no failed callback given, nobody else would take
                     // the HUD down, so the last branch hides it.
                     auto self = reply.screen<UIViewController>();
                     if (self && failed)
                         failed(*self, reply.hud());
                     else if (reply.hud())
                         reply.hud()->hide(false);
                 });
         },
         .happened = [weakScreen, saved](const MCChangeOutcome::Hud& hud) {
             // Runs before the pop, while the navigation stack still holds the screen: a callback
             // tied to the screen's life might find nothing to run on afterwards.
             if (saved) saved();
             if (auto self = weakScreen.lock())
                 if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
             if (hud) hud->hide(true);
         },
         .leaveAnswer = kLeaveAnswer,
         .left = [weakScreen] {
             // Goes back without running saved, since nothing was confirmed and the local store
             // must not take over these settings.
             if (auto self = weakScreen.lock())
                 if (auto nav = self->navigationController()) nav->popViewControllerAnimated(true);
         },
         .landedNote = kLandedNote});
}
