/*
 * Takes a collection from the typed amount to a paid code. Keypad taps edit the amount field;
 * collecting turns it into fen, reads the order again if there is one, asks for a link and passes
 * link and typed amount through the segue. The code screen draws the link as a QR code and, for an
 * order, keeps reading it while in view; the payment push and these reads both end in showPaid. A
 * read that finds news posts kOrderStatusChange for the other screens. The segues rely on the
 * names set up in registerStoryboard.
 */
#include "Classes/order/MCGatheringVC.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCScreenAs.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/kits/UIImage+KTExtenstion.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCOrderReadBack.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Classes/order/MCGatheringCodeParam.h"

#include <utility>

namespace {

constexpr const char* kEnterAmount = "请输入收款金额！";
constexpr const char* kCodeFailed = "生成二维码失败，请稍候重试!";
// An order that can no longer be paid (订单现为已取消，不能收款).
std::string closedOrderText(const std::string& statusTitle) { return "订单现为" + statusTitle + "，不能收款"; }
// An order paid in full, as the detail names it.
constexpr const char* kPaidTitle = "已付清";


// A 640 x 960-pixel phone (320 x 480 points at the phone's scale of 2).
bool gatheringVCIsSmallScreen() {
    // The match is exact: 320 x 568 points gives a height of 1136 and counts as large, as does 480
    // x 320.
    const CGSize s = UIScreen::mainScreen().bounds().size;
    return s.width * 2 == 640 && s.height * 2 == 960;
}

// Falls back to 44 when there is no navigation controller or bar, so the keypad can still be
// placed.
double navigationBarHeight(UIViewController& vc) {
    UINavigationController* nav = vc.navigationController();
    return nav && nav->navigationBar() ? nav->navigationBar()->frame().size.height : 44;
}

double statusBarHeight() { return UIApplication::sharedApplication().isStatusBarHidden() ? 0 : 20; }

} // namespace

// ---- MCGatheringVC ----

void MCGatheringVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kOrderStoryboard);
    // This one identifier stands for the whole set: it is registered together with the rest, so a
    // repeated call stops here and adds no segue twice.
    if (sb->hasViewController(kStoryboardIdentifier)) return;
    sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCGatheringVC>(); });
    sb->registerViewController(MCGatheringCodeVC::kStoryboardIdentifier,
                               [] { return std::make_shared<MCGatheringCodeVC>(); });
    sb->registerSegue("MCOrderIndexVC", "toGatheringVC", kStoryboardIdentifier);
    sb->registerSegue("MCOrderDetailVC", "toGatheringVC", kStoryboardIdentifier);
    sb->registerSegue(kStoryboardIdentifier, kCodeSegueIdentifier, MCGatheringCodeVC::kStoryboardIdentifier);
}

MCGatheringVC::~MCGatheringVC() { NSNotificationCenter::defaultCenter().removeObserver(this); }

// The length test looks at the text before the key is added: after seven characters one more digit
// passes, after eight none does. For the decimals the joined text counts: "12.5" plus "0" has 5 -
// 2 - 1 = 2 and passes, "12.50" plus "0" has 3 and is refused.
bool MCGatheringVC::isAddNumber(const std::string& text, const std::string& input) {
    if (input == "." && text.find('.') != std::string::npos) return false;
    if (text.size() >= 8) return false;
    const std::string joined = text + input;
    const auto point = joined.find('.');
    return point == std::string::npos || joined.size() - point - 1 <= 2;
}

std::optional<NSDecimalNumber> MCGatheringVC::collectableFen(const std::string& text) {
    const auto yuan = NSDecimalNumber::fromString(text);
    // The failed parse is tested first, since the other two tests read the value. "0.5" passes all
    // three and becomes 50 fen.
    if (!yuan || yuan->isZero() || yuan->isNegative()) return std::nullopt;
    return MCOrderManager::fenFromYuan(*yuan);
}

void MCGatheringVC::loadView() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(screen);
    root->setBackgroundColor(rgb(242, 242, 242));

    titleView_ = std::make_shared<UIView>(CGRectMake(15, 20, screen.size.width - 30, 60));
    titleView_->setBackgroundColor(UIColor::whiteColor());
    auto caption = std::make_shared<UILabel>(CGRectMake(10, 0, 80, 60));
    caption->setText(std::string("收款金额"));
    caption->setFont(UIFont::systemFontOfSize(16));
    caption->setTextColor(rgb(51, 51, 51));
    titleView_->addSubview(caption);
    auto sign = std::make_shared<UILabel>(CGRectMake(90, 0, 20, 60));
    sign->setText(std::string("￥"));
    sign->setFont(UIFont::systemFontOfSize(20));
    titleView_->addSubview(sign);
    // The white box is 30 narrower than the screen. On a 320-point screen it is 290 wide and the
    // field 170, from 110 to 280, which leaves 10 points at the right.
    amount_ = std::make_shared<UITextField>(CGRectMake(110, 0, screen.size.width - 30 - 120, 60));
    amount_->setFont(UIFont::systemFontOfSize(26));
    titleView_->addSubview(amount_);
    root->addSubview(titleView_);

    gatheringBtn_ = std::make_shared<UIButton>(CGRectMake(15, 100, screen.size.width - 30, 44));
    gatheringBtn_->setTitle(std::string("收款"), UIControlStateNormal);
    gatheringBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    gatheringBtn_->layer()->setCornerRadius(4);
    gatheringBtn_->addTarget(this, [this](UIControl&) { gatheringClick(); }, UIControlEventTouchUpInside);
    root->addSubview(gatheringBtn_);
    setView(root);
    // Has to follow the creation of both the field and the button: it reads the one and colours
    // the other.
    updateButtonLook();
}

void MCGatheringVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("在线收款"));
    // An empty input view takes the place of the system keyboard, so the field can hold the focus
    // while the keypad does the typing.
    amount_->inputView = std::make_shared<UIView>();
    amount_->setDelegate(static_cast<UITextFieldDelegate*>(this));
    amount_->becomeFirstResponder();
    titleView_->layer()->setBorderWidth(1);
    titleView_->layer()->setBorderColor(rgb(214, 214, 214, 0.6));

    const CGRect screen = UIScreen::mainScreen().bounds();
    const double height = gatheringVCIsSmallScreen() ? 180 : 232;
    // The sum treats the view as starting below both bars. On a 320 x 568 screen with bars of 20
    // and 44 the keypad starts at 568 - 232 - 64 = 272; on the small screen at 480 - 180 - 64 =
    // 236.
    const double top = screen.size.height - height - statusBarHeight() - navigationBarHeight(*this);
    keyBoard_ = MCCouponKeyBoard::initWithFrameType(CGRectMake(0, top, view()->bounds().size.width, height), "4");
    keyBoard_->setDelegate(this);
    view()->addSubview(keyBoard_);

    // The amount does not pass isAddNumber, so a long one is shown whole: 123456789 fen gives
    // "1234567.89", ten characters. Further keys are then refused until the delete key has brought
    // it below eight.
    if (orderInfo && orderInfo->unPayAmount) {
        const NSDecimalNumber yuan = kq_decimalNumberByMultiplyingByPowerOf10(*orderInfo->unPayAmount, -2);
        setAmountText(kq_toDecimalString(NSNumber(yuan)));
    }
    NSNotificationCenter::defaultCenter().addObserver(
        this, kOrderPaymentArrived, nullptr, KQWhileAlive(this, [](const auto& self, const NSNotification& note) {
            const Json& details = note.userInfo();
            // Details that are no object also yield end(), so one comparison covers both missing
            // details and a missing id. The type is tested before the value is taken as a string.
            const auto id = details.is_object() ? details.find("orderId") : details.end();
            if (id != details.end() && id->is_string()) self->paymentArrived(id->get<std::string>());
        }));
}

void MCGatheringVC::paymentArrived(const std::string& orderId) {
    const std::string mine = orderInfo && orderInfo->orderId ? *orderInfo->orderId : std::string();
    // An order with an empty id counts as no order. The amounts are compared as text: after a code
    // for "25.5", a field that now holds "30" or "25.50" is taken as a new entry and kept.
    const bool forThisAmount = mine.empty() ? codeAmount_ && amount_->text() == *codeAmount_ : orderId == mine;
    if (!forThisAmount) return;
    // Forgetting the amount keeps a second push from emptying the field when, on a screen without
    // an order, the same amount has been typed again.
    codeAmount_.reset();
    setAmountText("");
}

// Every change of the field's text goes through here, which keeps the button's look in step with
// it.
void MCGatheringVC::setAmountText(const std::string& text) {
    amount_->setText(text);
    updateButtonLook();
}

void MCGatheringVC::updateButtonLook() {
    const bool active = !amount_->text().empty();
    gatheringBtn_->setTitleColor(active ? UIColor::whiteColor() : rgb(184, 225, 201), UIControlStateNormal);
    gatheringBtn_->setBackgroundColor(active ? rgb(50, 177, 108) : rgb(89, 191, 136));
}

void MCGatheringVC::btnClick(MCCouponKeyBoard&, UIButton&, const std::string& text) {
    const std::string current = amount_->text();
    // The key text "-1" means delete. The return stands outside the inner test, so on an empty
    // field the key does nothing and "-1" is not tried as input.
    if (text == "-1") {
        if (!current.empty()) setAmountText(current.substr(0, current.size() - 1));
        return;
    }
    if (isAddNumber(current, text)) setAmountText(current + text);
}

void MCGatheringVC::gatheringClick() {
    // The text is read once; the fen sent, the label and the amount on the code page all come from
    // this copy.
    const std::string typed = amount_->text();
    const auto fen = collectableFen(typed);
    if (!fen) {
        showTextHud(kEnterAmount, view(), 0.75);
        return;
    }
    MCGatheringCodeParam param;
    // Set to "" rather than left unset, because formParameters leaves out an unset field and the
    // entry would be missing from the form.
    param.orderId = orderInfo && orderInfo->orderId ? *orderInfo->orderId : std::string();
    param.money = *fen;
    // Asks for the link and opens its code page.
    auto askCode = [param, typed](const MCChangeOutcome::Reply& reply) {
        // The block holds its values by copy, since for an order it runs only after the read is
        // answered, when gatheringClick has long returned.
        return MCOrderManager::sharedInstance()->getGatheringCode(
            reply.permit(), param, [reply, typed](const std::string& code, const std::string& url) {
                // A lost answer is a failure to get a link, like any other.
                if (code != "00" || url.empty()) return reply.failed(kCodeFailed);
                reply.happened();
                if (auto self = reply.screen<MCGatheringVC>()) {
                    // Kept before the segue, so that a push arriving while the code is shown finds
                    // the amount to compare with. If the screen is gone, the link is simply not
                    // shown.
                    self->codeAmount_ = typed;
                    self->performSegueWithIdentifier(kCodeSegueIdentifier, std::make_pair(url, typed));
                }
            });
    };
    // What the opener knew is fixed before the request, so the fresh read is compared with the
    // state at the tap.
    const MCOrderKnown known = MCOrderKnown::of(orderInfo);
    const bool knownPaid = orderInfo && orderInfo->payFlag.value_or("") == MCPayFlag::Paid;
    // Over the whole window: the keypad and the back arrow wait for the link.
    // Asking for a link changes nothing: a time-out is a failure to get one,
    // and asking again is harmless. A long wait can still be stopped.
    outcome_.change(
        *this,
        {.busyText = "正在生成二维码，请稍候!",
         .kind = MCChangeKind::RepeatHarmless,
         .content = MCContentKey({{"orderId", param.orderId.value_or("")}, {"money", typed}}),
         .label = typed,
         .check = MCDeclaredCheck::repeatHarmless(),
         .send = [param, askCode, known, knownPaid](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             // Without an order there is nothing to read, and the link is asked for directly.
             if (param.orderId.value_or("").empty()) return askCode(reply);
             // The order as the server holds it, not as the opener handed it
             // over: no code for an order cancelled, finished or paid meanwhile.
             return MCOrderManager::sharedInstance()->orderDetailWithId(
                 param.orderId, [reply, askCode, known, knownPaid](const std::string& code,
                                                        const std::shared_ptr<MCGetOrderDetailResult>& result) {
                     if (code != "00" || !result || !result->orderInfo) return reply.failed(kCodeFailed);
                     const MCOrderInfo& now = *result->orderInfo;
                     // In the condition below, MCTellIfOrderMoved stands first so that it runs for
                     // each order read. Only when it returns false can the paid notice go out, so
                     // this block does not announce one change twice.
                     const bool paid = now.payFlag.value_or("") == MCPayFlag::Paid;
                     // Paid meanwhile, though the status stayed: the screens
                     // showing it unpaid are told as well.
                     if (!MCTellIfOrderMoved(known, now) && paid && !knownPaid)
                         NSNotificationCenter::defaultCenter().postNotificationName(kOrderStatusChange);
                     // Tested before the payment, so a finished order that is also paid is refused
                     // under its status title, not as paid. The notices above have gone out by
                     // then, even though no code follows.
                     if (now.isHistory())
                         return reply.failed(closedOrderText(MCOrderStatusTitle(now.status.value_or(""))));
                     if (paid) return reply.failed(closedOrderText(kPaidTitle));
                     // Only an open, unpaid order gets this far; the link request then follows as
                     // the next step of the same change.
                     reply.next(askCode);
                 });
         },
         .happened = [](const MCChangeOutcome::Hud& hud) {
             if (hud) hud->hide(true);
         }});
}

void MCGatheringVC::prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) {
    if (segue.identifier() != kCodeSegueIdentifier) return;
    auto code = MCScreenAs<MCGatheringCodeVC>(segue.destinationViewController());
    // The pointer form of any_cast gives null for any other type. The sender must hold exactly a
    // pair of two std::string, as the make_pair in gatheringClick builds it.
    const auto* link = std::any_cast<std::pair<std::string, std::string>>(&sender);
    if (!code || !link) return;
    code->url = link->first;
    code->money = link->second;
    // All three fields must be set before the code screen loads: its viewDidLoad draws the link
    // and the amount, and decides by orderId whether to listen for the payment.
    code->orderId = orderInfo && orderInfo->orderId ? *orderInfo->orderId : std::string();
}

// ---- MCGatheringCodeVC ----

MCGatheringCodeVC::~MCGatheringCodeVC() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
    stopReading();
}

void MCGatheringCodeVC::loadView() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(screen);
    root->setBackgroundColor(rgb(22, 94, 181));
    // The panel and its children get no frames yet; layoutPanel sets them once viewDidLoad has
    // chosen the heights.
    panel_ = std::make_shared<UIView>();
    panel_->setBackgroundColor(UIColor::whiteColor());
    panel_->layer()->setCornerRadius(6);
    amount_ = std::make_shared<UILabel>();
    amount_->setTextAlignment(NSTextAlignment::Center);
    amount_->setTextColor(rgb(51, 51, 51));
    codeImage_ = std::make_shared<UIImageView>();
    paidLabel_ = std::make_shared<UILabel>();
    paidLabel_->setTextAlignment(NSTextAlignment::Center);
    paidLabel_->setTextColor(rgb(50, 177, 108));
    paidLabel_->setFont(UIFont::systemFontOfSize(24));
    paidLabel_->setHidden(true);
    resultBtn_ = std::make_shared<UIButton>();
    resultBtn_->setTitle(std::string(kToResultTitle), UIControlStateNormal);
    resultBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    resultBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    resultBtn_->setBackgroundColor(rgb(50, 177, 108));
    resultBtn_->layer()->setCornerRadius(4);
    resultBtn_->addTarget(this, [this](UIControl&) { toResult(); }, UIControlEventTouchUpInside);
    resultBtn_->setHidden(true);
    panel_->addSubview(codeImage_);
    panel_->addSubview(paidLabel_);
    panel_->addSubview(resultBtn_);
    panel_->addSubview(amount_);
    root->addSubview(panel_);
    setView(root);
}

void MCGatheringCodeVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("在线付款"));
    viewHeight_ = gatheringVCIsSmallScreen() ? 420 : 440;
    codeImageTop_ = gatheringVCIsSmallScreen() ? 20 : 40;

    auto text = std::make_shared<NSAttributedString>();
    NSTextAttributes sign;
    sign.font = UIFont::systemFontOfSize(30);
    NSTextAttributes figure;
    figure.font = UIFont::systemFontOfSize(40);
    text->appendString("￥ ", sign);
    text->appendString(money, figure);
    amount_->setAttributedText(text);
    codeImage_->setImage(imageWithQRCode(url, UIColor::blackColor(), kCodeSide));
    layoutPanel();
    // Without an order no observers are needed; checkPaid and readLater return on an empty orderId
    // as well, so such a code starts no reads.
    if (orderId.empty()) return;
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, kOrderPaymentArrived, nullptr,
                       KQWhileAlive(this, [](const auto& self, const NSNotification& note) {
                           const Json& details = note.userInfo();
                           const auto id = details.is_object() ? details.find("orderId") : details.end();
                           if (id != details.end() && id->is_string()) self->paymentArrived(id->get<std::string>());
                       }));
    // Back from another program (the phone put down meanwhile), the screen
    // in view looks again at once; while the program is not active, nobody
    // sees the code and nothing is read.
    center.addObserver(this, UIApplicationDidBecomeActiveNotification, nullptr,
                       KQWhileAlive(this, [](const auto& self, const NSNotification&) {
                           // Set before the check, because an unpaid answer leads to readLater,
                           // which plans nothing while this is false.
                           self->active_ = true;
                           if (self->inView_) self->checkPaid();
                       }));
    center.addObserver(this, UIApplicationWillResignActiveNotification, nullptr,
                       KQWhileAlive(this, [](const auto& self, const NSNotification&) {
                           // Cancelling reaches only a planned read. One already sent still
                           // answers, and its readLater stops at this flag.
                           self->active_ = false;
                           self->stopReading();
                       }));
}

void MCGatheringCodeVC::viewDidAppear(bool animated) {
    MCBaseVC::viewDidAppear(animated);
    // Must come before the lines below, as readLater returns while the screen is not in view. The
    // exchange yields the old value of appeared_, false the first time.
    inView_ = true;
    // The first time, 收款 has just read the order unpaid: the first read
    // comes an interval later.
    if (std::exchange(appeared_, true))
        checkPaid();
    else
        readLater();
}

void MCGatheringCodeVC::viewWillDisappear(bool animated) {
    MCBaseVC::viewWillDisappear(animated);
    inView_ = false;
    stopReading();
}

void MCGatheringCodeVC::paymentArrived(const std::string& paidOrderId) {
    // The empty test keeps an empty pushed id from matching a screen without an order.
    if (!orderId.empty() && paidOrderId == orderId) showPaid();
}

void MCGatheringCodeVC::checkPaid() {
    if (orderId.empty() || paid_ || reading_) return;
    // Drops a read still planned, so a check made early, on return to the screen, does not leave a
    // second chain of reads running beside this one.
    stopReading();
    reading_ = true;
    MCOrderManager::sharedInstance()->orderDetailWithId(
        orderId, KQWhileAlive(this, [](const auto& self, const std::string& code,
                                       const std::shared_ptr<MCGetOrderDetailResult>& result) {
            // Cleared before anything else: readLater returns while a read is marked as out, and
            // the chain would end here.
            self->reading_ = false;
            const bool paid = code == "00" && result && result->orderInfo &&
                              result->orderInfo->payFlag.value_or("") == MCPayFlag::Paid;
            // Unpaid, or nothing known (the code stays): read again later.
            if (!paid) return self->readLater();
            // The push may have shown the payment while this read was out; then there is nothing
            // left to show, and no notice is sent from here.
            if (self->paid_) return;
            self->showPaid();
            // The screens showing the order unpaid are told.
            NSNotificationCenter::defaultCenter().postNotificationName(kOrderStatusChange);
        }));
}

void MCGatheringCodeVC::readLater() {
    if (orderId.empty() || paid_ || reading_ || !inView_ || !active_) return;
    // Replaces a read already planned, so at most one is waiting at a time.
    stopReading();
    nextRead_ = RunLoop::main().after(kReadSeconds, KQWhileAlive(this, [](const auto& self) {
                                          // The task has begun, so its id is forgotten first;
                                          // otherwise the stopReading inside checkPaid would try
                                          // to cancel a task already running.
                                          self->nextRead_ = 0;
                                          self->checkPaid();
                                      }));
}

void MCGatheringCodeVC::stopReading() {
    // An id of 0 means nothing is planned, which makes repeated calls harmless.
    if (nextRead_) RunLoop::main().cancel(std::exchange(nextRead_, 0));
}

void MCGatheringCodeVC::showPaid() {
    // Push and read can both report the payment; the second report changes nothing.
    if (paid_) return;
    paid_ = true;
    stopReading();
    codeImage_->setImage(nullptr);
    codeImage_->setHidden(true);
    paidLabel_->setText(std::string(kPaidText));
    paidLabel_->setHidden(false);
    resultBtn_->setHidden(false);
}

void MCGatheringCodeVC::toResult() {
    UINavigationController* nav = navigationController();
    if (!nav || orderId.empty()) return;
    auto result =
        UIStoryboard::storyboardWithName(kOrderStoryboard)->instantiateViewControllerWithIdentifier("MCProceedsResultVC");
    auto target = MCScreenAs<MCOrderScreenInput>(result);
    if (!target) return;
    // The id is handed over before the push, so the result screen has it by the time it is shown.
    target->setOrderId(orderId);
    nav->pushViewController(result, true);
}

// Uses viewHeight_ and codeImageTop_, which viewDidLoad must have set by then.
void MCGatheringCodeVC::layoutPanel() {
    const double width = view()->bounds().size.width;
    panel_->setFrame(CGRectMake(15, 20, width - 30, viewHeight_));
    const double panelWidth = width - 30;
    // Centres the code: a 320-point view gives a panel of 290 and a left edge of (290 - 200) / 2 =
    // 45.
    codeImage_->setFrame(CGRectMake((panelWidth - kCodeSide) / 2, codeImageTop_, kCodeSide, kCodeSide));
    const double below = codeImageTop_ + kCodeSide;
    amount_->setFrame(CGRectMake(0, below + 30, panelWidth, 60));
    // Paid, the code's place says so and leads to the payment result.
    paidLabel_->setFrame(CGRectMake(0, codeImageTop_ + 50, panelWidth, 40));
    // Label and button both lie in the area the code leaves. With a top of 40 the code spans 40 to
    // 240, the label 90 to 130 and the button 160 to 204.
    resultBtn_->setFrame(CGRectMake(30, codeImageTop_ + 120, panelWidth - 60, 44));
}
