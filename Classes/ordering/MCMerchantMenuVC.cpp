/*
 * Loads the merchant's dish menu and drives the screen on which dishes go into a cart. viewDidLoad
 * builds the views, then loadDatas fetches groups and dishes, and updateMenuData passes the groups
 * to the switcher and reveals the content. The grid's data source reads the weakly held selected
 * group, while taps go to the action handler. The cart is one shared array that the handler, the
 * cart bar and the search screen also reach. The order, desk and type have to be set before the
 * view loads, because the bar receives its copies there.
 */
#include "Classes/ordering/MCMerchantMenuVC.h"

#include "Classes/kits/KQSearchBarButton.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/ordering/MCMerchantDishSearchVC.h"
#include "Classes/ordering/MCMerchantMenuCell.h"
#include "Classes/ordering/MCMerchantMenuLayout.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <map>
#include <set>

namespace {

// Cuts a comma-separated list into its parts and keeps empty ones: "3,,7" gives "3", "" and "7". A
// missing list gives no parts at all.
std::vector<std::string> splitIds(const std::optional<std::string>& ids) {
    std::vector<std::string> out;
    if (!ids) return out;
    std::string::size_type start = 0;
    while (true) {
        const auto comma = ids->find(',', start);
        out.push_back(ids->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

} // namespace

void MCMerchantMenuVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kMCOrderStoryboardName);
    // A second call stops here, so the factory is registered once per identifier.
    if (sb->hasViewController(kStoryboardIdentifier)) return;
    sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCMerchantMenuVC>(); });
}

// Creates the cart on first use and then returns the same pointer for good. The search screen
// holds this pointer too, so change the array's contents and do not swap the array itself.
const std::shared_ptr<MCMerchantMenuDishArray>& MCMerchantMenuVC::addedDishesArray() {
    if (!addedDishes_) addedDishes_ = std::make_shared<MCMerchantMenuDishArray>();
    return addedDishes_;
}

void MCMerchantMenuVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // The storyboard's parts.
    topScrollBar_ = std::make_shared<KQScrollBarView>(CGRectMake(0, 0, view()->bounds().size.width, kGroupBarHeight));
    auto layout = std::make_shared<MCMerchantMenuLayout>();
    menuCollectionView_ = std::make_shared<UICollectionView>(CGRectZero, layout);
    menuCollectionView_->setDataSource(static_cast<UICollectionViewDataSource*>(this));
    menuCollectionView_->setDelegate(static_cast<UICollectionViewDelegate*>(this));
    shoppingCarBar_ = std::make_shared<MCMerchantShoppingCarBar>();
    view()->addSubview(menuCollectionView_);
    view()->addSubview(topScrollBar_);
    view()->addSubview(shoppingCarBar_);
    // shared_from_this needs the controller to be owned by a shared_ptr already, which the
    // registered factory sees to.
    auto self = shared_from_this();
    // The aliasing constructor gives a pointer to the delegate base that shares this controller's
    // ownership count, so no second owner is created.
    topScrollBar_->delegate = std::shared_ptr<KQScrollBarViewDelegate>(self, static_cast<KQScrollBarViewDelegate*>(this));
    shoppingCarBar_->setDelegate(self);
    groupSwitcher_ = MCMerchantMenuGroupSwitcher::switcherFor(*this, topScrollBar_, menuCollectionView_);
    // The grid was created with a zero frame, so the parts are placed at once instead of waiting
    // for the first layout pass.
    viewDidLayoutSubviews();

    shoppingCarBar_->type = type_;
    // The handler has to exist before setupContent, which passes it on to the group switcher.
    actionHandler_ = MCMerchantMenuHandler::initWithActionVC(self);
    // Everything stays hidden until a load succeeds and updateMenuData shows it.
    showContent(false);
    setupContent();
    loadDatas();
    // The bar keeps its own pointers. Calling setOrderInfo or setMerhantInfo after this point
    // changes only the controller's fields; becomeAddingTo is the path that updates both.
    shoppingCarBar_->orderInfo = orderInfo_;
    shoppingCarBar_->merchantInfo = merhantInfo_;
    shoppingCarBar_->type = type_;

    if (isSetMeal()) {
        setTitle(std::string("请选择菜品"));
    } else {
        // Desk "12" gives the title "12 点菜". Without a desk number a title set earlier is kept,
        // and only a missing or empty one becomes 加菜.
        if (merhantInfo_ && merhantInfo_->deskNumber && !merhantInfo_->deskNumber->empty())
            setTitle(*merhantInfo_->deskNumber + " 点菜");
        if (!title() || title()->empty()) setTitle(std::string("加菜"));
    }
}

void MCMerchantMenuVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    // The session is made on first demand, so a menu that has not needed one has nothing to look
    // up here.
    if (submitSession_) submitSession_->lookAgain();
}

void MCMerchantMenuVC::becomeAddingTo(const std::shared_ptr<MCOrderInfo>& order) {
    if (!order) return;
    orderInfo_ = order;
    // The bar exists only after viewDidLoad. If the order arrives earlier, viewDidLoad copies it
    // from orderInfo_.
    if (shoppingCarBar_) shoppingCarBar_->orderInfo = order;
    setTitle(std::string("加菜"));
}

// Besides the system's layout pass, viewDidLoad and loadHud call this directly, so each part is
// checked before it is placed. In a view 600 high the grid starts at 44 and is 600 - 44 - 55 = 501
// high, with the cart bar at 545. Below a height of 99 the grid's height is held at 0 instead of
// going negative.
void MCMerchantMenuVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    if (topScrollBar_) topScrollBar_->setFrame(CGRectMake(0, 0, b.size.width, kGroupBarHeight));
    if (shoppingCarBar_) shoppingCarBar_->setFrame(CGRectMake(0, b.size.height - kCartBarHeight, b.size.width, kCartBarHeight));
    if (menuCollectionView_)
        menuCollectionView_->setFrame(
            CGRectMake(0, kGroupBarHeight, b.size.width, std::max(0.0, b.size.height - kGroupBarHeight - kCartBarHeight)));
    if (loadHud_) {
        // The placeholder is centred by the height of the navigation controller's view when there
        // is one, otherwise by this view's own. With 667 and a placeholder 200 high, y becomes
        // 233.5.
        double navHeight = b.size.height;
        if (auto* nav = navigationController()) navHeight = nav->view()->bounds().size.height;
        CGRect f = loadHud_->frame();
        f.origin.y = (navHeight - f.size.height) / 2;
        loadHud_->setFrame(f);
    }
}

void MCMerchantMenuVC::showContent(bool shown) {
    topScrollBar_->setHidden(!shown);
    menuCollectionView_->setHidden(!shown);
    shoppingCarBar_->setHidden(!shown);
}

// Runs once from viewDidLoad, before loadDatas, so that the cell factory is registered by the time
// the grid is asked for cells.
void MCMerchantMenuVC::setupContent() {
    menuCollectionView_->registerCellFactory(MCMerchantMenuCell::kReuseIdentifier,
                                             [] { return MCMerchantMenuCell::loadFromNib(); });
    KQSetSearchBarButton(*this, this, [this] { toDishSearch(); });

    topScrollBar_->itemCountKeyPath = "addedCount";
    menuCollectionView_->setBackgroundColor(UIColor::whiteColor());
    groupSwitcher_->setAttrPopHandler(actionHandler_);
}

KQLoadingHud* MCMerchantMenuVC::loadHud() {
    if (!loadHud_) {
        loadHud_ = MCAddMenuLoadHud(*view(), this, [this] { loadDatas(); });
        // loadHud_ is assigned by now, so this layout pass can position the new placeholder. Its
        // retry action runs loadDatas again.
        viewDidLayoutSubviews();
    }
    return loadHud_.get();
}

// Fetches the menu and ends in one of three states: a failed read, an empty menu, or the groups on
// show. The callback runs only while the controller is still alive, so it may use self freely.
void MCMerchantMenuVC::loadDatas() {
    replaceHud(progressHud_, kLoadingText, view());
    MCOrderManager::sharedInstance()->loadMerchantDishMenuWithCallback(KQWhileAlive(this, [](const auto& self, const std::string& code, const MCMerchantMenuDishGroupList& groupList,
                     const MCMerchantMenuDishList& dishList) {
            if (self->progressHud_) self->progressHud_->hide(true);
            self->progressHud_.reset();
            // Any code other than "00" hides the content and shows the no-network placeholder,
            // whatever the cause of the failure.
            if (code != "00") {
                self->showContent(false);
                self->loadHud()->setStatus(KQHudStatus::NoNetwork);
                return;
            }
            auto groups = groupList.value_or(std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>{});
            auto dishes = dishList.value_or(MCMerchantMenuDishArray{});
            // A set meal cannot be picked as a member of a set meal. The ids are collected from
            // every group with the set meal name before any dish is removed: a group listing "7,9"
            // takes dishes 7 and 9 out of the list.
            if (self->isSetMeal()) {
                std::set<std::string> setMealIds;
                for (auto it = groups.begin(); it != groups.end();) {
                    if ((*it)->dishGroupName == std::optional<std::string>(kMCSetMealGroupName)) {
                        for (const auto& id : splitIds((*it)->dishIds)) setMealIds.insert(id);
                        // erase returns the next valid iterator, so the loop advances by hand only
                        // when a group is kept.
                        it = groups.erase(it);
                    } else {
                        ++it;
                    }
                }
                std::erase_if(dishes, [&](const std::shared_ptr<MCMerchantMenuDish>& d) {
                    // A dish with no id or an empty one cannot be matched and stays in the list.
                    return d->dishId && !d->dishId->empty() && setMealIds.count(*d->dishId);
                });
            }
            // Tested after the removal above, so in set meal mode a menu made up only of set meal
            // groups also counts as empty.
            if (groups.empty()) {
                self->showContent(false);
                self->loadHud()->setStatus(KQHudStatus::Empty);
                return;
            }
            self->loadHud()->setStatus(KQHudStatus::Done);
            self->allDishes_ = dishes;
            // The cart is filled before the groups are shown. The notification then makes the cart
            // bar work out its total and badge again.
            if (!self->modifyDishes_.empty()) {
                self->prefillCart(dishes);
                NSNotificationCenter::defaultCenter().postNotificationName(kMCMerchantShoppingBarAddedDishesChange,
                                                                           nullptr);
            }
            self->updateMenuData(groups);
        }));
}

// The members of the set meal being edited, each a cart line of its own in
// the set meal's order, with its own count, combination and side dishes, as a
// choice on this menu makes them: a dish offering side dishes or a
// combination is a copy of the menu's record, which counts the portions of
// its lines; a dish with neither is the menu's record itself (a second entry
// of it a copy). A member the menu no longer holds is left out.
void MCMerchantMenuVC::prefillCart(const MCMerchantMenuDishArray& dishes) {
    auto& cart = *addedDishesArray();
    for (const auto& entry : modifyDishes_) {
        if (!entry) continue;
        // The entry being edited and the freshly loaded record are different objects, so they are
        // matched by dishId.
        const auto found = std::find_if(dishes.begin(), dishes.end(),
                                        [&](const auto& dish) { return dish && dish->dishId == entry->dishId; });
        if (found == dishes.end()) continue;
        const auto& dish = *found;
        const bool chosen = (dish->auxiliary && !dish->auxiliary->empty()) || dish->propsListAvaliable();
        // The search compares pointers. For a dish without options entered twice, with counts 2
        // and 3, the first line is the menu's record with 2 and the second a copy with 3.
        const bool itself = !chosen && std::find(cart.begin(), cart.end(), dish) == cart.end();
        auto line = itself ? dish : dish->copy();
        line->setNum(entry->num());
        line->attrCombo = entry->attrCombo;
        // The loop walks a copy of the array, but its elements are shared pointers, so setNum
        // reaches the line's own side dishes. Those absent from the entry keep their number.
        for (const auto& side : line->auxiliary.value_or(MCMerchantMenuDishArray{}))
            for (const auto& kept : entry->subDishList.value_or(MCMerchantMenuDishArray{}))
                if (side && kept && side->dishId == kept->dishId) side->setNum(kept->num());
        // The menu's record adds up its lines: starting from 0, entries of 2 and 3 leave it at 5.
        if (chosen) dish->setNum(dish->num() + entry->num());
        cart.push_back(line);
    }
}

void MCMerchantMenuVC::reloadSoldOutMarks(std::function<void()> done) {
    MCOrderManager::sharedInstance()->loadMerchantDishMenuWithCallback(KQWhileAlive(
        this, [done](const auto& self, const std::string& code, const MCMerchantMenuDishGroupList&,
                     const MCMerchantMenuDishList& dishList) {
            // On failure the old marks stay and done is not called, so a caller must not count on
            // it to end a waiting state.
            if (code != "00" || !dishList) return;
            std::map<std::string, bool> soldOut;
            // A dish counts as sold out only when its mark is exactly "1"; a missing mark is
            // written back as "0". If an id occurs twice, the later record wins.
            for (const auto& d : *dishList)
                if (d && d->dishId) soldOut[*d->dishId] = d->isSoldOut == std::optional<std::string>("1");
            // A cart line may be a copy of its menu dish (a combination, side
            // dishes): each record of the dish is marked.
            auto mark = [&](const std::shared_ptr<MCMerchantMenuDish>& d) {
                if (!d || !d->dishId) return;
                // A dish the new answer does not mention keeps its present mark.
                if (auto it = soldOut.find(*d->dishId); it != soldOut.end()) d->isSoldOut = it->second ? "1" : "0";
            };
            for (const auto& d : self->allDishes_) mark(d);
            for (const auto& line : *self->addedDishesArray()) mark(line);
            self->menuCollectionView_->reloadData();
            if (done) done();
        }));
}

void MCMerchantMenuVC::updateMenuData(const std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>& groups) {
    // groups_ holds the strong references. The selected group is only a weak pointer, so it would
    // expire if nothing else kept the groups.
    groups_ = groups;
    groupSwitcher_->setGroups({groups.begin(), groups.end()}, groups);
    showContent(true);
}

void MCMerchantMenuVC::setSelectedDishGroup(const std::shared_ptr<MCMerchantMenuDishGroup>& group) {
    // Choosing the current group again skips the redraw. The comparison is by object, so groups
    // from a new load always count as a change.
    if (selectedDishGroup_.lock() == group) return;
    selectedDishGroup_ = group;
    menuCollectionView_->reloadData();
}

void MCMerchantMenuVC::scrollBar(KQScrollBarView&, std::uint64_t, const std::shared_ptr<NSObject>& data) {
    // Data that is not a dish group casts to null, which clears the selection and empties the
    // grid.
    setSelectedDishGroup(std::dynamic_pointer_cast<MCMerchantMenuDishGroup>(data));
}

void MCMerchantMenuVC::doSwipe(UISwipeGestureRecognizer& swipe) { groupSwitcher_->doSwipe(swipe); }

NSInteger MCMerchantMenuVC::numberOfItemsInSection(UICollectionView&, NSInteger) {
    auto group = selectedDishGroup_.lock();
    // With no selected group, or one that has expired, the grid simply has no items.
    return group && group->dishes() ? static_cast<NSInteger>(group->dishes()->size()) : 0;
}

std::shared_ptr<UICollectionViewCell> MCMerchantMenuVC::cellForItemAtIndexPath(UICollectionView& grid,
                                                                               const NSIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MCMerchantMenuCell>(
        grid.dequeueReusableCellWithReuseIdentifier(MCMerchantMenuCell::kReuseIdentifier, path));
    auto group = selectedDishGroup_.lock();
    // The path is checked against the group's present size, because the selection may have changed
    // since the grid counted its items. The cell is then returned without a dish.
    if (!cell || !group || !group->dishes() || path.item() >= static_cast<NSInteger>(group->dishes()->size()))
        return cell;
    // Set on every pass because cells are reused, and before setDish fills the cell.
    cell->notShowSoldOut = isSetMeal();
    cell->setDish((*group->dishes())[static_cast<std::size_t>(path.item())]);
    return cell;
}

void MCMerchantMenuVC::didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& path) {
    auto group = selectedDishGroup_.lock();
    if (!group || !group->dishes() || path.item() >= static_cast<NSInteger>(group->dishes()->size())) return;
    actionHandler_->dishDidChoose((*group->dishes())[static_cast<std::size_t>(path.item())]);
}

// ---- the wrapper and its popups ----

UIView::Ptr MCMerchantMenuVC::wrapperViewForAttrPop() { return groupSwitcher_->wrapperViewInFrame(view()->bounds()); }

UIView::Ptr MCMerchantMenuVC::merchantShoppingCar(MCMerchantShoppingCarBar&, NSInteger type) {
    // The cart bar asks with type 0; other types get no wrapper.
    if (type != 0) return nullptr;
    return wrapperView();
}

std::shared_ptr<MCCartSubmitSession> MCMerchantMenuVC::cartSubmitSession() {
    // Later calls return the same session, even after becomeAddingTo has set an order. The key
    // taken up therefore depends on the state at first use: the order if there is one, else the
    // desk, and nothing for a set meal.
    if (submitSession_) return submitSession_;
    submitSession_ = MCCartSubmitSession::make(weak_from_this());
    // A submit of an earlier menu for this desk or order whose outcome is
    // still unknown is this session's to find out before it sends.
    if (orderInfo_)
        submitSession_->takeUp(MCCartSubmitSent::keyOfOrder(orderInfo_->orderId.value_or("")));
    else if (!isSetMeal())
        submitSession_->takeUp(MCCartSubmitSent::keyOfDesk(merhantInfo_ ? merhantInfo_->deskNumber.value_or("") : ""));
    return submitSession_;
}

// ---- search ----

void MCMerchantMenuVC::pushSearch() {
    auto search = std::make_shared<MCMerchantDishSearchVC>();
    search->setAllDishes(allDishes_);
    // This is the cart itself and not a copy, so dishes added in the search are in this menu's
    // cart at once.
    search->addedDishesArray = addedDishesArray();
    search->merhantInfo = merhantInfo_;
    search->orderInfo = orderInfo_;
    search->submitSession = cartSubmitSession();
    search->setFromType(type_);
    if (auto* nav = navigationController()) nav->pushViewController(search, true);
}

void MCMerchantMenuVC::toDishSearch() {
    if (actionHandler_->attrComboViewIsShow()) {
        // An open attribute sheet is closed first, and the search is pushed from the completion
        // callback, provided the controller still exists then.
        actionHandler_->hideAttrPop(
            KQWhileAlive(this, [](const auto& self) { self->pushSearch(); }));
    } else {
        pushSearch();
    }
}
