/*
 * Shows the merchant's menu as a two-column grid under a bar of groups, and lets the user tick
 * dishes for a batch change. A load fills the groups and the flat dish list; the group switcher
 * gets the groups, the bar reports the chosen one back, and the grid then draws that group's
 * dishes. Ticks live on the shared dish objects, and the chosen dishes in one array that the dish
 * search also receives. The opener sets the mode, group, order and merchant before the view loads,
 * because they are handed to the cart bar at that point.
 */
#include "Classes/menu/MCSelectDishVC.h"

#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCSelectDishCell.h"
#include "Classes/menu/MCSelectDishDetailVC.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/ordering/MCMerchantDishSearchVC.h"
#include "Classes/ordering/MCMenuLoadHud.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>
#include <set>

namespace {

// The whole ids of a comma-separated id text.
std::set<std::string> idSet(const std::optional<std::string>& text) {
    // Cuts at each comma: "12,15" gives {12, 15}, and an unset text gives an empty set. Empty
    // pieces are kept, so "12," or an empty text puts an empty id in the set; the caller therefore
    // tests a dish's id for being empty before looking it up.
    std::set<std::string> out;
    if (!text) return out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text->find(',', start);
        out.insert(text->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

} // namespace

void MCSelectDishVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kStoryboardName);
    // The test makes repeated calls harmless. The review is registered along with this screen, so
    // one call prepares both.
    if (!sb->hasViewController(kStoryboardIdentifier))
        sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCSelectDishVC>(); });
    MCSelectDishDetailVC::registerStoryboard();
}

void MCSelectDishVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
    // shared_from_this needs the screen to be held by a shared_ptr already, which rules out
    // calling this from a constructor.
    actionHandler_ = MCMerchantMenuHandler::initWithActionVC(shared_from_this());

    topScrollBar_ = std::make_shared<KQScrollBarView>();
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->minimumLineSpacing = 0;
    layout->minimumInteritemSpacing = 0;
    menuCollectionView_ = std::make_shared<UICollectionView>(CGRectZero, layout);
    shoppingCarBar_ = std::make_shared<MCMerchantShoppingCarBar>();
    // The grid is added first so that the two bars lie above it.
    view()->addSubview(menuCollectionView_);
    view()->addSubview(topScrollBar_);
    view()->addSubview(shoppingCarBar_);
    const auto self = shared_from_this();
    // These pointers share ownership with the screen but point at one of its bases. The delegate
    // below goes through the flow layout interface, which is what brings in the item sizes.
    menuCollectionView_->setDataSource(
        std::shared_ptr<UICollectionViewDataSource>(self, static_cast<UICollectionViewDataSource*>(this)));
    menuCollectionView_->setDelegate(
        std::shared_ptr<UICollectionViewDelegate>(self, static_cast<UICollectionViewDelegateFlowLayout*>(this)));
    topScrollBar_->delegate = std::shared_ptr<KQScrollBarViewDelegate>(self, static_cast<KQScrollBarViewDelegate*>(this));
    shoppingCarBar_->setDelegate(self);
    groupSwitcher_ = MCMerchantMenuGroupSwitcher::switcherFor(*this, topScrollBar_, menuCollectionView_);

    shoppingCarBar_->fromType = fromType_;
    // The grid and bars stay hidden until a load brings at least one group.
    showContent(false);
    setupContent();
    viewDidLayoutSubviews();
    // The load comes after the cell factory and the switcher are set up, since its answer fills
    // both the bar and the grid.
    loadDatas();
    shoppingCarBar_->orderInfo = orderInfo;
    shoppingCarBar_->merchantInfo = merhantInfo;
    shoppingCarBar_->groupId = groupId;

    setTitle(std::string("请选择菜品"));
}

void MCSelectDishVC::setupContent() {
    menuCollectionView_->registerCellFactory(MCSelectDishCell::kReuseIdentifier,
                                             [] { return std::make_shared<MCSelectDishCell>(); });
    // The original rendering mode keeps the icon's own colours instead of the bar's tint. A
    // missing image gives a button without one, not a crash.
    auto search = UIBarButtonItem::itemWithImage(
        UIImage::imageNamed("img_search") ? UIImage::imageNamed("img_search")->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal)
                                          : nullptr,
        UIBarButtonItemStyle::Plain, [this](UIBarButtonItem&) { toDishSearch(); });
    navigationItem()->setRightBarButtonItem(search);

    // Names the value of each group that the bar shows as its count.
    topScrollBar_->itemCountKeyPath = "addedCount";
    menuCollectionView_->setBackgroundColor(UIColor::whiteColor());
    groupSwitcher_->setAttrPopHandler(actionHandler_);
}

// Made at first use, with a retry that loads the menu again. The layout call places it straight
// away; that method reads the member and not this accessor, so laying out does not create the view
// by itself.
KQLoadingHud* MCSelectDishVC::loadHud() {
    if (!loadHud_) {
        loadHud_ = MCAddMenuLoadHud(*view(), this, KQWhileAlive(alive_, [this] { loadDatas(); }));
        viewDidLayoutSubviews();
    }
    return loadHud_.get();
}

void MCSelectDishVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    if (topScrollBar_) topScrollBar_->setFrame(CGRectMake(0, 0, b.size.width, kBarHeight));
    if (shoppingCarBar_) shoppingCarBar_->setFrame(CGRectMake(0, b.size.height - kCarBarHeight, b.size.width, kCarBarHeight));
    if (menuCollectionView_)
        menuCollectionView_->setFrame(CGRectMake(0, kBarHeight, b.size.width, std::max(0.0, b.size.height - kBarHeight - kCarBarHeight)));
    if (loadHud_) {
        // Centres on the navigation controller's height where there is one: with 800 and a view
        // 200 high, y becomes 300.
        const double navHeight = navigationController() ? navigationController()->view()->bounds().size.height : b.size.height;
        CGRect f = loadHud_->frame();
        f.origin.y = (navHeight - f.size.height) / 2;
        loadHud_->setFrame(f);
    }
}

void MCSelectDishVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    // Dishes unticked on the review leave the list when the user comes back.
    std::erase_if(*addedDishes_, [](const auto& dish) { return !dish || !dish->isSelect; });
    if (menuCollectionView_) menuCollectionView_->reloadData();
}

void MCSelectDishVC::showContent(bool show) {
    for (UIView* v : {static_cast<UIView*>(topScrollBar_.get()), static_cast<UIView*>(menuCollectionView_.get()),
                      static_cast<UIView*>(shoppingCarBar_.get())})
        if (v) v->setHidden(!show);
}

// Loads the menu and ends in one of three states: a failure with a retry, an empty menu, or the
// groups on screen. It also serves as the retry, so it must cope with views and data left from an
// earlier run.
void MCSelectDishVC::loadDatas() {
    auto hud = showHud("加载中，请稍候...", view());
    auto sent = MCOrderManager::sharedInstance()->loadMerchantDishMenuWithCallback(KQWhileAliveOrHide(
        alive_, hud,
        [this, hud](const std::string& code, const MCMerchantMenuDishGroupList& loadedGroups,
                    const MCMerchantMenuDishList& loadedDishes) {
            if (hud) hud->hide(true);
            if (code != "00") {
                showContent(false);
                loadHud()->setStatus(KQHudStatus::NoNetwork);
                return;
            }
            std::vector<std::shared_ptr<MCMerchantMenuDishGroup>> groups;
            MCMerchantMenuDishArray dishes = loadedDishes.value_or(MCMerchantMenuDishArray{});
            for (const auto& group : loadedGroups.value_or(std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>{})) {
                if (!group) continue;
                // When dishes are to be moved into a group, the set-meal group is left out and its
                // dishes leave the flat list as well, so the search does not offer them either. If
                // that group lists "7,9" and the menu holds 5, 7 and 9, only 5 remains.
                if (fromType_ == std::optional<std::string>("1") &&
                    group->dishGroupName == std::optional<std::string>(kMCSetMealGroupName)) {
                    const auto setMealIds = idSet(group->dishIds);
                    std::erase_if(dishes, [&](const auto& dish) {
                        return dish && dish->dishId && !dish->dishId->empty() && setMealIds.count(*dish->dishId);
                    });
                    continue;
                }
                groups.push_back(group);
            }
            // In mode "1" this is also reached when the set-meal group was the only one. It
            // returns before the members are replaced, so an earlier menu is kept.
            if (groups.empty()) {
                showContent(false);
                loadHud()->setStatus(KQHudStatus::Empty);
                return;
            }
            loadHud()->setStatus(KQHudStatus::Done);
            allDishes_ = std::move(dishes);
            updateMenuData(groups);
        }));
    // With nothing sent no answer will come to hide the progress display, so it is hidden here.
    if (sent.nothingSent() && hud) hud->hide(false);
}

void MCSelectDishVC::updateMenuData(const std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>& groups) {
    groups_ = groups;
    // Clears the old choice so that setSelectedDishGroup does not take the first group of the new
    // menu for the one already shown and skip the redraw.
    selectedDishGroup_.reset();
    groupSwitcher_->setGroups({groups.begin(), groups.end()}, groups);
    showContent(true);
}

// An item that is not a dish group casts to null, which counts as no group chosen and leaves the
// grid empty.
void MCSelectDishVC::scrollBar(KQScrollBarView&, std::uint64_t, const std::shared_ptr<NSObject>& data) {
    setSelectedDishGroup(std::dynamic_pointer_cast<MCMerchantMenuDishGroup>(data));
}

void MCSelectDishVC::setSelectedDishGroup(const std::shared_ptr<MCMerchantMenuDishGroup>& group) {
    // Choosing the shown group again does not redraw the grid. The member is a weak reference, so
    // a group that has gone reads as null here and in the grid methods.
    if (group == selectedDishGroup_.lock()) return;
    selectedDishGroup_ = group;
    menuCollectionView_->reloadData();
}

void MCSelectDishVC::doSwipe(UISwipeGestureRecognizer& swipe) { groupSwitcher_->doSwipe(swipe); }

// ---- the grid ----

NSInteger MCSelectDishVC::numberOfItemsInSection(UICollectionView&, NSInteger) {
    auto group = selectedDishGroup_.lock();
    return group && group->dishes() ? static_cast<NSInteger>(group->dishes()->size()) : 0;
}

// An index outside the group, or a group that has gone, returns the cell unfilled.
std::shared_ptr<UICollectionViewCell> MCSelectDishVC::cellForItemAtIndexPath(UICollectionView& grid, const NSIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MCSelectDishCell>(
        grid.dequeueReusableCellWithReuseIdentifier(MCSelectDishCell::kReuseIdentifier, path));
    auto group = selectedDishGroup_.lock();
    if (!cell || !group || !group->dishes() || path.item() < 0 ||
        static_cast<std::size_t>(path.item()) >= group->dishes()->size())
        return cell;
    const auto& dish = (*group->dishes())[static_cast<std::size_t>(path.item())];
    if (fromType_ == std::optional<std::string>("9"))
        cell->setDish(dish, fromType_);
    else
        cell->setDish(dish);
    return cell;
}

std::optional<CGSize> MCSelectDishVC::sizeForItemAtIndexPath(UICollectionView& grid, UICollectionViewLayout&, const NSIndexPath&) {
    // Half the width gives exactly two columns because viewDidLoad set the spacing between items
    // to 0; any spacing would push the second one to the next line.
    return CGSizeMake(grid.bounds().size.width / 2, kItemHeight);
}

void MCSelectDishVC::didSelectItemAtIndexPath(UICollectionView& grid, const NSIndexPath& path) {
    auto group = selectedDishGroup_.lock();
    if (!group || !group->dishes() || path.item() < 0 || static_cast<std::size_t>(path.item()) >= group->dishes()->size())
        return;
    const auto dish = (*group->dishes())[static_cast<std::size_t>(path.item())];
    // When marking dishes sold out, one that is sold out already cannot be ticked. In the other
    // modes it can.
    if (fromType_ == std::optional<std::string>("9") && dish->isSoldOut == std::optional<std::string>("1")) return;
    // The tick is flipped before the handler is told, so the handler sees the new state.
    dish->isSelect = !dish->isSelect;
    grid.reloadData();
    actionHandler_->dishDidChoose(dish, "1");
}

// ---- search ----

void MCSelectDishVC::toDishSearch() {
    auto search = std::make_shared<MCMerchantDishSearchVC>();
    search->setFromType(fromType_);
    search->groupId = groupId;
    search->setAllDishes(allDishes_);
    // The search works on the same array of chosen dishes, so what is picked there belongs to this
    // selection.
    search->addedDishesArray = addedDishes_;
    search->merhantInfo = merhantInfo;
    search->orderInfo = orderInfo;
    auto push = KQWhileAlive(alive_, [this, search] {
        if (UINavigationController* nav = navigationController()) nav->pushViewController(search, true);
    });
    // An open attribute card is hidden first and the push runs when that is done. The user may
    // have left by then, hence the guard on push.
    if (actionHandler_->attrComboViewIsShow())
        actionHandler_->hideAttrPop(push);
    else
        push();
}

// ---- the dimmed area ----

UIView::Ptr MCSelectDishVC::wrapperViewForAttrPop() { return groupSwitcher_->wrapperViewInFrame(view()->bounds()); }

// The dimmed area ends at the top edge of the cart bar, so the bar itself stays uncovered. Any
// type other than 0 gets no such area.
UIView::Ptr MCSelectDishVC::merchantShoppingCar(MCMerchantShoppingCarBar& bar, NSInteger type) {
    if (type != 0) return nullptr;
    return groupSwitcher_->wrapperViewInFrame(CGRectMake(0, 0, view()->bounds().size.width, bar.frame().origin.y));
}
