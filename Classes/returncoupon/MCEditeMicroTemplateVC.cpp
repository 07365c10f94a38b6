/*
 * Builds the promotion page editor as a table: the header holds the header picture and the
 * activity rule, the rows are text and picture blocks, and the footer holds the add button. Opened
 * from the preview, it fetches the page and then the templates before the page can be saved;
 * otherwise it starts from the template it was given. A save moves through notifications the
 * screen posts to itself: header upload, block uploads, then a draft with its preview or a
 * publication that closes the editor. saveRound_ ties late answers to the save that started them,
 * and saveHud_ tells whether one is running. The publication's outcome and its last page are
 * shared between editors, and a page found on the server can flow back into the fields here.
 */
#include "Classes/returncoupon/MCEditeMicroTemplateVC.h"

#include "Classes/kits/MCFoundChange.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Platform/Foundation/Json.h"
#include "Classes/returncoupon/MCGetReturnCouponDataInfo.h"
#include "Classes/returncoupon/MCGetReturnTemplates.h"
#include "Classes/returncoupon/MCSavePreviewParam.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/MCScreenAs.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIColor+KQExtension.h"
#include "Classes/returncoupon/MCActivityCheck.h"
#include "Classes/returncoupon/MCModifyRuleInTemplateVC.h"
#include "Classes/returncoupon/MCPreviewReturnCouponVC.h"
#include "Classes/returncoupon/MCPromotionPage.h"
#include "Classes/returncoupon/MCPromotionPictureUpload.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSOperationQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIGestureRecognizer.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <cmath>

namespace {

constexpr const char* kTextEditorIdentifier = "MCModifyRuleInTemplateVC";
constexpr const char* kPageFailedText = "获取数据失败！";
constexpr const char* kTemplatesFailedText = "获取返券模板失败!";
constexpr const char* kSubmittingText = "提交中，请稍候...";
constexpr const char* kHeaderUploadFailedText = "返券活动宣传图上传失败!";
constexpr const char* kBlockUploadFailedText = "新增图片上传失败!";
constexpr const char* kDraftFailedText = "提交失败, 请重试!";
constexpr const char* kSavedText = "保存成功!";
constexpr const char* kSaveFailedText = "保存失败!";
// Stands in saveRefusal_ from the start of the load, so a tap on the save button during or after a
// failed load shows this text instead of sending.
constexpr const char* kPageNotLoadedText = "广告页未加载，无法保存!";
constexpr const char* kTemplateGoneText = "广告页的主题已不存在，请先更换主题!";
constexpr double kRefusalTime = 1.5;
constexpr double kRuleFontSize = 12;
// Height of the picture area when no header picture came: the rule box then starts 40 points down,
// and a strip remains that can be tapped to choose a picture.
constexpr double kNoPictureHeight = 40;


// Gives an absent string and an empty one the same path. Where the result is not empty the
// optional holds a value, which is why the colour code may dereference it after that test.
std::string textOf(const std::optional<std::string>& s) { return s.value_or(""); }

// Splits at each newline and keeps empty lines, since they take up height too: "a\n\nb" gives
// three lines, "a\n" gives "a" and "", and an empty text gives one empty line. The result thus has
// at least one element.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (true) {
        const auto nl = text.find('\n', from);
        lines.push_back(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
        if (nl == std::string::npos) break;
        // After a trailing newline this equals the text's length, which substr accepts and answers
        // with an empty string, so the last empty line is counted.
        from = nl + 1;
    }
    return lines;
}

} // namespace

void MCEditeMicroTemplateVC::registerStoryboard() {
    MCRegisterScreen<MCEditeMicroTemplateVC>(MCPromotionPage::kStoryboard, kStoryboardIdentifier);
}

// observing_ is set at the end of viewDidLoad and the image views come with the first header, so a
// screen destroyed before its view was loaded has nothing to undo here.
MCEditeMicroTemplateVC::~MCEditeMicroTemplateVC() {
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
    if (headImageView_) cancelImageLoad(*headImageView_);
    if (ruleImageView_) cancelImageLoad(*ruleImageView_);
}

void MCEditeMicroTemplateVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::whiteColor());
    // The table has to exist when loadView returns: viewDidLoad and the layout pass use tableView_
    // without a test.
    tableView_ = std::make_shared<UITableView>(root->bounds(), UITableViewStyle::Plain);
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
    root->addSubview(tableView_);
    setView(root);
}

void MCEditeMicroTemplateVC::viewDidLayoutSubviews() { tableView_->setFrame(view()->bounds()); }

void MCEditeMicroTemplateVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // Keeps the table from running under the navigation bar, where the top of the header picture
    // would be hidden.
    edgesForExtendedLayout = UIRectEdgeNone;
    setTitle(std::string("返券广告页"));
    // The title follows the branch that sendPage takes: in the first set-up the page goes as a
    // draft and the preview comes next, otherwise it is published. `from` therefore has to be set
    // before the view loads.
    nextItem_ = UIBarButtonItem::itemWithTitle(
        from == MCPromotionPage::kFromTemplateFirst ? "下一步" : "保存", UIBarButtonItemStyle::Done,
        KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->nextClick(); }));
    navigationItem()->setRightBarButtonItem(nextItem_);
    // Comes before initData because the load started there ends with pageFound_.opened(), which
    // counts on the watch being in place.
    watchFoundPage();
    initData();

    auto& centre = NSNotificationCenter::defaultCenter();
    const auto handler = KQWhileAlive(this, [](const auto& self, const NSNotification& n) { self->notificationHandler(n); });
    // The save's own steps come from this screen alone.
    const void* me = static_cast<UIViewController*>(this);
    centre.addObserver(this, kBlocksUploadedNotification, me, handler);
    centre.addObserver(this, kHeaderUploadedNotification, me, handler);
    // No sender is given, so the news counts whichever screen posts it; the two observers above
    // are limited to this editor.
    centre.addObserver(this, MCPromotionPage::kAuditSuccessNotification, nullptr, handler);
    observing_ = true;
}

void MCEditeMicroTemplateVC::initData() {
    const auto account = MCAccount::currentAccount();
    // The address is built once, with the session id of this moment, and uploadPicture copies it
    // for each upload. It stays empty without an account, a node address or a session id.
    imgUrl.clear();
    if (account && account->appNodeUrl && !account->appNodeUrl->empty() && account->sessionId)
        imgUrl = MCHttpUtil::URLWithPath(*account->appNodeUrl, kUploadPath) + ";jsessionid=" + *account->sessionId;

    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(colorWithString(currentTemplate ? textOf(currentTemplate->baseColor) : ""));
    dataSource.clear();

    // The published page is sent whole: until it has been rebuilt here, a
    // save would send an empty page over it.
    saveRefusal_.reset();
    // Without a published page to fetch, the editor starts with the template's header picture, the
    // rule text from the opener and no blocks. The refusal has just been cleared, so this page can
    // be saved at once.
    if (from != MCPromotionPage::kFromPreview) {
        headImageUrl = currentTemplate ? currentTemplate->headImageUrl : std::nullopt;
        setTableViewHeader();
        setTableViewFooter();
        return;
    }

    // Set before the first request goes out. The two failure branches below return without
    // touching it, so a page that failed to load stays unsaveable as long as this screen lives.
    saveRefusal_ = kPageNotLoadedText;
    replaceHud(hud, MCPromotionPage::kLoadingText, view());
    // The requests run one after the other because the page's templateId picks the record out of
    // the template list. One HUD covers both, and it is hidden or turned into an error only where
    // the chain ends.
    MCAccountManager::sharedInstance()->getReturnCouponActivityWithCallback(KQWhileAlive(this,
        [weak = weak_from_this()](const auto& self, const std::string& code, const std::shared_ptr<MCGetReturnCouponDataInfo>& page) {
            if (!isMCHttpSucces(code) || !page) {
                hideWithError(self->hud, kPageFailedText);
                return;
            }
            // Stored before the second request, whose answer compares each template's id with this
            // one.
            self->currentTemplateId = page->templateId;
            self->headImageUrl = page->imageUrl;
            MCAccountManager::sharedInstance()->getReturnCouponTemplateWithCallback(
                KQWhileAlive(self, [page](
                                       const auto& self, const std::string& code,
                                       const std::shared_ptr<MCGetReturnTemplates>& templates) {
                    if (!isMCHttpSucces(code) || !templates) {
                        hideWithError(self->hud, kTemplatesFailedText);
                        return;
                    }
                    // Dropped first, so that a template set earlier cannot pass for the page's own
                    // when the list has no match.
                    self->currentTemplate = nullptr;
                    // The test on t->id matters: two empty optionals compare equal, so a template
                    // without an id would otherwise match a page without one. The loop does not
                    // stop at a match, so of two templates with the same id the later one is
                    // taken.
                    for (const auto& t : templates->data.value_or(std::vector<std::shared_ptr<MCReturnTemplateInfo>>{}))
                        if (t && t->id && t->id == self->currentTemplateId) self->currentTemplate = t;
                    self->activityRule = page->activityRule;
                    // Without its template the page is not shown, and it may
                    // not be saved either: it would lose its content.
                    if (!self->currentTemplate) {
                        // Replaces the "not loaded" refusal, so that a tap on the save button
                        // names the real cause: the theme has to be changed first.
                        self->saveRefusal_ = kTemplateGoneText;
                        hideWithError(self->hud, kTemplateGoneText);
                    } else if (self->hud) {
                        self->hud->hide(true);
                    }
                    if (self->currentTemplate) {
                        self->saveRefusal_.reset();
                        self->tableView_->setBackgroundColor(colorWithString(textOf(self->currentTemplate->baseColor)));
                        // Reads currentTemplate, activityRule and headImageUrl, so all three have
                        // to be set by now.
                        self->setTableViewHeader();
                        for (const auto& block :
                             page->news.value_or(std::vector<std::shared_ptr<MCNewAddContentInfo>>{})) {
                            if (!block) continue;
                            // Each block gets its own frame object. The frame carries the row's
                            // height, and its pointer identifies the row when a cell asks for its
                            // deletion.
                            auto frame = std::make_shared<MCAddTextFrame>();
                            frame->setInfo(block);
                            self->dataSource.push_back(frame);
                        }
                        self->tableView_->reloadData();
                        // Called after the rule, the header path and the blocks are filled in,
                        // because the watch reads the page through pageContent() and would
                        // otherwise see half of it.
                        self->pageFound_.opened();
                    }
                    // Built whether or not the template was found; without one the box and the
                    // label simply keep their default colours.
                    self->setTableViewFooter();
                }));
        }));
}

// ---- header ------------------------------------------------------------

double MCEditeMicroTemplateVC::ruleHeightFor(const std::optional<std::string>& rule) {
    // An absent rule gets the bare padding of 40. An empty one goes on and is measured as a single
    // line.
    if (!rule) return 40;
    const double W = screenWidth();
    // The same width layoutRuleArea gives the rule's text view. If one changes the other must
    // follow, or the estimated rows no longer match the wrapping.
    const double boxWidth = W - 66;
    const auto lines = linesOf(*rule);
    const auto font = UIFont::systemFontOfSize(kRuleFontSize);
    double h = 0, extra = 0;
    for (const auto& line : lines) {
        const CGSize size = kt_sizeWithFont(line, font);
        h = size.height;
        if (size.width >= boxWidth) extra = std::floor(extra + size.width / boxWidth);
    }
    // Each row gets 3 points of spacing, and 40 are added for the whole. Three lines with 3 extra
    // rows at a text height of 14 give (14 + 3) * 6 + 40 = 142.
    return (h + 3) * (static_cast<double>(lines.size()) + extra) + 40;
}

// Makes a complete new header but does not put it into the table. layoutRuleArea does that once
// the picture has come or failed, so until then the table keeps the header it had, if any.
void MCEditeMicroTemplateVC::setTableViewHeader() {
    const double W = screenWidth();

    headerView_ = std::make_shared<UIView>(CGRectMake(0, 0, W, 0));
    headerView_->setBackgroundColor(colorWithString(currentTemplate ? textOf(currentTemplate->baseColor) : ""));
    headerView_->setClipsToBounds(true);

    // The old view is about to be replaced, so its load has no use any more. An answer already on
    // its way is caught by the comparison in the callback further down.
    if (headImageView_) cancelImageLoad(*headImageView_);
    headImageView_ = std::make_shared<UIImageView>();
    // An image view takes no touches by default, and the tap recognizer added next would never
    // fire.
    headImageView_->setUserInteractionEnabled(true);
    headImageView_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(KQWhileAlive(this, [](const auto& self, UIGestureRecognizer&) { self->modifyHeadImage(); })));
    headerView_->addSubview(headImageView_);

    hintLabel_ = std::make_shared<UILabel>(CGRectMake(W - 90, 10, 80, 20));
    hintLabel_->setFont(UIFont::systemFontOfSize(11));
    hintLabel_->setTextColor(UIColor::whiteColor());
    hintLabel_->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    hintLabel_->setTextAlignment(NSTextAlignment::Center);
    hintLabel_->setText(std::string("点击图片可修改"));
    headerView_->addSubview(hintLabel_);

    contentView_ = std::make_shared<UIView>();
    ruleView_ = std::make_shared<UIView>();
    ruleView_->setBackgroundColor(UIColor::colorWithWhite(1, 0.3));
    ruleImageView_ = std::make_shared<UIImageView>();
    ruleTextView_ = std::make_shared<UITextView>();
    // With editing and selection off, a tap on the text opens the text editor screen through the
    // recognizer instead of starting a cursor or a selection here.
    ruleTextView_->setEditable(false);
    ruleTextView_->setSelectable(false);
    ruleTextView_->setFont(UIFont::systemFontOfSize(kRuleFontSize));
    ruleTextView_->setBackgroundColor(UIColor::clearColor());
    ruleTextView_->setText(textOf(activityRule));
    ruleTextView_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>(KQWhileAlive(this, [](const auto& self, UIGestureRecognizer&) { self->modifyRule(); })));
    nextRuleImage_ = std::make_shared<UIImageView>(UIImage::imageNamed("icon_right_arrow"));
    // Despite its name editTextColor is used as a background, here and in the footer; the colour
    // of the text comes from fontColor.
    if (currentTemplate && !textOf(currentTemplate->editTextColor).empty())
        contentView_->setBackgroundColor(colorWithString(*currentTemplate->editTextColor));
    if (currentTemplate && !textOf(currentTemplate->fontColor).empty())
        ruleTextView_->setTextColor(colorWithString(*currentTemplate->fontColor));
    if (currentTemplate && !textOf(currentTemplate->activityRuleIconUrl).empty())
        setImageWithURL(*ruleImageView_, MCReturnTemplateInfo::mobileSitePictureURL(currentTemplate->activityRuleIconUrl));
    // Not shown until the header picture has come (or failed).
    for (const auto& v : std::initializer_list<std::shared_ptr<UIView>>{contentView_, ruleView_, ruleImageView_,
                                                                         ruleTextView_, nextRuleImage_}) {
        v->setHidden(true);
        headerView_->addSubview(v);
    }
    // Has to be ready before the picture arrives, because layoutRuleArea derives its frames from
    // headerH and ruleHeight together.
    ruleHeight = ruleHeightFor(activityRule);

    const auto url = MCReturnTemplateInfo::mobileSitePictureURL(headImageUrl);
    if (!url) {
        // With no address there is nothing to load, yet the rule area must still appear. Going
        // through the queue lets the caller finish first, as it does when a picture is loaded.
        MainQueue::async(
            KQWhileAlive(this, [](const auto& self) { self->headerPictureArrived(nullptr); }));
        return;
    }
    // The callback holds the view itself, not a bare address. The old view thus stays alive until
    // its answer came, and no newer view can be mistaken for it.
    const auto view = headImageView_;
    auto arrived = KQWhileAlive(this, [view](const auto& self, const UIImagePtr& image) {
        if (self->headImageView_ != view) return; // a newer header was built
        self->headerPictureArrived(image);
    });
    RemoteImageLoader::sharedInstance().loadImage(*url, [arrived](const UIImagePtr& image) {
        // The rule area is built on the main queue after the load ended.
        MainQueue::async([arrived, image] { arrived(image); });
    });
}

void MCEditeMicroTemplateVC::headerPictureArrived(const UIImagePtr& image) {
    const double W = screenWidth();
    if (image) headImageView_->setImage(image);
    const CGSize size = image ? image->size() : CGSizeZero;
    // Scales the picture to the full screen width: 750 x 300 on a screen 375 wide gives 300 * 375
    // / 750 = 150. The test on the width keeps a picture without size from dividing by zero.
    headerH = image && size.width > 0 ? size.height * W / size.width : kNoPictureHeight;
    layoutRuleArea();
}

void MCEditeMicroTemplateVC::layoutRuleArea() {
    // The rule or the picture can change before a header was built, for instance while the page is
    // still loading; there is nothing to place then.
    if (!headerView_) return;
    const double W = screenWidth();
    const double H = headerH, R = ruleHeight;
    headImageView_->setFrame(CGRectMake(0, 0, W, H));
    // The views are placed below the picture's bottom H. With H = 150 and R = 142 this box runs
    // from 150 to 322, which is also the header's full height H + R + 30, so clipping cuts nothing
    // off it.
    contentView_->setFrame(CGRectMake(10, H, W - 20, R + 30));
    ruleView_->setFrame(CGRectMake(20, H + 10, W - 40, R + 20));
    ruleImageView_->setFrame(CGRectMake(W - 53, H + 6, 37, 45));
    ruleTextView_->setFrame(CGRectMake(30, H + 30, W - 66, R));
    nextRuleImage_->setFrame(CGRectMake(W - 36, H + 10 + (R - 16) / 2, 16, 16));
    for (const auto& v : std::initializer_list<std::shared_ptr<UIView>>{contentView_, ruleView_, ruleImageView_,
                                                                         ruleTextView_, nextRuleImage_})
        v->setHidden(false);
    headerView_->setFrame(CGRectMake(0, 0, W, H + R + 30));
    // Set again so that the table takes the new height.
    tableView_->setTableHeaderView(nullptr);
    tableView_->setTableHeaderView(headerView_);
    tableView_->reloadData();
}

void MCEditeMicroTemplateVC::setTableViewFooter() {
    const double W = screenWidth();
    // The box inside is 135 high, which leaves 20 points of the page's base colour below it.
    footerView_ = std::make_shared<UIView>(CGRectMake(0, 0, W, 155));
    footerView_->setBackgroundColor(colorWithString(currentTemplate ? textOf(currentTemplate->baseColor) : ""));
    auto box = std::make_shared<UIView>(CGRectMake(10, 0, W - 20, 135));
    if (currentTemplate && !textOf(currentTemplate->editTextColor).empty())
        box->setBackgroundColor(colorWithString(*currentTemplate->editTextColor));
    auto light = std::make_shared<UIView>(CGRectMake(20, 10, W - 40, 110));
    light->setBackgroundColor(UIColor::colorWithWhite(1, 0.3));
    addButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    addButton_->setFrame(CGRectMake((W - 38) / 2, 30, 38, 38));
    addButton_->setImage(UIImage::imageNamed("add_text_or_img"), UIControlStateNormal);
    addButton_->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->addTextOrImage(); }),
        UIControlEventTouchUpInside);
    auto label = std::make_shared<UILabel>(CGRectMake(0, 68, W, 20));
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextAlignment(NSTextAlignment::Center);
    label->setText(std::string("添加图片或文字"));
    if (currentTemplate && !textOf(currentTemplate->fontColor).empty())
        label->setTextColor(colorWithString(*currentTemplate->fontColor));
    // The order sets what lies on top: the two panels go in first, so that neither covers the
    // button or takes its touches.
    footerView_->addSubview(box);
    footerView_->addSubview(light);
    footerView_->addSubview(addButton_);
    footerView_->addSubview(label);
    tableView_->setTableFooterView(footerView_);
}

// ---- editing -----------------------------------------------------------

void MCEditeMicroTemplateVC::presentPicker() {
    auto picker = std::make_shared<UIImagePickerController>();
    picker->sourceType = UIImagePickerControllerSourceType::PhotoLibrary;
    picker->mediaTypes = {kUTTypeImage, kUTTypeData};
    picker->setDelegate(std::weak_ptr<UIImagePickerControllerDelegate>(
        shared(static_cast<UIImagePickerControllerDelegate*>(this))));
    presentViewController(picker, true);
}

void MCEditeMicroTemplateVC::modifyHeadImage() {
    if (isSaving()) return;
    // Tells the picker's callback where the picture goes: 0 for the header, 1 (set in
    // viewAddImage) for a new block. It has to be set before the picker opens, as the callback has
    // no other way to tell.
    isModifyHeadImgae = 0;
    presentPicker();
}

void MCEditeMicroTemplateVC::imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                                               const UIImagePickerMediaInfo& info) {
    // Dismissed before the picture is looked at, so the picker also closes when the chosen item
    // turns out to be no picture.
    picker.dismissViewControllerAnimated(true);
    const auto image = info.originalImage;
    // The width test also protects the division below that computes the header's height.
    if (!image || image->size().width <= 0) return; // not a picture
    if (isModifyHeadImgae == 0) {
        headImageView_->setImage(image);
        headerH = image->size().height * screenWidth() / image->size().width;
        layoutRuleArea();
        // From now on each save uploads this picture before anything else, and pageContent names
        // the header by it rather than by headImageUrl, which keeps the old path until an upload
        // succeeds.
        headImage = image;
        return;
    }
    auto block = std::make_shared<MCNewAddContentInfo>();
    block->type = MCNewAddContentInfo::kTypePicture;
    // Empty until uploadBlocks writes the uploaded path here. The image stays in the block, which
    // is how a save recognises that it needs an upload.
    block->content = std::string();
    block->image = image;
    auto frame = std::make_shared<MCAddTextFrame>();
    frame->setInfo(block);
    dataSource.push_back(frame);
    tableView_->reloadData();
}

// The type travels to the text editor and comes back through passValue, where it decides what the
// text becomes: "0" the activity rule, "1" a new block at the end, "2" the block stored in
// selectIndex.
void MCEditeMicroTemplateVC::openTextEditor(const std::optional<std::string>& text, const std::string& type) {
    auto editor = MCScreenAs<MCModifyRuleInTemplateVC>(
        UIStoryboard::storyboardWithName(MCPromotionPage::kStoryboard)->instantiateViewControllerWithIdentifier(kTextEditorIdentifier));
    if (!editor) return;
    editor->rule = text;
    editor->type = type;
    editor->delegate = shared(static_cast<MCEditeMicroTemplateVCDelegate*>(this));
    if (auto nav = navigationController()) nav->pushViewController(editor, true);
}

void MCEditeMicroTemplateVC::modifyRule() {
    if (isSaving()) return;
    openTextEditor(activityRule, "0");
}

void MCEditeMicroTemplateVC::passValue(const std::string& text, const std::string& type) {
    const auto textBlock = [&text] {
        auto block = std::make_shared<MCNewAddContentInfo>();
        block->type = MCNewAddContentInfo::kTypeText;
        block->content = text;
        auto frame = std::make_shared<MCAddTextFrame>();
        frame->setInfo(block);
        return frame;
    };
    if (type == "0") {
        activityRule = text;
        if (ruleTextView_) ruleTextView_->setText(text);
        // Measured again before the layout, since a longer or shorter rule moves the header's
        // lower edge and with it the rows.
        ruleHeight = ruleHeightFor(activityRule);
        layoutRuleArea();
    } else if (type == "1") {
        dataSource.push_back(textBlock());
        tableView_->reloadData();
    } else if (type == "2") {
        // The index dates from the tap that opened the text editor. If it no longer names a row,
        // the text is dropped and the blocks stay as they are.
        if (selectIndex < 0 || static_cast<std::size_t>(selectIndex) >= dataSource.size()) return;
        // The row gets a fresh block and frame instead of a changed text, so its height is that of
        // the new content.
        dataSource[static_cast<std::size_t>(selectIndex)] = textBlock();
        tableView_->reloadData();
    }
}

void MCEditeMicroTemplateVC::addTextOrImage() {
    if (isSaving()) return;
    auto popup = MCAddTextOrImageView::initView();
    // The choice comes back through viewAddText or viewAddImage, which open the text editor or the
    // picker.
    popup->delegate = shared(static_cast<MCAddTextOrImageViewDelegate*>(this));
    popup->show();
}

void MCEditeMicroTemplateVC::viewAddText(MCAddTextOrImageView&, UIView&) { openTextEditor(std::nullopt, "1"); }

void MCEditeMicroTemplateVC::viewAddImage(MCAddTextOrImageView&, UIView&) {
    isModifyHeadImgae = 1;
    presentPicker();
}

void MCEditeMicroTemplateVC::view(MCAddTextCell&, UIButton&, const std::shared_ptr<MCAddTextFrame>& frame) {
    if (isSaving()) return;
    // Searched by the frame's pointer and not by a row number: a row may have moved since its cell
    // was filled, and two blocks with equal text remain distinct.
    const auto it = std::find(dataSource.begin(), dataSource.end(), frame);
    if (it == dataSource.end()) return;
    dataSource.erase(it);
    tableView_->reloadData();
}

// The height handed in is not used. The reload asks heightForRowAtIndexPath again, which reads the
// cellHeight held by the frame.
void MCEditeMicroTemplateVC::view(MCAddTextCell&, double) { tableView_->reloadData(); }

NSInteger MCEditeMicroTemplateVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dataSource.size());
}

std::shared_ptr<UITableViewCell> MCEditeMicroTemplateVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                              const NSIndexPath& path) {
    auto cell = MCAddTextCell::cellWithTabelView(tableView, currentTemplate);
    cell->delegate = shared(static_cast<MCAddTextCellDelegate*>(this));
    const auto row = static_cast<std::size_t>(path.row);
    // A row past the end gets a cell without data, matching the height of 0 that
    // heightForRowAtIndexPath gives it.
    cell->setDataFrame(row < dataSource.size() ? dataSource[row] : nullptr);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    return cell;
}

std::optional<double> MCEditeMicroTemplateVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath& path) {
    const auto row = static_cast<std::size_t>(path.row);
    return row < dataSource.size() ? dataSource[row]->cellHeight : 0.0;
}

void MCEditeMicroTemplateVC::didSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) {
    if (isSaving()) return;
    // Remembered for passValue, which gets only the text and the type "2" back and would not know
    // the row. A picture row sets it as well but opens nothing.
    selectIndex = path.row;
    const auto row = static_cast<std::size_t>(path.row);
    if (row >= dataSource.size()) return;
    const auto info = dataSource[row]->info();
    if (info && info->isText()) openTextEditor(info->content, "2");
}

// ---- saving --------------------------------------------------------------

void MCEditeMicroTemplateVC::post(const char* name) {
    // The screen names itself as the sender, which is what the observers of the two upload steps
    // filter by.
    NSNotificationCenter::defaultCenter().postNotificationName(name, shared_from_this());
}

// saveHud_ changes hands during a save, from the uploads' HUD to that of the draft or the
// publication. Reading the current one makes all these steps count as one running save.
bool MCEditeMicroTemplateVC::isSaving() const { return KQChangeRunning(saveHud_); }

void MCEditeMicroTemplateVC::failSave(const std::string& text) {
    // Moves to a new round first, so that uploads of this save still under way find another number
    // when they answer and can neither fail it again nor carry it on.
    ++saveRound_;
    hideWithError(hud, text);
}

// The image must not be null, since it is dereferenced on the background queue; both callers test
// it beforehand. done gets the success flag and, when the upload worked, the path that goes into
// the page.
void MCEditeMicroTemplateVC::uploadPicture(const UIImagePtr& image, bool header,
                                           std::function<void(bool, const std::string&)> done) {
    // Compression leaves the main thread; the upload starts from the main
    // queue (while the screen lives) and answers there.
    auto send = KQWhileAlive(this, [header, url = imgUrl, done = std::move(done)](
                                       const auto&, const MCPromotionPictureUpload::Compressed& compressed) {
        MCPromotionPictureUpload::upload(url, compressed,
                                         header ? std::string("header.jpg")
                                                : MCPromotionPictureUpload::blockFileName(compressed.quality),
                                         done);
    });
    GlobalQueue::async([image, send = std::move(send)]() mutable {
        auto compressed = MCPromotionPictureUpload::compress(*image);
        MainQueue::async([compressed = std::move(compressed), send = std::move(send)] { send(compressed); });
    });
}

void MCEditeMicroTemplateVC::nextClick() {
    if (isSaving()) return;
    if (saveRefusal_) {
        showTextHud(*saveRefusal_, view(), kRefusalTime);
        return;
    }
    // Every answer compares this number with saveRound_. If save 1 fails, the round becomes 2 and
    // the next tap starts round 3; a late answer still carrying 1 is then ignored.
    const int round = ++saveRound_;
    saveHud_ = replaceChangeHud(hud, kSubmittingText, view());
    if (!headImage) {
        // Without a newly chosen picture the step counts as done at once, and the save goes on by
        // the same route as after an upload.
        post(kHeaderUploadedNotification);
        return;
    }
    uploadPicture(
        headImage, true,
        KQWhileAlive(this, [round](const auto& self, bool ok, const std::string& path) {
            if (self->saveRound_ != round) return;
            if (!ok) return self->failSave(kHeaderUploadFailedText);
            // headImage is kept, so a later save uploads the picture again and overwrites this
            // path.
            self->headImageUrl = path;
            self->post(kHeaderUploadedNotification);
        }));
}

void MCEditeMicroTemplateVC::uploadBlocks() {
    std::vector<std::shared_ptr<MCNewAddContentInfo>> pictures;
    for (const auto& frame : dataSource) {
        const auto info = frame ? frame->info() : nullptr;
        // Picture blocks that came from the server have a path but no image and need no upload.
        if (info && !info->isText() && info->image) pictures.push_back(info);
    }
    // With no picture to send no upload would ever answer, so the next step has to be announced
    // here or the save would hang.
    if (pictures.empty()) {
        post(kBlocksUploadedNotification);
        return;
    }
    struct Count {
        std::size_t answered = 0;
        bool failed = false;
    };
    // Shared by the callbacks of all uploads in this round. They answer on the main queue, so the
    // plain counters need no lock.
    auto count = std::make_shared<Count>();
    const std::size_t total = pictures.size();
    const int round = saveRound_;
    for (const auto& info : pictures) {
        uploadPicture(info->image, false,
                      KQWhileAlive(this, [round, count, total, info](const auto& self, bool ok, const std::string& path) {
                              if (self->saveRound_ != round) return;
                              // info is the object the row itself holds, so pageParam later reads
                              // the path from the block without any further copying.
                              if (ok) info->content = path;
                              else count->failed = true;
                              // With three pictures of which the second fails, the first two
                              // answers return here and the third reports the failure. The error
                              // is thus shown once, after the last answer.
                              if (++count->answered < total) return;
                              // Every upload has answered: the page goes only when all arrived.
                              if (count->failed) return self->failSave(kBlockUploadFailedText);
                              self->post(kBlocksUploadedNotification);
                          }));
    }
}

namespace {

using MCPromotionPage::publishOutcome;

// A page as the server holds it, by the names of the editor's content
// (pageContent): its rule, header picture path and blocks.
Json heldPageFields(const MCGetReturnCouponDataInfo& page) {
    // The field names must match those takeFoundPage looks for, and absent values become empty
    // strings just as in pageContent, so the two can be compared.
    Json blocks = Json::array();
    for (const auto& b : page.news.value_or(std::vector<std::shared_ptr<MCNewAddContentInfo>>{}))
        if (b) blocks.push_back({{"type", b->type.value_or("")}, {"content", b->content.value_or("")}});
    return {{"activityRule", page.activityRule.value_or("")}, {"header", page.imageUrl.value_or("")}, {"blocks", blocks}};
}

// The page of the last publication sent, by any editor.
std::optional<MCSavePreviewParam>& lastPublishedPage() {
    // Kept outside the editors because a publication's outcome may still be unknown when its
    // editor has been closed; the next editor's check then needs that page. Empty until the first
    // publication.
    static std::optional<MCSavePreviewParam> page;
    return page;
}

} // namespace

void MCEditeMicroTemplateVC::watchFoundPage() {
    // The watch gets two functions: one reads the page as it stands now, the other takes over what
    // was found. Parsing without exceptions turns unreadable content into a discarded value
    // instead of a throw.
    pageFound_.watch(
        *this, kMCStoreFoundChange, MCAboutStoreRecord({kMCStorePromotion}),
        [this] { return Json::parse(pageContent(), nullptr, false); },
        [this](const Json& told) { takeFoundPage(told); });
}

void MCEditeMicroTemplateVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    pageFound_.shown();
    // A publication whose wait was stopped on an earlier editor is checked again.
    publishOutcome().screenShown();
}

// Has to be called after the uploads: a picture chosen here has an empty content until its path
// has arrived, and headImageUrl still names the former header.
MCSavePreviewParam MCEditeMicroTemplateVC::pageParam() const {
    MCSavePreviewParam param;
    param.templateId = currentTemplateId;
    param.activityRule = activityRule;
    param.imageUrl = headImageUrl;
    std::vector<std::shared_ptr<MCNewAddContentInfo>> blocks;
    for (const auto& frame : dataSource)
        if (frame) blocks.push_back(frame->info());
    param.news = MCSavePreviewParam::newsWithBlocks(blocks);
    return param;
}

void MCEditeMicroTemplateVC::sendPage() {
    // Reached only after both upload steps. The first set-up sends a draft and opens the preview;
    // other modes publish, after the audit notice where it has to be shown.
    if (from == MCPromotionPage::kFromTemplateFirst) {
        // One object is both sent and handed to the preview, so the preview works with exactly the
        // page that went out, even if the editor changes meanwhile.
        auto param = std::make_shared<MCSavePreviewParam>(pageParam());
        // A draft sent again only replaces the draft: its lost answer keeps
        // the failure text, and 不再等待 only lets go of it.
        // The uploads' HUD gives way to the draft's.
        if (hud) {
            hud->removeFromSuperViewOnHide = true;
            hud->hide(false);
        }
        draftOutcome_.change(
            *this,
            {.busyText = kSubmittingText,
             .kind = MCChangeKind::RepeatHarmless,
             .content = pageContent(),
             .check = MCDeclaredCheck::repeatHarmless(),
             .send = [param](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
                 return MCAccountManager::sharedInstance()->savePreviewWithParam(
                     reply.permit(), *param, [reply](const std::string& code, const std::optional<std::string>& previewUrl) {
                         // Asked before the code is judged, so that a lost answer is treated as
                         // unknown and not as a refusal by the server.
                         if (reply.unknown(code)) return;
                         if (!isMCHttpSucces(code)) return reply.failed(kDraftFailedText);
                         // Stored before happened() is called, because the step after success
                         // reads previewUrl_ to fill the preview screen.
                         if (auto self = reply.screen<MCEditeMicroTemplateVC>()) self->previewUrl_ = previewUrl;
                         reply.happened();
                     });
             },
             .happened =
                 [this, param](const MCChangeOutcome::Hud& shown) {
                     if (shown) shown->hide(true);
                     auto preview = MCScreenAs<MCPreviewReturnCouponVC>(
                         UIStoryboard::storyboardWithName(MCPromotionPage::kStoryboard)
                             ->instantiateViewControllerWithIdentifier(MCPromotionPage::kPreviewIdentifier));
                     if (!preview) return;
                     preview->params = param;
                     preview->from = MCPromotionPage::kFromNotExtent;
                     preview->previewUrl = previewUrl_;
                     if (auto nav = navigationController()) nav->pushViewController(preview, true);
                 },
             .ended = [this] { ++saveRound_; }});
        // Takes over the outcome's HUD, so that isSaving keeps answering for the request now under
        // way instead of for the finished uploads.
        hud = draftOutcome_.hud();
        saveHud_ = hud;
        return;
    }
    // When the notice is shown the save pauses, and the notice's button carries it on in the
    // function below; otherwise the page is published straight away.
    if (!MCPromotionPage::showAuditNotice(shared(static_cast<MCAuditViewDelegate*>(this)))) saveTemplate();
}

void MCEditeMicroTemplateVC::view(MCAuditView& popup, UIButton&) {
    MCPromotionPage::rememberAuditNotice(popup);
    saveTemplate();
}

int MCEditeMicroTemplateVC::pictureSerial(const UIImagePtr& image) {
    // Pictures are held weakly, so the list does not keep a replaced one in memory. The image
    // passed in must not be null, as it would equal an expired entry.
    for (const auto& [picture, serial] : pictureSerials_)
        if (picture.lock() == image) return serial;
    // Numbered across editors: a page's content names a picture of this
    // editor, never one another editor chose under the same number.
    static int serials = 0;
    // Asking again for the same picture gives the same number, and another picture gets the next
    // one, so equal numbers mean the same picture.
    const int serial = ++serials;
    pictureSerials_.emplace_back(image, serial);
    return serial;
}

std::string MCEditeMicroTemplateVC::pageContent() {
    // A picture chosen here is uploaded again by every save, under a new
    // path: it is named by the picture itself.
    auto picture = [this](const UIImagePtr& image, const std::optional<std::string>& path) {
        // A chosen picture appears as {"chosen": 3}, one from the server as its path. An unchanged
        // page therefore gives the same content at every save, although its upload paths differ.
        return image ? Json{{"chosen", pictureSerial(image)}} : Json(path.value_or(""));
    };
    Json blocks = Json::array();
    for (const auto& frame : dataSource) {
        const auto info = frame ? frame->info() : nullptr;
        // A frame without a block is left out here.
        if (!info) continue;
        blocks.push_back({{"type", info->type.value_or("")},
                          {"content", info->isText() ? Json(info->content.value_or("")) : picture(info->image, info->content)}});
    }
    return MCPromotionPage::publicationContent(currentTemplateId.value_or(""), activityRule.value_or(""),
                                               picture(headImage, headImageUrl), blocks);
}

void MCEditeMicroTemplateVC::saveTemplate() {
    // What the send carries is read as it goes: a page found published by
    // the check before it (上次提交已保存) has gone into what the person has
    // not changed, here as on the editor.
    auto sending = std::make_shared<MCSavePreviewParam>(pageParam());
    // Shared with takeFoundPage, which may still replace the page's content before the request
    // goes; the send below reads the object at that moment.
    sendingPage_ = sending;
    const MCSavePreviewParam& page = *sending;
    // A lost answer is found out from the page the server holds. While an
    // earlier page's outcome is unknown, its pictures may stand under the
    // paths of that send: this save uploaded them again.
    std::optional<MCSavePreviewParam> earlier = publishOutcome().pending() ? lastPublishedPage() : std::nullopt;
    // Written only after `earlier` was read, which would otherwise be the new page and no longer
    // the one with the unknown outcome.
    lastPublishedPage() = page;
    // The uploads' HUD gives way to the page's.
    if (hud) {
        hud->removeFromSuperViewOnHide = true;
        hud->hide(false);
    }
    publishOutcome().change(
        *this,
        {.busyText = kSubmittingText,
         .kind = MCChangeKind::Update,
         .contentNow = [this] { return pageContent(); },
         // The page as the editor holds it when the request goes (a finding
         // taken by the check before it is part of it).
         .contentAtSend =
             [editor = weak_from_this(), tapped = pageContent()] {
                 // If the editor is gone by the time the request goes, the content taken at the
                 // tap stands in for it.
                 auto self = std::dynamic_pointer_cast<MCEditeMicroTemplateVC>(editor.lock());
                 return self ? self->pageContent() : tapped;
             },
         .check = [sending, earlier, finder = weak_from_this()](MCChangeOutcome::Found found) {
             return MCActivityCheck::page(
                 found, [page = *sending, earlier, finder](const MCGetReturnCouponDataInfo& held) {
                     // `page` is a copy made when the check starts, so a later change of the
                     // sending page does not alter what this check compares.
                     const bool holds = MCActivityCheck::pageHolds(held, page, earlier);
                     // Told with the page found: another editor takes it into
                     // what the person has not changed there.
                     if (holds)
                         MCTellFoundChange(kMCStoreFoundChange, finder.lock().get(),
                                           {{"record", kMCStorePromotion}, {"found", heldPageFields(held)}});
                     return holds;
                 });
         },
         .send = [sending](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCAccountManager::sharedInstance()->saveReturnCouponWebTemplateWithParam(
                 reply.permit(), *sending, [reply](const std::string& code) {
                     if (reply.unknown(code)) return;
                     // Has its own notice, so it is sorted out before the general test for
                     // failure.
                     if (code == "-2") return MCPromotionPage::showUnderReview(reply.hud());
                     if (!isMCHttpSucces(code)) return reply.failed(kSaveFailedText);
                     reply.happened();
                 });
         },
         .successText = kSavedText,
         .happened =
             [this](const MCChangeOutcome::Hud&) {
                 // The opener is told before the editor is popped, so it can reload while the
                 // editor still covers it.
                 if (auto d = delegate.lock()) d->reloadviewFromChange(MCPromotionPage::kFromHasExtent);
                 if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
             },
         .ended = [this] { ++saveRound_; }});
    hud = publishOutcome().hud();
    saveHud_ = hud;
}

void MCEditeMicroTemplateVC::takeFoundPage(const Json& told) {
    // News without a "found" part becomes a null value, which holds no fields to take.
    const Json found = told.is_object() ? told.value("found", Json()) : Json();
    bool header = false, blocks = false;
    pageFound_.takeValues(found, [&](const std::string& field, const Json& value) {
        if (field == "activityRule" && value.is_string()) {
            activityRule = value.get<std::string>();
            header = true;
        } else if (field == "header" && value.is_string()) {
            headImageUrl = value.get<std::string>();
            // The chosen picture has to go along with the old path: if it stayed, the next save
            // would upload it and put it over the header just taken.
            headImage = nullptr;
            header = true;
        } else if (field == "blocks" && value.is_array()) {
            // The blocks are replaced as a whole, not merged one by one. The new ones hold a path
            // or a text but no image, so a later save uploads nothing for them.
            dataSource.clear();
            for (const auto& b : value) {
                auto info = std::make_shared<MCNewAddContentInfo>();
                info->type = b.value("type", "");
                info->content = b.value("content", "");
                auto frame = std::make_shared<MCAddTextFrame>();
                frame->setInfo(info);
                dataSource.push_back(frame);
            }
            blocks = true;
        }
    });
    // Rebuilds the header for a new rule as well as for a new picture, since it reads both fields;
    // done once even if both have changed.
    if (header) setTableViewHeader();
    if (blocks) tableView_->reloadData();
    // Into the publication under way too, while it is this editor's.
    if ((header || blocks) && sendingPage_ && publishOutcome().running()) *sendingPage_ = pageParam();
}

void MCEditeMicroTemplateVC::notificationHandler(const NSNotification& notification) {
    // Closes the editor whether or not a save is running, and therefore comes before the test for
    // one. There is no animation.
    if (notification.name == MCPromotionPage::kAuditSuccessNotification) {
        if (auto nav = navigationController()) nav->popViewControllerAnimated(false);
        return;
    }
    if (!isSaving()) return;
    // The steps may be posted from anywhere; the screen moves on from the
    // main queue.
    const bool header = notification.name == kHeaderUploadedNotification;
    // Noted when the step is posted and compared when the queue gets to it: a save that failed or
    // ended in between is not carried on by its own leftover step.
    const int round = saveRound_;
    MainQueue::async(KQWhileAlive(this, [header, round](const auto& self) {
        if (self->saveRound_ != round || !self->isSaving()) return;
        if (header)
            self->uploadBlocks();
        else
            self->sendPage();
    }));
}
