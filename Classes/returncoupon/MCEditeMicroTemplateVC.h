#pragma once
// The promotion page editor: the page roughly as diners see it, in the
// template's colours: the header picture (tap: pick another), the rule text
// (tap: rewrite it), the content blocks and a footer button that adds a text
// or a picture. Two modes, by `from`:
// - "template_first": the first set-up, with the chosen template and rule
//   text; "下一步" stores a draft and opens the preview ("not_extent").
// - "preview": the published page, loaded from the server (the page, then the
//   templates); "保存" sends the page after the audit notice (unless switched
//   off), tells the preview to reload and goes back. The page is sent whole,
//   so "保存" sends nothing until the page has been loaded and rebuilt here:
//   while it loads or after its load failed it says "广告页未加载，无法保存!".
//   A page whose template is gone (no template of the page's id) is not
//   shown, only the footer; "广告页的主题已不存在，请先更换主题!" says so when
//   it arrives and on every "保存", and nothing is sent: the store chooses
//   another theme first ("更换主题" on the preview).
//
// Saving uploads the pictures chosen here first: the header as "header.jpg",
// then each new picture block as "AddImage<quality>.jpg" (the final JPEG
// quality with six decimals), each compressed to at most 200,000 bytes. The
// steps hand over by the notifications "upload_headerImage_success" and
// "upload_addImage_success", posted for this screen alone. An upload that
// is not answered "00" with a relative picture path fails the save
// ("返券活动宣传图上传失败!" for the header, "新增图片上传失败!" for a
// block) and nothing is sent. Chosen pictures stay chosen: a save that is
// repeated uploads them again (a picture uploaded twice only stands twice on
// the server, so an upload whose answer is lost fails the save as above).
// A publication whose answer is lost is found out from the page the server
// holds, its pictures under this send's paths or, while an earlier send's
// outcome is unknown, under that one's.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/MCFoundFields.h"
#include "Classes/returncoupon/MCAddTextCell.h"
#include "Classes/returncoupon/MCAddTextFrame.h"
#include "Classes/returncoupon/MCAddTextOrImageView.h"
#include "Classes/returncoupon/MCAuditView.h"
#include "Classes/returncoupon/MCEditeMicroTemplateInput.h"
#include "Classes/returncoupon/MCEditeMicroTemplateVCDelegate.h"
#include "Classes/returncoupon/MCGetReturnCouponDataInfo.h"
#include "Classes/returncoupon/MCPromotionPage.h"
#include "Classes/returncoupon/MCSavePreviewParam.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImagePickerController.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITextView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCEditeMicroTemplateVC : public MCBaseVC,
                               public MCEditeMicroTemplateInput,
                               public UITableViewDataSource,
                               public UITableViewDelegate,
                               public UIImagePickerControllerDelegate,
                               public MCEditeMicroTemplateVCDelegate,
                               public MCAddTextOrImageViewDelegate,
                               public MCAddTextCellDelegate,
                               public MCAuditViewDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = MCPromotionPage::kEditorIdentifier;
    static constexpr const char* kHeaderUploadedNotification = "upload_headerImage_success";
    static constexpr const char* kBlocksUploadedNotification = "upload_addImage_success";
    static constexpr const char* kUploadPath = "web/catering/uploadFile.action";

    // Registers the screen in the storyboard "Setting" (once).
    static void registerStoryboard();

    ~MCEditeMicroTemplateVC() override;

    // MCEditeMicroTemplateInput: set by the opener before the screen loads.
    void setActivityRule(const std::optional<std::string>& rule) override { activityRule = rule; }
    void setCurrentTemplateId(const std::optional<std::string>& id) override { currentTemplateId = id; }
    void setCurrentTemplate(const std::shared_ptr<MCReturnTemplateInfo>& t) override { currentTemplate = t; }
    void setFrom(const std::string& mode) override { from = mode; }
    void setDelegate(const std::weak_ptr<MCPreviewReturnCouponVCDelegate>& d) override { delegate = d; }

    std::optional<std::string> activityRule;
    std::optional<std::string> currentTemplateId;
    std::shared_ptr<MCReturnTemplateInfo> currentTemplate;
    std::string from;
    std::weak_ptr<MCPreviewReturnCouponVCDelegate> delegate;

    std::optional<std::string> headImageUrl;   // relative path of the header picture
    double ruleHeight = 0;                     // R
    double headerH = 0;                        // H
    std::vector<std::shared_ptr<MCAddTextFrame>> dataSource;
    NSInteger selectIndex = 0;
    UIImagePtr headImage;                      // a header picture chosen here
    int isModifyHeadImgae = 0;                 // what the next picked picture is for: 0 header, 1 block
    std::shared_ptr<ProgressHud> hud;
    std::string imgUrl;                        // the upload address (never logged)

    UITableView* tableView() const { return tableView_.get(); }
    UIImageView* headImageView() const { return headImageView_.get(); }
    UIView* headerView() const { return headerView_.get(); }
    UIView* footerView() const { return footerView_.get(); }
    UIView* contentView() const { return contentView_.get(); }
    UIView* ruleView() const { return ruleView_.get(); }
    UIImageView* ruleImageView() const { return ruleImageView_.get(); }
    UITextView* ruleTextView() const { return ruleTextView_.get(); }
    UIImageView* nextRuleImage() const { return nextRuleImage_.get(); }
    UIButton* addButton() const { return addButton_.get(); }
    UIBarButtonItem* nextItem() const { return nextItem_.get(); }

    void initData();
    void setTableViewHeader();
    void setTableViewFooter();
    void modifyHeadImage();
    void modifyRule();
    void addTextOrImage();
    void nextClick();
    void saveTemplate();
    void notificationHandler(const NSNotification& notification);

    // The rule area's height R for a rule text.
    static double ruleHeightFor(const std::optional<std::string>& rule);

    // UITableViewDataSource / UITableViewDelegate
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& path) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& path) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& path) override;
    // UIImagePickerControllerDelegate
    void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                            const UIImagePickerMediaInfo& info) override;
    // MCEditeMicroTemplateVCDelegate
    void passValue(const std::string& text, const std::string& type) override;
    // MCAddTextOrImageViewDelegate
    void viewAddText(MCAddTextOrImageView& popup, UIView& addText) override;
    void viewAddImage(MCAddTextOrImageView& popup, UIView& addImage) override;
    // MCAddTextCellDelegate
    void view(MCAddTextCell& cell, UIButton& deleteButton, const std::shared_ptr<MCAddTextFrame>& frame) override;
    void view(MCAddTextCell& cell, double height) override;
    // MCAuditViewDelegate
    void view(MCAuditView& popup, UIButton& sure) override;
    using UIViewController::view;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool isSaving() const;
    std::string className() const override { return "MCEditeMicroTemplateVC"; }

private:
    template <class T> std::shared_ptr<T> shared(T* self) {
        return std::shared_ptr<T>(shared_from_this(), self);
    }
    void presentPicker();
    void layoutRuleArea();
    void headerPictureArrived(const UIImagePtr& image);
    void openTextEditor(const std::optional<std::string>& text, const std::string& type);
    void uploadBlocks();
    void sendPage();
    void failSave(const std::string& text);
    void post(const char* name);
    MCSavePreviewParam pageParam() const;
    // What the page on the screen is, as a publication carries it.
    std::string pageContent();
    // A publication of the page found made late by another editor's check:
    // into what the person has not changed here (the rule, the header, the
    // blocks), and into a publication of this editor under way.
    void takeFoundPage(const Json& told);
    void watchFoundPage();
    int pictureSerial(const UIImagePtr& image);
    // Compresses and uploads one picture; done(ok, path) on the main thread.
    void uploadPicture(const UIImagePtr& image, bool header, std::function<void(bool, const std::string&)> done);

    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIView> headerView_, footerView_, contentView_, ruleView_;
    std::shared_ptr<UIImageView> headImageView_, ruleImageView_, nextRuleImage_;
    std::shared_ptr<UILabel> hintLabel_;
    std::shared_ptr<UITextView> ruleTextView_;
    std::shared_ptr<UIButton> addButton_;
    std::shared_ptr<UIBarButtonItem> nextItem_;
    // The save under way, from its picture uploads to its page's answer (KQChangeRunning).
    std::shared_ptr<ProgressHud> saveHud_;
    bool observing_ = false;
    int saveRound_ = 0; // answers of an earlier save are dropped
    std::optional<std::string> saveRefusal_; // why "保存" sends nothing now
    // The published page's lost answer: found out from the page the server
    // holds. It belongs to the store's promotion page, not to this editor
    // (MCRecordKey::promotionPage): an editor opened afresh after
    // 不再等待 checks the earlier publication as it shows and before its own.
    // The draft of a first set-up is only stored again by a repeat: it keeps
    // its failure text, on this editor.
    MCHarmlessOutcome draftOutcome_;
    std::optional<std::string> previewUrl_; // the draft's preview, from its answer
    MCFoundFields pageFound_;
    // What this editor's last publication sends: a finding taken while it
    // waits (the check before the send) goes out with it.
    std::shared_ptr<MCSavePreviewParam> sendingPage_;
    // The pictures chosen here, numbered as a page's content names them.
    std::vector<std::pair<std::weak_ptr<UIImage>, int>> pictureSerials_;
};
