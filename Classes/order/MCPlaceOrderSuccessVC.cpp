/*
 * Shows the order just placed and gets its kitchen ticket out. viewDidLoad builds the views and
 * asks for the order; the reply stores orderInfo, and fillScreen then writes the rows and picks
 * between printing, asking and showing a ticket as printed. printFlag carries the print state
 * across showings: while it is 0, viewWillAppear tries again. A second path runs beside this for a
 * found order: lookInView measures how long the filled page has stood in view, and the result
 * decides whether seen or lost is called as the page is left.
 */
#include "Classes/order/MCPlaceOrderSuccessVC.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCFoundAtStart.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQNavigationSlide.h"
#include "Classes/kits/KQTextAttributes.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderPrintActions.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Classes/print/MCPrintManager.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/Foundation/RunLoop.h"

#include <algorithm>
#include <utility>

namespace {

// "桌位桌位：12" reads as "桌  位：12": the repeated characters are drawn in
// white so the two-character label spans the width of four.
NSAttributedStringPtr spreadLabel(const std::string& text) {
    // The range starts at character 1 and is 2 long, so in "桌位桌位：12" the second and third
    // characters turn white. The text must therefore begin with its two-character label written
    // twice; any other prefix loses visible letters.
    auto s = NSAttributedString::make(text, KQTextAttributes(nullptr, UIColor::blackColor()));
    s->addAttributes(KQTextAttributes(nullptr, UIColor::whiteColor()), NSRange{1, 2});
    return s;
}

} // namespace

void MCPlaceOrderSuccessVC::registerStoryboard() {
    MCRegisterScreen<MCPlaceOrderSuccessVC>(kOrderStoryboard, kStoryboardIdentifier);
}

// The views are made before the request goes out, because the reply fills them through fillScreen.
// Until the reply comes orderInfo is null, and the print, skip and seen logic all check for that.
void MCPlaceOrderSuccessVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    // With -1 the viewWillAppear that follows loading prints nothing; the first print decision
    // waits for fillScreen.
    printFlag = -1;
    setTitle(std::string("已下单"));

    auto space = UIBarButtonItem::itemWithSystemItem(UIBarButtonSystemItem::FixedSpace);
    // A negative fixed space pulls the back button 10 points towards the screen edge, past the
    // bar's usual margin.
    space->setWidth(-10);
    auto back = UIButton::buttonWithType(UIButtonType::Custom);
    back->setImage(UIImage::imageNamed("back_btn"), UIControlStateNormal);
    back->setFrame(CGRectMake(0, 0, 30, 30));
    back->addTarget(this, [this](UIControl&) { backToRoot(); }, UIControlEventTouchUpInside);
    navigationItem()->setLeftBarButtonItems({space, UIBarButtonItem::itemWithCustomView(back)});

    isPrice_ = std::make_shared<UILabel>();
    isPrice_->setText(std::string("已自动打印厨房单"));
    isPrice_->setTextAlignment(NSTextAlignment::Center);
    isPrice_->setHidden(true);
    noLinkView_ = std::make_shared<UIView>();
    noLinkView_->setHidden(true);
    noticeLabel_ = std::make_shared<UILabel>();
    noticeLabel_->setText(std::string("未连接厨房打印机，"));
    linkPrint_ = UIButton::buttonWithType(UIButtonType::Custom);
    linkPrint_->setTitle(std::string("去连接"), UIControlStateNormal);
    linkPrint_->setTitleColor(UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1), UIControlStateNormal);
    linkPrint_->addTarget(this, [this](UIControl&) { toLink(); }, UIControlEventTouchUpInside);
    noLinkView_->addSubview(noticeLabel_);
    noLinkView_->addSubview(linkPrint_);
    deskName_ = std::make_shared<UILabel>();
    dish_ = std::make_shared<UILabel>();
    amount_ = std::make_shared<UILabel>();
    orderId_ = std::make_shared<UILabel>();
    time_ = std::make_shared<UILabel>();
    for (const auto& label : {deskName_, dish_, amount_, orderId_, time_}) label->setFont(UIFont::systemFontOfSize(15));
    gatheringBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    gatheringBtn_->setTitle(std::string("收款"), UIControlStateNormal);
    gatheringBtn_->setBackgroundColor(UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1));
    gatheringBtn_->addTarget(this, [this](UIControl&) { gathering(); }, UIControlEventTouchUpInside);
    detailBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    detailBtn_->setTitle(std::string("查看订单"), UIControlStateNormal);
    detailBtn_->setTitleColor(UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1), UIControlStateNormal);
    detailBtn_->addTarget(this, [this](UIControl&) { detail(); }, UIControlEventTouchUpInside);
    askPrintView_ = std::make_shared<UIView>();
    askPrintView_->setHidden(true);
    askPrintLabel_ = std::make_shared<UILabel>();
    askPrintLabel_->setText(std::string(kAskPrint));
    askPrintLabel_->setFont(UIFont::systemFontOfSize(16));
    askPrintLabel_->setFrame(CGRectMake(0, 0, 150, 30));
    printBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    printBtn_->setTitle(std::string("打印"), UIControlStateNormal);
    printBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    printBtn_->setBackgroundColor(UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1));
    printBtn_->setFrame(CGRectMake(150, 0, 70, 30));
    // The question is hidden first because the no-printer notice takes the same place. printAsked_
    // makes showPrinted say 已打印厨房单 in place of the automatic wording. This goes straight to
    // printOrShowNoPrinter, past the unknown-outcome check of printByItself, since here the person
    // has asked for the ticket.
    printBtn_->addTarget(this, [this](UIControl&) {
        if (!orderInfo) return;
        askPrintView_->setHidden(true);
        printAsked_ = true;
        markSeen();
        printOrShowNoPrinter();
    }, UIControlEventTouchUpInside);
    skipPrintBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    skipPrintBtn_->setTitle(std::string("暂不打印"), UIControlStateNormal);
    skipPrintBtn_->setTitleColor(UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1), UIControlStateNormal);
    skipPrintBtn_->setFrame(CGRectMake(228, 0, 80, 30));
    // printFlag is still -1 while this button shows, so coming back to the page later starts no
    // print. The row itself stays visible, which keeps 打印 within reach.
    skipPrintBtn_->addTarget(this, [this](UIControl&) {
        if (!orderInfo) return;
        // Not printed, and 打印 stays for later.
        askPrintLabel_->setText(std::string(kNotPrinted));
        skipPrintBtn_->setHidden(true);
        markSeen();
    }, UIControlEventTouchUpInside);
    maybeOtherLabel_ = std::make_shared<UILabel>();
    maybeOtherLabel_->setText(std::string(kMaybeOther));
    maybeOtherLabel_->setFont(UIFont::systemFontOfSize(13));
    maybeOtherLabel_->setTextColor(UIColor::colorWithWhite(0, 0.56));
    maybeOtherLabel_->setHidden(true);
    keptLabel_ = std::make_shared<UILabel>();
    keptLabel_->setFont(UIFont::systemFontOfSize(13));
    keptLabel_->setTextColor(UIColor::colorWithRed(0.8, 0.2, 0.1, 1));
    keptLabel_->setNumberOfLines(0);
    keptLabel_->setHidden(true);
    askPrintView_->addSubview(askPrintLabel_);
    askPrintView_->addSubview(printBtn_);
    askPrintView_->addSubview(skipPrintBtn_);
    // The list type is spelled out because labels, buttons and plain views have different pointer
    // types, which a bare braced list could not deduce to one.
    for (const UIView::Ptr& v : std::initializer_list<UIView::Ptr>{isPrice_, noLinkView_, askPrintView_, deskName_, dish_,
                                                                   amount_, orderId_, time_, maybeOtherLabel_, keptLabel_,
                                                                   gatheringBtn_, detailBtn_})
        view()->addSubview(v);

    // The screen here is no 640 x 960 or 640 x 1136 mode.
    noticeLabel_->setFont(UIFont::systemFontOfSize(16));
    linkPrint_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    // Must be set before the first layout: the notice label gets this width less 70 for the link,
    // 320 - 70 = 250, and the initial 0 would give a negative width.
    noLinkWidth_ = 320;

    replaceHud(hud_, "正在获取数据，请稍候...", view());
    MCOrderManager::sharedInstance()->orderDetailWithId(
        orderInfoId,
        KQWhileAlive(this, [](const auto& self, const std::string& code,
                              const std::shared_ptr<MCGetOrderDetailResult>& result) {
            // Moving the HUD out empties hud_ on success and failure alike, so the page keeps no
            // hold on a finished HUD.
            auto hud = std::move(self->hud_);
            // After a failure orderInfo stays null and printFlag stays -1: the page remains with
            // empty rows, prints nothing, and a back tap counts as not seen.
            if (code != "00" || !result || !result->orderInfo) {
                hideWithError(hud, "获取订单详情失败...");
                return;
            }
            if (hud) hud->hide(true);
            self->orderInfo = result->orderInfo;
            self->fillScreen();
            // A look may already be scheduled from viewDidAppear; watchInView then returns at
            // once, so a single chain of looks runs.
            self->watchInView();
        }));
    viewDidLayoutSubviews();
}

// Stacks the rows from y = 60, and hidden notes take no space. With a desk row the dish row sits
// at 60 + 37 = 97, four rows of 32 bring y to 225, and the buttons land at 245 and 299. With the
// 26-point "other device" note they move to 271 and 325. Whoever changes dishTop_ or shows a note
// has to run this again, as fillScreen does at its end.
void MCPlaceOrderSuccessVC::viewDidLayoutSubviews() {
    const double w = view()->bounds().size.width;
    isPrice_->setFrame(CGRectMake(0, 20, w, 24));
    noLinkView_->setFrame(CGRectMake((w - noLinkWidth_) / 2, 20, noLinkWidth_, 24));
    // 308 is the right edge of 暂不打印 (228 + 80), so the two change together. At y = 17 and 30 high,
    // its middle is at 32, level with the 24-high notices at y = 20.
    askPrintView_->setFrame(CGRectMake((w - 308) / 2, 17, 308, 30));
    noticeLabel_->setFrame(CGRectMake(0, 0, noLinkWidth_ - 70, 24));
    linkPrint_->setFrame(CGRectMake(noLinkWidth_ - 70, 0, 70, 24));
    double y = 60;
    deskName_->setFrame(CGRectMake(30, y, w - 60, 22));
    y += dishTop_;
    for (const auto& label : {dish_, amount_, orderId_, time_}) {
        label->setFrame(CGRectMake(30, y, w - 60, 22));
        y += 32;
    }
    if (!maybeOtherLabel_->isHidden()) {
        maybeOtherLabel_->setFrame(CGRectMake(30, y, w - 60, 20));
        y += 26;
    }
    if (!keptLabel_->isHidden()) {
        keptLabel_->setFrame(CGRectMake(30, y, w - 60, 38));
        y += 44;
    }
    gatheringBtn_->setFrame(CGRectMake(30, y + 20, w - 60, 44));
    detailBtn_->setFrame(CGRectMake(30, y + 74, w - 60, 44));
}

// This is the retry after a missing printer or a failed ticket, for instance on return from the
// printer settings. The values -1 and 1 print nothing.
void MCPlaceOrderSuccessVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    if (printFlag == 0) printByItself();
}

void MCPlaceOrderSuccessVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    watchInView();
}

void MCPlaceOrderSuccessVC::leftStack() {
    // Taken away (a swipe back, a pop under it) once it stood in view filled
    // long enough, the person has seen it; sooner, not.
    if (orderInfo && !backTapped_ && inViewLongEnough_) markSeen();
    else markLost();
}

// A missing order, a covering screen, a running slide or the card each make this false, and
// lookInView then starts its half second over.
bool MCPlaceOrderSuccessVC::inView() {
    auto* nav = navigationController();
    // The card naming what was found covers it until read: not seen yet.
    return orderInfo && isVisible() && nav && nav->topViewController().get() == this && !KQNavigationSlides(*nav) &&
           !MCFoundAtStart::card();
}

void MCPlaceOrderSuccessVC::watchInView() {
    if (lookingInView_) return;
    lookInView();
}

// One step of a repeating look. The first look in view stores the time; a later one compares
// against it, so a start at 10.0 is long enough from 10.5 on. A look out of view clears the start,
// so separate short showings do not add up. While the page is visible but still loading or sliding
// the looks go on; once it is covered or gone they stop, and viewDidAppear starts them again.
void MCPlaceOrderSuccessVC::lookInView() {
    // This call is the scheduled look, so the flag is cleared before the early returns; left true,
    // it would keep watchInView from starting again.
    lookingInView_ = false;
    // Only the opener of a found order asks when it was seen.
    if (!seen || backTapped_ || inViewLongEnough_) return;
    if (inView()) {
        const double now = RunLoop::main().now();
        if (!inViewSince_) inViewSince_ = now;
        if (now - *inViewSince_ >= kSeenAfterSeconds) {
            inViewLongEnough_ = true;
            return;
        }
    } else {
        inViewSince_.reset();
        // Covered by another screen, or gone: looked at again as it shows.
        if (!isVisible() || !parentViewController()) return;
    }
    lookingInView_ = true;
    RunLoop::main().after(KQNavigationSlideLook, KQWhileAlive(this, [](const auto& self) { self->lookInView(); }));
}

bool MCPlaceOrderSuccessVC::inViewLongEnough() {
    if (inViewLongEnough_) return true;
    return inViewSince_ && inView() && RunLoop::main().now() - *inViewSince_ >= kSeenAfterSeconds;
}

// Drops lost first, then empties seen before calling it, so a second call, even from inside the
// callback, does nothing and lost cannot follow. markLost mirrors this.
void MCPlaceOrderSuccessVC::markSeen() {
    lost = nullptr;
    if (auto done = std::exchange(seen, nullptr)) done();
}

void MCPlaceOrderSuccessVC::markLost() {
    seen = nullptr;
    if (auto gone = std::exchange(lost, nullptr)) gone();
}

void MCPlaceOrderSuccessVC::willMoveToParentViewController(UIViewController* parent) {
    MCBaseVC::willMoveToParentViewController(parent);
    if (parent) return;
    // Taken off the stack (a back tap while it loaded, a pop under it): its
    // opener hears of it once the pop is done. The look holds the page
    // until then: nothing else may.
    if (!lost) return;
    // If the page has a parent again by the time this runs, nothing is reported and both callbacks
    // stay in place for a later removal.
    RunLoop::main().after(0, [self = std::static_pointer_cast<MCPlaceOrderSuccessVC>(shared_from_this())] {
        if (!self->parentViewController()) self->leftStack();
    });
}

// Leaves printFlag alone: after a print the caller has set it to 1, and for an order that came
// already printed it stays -1. Neither value prints again on the next showing.
void MCPlaceOrderSuccessVC::showPrinted() {
    // Printed by the person's 打印 or found printed, not by the page.
    if (foundByCheck || printAsked_) isPrice_->setText(std::string(kPrinted));
    isPrice_->setHidden(false);
    noLinkView_->setHidden(true);
    askPrintView_->setHidden(true);
}

// Either way of printing is enough: a connected kitchen printer or an account set to the cloud
// terminal. With neither, printFlag becomes 0, so the next viewWillAppear tries again. Without an
// account the cloud counts as off.
void MCPlaceOrderSuccessVC::printOrShowNoPrinter() {
    auto kitchen = MCPrintManager::sharedInstance()->printerConnection(kKitchenRole);
    auto account = MCAccount::currentAccountForReading();
    const bool cloud = account && account->isUseR7Print();
    if (!(kitchen && kitchen->isConnected()) && !cloud) {
        printFlag = 0;
        isPrice_->setHidden(true);
        noLinkView_->setHidden(false);
        return;
    }
    isPrice_->setHidden(true);
    noLinkView_->setHidden(true);
    doPrint();
}

// No order or no record means nothing is in doubt, so the page may print; only a record whose
// outcome is still pending holds it back.
bool MCPlaceOrderSuccessVC::cloudPrintUnknown() const {
    if (!orderInfo) return false;
    const auto record = MCOrderPrintActions::cloudPrintRecord(orderInfo->orderId.value_or(""), kKitchenRole);
    return record && record->outcome().pending();
}

void MCPlaceOrderSuccessVC::printByItself() {
    // The kitchen may have its ticket already: a second one only when the
    // person asks (打印, which asks again first).
    if (cloudPrintUnknown()) {
        showPrintUnknown();
        return;
    }
    printOrShowNoPrinter();
}

// Setting printFlag to -1 ends the retries of viewWillAppear, so a ticket that may already be out
// is not doubled. With 暂不打印 hidden, 打印 is the one choice left in the row.
void MCPlaceOrderSuccessVC::showPrintUnknown() {
    printFlag = -1;
    isPrice_->setHidden(true);
    noLinkView_->setHidden(true);
    askPrintLabel_->setText(std::string(kPrintUnknown));
    skipPrintBtn_->setHidden(true);
    askPrintView_->setHidden(false);
}

// Needs orderInfo to be set; the detail reply sets it just before calling.
void MCPlaceOrderSuccessVC::fillScreen() {
    const auto& order = *orderInfo;
    const std::string linkTitle = linkPrint_->currentTitle().value_or(std::string());
    NSTextAttributes underlined;
    underlined.underlineStyle = NSUnderlineStyleSingle;
    linkPrint_->setAttributedTitle(NSAttributedString::make(linkTitle, underlined), UIControlStateNormal);

    if (foundByCheck) maybeOtherLabel_->setHidden(false);
    if (!keptNote.empty()) {
        keptLabel_->setText(keptNote);
        keptLabel_->setHidden(false);
    }
    // The found-order cases come first, so such an order does not reach printByItself here,
    // whatever isAllPrintd says. Both leave printFlag at -1, which also keeps viewWillAppear from
    // printing it.
    if (foundByCheck && order.print.value_or("") == MCPrintFlag::Printed) {
        // Printed already (maybe by another device): nothing unless asked
        // for from the order's detail.
        showPrinted();
    } else if (foundByCheck) {
        // Perhaps another device's order: the person decides.
        isPrice_->setHidden(true);
        noLinkView_->setHidden(true);
        askPrintView_->setHidden(false);
    } else if (order.isAllPrintd()) {
        showPrinted();
    } else {
        printByItself();
    }

    // Without a desk number its row is hidden and the dish row moves up from 97 to 70.
    if (order.deskNo && !order.deskNo->empty()) {
        deskName_->setHidden(false);
        deskName_->setAttributedText(spreadLabel("桌位桌位：" + *order.deskNo));
        dishTop_ = 37;
    } else {
        deskName_->setHidden(true);
        dishTop_ = 10;
    }
    dish_->setAttributedText(spreadLabel("已点已点：" + order.formatedBlockStr()));
    amount_->setText("订单合计：" + (order.summaryPriceByFen ? mc_toCurrencyStringByPowerMH(*order.summaryPriceByFen) : std::string()));
    orderId_->setText("订单编号：" + order.orderNo.value_or(std::string()));
    time_->setText("下单时间：" + order.createTime.value_or(std::string()));
    // The visibility of the notes and dishTop_ changed above, and the row positions depend on
    // both.
    viewDidLayoutSubviews();
}

void MCPlaceOrderSuccessVC::doPrint() {
    // One ticket at a time: the page shown again while its ticket is under
    // way (its busy HUD, or the question before it) prints nothing more.
    if (!orderInfo || KQChangeRunning(printHud_)) return;
    // The cloud terminal goes first: with it switched on, the ticket goes there even when a
    // Bluetooth kitchen printer is connected.
    auto account = MCAccount::currentAccountForReading();
    if (account && account->isUseR7Print()) {
        // Under the order's kitchen ticket record: the answer itself shows
        // no message here, the page's notices say what it means.
        printHud_ = MCOrderPrintActions::printOnCloudTerminalQuietly(
            orderInfo->orderId, kKitchenRole, true, this,
            KQWhileAlive(this, [](const auto& self, const std::string& code) {
                if (code == "00") {
                    self->printFlag = 1;
                    self->markSeen();
                    self->showPrinted();
                } else {
                    // The next showing tries again, through printByItself, which first checks that
                    // no earlier cloud ticket is in doubt.
                    self->printFlag = 0;
                }
            }),
            KQWhileAlive(this, [](const auto& self) {
                // Lost, stopped or not sent again after the question: the
                // ticket may be out. Nothing sent at all: tried again.
                if (self->cloudPrintUnknown())
                    self->showPrintUnknown();
                else
                    self->printFlag = 0;
            }));
        return;
    }
    auto detail = std::make_shared<MCGetOrderDetailResult>();
    detail->orderInfo = orderInfo;
    MCPrintManager::sharedInstance()->printOrder(
        detail, kKitchenRole, "all",
        KQWhileAlive(this, [](const auto& self, std::int64_t status) {
            // Status 0 means printed; any other value leaves the ticket to be tried at the next
            // showing.
            if (status != 0) {
                self->printFlag = 0;
                return;
            }
            // Whatever the server answers, the ticket is out.
            self->printFlag = 1;
            self->markSeen();
            self->showPrinted();
            // Reports the print mark to the server. The answer is ignored: printFlag is already 1,
            // so a failed report brings no second ticket from this page.
            MCOrderManager::sharedInstance()->submitPrint(MCUnattendedSend::kitchenMarkAfterBluetoothPrint(),
                                                          self->orderInfo, [](const std::string&) {});
        }));
}

// Decides seen or unseen before the pop starts. A tap 0.3 seconds after the page came into view
// sets backTapped_, which ends the looks and makes leftStack call lost once the page is off the
// stack.
void MCPlaceOrderSuccessVC::backToRoot() {
    auto* nav = navigationController();
    if (!nav) return;
    // Seen once it stood in view filled; a tap while it slides in or loads,
    // or right after (meant for the screen before it), leaves it unseen: it
    // is named again once it has left.
    if (orderInfo && inViewLongEnough()) markSeen();
    else backTapped_ = true;
    if (auto target = backTarget.lock()) {
        const auto stack = nav->viewControllers();
        // The target may be alive yet no longer on this stack, and popping to a screen that is not
        // on it is an error in UIKit; the root is used then.
        if (std::find(stack.begin(), stack.end(), target) != stack.end()) {
            nav->popToViewController(target, true);
            return;
        }
    }
    nav->popToRootViewControllerAnimated(true);
}

// Opening the next screen counts as seen at once, without the half second, provided the order has
// loaded. The cast yields null for a screen that takes no order, which is then pushed without one.
void MCPlaceOrderSuccessVC::gathering() {
    if (orderInfo) markSeen();
    auto screen = UIStoryboard::storyboardWithName(kOrderStoryboard)->instantiateViewControllerWithIdentifier("MCGatheringVC");
    if (auto* input = dynamic_cast<MCOrderScreenInput*>(screen.get())) input->setOrderInfo(orderInfo);
    if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

void MCPlaceOrderSuccessVC::detail() {
    if (orderInfo) markSeen();
    auto screen = UIStoryboard::storyboardWithName(kOrderStoryboard)->instantiateViewControllerWithIdentifier("MCOrderDetailVC");
    if (auto* input = dynamic_cast<MCOrderScreenInput*>(screen.get())) {
        input->setOrderInfo(orderInfo);
        // Set for the detail screen only; gathering passes just the order.
        input->setIsBackToRoot(true);
    }
    if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

// The link shows while printFlag is 0, so coming back from the settings runs viewWillAppear, which
// prints if a printer is now connected and otherwise shows the notice again.
void MCPlaceOrderSuccessVC::toLink() {
    auto screen = UIStoryboard::storyboardWithName("print")->instantiateInitialViewController();
    if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}
