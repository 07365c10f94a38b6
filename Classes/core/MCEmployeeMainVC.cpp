/*
 * Runs the employee's tab screen: it builds four tabs from a table, opens the first one the
 * account has a right to, and refuses taps on tabs whose right is missing. The table's row order,
 * the Tab values and the tabs_ list share one index, which ties the start tab, the refusals and
 * the order badge together. A centre button, present only with the ordering function, leads
 * through toMenu either directly to a menu or through a table scan or table choice. Scanner and
 * chooser are presented modally, and a scanner result is acted on only after the scanner has been
 * dismissed.
 */
#include "Classes/core/MCEmployeeMainVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAppDelegate.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIImage+KTExtenstion.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"

namespace {

// One tab's screen, look and required right. The refusal text is shown only when right is
// non-zero, so a tab open to everyone can leave it null.
struct TabEntry {
    const char* storyboard;
    const char* identifier;   // nullptr: the storyboard's initial screen
    const char* title;
    const char* normalImage;
    const char* selectedImage;
    NSInteger right;          // 0: none needed
    const char* refusal;
};

// Rows must stay in the order of the Tab values: a position found in tabs_ picks the row here and
// is also compared with TabOrder.
const TabEntry kTabs[] = {
    {"returncoupon", "MCReturnCouponVC", "返券", "tab_return_coupon_unselected", "tab_return_coupon_selected",
     MCAccountRightReturnCoupon, "尚未开通返券权限，请先让老板授权"},
    {"checkcoupon", "MCCheckCouponVC", "验券", "tab_vertify_coupon_unselected", "tab_vertify_coupon_selected",
     MCAccountRightVerifyCoupon, "尚未开通验券权限，请先让老板授权"},
    {"Order", nullptr, "订单", "tab_order_unselected", "tab_order_selected", MCAccountRightOrder,
     "尚未开通订单权限，请先让老板授权"},
    {"EmployeeSetting", nullptr, "我的店铺", "tab_shop_unselected", "tab_shop_selected", 0, nullptr},
};

constexpr double kRefusalTime = 0.65;

} // namespace

std::shared_ptr<MCEmployeeMainVC> MCEmployeeMainVC::mainVC() { return std::make_shared<MCEmployeeMainVC>(); }

void MCEmployeeMainVC::registerStoryboard() {
    UIStoryboard::storyboardWithName(kMCMainStoryboardName)
        ->registerViewController(kMCEmployeeMainVCIdentifier, [] { return mainVC(); });
}

// Rights are bit flags tested in tab order, so an account with both the verify and the order right
// starts on TabVerifyCoupon. With none of the three it gets TabMyStore, which needs no right.
MCEmployeeMainVC::Tab MCEmployeeMainVC::firstTabForRights(NSInteger rights) {
    if (rights & MCAccountRightReturnCoupon) return TabReturnCoupon;
    if (rights & MCAccountRightVerifyCoupon) return TabVerifyCoupon;
    if (rights & MCAccountRightOrder) return TabOrder;
    return TabMyStore;
}

void MCEmployeeMainVC::viewDidLoad() {
    KQTabBarViewController::viewDidLoad();
    auto account = MCAccount::currentAccount();
    if (account->hasFuncType(kMCFunctionOrder)) {
        auto menu = UIButton::buttonWithType(UIButtonType::Custom);
        menu->imageView()->setContentMode(UIViewContentMode::Center);
        menu->setImage(UIImage::imageNamed("employee_dish_menu_normal"), UIControlStateNormal);
        menu->setImage(UIImage::imageNamed("employee_dish_menu_hightlight"), UIControlStateHighlighted);
        menu->addAction(
            KQWhileAlive(this, [](const auto& self, UIControl&) { self->toMenu(); }),
            UIControlEventTouchUpInside);
        if (auto* bar = customTabBar()) bar->setCenterBtn(menu);
        // Lets the centre button draw beyond the bar's edge without being cut off.
        tabBar()->setClipsToBounds(false);
        // A transparent one-point image takes the place of the bar's separator line.
        tabBar()->setShadowImage(imageWithColor(UIColor::clearColor(), CGSizeMake(1, 1)));
    }
    MCPrintManager::sharedInstance()->startSilentAutoLinkBLE(10.0);
    setSelectedIndex(static_cast<std::size_t>(firstTabForRights(account->accountRights)));
}

void MCEmployeeMainVC::setupSubControllers() {
    // Starts afresh so that a second call does not shift the indexes. The entries are plain
    // pointers, used only to recognise a child by its address.
    tabs_.clear();
    for (const TabEntry& tab : kTabs) {
        auto storyboard = UIStoryboard::storyboardWithName(tab.storyboard);
        UIViewController::Ptr screen = tab.identifier ? storyboard->instantiateViewControllerWithIdentifier(tab.identifier)
                                                       : storyboard->instantiateInitialViewController();
        // A feature not registered yet keeps its tab with an empty screen.
        if (!screen) screen = std::make_shared<MCBaseVC>();
        setupSubContonller(screen, tab.title, tab.normalImage, tab.selectedImage);
        const auto& children = childViewControllers();
        // Keeps the child that was really added, which may differ from screen, because
        // shouldSelectViewController compares against the children. A null entry still holds the
        // place, so later indexes keep matching kTabs.
        tabs_.push_back(children.empty() ? nullptr : children.back().get());
    }
    const bool waiting = !MCRemotePushNotificationManager::storedOrderReminders().empty();
    const auto& children = childViewControllers();
    // A single space stands for waiting reminders and the empty text for none. The size check
    // guards the index.
    if (children.size() > TabOrder) children[TabOrder]->tabBarItem()->setBadgeValue(std::string(waiting ? " " : ""));
}

bool MCEmployeeMainVC::shouldSelectViewController(UITabBarController&, UIViewController& viewController) {
    if (!viewController.asNavigationController()) return true;
    std::size_t index = 0;
    while (index < tabs_.size() && tabs_[index] != &viewController) ++index;
    // A controller that is not one of the recorded tabs has no row in kTabs, so it is let through
    // before the table is indexed.
    if (index >= tabs_.size()) return true;
    const TabEntry& tab = kTabs[index];
    if (tab.right == 0) return true;
    // The rights are read on each tap, so a change in the current account applies without
    // rebuilding the tabs.
    if (MCAccount::currentAccount()->accountRights & tab.right) {
        // Opening the order tab clears the mark that setupSubControllers may have set.
        if (index == TabOrder) viewController.tabBarItem()->setBadgeValue(std::string());
        return true;
    }
    showTextHud(tab.refusal, view(), kRefusalTime);
    return false;
}

// ---- table-side ordering ----------------------------------------------------------------

void MCEmployeeMainVC::pushOnSelectedTab(const UIViewController::Ptr& vc) {
    if (!vc) return;
    auto selected = selectedViewController();
    // Does nothing when no tab is selected or the selected one is not a navigation controller.
    if (auto* nav = selected ? selected->asNavigationController() : nullptr) nav->pushViewController(vc, true);
}

void MCEmployeeMainVC::presentWrapped(const UIViewController::Ptr& vc) {
    if (!vc) return;
    auto nav = std::make_shared<KQNavigationController>(vc);
    auto closeTapped = KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->closeModal(); });
    // The close button is added from the completion handler of the presentation, to the wrapped
    // screen's own navigation item.
    presentViewController(nav, true, KQWhileAlive(vc, [closeTapped](const auto& screen) {
        auto image = UIImage::imageNamed("close_chang_price");
        // Keeps the picture's own colours, which a bar button would otherwise replace with the
        // tint colour.
        if (image) image = image->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal);
        auto close = UIBarButtonItem::itemWithImage(image, UIBarButtonItemStyle::Plain, closeTapped);
        screen->navigationItem()->setLeftBarButtonItems({close});
    }));
}

void MCEmployeeMainVC::closeModal() { dismissViewControllerAnimated(true, [] {}); }

void MCEmployeeMainVC::toMenu() {
    auto account = MCAccount::currentAccount();
    // Checked again at the tap, since the button was created when the view loaded and the account
    // may have changed since.
    if (!account->hasFuncType(kMCFunctionOrder)) {
        showTextHud("该商家尚未开通此功能", view(), 2.0);
        return;
    }
    // Without separate tables there is nothing to scan or choose, so the menu opens with no table
    // information.
    if (!account->isDistinguishTable) {
        pushOnSelectedTab(MCMakeMerchantMenu(nullptr));
        return;
    }
    auto scanner = MCMakeOrderingScanner(
        KQWhileAlive(this, [](const auto& self, const std::shared_ptr<KQQRScanVC>&, const std::shared_ptr<UIButton>&) {
            // The table chooser waits for the dismissal to finish, because UIKit does not present
            // a new screen while the old one is still going away.
            self->dismissViewControllerAnimated(true, KQWhileAlive(self, [](const auto& self) { self->toChooseDeskVC(); }));
        }),
        KQWhileAlive(this, [](const auto& self, const std::shared_ptr<KQQRScanVC>&, bool, const std::optional<std::string>& code) {
            // The code is captured by value, as the scanner's reference need not outlive this
            // callback while the dismissal is running.
            self->dismissViewControllerAnimated(
                true, KQWhileAlive(self, [code](const auto& self) { self->handleSticker(code); }));
        }));
    presentWrapped(scanner);
}

void MCEmployeeMainVC::handleSticker(const std::optional<std::string>& code) {
    MCOpenMenuForDeskSticker(*this, code, [this] { toChooseDeskVC(); },
                             [](UIViewController& s, const UIViewController::Ptr& menu) {
                                 // The cast relies on getting back the same controller that was
                                 // passed in as *this.
                                 static_cast<MCEmployeeMainVC&>(s).pushOnSelectedTab(menu);
                             });
}

void MCEmployeeMainVC::toChooseDeskVC() {
    auto chooser = MCMakeChooseTable(
        [](const std::shared_ptr<UIViewController>& chooserVC, const std::shared_ptr<MCDeskInfo>& desk) {
            if (!chooserVC) return;
            // A missing desk, a missing number and an empty number all end at the message below,
            // with the chooser left open for another try.
            if (desk && desk->deskNo && !desk->deskNo->empty()) {
                auto menu = MCMakeMerchantMenu(MCMerchantInfoForDesk(*desk));
                if (menu)
                    if (auto* nav = chooserVC->navigationController()) nav->pushViewController(menu, true);
                return;
            }
            showTextHud("请输入完整的桌位信息", chooserVC->view(), 0.5);
        });
    presentWrapped(chooser);
}
