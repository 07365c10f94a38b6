#include "Classes/order/MCOrderCellActions.h"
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
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UIWebView.h"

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

// An action on an order whose answer was lost (MCChangeOutcome), by order:
// the check before the next action on that order, from any list, asks the
// order's detail first.
MCChangeOutcome& outcomeOf(const std::string& orderId) {
    static std::map<std::string, std::unique_ptr<MCChangeOutcome>> outcomes;
    auto& outcome = outcomes[orderId];
    if (!outcome) outcome = std::make_unique<MCChangeOutcome>();
    return *outcome;
}

using Found = std::function<MCFound(const MCOrderInfo& before, const MCOrderInfo& now)>;

// Found out from the order's status: `after` (it happened), as before (not
// found), or another (someone else moved the order meanwhile).
Found statusBecomes(std::string_view after) {
    return [after = std::string(after)](const MCOrderInfo& before, const MCOrderInfo& now) {
        if (text(now.status) == after) return MCFound::Happened;
        if (text(now.status) == text(before.status)) return MCFound::NotFound;
        return MCFound::CannotTell;
    };
}

// Sends an action of the screen under the busy HUD `working` over the whole
// window (showChangeHud); `answered` gets the code and the HUD, which it
// ends. The action ends on every outcome, also when nothing was sent. A lost
// answer is found out from the order's detail with `found`; when the action
// happened, the lists are told ("MCOrderStatusChange") and `answered` gets
// "00". False when nothing was sent: another action of the screen runs, or
// nobody is signed in.
bool sendAction(UIViewController& screen, const std::string& working, const std::shared_ptr<MCOrderInfo>& order,
                Found found, const std::function<MCOrderManager::Operation(MCOrderManager::CodeCallback)>& send,
                std::function<void(const std::string& code, const std::shared_ptr<ProgressHud>& hud)> answered) {
    if (!order || !startAction(screen)) return false;
    const std::weak_ptr<UIViewController> owner = screen.weak_from_this();
    MCChangeOutcome& outcome = outcomeOf(text(order->orderId));
    outcome.setCheck([order, found](MCChangeOutcome::Found done) {
        return MCReadOrderBack(
            order->orderId, [order, found](const MCOrderInfo& now) -> MCOrderJudgement { return {found(*order, now), ""}; },
            std::move(done));
    });
    auto hud = showChangeHud(working, screen.view());
    auto ended = [owner] { endAction(owner); };
    auto happened = [owner, answered](const std::shared_ptr<ProgressHud>& hud) {
        endAction(owner);
        NSNotificationCenter::defaultCenter().postNotificationName(kOrderStatusChange);
        answered("00", hud);
    };
    auto sent = std::make_shared<bool>(true);
    outcome.send(
        hud, happened,
        [&outcome, sent, owner, hud, send, answered, happened, ended]() -> MCHttpUtil::Operation {
            auto request = send([&outcome, owner, hud, answered, happened, ended](const std::string& code) {
                if (outcome.unknown(code, hud, happened, ended)) return;
                endAction(owner);
                answered(code, hud);
            });
            if (request.nothingSent()) {
                // Nobody signed in: no answer will come.
                *sent = false;
                endAction(owner);
                if (hud) hud->hide(false);
            }
            return request;
        },
        ended);
    return *sent;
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
    order->grantStatus = "1";
    const Found answeredAlready = [](const MCOrderInfo&, const MCOrderInfo& now) {
        const std::string grant = text(now.grantStatus);
        return grant == "1" || grant == "4" ? MCFound::NotFound : MCFound::Happened;
    };
    return sendAction(
        screen, "正在提交，请稍候!", order, answeredAlready,
        [param](MCOrderManager::CodeCallback answered) {
            return MCOrderManager::sharedInstance()->updateGrantStatus(param, std::move(answered));
        },
        [success, failure](const std::string& code, const std::shared_ptr<ProgressHud>& hud) {
            if (code == "00") {
                hideWithError(hud, success);
                NSNotificationCenter::defaultCenter().postNotificationName(kOrderStatusChange);
            } else if (code == "03") {
                hideWithError(hud, "订单已被处理!");
                NSNotificationCenter::defaultCenter().postNotificationName(kOrderStatusChange);
            } else {
                hideWithError(hud, failure);
            }
            NSUserDefaults::standardUserDefaults()->setBool(false, kMCIsPopChangePriceViewKey);
        });
}

void declineMemberPrice(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order) {
    MCUpdateGrantStatusParam param;
    param.orderId = text(order->orderId);
    param.dealType = 3;
    sendGrantAnswer(screen, param, "提交成功!", "提交失败,请稍候重试!");
}

void seatWithoutDesk(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order) {
    sendAction(
        screen, "执行入座操作中，请稍候...", order, statusBecomes(MCOrderStatus::Dining),
        [order](MCOrderManager::CodeCallback answered) {
            return MCOrderManager::sharedInstance()->setNoTableNoDeskWithOrder(
                order, [answered = std::move(answered)](const std::string& code, const Json&) { answered(code); });
        },
        [](const std::string& code, const std::shared_ptr<ProgressHud>& hud) {
            endActionHud(hud, code == "00", "操作失败，请稍候再试");
        });
}

void leaveShop(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order) {
    sendAction(
        screen, "执行离店操作中，请稍候...", order, statusBecomes(MCOrderStatus::Finished),
        [order](MCOrderManager::CodeCallback answered) {
            return MCOrderManager::sharedInstance()->finishOrder(order, std::move(answered));
        },
        [](const std::string& code, const std::shared_ptr<ProgressHud>& hud) {
            endActionHud(hud, code == "00", "离店操作失败，请稍候再试");
        });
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
