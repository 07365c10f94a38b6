#include "Classes/ordering/MCMerchantMenuVC.h"

#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIView+KTAniamtion.h"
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
#include "Platform/UIKit/UITouch.h"

#include <set>

namespace {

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
    if (sb->hasViewController(kStoryboardIdentifier)) return;
    sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCMerchantMenuVC>(); });
}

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
    auto self = shared_from_this();
    topScrollBar_->delegate = std::shared_ptr<KQScrollBarViewDelegate>(self, static_cast<KQScrollBarViewDelegate*>(this));
    shoppingCarBar_->setDelegate(self);
    viewDidLayoutSubviews();

    shoppingCarBar_->type = type_;
    actionHandler_ = MCMerchantMenuHandler::initWithActionVC(self);
    showContent(false);
    setupContent();
    loadDatas();
    shoppingCarBar_->orderInfo = orderInfo_;
    shoppingCarBar_->merchantInfo = merhantInfo_;
    shoppingCarBar_->type = type_;

    if (isSetMeal()) {
        setTitle(std::string("请选择菜品"));
    } else {
        if (merhantInfo_ && merhantInfo_->deskNumber && !merhantInfo_->deskNumber->empty())
            setTitle(*merhantInfo_->deskNumber + " 点菜");
        if (!title() || title()->empty()) setTitle(std::string("加菜"));
    }

    rightSwipe_ = std::make_shared<UISwipeGestureRecognizer>();
    rightSwipe_->direction = UISwipeGestureRecognizerDirectionRight;
    leftSwipe_ = std::make_shared<UISwipeGestureRecognizer>();
    leftSwipe_->direction = UISwipeGestureRecognizerDirectionLeft;
    for (const auto& swipe : {rightSwipe_, leftSwipe_}) {
        auto* s = swipe.get();
        swipe->addTarget(this, [this, s](UIGestureRecognizer&) { doSwipe(*s); });
        menuCollectionView_->addGestureRecognizer(swipe);
    }
}

void MCMerchantMenuVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    if (topScrollBar_) topScrollBar_->setFrame(CGRectMake(0, 0, b.size.width, kGroupBarHeight));
    if (shoppingCarBar_) shoppingCarBar_->setFrame(CGRectMake(0, b.size.height - kCartBarHeight, b.size.width, kCartBarHeight));
    if (menuCollectionView_)
        menuCollectionView_->setFrame(
            CGRectMake(0, kGroupBarHeight, b.size.width, std::max(0.0, b.size.height - kGroupBarHeight - kCartBarHeight)));
    if (loadHud_) {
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

void MCMerchantMenuVC::setupContent() {
    menuCollectionView_->registerCellFactory(MCMerchantMenuCell::kReuseIdentifier,
                                             [] { return MCMerchantMenuCell::loadFromNib(); });
    auto search = UIButton::buttonWithType(UIButtonType::Custom);
    auto image = UIImage::imageNamed("img_search");
    if (image) image = image->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal);
    search->setImage(image, UIControlStateNormal);
    search->setFrame(CGRectMake(0, 0, 30, 30));
    search->addTarget(this, [this](UIControl&) { toDishSearch(); }, UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithCustomView(search));

    topScrollBar_->itemTitleKeyPath = "dishGroupName";
    topScrollBar_->itemCountKeyPath = "addedCount";
    menuCollectionView_->setBackgroundColor(UIColor::whiteColor());

    groupChooseVC_ = std::make_shared<MCMerchantMenuGroupChooseVC>();
    groupChooseVC_->setDelegate(
        std::shared_ptr<MCMerchantMenuGroupChooseVCDelegate>(shared_from_this(), static_cast<MCMerchantMenuGroupChooseVCDelegate*>(this)));
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    groupChooseVC_->didSelectedAction = [weakSelf](MCMerchantMenuGroupChooseVC&, NSUInteger index,
                                                   const std::shared_ptr<MCMerchantMenuDishGroup>&) {
        auto strong = std::static_pointer_cast<MCMerchantMenuVC>(weakSelf.lock());
        if (!strong) return;
        strong->hideWrapper();
        strong->topScrollBar_->setSelectedIndex(index);
    };
    topScrollBar_->extendVC = groupChooseVC_;
    KQScrollBarView* bar = topScrollBar_.get();
    topScrollBar_->extendAction = [bar](const std::shared_ptr<UIViewController>& extendVC,
                                        const std::shared_ptr<UIButton>& button) {
        auto grid = std::dynamic_pointer_cast<MCMerchantMenuGroupChooseVC>(extendVC);
        if (!grid || !button) return;
        if (button->isSelected()) {
            grid->selectedItem = static_cast<NSUInteger>(bar->selectedIndex());
            grid->showAsPopup(nullptr);
        } else {
            grid->hideAsPop(true, nullptr);
        }
    };
}

KQLoadingHud* MCMerchantMenuVC::loadHud() {
    if (!loadHud_) {
        loadHud_ = std::make_shared<KQLoadingHud>(CGRectMake(0, 0, view()->bounds().size.width, 200));
        view()->addSubview(loadHud_);
        loadHud_->setTextTile(std::string(kEmptyMenuText), std::string(), nullptr, nullptr,
                              UIImage::imageNamed("merchant_menu_empty"), 4);
        loadHud_->addTarget(this, [this] { loadDatas(); });
        viewDidLayoutSubviews();
    }
    return loadHud_.get();
}

void MCMerchantMenuVC::loadDatas() {
    progressHud_ = showHud(kLoadingText, view());
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    MCOrderManager::sharedInstance()->loadMerchantDishMenuWithCallback(
        [weakSelf](const std::string& code, const MCMerchantMenuDishGroupList& groupList,
                   const MCMerchantMenuDishList& dishList) {
            auto self = std::static_pointer_cast<MCMerchantMenuVC>(weakSelf.lock());
            if (!self) return;
            if (self->progressHud_) self->progressHud_->hide(true);
            self->progressHud_.reset();
            if (code != "00") {
                self->showContent(false);
                self->loadHud()->setStatus(5);
                return;
            }
            auto groups = groupList.value_or(std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>{});
            auto dishes = dishList.value_or(MCMerchantMenuDishArray{});
            if (self->isSetMeal()) {
                std::set<std::string> setMealIds;
                for (auto it = groups.begin(); it != groups.end();) {
                    if ((*it)->dishGroupName == std::optional<std::string>(kSetMealGroupName)) {
                        for (const auto& id : splitIds((*it)->dishIds)) setMealIds.insert(id);
                        it = groups.erase(it);
                    } else {
                        ++it;
                    }
                }
                std::erase_if(dishes, [&](const std::shared_ptr<MCMerchantMenuDish>& d) {
                    return d->dishId && !d->dishId->empty() && setMealIds.count(*d->dishId);
                });
            }
            if (groups.empty()) {
                self->showContent(false);
                self->loadHud()->setStatus(4);
                return;
            }
            self->loadHud()->setStatus(1);
            self->allDishes_ = dishes;
            if (!self->modifyDishes_.empty()) {
                auto& cart = *self->addedDishesArray();
                for (const auto& dish : dishes) {
                    bool matched = false;
                    for (const auto& entry : self->modifyDishes_) {
                        if (!entry || entry->dishId != dish->dishId) continue;
                        dish->setNum(entry->num());
                        for (const auto& chosen : entry->subDishList.value_or(MCMerchantMenuDishArray{}))
                            for (const auto& side : dish->auxiliary.value_or(MCMerchantMenuDishArray{}))
                                if (chosen && side->dishId == chosen->dishId) side->setNum(chosen->num());
                        dish->attrCombo = entry->attrCombo;
                        matched = true;
                    }
                    // An entry listed twice still makes one cart line.
                    if (matched && std::find(cart.begin(), cart.end(), dish) == cart.end()) cart.push_back(dish);
                }
                NSNotificationCenter::defaultCenter().postNotificationName(kMCMerchantShoppingBarAddedDishesChange, nullptr);
            }
            self->updateMenuData(groups);
        });
}

void MCMerchantMenuVC::updateMenuData(const std::vector<std::shared_ptr<MCMerchantMenuDishGroup>>& groups) {
    groups_ = groups;
    topScrollBar_->dataSource.assign(groups.begin(), groups.end());
    topScrollBar_->reloadData();
    topScrollBar_->setSelectedIndex(0);
    showContent(true);
    groupChooseVC_->setDataSource(groups);
    groupChooseVC_->collectionView()->reloadData();
}

void MCMerchantMenuVC::setSelectedDishGroup(const std::shared_ptr<MCMerchantMenuDishGroup>& group) {
    if (selectedDishGroup_.lock() == group) return;
    selectedDishGroup_ = group;
    menuCollectionView_->reloadData();
}

void MCMerchantMenuVC::scrollBar(KQScrollBarView&, std::uint64_t, const std::shared_ptr<NSObject>& data) {
    setSelectedDishGroup(std::dynamic_pointer_cast<MCMerchantMenuDishGroup>(data));
}

void MCMerchantMenuVC::doSwipe(UISwipeGestureRecognizer& swipe) {
    const auto count = static_cast<std::uint64_t>(groups_.size());
    const auto current = topScrollBar_->selectedIndex();
    if (count == 0 || current == KQScrollBarView::kNoSelection) return;
    if (swipe.direction == UISwipeGestureRecognizerDirectionLeft) {
        if (current + 1 >= count) return;
        topScrollBar_->setSelectedIndex(current + 1);
    } else if (swipe.direction == UISwipeGestureRecognizerDirectionRight) {
        if (current == 0) return;
        topScrollBar_->setSelectedIndex(current - 1);
    } else {
        return;
    }
    kt_fadeWithDuration(*menuCollectionView_, kSwipeFadeDuration);
}

NSInteger MCMerchantMenuVC::numberOfItemsInSection(UICollectionView&, NSInteger) {
    auto group = selectedDishGroup_.lock();
    return group && group->dishes() ? static_cast<NSInteger>(group->dishes()->size()) : 0;
}

std::shared_ptr<UICollectionViewCell> MCMerchantMenuVC::cellForItemAtIndexPath(UICollectionView& grid,
                                                                               const NSIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MCMerchantMenuCell>(
        grid.dequeueReusableCellWithReuseIdentifier(MCMerchantMenuCell::kReuseIdentifier, path));
    auto group = selectedDishGroup_.lock();
    if (!cell || !group || !group->dishes() || path.item() >= static_cast<NSInteger>(group->dishes()->size()))
        return cell;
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

const std::shared_ptr<UIView>& MCMerchantMenuVC::wrapperView() {
    if (!wrapperView_) {
        wrapperView_ = std::make_shared<UIView>();
        wrapperView_->setHidden(true);
        wrapperView_->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
        wrapperView_->setClipsToBounds(true);
        tapGesture_ = std::make_shared<UITapGestureRecognizer>();
        tapGesture_->addTarget(this, [this](UIGestureRecognizer&) { hideWrapper(); });
        tapGesture_->setDelegate(static_cast<UIGestureRecognizerDelegate*>(this));
        wrapperView_->addGestureRecognizer(tapGesture_);
    }
    return wrapperView_;
}

bool MCMerchantMenuVC::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer, UITouch& touch) {
    if (&recognizer != tapGesture_.get() || !wrapperView_) return true;
    return touch.view() == wrapperView_.get();
}

void MCMerchantMenuVC::prepareWrapperView() {
    const auto& wrapper = wrapperView();
    if (!wrapper->superview()) view()->addSubview(wrapper);
}

UIView::Ptr MCMerchantMenuVC::wrapperViewForMerchantMenuGroupChooseVC(MCMerchantMenuGroupChooseVC&) {
    prepareWrapperView();
    const double y = CGRectGetMaxY(topScrollBar_->frame());
    wrapperView_->setFrame(CGRectMake(0, y, view()->bounds().size.width, view()->bounds().size.height - y));
    return wrapperView_;
}

UIView::Ptr MCMerchantMenuVC::wrapperViewForAttrPop() {
    prepareWrapperView();
    wrapperView_->setFrame(view()->bounds());
    return wrapperView_;
}

UIView::Ptr MCMerchantMenuVC::merchantShoppingCar(MCMerchantShoppingCarBar&, NSInteger type) {
    if (type != 0) return nullptr;
    return wrapperView();
}

void MCMerchantMenuVC::hideWrapper() {
    if (!wrapperView_ || wrapperView_->subviews().empty()) return;
    if (groupChooseVC_ && groupChooseVC_->isViewLoaded() && groupChooseVC_->view()->superview() == wrapperView_.get()) {
        topScrollBar_->extendBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    } else if (actionHandler_->attrComboViewIsShow()) {
        actionHandler_->hideAttrPop(nullptr);
    }
}

// ---- search ----

void MCMerchantMenuVC::pushSearch() {
    auto search = std::make_shared<MCMerchantDishSearchVC>();
    search->setAllDishes(allDishes_);
    search->addedDishesArray = addedDishesArray();
    search->merhantInfo = merhantInfo_;
    search->orderInfo = orderInfo_;
    search->setFromType(type_);
    if (auto* nav = navigationController()) nav->pushViewController(search, true);
}

void MCMerchantMenuVC::toDishSearch() {
    if (actionHandler_->attrComboViewIsShow()) {
        std::weak_ptr<UIViewController> weakSelf = shared_from_this();
        actionHandler_->hideAttrPop([weakSelf] {
            if (auto self = std::static_pointer_cast<MCMerchantMenuVC>(weakSelf.lock())) self->pushSearch();
        });
    } else {
        pushSearch();
    }
}
