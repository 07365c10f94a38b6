#pragma once
// The staff device's root: four tabs in a fixed order - return coupons (0),
// verify coupons (1), orders (2), my store (3) - each in its own navigation
// controller. A tab whose right the device lacks (rights bits: 1 verify, 2
// return, 4 orders) refuses to open and says so; rights are read afresh on
// every tap. A store with the "order" function gets a centre button in the
// tab bar that opens table-side ordering in a modal. Loading the screen
// starts the silent reconnection of the saved printers. The window gets it
// from the storyboard registry ("Main" / "MCEmployeeMainVC").
//
// Screens of subsystems not registered yet stand in as empty screens with
// the tab's title; the gate knows each tab by its position, so it holds for
// them too.

#include "Classes/core/MCHomeScanSupport.h"
#include "Classes/kits/KQTabBarViewController.h"

#include <memory>

class MCEmployeeMainVC : public KQTabBarViewController {
public:
    enum Tab { TabReturnCoupon = 0, TabVerifyCoupon = 1, TabOrder = 2, TabMyStore = 3 };

    static std::shared_ptr<MCEmployeeMainVC> mainVC();
    // Registers "MCEmployeeMainVC" in storyboard "Main".
    static void registerStoryboard();

    void viewDidLoad() override;
    void setupSubControllers() override;
    bool shouldSelectViewController(UITabBarController& tabBarController, UIViewController& viewController) override;

    // The first tab for a rights mask: return coupons, else verify, else
    // orders, else my store.
    static Tab firstTabForRights(NSInteger rights);

    void toMenu();
    void toChooseDeskVC();
    void closeModal();

    std::string className() const override { return "MCEmployeeMainVC"; }

private:
    // Pushes on the selected tab's navigation controller.
    void pushOnSelectedTab(const UIViewController::Ptr& vc);
    // Presents the screen in a new navigation controller; its left bar item
    // becomes the close button once it is shown.
    void presentWrapped(const UIViewController::Ptr& vc);
    void handleSticker(const std::optional<std::string>& code);
    std::vector<UIViewController*> tabs_;   // the navigation controller of each tab, in order
};
