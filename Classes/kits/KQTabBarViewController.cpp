/*
 * Keeps the system controller and the custom bar on the same tab. A tap goes from the bar to
 * tabBar(), which asks shouldSelectViewController and then calls setSelectedIndex; a selection
 * made in code enters at setSelectedIndex directly. Both end by updating the controller first and
 * the bar second.
 */
#include "Classes/kits/KQTabBarViewController.h"

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/UIImage+KTExtenstion.h"

void KQTabBarViewController::viewDidLoad() {
    UITabBarController::viewDidLoad();
    setup();
}

void KQTabBarViewController::setup() {
    setDelegate(static_cast<UITabBarControllerDelegate*>(this));
    // The bar has to exist before the subclass adds its tabs, since setupSubContonller puts each
    // button on it.
    setupTabBar();
    setupSubControllers();
}

void KQTabBarViewController::viewWillAppear(bool animated) {
    UITabBarController::viewWillAppear(animated);
    // Iterates over a copy because removal changes the subview list. KQTabBar is a plain UIView,
    // not a UIControl, so it survives the sweep.
    for (const auto& sub : std::vector<std::shared_ptr<UIView>>(tabBar()->subviews()))
        if (dynamic_cast<UIControl*>(sub.get())) sub->removeFromSuperview();
}

void KQTabBarViewController::setupTabBar() {
    tabBar()->setTranslucent(false);
    auto bar = std::make_shared<KQTabBar>(tabBar()->bounds());
    if (auto self = std::static_pointer_cast<KQTabBarViewController>(weak_from_this().lock()))
        bar->setDelegate(std::shared_ptr<KQTabBarDelegate>(self, static_cast<KQTabBarDelegate*>(self.get())));
    tabBar()->setBackgroundImage(imageWithColor(UIColor::whiteColor(), CGSize{1, 1}));
    tabBar()->addSubview(bar);
    customTabBar_ = bar;
}

void KQTabBarViewController::setupSubContonller(const Ptr& controller, const std::string& title,
                                                const std::string& normalName, const std::string& selectedName) {
    if (!controller) return;
    controller->setTitle(title);
    controller->tabBarItem()->setImage(imageFitIosVersionWithName(normalName));
    auto selected = imageFitIosVersionWithName(selectedName);
    controller->tabBarItem()->setSelectedImage(selected ? selected->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal)
                                                        : nullptr);
    auto nav = std::make_shared<KQNavigationController>(controller);
    // The button is added before the child controller. The first one clicks itself at once, and
    // with no children yet tabBar() answers true without asking shouldSelectViewController.
    if (auto bar = customTabBar_.lock()) bar->addTabBarButtonWithItem(controller->tabBarItem());
    addChildViewController(nav);
    nav->didMoveToParentViewController(this);
}

bool KQTabBarViewController::tabBar(KQTabBar&, int, int to) {
    const auto children = childViewControllers();
    // An index without a child is accepted, so the bar can select a button whose controller is
    // still to be added.
    if (to < 0 || static_cast<std::size_t>(to) >= children.size()) return true;
    auto keep = shared_from_this();
    const bool ok = shouldSelectViewController(*this, *children[static_cast<std::size_t>(to)]);
    // This already selects the button on the bar; btnClick then repeats the same selection after
    // the true result, which changes nothing.
    if (ok) setSelectedIndex(static_cast<std::size_t>(to));
    return ok;
}

void KQTabBarViewController::setSelectedIndex(std::size_t index) {
    UITabBarController::setSelectedIndex(index);
    // The bar's setter does not consult its delegate, so this call cannot loop back into tabBar().
    if (auto bar = customTabBar_.lock()) bar->setSelectedIndex(static_cast<int>(index));
}

bool KQTabBarViewController::shouldSelectViewController(UITabBarController&, UIViewController&) { return true; }
