/*
 * Lets the user untick dishes of a batch selection and sends the ones still ticked as one of three
 * changes, chosen by the mode the screen was opened with. A tap on the confirm button collects the
 * ticked dishes once and hands them to the mode's own path; each path builds an outcome object
 * holding the request, a look-up for a lost answer and the step that leaves the screen. The dish
 * objects and their array are shared with the selection, so ticks and counts changed here show
 * there too. The three outcome objects also act as a common lock: none of the changes starts while
 * another is under way. Callbacks that can outlive the screen are guarded by its alive flag or ask
 * the reply for the screen.
 */
#include "Classes/menu/MCSelectDishDetailVC.h"
#include "Classes/menu/MCMenuListSupport.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAlertView.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCChangeDishGroupParam.h"
#include "Classes/menu/MCDishManager.h"
#include "Classes/menu/MCSetMealSellOut.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Classes/menu/MCDishCategoryGroupInfo.h"
#include "Classes/menu/MCSpecialDishesModel.h"

#include <algorithm>

namespace {


// The count shows only above zero: 3 gives "确定(3)", 0 gives plain "确定".
std::string sureTitle(NSInteger count) { return count > 0 ? "确定(" + std::to_string(count) + ")" : "确定"; }


} // namespace

// Starts from the record's own dictionary and lays the separately held fields over it. An optional
// that is not set writes nothing, so whatever the dictionary already had under that key stays.
Json dishChangeEntry(const MCMerchantMenuDish& dish) {
    Json entry = kt_dictionary(dish);
    if (dish.dishName()) entry["dishName"] = *dish.dishName();
    if (dish.dishNo) entry["dishNo"] = *dish.dishNo;
    if (dish.dishPic) entry["dishPic"] = *dish.dishPic;
    if (dish.dishInfo) entry["dishInfo"] = *dish.dishInfo;
    if (dish.isSale) entry["isSale"] = *dish.isSale;
    return entry;
}

// ---- row ----

MCSelectDishDetailCell::MCSelectDishDetailCell() : UITableViewCell(UITableViewCellStyle::Default, kReuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    dishName_ = std::make_shared<UILabel>();
    dishName_->setFont(UIFont::systemFontOfSize(15));
    dishName_->setTextColor(UIColor::colorWithWhite(0, 0.87));
    contentView()->addSubview(dishName_);
    selectBtn_ = std::make_shared<UIButton>();
    selectBtn_->setImage(UIImage::imageNamed("categary_unselect"), UIControlStateNormal);
    selectBtn_->setImage(UIImage::imageNamed("categary_select"), UIControlStateSelected);
    selectBtn_->setUserInteractionEnabled(false); // the row takes the tap
    contentView()->addSubview(selectBtn_);
}

// The tick takes the right 50 points and the name the rest after a margin of 15, which is where 65
// comes from. At a width of 320 the name runs from 15 to 270 and the tick from 270 to 320. The
// lower bound of 0 keeps a cell narrower than 65 from getting a negative width.
void MCSelectDishDetailCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    selectBtn_->setFrame(CGRectMake(b.size.width - 50, 0, 50, b.size.height));
    dishName_->setFrame(CGRectMake(15, 0, std::max(0.0, b.size.width - 65), b.size.height));
}

// ---- screen ----

void MCSelectDishDetailVC::registerStoryboard() {
    MCRegisterScreen<MCSelectDishDetailVC>(kStoryboardName, kStoryboardIdentifier);
}

// Clearing the flag first turns the callbacks guarded by it into no-ops before the members go. The
// question card is shown over the key window, not inside this view, so it would stay on screen
// unless it is hidden here; nobody is left to watch an animation.
MCSelectDishDetailVC::~MCSelectDishDetailVC() {
    *alive_ = false;
    if (auto popup = popup_.lock()) popup->hideAnimation(false);
}

void MCSelectDishDetailVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("已选择菜品"));
    view()->setBackgroundColor(rgb(245, 245, 245));

    tableView_ = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Plain);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
    view()->addSubview(tableView_);

    sureBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    sureBtn_->titleLabel()->setFont(UIFont::boldSystemFontOfSize(16));
    sureBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    sureBtn_->setBackgroundColor(rgb(50, 177, 108));
    sureBtn_->addTarget(this, [this](UIControl&) { btnClick(*sureBtn_); }, UIControlEventTouchUpInside);
    view()->addSubview(sureBtn_);

    // An opener that set no dishes gets an empty list, so the loop and the count below have
    // something to work on.
    if (!addedDishes_) addedDishes_ = std::make_shared<MCMerchantMenuDishArray>();
    // Every dish starts ticked, whatever its earlier state, and that is why the count can simply
    // be the size of the list. From here on the count is kept by hand wherever a tick changes.
    for (const auto& dish : *addedDishes_)
        if (dish) dish->isSelect = true;
    count_ = static_cast<NSInteger>(addedDishes_->size());
    updateSureTitle();
    // Called directly so that the list and the button have frames at once, without waiting for a
    // layout pass.
    viewDidLayoutSubviews();
}

void MCSelectDishDetailVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    if (shelveOutcome_) shelveOutcome_->screenShown();
    if (moveOutcome_) moveOutcome_->screenShown();
}

// The list gets everything above the confirm button: in a view 600 high it takes 550 and the
// button starts at 550. The null checks matter because this is also called by hand, and the
// set-meal tip does not exist until it is first asked for.
void MCSelectDishDetailVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    const double listHeight = std::max(0.0, b.size.height - kSureBtnHeight);
    if (tableView_) tableView_->setFrame(CGRectMake(0, 0, b.size.width, listHeight));
    if (sureBtn_) sureBtn_->setFrame(CGRectMake(0, listHeight, b.size.width, kSureBtnHeight));
    if (disheBelongToPackage_) disheBelongToPackage_->setFrame(CGRectMake(0, 0, b.size.width, listHeight));
}

// The delegate pointer shares ownership with the screen but points at its delegate base, so the
// screen must itself be held by a shared_ptr when this is called. The layout call at the end gives
// the new view its frame, which the earlier passes skipped.
const std::shared_ptr<MCDisheBelongToPackage>& MCSelectDishDetailVC::disheBelongToPackage() {
    if (!disheBelongToPackage_) {
        disheBelongToPackage_ = MCDisheBelongToPackage::loadFromNib();
        disheBelongToPackage_->setHidden(true);
        disheBelongToPackage_->setDelegate(
            std::shared_ptr<MCDisheBelongToPackageDelegate>(shared_from_this(), static_cast<MCDisheBelongToPackageDelegate*>(this)));
        view()->addSubview(disheBelongToPackage_);
        viewDidLayoutSubviews();
    }
    return disheBelongToPackage_;
}

void MCSelectDishDetailVC::updateSureTitle() {
    if (sureBtn_) sureBtn_->setTitle(sureTitle(count_), UIControlStateNormal);
}

NSInteger MCSelectDishDetailVC::numberOfRowsInSection(UITableView&, NSInteger) {
    return addedDishes_ ? static_cast<NSInteger>(addedDishes_->size()) : 0;
}

// A row outside the list still gets a cell, only not a filled one, because the table needs
// something to show. Both the name and the tick are set on each use, since a reused cell carries
// those of its former row.
std::shared_ptr<UITableViewCell> MCSelectDishDetailVC::cellForRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MCSelectDishDetailCell>(
        table.dequeueReusableCellWithIdentifier(MCSelectDishDetailCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCSelectDishDetailCell>();
    if (addedDishes_ && path.row >= 0 && static_cast<std::size_t>(path.row) < addedDishes_->size()) {
        const auto& dish = (*addedDishes_)[static_cast<std::size_t>(path.row)];
        cell->dishName()->setText(dish->dishName().value_or(""));
        cell->selectBtn()->setSelected(dish->isSelect);
    }
    return cell;
}

// Flips the tick but leaves the row in the list, so the user can tick it again. With 3 dishes
// ticked, unticking one gives "确定(2)". The dish object is the one the selection holds, and the
// selection drops unticked dishes from its list when it appears again.
void MCSelectDishDetailVC::didSelectRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    if (!addedDishes_ || path.row < 0 || static_cast<std::size_t>(path.row) >= addedDishes_->size()) return;
    const auto& dish = (*addedDishes_)[static_cast<std::size_t>(path.row)];
    dish->isSelect = !dish->isSelect;
    // The count follows the tick, so the group badges of the selection agree.
    if (dish->isSelect) {
        ++count_;
        dish->setNum(dish->num() + 1);
    } else {
        --count_;
        // The dish's own number never goes below zero, even if it was already 0 when the dish came
        // in ticked.
        if (dish->num() > 0) dish->setNum(dish->num() - 1);
    }
    updateSureTitle();
    table.reloadData();
}

// Keeps the order of the list and skips null entries, so the methods that take its result may
// dereference each dish. The pointers are copied, not the dishes: a later change of a tick does
// not alter a result already taken.
MCMerchantMenuDishArray MCSelectDishDetailVC::tickedDishes() const {
    MCMerchantMenuDishArray out;
    if (addedDishes_)
        for (const auto& dish : *addedDishes_)
            if (dish && dish->isSelect) out.push_back(dish);
    return out;
}

// Dishes 12 and 15 give "12,15". The entries must not be null, which holds for what tickedDishes
// returns.
std::string MCSelectDishDetailVC::joinedIds(const MCMerchantMenuDishArray& dishes) {
    std::vector<std::string> ids;
    for (const auto& dish : dishes) ids.push_back(dish->dishId.value_or(""));
    return joined(ids, ",");
}

// An unset or unknown mode does nothing at all, without even the hint about empty ticks. The mode
// is tested first, and that also makes the dereferences of the optional further down valid.
void MCSelectDishDetailVC::btnClick(UIButton&) {
    const bool known = fromType_ == std::optional<std::string>("1") || fromType_ == std::optional<std::string>("2") ||
                       fromType_ == std::optional<std::string>("9");
    if (!known) return;
    const auto dishes = tickedDishes();
    if (dishes.empty()) {
        showTextHud(kNothingTicked, view(), 1.5);
        return;
    }
    if (*fromType_ == "1")
        moveToGroup(dishes);
    else if (*fromType_ == "2")
        popView();
    else
        sellOut(dishes);
}

// ---- "1": into the group ----

namespace {

// Commas are put around both texts so that only whole ids match: "12" is not found in ",112,120,"
// but is found in ",12,40,".
bool listsId(const std::optional<std::string>& joinedIds, const std::string& id) {
    return ("," + joinedIds.value_or("") + ",").find("," + id + ",") != std::string::npos;
}

} // namespace

// Builds the look-up before the move is sent and captures the group id, the wanted ids and the
// choice of list by value. The look-up itself therefore does not read the screen, which may be
// gone by the time it runs; only the unticking does, and that part is guarded.
MCChangeOutcome::Check MCSelectDishDetailVC::checkMoved(std::vector<std::string> wanted) {
    const std::string groupId = groupId_.value_or("");
    const auto openedBy = opener();
    const bool special = openedBy && openedBy->className() == "MCSpecialDishesVC";
    // Dishes found in the group while others are not: those are done and
    // leave the selection, the rest stay ticked for the retry.
    auto partly = KQWhileAlive(alive_, [this](const std::vector<std::string>& inGroup) {
        if (!addedDishes_) return;
        for (const auto& dish : *addedDishes_) {
            if (!dish || !dish->isSelect || std::find(inGroup.begin(), inGroup.end(), dish->dishId.value_or("")) == inGroup.end())
                continue;
            // Each dish found in the group loses its tick, is taken off both counts and is
            // remembered in movedEarlier_. A retry then sends only the rest, while the final
            // notification can still name these dishes too.
            dish->isSelect = false;
            --count_;
            if (dish->num() > 0) dish->setNum(dish->num() - 1);
            movedEarlier_.push_back(dish);
        }
        updateSureTitle();
        if (tableView_) tableView_->reloadData();
    });
    // Holds the shared list itself and not the screen, so the message can be put together without
    // the screen. It picks dishes by id, not by tick, and so works after the found ones have been
    // unticked.
    auto names = [dishes = addedDishes_](const std::vector<std::string>& ids) {
        std::vector<std::string> out;
        if (dishes)
            for (const auto& dish : *dishes)
                if (dish && std::find(ids.begin(), ids.end(), dish->dishId.value_or("")) != ids.end())
                    out.push_back(dish->dishName().value_or(""));
        return joined(out, "、");
    };
    // Every dish listed in the group: made; none: not made.
    auto judge = [wanted, special, partly, names](const std::optional<std::string>& groupDishIds, const MCChangeOutcome::Found& found) {
        std::vector<std::string> inGroup;
        for (const auto& id : wanted)
            if (listsId(groupDishIds, id)) inGroup.push_back(id);
        // With nothing wanted, 0 equals 0 and the sizes would agree, so the empty case is kept
        // from counting as a success.
        if (inGroup.size() == wanted.size() && !wanted.empty()) {
            found(MCFound::Happened, "");
            return;
        }
        // The ticks are corrected before the result is reported, so whoever acts on the result
        // already sees the remaining selection.
        if (!inGroup.empty()) partly(inGroup);
        found(MCFound::NotFound,
              inGroup.empty() ? std::string() : names(inGroup) + (special ? "已是特色菜" : "已在该分组中") + "，已取消勾选");
    };
    if (special) {
        // The special dishes' own list.
        return [groupId, judge](MCChangeOutcome::Found found) {
            return MCDishManager::completionHandle([groupId, judge, found](const MCDishManager::Code& code,
                                                                            const std::shared_ptr<MCSpecialDishesModel>& list) {
                       if (code != std::optional<std::string>("00") || !list || !list->groupInfo) {
                           found(MCFound::CannotTell, "");
                           return;
                       }
                       for (const auto& group : *list->groupInfo)
                           if (group && group->Id == groupId) {
                               judge(group->dishIds, found);
                               return;
                           }
                       // A list without the group says nothing about the dishes, so the answer is
                       // CannotTell and not NotFound. A refused or empty answer is treated the
                       // same way above.
                       found(MCFound::CannotTell, "");
                   }) != nullptr;
        };
    }
    // The groups, as the group's own screen loads them.
    return [groupId, judge](MCChangeOutcome::Found found) {
        // The check's own result tells whether the query handed back an operation; the verdict on
        // the dishes comes later through found.
        return MCDishManager::sharedInstance()->queryDishGroups(
                   [groupId, judge, found](const MCDishManager::Code& code, const auto&, const auto& groups) {
                       if (code != std::optional<std::string>("00") || !groups) {
                           found(MCFound::CannotTell, "");
                           return;
                       }
                       for (const auto& group : *groups)
                           if (group && group->idStr == groupId) {
                               judge(group->dishIds, found);
                               return;
                           }
                       found(MCFound::CannotTell, "");
                   }) != nullptr;
    };
}

// Each of the three is null until a change of its kind is first sent, and is replaced at the next
// send. Each send asks this before replacing one, so an outcome still under way is not dropped.
bool MCSelectDishDetailVC::changing() const {
    return MCChanging(sellOutOutcome_) || MCChanging(moveOutcome_) || MCChanging(shelveOutcome_);
}

// Sends one entry per dish, all with the same destination group. The ids gathered alongside serve
// three purposes: they pick the outcome record, form the content that identifies the change, and
// are what the look-up searches for.
void MCSelectDishDetailVC::moveToGroup(const MCMerchantMenuDishArray& dishes) {
    if (changing()) return; // one change at a time
    std::vector<MCChangeDishGroupParam> changes;
    std::vector<std::string> ids;
    for (const auto& dish : dishes) {
        MCChangeDishGroupParam change;
        change.dishId = dish->dishId.value_or("");
        change.groupId = std::string();
        change.changeGroupId = groupId_.value_or("");
        changes.push_back(change);
        ids.push_back(dish->dishId.value_or(""));
    }
    // The dishes moved, with those a lost answer's check found moved already.
    MCMerchantMenuDishArray moved = movedEarlier_;
    moved.insert(moved.end(), dishes.begin(), dishes.end());
    const std::string text = MCChangeDishGroupParam::dishGroupInfoText(changes);
    // The screens that show the groups are told of a move, whether or not
    // this one is still there.
    auto tell = [moved] {
        Json entries = Json::array();
        for (const auto& dish : moved) entries.push_back(dishChangeEntry(*dish));
        NSNotificationCenter::defaultCenter().postNotificationName(kMCDishChangeNotification, nullptr,
                                                                   Json{{"dishes", entries}});
    };
    moveOutcome_ = MCDishesOutcome(ids);
    if (!moveOutcome_) return; // no dish to move
    moveOutcome_->change(
        *this, {.busyText = "正在保存，请稍候...",
                .kind = MCChangeKind::Update,
                .content = MCContentValue(ids).text(),
                .check = checkMoved(ids),
                .send = [text, tell](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
                    return MCDishManager::sharedInstance()->changeDishGroup(reply.permit(), text, [reply, tell](const MCDishManager::Code& code) {
                        // Comes before the comparison with "00": a lost answer is not a refusal,
                        // and would otherwise be reported as a failed save although the move may
                        // have been made.
                        if (reply.unknown(code)) return;
                        if (code != std::optional<std::string>("00")) {
                            reply.failed("保存失败");
                            return;
                        }
                        // With the screen gone, the notification goes out from here. With the
                        // screen present it is left to the happened step below, which posts it
                        // after the pop; the condition keeps the two from both posting for one
                        // reply.
                        if (!reply.screen<MCSelectDishDetailVC>()) tell();
                        reply.happened();
                    });
                },
                .happened =
                    [this, tell](const std::shared_ptr<ProgressHud>& shown) {
                        if (shown) shown->hide(true);
                        popToOpener();
                        tell();
                    }});
}

// ---- "2": off sale ----

void MCSelectDishDetailVC::popView() {
    setMealNotice_ = false;
    auto alert = showAlert("菜品下架", "下架后，该菜品将不在菜单中显示，您可以到“菜品下架”中找到该菜品", "取消", "确定下架");
    alert->setAlertBtnAction(KQWhileAlive(alive_, [this](MCAlertView&, UIButton&, NSInteger index) {
        if (index == MCAlertButton::Left) {
            closeAlert();
            return;
        }
        if (setMealNotice_) {
            // The card lies over the key window and would cover the set-meal screen, so it goes
            // before the push.
            closeAlert();
            auto setMeals = UIStoryboard::storyboardWithName(kStoryboardName)->instantiateViewControllerWithIdentifier("MCSetMealVC");
            if (UINavigationController* nav = navigationController()) {
                nav->setNavigationBarHidden(false);
                if (setMeals) nav->pushViewController(setMeals, true);
            }
            return;
        }
        // The ticks are read again at the moment of confirming. The dialog is not closed on this
        // path, because a refusal with "10" is shown by rewriting it.
        const auto dishes = tickedDishes();
        if (!dishes.empty()) shelve(dishes);
    }));
}

namespace {

// The off-sale list tells whether dishes were taken off sale: every one is
// listed.
MCChangeOutcome::Check checkShelved(std::vector<std::string> wanted) {
    // With 12 and 15 wanted and only 12 in the off-sale list, the result is NotFound: unlike a
    // move, a partly done change is not split, and the ticks stay as they are. A list dish without
    // an id matches nothing.
    return [wanted](MCChangeOutcome::Found found) {
        return MCDishManager::sharedInstance()->queryShelveDish(
                   [wanted, found](const MCDishManager::Code& code, const std::optional<MCMerchantMenuDishArray>& dishes) {
                       if (code != std::optional<std::string>("00") || !dishes) {
                           found(MCFound::CannotTell, "");
                           return;
                       }
                       const bool all = std::all_of(wanted.begin(), wanted.end(), [&](const std::string& id) {
                           return std::any_of(dishes->begin(), dishes->end(), [&](const auto& d) { return d && d->dishId == id; });
                       });
                       // all_of is true for an empty list, so the second test keeps "nothing
                       // wanted" from reading as done.
                       found(all && !wanted.empty() ? MCFound::Happened : MCFound::NotFound, "");
                   }) != nullptr;
    };
}

} // namespace

void MCSelectDishDetailVC::shelve(const MCMerchantMenuDishArray& dishes) {
    // The dialog stays open until the answer: a second tap on its button
    // while the first is under way sends nothing.
    if (changing()) return;
    std::vector<std::string> ids;
    for (const auto& dish : dishes)
        if (dish) ids.push_back(dish->dishId.value_or(""));
    // One text serves as both the request's ids and the content that identifies the change, so the
    // two cannot differ.
    const std::string joinedText = joinedIds(dishes);
    shelveOutcome_ = MCDishesOutcome(ids);
    if (!shelveOutcome_) return; // no dish to take off sale
    shelveOutcome_->change(
        *this,
        {.busyText = "正在提交，请稍候...",
         .kind = MCChangeKind::Update,
         // As every screen that takes dishes off sale states it.
         .content = MCContentKey({{"offSale", joinedText}}),
         .check = checkShelved(ids),
         .send = [joinedText](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCDishManager::sharedInstance()->shelveDish(
                 reply.permit(), joinedText, [reply](const MCDishManager::Code& code, const auto& setMeals) {
                     // A lost answer goes to the look-up and must be caught before the codes are
                     // compared, or it would end in the failure message at the bottom.
                     if (reply.unknown(code)) return;
                     if (code == std::optional<std::string>("00")) {
                         reply.happened();
                         return;
                     }
                     // The refusal for set meals is explained in the open dialog, so the progress
                     // display is taken away without a failure text. The screen is asked for
                     // through the reply, since it may have gone meanwhile.
                     if (code == std::optional<std::string>("10")) {
                         if (reply.hud()) reply.hud()->hide(true);
                         if (auto self = reply.screen<MCSelectDishDetailVC>()) self->inSetMeals(setMeals);
                         return;
                     }
                     reply.failed("下架失败!");
                 });
         },
         .successText = "下架成功!",
         .happened =
             [this](const std::shared_ptr<ProgressHud>&) {
                 // The dialog was left open for the answer and is not part of this view, so it is
                 // closed before the screen pops.
                 closeAlert();
                 popBackTo("MCShelveDishVC");
             },
         });
}

// The dishes are in set meals: the open dialog names them and offers to
// edit them instead.
void MCSelectDishDetailVC::inSetMeals(const std::optional<std::vector<std::shared_ptr<MCShelveInCoureInfo>>>& setMeals) {
    std::vector<std::string> names;
    if (setMeals)
        for (const auto& meal : *setMeals)
            if (meal) names.push_back(meal->dishName.value_or(""));
    // If the dialog has been closed in the meantime nothing happens. The flag is set only together
    // with the new button title, so the button does what it says.
    if (MCAlertView* alert = openAlert()) {
        setMealNotice_ = true;
        alert->titleLabel()->setText(std::string("菜品在套餐中，无法下架"));
        // Meals A and B give "A,B" in front of the sentence.
        alert->subTitle()->setText(joined(names, ",") + "中包含本菜品，请先从套餐中移除该菜品后再下架");
        alert->rightBtn()->setTitle(std::string("编辑套餐"), UIControlStateNormal);
        alert->setNeedsLayout();
    }
}

// ---- "9": sold out ----

void MCSelectDishDetailVC::sellOut(const MCMerchantMenuDishArray& dishes) {
    if (changing()) return; // one sell-out at a time
    const std::string ids = joinedIds(dishes);
    sellOutOutcome_ = MCDishesOutcome(ids);
    if (!sellOutOutcome_) return; // no dish to sell out
    MCSetMealSellOut::sellOut(
        *sellOutOutcome_, *this, ids,
        KQWhileAlive(alive_, [this] { popToSoldOutVC(); }),
        KQWhileAlive(alive_, [this](const MCSetMealSellOut& held) {
            // Both id texts must be stored before the question opens: its button handler reads
            // disheIds_ later, and soldOutDishes passes soldOutDishIds_ on.
            soldOutDishIds_ = held.soldOutDishIds;
            disheIds_ = held.dishIds;
            askSellOutSetMeals(held.mealNames);
        }));
}

// Here the left button is the one that goes ahead, while in the off-sale dialog the left button
// cancels. Any other button only closes the question.
void MCSelectDishDetailVC::askSellOutSetMeals(const std::string& mealNames) {
    auto alert = showPopup(MCSetMealSellOut::question(mealNames));
    alert->setAlertBtnAction(KQWhileAlive(alive_, [this](MCAlertView&, UIButton&, NSInteger index) {
        closeAlert();
        if (index == MCAlertButton::Left) soldOutDishes(disheIds_);
    }));
}

// The forced attempt takes a new outcome for the wider set of ids, replacing that of the first
// attempt, which must be finished by then. It relies on soldOutDishIds_ having been filled by that
// first attempt.
void MCSelectDishDetailVC::soldOutDishes(const std::string& dishIds) {
    if (changing()) return;
    sellOutOutcome_ = MCDishesOutcome(dishIds);
    if (!sellOutOutcome_) return; // no dish to sell out
    MCSetMealSellOut::forceSellOut(*sellOutOutcome_, *this, dishIds, soldOutDishIds_,
                                   KQWhileAlive(alive_, [this] { popToSoldOutVC(); }));
}

void MCSelectDishDetailVC::soldOutDishesForceUpdate(MCDisheBelongToPackage&) { soldOutDishes(disheIds_); }

void MCSelectDishDetailVC::popToSoldOutVC() { popBackTo("MCSoldOutDishVC"); }

// ---- leaving ----

void MCSelectDishDetailVC::popBackTo(const std::string& listClassName) {
    UINavigationController* nav = navigationController();
    if (!nav) return;
    for (const auto& vc : nav->viewControllers())
        if (vc && vc->className() == listClassName) {
            nav->popToViewController(vc, true);
            return;
        }
    popToOpener();
}

// On [Root, Group, MCSelectDishVC, this] the selection is at 2, index becomes 3 and the result is
// stack[1], Group. With the dish search between the selection and this screen, index starts at 4,
// is set to 3 by the loop, and the result is the same. With no selection on the stack it is the
// screen two below this one.
std::shared_ptr<UIViewController> MCSelectDishDetailVC::opener() const {
    UINavigationController* nav = navigationController();
    if (!nav) return nullptr;
    const auto stack = nav->viewControllers();
    const auto self = std::find_if(stack.begin(), stack.end(), [this](const auto& vc) { return vc.get() == this; });
    if (self == stack.end()) return nullptr;
    auto index = static_cast<std::size_t>(self - stack.begin());
    // The batch selection may lie further down (the review opened from its
    // dish search): the screen under the nearest one.
    for (std::size_t i = index; i-- > 0;)
        if (stack[i] && stack[i]->className() == "MCSelectDishVC") {
            index = i + 1;
            break;
        }
    return index >= 2 ? stack[index - 2] : nullptr;
}

void MCSelectDishDetailVC::popToOpener() {
    UINavigationController* nav = navigationController();
    if (!nav) return;
    const auto stack = nav->viewControllers();
    // opener() also returns null when this screen is no longer on the stack. Without this test, a
    // late success after the user has left would pop whatever they are looking at back to the
    // root.
    if (std::none_of(stack.begin(), stack.end(), [this](const auto& vc) { return vc.get() == this; })) return;
    if (auto back = opener())
        nav->popToViewController(back, true);
    else
        nav->popToRootViewControllerAnimated(true);
}

// ---- the question card ----

std::shared_ptr<MCAlertView> MCSelectDishDetailVC::showAlert(const std::string& title, const std::string& subtitle,
                                                             const std::string& left, const std::string& right) {
    // make takes the right title before the left one, the reverse of this method's own order.
    return showPopup(MCMenuConfirmPopup::make(title, subtitle, right, left));
}

// The earlier card is closed first because popup_ remembers one card only; overwriting it would
// leave the old one on screen with no way to close it from here.
std::shared_ptr<MCAlertView> MCSelectDishDetailVC::showPopup(const MCMenuConfirmPopup& confirm) {
    closeAlert();
    // A question is answered by its buttons only: a tap beside it does nothing.
    confirm.popup->setTouchHide(false);
    popup_ = confirm.popup;
    confirm.showOverKeyWindow(*view());
    return confirm.alert;
}

// The isShow test leaves out a card that still exists but is no longer shown. The returned pointer
// is not owning, so use it at once and do not keep it.
MCAlertView* MCSelectDishDetailVC::openAlert() const {
    auto popup = popup_.lock();
    return popup && popup->isShow() ? dynamic_cast<MCAlertView*>(popup->contentView().get()) : nullptr;
}

// Does nothing when no card is open. The reference is dropped at once, so openAlert reports none
// even while the hiding animation still runs.
void MCSelectDishDetailVC::closeAlert() {
    if (auto popup = popup_.lock()) popup->hideAnimation(true);
    popup_.reset();
}
