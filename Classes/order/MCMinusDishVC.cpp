/*
 * Turns minus presses on an order's lines into a list of reduced lines and submits it. loadContent
 * groups the order into table sections; each press changes the counts on the shared line objects
 * and keeps minusedDishs_ and the button title in step. The first submit press opens the confirm
 * list, the second goes on to the refund screen when paid money is left to give back, or sends the
 * reduction directly. isSubmitting holds off presses and reloads meanwhile. orderInfo has to be
 * set before the view loads.
 */
#include "Classes/order/MCMinusDishVC.h"
#include "Classes/order/MCOrderReduction.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCScreenAs.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCMinusDishSubVC.h"
#include "Classes/order/MCMinusDishSuccessVC.h"
#include "Classes/order/MCOrderDetailVC.h"
#include "Classes/order/MCOrderRefundVC.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UITouch.h"
#include "Platform/UIKit/UIWindow.h"
#include "Classes/order/MCDishGroupedDataSource.h"
#include "Classes/ordering/MCMerchantMenuDish.h"

#include <algorithm>
#include <map>

namespace {

constexpr double kMinusHeaderHeight = 44;


// Compares addresses, not contents, so two lines of the same dish stay distinct.
bool hasLine(const MCOrderDetailDishListArray& list, const MCOrderDetailDishList* line) {
    return std::any_of(list.begin(), list.end(), [line](const auto& l) { return l.get() == line; });
}

void eraseLine(MCOrderDetailDishListArray& list, const MCOrderDetailDishList* line) {
    list.erase(std::remove_if(list.begin(), list.end(), [line](const auto& l) { return l.get() == line; }), list.end());
}

void eraseItem(std::vector<std::any>& items, const MCOrderDetailDishList* line) {
    items.erase(std::remove_if(items.begin(), items.end(),
                               [line](const std::any& item) {
                                   // The pointer form of any_cast yields null for an item of
                                   // another type instead of throwing, so such items are simply
                                   // kept.
                                   const auto* p = std::any_cast<std::shared_ptr<MCOrderDetailDishList>>(&item);
                                   return p && p->get() == line;
                               }),
                items.end());
}

} // namespace

void MCMinusDishVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kOrderStoryboard);
    // This screen's identifier stands for the whole set: once it is registered, nothing below runs
    // again. A screen or segue added here is therefore registered together with the others or not
    // at all.
    if (sb->hasViewController(kStoryboardIdentifier)) return;
    sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCMinusDishVC>(); });
    sb->registerViewController(MCMinusDishSubVC::kStoryboardIdentifier, [] { return std::make_shared<MCMinusDishSubVC>(); });
    sb->registerViewController(MCOrderRefundVC::kStoryboardIdentifier, [] { return std::make_shared<MCOrderRefundVC>(); });
    sb->registerViewController(MCMinusDishSuccessVC::kStoryboardIdentifier,
                               [] { return std::make_shared<MCMinusDishSuccessVC>(); });
    sb->registerSegue(kStoryboardIdentifier, kRefundSegue, MCOrderRefundVC::kStoryboardIdentifier);
}

MCMinusDishVC::~MCMinusDishVC() {
    // The recognizer holds a plain pointer to this screen as its delegate, and the dimmed layer
    // may keep the recognizer alive a little longer, so the pointer is cleared first.
    if (tapRecognizer_) tapRecognizer_->setDelegate(static_cast<UIGestureRecognizerDelegate*>(nullptr));
    tapRecognizer_.reset();
    // The dimmed layer lies in the window, not in this screen's view.
    if (wrapperView_) wrapperView_->removeFromSuperview();
}

std::string MCMinusDishVC::submitCountText(NSInteger dishes, NSInteger sideDishes) {
    // The word for dishes appears only when both kinds are present: (2, 1) gives "菜品2 配菜1", (2, 0)
    // gives "2", (0, 1) gives "配菜1" and (0, 0) gives "0".
    if (dishes != 0 && sideDishes != 0)
        return "菜品" + std::to_string(dishes) + " 配菜" + std::to_string(sideDishes);
    if (dishes != 0) return std::to_string(dishes);
    if (sideDishes != 0) return "配菜" + std::to_string(sideDishes);
    return "0";
}

// ---- views -----------------------------------------------------------------------------

void MCMinusDishVC::loadView() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    const double W = screen.size.width, H = screen.size.height;
    auto root = std::make_shared<UIView>(screen);
    root->setBackgroundColor(rgb(245, 245, 245));

    auto top = std::make_shared<UIView>(CGRectMake(0, 0, W, kMinusHeaderHeight));
    top->setBackgroundColor(UIColor::whiteColor());
    top->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    iconImage_ = std::make_shared<UIImageView>(CGRectMake(15, 12, 20, 20));
    iconImage_->setImage(UIImage::imageNamed("dish_icon"));
    top->addSubview(iconImage_);
    deskNameLabel_ = std::make_shared<UILabel>(CGRectMake(42, 0, W / 2 - 42, kMinusHeaderHeight));
    deskNameLabel_->setFont(UIFont::systemFontOfSize(15));
    deskNameLabel_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    top->addSubview(deskNameLabel_);
    countLabel_ = std::make_shared<UILabel>(CGRectMake(W / 2, 0, W / 2 - 15, kMinusHeaderHeight));
    countLabel_->setFont(UIFont::systemFontOfSize(13));
    countLabel_->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    countLabel_->setTextAlignment(NSTextAlignment::Right);
    top->addSubview(countLabel_);
    auto topLine = std::make_shared<UIView>(CGRectMake(0, kMinusHeaderHeight - 0.5, W, 0.5));
    topLine->setBackgroundColor(rgb(214, 214, 214));
    top->addSubview(topLine);
    root->addSubview(top);

    // Fills what the header and the bottom bar leave; its flexible height takes up later changes
    // of the screen while the bar keeps its own.
    tableView_ = std::make_shared<UITableView>(CGRectMake(0, kMinusHeaderHeight, W, H - kMinusHeaderHeight - kBottomBarHeight));
    tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(rgb(245, 245, 245));
    root->addSubview(tableView_);

    bottomWrapper_ = std::make_shared<UIView>(CGRectMake(0, H - kBottomBarHeight, W, kBottomBarHeight));
    bottomWrapper_->setBackgroundColor(UIColor::whiteColor());
    bottomWrapper_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    bottomWrapper_->layer()->setBorderWidth(0.5);
    bottomWrapper_->layer()->setBorderColor(rgb(214, 214, 214));
    submitBtn_ = std::make_shared<UIButton>(CGRectMake(W - 130, 0, 130, kBottomBarHeight));
    submitBtn_->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    submitBtn_->setBackgroundColor(rgb(22, 94, 181));
    submitBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    submitBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    // The handler works on the self it is handed rather than a captured this, so a late tap does
    // not reach a destroyed screen.
    submitBtn_->addTarget(this, KQWhileAlive(this, [](const auto& self, UIControl&) { self->submitBtnClick(); }),
                          UIControlEventTouchUpInside);
    bottomWrapper_->addSubview(submitBtn_);
    root->addSubview(bottomWrapper_);
    setView(root);
}

void MCMinusDishVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // Takes the count of found reductions as the baseline before the content is shown. Without it
    // the first viewWillAppear could take old findings for new ones and read the order again for
    // nothing.
    if (orderInfo) foundSeen_ = MCOrderReduction::foundCount(orderInfo->orderId.value_or(""));
    setTitle(std::string("退菜"));
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
    tableView_->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 10)));
    tableView_->setSectionHeaderHeight(0);
    tableView_->setSectionFooterHeight(0);
    loadContent();
    // Comes last because its callback may replace the order and rebuild the table, which needs the
    // views and the first content in place. The callback compares counts itself, so a call with
    // nothing new does no harm.
    if (orderInfo)
        MCOrderReduction::lookForLateLanding(*this, orderInfo->orderId.value_or(""),
                                             KQWhileAlive(this, [](const auto& self) { self->reloadIfReducedElsewhere(); }));
}

void MCMinusDishVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    reloadIfReducedElsewhere();
}

void MCMinusDishVC::reloadIfReducedElsewhere() {
    // While a reduction is being sent the lines must not be swapped out underneath it, and a
    // second reload must not start beside a running one.
    if (!orderInfo || reloading_ || isSubmitting()) return;
    const std::string orderId = orderInfo->orderId.value_or("");
    // The count is read before the request goes out and stored only with a good answer. If it goes
    // from 3 to 4 and then to 5 while the order is being read, 4 is stored and the next call still
    // sees a difference.
    const std::uint64_t found = MCOrderReduction::foundCount(orderId);
    if (found == foundSeen_) return;
    reloading_ = true;
    auto hud = showHud("", view());
    auto sent = MCOrderManager::sharedInstance()->orderDetailWithId(
        orderId, KQWhileAlive(this, [hud, found](const auto& self, const std::string& code,
                                                const std::shared_ptr<MCGetOrderDetailResult>& result) {
            // Cleared before any early return, so a failed answer does not block later attempts.
            self->reloading_ = false;
            if (hud) hud->hide(true);
            if (code != "00" || !result || !result->orderInfo) return; // asked again when it shows next
            self->foundSeen_ = found;
            self->orderInfo = result->orderInfo;
            // The chosen lines belong to the order just replaced, so the choice is dropped;
            // loadContent then sets the button back to 0.
            self->minusedDishs_.clear();
            // Uses the member and not minusConfirmVC(), which would create the popup only to hide
            // it.
            if (self->minusConfirmVC_) self->minusConfirmVC_->hideUseNoAnimation();
            self->loadContent();
        }));
    // When no request went out, the flag and the hud are put back here; a flag left set would stop
    // every later reload.
    if (sent.nothingSent()) {
        reloading_ = false;
        if (hud) hud->hide(false);
    }
}

void MCMinusDishVC::loadContent() {
    // Rebuilds everything from orderInfo. The button title is reset too, so a caller that reloads
    // has to empty minusedDishs_ itself to keep the two in step.
    groups_.clear();
    const std::string desk = orderInfo ? orderInfo->deskFormatStr() : std::string();
    // An order without a desk text is named by the customer's phone number instead.
    deskNameLabel_->setText(!desk.empty() ? desk
                                          : "顾客:" + (orderInfo ? orderInfo->phoneNumberFormatStr() : std::string()));
    submitBtn_->setTitle(std::string("退菜 (0)"), UIControlStateNormal);

    const auto manager = MCOrderManager::sharedInstance();
    const auto grouped =
        manager->dishTableGroupForFormated(manager->allFormatedDishList(orderInfo), false, [](int, NSInteger) {});
    for (const auto& section : grouped->dataSource) {
        auto group = std::dynamic_pointer_cast<MCOrderDishFormatGroupData>(section);
        if (!group) continue;
        // Only the dish group is unfolded: a line M with sides s1 and s2, followed by N, becomes
        // the rows M, s1, s2, N. Side lines thus get a minus button of their own. The other groups
        // keep their items as they came.
        if (group->groupType == MCDishGroupType::Dish) {
            // Each line followed at once by its side lines.
            std::vector<std::any> items;
            for (const auto& line : group->dishLines()) {
                if (!line) continue;
                // Stored as a shared pointer to the line itself, the exact type eraseItem looks
                // for; a copy or another pointer type would never be found again.
                items.emplace_back(line);
                if (line->subDishList)
                    for (const auto& side : *line->subDishList)
                        if (side) items.emplace_back(side);
            }
            group->items = std::move(items);
        }
        groups_.push_back(group);
    }
    countLabel_->setText(orderInfo ? orderInfo->formatedBlockStr() : std::string());
    tableView_->reloadData();
}

// ---- table -------------------------------------------------------------------------------

std::shared_ptr<UITableViewCell> MCMinusDishVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                     const NSIndexPath& indexPath) {
    auto cell = MCOrderMinusDishCell::cellWithTableView(tableView);
    cell->setDish(itemAt<MCOrderDetailDishList>(indexPath));
    // Set each time, since a reused cell may come from anywhere in the table; the press then
    // arrives in orderMinusDishCell, which asks the cell for its line.
    cell->setDelegate(static_cast<MCOrderMinusDishCellDelegate*>(this));
    return cell;
}

std::optional<double> MCMinusDishVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) {
    return MCOrderMinusDishCell::kRowHeight;
}

// ---- a minus press ---------------------------------------------------------------------------

void MCMinusDishVC::orderMinusDishCell(MCOrderMinusDishCell& cell, UIButton&) {
    const std::shared_ptr<MCOrderDetailDishList> line = cell.dish();
    if (!line) return;
    // The section is looked up before anything is removed, while the table and groups_ still
    // match. Without a path or group the press is still counted; only the removal of rows is
    // skipped.
    const auto path = tableView_->indexPathForCell(cell);
    const auto group = path ? groupAt(path->section) : nullptr;

    // The side lines go with the first press and count as reduced.
    if (line->subDishList) {
        for (const auto& side : *line->subDishList) {
            if (!side) continue;
            // Takes off all that is left of the side line, not just one portion.
            side->cancellNum += side->num;
            // A side line pressed on its own earlier leaves the list here, because from now on it
            // is counted through its main line; kept in both places it would be counted twice
            // below.
            eraseLine(minusedDishs_, side.get());
            if (group) eraseItem(group->items, side.get());
        }
    }
    // The very line pressed, not an equal one: two lines of the same dish
    // keep their own counts and ids.
    if (hasLine(minusedDishs_, line.get())) {
        line->cancellNum += 1;
    } else {
        // The first press sets the count instead of adding to it, so a count the line may already
        // carry does not slip in.
        line->cancellNum = 1;
        minusedDishs_.push_back(line);
    }
    // num is read after the count was raised. A line with nothing left loses its row, and a group
    // that runs empty is removed as well, so no section without rows remains.
    if (line->num == 0 && group) {
        eraseItem(group->items, line.get());
        if (group->items.empty())
            groups_.erase(std::remove(groups_.begin(), groups_.end(), group), groups_.end());
    }

    NSInteger dishes = 0, sides = 0;
    for (const auto& reduced : minusedDishs_) {
        // A non-empty orderDishListId marks a side line reduced by itself; it counts as a side and
        // has no sides of its own to add. A main line with cancellNum 2 whose side has 3, plus a
        // lone side with 1, gives 2 dishes and 4 sides: "退菜(菜品2 配菜4)".
        if (!reduced->orderDishListId.value_or("").empty()) {
            sides += reduced->cancellNum;
            continue;
        }
        dishes += reduced->cancellNum;
        if (reduced->subDishList)
            for (const auto& side : *reduced->subDishList)
                if (side) sides += side->cancellNum;
    }
    // Rows or whole sections may just have gone, so the table is read anew instead of refreshing
    // one cell.
    tableView_->reloadData();
    submitBtn_->setTitle("退菜(" + submitCountText(dishes, sides) + ")", UIControlStateNormal);
}

// ---- submit --------------------------------------------------------------------------------

const std::shared_ptr<MCMinusDishSubVC>& MCMinusDishVC::minusConfirmVC() {
    // Made at first use and then kept. The direct make_shared covers a storyboard that yields no
    // screen of this type, so callers may dereference the result without a test.
    if (!minusConfirmVC_) {
        auto made = std::dynamic_pointer_cast<MCMinusDishSubVC>(
            UIStoryboard::storyboardWithName(kOrderStoryboard)
                ->instantiateViewControllerWithIdentifier(MCMinusDishSubVC::kStoryboardIdentifier));
        minusConfirmVC_ = made ? made : std::make_shared<MCMinusDishSubVC>();
        auto me = std::dynamic_pointer_cast<MCMinusDishVC>(shared_from_this());
        // The delegate goes in as a weak pointer: this screen owns the popup, and a strong pointer
        // back would keep both alive for good.
        minusConfirmVC_->setDelegate(std::weak_ptr<MCListPopVCDeleagte>(me));
    }
    return minusConfirmVC_;
}

const std::shared_ptr<UIView>& MCMinusDishVC::wrapperView() {
    if (!wrapperView_) {
        wrapperView_ = std::make_shared<UIView>();
        wrapperView_->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.6));
        wrapperView_->setClipsToBounds(true);
        tapRecognizer_ = std::make_shared<UITapGestureRecognizer>();
        tapRecognizer_->addTarget(
            this, KQWhileAlive(this, [](const auto& self, UIGestureRecognizer& g) { self->gestureRecognizerHandler(g); }));
        // Makes gestureRecognizerShouldReceiveTouch decide which touches count. The destructor has
        // to clear this plain pointer again.
        tapRecognizer_->setDelegate(static_cast<UIGestureRecognizerDelegate*>(this));
        wrapperView_->addGestureRecognizer(tapRecognizer_);
    }
    return wrapperView_;
}

std::shared_ptr<UIView> MCMinusDishVC::listPopVCPopWrapperView(MCListPopVC&) {
    const auto& wrapper = wrapperView();
    UINavigationController* nav = navigationController();
    const CGRect area = nav ? nav->view()->bounds() : view()->bounds();
    // Stops short of the bottom bar, so the submit button stays free for the second press that
    // confirms the list.
    wrapper->setFrame(CGRectMake(0, 0, area.size.width, area.size.height - bottomWrapper_->frame().size.height));
    UIWindow* window = view()->window();
    // The layer goes into the window, above the navigation bar, and is added only when it is not
    // there yet. A view that is in no window leaves it unattached.
    if (window && wrapper->superview() != window) window->addSubview(wrapper);
    return wrapper;
}

void MCMinusDishVC::gestureRecognizerHandler(UIGestureRecognizer&) {
    // A tap beside the list closes it, but not while a reduction is on its way, since the list
    // then waits for the answer.
    if (isSubmitting()) return;
    const auto& list = minusConfirmVC();
    if (list->isPoped()) list->hideUsePopMode();
}

bool MCMinusDishVC::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, UITouch& touch) {
    // Only touches on the dimmed layer itself count; one on a row or on the list's bar belongs to
    // another view and must not close the list.
    return touch.view() == wrapperView_.get();
}

bool MCMinusDishVC::isSubmitting() const {
    // The record is looked up by order id, so its state does not hang on this screen's lifetime.
    // refundPending_ covers the short wait before the refund screen, when no record is running.
    // Without a record, only that flag counts.
    const auto record = orderInfo ? MCRecordKey::orderReduction(orderInfo->orderId.value_or("")) : std::nullopt;
    return refundPending_ || (record && record->outcome().running());
}

void MCMinusDishVC::submitBtnClick() {
    if (isSubmitting()) return; // a reduction is on its way
    // A touch that ends while the next screen slides in.
    if (UINavigationController* nav = navigationController(); nav && nav->topViewController().get() != this) return;
    if (minusedDishs_.empty()) {
        showTextHud("暂无减菜", view(), 0.5);
        return;
    }
    const auto& list = minusConfirmVC();
    if (list->isAnimationed()) return; // the list is still sliding in or out
    if (!list->isPoped()) {
        // The list is filled afresh at each opening, so presses made since it was last shown are
        // included.
        list->setCancelDishs(minusedDishs_);
        list->showUsePopMode();
        return;
    }
    // A missing order or amount counts as 0. With 5000 paid and 2000 refunded the refund screen
    // opens; with 5000 paid and 5000 refunded nothing is left to return and the reduction is sent
    // without money.
    const long long paid = orderInfo && orderInfo->payAmount ? orderInfo->payAmount->longLongValue() : 0;
    const long long refunded = orderInfo && orderInfo->refundAmount ? orderInfo->refundAmount->longLongValue() : 0;
    if (MCAccount::currentAccount()->hasFuncType("pay") && paid > refunded) {
        list->hideUseNoAnimation();
        // Keeps isSubmitting() true during the 0.1 second wait, so another press cannot start a
        // second segue. It is cleared just before the segue, so the button works again when the
        // user comes back.
        refundPending_ = true;
        RunLoop::main().after(0.1, KQWhileAlive(this, [](const auto& self) {
            self->refundPending_ = false;
            self->performSegueWithIdentifier(kRefundSegue, std::any());
        }));
        return;
    }
    sendWithoutMoney();
}

void MCMinusDishVC::sendWithoutMoney() {
    if (!orderInfo) return;
    // The list and the order pointer are copied, so a reload that empties or replaces the screen's
    // own does not change what the request refers to. The line objects themselves stay shared.
    const MCOrderDetailDishListArray lines = minusedDishs_;
    const auto order = orderInfo;
    const auto record = MCRecordKey::orderReduction(order->orderId.value_or(""));
    // Without a record there is nowhere to keep the outcome, so nothing is sent and the user is
    // told of the failure.
    if (!record) {
        showTextHud("退菜失败，请重试", view(), 1.5);
        return;
    }
    // One shared description of the request, used by the check, the sending and the answer
    // handler, so they all speak of the same reduction.
    const auto sent = std::make_shared<const MCOrderReduction::Sent>(MCOrderReduction::sending(
        *order, lines, std::nullopt, MCOrderManager::reduceDishData(order, lines), MCOrderReduction::reductionLabel(lines)));
    // Set to true only by a "00" answer to this request; pushSuccessPage reads it to tell an
    // answered reduction from one found out later.
    answered_ = false;
    // Over the whole window: the confirm list, the submit button and the
    // back arrow wait for the answer. The outcome is the order's, kept on
    // disk while it is unknown (one left by an earlier run or session is
    // taken up first).
    MCKeptCreations::send(*this, *MCOrderReduction::kept(*sent),
                {.busyText = "正在提交数据，请稍候...",
                 .kind = MCChangeKind::Creation,
                 .contentNow = [this] { return MCOrderManager::reduceDishData(orderInfo, minusedDishs_); },
                 .label = sent->label,
                 .check = MCOrderReduction::check(*sent),
                 .send = [lines, order, sent](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
                     // The flag is turned true as the first act of the answer handler, which tells
                     // an answered request from one whose hud went away without an answer.
                     auto reached = MCOrderReduction::hudGoesUnanswered(reply.hud());
                     auto op = MCOrderManager::sharedInstance()->cancelDishs(
                         reply.permit(), lines, order,
                         [reply, sent, reached](const std::string& code, const std::optional<std::string>&) {
                             *reached = true;
                     MCOrderReduction::reached(*sent);
                             // A code that leaves the outcome open is reported neither as done nor
                             // as failed; claiming either could lead to a reduction being made
                             // twice or missed.
                             if (reply.unknown(code)) return;
                             // May be null when the page has been closed in the meantime. The
                             // outcome is still reported in that case; only the steps on the page
                             // are left out.
                             auto self = reply.screen<MCMinusDishVC>();
                             if (code == "00") {
                                 // Has to precede happened(), which leads on to pushSuccessPage,
                                 // where the flag is read.
                                 if (self) self->answered_ = true;
                                 reply.happened();
                                 return;
                             }
                             // The server's message is not shown.
                             reply.failed("退菜失败，请重试");
                             // After this code the page is left as well: once the failure is
                             // reported, the list closes and the order detail comes back.
                             if (code == "03" && self)
                                 self->closeConfirmListThen(
                                     KQWhileAlive(self, [](const auto& s) { s->popToOrderDetail(); }));
                         });
                     return op;
                 },
                 // Reduced, as the answer or the order read back says.
                 .happened = [this](const MCChangeOutcome::Hud& hud) {
                     if (hud) hud->hide(true);
                     // The success page is pushed as the last step, after the hud is gone and the
                     // list has slid away, so neither lies over it.
                     closeConfirmListThen(KQWhileAlive(this, [](const auto& self) { self->pushSuccessPage(); }));
                 },
                 .failureText = "",
                 // An earlier reduction found made instead: the order as it
                 // is now.
                 .ended = [this] { reloadIfReducedElsewhere(); }},
                [sent] { MCOrderReduction::goes(*sent); });
}

// The list slides away first when it is shown; when it is gone already (closed
// by "HideAllAlert" meanwhile) the next step comes at once.
void MCMinusDishVC::closeConfirmListThen(std::function<void()> next) {
    const auto& list = minusConfirmVC();
    // The sliding close is used only when the list is shown, at rest and has its dimmed layer. In
    // all other cases it is hidden at once and next is called from here, so the following step
    // does not wait on an animation that is not going to run.
    if (list->isPoped() && !list->isAnimationed() && list->popWrapperView()) {
        list->hideUsePopModeFinish(std::move(next));
        return;
    }
    list->hideUseNoAnimation();
    if (next) next();
}

void MCMinusDishVC::pushSuccessPage() {
    auto page = UIStoryboard::storyboardWithName(kOrderStoryboard)
                    ->instantiateViewControllerWithIdentifier(MCMinusDishSuccessVC::kStoryboardIdentifier);
    // Without a page nothing is pushed and this screen stays as it is.
    if (!page) return;
    if (auto* input = dynamic_cast<MCMinusDishSuccessInput*>(page.get())) {
        // The inputs go in before the push, because the page reads them once when its view loads.
        // No refund amount is set, so it names the total taken off the order instead.
        input->setMinusedDishes(minusedDishs_);
        input->setType(1);
        // Found out (not answered): it may be another device's reduction.
        if (!answered_ && orderInfo)
            if (const auto found = MCOrderReduction::lastFound(orderInfo->orderId.value_or("")))
                input->setFoundReduction(*found);
    }
    if (UINavigationController* nav = navigationController()) nav->pushViewController(page, true);
}

void MCMinusDishVC::popToOrderDetail() {
    UINavigationController* nav = navigationController();
    if (!nav) return;
    // Goes back to the order detail wherever it lies in the stack, passing over screens in
    // between; when there is none, it goes back a single step.
    if (auto detail = MCOrderDetailVC::firstInStack(*nav)) nav->popToViewController(detail, true);
    else nav->popViewControllerAnimated(true);
}

void MCMinusDishVC::prepareForSegue(UIStoryboardSegue& segue, const std::any&) {
    // Other segues pass through untouched. The refund screen gets the same order and line objects,
    // so the counts chosen here are the ones it works with.
    if (segue.identifier() != kRefundSegue) return;
    if (auto refund = MCScreenAs<MCOrderRefundVC>(segue.destinationViewController())) {
        refund->setOrderInfo(orderInfo);
        refund->setCancelDish(minusedDishs_);
    }
}
