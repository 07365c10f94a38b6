/*
 * Turns a list of dishes taken off an order into one request that also refunds the diner. loadView
 * builds the views, viewDidLoad fills them and asks the server for an amount, and the number pad
 * edits the text that btnClick later parses. btnClick hands the parsed amount to MCKeptCreations,
 * whose callbacks lead to the success page, back to an earlier screen or to a message. Amounts are
 * kept in fen and become yuan for the screen and the request. Whether a send is running is read
 * from the order's record, not from a flag of this screen.
 */
#include "Classes/order/MCOrderRefundVC.h"
#include "Classes/order/MCOrderReduction.h"
#include "Classes/core/MCKeptCreations.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Classes/order/MCMinusDishSuccessInput.h"
#include "Classes/order/MCMinusDishVC.h"
#include "Classes/order/MCOrderDetailVC.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"


namespace {

constexpr const char* kRefundFailed = "退款失败，请重试";


// An absent amount counts as zero, so an order without payAmount caps its refund at 0.
NSDecimalNumber orderRefundVCFenOf(const std::optional<NSNumber>& n) { return n ? n->decimalValue() : NSDecimalNumber::zero(); }

std::string yuanText(const NSDecimalNumber& fen) { return kq_toDecimalString(NSNumber(fen.multiplyingByPowerOf10(-2))); }

std::shared_ptr<UILabel> label(UIView& parent, const CGRect& frame, double size, double alpha) {
    auto l = std::make_shared<UILabel>(frame);
    l->setFont(UIFont::systemFontOfSize(size));
    l->setTextColor(UIColor::colorWithRed(0, 0, 0, alpha));
    l->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    parent.addSubview(l);
    return l;
}

// Removes the last character (a whole UTF-8 sequence).
void dropLastCharacter(std::string& text) {
    if (text.empty()) return;
    // Continuation bytes have the form 10xxxxxx, so stepping back over them finds the lead byte:
    // with a three-byte sign at the end, the index moves from size - 1 to size - 3. On empty text
    // size() - 1 would wrap round, hence the return above.
    size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    text.erase(at);
}

} // namespace

// Checks the shape character by character before the decimal parser sees the text. "12.5" counts
// two digits and one decimal and comes to 1250 fen; "12.345" has three decimals and is refused. A
// leading minus is let through on purpose, so that btnClick can answer a negative amount with its
// own message.
std::optional<NSDecimalNumber> MCOrderRefundVC::refundFenFromText(const std::string& text) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    size_t digits = 0, decimals = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (point) return std::nullopt; // a second point
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (point) ++decimals;
            else ++digits;
        } else {
            return std::nullopt;
        }
    }
    // Digits on either side of the point are enough for this test, so ".5" passes it, while "",
    // "-" and "." hold no digit and are refused.
    if (digits + decimals == 0 || decimals > 2) return std::nullopt;
    const auto yuan = NSDecimalNumber::fromString(text);
    if (!yuan) return std::nullopt;
    return MCOrderManager::fenFromYuan(*yuan);
}

// ---- views -----------------------------------------------------------------------------------

void MCOrderRefundVC::loadView() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    const double W = screen.size.width;
    auto root = std::make_shared<UIView>(screen);
    root->setBackgroundColor(rgb(242, 242, 242));

    topWrapper_ = std::make_shared<UIView>(CGRectMake(0, 10, W, 70));
    topWrapper_->setBackgroundColor(UIColor::whiteColor());
    topWrapper_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    headerTitleLabel_ = label(*topWrapper_, CGRectMake(15, 10, W - 30, 25), 16, 0.95);
    subTitleLabel_ = label(*topWrapper_, CGRectMake(15, 38, W - 30, 22), 13, 0.56);
    root->addSubview(topWrapper_);

    amountLabel_ = label(*root, CGRectMake(15, 90, W - 30, 20), 14, 0.95);
    payedNumber_ = label(*root, CGRectMake(15, 112, W - 30, 20), 14, 0.56);

    centerWrapper_ = std::make_shared<UIView>(CGRectMake(15, 142, W - 30, 50));
    centerWrapper_->setBackgroundColor(UIColor::whiteColor());
    centerWrapper_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    label(*centerWrapper_, CGRectMake(10, 0, 70, 50), 15, 0.95)->setText(std::string("退款金额"));
    label(*centerWrapper_, CGRectMake(80, 0, 20, 50), 18, 0.95)->setText(std::string("￥"));
    amountTextField_ = std::make_shared<UITextField>(CGRectMake(100, 0, W - 30 - 110, 50));
    amountTextField_->setFont(UIFont::systemFontOfSize(22));
    amountTextField_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    centerWrapper_->addSubview(amountTextField_);
    root->addSubview(centerWrapper_);

    // Made without a frame: layoutParts places the button and the pad, because both depend on
    // btnMarginTop_ and numberPadH_, which adjustContent may still shrink.
    submitBtn_ = std::make_shared<UIButton>();
    submitBtn_->setTitle(std::string("确认退款"), UIControlStateNormal);
    submitBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    submitBtn_->setBackgroundColor(rgb(22, 94, 181));
    submitBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    submitBtn_->layer()->setCornerRadius(4);
    submitBtn_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    submitBtn_->addTarget(this, KQWhileAlive(this, [](const auto& self, UIControl&) { self->btnClick(); }),
                          UIControlEventTouchUpInside);
    root->addSubview(submitBtn_);

    numberPad_ = std::make_shared<KQNumberPad>();
    numberPad_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    root->addSubview(numberPad_);
    // The root must be set before layoutParts, which reads view()->bounds(); in UIKit, asking for
    // a view that is not there yet starts loadView again.
    setView(root);
    layoutParts();
}

// Runs once from loadView and again from adjustContent when the sizes are settled. centerWrapper_
// ends at y 192, so the button starts at 222 with the default margin of 30 and at 200 with the
// small-screen margin of 8. The pad is measured up from the bottom edge.
void MCOrderRefundVC::layoutParts() {
    const CGRect b = view()->bounds();
    submitBtn_->setFrame(CGRectMake(15, CGRectGetMaxY(centerWrapper_->frame()) + btnMarginTop_, b.size.width - 30, 44));
    numberPad_->setFrame(CGRectMake(0, b.size.height - numberPadH_, b.size.width, numberPadH_));
}

void MCOrderRefundVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("退菜退款"));
    // The count has to be taken before lookForLateLanding starts: a reduction which that check
    // finds must make the count differ from foundSeen_.
    if (orderInfo) foundSeen_ = MCOrderReduction::foundCount(orderInfo->orderId.value_or(""));
    auto me = std::dynamic_pointer_cast<MCOrderRefundVC>(shared_from_this());
    // The pad gets a weak pointer because this screen owns the pad; a strong one would keep both
    // alive. shared_from_this needs the screen to be held by a shared_ptr already.
    numberPad_->setDelegate(std::weak_ptr<KQNumberPadDelegate>(me));
    adjustContent();
    loadRefundPrice();
    if (orderInfo)
        MCOrderReduction::lookForLateLanding(*this, orderInfo->orderId.value_or(""),
                                             KQWhileAlive(this, [](const auto& self) { self->backIfReducedElsewhere(); }));
}

void MCOrderRefundVC::adjustContent() {
    if (UIScreen::mainScreen().bounds().size.height < 560) {
        btnMarginTop_ = 8;
        numberPadH_ = 160;
    }
    layoutParts();

    const auto manager = MCOrderManager::sharedInstance();
    const auto grouped = manager->formatedDishGroup(cancelDish_, true);
    std::string header;
    // The order of this table is the order in the header. Portions are summed over cancellNum and
    // not counted by line, so two lines of type 0 with 2 and 1 cancelled read "菜3道". Kinds without
    // lines are skipped and leave no stray comma.
    const std::pair<NSInteger, std::pair<const char*, const char*>> kinds[] = {
        {0, {"菜", "道"}}, {1, {"主食", "份"}}, {2, {"餐位费", "份"}}};
    for (const auto& [type, words] : kinds) {
        const auto items = grouped->groupData(type);
        if (!items || items->empty()) continue;
        NSInteger portions = 0;
        for (const auto& item : *items)
            if (const auto* line = dynamic_cast<const MCOrderDetailDishList*>(item.get())) portions += line->cancellNum;
        if (!header.empty()) header += "，";
        header += words.first + std::to_string(portions) + words.second;
    }
    headerTitleLabel_->setText("退" + header);

    // The two currency formatters take different units: mc_toCurrencyStringByPowerMH is given fen
    // as they are, kq_toCurrencyString is given yuan already shifted by two places.
    const NSDecimalNumber total = grouped->totalPrice;
    amountLabel_->setText("合计：" + mc_toCurrencyStringByPowerMH(NSNumber(total)));
    // Earlier refunds come off for display only: with 10000 fen paid and 2500 refunded the label
    // shows 75 yuan, while the proposal below and the cap in btnClick still work from 10000.
    const NSDecimalNumber paid = orderInfo ? orderRefundVCFenOf(orderInfo->payAmount) : NSDecimalNumber::zero();
    const NSDecimalNumber refunded = orderInfo ? orderRefundVCFenOf(orderInfo->refundAmount) : NSDecimalNumber::zero();
    payedNumber_->setText("顾客已支付：" +
                          kq_toCurrencyString(NSNumber(paid.subtracting(refunded).multiplyingByPowerOf10(-2))));
    const NSDecimalNumber summary = orderInfo ? orderRefundVCFenOf(orderInfo->summaryPriceByFen) : NSDecimalNumber::zero();
    const NSDecimalNumber discount = orderInfo ? orderRefundVCFenOf(orderInfo->payDiscount) : NSDecimalNumber::zero();
    subTitleLabel_->setText("订单合计金额" + mc_toCurrencyStringByPowerMH(NSNumber(summary)) + " 优惠抵扣￥-" +
                            yuanText(discount));

    // With 5000 fen paid and a reduction of 6800, the field starts at 50 yuan.
    amountTextField_->setText(yuanText(paid < total ? paid : total));
    // An empty input view takes the place of the system keyboard, so the field can have focus
    // while the screen's own pad does the typing; it has to be set before becomeFirstResponder.
    // The pad writes through setText, which in UIKit does not ask the delegate, so
    // textFieldShouldChangeCharacters can refuse all other input.
    amountTextField_->inputView = std::make_shared<UIView>();
    amountTextField_->setDelegate(static_cast<UITextFieldDelegate*>(this));
    amountTextField_->becomeFirstResponder();

    for (UIView* box : {topWrapper_.get(), centerWrapper_.get()}) {
        box->layer()->setBorderWidth(0.5);
        box->layer()->setBorderColor(rgb(214, 214, 214));
    }
    centerWrapper_->layer()->setCornerRadius(2);
    centerWrapper_->setClipsToBounds(true);
}

// ---- the suggested refund ------------------------------------------------------------------------

void MCOrderRefundVC::loadRefundPrice() {
    auto hud = showHud("计算退款金额中...", view());
    auto sent = MCOrderManager::sharedInstance()->countRefundPrice(
        orderInfo, cancelDish_,
        KQWhileAlive(this, [hud](const auto& self, const std::string& code, const std::optional<std::string>& refund) {
            // The suggestion is read as fen, so "1250" is shown as 12.5 yuan. An answer of "00"
            // without a readable number counts as a failure.
            const auto fen = code == "00" && refund ? NSDecimalNumber::fromString(*refund) : std::nullopt;
            if (fen) {
                if (hud) hud->hide(true);
                self->amountTextField_->setText(yuanText(*fen));
                return;
            }
            // The local proposal from adjustContent is replaced as well, so after a failed
            // calculation it can no longer be submitted by a mere tap.
            self->amountTextField_->setText(std::string("0.00"));
            hideWithError(hud, "计算退款失败，请稍候再试...");
        }));
    if (sent.nothingSent() && hud) hud->hide(false); // nobody signed in: no answer will come
}

// ---- the number pad ------------------------------------------------------------------------------

void MCOrderRefundVC::numberPad(KQNumberPad&, const std::shared_ptr<KQNumberPadItem>& item) {
    if (!item) return;
    std::string text = amountTextField_->text();
    // An item with an empty value is the delete key. Nothing is checked while typing: "1..2" can
    // be entered, and refundFenFromText refuses it at submit.
    if (!item->value().empty()) text += item->value();
    else dropLastCharacter(text);
    amountTextField_->setText(text);
}

// ---- submit --------------------------------------------------------------------------------------

void MCOrderRefundVC::btnClick() {
    if (!orderInfo) return;
    const auto record = MCRecordKey::orderReduction(orderInfo->orderId.value_or(""));
    if (!record) {
        showTextHud(kRefundFailed, view(), 1.5);
        return;
    }
    MCChangeOutcome& outcome = record->outcome();
    if (outcome.running()) return; // the refund is on its way
    // The lines and the paid amount are the order's before a reduction
    // found made since: nothing goes from them (an unknown outcome left is
    // checked by the next send from the reduce screen).
    if (backIfReducedElsewhere()) return;
    const std::string typed = amountTextField_->text();
    const auto fen = refundFenFromText(typed);
    if (!fen) {
        showTextHud("请输入正确的退款金额", view(), 1.5);
        return;
    }
    // Zero passes this test and the cap below, so dishes can be taken off without money going
    // back.
    if (fen->isNegative()) {
        showTextHud("退款金额不能小于0", view(), 1.5);
        return;
    }
    // The cap is the whole paid amount; the server refuses what it cannot
    // refund ("20").
    const NSDecimalNumber paid = orderInfo ? orderRefundVCFenOf(orderInfo->payAmount) : NSDecimalNumber::zero();
    if (*fen > paid) {
        showTextHud("退款金额不能超过顾客实付金额", view(), 1.5);
        return;
    }
    // The callbacks below hold this value, not the field, so text edited after the send changes
    // neither the amount requested nor the one on the success page.
    const NSDecimalNumber refundFen = *fen;
    // Must be cleared for each send: a true left from an earlier one would make showRefundPage
    // leave out the reduction that a check found.
    answered_ = false;
    const auto sent = std::make_shared<const MCOrderReduction::Sent>(MCOrderReduction::sending(
        *orderInfo, cancelDish_, refundFen, refundContent(refundFen), refundLabel(refundFen)));
    // Over the whole window until the answer; its message stays over the
    // screen that follows. The outcome is the order's, kept on disk while it
    // is unknown (one left by an earlier run or session is taken up first).
    MCKeptCreations::send(
        *this, *MCOrderReduction::kept(*sent),
        {.busyText = "",
         .kind = MCChangeKind::Creation,
         .contentNow = [this] {
             // The field is read afresh and brought to fen, so "12.5" and "12.50" count as the
             // same refund. Text that does not parse stands for itself.
             const auto now = refundFenFromText(amountTextField_->text());
             return now ? refundContent(*now) : amountTextField_->text();
         },
         .label = sent->label,
         .check = MCOrderReduction::check(*sent),
         .send = [lines = cancelDish_, order = orderInfo, yuan = refundFen.multiplyingByPowerOf10(-2),
                  sent](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             auto reached = MCOrderReduction::hudGoesUnanswered(reply.hud());
             auto op = MCOrderManager::sharedInstance()->cancelDishs(
                 reply.permit(), lines, order, yuan,
                 [reply, sent, reached](const std::string& code, const std::optional<std::string>& message) {
                     *reached = true;
                     // The flag and this note are set before the code is looked at, so they also
                     // hold for an unknown answer and for a screen that has gone.
                     MCOrderReduction::reached(*sent);
                     // A lost answer stays unknown for the order, also
                     // after the screen has gone.
                     if (reply.unknown(code)) return;
                     auto self = reply.screen<MCOrderRefundVC>();
                     if (!self) {
                         // The screen gone (a new root took it): the HUD only goes.
                         if (reply.hud()) reply.hud()->hide(false);
                         return;
                     }
                     if (code == "00") {
                         // Set before reply.happened(), because the success path ends in
                         // showRefundPage, which reads it.
                         self->answered_ = true;
                         reply.happened();
                         return;
                     }
                     // "20": refused with the server's reason; "03": the
                     // order changed meanwhile. Both go back to the order's
                     // detail, which shows it as it is now.
                     if (code == "20" || code == "03") self->backToOrderDetail();
                     reply.failed(code == "20" && message && !message->empty() ? *message : std::string(kRefundFailed));
                 });
             return op;
         },
         .successText = "退款成功！",
         // Reduced and refunded, as the answer or the order read back says.
         .happened = [this, refundFen](const MCChangeOutcome::Hud&) { showRefundPage(refundFen); },
         .failureText = "",
         // An earlier refund found made instead (named, nothing sent).
         .ended = [this] { backIfReducedElsewhere(); }},
        [sent] { MCOrderReduction::goes(*sent); });
}

// What a refund carries: the reduced lines and the amount in fen.
std::string MCOrderRefundVC::refundContent(const NSDecimalNumber& refundFen) const {
    return Json{MCOrderManager::reduceDishData(orderInfo, cancelDish_), refundFen.stringValue()}.dump();
}

std::string MCOrderRefundVC::refundLabel(const NSDecimalNumber& refundFen) const {
    const std::string dishes = MCOrderReduction::reductionLabel(cancelDish_);
    return (dishes.empty() ? "" : dishes + "，") + "退款" + yuanText(refundFen) + "元";
}

void MCOrderRefundVC::showRefundPage(const NSDecimalNumber& fen) {
    auto page = UIStoryboard::storyboardWithName(kOrderStoryboard)->instantiateViewControllerWithIdentifier("MCMinusDishSuccessVC");
    if (!page) return;
    // A page that does not take these inputs is still pushed, only without the amount and the
    // found reduction.
    if (auto* input = dynamic_cast<MCMinusDishSuccessInput*>(page.get())) {
        input->setRefundMoney(NSNumber(fen.int64Value().value_or(0)));
        input->setType(1);
        // Found out (not answered): it may be another device's refund.
        if (!answered_ && orderInfo)
            if (const auto found = MCOrderReduction::lastFound(orderInfo->orderId.value_or("")))
                input->setFoundReduction(*found);
    }
    if (UINavigationController* nav = navigationController()) nav->pushViewController(page, true);
}

bool MCOrderRefundVC::backIfReducedElsewhere() {
    // Opened at a count of 2, the screen goes back once a check has raised it to 3. foundSeen_ is
    // not moved on, so the difference remains for as long as this screen lives. In btnClick a
    // result of true ends the submit before anything is sent.
    if (!orderInfo || MCOrderReduction::foundCount(orderInfo->orderId.value_or("")) == foundSeen_) return false;
    UINavigationController* nav = navigationController();
    // Gone on already (a refusal returns to the order detail).
    if (!nav || nav->topViewController().get() != this) return false;
    const auto& stack = nav->viewControllers();
    // Searched from the top of the stack down, so the reduce screen nearest to this one is taken.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (std::dynamic_pointer_cast<MCMinusDishVC>(*it)) {
            // It reads the order again as it shows.
            nav->popToViewController(*it, true);
            return true;
        }
    backToOrderDetail();
    return true;
}

void MCOrderRefundVC::backToOrderDetail() {
    UINavigationController* nav = navigationController();
    if (!nav) return;
    if (auto detail = MCOrderDetailVC::firstInStack(*nav)) nav->popToViewController(detail, true);
}
