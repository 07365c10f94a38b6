#include "Classes/menu/MCDishSingleChooseVC.h"

#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIView+KTAniamtion.h"
#include "Classes/menu/MCDishChooseCollectionCell.h"
#include "Classes/menu/MCDishEditorRoute.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCDishSearchChooseVC.h"
#include "Classes/ordering/MCMerchantMenuLayout.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITouch.h"

// ---- the adapter ----

void MCDishSingleChooseAdapter::initWithViewController(const std::shared_ptr<UIViewController>& actionVC,
                                                       CellConfiger cellConfig) {
    KQBaseCollectionViewAdapter::initWithViewController(actionVC, std::move(cellConfig));
    if (auto* support = dynamic_cast<MCDishSingleChooseAdapterSupport*>(actionVC.get()))
        if (auto* bar = support->topScrollBar()) bar->itemTitleKeyPath = "dishGroupName";
}

void MCDishSingleChooseAdapter::loadData(std::function<void(bool hasGroups)> completion) {
    auto vc = actionVC();
    if (!vc) return;
    hud_ = showHud("加载数据中...", vc->view());
    selectedDishGroup_.reset();
    std::weak_ptr<KQBaseCollectionViewAdapter> weakSelf = weak_from_this();
    MCDishManager::sharedInstance()->queryDishGroups(
        [weakSelf, completion](const MCDishManager::Code& code, const std::optional<MCMerchantMenuDishArray>& dishes,
                               const std::optional<GroupArray>& groups) {
            auto self = std::static_pointer_cast<MCDishSingleChooseAdapter>(weakSelf.lock());
            if (!self) return;
            auto hud = std::move(self->hud_);
            if (code != "00") {
                hideWithError(hud, "数据加载失败，请稍后再试");
                return;
            }
            if (hud) hud->hide(true);
            self->allDishes_ = dishes.value_or(MCMerchantMenuDishArray{});
            const GroupArray list = groups.value_or(GroupArray{});
            if (list.empty()) {
                if (completion) completion(false);
                return;
            }
            self->setupDishData(list);
            if (completion) completion(true);
        });
}

void MCDishSingleChooseAdapter::setupDishData(const GroupArray& groups) {
    groups_ = groups;
    auto vc = std::dynamic_pointer_cast<MCDishSingleChooseVC>(actionVC());
    if (!vc) return;
    auto* bar = vc->topScrollBar();
    bar->dataSource.assign(groups.begin(), groups.end());
    bar->reloadData();
    bar->setSelectedIndex(0);
    if (auto* grid = vc->groupChooseVC()) {
        // The drop-down lists the same groups by name, index for index.
        MCMerchantMenuGroupChooseVC::GroupArray names;
        for (const auto& group : groups) {
            auto entry = std::make_shared<MCMerchantMenuDishGroup>();
            if (group) {
                entry->idStr = group->idStr;
                entry->dishGroupName = group->dishGroupName;
            }
            names.push_back(entry);
        }
        grid->setDataSource(std::move(names));
        grid->collectionView()->reloadData();
    }
}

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
    setup();
    laodData();
}

void MCDishSingleChooseVC::setup() {
    setTitle(std::string("请选择菜品"));
    auto search = UIButton::buttonWithType(UIButtonType::Custom);
    auto image = UIImage::imageNamed("img_search");
    if (image) image = image->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal);
    search->setImage(image, UIControlStateNormal);
    search->setFrame(CGRectMake(0, 0, 30, 30));
    search->addTarget(this, [this](UIControl&) { toDishSearch(); }, UIControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithCustomView(search));

    NSNotificationCenter::defaultCenter().addObserver(this, kMCEditDishChangeDishSuccess, nullptr,
                                                      [this](const NSNotification& note) { notificationHandler(note); });

    auto self = shared_from_this();
    topScrollBar_ = std::make_shared<KQScrollBarView>(CGRectMake(0, 0, view()->bounds().size.width, kGroupBarHeight));
    topScrollBar_->delegate = std::shared_ptr<KQScrollBarViewDelegate>(self, static_cast<KQScrollBarViewDelegate*>(this));
    view()->addSubview(topScrollBar_);
    groupChooseVC_ = std::make_shared<MCMerchantMenuGroupChooseVC>();
    groupChooseVC_->setDelegate(std::shared_ptr<MCMerchantMenuGroupChooseVCDelegate>(
        self, static_cast<MCMerchantMenuGroupChooseVCDelegate*>(this)));
    std::weak_ptr<UIViewController> weakSelf = self;
    groupChooseVC_->didSelectedAction = [weakSelf](MCMerchantMenuGroupChooseVC&, NSUInteger index,
                                                   const std::shared_ptr<MCMerchantMenuDishGroup>&) {
        auto strong = std::static_pointer_cast<MCDishSingleChooseVC>(weakSelf.lock());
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

    collectionView_ = std::make_shared<UICollectionView>(CGRectZero, std::make_shared<MCMerchantMenuLayout>());
    collectionView_->registerCellFactory(MCDishChooseCollectionCell::kReuseIdentifier,
                                         [] { return std::make_shared<MCDishChooseCollectionCell>(); });
    collectionView_->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
    view()->addSubview(collectionView_);
    rightSwipe_ = std::make_shared<UISwipeGestureRecognizer>();
    rightSwipe_->direction = UISwipeGestureRecognizerDirectionRight;
    leftSwipe_ = std::make_shared<UISwipeGestureRecognizer>();
    leftSwipe_->direction = UISwipeGestureRecognizerDirectionLeft;
    for (const auto& swipe : {rightSwipe_, leftSwipe_}) {
        auto* s = swipe.get();
        swipe->addTarget(this, [this, s](UIGestureRecognizer&) { doSwipe(*s); });
        collectionView_->addGestureRecognizer(swipe);
    }

    emptyView_ = std::make_shared<MCEmptyView>();
    emptyView_->imageView()->setImage(UIImage::imageNamed("merchant_menu_empty"));
    emptyView_->label()->setText(std::string(kEmptyText));
    emptyView_->setHidden(true);
    view()->addSubview(emptyView_);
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
    adapter_->setCollectionViewItemClickHandler([weakSelf](KQBaseCollectionViewAdapter&, const NSIndexPath&, const std::any& item) {
        auto strong = std::static_pointer_cast<MCDishSingleChooseVC>(weakSelf.lock());
        const auto* dish = std::any_cast<std::shared_ptr<MCMerchantMenuDish>>(&item);
        if (strong && dish) strong->toUpdateDish(*dish);
    });
    showContent(false);
}

void MCDishSingleChooseVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    if (topScrollBar_) topScrollBar_->setFrame(CGRectMake(0, 0, b.size.width, kGroupBarHeight));
    if (collectionView_)
        collectionView_->setFrame(CGRectMake(0, kGroupBarHeight, b.size.width, std::max(0.0, b.size.height - kGroupBarHeight)));
    if (emptyView_) {
        const double h = MCEmptyView::kHeight;
        emptyView_->setFrame(CGRectMake(0, b.size.height / 2 - 40 - h / 2, b.size.width, h));
    }
}

void MCDishSingleChooseVC::laodData() {
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    adapter_->loadData([weakSelf](bool hasGroups) {
        auto self = std::static_pointer_cast<MCDishSingleChooseVC>(weakSelf.lock());
        if (!self) return;
        self->showContent(hasGroups);
        self->emptyView_->setHidden(hasGroups);
    });
}

void MCDishSingleChooseVC::showContent(bool shown) {
    topScrollBar_->setHidden(!shown);
    collectionView_->setHidden(!shown);
}

void MCDishSingleChooseVC::scrollBar(KQScrollBarView&, std::uint64_t, const std::shared_ptr<NSObject>& data) {
    adapter_->setSelectedDishGroup(std::dynamic_pointer_cast<MCDishCategoryGroupInfo>(data));
}

void MCDishSingleChooseVC::doSwipe(UISwipeGestureRecognizer& swipe) {
    const auto count = static_cast<std::uint64_t>(topScrollBar_->totalCount());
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
    kt_fadeWithDuration(*collectionView_, kFadeDuration);
}

void MCDishSingleChooseVC::toUpdateDish(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    MCPushDishEditor(*this, dish, nullptr);
}

void MCDishSingleChooseVC::toDishSearch() {
    auto search = std::make_shared<MCDishSearchChooseVC>();
    search->allDishes = adapter_->allDishes();
    if (auto* nav = navigationController()) nav->pushViewController(search, true);
}

void MCDishSingleChooseVC::notificationHandler(const NSNotification& note) {
    if (note.name != kMCEditDishChangeDishSuccess) return;
    const auto index = topScrollBar_->selectedIndex();
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    adapter_->loadData([weakSelf, index](bool hasGroups) {
        auto self = std::static_pointer_cast<MCDishSingleChooseVC>(weakSelf.lock());
        if (!self) return;
        self->showContent(hasGroups);
        self->emptyView_->setHidden(hasGroups);
        if (hasGroups && index != KQScrollBarView::kNoSelection) self->topScrollBar_->setSelectedIndex(index);
    });
}

// ---- the drop-down's dimmed area ----

const std::shared_ptr<UIView>& MCDishSingleChooseVC::wrapperView() {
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

bool MCDishSingleChooseVC::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer, UITouch& touch) {
    if (&recognizer != tapGesture_.get() || !wrapperView_) return true;
    return touch.view() == wrapperView_.get();
}

void MCDishSingleChooseVC::prepareWrapperView() {
    const auto& wrapper = wrapperView();
    if (!wrapper->superview()) view()->addSubview(wrapper);
    const double y = CGRectGetMaxY(topScrollBar_->frame());
    wrapper->setFrame(CGRectMake(0, y, UIScreen::mainScreen().bounds().size.width, view()->bounds().size.height - y));
}

UIView::Ptr MCDishSingleChooseVC::wrapperViewForMerchantMenuGroupChooseVC(MCMerchantMenuGroupChooseVC&) {
    prepareWrapperView();
    return wrapperView_;
}

void MCDishSingleChooseVC::hideWrapper() {
    if (!wrapperView_ || wrapperView_->subviews().empty()) return;
    if (groupChooseVC_ && groupChooseVC_->isViewLoaded() && groupChooseVC_->view()->superview() == wrapperView_.get())
        topScrollBar_->extendBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
}
