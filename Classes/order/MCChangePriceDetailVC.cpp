/*
 * Shows an order with its dishes and the price choices for the member, and sends the staff's
 * answer. viewDidLoad() fetches the offer unless the screen was opened without an order id, and
 * fill() turns the result into row frames for the two table sections. Both buttons build a
 * parameter record and hand it to sendAnswer(), which works through the outcome kept for the
 * order, so that two answers to it do not overlap. A success closes the screen, while a plain
 * failure leaves it open with its entries. The popup flag in the user defaults has to be cleared
 * on the ways out, or later requests raise no popup.
 */
#include "Classes/order/MCChangePriceDetailVC.h"
#include "Classes/core/MCPricePopupAnswer.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIBarButtonItem+KTExtenstion.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Platform/Foundation/JsonValue.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCOrderDishCell.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Classes/order/MCUpdateGrantStatusParam.h"

#include <algorithm>

namespace {

constexpr double kTitleHeight = 50;
constexpr double kButtonAreaHeight = 45;


std::shared_ptr<UIView> band(const CGRect& frame, const UIColorPtr& colour) {
    auto v = std::make_shared<UIView>(frame);
    v->setBackgroundColor(colour);
    return v;
}

// Used by the back button, the answer paths and the disappearing screen alike; clearing it twice
// does no harm.
void clearPopFlag() { NSUserDefaults::standardUserDefaults()->setBool(false, kMCIsPopChangePriceViewKey); }

} // namespace

void MCChangePriceDetailVC::registerStoryboard() {
    MCRegisterScreen<MCChangePriceDetailVC>(kOrderStoryboard, kStoryboardIdentifier);
}

// The flag falls first, so a wrapped callback that still arrives finds the screen gone and does
// not touch it.
MCChangePriceDetailVC::~MCChangePriceDetailVC() {
    *alive_ = false;
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Desk type "1" with number "8" gives "包间-8", and type "2" gives "大厅-8". Any other type shows the
// bare number, and an order without a desk type is named by the diner's phone.
std::string MCChangePriceDetailVC::whomText(const MCOrderInfo& order) {
    const std::string deskType = order.deskType.value_or("");
    const std::string deskNo = order.deskNo.value_or("");
    if (deskType.empty()) return order.userPhone.value_or("");
    if (deskType == "1") return "包间-" + deskNo;
    if (deskType == "2") return "大厅-" + deskNo;
    return deskNo;
}

// Blocks of 3 dishes and 2 seats give "3道菜,2份餐位". Without blocks the order's own count is used.
// Blocks with other names are passed over, so the line can be empty, and of two blocks with the
// same name the later one counts.
std::string MCChangePriceDetailVC::countLine(const MCOrderInfo& order) {
    if (!order.block || order.block->empty())
        return std::to_string(order.orderPriceAndCount().count) + "道菜";
    std::string dish, staple, seat;
    for (const auto& b : *order.block) {
        if (!b) continue;
        const std::string name = b->blockName.value_or("");
        const std::string count = std::to_string(b->blockCount);
        if (name == "菜品") dish = count + "道菜";
        else if (name == "主食") staple = count + "份主食";
        else if (name == "餐位") seat = count + "份餐位";
    }
    // The order is fixed as dishes, staples, seats, whatever order the blocks came in; the comma
    // is added only when something stands before it.
    std::string line = dish;
    for (const std::string* part : {&staple, &seat}) {
        if (part->empty()) continue;
        if (!line.empty()) line += ",";
        line += *part;
    }
    return line;
}

// ---- screen ----

void MCChangePriceDetailVC::loadView() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(screen);
    root->setBackgroundColor(rgb(246, 246, 246));

    titleLabel_ = std::make_shared<UILabel>();
    titleLabel_->setFont(UIFont::systemFontOfSize(15));
    titleLabel_->setTextColor(UIColor::colorWithWhite(0, 0.95));
    titleLabel_->setBackgroundColor(UIColor::whiteColor());
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    root->addSubview(titleLabel_);

    tableView_ = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    tableView_->setDataSource(static_cast<UITableViewDataSource*>(this));
    tableView_->setDelegate(static_cast<UITableViewDelegate*>(this));
    tableView_->setTableFooterView(std::make_shared<UIView>());
    root->addSubview(tableView_);

    buttonArea_ = std::make_shared<UIView>();
    noSureBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    noSureBtn_->setTitle(std::string("不是会员,原价支付"), UIControlStateNormal);
    noSureBtn_->setTitleColor(UIColor::colorWithWhite(0, 0.95), UIControlStateNormal);
    noSureBtn_->setBackgroundColor(UIColor::whiteColor());
    sureBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    sureBtn_->setTitle(std::string("确认改价"), UIControlStateNormal);
    sureBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    sureBtn_->setBackgroundColor(rgb(49, 177, 108));
    for (auto* b : {noSureBtn_.get(), sureBtn_.get()}) {
        b->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        b->layer()->setCornerRadius(3);
        // The role is worked out here and captured by value, because the loop's pointer does not
        // outlive the loop.
        const bool sure = b == sureBtn_.get();
        b->addTarget(this, KQWhileAlive(alive_, [this, sure](UIControl&) {
            if (sure) surebtnClick();
            else noSurebtnClick();
        }), UIControlEventTouchUpInside);
        buttonArea_->addSubview(b->self());
    }
    root->addSubview(buttonArea_);
    setView(root);
    // Has to come after setView(), since layoutContent() returns at once while no view is loaded.
    layoutContent();
}

void MCChangePriceDetailVC::layoutContent() {
    // Asking for view() on an unloaded screen would load it, so the layout stops here instead.
    if (!isViewLoaded()) return;
    const CGRect b = view()->bounds();
    titleLabel_->setFrame(CGRectMake(0, 0, b.size.width, kTitleHeight));
    // viewBottom_ is the gap kept below the buttons, which the keyboard handler raises. With a
    // height of 600 and a gap of 0, the buttons start at 555 and the table gets 555 - 10 - 50 =
    // 495.
    const double areaTop = b.size.height - viewBottom_ - kButtonAreaHeight;
    buttonArea_->setFrame(CGRectMake(0, areaTop, b.size.width, kButtonAreaHeight));
    // The 30 points are the two side margins and the gap between the buttons. A width of 375 gives
    // 172.5 each, at 10 and at 192.5, ending at 365.
    const double half = (b.size.width - 30) / 2;
    noSureBtn_->setFrame(CGRectMake(10, 0, half, kButtonAreaHeight));
    sureBtn_->setFrame(CGRectMake(20 + half, 0, half, kButtonAreaHeight));
    // With the keyboard up on a small screen the rest can fall below zero; the table then gets no
    // height.
    tableView_->setFrame(CGRectMake(0, kTitleHeight, b.size.width, std::max(0.0, areaTop - 10 - kTitleHeight)));
}

void MCChangePriceDetailVC::viewDidLayoutSubviews() { layoutContent(); }

void MCChangePriceDetailVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("会员改价"));
    auto fixed = UIBarButtonItem::itemWithSystemItem(UIBarButtonSystemItem::FixedSpace);
    // The negative width pulls the back button 10 points nearer the screen's edge.
    fixed->setWidth(-10);
    auto backItem = kt_barButtonWithImageNameNormal("back_btn", "back_btn", this,
                                                    KQWhileAlive(alive_, [this](UIControl&) { backAndSet(); }));
    navigationItem()->setLeftBarButtonItems({fixed, backItem});

    // With an id the offer is fetched afresh. Without one the screen shows the resultInfo already
    // set on it, and if there is none the table stays empty.
    if (orderId && !orderId->empty()) {
        load_ = MCOrderManager::sharedInstance()->privilegeDetailWithId(
            orderId, KQWhileAlive(alive_, [this](const std::shared_ptr<MCGetEntMemberPrivilegeResult>& result) {
                load_.reset();
                if (result && result->returnCode == "02" && orderId) {
                    // No request waits any more: an answer of the popup's
                    // that may still have arrived is looked for.
                    MCPricePopupAnswer::lookAgain(*orderId);
                    return;
                }
                // Any other failure leaves the table empty, but the full-price button still works
                // through orderId.
                if (!result || result->returnCode != "00") return;
                resultInfo = result;
                fill();
            }));
    } else {
        fill();
    }
    NSNotificationCenter::defaultCenter().addObserver(
        this, UIKeyboardWillChangeFrameNotification, nullptr,
        KQWhileAlive(alive_, [this](const NSNotification& n) { keyboardWillChangeFrame(n); }));
}

// Meant to run once for a screen: the dish frames are appended to dishSource_, so a second run
// would list them twice, while the price rows are replaced. The styling stands before the null
// test so that it applies without a result too.
void MCChangePriceDetailVC::fill() {
    noSureBtn_->layer()->setBorderWidth(1);
    noSureBtn_->layer()->setBorderColor(rgb(214, 214, 214, 0.56));
    tableView_->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    tableView_->setShowsVerticalScrollIndicator(false);
    if (!resultInfo) return;

    orderInfo_ = resultInfo->orderInfo;
    privilegeList_ = resultInfo->privilegeDetail;
    // The table has the screen's width, so the frames can be measured before the table is laid
    // out.
    const double width = UIScreen::mainScreen().bounds().size.width;
    if (orderInfo_) {
        titleLabel_->setText(whomText(*orderInfo_) + "优惠前，合计" +
                             mc_toCurrencyStringByPowerMH(orderInfo_->summaryPriceByFen.value_or(NSNumber(0))));
        sectionTitle_ = countLine(*orderInfo_);
        if (orderInfo_->dishList)
            for (const auto& line : *orderInfo_->dishList) {
                if (!line) continue;
                auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDishCellFrame>(width);
                // The frame needs its width before the dish, and its height is then read by
                // heightForRowAtIndexPath().
                f->setDish(line);
                dishSource_.push_back(f);
            }
    }
    // Done outside the order block, so the custom-amount row is there even when the result holds
    // no order or no privileges.
    privilegeSource_ = MCChangePriceRows(privilegeList_, width);
    tableView_->reloadData();
}

void MCChangePriceDetailVC::keyboardWillChangeFrame(const NSNotification& n) {
    const CGRect end = UIKeyboardFrame(n);
    const double screenHeight = UIScreen::mainScreen().bounds().size.height;
    // On a screen 667 high, a keyboard whose top is at 409 gives 667 - 409 + 10 = 268. When it is
    // hidden its top is at 667, and the buttons stay 10 above the bottom.
    viewBottom_ = screenHeight - end.origin.y + 10;
    // The layout runs inside the animation, so the buttons and the table move together with the
    // keyboard.
    UIView::animateWithDuration(UIKeyboardAnimationDuration(n), [this] { layoutContent(); });
}

void MCChangePriceDetailVC::viewDidDisappear(bool animated) {
    MCBaseVC::viewDidDisappear(animated);
    // Gone from the stack (a swipe back, or after its answer): the next
    // request may raise its popup again.
    UINavigationController* nav = navigationController();
    // Disappearing also happens when another screen is pushed on top; this one is then still in
    // the stack and the flag must stay. After a pop there may be no navigation controller, which
    // counts as gone.
    const bool inStack = nav && std::any_of(nav->viewControllers().begin(), nav->viewControllers().end(),
                                            [this](const auto& vc) { return vc.get() == this; });
    if (!inStack) clearPopFlag();
}

// ---- table ----

NSInteger MCChangePriceDetailVC::numberOfRowsInSection(UITableView&, NSInteger section) {
    return static_cast<NSInteger>(section == 0 ? dishSource_.size() : privilegeSource_.size());
}

std::shared_ptr<UITableViewCell> MCChangePriceDetailVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                              const NSIndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    if (indexPath.section == 0) {
        auto cell = MCOrderDishCell::cellWithTableView(tableView);
        if (row < dishSource_.size()) cell->setFrameData(dishSource_[row]);
        return cell;
    }
    auto cell = MCChangePriceCell::cellWithTableView(tableView);
    cell->setDelegate(this);
    // The cell shares the frame with privilegeSource_, so an amount typed in the cell is at once
    // in the row that surebtnClick() reads.
    if (row < privilegeSource_.size()) cell->setFrameData(privilegeSource_[row]);
    return cell;
}

std::optional<double> MCChangePriceDetailVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    const auto row = static_cast<size_t>(indexPath.row);
    if (indexPath.section == 0) return row < dishSource_.size() ? dishSource_[row]->height() : 0;
    return row < privilegeSource_.size() ? privilegeSource_[row]->height() : 0;
}

std::optional<double> MCChangePriceDetailVC::heightForHeaderInSection(UITableView&, NSInteger section) {
    // 11 is the grey band of 10 and the line of 1 drawn in viewForHeaderInSection().
    return section == 0 ? 40 : 11;
}

std::shared_ptr<UIView> MCChangePriceDetailVC::viewForHeaderInSection(UITableView& tableView, NSInteger section) {
    const double TW = tableView.bounds().size.width;
    if (section == 0) {
        auto header = band(CGRectMake(0, 0, TW, 40), UIColor::whiteColor());
        auto label = std::make_shared<UILabel>(CGRectMake(10, 10, TW, 20));
        label->setFont(UIFont::systemFontOfSize(13));
        label->setTextColor(UIColor::colorWithWhite(0, 0.56));
        label->setText(sectionTitle_);
        header->addSubview(label);
        return header;
    }
    auto header = band(CGRectMake(0, 0, TW, 11), UIColor::whiteColor());
    header->addSubview(band(CGRectMake(0, 0, TW, 10), rgb(246, 246, 246)));
    header->addSubview(band(CGRectMake(0, 10, TW, 1), rgb(216, 216, 216)));
    return header;
}

std::shared_ptr<UIView> MCChangePriceDetailVC::viewForFooterInSection(UITableView& tableView, NSInteger) {
    const double TW = tableView.bounds().size.width;
    auto footer = band(CGRectMake(0, 0, TW, 1), UIColor::whiteColor());
    footer->addSubview(band(CGRectMake(0, 0, TW, 1), rgb(216, 216, 216)));
    return footer;
}

void MCChangePriceDetailVC::changePriceCellDidClickBtn(MCChangePriceCell& cell, UIButton&, NSInteger type) {
    if (type != MCChangePriceCellButton::Choose) return;
    // The row is found by its frame and not by an index path, so the cell need not know its
    // position.
    MCChangePriceChooseRow(privilegeSource_, cell.frameData().get());
    // A full reload is needed, as the former choice loses its mark and the custom row changes its
    // height.
    tableView_->reloadData();
}

// ---- answers ----

void MCChangePriceDetailVC::surebtnClick() {
    // At most one row is chosen, since MCChangePriceChooseRow() clears the others, so the first
    // match is the choice.
    const auto chosen = std::find_if(privilegeSource_.begin(), privilegeSource_.end(),
                                     [](const auto& f) { return f && f->isClick; });
    if (chosen == privilegeSource_.end()) {
        showTextHud("请选择优惠方式!", view(), 0.75);
        return;
    }
    const auto grant = MCChangePriceGrantForRow(**chosen);
    // Only the custom row can be refused, for an amount that is empty or no valid price; the text
    // comes ready from the grant.
    if (!grant.grant) {
        showTextHud(grant.error, view(), 0.75);
        return;
    }
    MCUpdateGrantStatusParam param;
    param.orderId = orderInfo_ ? orderInfo_->orderId : std::nullopt;
    param.userPhone = orderInfo_ ? orderInfo_->userPhone.value_or("") : std::string();
    // Type 2 is the grant with a changed price; noSurebtnClick() sends 3 for the original price.
    param.dealType = 2;
    if (orderInfo_) param.totalPrice = orderInfo_->summaryPriceByFen;
    param.privilegeId = grant.grant->privilegeId;
    param.grantPrice = grant.grant->grantPrice;
    param.twoWeeksFlag = grant.grant->twoWeeksFlag;
    sendAnswer(param, "改价成功!", "改价失败,请稍候重试!");
}

// Needs neither a chosen row nor an amount, so it can be sent even when the offer was not loaded.
void MCChangePriceDetailVC::noSurebtnClick() {
    MCUpdateGrantStatusParam param;
    // The loaded order's id is preferred; orderId serves when no order info came.
    param.orderId = orderInfo_ ? orderInfo_->orderId : orderId;
    param.dealType = 3;
    sendAnswer(param, "提交成功!", "提交失败,请稍候重试!");
}

void MCChangePriceDetailVC::sendAnswer(const MCUpdateGrantStatusParam& param, const char* success,
                                       const char* failure) {
    // The answer belongs to the order, as a row's 原价支付 does: an answer
    // whose reply was lost here is found out before the order is answered
    // again from a row or this screen opened again (and the reverse).
    const auto record = MCRecordKey::order(param.orderId.value_or(""));
    // Without a record for the order an answer could not be followed up, so nothing is sent and
    // the failure is shown.
    if (!record) {
        showTextHud(failure, view(), 0.75);
        return;
    }
    MCChangeOutcome& outcome = record->outcome();
    if (outcome.running() || answered_) return; // an answer is on its way, or the screen has answered (and is going)
    // Ends a running edit, so the keyboard does not stay over the wait.
    if (tableView_) tableView_->endEditing(true);
    // Over the whole window until the answer: the screen stays, so a failure
    // shows here, with the choice and a typed amount kept for another try.
    outcome.change(
        *this,
        {.busyText = "正在提交，请稍候!",
         .kind = MCChangeKind::Update,
         // As a row's answer and the popup's carry it.
         .content = MCPricePopupAnswer::grantContent(param),
         // An unknown outcome of an answer: the order as the server has it
         // now holds the answer sent (its grant status, and for a grant its
         // total less its discount at the price granted), still waits for
         // one, or was answered otherwise.
         .check = MCPricePopupAnswer::grantCheck(param),
         .send = [param, failureText = std::string(failure)](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             auto request = MCOrderManager::sharedInstance()->updateGrantStatus(reply.permit(), param, [reply, failureText](const std::string& code) {
                 // Every answer lets the next request raise its popup.
                 clearPopFlag();
                 // Must be asked before the codes are judged: an unknown outcome is neither
                 // success nor failure, and treating it as a failure would invite a second answer
                 // to the same order.
                 if (reply.unknown(code)) return;
                 if (code == "00") {
                     reply.happened();
                     return;
                 }
                 if (code != "03") {
                     reply.failed(failureText);
                     return;
                 }
                 // "03" is a failure for this answer, yet the order is settled: the lists are told
                 // to reload and the screen closes, unlike after other failures.
                 reply.failed("订单已被处理!");
                 NSNotificationCenter::defaultCenter().postNotificationName(kMCOrderStatusChangeNotification);
                 // The reply can arrive after the screen has gone, so it is asked for here and not
                 // captured; null means there is nothing to close.
                 if (auto self = reply.screen<MCChangePriceDetailVC>()) self->leave();
             });
             // Tested right after the call, because in this case the callback above will not run
             // and its clean-up has to be done here.
             if (request.nothingSent()) {
                 // Nobody signed in: no answer will come; there is nothing to
                 // send again from here either.
                 clearPopFlag();
                 if (auto self = reply.screen<MCChangePriceDetailVC>()) self->leave();
                 return request;
             }
             // The list screens below reload as soon as the answer is sent.
             NSNotificationCenter::defaultCenter().postNotificationName(kMCOrderStatusChangeNotification);
             return request;
         },
         .successText = success,
         // Answered, as the answer or the order read back says.
         .happened = [this](const MCChangeOutcome::Hud&) {
             // Repeated here because the order read back can prove the success without the
             // callback above having run with a code.
             clearPopFlag();
             NSNotificationCenter::defaultCenter().postNotificationName(kMCOrderStatusChangeNotification);
             leave();
         },
         // The wait ended without an answer, as by a time-out.
         .ended = [] { clearPopFlag(); }});
}

void MCChangePriceDetailVC::leave() {
    // Set before the pop, so a press during the animation finds the screen answered and sends
    // nothing more.
    answered_ = true;
    UINavigationController* nav = navigationController();
    // Pops only while this screen is on top; otherwise the pop would close a different one.
    if (nav && nav->topViewController().get() == this) nav->popViewControllerAnimated(true);
}

// Going back sends no answer; it only lets the next popup appear and closes the screen.
void MCChangePriceDetailVC::backAndSet() {
    clearPopFlag();
    if (UINavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}
