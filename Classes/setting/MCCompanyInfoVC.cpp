#include "Classes/setting/MCCompanyInfoVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/setting/MCCompanyInfo.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCFoundChange.h"
#include "Classes/kits/MCRecordFields.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIImage+KTExtenstion.h"
#include "Classes/setting/MCCompanyInfoCell.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"

namespace {

constexpr const char* kCellIdentifier = "companyInfoCell";
constexpr double kQRSide = 100;
constexpr double kMessageSeconds = 0.75;
constexpr double kAlbumMessageSeconds = 0.65;

using Profile = MCCompanyInfoVC::Profile;
using ProfileFields = MCRecordFields<Profile, MCCompanyInfo>;

// The profile's fields, once: the form's rows in this order, what a save
// sends and compares, what a finding names, what is kept on disk.
const ProfileFields& profileFields() {
    static const ProfileFields fields{
        ProfileFields::text("short_name", &Profile::name, &MCCompanyInfo::short_name, "info.short_name"),
        ProfileFields::text("areaID", &Profile::areaID, &MCCompanyInfo::areaID, "areaID"),
        ProfileFields::text("tel", &Profile::tel, &MCCompanyInfo::tel, "info.tel"),
        ProfileFields::text("address", &Profile::address, &MCCompanyInfo::address, "info.address"),
    };
    return fields;
}

// The rows, in the fields' order.
struct Row {
    const char* title;
    const char* emptyMessage;
};
constexpr Row kRows[4] = {
    {"企业名称", "企业名称不能为空"},
    {"企业区号", "企业区号不能为空"},
    {"企业电话", "企业电话不能为空"},
    {"联系地址", "企业地址不能为空"},
};

// A save of the profile belongs to the store's profile, not to this screen:
// after 不再等待 and back, 企业资料 opened again checks the earlier save before
// it sends its own.
MCChangeOutcome& companyProfileOutcome() { return MCRecordKey::storeProfile().outcome(); }

UIColorPtr lineGrey() { return UIColor::colorWithRed(230 / 255.0, 230 / 255.0, 230 / 255.0, 1); }

} // namespace

void MCCompanyInfoVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName("Setting");
    if (!sb->hasViewController("MCCompanyInfoVC"))
        sb->registerViewController("MCCompanyInfoVC", [] { return std::make_shared<MCCompanyInfoVC>(); });
}

void MCCompanyInfoVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("企业资料"));
    view()->setBackgroundColor(UIColor::whiteColor());

    auto save = UIButton::buttonWithType(UIButtonType::Custom);
    save->setFrame(CGRectMake(0, 0, 40, 40));
    save->setTitle(std::string("保存"), UIControlStateNormal);
    save->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    save->setAdjustsImageWhenHighlighted(false);
    save->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->saveButtonClickedAction(); }),
        UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithCustomView(save));
    saveButton_ = save;

    if (!myTableView) myTableView = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Plain);
    auto self = std::static_pointer_cast<MCCompanyInfoVC>(shared_from_this());
    myTableView->setDataSource(std::shared_ptr<UITableViewDataSource>(self, static_cast<UITableViewDataSource*>(self.get())));
    myTableView->setDelegate(std::shared_ptr<UITableViewDelegate>(self, static_cast<UITableViewDelegate*>(self.get())));
    myTableView->setOpaque(false);
    myTableView->setBackgroundColor(UIColor::whiteColor());
    myTableView->setBackgroundView(nullptr);
    myTableView->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    myTableView->setBounces(false);
    myTableView->setFrame(view()->bounds());
    myTableView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view()->addSubview(myTableView);

    foundFields_.watch(
        *this, kMCStoreFoundChange, MCAboutStoreRecord({kMCStoreProfile}), [this] { return formFields(); },
        [this](const Json& told) { takeFoundProfile(told); });
    getCompanyInfo();
}

void MCCompanyInfoVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    foundFields_.shown();
}

void MCCompanyInfoVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    // A save whose wait was stopped on an earlier 企业资料 is checked again.
    companyProfileOutcome().screenShown();
}

void MCCompanyInfoVC::getCompanyInfo() {
    auto hud = showHud("正在获取企业信息，请稍候...", view());
    // The HUD is taken down whether or not the screen is still there.
    auto show = KQWhileAlive(this, [](const auto& self, const std::shared_ptr<MCCompanyInfo>& record) {
        self->info = record;
        self->values_ = profileFields().valuesOf(*record);
        self->myTableView->reloadData();
        self->foundFields_.opened();
    });
    MCAccountManager::sharedInstance()->getCompanyInfoWithCallback(
        [show, hud](const std::string& code, const std::shared_ptr<MCCompanyInfo>& record) {
            if (code != "00" || !record) {
                hideWithError(hud, "获取企业信息失败");
                return;
            }
            if (hud) hud->hide(true);
            show(record);
        });
}

std::shared_ptr<UITableViewCell> MCCompanyInfoVC::cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<MCCompanyInfoCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<MCCompanyInfoCell>(UITableViewCellStyle::Subtitle, kCellIdentifier);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    cell->addBottomSeparatorWithBottom(0, 0, 0, 1, lineGrey());
    const std::size_t row = static_cast<std::size_t>(indexPath.row);
    const auto& fields = profileFields().fields();
    if (row >= fields.size()) return cell;
    cell->myTitleLabel->setText(std::string(kRows[row].title));
    cell->mySubTextField->setText(fields[row].get(values_).get<std::string>());
    cell->onTextChanged = KQWhileAlive(this, [row](const auto& self, const std::string& text) {
        profileFields().fields()[row].set(self->values_, Json(text));
    });
    return cell;
}

std::shared_ptr<UIView> MCCompanyInfoVC::viewForFooterInSection(UITableView&, NSInteger) {
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto footer = std::make_shared<UIView>(CGRectMake(0, 0, width, 240));

    auto title = std::make_shared<UILabel>(CGRectMake(20, 0, width - 20, 30));
    title->setText(std::string("微官网"));
    title->setTextColor(UIColor::lightGrayColor());
    title->setFont(UIFont::systemFontOfSize(14));
    title->setTextAlignment(NSTextAlignment::Left);
    footer->addSubview(title);

    // The micro-site of the store: its path needs the fetched profile.
    qrCodeStr.clear();
    // A profile without its path keeps the empty text rather than point at the site's root.
    if (info && info->domainHacks && !info->domainHacks->empty()) qrCodeStr = BuildSettings::mobileSiteHost() + *info->domainHacks;

    auto qr = UIButton::buttonWithType(UIButtonType::Custom);
    qr->setFrame(CGRectMake((width - kQRSide) / 2, 40, kQRSide, kQRSide));
    qr->setImage(imageWithQRCode(qrCodeStr, UIColor::blackColor(), kQRSide), UIControlStateNormal);
    qr->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->showQrCode(); }),
        UIControlEventTouchUpInside);
    footer->addSubview(qr);
    qrButton_ = qr;

    auto address = std::make_shared<UILabel>(CGRectMake(0, qr->frame().origin.y + 110, width, 20));
    address->setText(qrCodeStr);
    address->setTextAlignment(NSTextAlignment::Center);
    address->setTextColor(UIColor::lightGrayColor());
    address->setFont(UIFont::systemFontOfSize(14));
    footer->addSubview(address);

    auto line = std::make_shared<UIView>(CGRectMake(0, address->frame().origin.y + 30, width, 1));
    line->setBackgroundColor(lineGrey());
    footer->addSubview(line);
    return footer;
}

void MCCompanyInfoVC::showQrCode() {
    auto magnify = MCQRCodeMagnifyView::QRCodeMagnifyView();
    magnify->qrCodeStr = qrCodeStr;
    auto self = std::static_pointer_cast<MCCompanyInfoVC>(shared_from_this());
    magnify->delegate = std::shared_ptr<MCQRCodeMagnifyViewDeleate>(self, static_cast<MCQRCodeMagnifyViewDeleate*>(self.get()));
    std::shared_ptr<UIView> cover = UIApplication::sharedApplication().keyWindow();
    if (!cover) cover = view();
    magnify->showInView(cover.get());
    magnifyView_ = magnify;
}

void MCCompanyInfoVC::viewError(MCQRCodeMagnifyView&, const std::shared_ptr<NSError>& error) {
    showTextHud(error ? "保存失败..." : "保存完毕", view(), kAlbumMessageSeconds);
}

namespace {

// A saved name is the store's name in the account record and in the boss's
// company list.
void storeSavedName(const std::string& name) {
    auto account = MCAccount::currentAccount();
    account->entShortName = name;
    if (account->severalCompanyInfos && !account->severalCompanyInfos->empty()) {
        for (auto& company : *account->severalCompanyInfos)
            if (company && account->entId && company->entId == account->entId) {
                company->shortName = name;
                break;
            }
    }
    account->save();
}

// Did a save of `sent` land? Asks for the profile, whether or not the screen
// that sent it is still there (another screen's retry checks it first). A
// save found made, whatever the form holds by then, puts the name sent in
// the account and tells what shows the store, with the profile found (an
// other 企业资料 takes it into the fields the person has not changed); the
// screen that sent it, while it lives, takes the profile for its footer (the
// typed values stay). `sending`: what was sent, read when the check runs.
MCChangeOutcome::Check companyProfileSaved(std::weak_ptr<MCCompanyInfoVC> sender, std::shared_ptr<const Profile> sending) {
    return [sender, sending](MCChangeOutcome::Found found) {
        auto op = MCAccountManager::sharedInstance()->getCompanyInfoWithCallback(
            [sender, sent = *sending, found](const std::string& code, const std::shared_ptr<MCCompanyInfo>& record) {
                if (code != "00" || !record) {
                    found(MCFound::CannotTell, "");
                    return;
                }
                auto screen = sender.lock();
                if (screen) screen->info = record;
                const MCFound held = profileFields().compare(sent, *record);
                if (held == MCFound::Happened) {
                    storeSavedName(sent.name);
                    MCTellFoundChange(kMCStoreFoundChange, screen.get(),
                                      {{"record", kMCStoreProfile}, {"found", profileFields().found(*record)}});
                }
                found(held, "");
            });
        return op != nullptr;
    };
}

// The save of `sent` as kept on disk until its outcome is known.
MCKeptCreation keptSave(const Profile& sent) {
    MCKeptCreation kept{MCRecordKey::storeProfile(), MCCompanyInfoVC::kKeptKind, profileFields().content(sent), "",
                        "企业资料", Json{{"fields", profileFields().list(sent)}}};
    kept.change = MCChangeKind::Update;
    return kept;
}

} // namespace

MCChangeOutcome::Check MCCompanyInfoVC::keptCheck(const Json& check) {
    if (!check.is_object()) return nullptr;
    const auto fields = check.find("fields");
    if (fields == check.end()) return nullptr;
    const auto sent = profileFields().fromList(*fields);
    if (!sent) return nullptr;
    return companyProfileSaved({}, std::make_shared<const Profile>(*sent));
}

void MCCompanyInfoVC::saveButtonClickedAction() {
    // One save at a time (keys and direct calls: the HUD takes the taps,
    // its result's too).
    if (companyProfileOutcome().running()) return;
    const auto& fields = profileFields().fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].get(values_).get<std::string>().empty()) {
            showTextHud(kRows[i].emptyMessage, view(), kMessageSeconds);
            return;
        }
    // What the send carries is read as it goes: a profile found saved by the
    // check before it (上次提交已保存) has gone into the fields the person
    // has not changed, here as on the form.
    auto sending = std::make_shared<Profile>(values_);
    sending_ = sending;
    // Kept on disk from just before it goes until its outcome is known; a
    // save an earlier run left unknown is checked first.
    MCKeptCreations::send(
        *this, MCRecordKey::storeProfile(), [sending] { return keptSave(*sending); },
        {.busyText = "正在保存企业信息，请稍候...",
         .kind = MCChangeKind::Update,
         .contentNow = [this] { return profileFields().content(values_); },
         .contentAtSend = [sending] { return profileFields().content(*sending); },
         .check = companyProfileSaved(std::static_pointer_cast<MCCompanyInfoVC>(shared_from_this()), sending),
         .send = [sending](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             const Profile sent = *sending;
             // A saved name reaches the account whether or not the screen is
             // still there.
             return MCAccountManager::sharedInstance()->saveCompanyInofWithParam(
                 reply.permit(), profileFields().params(sent), [reply, name = sent.name](const std::string& code) {
                     if (reply.unknown(code)) return;
                     if (code != "00") {
                         reply.failed("保存企业信息失败");
                         return;
                     }
                     if (!reply.screen<MCCompanyInfoVC>()) storeSavedName(name);
                     reply.happened();
                 });
         },
         .successText = "保存企业信息成功",
         .happened = [this, sending](const MCChangeOutcome::Hud&) { saved(sending->name); },
         .failureText = "保存企业信息失败"});
}

Json MCCompanyInfoVC::formFields() const { return profileFields().byName(values_); }

void MCCompanyInfoVC::takeFoundProfile(const Json& told) {
    const Json found = told.is_object() ? told.value("found", Json()) : Json();
    // Into the save under way too, while it is this screen's.
    auto sending = companyProfileOutcome().running() ? sending_ : nullptr;
    if (profileFields().take(foundFields_, found, values_, sending.get())) myTableView->reloadData();
}

void MCCompanyInfoVC::saved(const std::string& name) {
    storeSavedName(name);
    auto* nav = navigationController();
    // A save found made while the person is already going back: that slide
    // takes the screen off, a second pop would take the screen below too.
    if (auto* kq = dynamic_cast<KQNavigationController*>(nav); kq && kq->isPopping()) return;
    if (nav) nav->popViewControllerAnimated(true);
}
