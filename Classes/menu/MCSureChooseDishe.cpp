/*
 * Shows the dishes picked for selling out, lets the user take some out again and sells out the
 * rest. dishOutArr holds pairs of id and name, and chooseTagMarr_ holds the rows taken out, so an
 * empty chooseTagMarr_ means that the whole list goes. clickSure sends the remaining ids; the
 * answer leads either to succeeded or to a question about set meals, whose confirmation sends them
 * again through soldOutDishes. sellOutOutcome_ is shared by both requests and lets one run at a
 * time.
 */
#include "Classes/menu/MCSureChooseDishe.h"
#include "Classes/menu/MCMenuListSupport.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAlertView.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCChooseSoldOutDisheVC.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCSetMealSellOut.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIWindow.h"

#include <algorithm>

namespace {



} // namespace

// alive_ is cleared first, so callbacks wrapped with it no longer reach this object. The popup
// lies over the key window and not in this view, so it has to be closed explicitly.
MCSureChooseDishe::~MCSureChooseDishe() {
    *alive_ = false;
    if (auto popup = popup_.lock()) popup->hideAnimation(false);
}

void MCSureChooseDishe::viewDidLoad() {
    UIViewController::viewDidLoad();
    setTitle(std::string("已选择菜品"));
    view()->setBackgroundColor(UIColor::colorWithWhite(245 / 255.0, 1));
    const auto self = shared_from_this();

    SoldOutList_ = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    SoldOutList_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    SoldOutList_->setShowsVerticalScrollIndicator(false);
    SoldOutList_->registerCellFactory(MCSureChooseDisheCell::kReuseIdentifier,
                                      [](const std::string&) { return std::make_shared<MCSureChooseDisheCell>(); });
    // The table gets pointers that share ownership with the screen but point at its data source
    // and delegate parts.
    SoldOutList_->setDataSource(std::shared_ptr<UITableViewDataSource>(self, static_cast<UITableViewDataSource*>(this)));
    SoldOutList_->setDelegate(std::shared_ptr<UITableViewDelegate>(self, static_cast<UITableViewDelegate*>(this)));
    view()->addSubview(SoldOutList_);

    sureChoose_ = UIButton::buttonWithType(UIButtonType::Custom);
    sureChoose_->titleLabel()->setFont(UIFont::boldSystemFontOfSize(16));
    sureChoose_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    sureChoose_->setBackgroundColor(rgb(50, 177, 108));
    sureChoose_->setTitle("已选好(" + std::to_string(num) + ")", UIControlStateNormal);
    sureChoose_->addTarget(this, KQWhileAlive(alive_, [this](UIControl&) { clickSure(*sureChoose_); }),
                           UIControlEventTouchUpInside);
    view()->addSubview(sureChoose_);

    // The set-meal tip of the layout file: hidden; the question is asked
    // with the popup.
    disheBelongToPackage_ = MCDisheBelongToPackage::loadFromNib();
    disheBelongToPackage_->setHidden(true);
    disheBelongToPackage_->setDelegate(
        std::shared_ptr<MCDisheBelongToPackageDelegate>(self, static_cast<MCDisheBelongToPackageDelegate*>(this)));
    view()->addSubview(disheBelongToPackage_);
    viewDidLayoutSubviews();
}

void MCSureChooseDishe::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    const double listHeight = std::max(0.0, b.size.height - kSureBtnHeight);
    if (SoldOutList_) SoldOutList_->setFrame(CGRectMake(0, 0, b.size.width, listHeight));
    if (sureChoose_) sureChoose_->setFrame(CGRectMake(0, listHeight, b.size.width, kSureBtnHeight));
    if (disheBelongToPackage_) disheBelongToPackage_->setFrame(CGRectMake(0, 0, b.size.width, listHeight));
}

// ---- rows ----

NSInteger MCSureChooseDishe::numberOfRowsInSection(UITableView&, NSInteger) {
    return static_cast<NSInteger>(dishOutArr.size());
}

// A selected button marks a row that was taken out, not one that will be sold out. The mark is
// looked up by row number for each cell, so a reused cell does not keep the state of its former
// row.
std::shared_ptr<UITableViewCell> MCSureChooseDishe::cellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MCSureChooseDisheCell>(
        table.dequeueReusableCellWithIdentifier(MCSureChooseDisheCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCSureChooseDisheCell>();
    cell->setDelegate(
        std::shared_ptr<MCSureChooseDisheCellDelegate>(shared_from_this(), static_cast<MCSureChooseDisheCellDelegate*>(this)));
    const bool inList = path.row >= 0 && static_cast<std::size_t>(path.row) < dishOutArr.size();
    cell->soldOutDisheName()->setText(inList ? dishOutArr[static_cast<std::size_t>(path.row)].second : std::string());
    cell->sureBtn()->setSelected(std::find(chooseTagMarr_.begin(), chooseTagMarr_.end(), path.row) != chooseTagMarr_.end());
    return cell;
}

void MCSureChooseDishe::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
}

// State 1 takes the row out, another state puts it back. A repeated state returns early, so num
// changes once per real change. The marks are row numbers, so dishOutArr must keep its order while
// they are held.
void MCSureChooseDishe::chooseTagForBtnWithIndexPath(MCSureChooseDisheCell& cell, long state) {
    const auto path = SoldOutList_->indexPathForCell(cell);
    if (!path) return;
    const auto at = std::find(chooseTagMarr_.begin(), chooseTagMarr_.end(), path->row);
    if (state == 1) {
        if (at != chooseTagMarr_.end()) return;
        chooseTagMarr_.push_back(path->row);
    } else {
        if (at == chooseTagMarr_.end()) return;
        chooseTagMarr_.erase(at);
    }
    setClickNumBysoldOutState(state);
}

// The count moves in steps and is not recounted: from 3, state 1 gives 2 and the opposite state
// gives 3 again. It stops at 0.
void MCSureChooseDishe::setClickNumBysoldOutState(long state) {
    num += state == 1 ? -1 : 1;
    if (num < 0) num = 0;
    sureChoose_->setTitle("确定（" + std::to_string(num) + ")", UIControlStateNormal);
}

// Collects the ids of the rows without a mark, in list order: with the ids 4, 8 and 9 and row 1
// marked, the result is "4,9".
std::string MCSureChooseDishe::getDishId() const {
    std::vector<std::string> ids;
    for (std::size_t row = 0; row < dishOutArr.size(); ++row)
        if (std::find(chooseTagMarr_.begin(), chooseTagMarr_.end(), static_cast<NSInteger>(row)) == chooseTagMarr_.end())
            ids.push_back(dishOutArr[row].first);
    return joined(ids, ",");
}

// ---- selling out ----

void MCSureChooseDishe::clickSure(UIButton&) {
    if (MCChanging(sellOutOutcome_)) return; // one sell-out at a time
    const std::string ids = getDishId();
    sellOutOutcome_ = MCDishesOutcome(ids);
    // No outcome can be made when no dish is left to sell out, so the user gets a hint and nothing
    // is sent.
    if (!sellOutOutcome_) {
        showTextHud(kNothingTicked, view(), 1.5);
        return;
    }
    MCSetMealSellOut::sellOut(
        *sellOutOutcome_, *this, ids,
        KQWhileAlive(alive_, [this] { succeeded(); }),
        KQWhileAlive(alive_, [this](const MCSetMealSellOut& held) {
            // Kept in members because the user answers the question later, when this reply is
            // gone; soldOutDishes needs both texts.
            disheIds_ = held.dishIds;
            soldOutDishIds_ = held.soldOutDishIds;
            askSellOutSetMeals(held.mealNames);
        }));
}

// An earlier question is closed first, as popup_ can track just one. The left button goes on with
// the ids kept from the reply; another button merely closes the question.
void MCSureChooseDishe::askSellOutSetMeals(const std::string& mealNames) {
    closeAlert();
    const auto question = MCSetMealSellOut::question(mealNames);
    question.alert->setAlertBtnAction(KQWhileAlive(alive_, [this](MCAlertView&, UIButton&, NSInteger index) {
        closeAlert();
        if (index == MCAlertButton::Left) soldOutDishes(disheIds_);
    }));
    popup_ = question.popup;
    question.showOverKeyWindow(*view());
}

// Gives null when the popup is gone, is no longer shown or holds something other than an
// MCAlertView.
MCAlertView* MCSureChooseDishe::openAlert() const {
    auto popup = popup_.lock();
    return popup && popup->isShow() ? dynamic_cast<MCAlertView*>(popup->contentView().get()) : nullptr;
}

void MCSureChooseDishe::closeAlert() {
    if (auto popup = popup_.lock()) popup->hideAnimation(true);
    popup_.reset();
}

// The second request, made after the user has agreed. It gets a fresh outcome for its ids, which
// is why the first one must have finished before sellOutOutcome_ is replaced.
void MCSureChooseDishe::soldOutDishes(const std::string& dishIds) {
    if (MCChanging(sellOutOutcome_)) return; // one sell-out at a time
    sellOutOutcome_ = MCDishesOutcome(dishIds);
    if (!sellOutOutcome_) return; // no dish to sell out
    MCSetMealSellOut::forceSellOut(*sellOutOutcome_, *this, dishIds, soldOutDishIds_,
                                   KQWhileAlive(alive_, [this] { succeeded(); }));
}

// The tip view's confirmation takes the same way as the left button of the question.
void MCSureChooseDishe::soldOutDishesForceUpdate(MCDisheBelongToPackage&) { soldOutDishes(disheIds_); }

// The chooser is told first, so it already knows of the success when it comes back on screen. It
// is held weakly and may be gone; the screen is then left all the same.
void MCSureChooseDishe::succeeded() {
    auto chooser = popVc.lock();
    if (chooser) chooser->soldOutDidSucceed();
    popToSoldOutVC();
}

void MCSureChooseDishe::popToSoldOutVC() {
    UINavigationController* nav = navigationController();
    if (!nav) return;
    auto chooser = popVc.lock();
    if (chooser) {
        // Popping to a controller outside the stack is an error in UIKit, so the chooser is looked
        // up there first. If it is not found, the screen goes back by one step.
        for (const auto& vc : nav->viewControllers())
            if (vc == chooser) {
                nav->popToViewController(vc, true);
                return;
            }
    }
    nav->popViewControllerAnimated(true);
}
