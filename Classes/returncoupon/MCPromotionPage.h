#pragma once
// What the promotion page screens (the template chooser, the page editor and
// the preview) share: the storyboard they open each other from, the modes
// they open each other in, the notification of a published page, and the
// steps around sending a page: the audit notice before, the review's "-2"
// after, and the outcome of a publication.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/returncoupon/MCAuditView.h"
#include "Classes/returncoupon/MCSavePreviewParam.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/ProgressHud.h"

#include <memory>
#include <string>

namespace MCPromotionPage {

inline constexpr const char* kStoryboard = "Setting";
inline constexpr const char* kEditorIdentifier = "MCEditeMicroTemplateVC";
inline constexpr const char* kPreviewIdentifier = "MCPreviewReturnCouponVC";
inline constexpr const char* kChooserIdentifier = "MCSelectMicroWebTemplateVC";
// The modes: the first set-up (chooser, editor), the editor opened by the
// preview, the preview of a draft and of the published page, and the
// chooser opened by the preview.
inline constexpr const char* kFromTemplateFirst = "template_first";
inline constexpr const char* kFromPreview = "preview";
inline constexpr const char* kFromNotExtent = "not_extent";
inline constexpr const char* kFromHasExtent = "has_extent";
inline constexpr const char* kFromChangeTemplate = "change_template";
// Posted (no payload) once a page has been published.
inline constexpr const char* kAuditSuccessNotification = "audit_success";
inline constexpr const char* kLoadingText = "正在获取数据，请稍候...";

// Before a page is sent: the audit notice with `delegate`, unless the
// store switched it off. False when it was not shown: send at once.
bool showAuditNotice(const std::shared_ptr<MCAuditViewDelegate>& delegate);
// The notice confirmed: its box for not reminding again is remembered.
void rememberAuditNotice(MCAuditView& notice);
// A page refused while the last one is reviewed ("-2"): the busy HUD
// turns into the review message alone (its busy text goes) and hides after
// 0.75 s.
void showUnderReview(const std::shared_ptr<ProgressHud>& hud);

// A publication of the page belongs to the store's page, whichever screen
// sent it (the editor's 保存, the first set-up preview's 发布): its unknown
// outcome is checked, or asked about, before either sends again
// (MCRecordOutcome).
MCChangeOutcome& publishOutcome();
// What a publication carries, as its outcome compares it: the template, the
// rule, the header picture and the blocks ({type, content}); a picture by
// its stored path, or, chosen on the editor and not uploaded yet, by the
// editor's own name for it.
std::string publicationContent(const std::string& templateId, const std::string& rule, const Json& header,
                               const Json& blocks);
// The same for a page as it is sent (its pictures by their stored paths).
std::string publicationContent(const MCSavePreviewParam& page);

} // namespace MCPromotionPage
