/*
 * Holds the steps shared around publishing the promotion page: the audit notice, the review
 * message, the common outcome and the text that identifies a page's content. Both
 * publicationContent forms end in the same JSON layout, so pages from different sources can be
 * compared as strings.
 */
#include "Classes/returncoupon/MCPromotionPage.h"

#include "Classes/core/MCRecordOutcome.h"

namespace {
constexpr const char* kUnderReviewText = "保存失败，返券活动正在审核中，请稍候重试!";
constexpr double kUnderReviewTime = 0.75;
} // namespace

// Returns true when the notice was put up, in which case the caller must wait for the delegate;
// false means it may go on at once.
bool MCPromotionPage::showAuditNotice(const std::shared_ptr<MCAuditViewDelegate>& delegate) {
    if (!MCAuditView::shouldShowAgain()) return false;
    auto notice = MCAuditView::initView();
    notice->delegate = delegate;
    notice->show();
    return true;
}

void MCPromotionPage::rememberAuditNotice(MCAuditView& notice) {
    // A notice without the checkbox counts as not ticked.
    MCAuditView::rememberAnswer(notice.isAgain() && notice.isAgain()->isSelected());
}

void MCPromotionPage::showUnderReview(const std::shared_ptr<ProgressHud>& hud) {
    if (!hud) return;
    hud->setMode(ProgressHudMode::Text);
    // The refusal alone: the busy text goes with the spinner.
    hud->setLabelText("");
    hud->setDetailsLabelText(kUnderReviewText);
    hud->hide(true, kUnderReviewTime);
}

MCChangeOutcome& MCPromotionPage::publishOutcome() { return MCRecordKey::promotionPage().outcome(); }

std::string MCPromotionPage::publicationContent(const std::string& templateId, const std::string& rule,
                                                const Json& header, const Json& blocks) {
    return Json{{"templateId", templateId}, {"activityRule", rule}, {"header", header}, {"blocks", blocks}}.dump();
}

std::string MCPromotionPage::publicationContent(const MCSavePreviewParam& page) {
    // A missing or non-string value reads as empty, so a malformed block cannot make get throw.
    const auto text = [](const Json& block, const char* key) {
        return block.is_object() && block.contains(key) && block[key].is_string() ? block[key].get<std::string>()
                                                                                   : std::string();
    };
    // A list that cannot be read is carried as it is: it compares equal
    // to nothing the editor sends.
    const Json news = Json::parse(page.news.value_or("[]"), nullptr, false);
    // Rebuilds each block from its type and content, so [{"type":"1","content":"Hi","x":2}] loses
    // x and compares equal to the same block without it.
    Json blocks = Json::array();
    if (news.is_array())
        for (const auto& b : news) blocks.push_back({{"type", text(b, "type")}, {"content", text(b, "content")}});
    else
        blocks = page.news.value_or("");
    return publicationContent(page.templateId.value_or(""), page.activityRule.value_or(""),
                              Json(page.imageUrl.value_or("")), blocks);
}
