#pragma once
// The promotion page as diners see it, with publishing and the promotion
// switch. Two modes, by `from`:
// - "not_extent" (the draft of a first set-up, opened by the page editor with
//   the page and the draft's address): only the web page and "发布", which
//   sends the page (after the audit notice, unless the store switched it off).
//   "00" shows "发布成功!", posts "audit_success" and goes back, so that the
//   chooser and the editor below go back too; "-2" (under review) keeps the
//   screen with the review message; anything else "发布失败!". A publication
//   belongs to the store's page, as the editor's 保存 does: while one of
//   either whose answer was lost is unknown, 发布 checks it first.
// - "has_extent" (the page exists): "推广到微官网" with the promotion switch,
//   the audit stamp, the page, and the buttons that open the editor and the
//   template chooser. The activity record and the preview address are asked
//   for together and may answer in either order. The switch sends the
//   opposite of its state and flips only when the server accepted it. A
//   lost answer is found out from the activity's "showMicroweb"; its outcome
//   is the switch's (MCRecordKey::activityMicroweb), so the screen opened
//   afresh after 不再等待 checks it before sending again.
//
// Only http(s) addresses are loaded into the web view; any other is treated
// as an address that could not be had.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/returncoupon/MCAuditView.h"
#include "Classes/returncoupon/MCPreviewReturnCouponVCDelegate.h"
#include "Classes/returncoupon/MCPromotionPage.h"
#include "Classes/returncoupon/MCReturnCouponInfo.h"
#include "Classes/returncoupon/MCSavePreviewParam.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIWebView.h"

#include <memory>
#include <optional>
#include <string>

class MCPreviewReturnCouponVC : public MCBaseVC,
                                public MCAuditViewDelegate,
                                public MCPreviewReturnCouponVCDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = MCPromotionPage::kPreviewIdentifier;
    static constexpr const char* kFromNotExtent = MCPromotionPage::kFromNotExtent;
    static constexpr const char* kFromHasExtent = MCPromotionPage::kFromHasExtent;
    static constexpr const char* kAuditSuccessNotification = MCPromotionPage::kAuditSuccessNotification;
    // The audit values of the activity record.
    static constexpr const char* kAuditWaiting = "100";
    static constexpr const char* kAuditPassed = "101";
    static constexpr const char* kAuditRefused = "102";

    // Registers the screen in the storyboard "Setting" (once).
    static void registerStoryboard();

    // Set by the opener before the screen loads.
    std::shared_ptr<MCSavePreviewParam> params; // "not_extent": the page to publish
    std::string from;
    std::optional<std::string> previewUrl;      // "not_extent": the draft's address

    UIView* pushView() const { return pushView_.get(); }
    UIButton* openPushBtn() const { return openPushBtn_.get(); }
    UIView* webView() const { return webView_.get(); }
    UIWebView* webContent() const { return webContent_.get(); }
    UIImageView* statusImage() const { return statusImage_.get(); }
    UIButton* editeCouponBtn() const { return editeCouponBtn_.get(); }
    UIButton* changeTemplateBtn() const { return changeTemplateBtn_.get(); }
    UIBarButtonItem* publishItem() const { return publishItem_.get(); }
    double webViewTop() const { return webViewTop_; }
    const std::shared_ptr<ProgressHud>& hud() const { return hud_; }

    void initView();
    // "发布": the audit notice first unless switched off, then save().
    void saveContent();
    void save();
    void editeCoupon();
    void changeTemplate();
    // The promotion switch.
    void isOpen();

    using UIViewController::view;
    // MCAuditViewDelegate
    void view(MCAuditView& popup, UIButton& sure) override;
    // MCPreviewReturnCouponVCDelegate: the editor or the chooser changed the page.
    void reloadviewFromChange(const std::string& from) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool isSaving() const;
    bool isSwitching() const;
    std::string className() const override { return "MCPreviewReturnCouponVC"; }

private:
    bool isHasExtent() const { return from == kFromHasExtent; }
    void loadPreview(const std::optional<std::string>& url);
    void activityArrived(const std::shared_ptr<MCReturnCouponInfo>& activity, const std::string& code);
    void previewAddressArrived(const std::string& code, const std::optional<std::string>& url);
    void showAuditState(const std::optional<std::string>& status);
    void showMessage(const std::string& text, double seconds);
    // The editor or the chooser, made by the storyboard "Setting".
    static UIViewController::Ptr makeFromSetting(const char* identifier);
    std::weak_ptr<MCPreviewReturnCouponVCDelegate> asDelegate();

    std::shared_ptr<UIView> pushView_, webView_;
    std::shared_ptr<UILabel> pushLabel_;
    std::shared_ptr<UIButton> openPushBtn_, editeCouponBtn_, changeTemplateBtn_;
    std::shared_ptr<UIWebView> webContent_;
    std::shared_ptr<UIImageView> statusImage_;
    std::shared_ptr<UIBarButtonItem> publishItem_;
    std::shared_ptr<ProgressHud> hud_;
    double webViewTop_ = 0;
    // Counts the loads of "has_extent", so that answers of an older load are
    // dropped after the screen reloaded itself.
    int generation_ = 0;
};
