/*
 * Runs the about screen: a fixed three-row list, measuring and clearing of the caches folder, and
 * the update check. setupGroupData builds the rows and measures the cache as it does so; it runs
 * on load, after a clear, and after a lookup that offers no upgrade. subpaths is the shared walk
 * under both measuring and clearing, so the two see the same items. A lookup goes from
 * updateVersion through its two callbacks into lookupAnswered, which either rebuilds the rows or
 * calls showUpgrade. The views, the cache row and the popup are held weakly here; the view tree
 * and the row group own them.
 */
#include "Classes/setting/MCAboutVC.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCAppInfo.h"
#include "Classes/core/MCHttpUtil.h"
#include "Classes/core/MCWelcomeVC.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/KTSettingArrowItem.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/setting/MCAdviceVC.h"
#include "Classes/setting/MCProtocolVC.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/DataDirectory.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kLookupTimeout = 40.0;


// Every path below the folder, at any depth, parents before their contents.
// Symbolic links are listed but never entered.
std::vector<fs::path> subpaths(const fs::path& folder) {
    // The folder itself is not in the result, and a folder that is missing, is no directory or is
    // itself a link gives an empty list. The list is complete before the caller acts on it, so
    // cleanCache can delete without disturbing a running iterator.
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec))) return out;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    // An error ends the walk and what was gathered so far is still returned. Folders that deny
    // access are skipped by the option above and do not count as errors.
    for (; !ec && it != end; it.increment(ec)) out.push_back(it->path());
    return out;
}

// A digit run's value as text without leading zeros (compared by length, then
// by digits, so runs of any length compare as numbers).
std::string digitRun(const std::string& s, std::size_t& i) {
    // Moves the caller's index past the run, which is what lets compareVersions continue without
    // stepping itself. "007" gives "7"; "0" and "000" both give an empty string, which is shorter
    // than, and so less than, any non-zero number.
    const std::size_t start = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    std::string run = s.substr(start, i - start);
    const std::size_t nonZero = run.find_first_not_of('0');
    return nonZero == std::string::npos ? std::string() : run.substr(nonZero);
}

} // namespace

// Has to run before a scene is instantiated by these identifiers. The hasViewController checks
// make repeated calls harmless.
void MCAboutVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kSettingStoryboard);
    if (!sb->hasViewController(kStoryboardIdentifier))
        sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCAboutVC>(); });
    if (!sb->hasViewController(MCAdviceVC::kStoryboardIdentifier))
        sb->registerViewController(MCAdviceVC::kStoryboardIdentifier, [] { return std::make_shared<MCAdviceVC>(); });
}

fs::path MCAboutVC::cachesDirectory() { return DataDirectory::path() / "Caches"; }

MCAboutVC::MCAboutVC() : cachePath(cachesDirectory()) {}

void MCAboutVC::viewDidLoad() {
    KTBaseSettingVC::viewDidLoad();
    setTitle(std::string("关于鹭禾商家"));
    view()->setBackgroundColor(UIColor::whiteColor());

    auto update = UIButton::buttonWithType(UIButtonType::Custom);
    update->setTitle(std::string("检查更新"), UIControlStateNormal);
    update->setTitleColor(rgb(50, 50, 50), UIControlStateNormal);
    update->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    update->setBackgroundColor(UIColor::whiteColor());
    update->layer()->setBorderWidth(0.5);
    update->layer()->setBorderColor(rgb(214, 214, 214));
    update->layer()->setCornerRadius(2);
    // The button keeps this action, so the action is given the screen as `self` by KQWhileAlive
    // and does not capture `this` directly.
    update->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->updateVersion(); }),
        UIControlEventTouchUpInside);
    view()->addSubview(update);
    updateButton_ = update;

    auto agreement = UIButton::buttonWithType(UIButtonType::Custom);
    agreement->setTitle(std::string("《鹭禾商家用户协议》"), UIControlStateNormal);
    agreement->setTitleColor(rgb(57, 109, 247), UIControlStateNormal);
    agreement->titleLabel()->setFont(UIFont::systemFontOfSize(12));
    agreement->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl& sender) { self->userProtocol(static_cast<UIButton*>(&sender)); }),
        UIControlEventTouchUpInside);
    view()->addSubview(agreement);
    protocolButton_ = agreement;

    // Comes last because it fills the rows and reloads the table, which includes the first
    // measuring of the cache.
    setupGroupData();
}

void MCAboutVC::viewDidLayoutSubviews() {
    KTBaseSettingVC::viewDidLayoutSubviews();
    const CGSize size = view()->bounds().size;
    // The list: the header and three rows; below it the update check, and the
    // agreement at the bottom.
    const double listHeight = 120 + 3 * 45;
    // The height is 120 + 135 = 255, which puts the update button at 275 to 315. The 120, 45 and 3
    // repeat the header height, the row height and the number of rows in setupGroupData; change
    // them together, since the list does not scroll and a further row would be cut off.
    tableView()->setFrame(CGRectMake(0, 0, size.width, listHeight));
    if (auto b = updateButton_.lock()) b->setFrame(CGRectMake(15, listHeight + 20, size.width - 30, 40));
    if (auto b = protocolButton_.lock()) b->setFrame(CGRectMake(0, size.height - 40, size.width, 30));
}

void MCAboutVC::setupGroupData() {
    // Emptied first because this method runs repeatedly; without it each run would add another
    // group of three rows.
    settingGroups().clear();
    auto group = std::make_shared<KTSettingGroup>();
    // Turns a member function taking no arguments into a row's tap action, bound to the screen
    // through KQWhileAlive.
    auto withSelf = [this](void (MCAboutVC::*action)()) {
        return KQWhileAlive(this, [action](const auto& self) { ((*self).*action)(); });
    };
    // Sets the shared title font and, if dark is true, the title colour; otherwise the item keeps
    // its own colour. The item is returned with its concrete type, so label-only fields can still
    // be set on it.
    auto titled = [](auto item, bool dark) {
        item->titleFont = UIFont::systemFontOfSize(14);
        if (dark) item->titleColor = rgb(50, 50, 50);
        return item;
    };

    auto welcome = titled(KTSettingArrowItem::itemWithIcon(std::string("welcome_setting_icon"), "欢迎页"), false);
    welcome->option = withSelf(&MCAboutVC::showWelcome);
    group->settingItems.push_back(welcome);

    auto advice = titled(KTSettingArrowItem::itemWithIcon(std::string("user_suggest"), "意见反馈"), true);
    advice->option = KQWhileAlive(this, [](const auto& self) {
        auto vc = UIStoryboard::storyboardWithName(kSettingStoryboard)
                      ->instantiateViewControllerWithIdentifier(MCAdviceVC::kStoryboardIdentifier);
        // Without a navigation controller the tap does nothing.
        if (vc && self->navigationController()) self->navigationController()->pushViewController(vc, true);
    });
    group->settingItems.push_back(advice);

    auto cache = titled(KTSettingLabelItem::itemWithIcon(std::string("user_clearcache"), "清除本地缓存"), true);
    // Walks the whole folder right here, before the method returns, so a large cache lengthens
    // every rebuild of the rows.
    cache->labelText = cacheSizeText(folderSizeAtPath(cachePath.string()));
    cache->labelFont = UIFont::systemFontOfSize(12);
    cache->labelTextColor = UIColor::colorWithWhite(0, 0.56);
    cache->labelTextAligment = NSTextAlignment::Right;
    cache->option = withSelf(&MCAboutVC::cleanCache);
    group->settingItems.push_back(cache);
    // Points at the row of this build only. The group owns the item, so cacheItem() has to be
    // asked again after each setupGroupData.
    cacheItem_ = cache;

    settingGroups().push_back(group);
    auto table = tableView();
    table->setBounces(false);
    table->setScrollEnabled(false);
    table->setBackgroundColor(UIColor::clearColor());
    table->reloadData();
}

std::shared_ptr<UITableViewCell> MCAboutVC::cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    auto cell = KTBaseSettingVC::cellForRowAtIndexPath(tableView, indexPath);
    cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
    return cell;
}

// The icon is centred at 60 - 14 = 46 from the top, and the version label starts 7 below the
// icon's bottom edge. An icon 60 high ends at 76 and puts the label at 83; a missing image counts
// as size zero and puts it at 53.
std::shared_ptr<UIView> MCAboutVC::viewForHeaderInSection(UITableView& tableView, NSInteger) {
    const double width = tableView.bounds().size.width;
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, 120));
    auto icon = UIImage::imageNamed("ic_launcher");
    auto iconView = std::make_shared<UIImageView>(icon);
    const CGSize iconSize = icon ? icon->size() : CGSizeMake(0, 0);
    iconView->setFrame(CGRectMake(0, 0, iconSize.width, iconSize.height));
    iconView->setCenter(CGPointMake(width / 2, 120 / 2.0 - 14));
    header->addSubview(iconView);

    auto version = std::make_shared<UILabel>();
    version->setText(std::string("鹭禾商家v") + kMCAppShortVersion);
    version->setFont(UIFont::systemFontOfSize(14));
    version->setTextColor(rgb(50, 50, 50));
    // The label must have its own size before its frame is read, as the centring below uses that
    // width.
    version->sizeToFit();
    CGRect f = version->frame();
    f.origin.x = (width - f.size.width) / 2;
    f.origin.y = CGRectGetMaxY(iconView->frame()) + 7;
    version->setFrame(f);
    header->addSubview(version);
    return header;
}

// ---- the cache -------------------------------------------------------------------------

std::uint64_t MCAboutVC::fileSizeAtPath(const std::string& path) {
    std::error_code ec;
    // Takes the status of the item without following a link, so a link whose target is gone is
    // still found and measured. A missing item or a failed query counts as 0 bytes.
    const fs::file_status st = fs::symlink_status(path, ec);
    if (ec || !fs::exists(st)) return 0;
    if (fs::is_symlink(st)) {
        // The link itself: the length of the path it holds.
        const fs::path target = fs::read_symlink(path, ec);
        return ec ? 0 : target.native().size();
    }
    if (fs::is_regular_file(st)) {
        const auto size = fs::file_size(path, ec);
        return ec ? 0 : size;
    }
    // A folder or another kind of item: what the system gives as its size.
    struct stat sb {};
    return ::lstat(path.c_str(), &sb) == 0 ? static_cast<std::uint64_t>(sb.st_size) : 0;
}

// Sums bytes as an integer and converts once at the end, so small files are not lost to float
// rounding along the way. 1048576 bytes are one MB here: 1572864 bytes give 1.5. Subfolders add
// their own entry size besides their contents.
float MCAboutVC::folderSizeAtPath(const std::string& path) {
    std::uint64_t total = 0;
    for (const auto& p : subpaths(path)) total += fileSizeAtPath(p.string());
    return static_cast<float>(total) * (1.0f / 1048576.0f);
}

std::string MCAboutVC::cacheSizeText(float megabytes) {
    // Empty or not, the size measured: an empty cache reads 0.0MB as a
    // small one does, never a blank row.
    char buf[64];
    // Rounds to one decimal, so 1.26 reads "1.3MB" and a few kilobytes read "0.0MB". The largest
    // finite float has 39 digits before the point, which fits the buffer.
    std::snprintf(buf, sizeof buf, "%.1fMB", static_cast<double>(megabytes));
    return buf;
}

void MCAboutVC::cleanCache() {
    // Parents come first, so removing a folder also takes the paths listed after it that lie
    // inside; for those the existence check fails and they are passed over. The caches folder
    // itself stays, because subpaths leaves it out.
    for (const auto& p : subpaths(cachePath)) {
        std::error_code ec;
        // A link is removed as a link; a folder with what it holds (links in
        // it again as links). A failure leaves the item and goes on.
        if (fs::exists(fs::symlink_status(p, ec))) fs::remove_all(p, ec);
    }
    // Measures the folder again, so the row shows what is really left, including items that could
    // not be removed.
    setupGroupData();
    if (auto* nav = navigationController()) showTextHud("清除成功", nav->view(), kClearedMessageTime);
    else showTextHud("清除成功", view(), kClearedMessageTime);
}

// ---- the welcome pages and the agreement --------------------------------------------------

void MCAboutVC::showWelcome() {
    // The cast gives null if the scene is missing or of another class, and then nothing is
    // presented.
    auto welcome = std::dynamic_pointer_cast<MCWelcomeVC>(
        UIStoryboard::storyboardWithName(kMCWelcomeStoryboardName)->instantiateInitialViewController());
    if (!welcome) return;
    // The welcome pages are shown modally here, so their finish button has to dismiss them.
    welcome->finishBtnClickHandler = [](MCWelcomeVC& vc, UIButton&) { vc.dismissViewControllerAnimated(true); };
    presentViewController(welcome, true);
}

void MCAboutVC::userProtocol(UIButton*) {
    if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<MCProtocolVC>(), true);
}

// ---- the update check ---------------------------------------------------------------------

int MCAboutVC::compareVersions(const std::string& a, const std::string& b) {
    // Walks both texts in step: where both stand at a digit, whole runs are compared as numbers,
    // otherwise single bytes. For "1.10" and "1.9" the "1" and "." match, then "10" has two digits
    // against one, so the result is 1. Leading zeros do not count: "1.01" equals "1.1".
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = std::isdigit(static_cast<unsigned char>(a[i]));
        const bool db = std::isdigit(static_cast<unsigned char>(b[j]));
        if (da && db) {
            const std::string ra = digitRun(a, i), rb = digitRun(b, j);
            if (ra.size() != rb.size()) return ra.size() < rb.size() ? -1 : 1;
            if (const int c = ra.compare(rb)) return c < 0 ? -1 : 1;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i, ++j;
    }
    // One text is used up and all before it was equal, so the one with something left is newer:
    // "1.2.0" ranks above "1.2".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

void MCAboutVC::updateVersion() {
    // A new tap replaces a lookup still under way, so lookup_ refers to the latest request.
    if (lookup_) lookup_->cancel();
    auto hud = showHud("正在获取更新，请稍候...", view());
    // The HUD is taken down whether or not the screen is still there.
    auto onScreen = KQWhileAlive(this, [](const auto& self, const Json* entry) {
        // Lets go of the finished request first, so that a later tap does not cancel it.
        self->lookup_.reset();
        self->lookupAnswered(entry);
    });
    // Both outcomes of the request end here, with null standing for a failed one. A reply without
    // a non-empty "results" array is treated as a failure too: the HUD turns into the error text
    // and the screen is given null.
    auto answered = [onScreen, hud](const Json* reply) {
        const Json* results = reply && reply->is_object() && reply->contains("results") ? &(*reply)["results"] : nullptr;
        const bool hasEntry = results && results->is_array() && !results->empty();
        if (hud) {
            if (hasEntry) hud->hide(true);
            else hideWithError(hud, "获取更新失败!");
        }
        // The entry points into the reply and is valid only during this call; lookupAnswered
        // copies the strings it needs.
        onScreen(hasEntry ? &(*results)[0] : nullptr);
    };
    lookup_ = MCHttpUtil::requestWithUrl(
        BuildSettings::appStoreLookupUrl(), Json(nullptr), MCHttpUtil::RequestTypeGET, MCHttpUtil::ResultTypeJSON,
        [answered](const Json& reply) { answered(&reply); },
        [answered](const std::shared_ptr<NSError>&) { answered(nullptr); }, kLookupTimeout).operation();
}

void MCAboutVC::lookupAnswered(const Json* entry) {
    // A field that is absent or not a string leaves its text empty. An empty version offers no
    // upgrade, while an empty address still shows the prompt.
    std::string version, trackViewUrl;
    if (entry && entry->is_object()) {
        if (entry->contains("version") && (*entry)["version"].is_string()) version = (*entry)["version"];
        if (entry->contains("trackViewUrl") && (*entry)["trackViewUrl"].is_string())
            trackViewUrl = (*entry)["trackViewUrl"];
    }
    // Only a strictly newer version prompts; an equal or older one falls through to rebuilding the
    // rows.
    if (!version.empty() && compareVersions(version, kMCAppShortVersion) > 0) {
        showUpgrade(trackViewUrl);
        return;
    }
    setupGroupData();
}

void MCAboutVC::showUpgrade(const std::string& trackViewUrl) {
    auto alert = MCAlertView::alertView();
    alert->setFrame(CGRectMake(0, 0, MCAlertView::kWidth, 150));
    alert->titleLabel()->setText(std::string("升级提示"));
    alert->subTitle()->setText(std::string("有新版本了, 要升级么？"));
    UIButton* later = alert->leftBtn();
    later->setTitle(std::string("以后再说"), UIControlStateNormal);
    later->setTitleColor(rgb(88, 88, 88), UIControlStateNormal);
    later->setBackgroundColor(rgb(182, 182, 182));
    UIButton* now = alert->rightBtn();
    now->setTitle(std::string("马上升级"), UIControlStateNormal);
    now->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    now->setBackgroundColor(rgb(50, 177, 108));

    auto popup = KQPopupView::popupViewWithConentView(alert);
    popup->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.6));
    // The alert keeps the action below and is the popup's content, so a strong pointer to the
    // popup in it could keep both alive in a circle. The address is captured by value because the
    // caller's string is gone by the time a button is tapped.
    std::weak_ptr<KQPopupView> weakPopup = popup;
    alert->setAlertBtnAction([weakPopup, trackViewUrl](MCAlertView&, UIButton&, NSInteger index) {
        // Either button closes the popup; only the right one goes on to the store page.
        if (auto p = weakPopup.lock()) p->hideAnimation(false);
        // Only a web address of the store page is opened; anything else the
        // lookup named is left alone.
        if (index == MCAlertButton::Right && MCHttpUtil::isWebURL(trackViewUrl))
            UIApplication::sharedApplication().openURL(trackViewUrl);
    });
    // The window lets the dimmed background cover the navigation bar as well; a view that is in no
    // window falls back to itself.
    UIView* target = view()->window();
    if (!target) target = view().get();
    popup->showInView(target, true);
    upgradePopup_ = popup;
}
