/*
 * Lets the user pick dishes across the groups of a menu and hands them to a confirm screen.
 * loadDatas fetches the groups, setupPages refreshes or rebuilds one page per group, and the strip
 * reloads last because its badges count the pages' choices. After a successful load, groups_,
 * allSoldOutDisheContents_ and pageKeys_ match index by index. Choices live in the pages as
 * positions, with totalSoldOutDishe_ kept beside them as a running sum, so code that alters
 * choices must adjust both. Strip taps and page swipes each bring the other side along and set
 * currentIndex_.
 */
#include "Classes/menu/MCChooseSoldOutDisheVC.h"

#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCChooseSoldOutDisheCategoryFlowLayout.h"
#include "Classes/menu/MCSoldOutDisheCategoryCell.h"
#include "Classes/menu/MCSureChooseDishe.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/ordering/MCMenuLoadHud.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>
#include <map>

namespace {

// The strip is one cell high, and the top edge of the pages is measured from it too.
constexpr double kStripHeight = MCChooseSoldOutDisheCategoryFlowLayout::kItemHeight;

std::string sureTitle(std::int64_t total) { return "选好了（" + std::to_string(total) + ")"; }

// What identifies a group across loads: its id, else its name.
std::string groupKey(const MCMerchantMenuDishGroup& group) {
    // The prefixes keep the two kinds apart: a group with id 5 gives "id:5" and one without an id
    // but named 5 gives "name:5".
    return group.idStr ? "id:" + *group.idStr : "name:" + group.dishGroupName.value_or("");
}

// Lists the ids in dish order with an empty string where one is missing, so that position n in the
// result is still dish n. buildPages relies on this to turn ids back into tile positions.
std::vector<std::string> dishIdsOf(const MCMerchantMenuDishArray& dishes) {
    std::vector<std::string> ids;
    for (const auto& dish : dishes) ids.push_back(dish ? dish->dishId.value_or("") : std::string());
    return ids;
}

// Copies a group's dishes without the null entries. Tile positions count in this filtered list,
// not in the group's own, and the pages' dishes can be dereferenced without a check because they
// come from here.
MCMerchantMenuDishArray dishesOf(const MCMerchantMenuDishGroup& group) {
    MCMerchantMenuDishArray out;
    if (group.dishes())
        for (const auto& dish : *group.dishes())
            if (dish) out.push_back(dish);
    return out;
}

} // namespace

// Each scene is registered only if its identifier is still free, so a second call changes nothing.
void MCChooseSoldOutDisheVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kStoryboardName);
    if (!sb->hasViewController(kStoryboardIdentifier))
        sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCChooseSoldOutDisheVC>(); });
    if (!sb->hasViewController(MCChooseSoldOutDisheContentVC::kStoryboardIdentifier))
        sb->registerViewController(MCChooseSoldOutDisheContentVC::kStoryboardIdentifier,
                                   [] { return std::make_shared<MCChooseSoldOutDisheContentVC>(); });
    if (!sb->hasViewController(MCSureChooseDishe::kStoryboardIdentifier))
        sb->registerViewController(MCSureChooseDishe::kStoryboardIdentifier,
                                   [] { return std::make_shared<MCSureChooseDishe>(); });
}

// The callbacks below capture a bare this and are wrapped together with this flag; false marks the
// object as gone.
MCChooseSoldOutDisheVC::~MCChooseSoldOutDisheVC() { *alive_ = false; }

void MCChooseSoldOutDisheVC::viewDidLoad() {
    UIViewController::viewDidLoad();
    setTitle(std::string("请选择菜品"));
    view()->setBackgroundColor(UIColor::colorWithWhite(244 / 255.0, 1));
    const auto self = shared_from_this();

    dishCategory_ = std::make_shared<UICollectionView>(CGRectZero, std::make_shared<MCChooseSoldOutDisheCategoryFlowLayout>());
    dishCategory_->setShowsHorizontalScrollIndicator(false);
    dishCategory_->setShowsVerticalScrollIndicator(false);
    dishCategory_->setBackgroundColor(UIColor::whiteColor());
    dishCategory_->registerCellFactory(MCSoldOutDisheCategoryCell::kReuseIdentifier,
                                       [] { return std::make_shared<MCSoldOutDisheCategoryCell>(); });
    dishCategory_->setDataSource(std::shared_ptr<UICollectionViewDataSource>(self, static_cast<UICollectionViewDataSource*>(this)));
    dishCategory_->setDelegate(std::shared_ptr<UICollectionViewDelegate>(self, static_cast<UICollectionViewDelegate*>(this)));
    view()->addSubview(dishCategory_);

    show_ = std::make_shared<UIView>();
    show_->setBackgroundColor(UIColor::whiteColor());
    view()->addSubview(show_);
    showBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    // Template rendering discards the images' own colours, so both arrows appear in the red tint
    // set below. A missing image gives null.
    auto templateImage = [](const char* name) {
        auto image = UIImage::imageNamed(name);
        return image ? image->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate) : nullptr;
    };
    showBtn_->setImage(templateImage("down_arrow_blue"), UIControlStateNormal);
    showBtn_->setImage(templateImage("up_arrow_blue"), UIControlStateSelected);
    showBtn_->setTintColor(UIColor::redColor());
    showBtn_->addTarget(this, KQWhileAlive(alive_, [this](UIControl&) { show(*showBtn_); }),
                        UIControlEventTouchUpInside);
    show_->addSubview(showBtn_);

    sureBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    sureBtn_->setTitle(kResetTitle, UIControlStateNormal);
    sureBtn_->titleLabel()->setFont(UIFont::boldSystemFontOfSize(16));
    sureBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    sureBtn_->setBackgroundColor(rgb(50, 177, 108));
    sureBtn_->addTarget(this, KQWhileAlive(alive_, [this](UIControl&) { postSoldOutDishes(*sureBtn_); }),
                        UIControlEventTouchUpInside);
    view()->addSubview(sureBtn_);

    currentIndex_ = 0;
    // The strip and the arrow panel stay hidden until a load brings groups; the confirm button is
    // not affected. The views were made without frames, hence the layout call before loading.
    showContent(false);
    viewDidLayoutSubviews();
    loadDatas();
}

// Also called directly by viewDidLoad, loadHud and setupPages after they add views, so each view
// is checked for existence first. In a 375 by 667 view the strip is 335 wide with the arrow panel
// in the remaining 40, the confirm button starts at 617 and the pages end at 609.
void MCChooseSoldOutDisheVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    const double w = b.size.width, h = b.size.height;
    if (dishCategory_) dishCategory_->setFrame(CGRectMake(0, 0, std::max(0.0, w - kShowPanelWidth), kStripHeight));
    if (show_) show_->setFrame(CGRectMake(w - kShowPanelWidth, 0, kShowPanelWidth, kStripHeight));
    if (showBtn_) showBtn_->setFrame(CGRectMake(0, 0, kShowPanelWidth, kStripHeight));
    if (sureBtn_) sureBtn_->setFrame(CGRectMake(0, h - kSureBtnHeight, w, kSureBtnHeight));
    if (soldOutDishePageVC_ && soldOutDishePageVC_->isViewLoaded()) {
        // From 2 above the strip's bottom to 8 above the confirm button.
        const double top = kStripHeight - 2;
        soldOutDishePageVC_->view()->setFrame(CGRectMake(0, top, w, std::max(0.0, h - kSureBtnHeight - 8 - top)));
    }
    // Centres the placeholder at its own width and a fixed height of 200: in a view 667 high it
    // starts at 233.5.
    if (loadHud_) loadHud_->setFrame(CGRectMake((w - loadHud_->bounds().size.width) / 2, (h - 200) / 2,
                                                loadHud_->bounds().size.width, 200));
}

// Creates the placeholder on the first call, with loadDatas as its reload action. The layout pass
// reads loadHud_ directly rather than calling this method, so it neither recurses nor creates the
// placeholder by itself.
KQLoadingHud* MCChooseSoldOutDisheVC::loadHud() {
    if (!loadHud_) {
        loadHud_ = MCAddMenuLoadHud(*view(), this, KQWhileAlive(alive_, [this] { loadDatas(); }));
        viewDidLayoutSubviews();
    }
    return loadHud_.get();
}

// The page view is touched only once it is loaded, since asking a controller for its view would
// load it.
void MCChooseSoldOutDisheVC::showContent(bool shown) {
    if (dishCategory_) dishCategory_->setHidden(!shown);
    if (show_) show_->setHidden(!shown);
    if (soldOutDishePageVC_ && soldOutDishePageVC_->isViewLoaded()) soldOutDishePageVC_->view()->setHidden(!shown);
}

// Selection is the only state changed here; it swaps the down arrow for the up arrow.
void MCChooseSoldOutDisheVC::show(UIButton& sender) { sender.setSelected(!sender.isSelected()); }

void MCChooseSoldOutDisheVC::setSureTitle(const std::string& title) {
    if (sureBtn_) sureBtn_->setTitle(title, UIControlStateNormal);
}

// ---- loading ----

void MCChooseSoldOutDisheVC::loadDatas() {
    auto hud = showHud("加载中，请稍候...", view());
    auto sent = MCOrderManager::sharedInstance()->loadMerchantDishMenuWithCallback(KQWhileAliveOrHide(
        alive_, hud, [this, hud](const std::string& code, const MCMerchantMenuDishGroupList& loadedGroups,
                                 const MCMerchantMenuDishList&) {
            if (hud) hud->hide(true);
            // Null groups are dropped here, and a missing list counts as an empty one, so the rest
            // of the class can dereference the entries of groups_ unchecked.
            std::vector<std::shared_ptr<MCMerchantMenuDishGroup>> groups;
            for (const auto& group : loadedGroups.value_or(std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>{}))
                if (group) groups.push_back(group);
            // Three outcomes: "00" with groups shows the menu, "00" without groups shows the empty
            // placeholder, and any other code shows the no-network one. In the last case groups_
            // and the pages are kept, so the choices are still there when a reload succeeds.
            if (code == "00" && !groups.empty()) {
                loadHud()->setStatus(KQHudStatus::Done);
                // Must precede setupPages, which compares the existing pages with groups_ and
                // builds new ones from it.
                groups_ = std::move(groups);
                showContent(true);
                setupPages();
                // After the pages: the strip's badges count their choices.
                dishCategory_->reloadData();
            } else {
                if (code == "00") groups_.clear(); // the menu has no group left
                loadHud()->setStatus(code == "00" ? KQHudStatus::Empty : KQHudStatus::NoNetwork);
                showContent(false);
            }
            // The first group, its page shown.
            currentIndex_ = 0;
            if (!groups_.empty()) {
                // Lets the reloaded strip lay out its cells before the first one is selected.
                dishCategory_->layoutIfNeeded();
                dishCategory_->selectItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0), false,
                                                     UICollectionViewScrollPositionNone);
            }
            if (!allSoldOutDisheContents_.empty() && soldOutDishePageVC_)
                soldOutDishePageVC_->setViewControllers({allSoldOutDisheContents_.front()},
                                                        UIPageViewControllerNavigationDirection::Forward, false);
        }));
    // With no request under way, the progress display is hidden here instead of being left to the
    // callback.
    if (sent.nothingSent() && hud) hud->hide(false);
}

// Brings the pages in line with groups_. The page controller is created once and kept over later
// loads; only its content pages may be replaced. Both branches keep the user's choices: a refresh
// leaves the page objects alone, while a rebuild carries the choices over by dish id.
void MCChooseSoldOutDisheVC::setupPages() {
    const auto self = shared_from_this();
    if (!soldOutDishePageVC_) {
        soldOutDishePageVC_ = std::make_shared<UIPageViewController>(UIPageViewControllerTransitionStyle::Scroll,
                                                                     UIPageViewControllerNavigationOrientation::Horizontal);
        soldOutDishePageVC_->setDataSource(
            std::shared_ptr<UIPageViewControllerDataSource>(self, static_cast<UIPageViewControllerDataSource*>(this)));
        soldOutDishePageVC_->setDelegate(
            std::shared_ptr<UIPageViewControllerDelegate>(self, static_cast<UIPageViewControllerDelegate*>(this)));
    }
    // UIKit's order for containing a controller: add the child, add its view, then report the
    // move. Later loads find the parent already set and skip this.
    if (soldOutDishePageVC_->parentViewController() != this) {
        addChildViewController(soldOutDishePageVC_);
        view()->addSubview(soldOutDishePageVC_->view());
        soldOutDishePageVC_->didMoveToParentViewController(this);
    }
    // Under the placeholder, so that its messages stay in sight.
    if (loadHud_) view()->bringSubviewToFront(loadHud_.get());
    soldOutDishePageVC_->view()->setHidden(false);
    // The same ids in the same order mean that the stored tile positions still point at the same
    // dishes, so swapping in the new records is enough and names can change under them.
    if (pagesShowMenu()) {
        // The same menu: the pages take its fresh records.
        for (std::size_t i = 0; i < groups_.size(); ++i) {
            auto& page = allSoldOutDisheContents_[i];
            page->menuDish = dishesOf(*groups_[i]);
            // A page whose view has not loaded has no grid yet; it will read the new menuDish when
            // it makes one.
            if (page->SoldOutDisheContentCollection()) page->SoldOutDisheContentCollection()->reloadData();
        }
    } else {
        buildPages();
    }
    // A page view added above has not been given its frame yet.
    viewDidLayoutSubviews();
}

// Tells whether the stored positions remain valid for groups_. Order counts: dishes [a, b] against
// [b, a] is a different menu, because position 0 would now mean another dish. A new name for a
// group or dish with the same id is not a difference.
bool MCChooseSoldOutDisheVC::pagesShowMenu() const {
    // Checked first because the loop uses one index for the groups, the pages and their keys.
    if (allSoldOutDisheContents_.size() != groups_.size()) return false;
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const auto& page = allSoldOutDisheContents_[i];
        if (pageKeys_[i] != groupKey(*groups_[i])) return false;
        if (dishIdsOf(page->menuDish) != dishIdsOf(dishesOf(*groups_[i]))) return false;
    }
    return true;
}

// Replaces every page and carries the choices over by way of dish ids, since positions may shift.
// Example: dishes [a, b, c] with positions [2, 0] chosen are noted as [c, a]; if the group now
// holds [c, d, a], the new page gets [0, 2] and adds 2 to the total. Were a gone, it would get [0]
// and add 1.
void MCChooseSoldOutDisheVC::buildPages() {
    // The choices so far, by group and dish, in the order they were made.
    std::map<std::string, std::vector<std::string>> chosen;
    for (std::size_t i = 0; i < allSoldOutDisheContents_.size() && i < pageKeys_.size(); ++i) {
        const auto& page = allSoldOutDisheContents_[i];
        auto& ids = chosen[pageKeys_[i]];
        for (const NSInteger tag : page->chooseTagMarr())
            if (tag >= 0 && static_cast<std::size_t>(tag) < page->menuDish.size())
                ids.push_back(page->menuDish[static_cast<std::size_t>(tag)]->dishId.value_or(""));
    }

    const auto self = shared_from_this();
    auto sb = UIStoryboard::storyboardWithName(kStoryboardName);
    std::vector<std::shared_ptr<MCChooseSoldOutDisheContentVC>> pages;
    std::vector<std::string> keys;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        auto page = std::dynamic_pointer_cast<MCChooseSoldOutDisheContentVC>(
            sb->instantiateViewControllerWithIdentifier(MCChooseSoldOutDisheContentVC::kStoryboardIdentifier));
        // Falls back to a directly made page if the storyboard yields another type, so there is
        // still one page per group.
        if (!page) page = std::make_shared<MCChooseSoldOutDisheContentVC>();
        page->menuDish = dishesOf(*groups_[i]);
        page->index = static_cast<std::int64_t>(i);
        page->setDelegate(std::shared_ptr<MCChooseSoldOutDisheContentVCDelegate>(
            self, static_cast<MCChooseSoldOutDisheContentVCDelegate*>(this)));
        const std::string key = groupKey(*groups_[i]);
        keys.push_back(key);
        const auto ids = dishIdsOf(page->menuDish);
        // A group that had no page before gets an empty list from the map and starts with no
        // choices.
        for (const auto& id : chosen[key]) {
            for (std::size_t at = 0; at < ids.size(); ++at) {
                const auto tag = static_cast<NSInteger>(at);
                auto& tags = page->chooseTagMarr();
                // Each noted id claims one tile that is still free. If a group lists id x twice
                // and both were chosen, the first x takes position 0 and the second moves on to
                // position 1. An id that is no longer there claims nothing.
                if (ids[at] == id && std::find(tags.begin(), tags.end(), tag) == tags.end()) {
                    tags.push_back(tag);
                    ++total;
                    break;
                }
            }
        }
        pages.push_back(page);
    }
    // The old pages are let go only now, after their choices have been read. Pages and keys are
    // replaced together so that they stay the same length.
    allSoldOutDisheContents_ = std::move(pages);
    pageKeys_ = std::move(keys);
    // Recounted from the choices that survived, so dishes that left the menu no longer count. An
    // unchanged total leaves the button's title as it is.
    if (total != totalSoldOutDishe_) {
        totalSoldOutDishe_ = total;
        setSureTitle(sureTitle(total));
    }
    // The page controller may still show a page of the old set, so it is handed the first of the
    // new one.
    if (!allSoldOutDisheContents_.empty())
        soldOutDishePageVC_->setViewControllers({allSoldOutDisheContents_.front()},
                                                UIPageViewControllerNavigationDirection::Forward, false);
    else
        soldOutDishePageVC_->view()->setHidden(true);
}

// Gives 0 for a group without a page, so the strip can ask for any index.
std::size_t MCChooseSoldOutDisheVC::chosenCount(std::size_t page) const {
    return page < allSoldOutDisheContents_.size() ? allSoldOutDisheContents_[page]->chooseTagMarr().size() : 0;
}

// ---- the strip ----

NSInteger MCChooseSoldOutDisheVC::numberOfItemsInSection(UICollectionView&, NSInteger) {
    return static_cast<NSInteger>(groups_.size());
}

std::shared_ptr<UICollectionViewCell> MCChooseSoldOutDisheVC::cellForItemAtIndexPath(UICollectionView& strip,
                                                                                   const NSIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MCSoldOutDisheCategoryCell>(
        strip.dequeueReusableCellWithReuseIdentifier(MCSoldOutDisheCategoryCell::kReuseIdentifier, path));
    if (!cell) return std::make_shared<MCSoldOutDisheCategoryCell>();
    // A negative item is raised to 0 before the cast, which would otherwise turn it into a huge
    // index.
    const auto i = static_cast<std::size_t>(std::max<NSInteger>(0, path.item()));
    cell->categoryName()->setText(i < groups_.size() ? groups_[i]->dishGroupName.value_or("") : std::string());
    // Counted afresh from the page, because a reused cell may still carry another group's badge.
    cell->setChosenCount(static_cast<long>(chosenCount(i)));
    return cell;
}

// A tap on a group centres it in the strip and moves to its page. currentIndex_ is set here for
// taps, as didFinishAnimating sets it for swipes.
void MCChooseSoldOutDisheVC::didSelectItemAtIndexPath(UICollectionView& strip, const NSIndexPath& path) {
    currentIndex_ = path.item();
    strip.selectItemAtIndexPath(path, true, UICollectionViewScrollPositionCenteredHorizontally);
    const auto i = static_cast<std::size_t>(std::max<NSInteger>(0, path.item()));
    if (soldOutDishePageVC_ && i < allSoldOutDisheContents_.size())
        soldOutDishePageVC_->setViewControllers({allSoldOutDisheContents_[i]},
                                                UIPageViewControllerNavigationDirection::Forward, true);
}

// ---- the pages ----

UIViewController::Ptr MCChooseSoldOutDisheVC::viewControllerBeforeViewController(UIPageViewController&,
                                                                               UIViewController& vc) {
    auto* page = dynamic_cast<MCChooseSoldOutDisheContentVC*>(&vc);
    // The first page has nothing before it, and the upper bound keeps index - 1 inside the list.
    // With three pages, index 2 gives page 1 and index 0 gives null.
    if (!page || page->index <= 0 || static_cast<std::size_t>(page->index) > allSoldOutDisheContents_.size()) return nullptr;
    return allSoldOutDisheContents_[static_cast<std::size_t>(page->index - 1)];
}

UIViewController::Ptr MCChooseSoldOutDisheVC::viewControllerAfterViewController(UIPageViewController&,
                                                                              UIViewController& vc) {
    auto* page = dynamic_cast<MCChooseSoldOutDisheContentVC*>(&vc);
    // Null ends the swiping at the last page: with three pages, index 2 fails because 2 + 1 >= 3,
    // while index 1 gives page 2.
    if (!page || page->index < 0 || static_cast<std::size_t>(page->index) + 1 >= allSoldOutDisheContents_.size())
        return nullptr;
    return allSoldOutDisheContents_[static_cast<std::size_t>(page->index + 1)];
}

void MCChooseSoldOutDisheVC::didFinishAnimating(UIPageViewController& pageVC, bool finished,
                                                const std::vector<UIViewController::Ptr>&, bool completed) {
    // A swipe that was broken off leaves the old page in place, so the strip must not move.
    if (!finished || !completed) return;
    const auto shown = pageVC.viewControllers();
    auto page = shown.empty() ? nullptr : std::dynamic_pointer_cast<MCChooseSoldOutDisheContentVC>(shown.front());
    if (!page) return;
    currentIndex_ = page->index;
    dishCategory_->selectItemAtIndexPath(NSIndexPath::indexPathForItem(static_cast<NSInteger>(page->index), 0), true,
                                         UICollectionViewScrollPositionCenteredHorizontally);
}

// ---- choosing ----

void MCChooseSoldOutDisheVC::setSoldOutDisheKindNumber(MCChooseSoldOutDisheContentVC& page, long state) {
    // The page has already updated its list when it calls this, so the badge takes the list's new
    // size while the total moves by one.
    const auto i = static_cast<std::size_t>(std::max<std::int64_t>(0, page.index));
    // The strip has no cell for a group scrolled out of sight. Its badge is then set by
    // cellForItemAtIndexPath when the group comes back into view.
    if (auto cell = std::dynamic_pointer_cast<MCSoldOutDisheCategoryCell>(
            dishCategory_->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(static_cast<NSInteger>(i), 0))))
        cell->setChosenCount(static_cast<long>(page.chooseTagMarr().size()));
    // Going from 2 with state 1 gives 1, and the button reads "选好了（1)". The total is never left
    // below 0.
    totalSoldOutDishe_ += state == 0 ? 1 : -1;
    if (totalSoldOutDishe_ < 0) totalSoldOutDishe_ = 0;
    setSureTitle(sureTitle(totalSoldOutDishe_));
}

// Walks the pages in group order and each page's positions in the order of choosing. A position
// beyond the page's dishes is skipped, and a missing id or name becomes an empty string.
std::vector<std::pair<std::string, std::string>> MCChooseSoldOutDisheVC::chosenDishes() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& page : allSoldOutDisheContents_)
        for (const NSInteger tag : page->chooseTagMarr()) {
            if (tag < 0 || static_cast<std::size_t>(tag) >= page->menuDish.size()) continue;
            const auto& dish = page->menuDish[static_cast<std::size_t>(tag)];
            out.emplace_back(dish->dishId.value_or(""), dish->dishName().value_or(""));
        }
    return out;
}

// Needs registerStoryboard to have run, as the confirm scene is looked up by its identifier. The
// dishes, the total and the pointer back to this chooser are set before the push, so the new
// screen has them when it appears. Without a navigation controller nothing is shown.
void MCChooseSoldOutDisheVC::postSoldOutDishes(UIButton&) {
    auto vc = UIStoryboard::storyboardWithName(kStoryboardName)
                  ->instantiateViewControllerWithIdentifier(MCSureChooseDishe::kStoryboardIdentifier);
    auto sure = std::dynamic_pointer_cast<MCSureChooseDishe>(vc);
    if (!sure) return;
    sure->dishOutArr = chosenDishes();
    sure->num = totalSoldOutDishe_;
    sure->popVc = std::static_pointer_cast<MCChooseSoldOutDisheVC>(shared_from_this());
    if (UINavigationController* nav = navigationController()) nav->pushViewController(sure, true);
}

// The choices must be cleared before loadDatas: a rebuild carries over whatever the pages still
// hold, and would choose again those just sold out that are still on the menu.
void MCChooseSoldOutDisheVC::soldOutDidSucceed() {
    for (const auto& page : allSoldOutDisheContents_) {
        page->chooseTagMarr().clear();
        // Redraws the tiles so that their buttons lose the selected state.
        if (page->SoldOutDisheContentCollection()) page->SoldOutDisheContentCollection()->reloadData();
    }
    totalSoldOutDishe_ = 0;
    // Set directly, because buildPages leaves the title alone when the total stays at 0.
    setSureTitle(kResetTitle);
    // Comes after the lists are emptied, since the badges are counted from them. It also clears
    // the badges without waiting for the new menu.
    if (dishCategory_) dishCategory_->reloadData();
    loadDatas();
}
