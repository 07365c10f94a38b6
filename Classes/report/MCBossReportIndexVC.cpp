/*
 * Hosts three statistics pages behind a tab bar and routes their link rows to other screens.
 * loadView builds the bar and an empty container, and viewDidLoad adds the tabs and creates the
 * pages. A tab change swaps the page's view in the container and refreshes that page once the fade
 * is over. A tapped row comes back through subTableVC, which performs a segue with the row's
 * object data as sender, and prepareForSegue hands that value to the history screen.
 */
#include "Classes/report/MCBossReportIndexVC.h"

#include "Classes/kits/CATransition+KQTransition.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCScreenAs.h"
#include "Classes/report/MCBossReportCheckCouponVC.h"
#include "Classes/report/MCBossReportOrderVC.h"
#include "Classes/report/MCBossReportReturnCouponVC.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {
} // namespace

void MCBossReportIndexVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kStoryboardName);
    // A repeated call stops here, so the factory and the segues are registered once.
    if (sb->hasViewController(kStoryboardIdentifier)) return;
    sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCBossReportIndexVC>(); });
    sb->setInitialViewControllerIdentifier(kStoryboardIdentifier);
    sb->registerSegue(kStoryboardIdentifier, "toReportHistory", "MCReportHistoryVC");
    sb->registerSegue(kStoryboardIdentifier, "toCouponEffect", "MCCouponEffectStatisticsVC");
    sb->registerSegue(kStoryboardIdentifier, "toCheckCouponEffect", "MCCheckCouponStatisticsVC");
}

void MCBossReportIndexVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    const CGRect b = root->bounds();
    auto segmented = std::make_shared<KQSegmentedView>(CGRectMake(0, 0, b.size.width, kSegmentedHeight));
    segmented->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    segmented->setBackgroundColor(UIColor::whiteColor());
    auto container = std::make_shared<UIView>(
        CGRectMake(0, kSegmentedHeight, b.size.width, b.size.height - kSegmentedHeight));
    container->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    root->addSubview(segmented);
    root->addSubview(container);
    // The members are weak; the root view owns both subviews, and through them the screen reaches
    // the bar and the container.
    segmentedView_ = segmented;
    containerView_ = container;
    setView(root);
}

void MCBossReportIndexVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("统计"));
    // Needs the screen to be owned by a shared_ptr, as the storyboard factory makes it. The bar
    // and the pages get it as a weak delegate, so the pages held in pages_ do not keep their own
    // owner alive.
    auto self = std::dynamic_pointer_cast<MCBossReportIndexVC>(shared_from_this());
    auto segmented = segmentedView_.lock();
    if (segmented) {
        segmented->setSelectedLineColor(rgb(22, 94, 181));
        segmented->setSeparatorLineColor(rgb(214, 214, 214));
        for (const char* title : {"返券", "优惠券", "订单"})
            segmented->addButton(std::string(title), std::string(title), UIFont::systemFontOfSize(15),
                                 UIColor::colorWithWhite(0, 0.56), rgb(22, 94, 181), nullptr, nullptr, nullptr,
                                 nullptr);
        segmented->setDelegate(std::weak_ptr<KQSegmentedViewDelegate>(self));
    }
    // The order must match the tab titles above, because the selected tab index is used directly
    // as an index into pages_.
    pages_ = {std::make_shared<MCBossReportReturnCouponVC>(), std::make_shared<MCBossReportCheckCouponVC>(),
              std::make_shared<MCBossReportOrderVC>()};
    for (const auto& page : pages_) {
        page->setDelegate(std::weak_ptr<MCSubTableVCDelegate>(self));
        addChildViewController(page);
    }
    // Selected last, so that a selection callback finds the delegate set and the pages in place.
    if (segmented) segmented->setSelectedIndex(0);
}

void MCBossReportIndexVC::segmentedViewDidSelected(KQSegmentedView&, NSInteger from, NSInteger to) {
    if (from == to) return;
    auto container = containerView_.lock();
    if (!container) return;
    // An index outside pages_, negative ones included, gives null, so a selection with no previous
    // tab simply has nothing to remove.
    auto pageAt = [this](NSInteger i) -> std::shared_ptr<MCBossReportVC> {
        return i >= 0 && static_cast<std::size_t>(i) < pages_.size() ? pages_[static_cast<std::size_t>(i)] : nullptr;
    };
    if (auto old = pageAt(from)) {
        // isViewLoaded is asked first because view() would load a page that was never shown, only
        // to remove it.
        if (old->isViewLoaded() && old->view()->superview() == container.get()) old->view()->removeFromSuperview();
    }
    auto page = pageAt(to);
    if (!page) return;
    // On a first visit view() loads the page and builds its table, charts and rows, so this has to
    // come before the frame is set.
    auto pageView = page->view();
    pageView->setFrame(container->bounds());
    pageView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    container->addSubview(pageView);
    kq_startFadeTransitionInView(*container, 0.25, "");
    std::weak_ptr<MCBossReportVC> weakPage = page;
    // The delay equals the fade time, so the refresh starts when the page has faded in. The block
    // holds the page weakly and is tied to alive_, which the destructor sets to false.
    RunLoop::main().after(0.25, KQWhileAlive(alive_, [weakPage] {
        if (auto p = weakPage.lock()) p->refershData();
    }));
}

void MCBossReportIndexVC::subTableVC(MCBossReportVC&, UITableView&, const NSIndexPath&,
                                     const std::shared_ptr<KTSettingItem>& cellItem) {
    auto item = std::dynamic_pointer_cast<MCBossReportLinkItem>(cellItem);
    if (!item) return;
    // For rows added without a history type nothing was stored, so the sender carries no number.
    const std::any sender = item->objectData();
    if (item->destinationClass == "MCReportHistoryVC") performSegueWithIdentifier("toReportHistory", sender);
    else if (item->destinationClass == "MCCouponEffectStatisticsVC") performSegueWithIdentifier("toCouponEffect", sender);
    else if (item->destinationClass == "MCCheckCouponStatisticsVC")
        performSegueWithIdentifier("toCheckCouponEffect", sender);
}

void MCBossReportIndexVC::prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) {
    if (segue.identifier() != "toReportHistory") return;
    auto receiver = MCScreenAs<MCReportHistoryTypeReceiver>(segue.destinationViewController());
    if (!receiver) return;
    // The pointer form of any_cast gives null for another type instead of throwing. The stored
    // type must be exactly NSInteger; a plain int of a different width would not match.
    if (const auto* type = std::any_cast<NSInteger>(&sender)) receiver->setHistoryType(*type);
}
