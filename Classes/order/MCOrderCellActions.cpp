#include "Classes/order/MCOrderCellActions.h"

#include "Classes/core/MCPricePopupAnswer.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/order/MCOrderReadBack.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCRemotePushNotificationManager.h"
#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/MCScreenAs.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderIndexCellFrame.h"
#include "Classes/order/MCOrderIndexVC.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIWebView.h"
#include "Classes/order/MCUpdateGrantStatusParam.h"

#include <algorithm>
#include <map>
#include <vector>

namespace MCOrderCellActions {

// The screens with an order action under way, each until the action's
// answer: a second action of the same screen (a key, a direct call; the
// window HUD takes the taps) sends nothing meanwhile.
std::vector<std::weak_ptr<UIViewController>>& actingScreens() {
    static std::vector<std::weak_ptr<UIViewController>> screens;
    return screens;
}

bool isSame(const std::weak_ptr<UIViewController>& a, const std::weak_ptr<UIViewController>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

void endAction(const std::weak_ptr<UIViewController>& screen) {
    auto& screens = actingScreens();
    std::erase_if(screens, [&](const auto& s) { return s.expired() || isSame(s, screen); });
}

// Starts an action of the screen: false (nothing to do) while another runs.
bool startAction(UIViewController& screen) {
    const std::weak_ptr<UIViewController> me = screen.weak_from_this();
    auto& screens = actingScreens();
    if (std::any_of(screens.begin(), screens.end(), [&](const auto& s) { return isSame(s, me); })) return false;
    screens.push_back(me);
    return true;
}

// Found out from the order's status as the detail finds its own actions out
// (they share the order's outcome): `after` (it happened), as before (not
// found), or another (someone else moved the order meanwhile: cannot tell,
// said with the order's state).
MCChangeOutcome::Check statusBecomes(const std::shared_ptr<MCOrderInfo>& order, std::string_view after) {
    return [orderId = text(order->orderId), before = text(order->status), after = std::string(after)](
               MCChangeOutcome::Found found) { return MCReadOrderStatusBack(orderId, before, after, std::move(found)); };
}

// One action of a row on its order.
struct Action {
    std::string name{};    // what it does, with the order: what the send carries
    Json fields = Json::object(); // what else the send carries
    std::string content{}; // what the send carries, when given in whole ("": the above)
    std::string working{}; // the busy HUD
    std::string success{}; // said on success ("" the HUD only goes)
    MCChangeOutcome::Check check{};
    // Sends under the permit of the change it is part of.
    std::function<MCOrderManager::Operation(const MCSendPermit&, MCOrderManager::CodeCallback)> send{};
    // Ends an answer that is not "00" on the reply's HUD.
    std::function<void(const std::string& code, const MCChangeOutcome::Reply& reply)> refused{};
    // After every answer that came, and when a lost one is found to have landed.
    std::function<void()> answered{};
    // The order manager tells the lists itself when the answer comes.
    bool managerTells = true;
    // Not "": the order is read first and the action sent only when the
    // server holds it as the row shows it (MCSendIfOrderAsShown; a read
    // that fails says this).
    std::string readFailure{};
};

// Sends the action of the screen under its busy HUD over the whole window;
// the action ends on every outcome, also when nothing was sent. On success
// the lists are told ("MCOrderStatusChange"): by the order manager or the
// screen on an answer, by the read-back when a lost answer is found out. False when nothing was sent: another
// action of the screen, or of the order, runs, or nobody is signed in.
bool sendAction(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order, Action action) {
    const auto record = order ? MCRecordKey::order(text(order->orderId)) : std::nullopt;
    if (order && !record) showTextHud("操作失败，请稍候再试", screen.view(), 0.65);
    if (!record || !startAction(screen)) return false;
    const std::weak_ptr<UIViewController> owner = screen.weak_from_this();
    auto end = [owner] { endAction(owner); };
    Json content = std::move(action.fields);
    content["action"] = action.name;
    content["orderId"] = text(order->orderId);
    auto sent = std::make_shared<bool>(true);
    // The success came as the answer, not found out from the order.
    auto answeredNow = std::make_shared<bool>(false);
    MCChangeOutcome::Sender sender = [sent, answeredNow, send = std::move(action.send),
                                      refused = std::move(action.refused), answered = action.answered](
                                         const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
        auto request = send(reply.permit(), [reply, answeredNow, refused, answered](const std::string& code) {
            if (reply.unknown(code)) return;
            if (answered) answered();
            *answeredNow = code == "00";
            if (code == "00")
                reply.happened();
            else
                refused(code, reply);
        });
        // Nobody signed in: no answer will come.
        if (request.nothingSent()) *sent = false;
        return request;
    };
    if (!action.readFailure.empty())
        // The action's own `ended` goes with its step after the read.
        sender = [sent, sender, end, orderId = text(order->orderId), shown = MCOrderKnown::of(order),
                  failure = action.readFailure](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
            auto read = MCSendIfOrderAsShown(reply, orderId, shown, failure, sender, end);
            if (read.nothingSent()) *sent = false;
            return read;
        };
    const bool started = record->outcome()
                             .change(screen,
                                     {.busyText = action.working,
                                      .kind = MCChangeKind::Update,
                                      .content = action.content.empty() ? content.dump() : action.content,
                                      .check = std::move(action.check),
                                      .send = std::move(sender),
                                      .successText = action.success,
                                      .happened =
                                          [end, answeredNow, answered = action.answered, quiet = action.success.empty(),
                                           managerTells = action.managerTells](const MCChangeOutcome::Hud& hud) {
                                              end();
                                              if (answered) answered();
                                              if (hud && quiet) hud->hide(true);
                                              // Found out, the read-back told the lists.
                                              if (*answeredNow && !managerTells)
                                                  NSNotificationCenter::defaultCenter().postNotificationName(kOrderStatusChange);
                                          },
                                      .ended = end});
    if (!started) end();
    return started && *sent;
}

void endActionHud(const std::shared_ptr<ProgressHud>& hud, bool ok, const std::string& failure) {
    if (ok) {
        hud->hide(true);
        return;
    }
    hud->setMode(ProgressHudMode::Text);
    hud->setLabelText(failure);
    hud->hide(true, 0.65);
}

void pushOrderScreen(UIViewController& screen, const std::string& identifier,
                     const std::shared_ptr<MCOrderInfo>& order, bool idOnly) {
    auto next = UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier(identifier);
    if (!next) return;
    if (auto* target = dynamic_cast<MCOrderScreenInput*>(next.get())) {
        if (idOnly)
            target->setOrderId(text(order->orderId));
        else
            target->setOrderInfo(order);
    }
    if (UINavigationController* nav = screen.navigationController()) nav->pushViewController(next, true);
}

bool sendGrantAnswer(UIViewController& screen, const MCUpdateGrantStatusParam& param, const std::string& success,
                     const std::string& failure) {
    // The request no longer waits for the store once it was answered.
    auto order = std::make_shared<MCOrderInfo>();
    order->orderId = param.orderId;
    order->grantStatus = std::string("1"); // GCC 12 warns wrongly (-Wrestrict) of the literal's copy
    return sendAction(
        screen, order,
        {.content = MCPricePopupAnswer::grantContent(param),
         .working = "正在提交，请稍候!",
         .success = success,
         .check = MCPricePopupAnswer::grantCheck(param),
         .send = [param](const MCSendPermit& permit, MCOrderManager::CodeCallback answered) {
             return MCOrderManager::sharedInstance()->updateGrantStatus(permit, param, std::move(answered));
         },
         .refused = [failure](const std::string& code, const MCChangeOutcome::Reply& reply) {
             if (code != "03") {
                 reply.failed(failure);
                 return;
             }
             reply.failed("订单已被处理!");
             NSNotificationCenter::defaultCenter().postNotificationName(kOrderStatusChange);
         },
         // The next request may raise its popup again.
         .answered = [] { NSUserDefaults::standardUserDefaults()->setBool(false, kMCIsPopChangePriceViewKey); },
         .managerTells = false});
}

void declineMemberPrice(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order) {
    MCUpdateGrantStatusParam param;
    param.orderId = text(order->orderId);
    param.dealType = 3;
    sendGrantAnswer(screen, param, "提交成功!", "提交失败,请稍候重试!");
}

// Ends a refused seat or leave with its failure text for 0.65 s.
std::function<void(const std::string&, const MCChangeOutcome::Reply&)> refusedWith(std::string failure) {
    return [failure = std::move(failure)](const std::string&, const MCChangeOutcome::Reply& reply) {
        reply.failed(failure, 0.65);
    };
}

void seatWithoutDesk(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order) {
    sendAction(screen, order,
               {.name = "seat",
                .working = "执行入座操作中，请稍候...",
                .check = statusBecomes(order, MCOrderStatus::Dining),
                .send = [order](const MCSendPermit& permit, MCOrderManager::CodeCallback answered) {
                    return MCOrderManager::sharedInstance()->setNoTableNoDeskWithOrder(
                        permit, order, [answered = std::move(answered)](const std::string& code, const Json&) { answered(code); });
                },
                .refused = refusedWith("操作失败，请稍候再试")});
}

void leaveShop(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order) {
    sendAction(screen, order,
               {.name = "leave",
                .working = "执行离店操作中，请稍候...",
                .check = statusBecomes(order, MCOrderStatus::Finished),
                .send = [order](const MCSendPermit& permit, MCOrderManager::CodeCallback answered) {
                    return MCOrderManager::sharedInstance()->finishOrder(permit, order, std::move(answered));
                },
                .refused = refusedWith("离店操作失败，请稍候再试"),
                .readFailure = "离店操作失败，请稍候再试"});
}

void callPhone(UIViewController& screen, std::weak_ptr<UIWebView>& dialer, const std::string& phone) {
    if (phone.empty() || !MCOrderIndexVC::isDialablePhone(phone)) return;
    auto web = dialer.lock();
    if (!web) {
        web = std::make_shared<UIWebView>();
        web->setHidden(true);
        screen.view()->addSubview(web);
        dialer = web;
    }
    web->loadRequest("tel:" + phone);
}

void handOrderToSegue(UIStoryboardSegue& segue, const std::any& sender) {
    const auto* order = std::any_cast<std::shared_ptr<MCOrderInfo>>(&sender);
    if (!order || !*order) return;
    if (auto target = MCScreenAs<MCOrderScreenInput>(segue.destinationViewController()))
        target->setOrderInfo(*order);
}

std::shared_ptr<UITableView> loadOrderTableView(UIViewController& screen, UITableViewDataSource* dataSource,
                                                UITableViewDelegate* delegate) {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
    auto table = std::make_shared<UITableView>(root->bounds(), UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    root->addSubview(table);
    screen.setView(root);
    return table;
}

void setupOrderTableView(UITableView* table) {
    if (!table) return;
    table->setBackgroundColor(UIColor::colorWithRed(245 / 255.0, 245 / 255.0, 245 / 255.0, 1));
    table->setTableHeaderView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
    table->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
}

void rowButtonTouched(UIViewController& screen, std::weak_ptr<UIWebView>& dialer,
                      const std::shared_ptr<MCOrderInfo>& order, const std::string& title, NSInteger type,
                      const RowButtonSteps& steps) {
    switch (type) {
    case MCOrderIndexCellButton::Phone:
        callPhone(screen, dialer, text(order->userPhone));
        break;
    case MCOrderIndexCellButton::Left:
        if (title == kMCOrderBtnPrintKitchen) {
            if (steps.printKitchenTicket) steps.printKitchenTicket(order);
        } else if (title == kMCOrderBtnNotMember) {
            declineMemberPrice(screen, order);
        } else if (title == kMCOrderBtnAddDish) {
            pushOrderScreen(screen, "MCMerchantMenuVC", order, false);
        }
        break;
    case MCOrderIndexCellButton::Right:
        if (steps.beforeThirdButton) steps.beforeThirdButton();
        if (title == kMCOrderBtnGathering) {
            if (steps.gather) steps.gather(order);
        } else if (title == kMCOrderBtnSeat) {
            if (MCAccount::currentAccount()->isDistinguishTable)
                screen.performSegueWithIdentifier("toChooseDesk", order);
            else
                seatWithoutDesk(screen, order);
        } else if (title == kMCOrderBtnChangePrice) {
            pushOrderScreen(screen, "MCChangePriceDetailVC", order, true);
        } else if (title == kMCOrderBtnLeave) {
            leaveShop(screen, order);
        }
        break;
    case MCOrderIndexCellButton::Remark:
        screen.performSegueWithIdentifier("toOrderRemark", order);
        break;
    default:
        break;
    }
}

KQLoadingHud& listNoticeHud(std::weak_ptr<KQLoadingHud>& slot, UITableView* table, UIView& view,
                            const std::function<void(KQLoadingHud&)>& configure) {
    auto hud = slot.lock();
    if (!hud) {
        const double tableHeight = table ? table->bounds().size.height : view.bounds().size.height;
        hud = std::make_shared<KQLoadingHud>(
            CGRectMake(0, (tableHeight - 200) / 2, UIScreen::mainScreen().bounds().size.width, 200));
        if (configure) configure(*hud);
        hud->setStatus(KQHudStatus::Done);
        if (table) table->addSubview(hud);
        slot = hud;
    }
    return *hud;
}

void showListLoadFailed(KQLoadingHud& hud, const std::string& title) {
    hud.setTextTile(title, std::string(), nullptr, nullptr, UIImage::imageNamed("order_list_empty"), 3);
    hud.setStatus(KQHudStatus::Failed);
    if (UILabel* label = hud.textLabel()) label->setText(title); // also when it already showed a failure
    // Trying again is the list's own gesture (pull down, search again).
    if (UIButton* retry = hud.reloadBtn()) {
        retry->setHidden(true);
        retry->setUserInteractionEnabled(false);
    }
}

} // namespace MCOrderCellActions
