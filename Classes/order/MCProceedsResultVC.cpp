/*
 * Builds the payment result screen in code, asks for the order once the view has loaded and fills
 * the labels when the reply arrives. The reply stores orderInfo before showOrder reads it, and
 * orderId has to be set before the view loads, since it is read once there. layoutLines places
 * what lies below the order total; it runs for the still empty screen and again after showOrder
 * has settled which texts are empty. The buttons' actions read orderInfo too, so what they do
 * depends on whether the reply has come.
 */
#include "Classes/order/MCProceedsResultVC.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCGetOrderDetailResult.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

namespace {

// The label comes back without a frame; the caller places it in loadView or leaves that to
// layoutLines.
std::shared_ptr<UILabel> label(UIView& parent, double fontSize, const UIColorPtr& color) {
    auto l = std::make_shared<UILabel>();
    l->setFont(UIFont::systemFontOfSize(fontSize));
    l->setTextColor(color);
    parent.addSubview(l);
    return l;
}

} // namespace

void MCProceedsResultVC::registerStoryboard() {
    MCRegisterScreen<MCProceedsResultVC>(kOrderStoryboard, kStoryboardIdentifier);
}

// Only the part down to the order total gets its frames here. The labels after it and both buttons
// are placed by layoutLines, because their height on the screen depends on whether there is a
// discount line.
void MCProceedsResultVC::loadView() {
    const CGRect screen = UIScreen::mainScreen().bounds();
    auto root = std::make_shared<UIView>(screen);
    root->setBackgroundColor(UIColor::whiteColor());
    UIView& v = *root;
    const auto dark = rgb(51, 51, 51);
    const auto grey = rgb(153, 153, 153);
    auto caption = label(v, 15, grey);
    caption->setText(std::string("实收金额"));
    caption->setTextAlignment(NSTextAlignment::Center);
    caption->setFrame(CGRectMake(0, 25, screen.size.width, 20));
    payedAmount_ = label(v, 35, rgb(22, 94, 181));
    payedAmount_->setTextAlignment(NSTextAlignment::Center);
    payedAmount_->setFrame(CGRectMake(0, 50, screen.size.width, 50));

    auto totalTitle = label(v, 14, grey);
    totalTitle->setText(std::string("订单金额"));
    totalTitle->setFrame(CGRectMake(20, 120, 90, 20));
    totalAmount_ = label(v, 14, dark);
    // The value column starts at 110 and leaves 20 free at the right: on a screen 375 wide it is
    // 245 wide and ends at 355. layoutLines uses the same columns for its rows.
    totalAmount_->setFrame(CGRectMake(110, 120, screen.size.width - 130, 20));
    privilegeAmountTitle_ = label(v, 14, grey);
    privilegeAmount_ = label(v, 14, dark);
    payTimeTitle_ = label(v, 14, grey);
    payTimeTitle_->setText(std::string("付款时间"));
    payTime_ = label(v, 14, dark);
    deskNoLabel_ = label(v, 14, dark);
    orderNoLabel_ = label(v, 14, dark);
    customerPhoneLabel_ = label(v, 14, dark);
    createTime_ = label(v, 14, dark);

    toDetailBtn_ = std::make_shared<UIButton>();
    toDetailBtn_->addTarget(this, [this](UIControl&) { toDetail(); }, UIControlEventTouchUpInside);
    v.addSubview(toDetailBtn_);

    backBtn_ = std::make_shared<UIButton>();
    backBtn_->setTitle(std::string("完成"), UIControlStateNormal);
    backBtn_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    backBtn_->setBackgroundColor(rgb(50, 177, 108));
    backBtn_->layer()->setCornerRadius(4);
    backBtn_->addTarget(this, [this](UIControl&) { back(); }, UIControlEventTouchUpInside);
    v.addSubview(backBtn_);
    setView(root);
}

// Stacks the lower rows from y = 145 down. With the discount line the payment time is at 145 + 20
// + 10 = 175, the four order lines start at 215, the detail link is at 315 and the done button at
// 365. Without it the title is empty and the margin 0, so the payment time moves up to 145 and the
// rest follows, with the button at 335.
void MCProceedsResultVC::layoutLines() {
    const double width = view()->bounds().size.width;
    double y = 145;
    privilegeAmountTitle_->setFrame(CGRectMake(20, y, 90, 20));
    privilegeAmount_->setFrame(CGRectMake(110, y, width - 130, 20));
    // The title's text decides whether the row takes room, not the amount's: while loading the
    // amount is empty but the title is set, so the room is kept.
    if (!privilegeAmountTitle_->text().value_or("").empty()) y += 20;
    y += payTimeTopMargin_;
    payTimeTitle_->setFrame(CGRectMake(20, y, 90, 20));
    payTime_->setFrame(CGRectMake(110, y, width - 130, 20));
    y += 40;
    // Each of these lines takes its 25 even when its text is empty, so the link and the button
    // stay in place for an order without a desk.
    for (const auto& line : {deskNoLabel_, orderNoLabel_, customerPhoneLabel_, createTime_}) {
        line->setFrame(CGRectMake(20, y, width - 40, 20));
        y += 25;
    }
    toDetailBtn_->setFrame(CGRectMake(20, y, 80, 24));
    backBtn_->setFrame(CGRectMake(15, y + 50, width - 30, 44));
}

void MCProceedsResultVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("收到餐费"));
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setLeftBarButtonItems({});
    navigationItem()->setRightBarButtonItem(
        UIBarButtonItem::itemWithTitle("关闭", UIBarButtonItemStyle::Plain, [this](UIBarButtonItem&) { finish(); }));
    // Until the reply comes these lines are blank. For an order of another category than 0
    // showOrder leaves the first four as they are here, along with the untitled link.
    for (const auto& l : {deskNoLabel_, orderNoLabel_, customerPhoneLabel_, createTime_, privilegeAmount_})
        l->setText(std::string());
    privilegeAmountTitle_->setText(std::string("优惠金额"));
    toDetailBtn_->setTitle(std::string(), UIControlStateNormal);
    layoutLines();

    replaceHud(hud_, "加载数据中，请稍后...", view());
    request_ = MCOrderManager::sharedInstance()->orderDetailWithId(
        orderId,
        KQWhileAlive(alive_, [this](const std::string& code, const std::shared_ptr<MCGetOrderDetailResult>& result) {
            request_.reset();
            // Moving the hud out leaves the member empty, so both the failure and the success path
            // finish with the local one.
            auto hud = std::move(hud_);
            // Success takes the code "00" and an order in the reply. Otherwise orderInfo is left
            // untouched; while it is null, toDetail does nothing and back goes to the root.
            if (code != "00" || !result || !result->orderInfo) {
                hideWithError(hud, "获取订单详情失败，请稍候再试");
                return;
            }
            if (hud) hud->hide(true);
            orderInfo = result->orderInfo;
            showOrder();
        }));
}

void MCProceedsResultVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    // Done on each appearance rather than once after loading, so that the gesture is off again
    // when the user returns from a screen pushed on top.
    setSwipeBack(false);
}

// The recognizer belongs to the navigation controller and is thus shared by the screens in its
// stack. With no navigation controller, or one of another class, this does nothing.
void MCProceedsResultVC::setSwipeBack(bool enabled) {
    if (auto* nav = dynamic_cast<KQNavigationController*>(navigationController()))
        if (const auto& pan = nav->panGestireRecognizer()) pan->setEnabled(enabled);
}

// Needs a non-null orderInfo, which it dereferences without a check. Missing amounts count as 0
// and missing texts as empty.
void MCProceedsResultVC::showOrder() {
    const MCOrderInfo& order = *orderInfo;
    const auto blue = rgb(22, 94, 181);
    const std::string paid = mc_toCurrencyStringByPowerMH(order.payAmount.value_or(NSNumber(0)));
    auto paidText = std::make_shared<NSAttributedString>();
    NSTextAttributes big;
    big.font = UIFont::boldSystemFontOfSize(35);
    big.foregroundColor = blue;
    paidText->appendString(paid, big);
    if (!paid.empty()) {
        NSTextAttributes sign = big;
        sign.font = UIFont::boldSystemFontOfSize(20);
        // The currency sign: the first character (one UTF-16 unit).
        paidText->addAttributes(sign, NSRange{0, 1});
    }
    payedAmount_->setAttributedText(paidText);
    totalAmount_->setText(mc_toCurrencyStringByPowerMH(order.summaryPriceByFen.value_or(NSNumber(0))));
    payTime_->setText(order.payTime.value_or(""));

    // The desk line stays blank without a desk number, while the other three show their caption
    // even when the value is missing.
    if (order.orderCategory == 0) {
        if (order.deskNo && !order.deskNo->empty()) deskNoLabel_->setText("桌位：" + *order.deskNo);
        orderNoLabel_->setText("订单号：" + order.orderId.value_or(""));
        customerPhoneLabel_->setText("顾客手机号：" + order.phoneNumberFormatStr());
        createTime_->setText("下单时间：" + order.receiveOrderTime.value_or(""));
        NSTextAttributes link;
        link.font = UIFont::systemFontOfSize(14);
        link.foregroundColor = rgb(62, 121, 145);
        link.underlineStyle = NSUnderlineStyleSingle;
        link.underlineColor = link.foregroundColor;
        toDetailBtn_->setAttributedTitle(std::make_shared<NSAttributedString>("查看详情", link), UIControlStateNormal);
        toDetailBtn_->setTitle(std::string("查看详情"), UIControlStateNormal);
    }

    // A missing discount and one of 0 are treated alike; from 1 fen on the line shows.
    const bool discounted = order.payDiscount && order.payDiscount->longLongValue() >= 1;
    privilegeAmount_->setText(discounted ? mc_toCurrencyStringByPowerMH(*order.payDiscount) : std::string());
    if (!discounted) {
        // The empty title is what layoutLines tests, so this has to happen before the call below.
        privilegeAmountTitle_->setText(std::string());
        payTimeTopMargin_ = 0;
    }
    layoutLines();
}

void MCProceedsResultVC::back() {
    // Switched on before leaving, because the screen returned to uses the same recognizer.
    setSwipeBack(true);
    UINavigationController* nav = navigationController();
    if (!nav) return;
    UIViewController::Ptr gathering;
    // The loop runs on after a match, so the one nearest the top of the stack wins.
    for (const auto& vc : nav->viewControllers())
        if (vc && vc->className() == "MCGatheringVC") gathering = vc;
    if (gathering && orderInfo && orderInfo->orderCategory == 0)
        nav->popToViewController(gathering, true);
    else
        nav->popToRootViewControllerAnimated(true);
}

void MCProceedsResultVC::finish() {
    if (UINavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Does nothing until the order has loaded. The detail screen is made by its identifier and gets
// the order through MCOrderScreenInput, so this code needs no knowledge of its class.
void MCProceedsResultVC::toDetail() {
    if (!orderInfo) return;
    auto detail = UIStoryboard::storyboardWithName(kOrderStoryboard)->instantiateViewControllerWithIdentifier("MCOrderDetailVC");
    if (!detail) return;
    if (auto* target = dynamic_cast<MCOrderScreenInput*>(detail.get())) {
        target->setOrderInfo(orderInfo);
        target->setIsBackToRoot(true);
    }
    if (UINavigationController* nav = navigationController()) nav->pushViewController(detail, true);
}
