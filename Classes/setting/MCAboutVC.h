#pragma once
// "关于鹭禾商家": the icon and version over three rows (the welcome pages
// again, feedback, clearing the local cache with its size), the update check
// against the application store's lookup service and the user agreement.
//
// The cache is the application's own caches folder (cachePath, "Caches" in
// the data directory). Measuring and clearing walk what lies below it without
// following symbolic links: a link is counted and deleted as the link itself,
// so nothing outside the folder is ever measured or removed.
//
// A scene of the storyboard "Setting" (identifier "MCAboutVC").

#include "Classes/kits/KTBaseSettingVC.h"
#include "Classes/kits/KTSettingLabelItem.h"
#include "Platform/UIKit/UIButton.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class KQPopupView;
class HTTPRequestOperation;

class MCAboutVC : public KTBaseSettingVC {
public:
    static constexpr const char* kStoryboardIdentifier = "MCAboutVC";
    static constexpr double kClearedMessageTime = 1.0;

    // Registers this screen and the feedback screen in "Setting" (once).
    static void registerStoryboard();
    // The application's caches folder: "Caches" in the data directory.
    static std::filesystem::path cachesDirectory();

    MCAboutVC();

    // The folder measured and cleared (tests point it elsewhere).
    std::filesystem::path cachePath;

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void setupGroupData();
    void cleanCache();
    void updateVersion();
    void userProtocol(UIButton* sender);

    // Bytes of the item itself (a link: the link, not what it names); 0 when
    // there is none.
    static std::uint64_t fileSizeAtPath(const std::string& path);
    // Everything below the folder in MB; 0 when it does not exist.
    static float folderSizeAtPath(const std::string& path);
    // The size label: "%.1fMB", 0.0MB for an empty cache too.
    static std::string cacheSizeText(float megabytes);
    // Version texts compared by their digit runs as numbers ("1.10" > "1.9"):
    // negative, 0 or positive as a is older, equal or newer than b.
    static int compareVersions(const std::string& a, const std::string& b);

    // ---- parts ----
    std::shared_ptr<KTSettingLabelItem> cacheItem() const { return cacheItem_.lock(); }
    UIButton* updateButton() const { return updateButton_.lock().get(); }
    UIButton* protocolButton() const { return protocolButton_.lock().get(); }
    // The upgrade prompt while it is shown (nullptr otherwise).
    std::shared_ptr<KQPopupView> upgradePopup() const { return upgradePopup_.lock(); }

    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::optional<double> heightForHeaderInSection(UITableView&, NSInteger) override { return 120.0; }
    std::optional<double> heightForFooterInSection(UITableView&, NSInteger) override { return 0.0; }
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override { return 45.0; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    std::string className() const override { return "MCAboutVC"; }

private:
    void showWelcome();
    void lookupAnswered(const Json* reply);
    void showUpgrade(const std::string& trackViewUrl);

    std::weak_ptr<KTSettingLabelItem> cacheItem_;
    std::weak_ptr<UIButton> updateButton_, protocolButton_;
    std::weak_ptr<KQPopupView> upgradePopup_;
    std::shared_ptr<HTTPRequestOperation> lookup_;
};
