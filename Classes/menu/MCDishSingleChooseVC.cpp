/*
 * Loads the menu and shows it as a bar of groups above a grid with the dishes of one group. A load
 * goes from the adapter to MCDishManager, and its answer fills the group switcher. A selection in
 * the bar comes back through scrollBar() to setSelectedDishGroup, which rebuilds the grid. The
 * screen hides or shows its parts from the load's completion, which runs only on success. Saved
 * dishes and late menu changes both end in reloadKeepingGroup, which loads again and then restores
 * the selected index.
 */
#include "Classes/menu/MCDishSingleChooseVC.h"

#include "Classes/kits/KQSearchBarButton.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishChooseCollectionCell.h"
#include "Classes/menu/MCDishEditorRoute.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCDishSearchChooseVC.h"
#include "Classes/ordering/MCMerchantMenuLayout.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"

// ---- the adapter ----

void MCDishSingleChooseAdapter::initWithViewController(const std::shared_ptr<UIViewController>& actionVC,
                                                       CellConfiger cellConfig) {
    KQBaseCollectionViewAdapter::initWithViewController(actionVC, std::move(cellConfig));
    // The bar must exist by now, so the screen creates it before the adapter. The key path names
    // the group property used for the titles and has to be set before the groups arrive.
    if (auto* support = dynamic_cast<MCDishSingleChooseAdapterSupport*>(actionVC.get()))
        if (auto* bar = support->topScrollBar()) bar->itemTitleKeyPath = "dishGroupName";
}

void MCDishSingleChooseAdapter::loadData(std::function<void(bool hasGroups)> completion) {
    auto vc = actionVC();
    if (!vc) return;
    replaceHud(hud_, "加载数据中...", vc->view());
    // Forgetting the selection makes the next setSelectedDishGroup rebuild the grid even if the
    // load delivers the same group object again. Without this, the identity check there would
    // return early and leave old dishes on show.
    selectedDishGroup_.reset();
    MCDishManager::sharedInstance()->queryDishGroups(KQWhileAlive(this,
        [completion](const auto& self, const MCDishManager::Code& code,
                     const std::optional<MCMerchantMenuDishArray>& dishes, const std::optional<GroupArray>& groups) {
            // Moving the HUD out empties the member before anything else runs. An answer that
            // finds it already taken gets null, hence the check before hide.
            auto hud = std::move(self->hud_);
            if (code != "00") {
                hideWithError(hud, "数据加载失败，请稍后再试");
                return;
            }
            if (hud) hud->hide(true);
            self->allDishes_ = dishes.value_or(MCMerchantMenuDishArray{});
            const GroupArray list = groups.value_or(GroupArray{});
            // Without groups, groups_ and the grid keep what they held before. The screen hides
            // them when it hears false.
            if (list.empty()) {
                if (completion) completion(false);
                return;
            }
            self->setupDishData(list);
            if (completion) completion(true);
        }));
}

void MCDishSingleChooseAdapter::setupDishData(const GroupArray& groups) {
    groups_ = groups;
    auto vc = std::dynamic_pointer_cast<MCDishSingleChooseVC>(actionVC());
    if (!vc) return;
    // The drop-down lists the same groups by name, index for index.
    MCMerchantMenuGroupChooseVC::GroupArray names;
    for (const auto& group : groups) {
        auto entry = std::make_shared<MCMerchantMenuDishGroup>();
        if (group) {
            entry->idStr = group->idStr;
            entry->dishGroupName = group->dishGroupName;
        }
        // A null group still adds a blank entry, so both lists keep the same positions. For groups
        // A, null, B the names are A, blank, B, and index 2 means B in both.
        names.push_back(entry);
    }
    vc->groupSwitcher()->setGroups({groups.begin(), groups.end()}, std::move(names));
}

// Groups are compared by pointer, so an equal group from a newer load counts as a different one.
// The data source ends up with exactly one section, which is empty for a null group or one without
// dishes.
void MCDishSingleChooseAdapter::setSelectedDishGroup(const std::shared_ptr<MCDishCategoryGroupInfo>& group) {
    if (group == selectedDishGroup_) return;
    selectedDishGroup_ = group;
    dataSource().clear();
    auto section = std::make_shared<KQTableGroupData>();
    if (group && group->dishes())
        for (const auto& dish : *group->dishes()) section->items.emplace_back(dish);
    dataSource().push_back(section);
    ++gridReloads_;
    if (auto cv = collectionView()) cv->reloadData();
}

// ---- the screen ----

MCDishSingleChooseVC::~MCDishSingleChooseVC() { NSNotificationCenter::defaultCenter().removeObserver(this); }

void MCDishSingleChooseVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // setup() creates the adapter and the views that the load and its completion use, so it has to
    // come first.
    setup();
    laodData();
}

void MCDishSingleChooseVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    foundChange_.shown();
}

void MCDishSingleChooseVC::setup() {
    setTitle(std::string("请选择菜品"));
    KQSetSearchBarButton(*this, this, [this] { toDishSearch(); });

    // The block holds a bare this, which is why the destructor removes the observer.
    NSNotificationCenter::defaultCenter().addObserver(this, kMCEditDishChangeDishSuccess, nullptr,
                                                      [this](const NSNotification& note) { notificationHandler(note); });
    foundChange_.watch(*this, kMCMenuFoundChange, [this] { reloadKeepingGroup(); });

    auto self = shared_from_this();
    topScrollBar_ = std::make_shared<KQScrollBarView>(CGRectMake(0, 0, view()->bounds().size.width, kGroupBarHeight));
    // This shared_ptr shares ownership bookkeeping with the screen but points at its delegate
    // base. The screen must therefore already be held by a shared_ptr when its view loads.
    topScrollBar_->delegate = std::shared_ptr<KQScrollBarViewDelegate>(self, static_cast<KQScrollBarViewDelegate*>(this));
    view()->addSubview(topScrollBar_);
    collectionView_ = std::make_shared<UICollectionView>(CGRectZero, std::make_shared<MCMerchantMenuLayout>());
    collectionView_->registerCellFactory(MCDishChooseCollectionCell::kReuseIdentifier,
                                         [] { return std::make_shared<MCDishChooseCollectionCell>(); });
    collectionView_->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
    view()->addSubview(collectionView_);
    // The switcher works on both the bar and the grid, so it comes after the two.
    groupSwitcher_ = MCMerchantMenuGroupSwitcher::switcherFor(*this, topScrollBar_, collectionView_);

    emptyView_ = std::make_shared<MCEmptyView>();
    emptyView_->imageView()->setImage(UIImage::imageNamed("merchant_menu_empty"));
    emptyView_->label()->setText(std::string(kEmptyText));
    emptyView_->setHidden(true);
    view()->addSubview(emptyView_);
    // The grid was made with an empty frame. This call places the views at once, without waiting
    // for the first layout pass.
    viewDidLayoutSubviews();

    adapter_ = KQBaseCollectionViewAdapter::adapter<MCDishSingleChooseAdapter>(
        self, [](UICollectionView& cv, const NSIndexPath& path, const std::any& item) -> std::shared_ptr<UICollectionViewCell> {
            auto cell = std::dynamic_pointer_cast<MCDishChooseCollectionCell>(
                cv.dequeueReusableCellWithReuseIdentifier(MCDishChooseCollectionCell::kReuseIdentifier, path));
            if (cell) {
                const auto* dish = std::any_cast<std::shared_ptr<MCMerchantMenuDish>>(&item);
                cell->setDish(dish ? *dish : nullptr);
            }
            return cell;
        });
    adapter_->setCollectionViewItemClickHandler(KQWhileAlive(this, [](const auto& self, KQBaseCollectionViewAdapter&, const NSIndexPath&, const std::any& item) {
            const auto* dish = std::any_cast<std::shared_ptr<MCMerchantMenuDish>>(&item);
            if (dish) self->toUpdateDish(*dish);
        }));
    // Bar and grid stay hidden until a load succeeds. The empty view is hidden too, so it does not
    // claim an empty menu while the answer is still open.
    showContent(false);
}

void MCDishSingleChooseVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    if (topScrollBar_) topScrollBar_->setFrame(CGRectMake(0, 0, b.size.width, kGroupBarHeight));
    // With a view lower than the bar, the height becomes 0 instead of negative.
    if (collectionView_)
        collectionView_->setFrame(CGRectMake(0, kGroupBarHeight, b.size.width, std::max(0.0, b.size.height - kGroupBarHeight)));
    if (emptyView_) {
        const double h = MCEmptyView::kHeight;
        // The middle of the empty view lies 40 points above the middle of the screen. In a view
        // 600 high that is 300 - 40 = 260, whatever its own height.
        emptyView_->setFrame(CGRectMake(0, b.size.height / 2 - 40 - h / 2, b.size.width, h));
    }
}

void MCDishSingleChooseVC::laodData() {
    adapter_->loadData(KQWhileAlive(this, [](const auto& self, bool hasGroups) {
        self->showContent(hasGroups);
        self->emptyView_->setHidden(hasGroups);
    }));
}

void MCDishSingleChooseVC::showContent(bool shown) {
    topScrollBar_->setHidden(!shown);
    collectionView_->setHidden(!shown);
}

void MCDishSingleChooseVC::scrollBar(KQScrollBarView&, std::uint64_t, const std::shared_ptr<NSObject>& data) {
    // Data that is not a dish group turns into nullptr, which clears the grid unless no group was
    // selected anyway.
    adapter_->setSelectedDishGroup(std::dynamic_pointer_cast<MCDishCategoryGroupInfo>(data));
}

void MCDishSingleChooseVC::doSwipe(UISwipeGestureRecognizer& swipe) { groupSwitcher_->doSwipe(swipe); }

void MCDishSingleChooseVC::toUpdateDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    MCPushDishEditor(*this, dish, nullptr);
}

void MCDishSingleChooseVC::toDishSearch() {
    auto search = std::make_shared<MCDishSearchChooseVC>();
    // The search screen gets its own copy of the array, so a later load here does not change the
    // list it already shows.
    search->allDishes = adapter_->allDishes();
    if (auto* nav = navigationController()) nav->pushViewController(search, true);
}

void MCDishSingleChooseVC::notificationHandler(const NSNotification& note) {
    if (note.name != kMCEditDishChangeDishSuccess) return;
    reloadKeepingGroup();
}

void MCDishSingleChooseVC::reloadKeepingGroup() {
    // The index must be read before the load, because filling the bar selects group 0 before the
    // completion runs. If group 2 was chosen, the bar goes to 0 and the completion puts it back to
    // 2. With no earlier selection, group 0 stays.
    const auto index = topScrollBar_->selectedIndex();
    adapter_->loadData(KQWhileAlive(this, [index](const auto& self, bool hasGroups) {
        self->showContent(hasGroups);
        self->emptyView_->setHidden(hasGroups);
        if (hasGroups && index != KQScrollBarView::kNoSelection) self->topScrollBar_->setSelectedIndex(index);
    }));
}
