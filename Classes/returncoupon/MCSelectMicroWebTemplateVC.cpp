/*
 * Loads the templates when the view loads, marks the one named by the reply and draws the grid and
 * the large picture from that choice. The choice is held three times, as isSelected on the
 * template objects, as currentTemplate and as currentTemplateId, and both the reply and a tap
 * update all three together. The button then either fills and pushes the editor or runs the choice
 * through a change outcome that belongs to the page rather than to this object. That outcome
 * decides between checking and sending, and its success closes the screen.
 */
#include "Classes/returncoupon/MCSelectMicroWebTemplateVC.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/returncoupon/MCActivityCheck.h"

#include "Classes/core/MCAccountManager.h"
#include "Classes/returncoupon/MCGetReturnTemplates.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/MCScreenAs.h"
#include "Classes/returncoupon/MCEditeMicroTemplateInput.h"
#include "Classes/returncoupon/MCSelectMicroTemplateCell.h"
#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {

constexpr const char* kLoadingText = "正在获取返券活动模板,请稍候...";
constexpr const char* kLoadFailedText = "获取返券活动模板失败!";
constexpr const char* kTemplateSubmittingText = "正在提交，请稍候...";
constexpr const char* kChangedText = "更换模板成功!";
constexpr const char* kChangeFailedText = "更换模板失败!";
// The large picture takes this share of the view's height; the grid the rest.
constexpr double kPictureShare = 0.55;

} // namespace

void MCSelectMicroWebTemplateVC::registerStoryboard() {
    MCRegisterScreen<MCSelectMicroWebTemplateVC>(MCPromotionPage::kStoryboard, kStoryboardIdentifier);
}

MCSelectMicroWebTemplateVC::~MCSelectMicroWebTemplateVC() {
    // A controller released before its view loaded has neither an observer nor a picture view,
    // hence both tests.
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
    if (imageView_) cancelImageLoad(*imageView_);
}

void MCSelectMicroWebTemplateVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
    imageView_ = std::make_shared<UIImageView>();
    imageView_->setContentMode(UIViewContentMode::ScaleAspectFit);
    imageView_->setClipsToBounds(true);
    root->addSubview(imageView_);

    layout_ = std::make_shared<UICollectionViewFlowLayout>();
    layout_->itemSize = CGSizeMake(MCSelectMicroTemplateCell::kWidth, MCSelectMicroTemplateCell::kHeight);
    // With these spacings and insets three columns need 5 + 3 * 116 + 2 * 3 + 5 = 364 points, so a
    // width of 375 shows three and 320 shows two.
    layout_->minimumInteritemSpacing = 3;
    layout_->minimumLineSpacing = 6;
    layout_->sectionInset = UIEdgeInsetsMake(20, 5, 0, 5);
    collectionView_ = std::make_shared<UICollectionView>(CGRectZero, layout_);
    collectionView_->setBackgroundColor(UIColor::whiteColor());
    collectionView_->registerCellFactory(MCSelectMicroTemplateCell::kReuseIdentifier,
                                         [] { return std::make_shared<MCSelectMicroTemplateCell>(); });
    collectionView_->setDataSource(static_cast<UICollectionViewDataSource*>(this));
    collectionView_->setDelegate(static_cast<UICollectionViewDelegate*>(this));
    root->addSubview(collectionView_);
    setView(root);
}

void MCSelectMicroWebTemplateVC::viewDidLayoutSubviews() {
    const CGSize size = view()->bounds().size;
    // Rounded down so that picture area and grid meet on a whole point. A height of 568 gives 312:
    // the picture runs from y 10 to 302 and the grid takes the remaining 256.
    const double pictureHeight = std::floor(size.height * kPictureShare);
    imageView_->setFrame(CGRectMake(20, 10, size.width - 40, pictureHeight - 20));
    collectionView_->setFrame(CGRectMake(0, pictureHeight, size.width, size.height - pictureHeight));
}

void MCSelectMicroWebTemplateVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // The mode is read here for title and button and again in nextClick, so `from` has to be set
    // before the view loads and left alone afterwards.
    setTitle(std::string(isChangeMode() ? "更换主题" : "选择主题"));
    nextItem_ = UIBarButtonItem::itemWithTitle(
        isChangeMode() ? "确定" : "下一步", UIBarButtonItemStyle::Done,
        KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->nextClick(); }));
    navigationItem()->setRightBarButtonItem(nextItem_);

    returnTemplates.clear();
    // Taken before initData, because the pictures drawn from its reply get their server address
    // from this account.
    account = MCAccount::currentAccount();
    initData();

    NSNotificationCenter::defaultCenter().addObserver(
        this, kAuditSuccessNotification, nullptr,
        KQWhileAlive(this, [](const auto& self, const NSNotification& n) { self->notificationHandler(n); }));
    // Tells the destructor that there is an observer to remove.
    observing_ = true;
}

void MCSelectMicroWebTemplateVC::initData() {
    replaceHud(hud, kLoadingText, view());
    MCAccountManager::sharedInstance()->getReturnCouponTemplateWithCallback(KQWhileAlive(this, [](const auto& self, const std::string& code, const std::shared_ptr<MCGetReturnTemplates>& reply) {
            // On failure the list and the choice stay as they were, and the message replaces the
            // loading text in the same HUD.
            if (!isMCHttpSucces(code) || !reply) {
                hideWithError(self->hud, kLoadFailedText);
                return;
            }
            self->activityRule = reply->activityRule;
            // Has to be set before initImageView, which looks for this id in the list.
            self->currentTemplateId = reply->templateId;
            self->returnTemplates.clear();
            // Null entries are dropped here, so the loops over returnTemplates can use each
            // element without a test. A reply without data gives an empty list.
            for (const auto& t : reply->data.value_or(std::vector<std::shared_ptr<MCReturnTemplateInfo>>{}))
                if (t) self->returnTemplates.push_back(t);
            if (self->hud) self->hud->hide(true);
            self->initImageView();
        }));
}

void MCSelectMicroWebTemplateVC::initImageView() {
    // Cleared first, so a reloaded list without the current id does not leave a template of the
    // former list as the choice.
    currentTemplate = nullptr;
    for (const auto& t : returnTemplates) {
        // Two empty optionals compare equal. Without has_value a template lacking an id would be
        // marked whenever the reply names no current template.
        t->isSelected = t->id.has_value() && t->id == currentTemplateId;
        if (t->isSelected) currentTemplate = t;
    }
    showLargePicture();
    collectionView_->reloadData();
}

void MCSelectMicroWebTemplateVC::showLargePicture() {
    // Without a current template the URL is empty as well, so this call also replaces the picture
    // of an earlier choice.
    setImageWithURL(*imageView_, currentTemplate ? MCReturnTemplateInfo::nodePictureURL(
                                                       account ? account->appNodeUrl : std::nullopt,
                                                       currentTemplate->templateImageUrl)
                                                 : std::nullopt);
}

NSInteger MCSelectMicroWebTemplateVC::numberOfItemsInSection(UICollectionView&, NSInteger) {
    return static_cast<NSInteger>(returnTemplates.size());
}

std::shared_ptr<UICollectionViewCell> MCSelectMicroWebTemplateVC::cellForItemAtIndexPath(
    UICollectionView& collectionView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MCSelectMicroTemplateCell>(
        collectionView.dequeueReusableCellWithReuseIdentifier(MCSelectMicroTemplateCell::kReuseIdentifier, indexPath));
    // The grid gets a cell even when the dequeued one is missing or of another class.
    if (!cell) cell = std::make_shared<MCSelectMicroTemplateCell>();
    const auto item = static_cast<std::size_t>(indexPath.item());
    // An index past the end of the list shows an empty cell instead of reading outside the vector.
    cell->showTemplate(item < returnTemplates.size() ? returnTemplates[item] : nullptr,
                       account ? account->appNodeUrl : std::nullopt);
    return cell;
}

void MCSelectMicroWebTemplateVC::didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& indexPath) {
    const auto item = static_cast<std::size_t>(indexPath.item());
    // The cast turns a negative item into a very large number, so this one comparison refuses both
    // ends of the range.
    if (item >= returnTemplates.size()) return;
    const auto tapped = returnTemplates[item];
    // The marks go by id, so templates sharing the tapped id are marked too, while currentTemplate
    // becomes exactly the tapped one.
    for (const auto& t : returnTemplates) t->isSelected = t->id == tapped->id;
    collectionView_->reloadData();
    currentTemplate = tapped;
    currentTemplateId = tapped->id;
    showLargePicture();
}

std::optional<CGSize> MCSelectMicroWebTemplateVC::sizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&,
                                                                         const NSIndexPath&) {
    // The same size as itemSize in loadView; change both together.
    return CGSizeMake(MCSelectMicroTemplateCell::kWidth, MCSelectMicroTemplateCell::kHeight);
}

std::optional<UIEdgeInsets> MCSelectMicroWebTemplateVC::insetForSectionAtIndex(UICollectionView&,
                                                                               UICollectionViewLayout&, NSInteger) {
    // The same insets as sectionInset in loadView; change both together.
    return UIEdgeInsetsMake(20, 5, 0, 5);
}

void MCSelectMicroWebTemplateVC::nextClick() {
    if (isChangeMode()) return changeTemplate();
    auto editor = UIStoryboard::storyboardWithName(MCPromotionPage::kStoryboard)->instantiateViewControllerWithIdentifier(
        kEditorIdentifier);
    auto input = MCScreenAs<MCEditeMicroTemplateInput>(editor);
    // If the storyboard's screen does not take the editor's input, nothing is pushed and this
    // screen stays.
    if (!input) return;
    // Filled before the push, so the editor has its values by the time it is shown.
    input->setActivityRule(activityRule);
    input->setCurrentTemplateId(currentTemplateId);
    input->setCurrentTemplate(currentTemplate);
    input->setFrom(kFromTemplateFirst);
    if (auto nav = navigationController()) nav->pushViewController(editor, true);
}

// Asks the page's shared record, so a change begun by an earlier chooser counts as running here
// too.
bool MCSelectMicroWebTemplateVC::isChanging() const { return MCRecordKey::promotionTemplate().outcome().running(); }

void MCSelectMicroWebTemplateVC::changeTemplate() {
    // One change at a time: a second tap while the first is answered would
    // go back twice.
    if (isChanging()) return;
    // The change's HUD takes the place of the screen's own.
    if (hud) hud->hide(false);
    // A copy for the closures below: a tap in the grid while the change runs alters
    // currentTemplateId, but not what is sent or later checked.
    const std::optional<std::string> chosen = currentTemplateId;
    // A choice holds no edit beyond itself: what a tap sends is its content.
    // It belongs to the store's page, not to this chooser: one opened afresh
    // after 不再等待 checks the earlier choice before it sends.
    MCChangeOutcome& outcome = MCRecordKey::promotionTemplate().outcome();
    outcome.change(
        *this,
        {.busyText = kTemplateSubmittingText,
         .kind = MCChangeKind::Update,
         .content = MCContentKey({{"templateId", chosen.value_or("")}}),
         .label = chosen.value_or(""),
         // A lost answer is found out from the template the server has
         // chosen, as this screen loads it.
         .check = [chosen](MCChangeOutcome::Found found) { return MCActivityCheck::chosenTemplate(found, chosen); },
         .send = [chosen](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             // The permit comes from the outcome, so the request is tied to the change that was
             // started here.
             return MCAccountManager::sharedInstance()->changeTemplateWithParam(reply.permit(), chosen, [reply](const std::string& code) {
                 // This test comes before the success test: a code that leaves the result open is
                 // reported neither as done nor as failed, and the check above can settle it
                 // later.
                 if (reply.unknown(code)) return;
                 if (isMCHttpSucces(code))
                     reply.happened();
                 else
                     reply.failed(kChangeFailedText);
             });
         },
         .successText = kChangedText,
         .happened = [this](const MCChangeOutcome::Hud&) {
             // The delegate is told before the pop, while this screen is still on the navigation
             // stack; the pop may release it.
             if (auto d = delegate.lock()) d->reloadviewFromChange(MCPromotionPage::kFromHasExtent);
             if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
         }});
    // Kept so that the next change can hide this HUD before showing its own.
    hud = outcome.hud();
}

void MCSelectMicroWebTemplateVC::notificationHandler(const NSNotification&) {
    // Does nothing when the screen is in no navigation stack. Unlike the return after a change,
    // this one is not animated.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(false);
}
