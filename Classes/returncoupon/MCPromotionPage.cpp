#include "Classes/returncoupon/MCPromotionPage.h"

namespace {
constexpr const char* kUnderReviewText = "保存失败，返券活动正在审核中，请稍候重试!";
constexpr double kUnderReviewTime = 0.75;
} // namespace

bool MCPromotionPage::showAuditNotice(const std::shared_ptr<MCAuditViewDelegate>& delegate) {
    if (!MCAuditView::shouldShowAgain()) return false;
    auto notice = MCAuditView::initView();
    notice->delegate = delegate;
    notice->show();
    return true;
}

void MCPromotionPage::rememberAuditNotice(MCAuditView& notice) {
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
