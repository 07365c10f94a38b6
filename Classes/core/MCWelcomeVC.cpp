/*
 * Builds the introduction pages in code, keeps the dots in step with the scrolling and ends the
 * introduction. loadView creates the parts, then viewDidLoad fills the dots, connects the scroll
 * view and works out the bottom distances from which layoutParts places the dots and the button.
 * Scrolling selects a dot through scrollViewDidScroll. The button leads to finish, which either
 * hands over to the owner's handler or stores the flag and asks the application delegate for a new
 * root.
 */
#include "Classes/core/MCWelcomeVC.h"

#include "Classes/core/MCAppDelegate.h"
#include "Classes/core/MCAppInfo.h"
#include "Classes/kits/KQSegmentedView.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"


namespace {

struct PageText {
    const char* title;
    const char* subtitle;
};

// One row per page. If kPageCount is raised without adding a row, the missing texts are null
// pointers, and loadView must not build a std::string from those.
constexpr PageText kPages[MCWelcomeVC::kPageCount] = {
    {"订单实时提醒", "顾客下单、加菜、付款，第一时间知道"},
    {"验券返券一步到位", "扫码验券，餐后返券，留住回头客"},
    {"门店经营尽在掌握", "菜品、报表、设备授权，随时随地管理"},
};

constexpr double kDotsWidth = 66;
constexpr double kDotsHeight = 12;
constexpr double kFinishWidth = 150;
constexpr double kFinishHeight = 40;

} // namespace

// Only the presence of a value counts, not which version it names, so a newer application version
// does not bring the pages back by itself.
bool MCWelcomeVC::needShow() {
    return NSUserDefaults::standardUserDefaults()->objectForKey(kMCShowWelcomeFlagKey).is_null();
}

// Can be called repeatedly: once the screen is registered, later calls change nothing.
void MCWelcomeVC::registerStoryboard() {
    auto storyboard = UIStoryboard::storyboardWithName(kMCWelcomeStoryboardName);
    if (storyboard->hasViewController("MCWelcomeVC")) return;
    storyboard->registerViewController("MCWelcomeVC", [] { return std::make_shared<MCWelcomeVC>(); });
    storyboard->setInitialViewControllerIdentifier("MCWelcomeVC");
}

// The storyboard's layout: the paging scroll view over the whole screen with
// one picture page per page, the dots near the bottom and the finish button on
// the last page.
void MCWelcomeVC::loadView() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(screen);
    root->setBackgroundColor(UIColor::whiteColor());
    setView(root);

    scrollView_ = std::make_shared<UIScrollView>(screen);
    scrollView_->setPagingEnabled(true);
    scrollView_->setBounces(false);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setAccessibilityIdentifier("welcome.pages");
    root->addSubview(scrollView_);

    for (int i = 0; i < kPageCount; ++i) {
        // Pages stand side by side: on a screen 320 wide they start at 0, 320 and 640, inside a
        // content width of 960.
        auto page = std::make_shared<UIView>(CGRectMake(screen.size.width * i, 0, screen.size.width, screen.size.height));
        page->setBackgroundColor(UIColor::whiteColor());
        auto picture = std::make_shared<UIImageView>(page->bounds());
        // The picture names count from 1, so page 0 shows "welcome_page_1".
        picture->setImage(UIImage::imageNamed("welcome_page_" + std::to_string(i + 1)));
        picture->setContentMode(UIViewContentMode::ScaleAspectFill);
        // Aspect fill can make the picture larger than its page; clipping keeps it from covering
        // the neighbouring one.
        picture->setClipsToBounds(true);
        page->addSubview(picture);

        auto title = std::make_shared<UILabel>(CGRectMake(0, screen.size.height * 0.56, screen.size.width, 34));
        title->setText(std::string(kPages[i].title));
        title->setFont(UIFont::boldSystemFontOfSize(24));
        title->setTextColor(UIColor::colorWithRGB(0x165eb5));
        title->setTextAlignment(NSTextAlignment::Center);
        page->addSubview(title);

        auto subtitle = std::make_shared<UILabel>(CGRectMake(20, screen.size.height * 0.56 + 42, screen.size.width - 40, 22));
        subtitle->setText(std::string(kPages[i].subtitle));
        subtitle->setFont(UIFont::systemFontOfSize(15));
        subtitle->setTextColor(UIColor::colorWithWhite(0, 0.56));
        subtitle->setTextAlignment(NSTextAlignment::Center);
        page->addSubview(subtitle);

        scrollView_->addSubview(page);
        pages_.push_back(page);
    }
    scrollView_->setContentSize(CGSizeMake(screen.size.width * kPageCount, screen.size.height));

    finishBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    finishBtn_->setTitle(std::string("立即体验"), UIControlStateNormal);
    finishBtn_->setTitleColor(UIColor::colorWithRGB(0x39a1dd), UIControlStateNormal);
    finishBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    finishBtn_->setAccessibilityIdentifier("welcome.finish");
    finishBtn_->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->finish(); }),
        UIControlEventTouchUpInside);
    // The button belongs to the last page and scrolls with it, while the dots are added to the
    // root view and stay in place.
    pages_.back()->addSubview(finishBtn_);

    // Only the size matters here; layoutParts sets the position.
    pageSplit_ = std::make_shared<KQSegmentedView>(CGRectMake(0, 0, kDotsWidth, kDotsHeight));
    pageSplit_->setBackgroundColor(UIColor::clearColor());
    pageSplit_->setSeparatorLineColor(UIColor::clearColor());
    pageSplit_->setSelectedLineColor(UIColor::clearColor());
    pageSplit_->setAccessibilityIdentifier("welcome.dots");
    root->addSubview(pageSplit_);
}

void MCWelcomeVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // The dots are added before the delegate is connected, so a scroll callback finds a dot to
    // select for each page.
    setupPageSplit();
    // The scroll view gets only a weak reference, so it does not keep this screen alive.
    // shared_from_this needs the screen to be owned by a shared_ptr already.
    if (auto self = std::dynamic_pointer_cast<UIScrollViewDelegate>(
            std::static_pointer_cast<MCWelcomeVC>(shared_from_this())))
        scrollView_->setDelegate(std::weak_ptr<UIScrollViewDelegate>(self));

    const auto& layer = finishBtn_->layer();
    layer->setBorderColor(UIColor::colorWithRed(57 / 255.0, 161 / 255.0, 221 / 255.0, 1));
    layer->setBorderWidth(1);
    layer->setCornerRadius(3);
    layer->setMasksToBounds(true);

    const double height = UIScreen::mainScreen().bounds().size.height;
    // On a screen 800 high the distances are 130 for the dots and 116 for the button. The dots
    // then span 658 to 670 and the button 644 to 684, both centred on 664. They share one spot,
    // which is why the dots are hidden on the last page.
    pageSplitBottom = height / 5 - 30;
    finishBtnBottom = height / 5 - 44;
    layoutParts();
}

void MCWelcomeVC::viewDidLayoutSubviews() {
    MCBaseVC::viewDidLayoutSubviews();
    layoutParts();
}

// Turns the two bottom distances into frames, centred across the current view bounds. It needs the
// parts from loadView, and must run again whenever the bounds or the distances change.
void MCWelcomeVC::layoutParts() {
    const CGRect bounds = view()->bounds();
    pageSplit_->setFrame(CGRectMake((bounds.size.width - kDotsWidth) / 2,
                                    bounds.size.height - pageSplitBottom - kDotsHeight, kDotsWidth, kDotsHeight));
    finishBtn_->setFrame(CGRectMake((bounds.size.width - kFinishWidth) / 2,
                                    bounds.size.height - finishBtnBottom - kFinishHeight, kFinishWidth, kFinishHeight));
}

// Adds one dot per page, so a dot's index equals the page index that scrollViewDidScroll selects.
void MCWelcomeVC::setupPageSplit() {
    for (int i = 0; i < kPageCount; ++i)
        pageSplit_->addButton(std::string(), std::string(), nullptr, nullptr, nullptr,
                              UIImage::imageNamed("page_point_unfocused"), UIImage::imageNamed("page_point_focused"),
                              nullptr, nullptr);
    // The pages change by swiping only: the dots take no touches once their
    // first change of selection is done.
    pageSplit_->setEnable(false);
}

void MCWelcomeVC::scrollViewDidScroll(UIScrollView& scrollView) {
    const double width = scrollView.bounds().size.width;
    // A scroll view without a width has no pages yet, and the division below needs a width above
    // zero.
    if (width <= 0) return;
    // Rounds to the nearest page, so the dot changes halfway through a swipe: with width 320,
    // offset 150 gives 0.97 and page 0, offset 170 gives 1.03 and page 1.
    const auto page = static_cast<NSInteger>(scrollView.contentOffset().x / width + 0.5);
    // This runs many times during one swipe, so the dots are touched only when the page really
    // changes. Swiping back from the last page shows them again.
    if (page != pageSplit_->selectedIndex()) {
        pageSplit_->setSelectedIndex(page);
        pageSplit_->setHidden(page == kPageCount - 1);
    }
}

void MCWelcomeVC::finish() {
    if (finishBtnClickHandler) {
        // The handler may release the last outside reference to this screen; this one keeps the
        // screen and its button alive until the handler returns.
        auto keep = shared_from_this();
        finishBtnClickHandler(*this, *finishBtn_);
        return;
    }
    auto defaults = NSUserDefaults::standardUserDefaults();
    // Stored before the root is replaced, so needShow already answers false if it is asked during
    // the change.
    defaults->setString(kMCAppShortVersion, kMCShowWelcomeFlagKey);
    defaults->synchronize();
    // With a delegate of another type the flag is still stored, but the root screen is left as it
    // is.
    if (auto delegate = std::dynamic_pointer_cast<MCAppDelegate>(UIApplication::sharedApplication().delegate()))
        delegate->changeRootViewController();
}
