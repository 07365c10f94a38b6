#pragma once
// The promotion page's theme chooser: the server's templates as a grid of
// thumbnails (116 x 94 points each) under the large picture of the chosen
// one. The template the activity uses now is chosen when the list arrives
// (all templates with its id are marked; the last of them is the current
// one). A tap chooses another template on this screen only; nothing is sent.
//
// Two modes, by `from`:
// - "template_first" (the first set-up): "选择主题" with "下一步", which opens
//   the page editor (storyboard "Setting", "MCEditeMicroTemplateVC") with the
//   rule text, the chosen id and template and the mode "template_first".
// - "change_template" (from the preview): "更换主题" with "确定", which sends
//   the chosen id at once; "00" tells the delegate "has_extent" and goes back.
//
// When no template has the current id there is no current template: the
// large picture stays empty, the editor gets the id and no template, and
// "确定" sends the id as it is.
//
// A choice whose answer is lost is found out from the template the server
// has chosen; its outcome is the page's theme (MCRecordKey::promotionTemplate),
// so a chooser opened afresh after 不再等待 checks it before sending again.
//
// A published page ("audit_success") takes the screen's navigation back one
// level.

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/returncoupon/MCPreviewReturnCouponVCDelegate.h"
#include "Classes/returncoupon/MCPromotionPage.h"
#include "Classes/returncoupon/MCReturnTemplateInfo.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "Platform/UIKit/UIImageView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCSelectMicroWebTemplateVC : public MCBaseVC,
                                   public UICollectionViewDataSource,
                                   public UICollectionViewDelegateFlowLayout {
public:
    static constexpr const char* kStoryboardIdentifier = MCPromotionPage::kChooserIdentifier;
    static constexpr const char* kEditorIdentifier = MCPromotionPage::kEditorIdentifier;
    static constexpr const char* kFromTemplateFirst = MCPromotionPage::kFromTemplateFirst;
    static constexpr const char* kFromChangeTemplate = MCPromotionPage::kFromChangeTemplate;
    static constexpr const char* kAuditSuccessNotification = MCPromotionPage::kAuditSuccessNotification;

    // Registers the screen in the storyboard "Setting" (once).
    static void registerStoryboard();

    ~MCSelectMicroWebTemplateVC() override;

    // Set by the opener before the screen loads.
    std::string from;
    std::weak_ptr<MCPreviewReturnCouponVCDelegate> delegate;

    // From the template reply.
    std::optional<std::string> activityRule;
    std::optional<std::string> currentTemplateId;
    std::vector<std::shared_ptr<MCReturnTemplateInfo>> returnTemplates;
    std::shared_ptr<MCReturnTemplateInfo> currentTemplate;
    std::shared_ptr<ProgressHud> hud;
    std::shared_ptr<MCAccount> account;

    UIImageView* imageView() const { return imageView_.get(); }
    UICollectionView* collectionView() const { return collectionView_.get(); }
    UIBarButtonItem* nextItem() const { return nextItem_.get(); }

    void initData();
    void initImageView();
    void nextClick();
    void notificationHandler(const NSNotification& notification);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool isChanging() const;

    // UICollectionViewDataSource
    NSInteger numberOfItemsInSection(UICollectionView& collectionView, NSInteger section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                 const NSIndexPath& indexPath) override;
    // UICollectionViewDelegateFlowLayout
    void didSelectItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) override;
    std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                                 const NSIndexPath&) override;
    std::optional<UIEdgeInsets> insetForSectionAtIndex(UICollectionView&, UICollectionViewLayout&,
                                                       NSInteger) override;

    std::string className() const override { return "MCSelectMicroWebTemplateVC"; }

private:
    bool isChangeMode() const { return from == kFromChangeTemplate; }
    void showLargePicture();
    void changeTemplate();

    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UICollectionViewFlowLayout> layout_;
    std::shared_ptr<UICollectionView> collectionView_;
    std::shared_ptr<UIBarButtonItem> nextItem_;
    bool observing_ = false;
};
