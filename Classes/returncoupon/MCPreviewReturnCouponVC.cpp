/*
 * Runs one screen in two modes chosen by from: publishing a draft page, or managing the promotion
 * of an existing one. loadView builds the views for both modes and initView picks the mode; it
 * runs again when a screen opened from here reports a change through reloadviewFromChange. For an
 * existing page two requests start together, and their answers set the switch, the stamp, the
 * buttons and the web page. Publishing and switching each go through an MCChangeOutcome that the
 * screen does not own, and hud_ then holds the HUD of that change.
 */
#include "Classes/returncoupon/MCPreviewReturnCouponVC.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/returncoupon/MCActivityCheck.h"

#include "Classes/core/MCAccountManager.h"
#include "Classes/returncoupon/MCGetReturnCouponDataInfo.h"
#include "Classes/returncoupon/MCReturnCouponParam.h"
#include "Classes/returncoupon/MCSavePreviewParam.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/MCScreenAs.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/returncoupon/MCEditeMicroTemplateInput.h"
#include "Classes/returncoupon/MCSelectMicroWebTemplateVC.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {

constexpr const char* kActivityFailedText = "获取微官网状态失败!";
constexpr const char* kPreviewFailedText = "获取预览失败!";
constexpr const char* kPreviewSubmittingText = "正在提交，请稍候...";
constexpr const char* kPublishedText = "发布成功!";
constexpr const char* kPublishFailedText = "发布失败!";
constexpr const char* kSwitchingText = "同步活动信息中，请稍候...";
constexpr const char* kSwitchFailedText = "修改失败!";
constexpr double kPreviewMessageTime = 1.5;
constexpr double kShortMessageTime = 0.75;

constexpr double kPushRowHeight = 50;
constexpr double kButtonRowHeight = 54;


std::shared_ptr<UIButton> actionButton(const char* title) {
    auto b = UIButton::buttonWithType(UIButtonType::Custom);
    b->setTitle(std::string(title), UIControlStateNormal);
    b->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    b->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    b->setBackgroundColor(rgb(22, 94, 181));
    b->layer()->setCornerRadius(4);
    return b;
}

} // namespace

void MCPreviewReturnCouponVC::registerStoryboard() {
    MCRegisterScreen<MCPreviewReturnCouponVC>(MCPromotionPage::kStoryboard, kStoryboardIdentifier);
}

// Builds the views of both modes without frames: viewDidLayoutSubviews places them, and initView
// hides what the mode does not use. The other methods use these views unchecked, so they rely on
// the view having loaded.
void MCPreviewReturnCouponVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(rgb(245, 245, 245));


    pushView_ = std::make_shared<UIView>();
    pushView_->setBackgroundColor(UIColor::whiteColor());
    pushLabel_ = std::make_shared<UILabel>();
    pushLabel_->setFont(UIFont::systemFontOfSize(15));
    pushLabel_->setTextColor(rgb(51, 51, 51));
    pushLabel_->setText(std::string("在微官网展示返券广告页"));
    openPushBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    openPushBtn_->setImage(UIImage::imageNamed("check_no"), UIControlStateNormal);
    openPushBtn_->addAction(KQWhileAlive(this, [](const auto& self, UIControl&) { self->isOpen(); }),
                            UIControlEventTouchUpInside);
    pushView_->addSubview(pushLabel_);
    pushView_->addSubview(openPushBtn_);
    root->addSubview(pushView_);

    webView_ = std::make_shared<UIView>();
    webView_->setBackgroundColor(UIColor::whiteColor());
    webView_->setClipsToBounds(true);
    webContent_ = std::make_shared<UIWebView>();
    webContent_->scalesPageToFit = true;
    webView_->addSubview(webContent_);
    root->addSubview(webView_);

    // The stamp lies on the page: it goes with it when the switch is off.
    statusImage_ = std::make_shared<UIImageView>();
    // Has no image until showAuditState chooses one, so it starts hidden.
    statusImage_->setHidden(true);
    webView_->addSubview(statusImage_);

    editeCouponBtn_ = actionButton("编辑广告页");
    editeCouponBtn_->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->editeCoupon(); }),
        UIControlEventTouchUpInside);
    changeTemplateBtn_ = actionButton("更换主题");
    changeTemplateBtn_->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->changeTemplate(); }),
        UIControlEventTouchUpInside);
    root->addSubview(editeCouponBtn_);
    root->addSubview(changeTemplateBtn_);
    setView(root);
}

void MCPreviewReturnCouponVC::viewDidLayoutSubviews() {
    const CGSize size = view()->bounds().size;
    pushView_->setFrame(CGRectMake(0, 0, size.width, kPushRowHeight));
    pushLabel_->setFrame(CGRectMake(15, 0, size.width - 90, kPushRowHeight));
    // 69 is the button's width of 54 plus a right margin of 15, and 3 + 44 + 3 fills the row
    // height of 50.
    openPushBtn_->setFrame(CGRectMake(size.width - 69, 3, 54, 44));
    const bool buttons = isHasExtent();
    // The button row is reserved by mode, not by whether the buttons show, so the page keeps its
    // size when the audit state hides them. At a height of 500 the page ends at 446 and, starting
    // at 50, is 396 high.
    const double bottom = buttons ? size.height - kButtonRowHeight : size.height;
    webView_->setFrame(CGRectMake(0, webViewTop_, size.width, std::max(0.0, bottom - webViewTop_)));
    webContent_->setFrame(webView_->bounds());
    statusImage_->setFrame(CGRectMake(size.width - 95, 10, 80, 80));
    // 45 is three gaps of 15: left, middle and right. At a width of 320 each button is 137.5 wide,
    // and the second runs from 167.5 to 305.
    const double half = (size.width - 45) / 2;
    editeCouponBtn_->setFrame(CGRectMake(15, size.height - kButtonRowHeight + 8, half, kButtonRowHeight - 16));
    changeTemplateBtn_->setFrame(
        CGRectMake(30 + half, size.height - kButtonRowHeight + 8, half, kButtonRowHeight - 16));
}

void MCPreviewReturnCouponVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // The switch row starts below the navigation bar.
    edgesForExtendedLayout = UIRectEdgeNone;
    initView();
}

void MCPreviewReturnCouponVC::initView() {
    // Counted before the mode is looked at, so a change to either mode makes the answers still
    // under way out of date.
    ++generation_;
    if (!isHasExtent()) {
        setTitle(std::string("返券广告页"));
        pushView_->setHidden(true);
        editeCouponBtn_->setHidden(true);
        changeTemplateBtn_->setHidden(true);
        statusImage_->setHidden(true);
        webViewTop_ = 0;
        publishItem_ = UIBarButtonItem::itemWithTitle(
            "发布", UIBarButtonItemStyle::Done,
            KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->saveContent(); }));
        navigationItem()->setRightBarButtonItem(publishItem_);
        view()->setNeedsLayout();
        // No request is made for the address in this mode; one that is missing or not a web
        // address leaves the web view as it was.
        loadPreview(previewUrl);
        return;
    }

    setTitle(std::string("推广到微官网"));
    // The screen may have been showing the draft mode before, so its publish button is taken away.
    navigationItem()->setRightBarButtonItem(nullptr);
    publishItem_.reset();
    // The stamp and the buttons keep their state until the activity record
    // says otherwise.
    pushView_->setHidden(false);
    // Must be set before the layout pass requested below, which reads it to place the page under
    // the switch row.
    webViewTop_ = kPushRowHeight;
    // The button's selected state is the only record of the switch on this screen: activityArrived
    // sets it and isOpen reads it to decide what to send.
    openPushBtn_->setImage(UIImage::imageNamed("check_ok"), UIControlStateSelected);
    view()->setNeedsLayout();

    replaceHud(hud_, MCPromotionPage::kLoadingText, view());
    // An answer to an earlier showing (the page reloaded since) is dropped.
    const int generation = generation_;
    // Neither request waits for the other. Both callbacks carry the same generation, so a reload
    // makes both of them stale at once.
    MCCouponManager::sharedInstance()->getReturnCouponActivityInfoWithCallback(KQWhileAlive(this, [generation](const auto& self, const std::shared_ptr<MCReturnCouponInfo>& activity, const std::string& code) {
            if (self->generation_ == generation) self->activityArrived(activity, code);
        }));
    MCAccountManager::sharedInstance()->getPreviewUrlWithCallback(KQWhileAlive(this, [generation](const auto& self, const std::string& code, const std::optional<std::string>& url) {
            if (self->generation_ == generation) self->previewAddressArrived(code, url);
        }));
}

// Sets the switch, the page's visibility and the audit state from the activity record. A
// successful code without a record is treated as a failure.
void MCPreviewReturnCouponVC::activityArrived(const std::shared_ptr<MCReturnCouponInfo>& activity,
                                              const std::string& code) {
    if (!isMCHttpSucces(code) || !activity) {
        // With the record unknown the switch reads as off and the page is hidden, even if its
        // address has arrived; a tap would then ask for "1".
        openPushBtn_->setSelected(false);
        webView_->setHidden(true);
        // The preview address may have answered first and taken the busy HUD
        // away; the failure is shown all the same.
        if (hud_ && hud_->isShown() && hud_->mode() != ProgressHudMode::Text)
            hideWithError(hud_, kActivityFailedText);
        else
            showMessage(kActivityFailedText, kPreviewMessageTime);
        return;
    }
    // A record without this value counts as off, since an empty optional is not equal to "1".
    const bool shown = activity->showMicroweb == "1";
    openPushBtn_->setSelected(shown);
    webView_->setHidden(!shown);
    showAuditState(activity->showMicrowebAuditStatus);
}

// Turns the audit value into the stamp and the two buttons. Waiting shows a stamp and hides the
// buttons, passed does the opposite, and refused shows both, so that the page can be changed after
// a refusal. A missing value becomes the empty string and matches none of the three.
void MCPreviewReturnCouponVC::showAuditState(const std::optional<std::string>& status) {
    const std::string s = status.value_or("");
    if (s == kAuditWaiting) {
        statusImage_->setImage(UIImage::imageNamed("wait_audit"));
        statusImage_->setHidden(false);
        editeCouponBtn_->setHidden(true);
        changeTemplateBtn_->setHidden(true);
    } else if (s == kAuditPassed) {
        statusImage_->setHidden(true);
        editeCouponBtn_->setHidden(false);
        changeTemplateBtn_->setHidden(false);
    } else if (s == kAuditRefused) {
        statusImage_->setImage(UIImage::imageNamed("not_agree_audit"));
        statusImage_->setHidden(false);
        editeCouponBtn_->setHidden(false);
        changeTemplateBtn_->setHidden(false);
    }
    // Any other value: the stamp and the buttons keep their state.
}

// Handles the address independently of the activity record, so the page may load while webView_ is
// still hidden by the switch. On failure it returns before touching the web view, and a page
// loaded earlier stays there.
void MCPreviewReturnCouponVC::previewAddressArrived(const std::string& code, const std::optional<std::string>& url) {
    if (!isMCHttpSucces(code) || !url || !MCHttpUtil::isWebURL(*url)) {
        showMessage(kPreviewFailedText, kShortMessageTime);
        return;
    }
    // Leaves a failure of the activity record on screen.
    if (hud_ && hud_->mode() != ProgressHudMode::Text) hud_->hide(true);
    loadPreview(url);
}

void MCPreviewReturnCouponVC::loadPreview(const std::optional<std::string>& url) {
    // Pages come from the store's servers only: http(s), never a local file.
    if (!url || !MCHttpUtil::isWebURL(*url)) return;
    webContent_->loadRequest(*url);
}

void MCPreviewReturnCouponVC::showMessage(const std::string& text, double seconds) {
    showTextHud(text, view(), seconds);
}

// Reads the outcome shared by the store's page, so a publication begun elsewhere on that same
// outcome counts as saving here too.
bool MCPreviewReturnCouponVC::isSaving() const { return MCPromotionPage::publishOutcome().running(); }
bool MCPreviewReturnCouponVC::isSwitching() const { return MCRecordKey::activityMicroweb().outcome().running(); }

void MCPreviewReturnCouponVC::saveContent() {
    if (isSaving()) return;
    // Shares ownership with the screen while pointing at its MCAuditViewDelegate base. A separate
    // shared_ptr made from this would have its own count and delete the screen a second time.
    const auto me = std::shared_ptr<MCAuditViewDelegate>(shared_from_this(), static_cast<MCAuditViewDelegate*>(this));
    // When the notice is shown, saving waits for its answer, which comes back through view(popup,
    // button); otherwise it starts at once.
    if (!MCPromotionPage::showAuditNotice(me)) save();
}

// The delegate's answer from the audit notice, an overload beside the view() accessor. The choice
// is stored before save() runs, so it is kept even if the publication then fails.
void MCPreviewReturnCouponVC::view(MCAuditView& popup, UIButton&) {
    MCPromotionPage::rememberAuditNotice(popup);
    save();
}

// Sends the page through the shared publication outcome. It tests isSaving itself because it is
// also reached from the notice, some time after saveContent made its own test.
void MCPreviewReturnCouponVC::save() {
    // One publication at a time: a second answer would go back twice.
    if (isSaving()) return;
    // The change's HUD takes the place of the screen's own.
    if (hud_) hud_->hide(false);
    // A copy, so that the request and the later check use the same page even if params changes
    // meanwhile. Without params an empty page stands in.
    const MCSavePreviewParam page = params ? *params : MCSavePreviewParam{};
    // The store's page, as the editor publishes it: a publication of either
    // whose answer was lost is checked before this one sends, and the same
    // page found published is this one's success.
    MCChangeOutcome& outcome = MCPromotionPage::publishOutcome();
    // content describes the copied page, while contentNow is worked out again from params when it
    // is called, so the two differ if the page was changed after sending.
    outcome.change(
        *this,
        {.busyText = kPreviewSubmittingText,
         .kind = MCChangeKind::Update,
         .content = MCPromotionPage::publicationContent(page),
         .contentNow = [this] { return MCPromotionPage::publicationContent(params ? *params : MCSavePreviewParam{}); },
         .label = "微官网",
         // A lost answer is found out from the page the server holds.
         .check = [page](MCChangeOutcome::Found found) {
             // Compares the page the server holds with the copy captured above, not with what the
             // screen shows by then.
             return MCActivityCheck::page(found, [page](const MCGetReturnCouponDataInfo& held) {
                 return MCActivityCheck::pageHolds(held, page);
             });
         },
         .send = [page](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             // The permit comes from the outcome's reply, so the request is made from inside send
             // and not directly by the screen.
             return MCAccountManager::sharedInstance()->saveReturnCouponWebTemplateWithParam(
                 reply.permit(), page, [reply](const std::string& code) {
                     // Comes before the verdicts: a code taken as unknown must count neither as
                     // published nor as refused.
                     if (reply.unknown(code)) return;
                     if (isMCHttpSucces(code)) return reply.happened();
                     if (code != "-2") return reply.failed(kPublishFailedText);
                     // "-2" reports neither happened nor failed, so no success step runs and the
                     // screen stays. The review message needs the screen's HUD; if the screen is
                     // gone, the reply's own HUD is just hidden.
                     if (auto self = reply.screen<MCPreviewReturnCouponVC>())
                         MCPromotionPage::showUnderReview(self->hud_);
                     else if (reply.hud())
                         reply.hud()->hide(false);
                 });
         },
         .successText = kPublishedText,
         .happened = [this](const MCChangeOutcome::Hud&) {
             // The chooser and the editor below each go back one level on the
             // notification; this screen's own step back goes through the
             // navigation it was in, whichever screen those took away.
             auto nav = navigationController();
             NSNotificationCenter::defaultCenter().postNotificationName(kAuditSuccessNotification, nullptr);
             if (nav) nav->popViewControllerAnimated(true);
         }});
    // Points hud_ at the change's HUD, which the review message and the next hide act on.
    hud_ = outcome.hud();
}

// The temporary shared_ptr shares the screen's ownership, so the weak_ptr made from it lasts
// exactly as long as the screen. The opened screens can report back without keeping this one
// alive.
std::weak_ptr<MCPreviewReturnCouponVCDelegate> MCPreviewReturnCouponVC::asDelegate() {
    return std::shared_ptr<MCPreviewReturnCouponVCDelegate>(shared_from_this(),
                                                            static_cast<MCPreviewReturnCouponVCDelegate*>(this));
}

UIViewController::Ptr MCPreviewReturnCouponVC::makeFromSetting(const char* identifier) {
    return UIStoryboard::storyboardWithName(MCPromotionPage::kStoryboard)->instantiateViewControllerWithIdentifier(identifier);
}

// Works through the MCEditeMicroTemplateInput interface, so the editor's own class is not needed
// here. The mode and delegate are set before the push, and it is screen that is pushed, since
// editor is only another view of the same object.
void MCPreviewReturnCouponVC::editeCoupon() {
    auto screen = makeFromSetting(MCPromotionPage::kEditorIdentifier);
    auto editor = MCScreenAs<MCEditeMicroTemplateInput>(screen);
    if (!editor) return;
    editor->setFrom(MCPromotionPage::kFromPreview);
    editor->setDelegate(asDelegate());
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

void MCPreviewReturnCouponVC::changeTemplate() {
    auto chooser = MCScreenAs<MCSelectMicroWebTemplateVC>(makeFromSetting(MCPromotionPage::kChooserIdentifier));
    // If the storyboard's screen is not the chooser type, nothing is opened and this screen stays
    // as it is.
    if (!chooser) return;
    chooser->from = MCPromotionPage::kFromChangeTemplate;
    chooser->delegate = asDelegate();
    if (auto nav = navigationController()) nav->pushViewController(chooser, true);
}

// The mode is stored first because initView branches on it. The existing views are reused, and the
// new generation drops answers meant for the page before the change.
void MCPreviewReturnCouponVC::reloadviewFromChange(const std::string& mode) {
    from = mode;
    initView();
}

// Sends the opposite of the button's state and leaves the button alone until the change has
// happened. From a selected button, turningOff is true, "0" is sent, and success clears the
// selection and hides the page. The parameter sets showMicroweb and nothing else.
void MCPreviewReturnCouponVC::isOpen() {
    if (isSwitching()) return;
    MCReturnCouponParam param;
    const bool turningOff = openPushBtn_->isSelected();
    param.showMicroweb = turningOff ? "0" : "1";
    const std::string shown = *param.showMicroweb;
    // The change's HUD takes the place of the screen's own.
    if (hud_) hud_->hide(false);
    // The switch holds no edit: what a tap sends is its own content. It
    // belongs to the activity's switch, not to this screen: opened afresh
    // after 不再等待, a tap checks the earlier one before it sends.
    MCChangeOutcome& outcome = MCRecordKey::activityMicroweb().outcome();
    outcome.change(
        *this,
        {.busyText = kSwitchingText,
         .kind = MCChangeKind::Update,
         .content = MCContentKey({{"showMicroweb", shown}}),
         .label = shown,
         // A lost answer is found out from the activity, as this screen loads it.
         .check = [shown](MCChangeOutcome::Found found) {
             // An activity without the value counts as "0", as activityArrived also reads it, so a
             // lost switch-off can be confirmed by such a record.
             return MCActivityCheck::activity(
                 found, [shown](const MCReturnCouponInfo& activity) { return activity.showMicroweb.value_or("0") == shown; });
         },
         .send = [param](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCAccountManager::sharedInstance()->updateReturnCouponInfoWithParam(reply.permit(), param, [reply](const std::string& code) {
                 if (reply.unknown(code)) return;
                 if (isMCHttpSucces(code))
                     reply.happened();
                 else
                     reply.failed(kSwitchFailedText);
             });
         },
         .happened = [this, turningOff](const MCChangeOutcome::Hud& hud) {
             if (hud) hud->hide(true);
             // Uses the direction captured at the tap, not the opposite of the present state: a
             // reload may have set the button in the meantime, and flipping it would then give the
             // wrong result.
             openPushBtn_->setSelected(!turningOff);
             webView_->setHidden(turningOff);
         }});
    hud_ = outcome.hud();
}
