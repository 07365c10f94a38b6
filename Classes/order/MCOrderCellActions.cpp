#include "Classes/order/MCOrderCellActions.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/core/MCAccount.h"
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

namespace {

constexpr const char* kIsPopChangePriceView = "is_pop_change_price_view";

} // namespace

namespace MCOrderCellActions {

std::shared_ptr<ProgressHud> actionHud(UIViewController& screen, const std::string& label) {
    const auto& view = screen.view();
    auto hud = std::make_shared<ProgressHud>(view->bounds());
    hud->setLabelText(label);
    hud->removeFromSuperViewOnHide = true;
    view->addSubview(hud);
    hud->show(true);
    return hud;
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

void declineMemberPrice(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order) {
    auto hud = showHud("正在提交，请稍候!", screen.view());
    MCUpdateGrantStatusParam param;
    param.orderId = text(order->orderId);
    param.dealType = 3;
    auto replied = std::make_shared<bool>(false);
    auto op = MCOrderManager::sharedInstance()->updateGrantStatus(param, [hud, replied](const std::string& code) {
        *replied = true;
        if (code == "00") {
            hideWithError(hud, "提交成功!");
            NSNotificationCenter::defaultCenter().postNotificationName(kOrderStatusChange);
        } else if (code == "03") {
            hideWithError(hud, "订单已被处理!");
            NSNotificationCenter::defaultCenter().postNotificationName(kOrderStatusChange);
        } else {
            hideWithError(hud, "提交失败,请稍候重试!");
        }
        NSUserDefaults::standardUserDefaults()->setBool(false, kIsPopChangePriceView);
    });
    if (!op && !*replied && hud) hud->hide(false); // nothing was sent and no answer will come
}

void seatWithoutDesk(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order) {
    auto hud = actionHud(screen, "执行入座操作中，请稍候...");
    auto replied = std::make_shared<bool>(false);
    auto op = MCOrderManager::sharedInstance()->setNoTableNoDeskWithOrder(
        order, [hud, replied](const std::string& code, const Json&) {
            *replied = true;
            endActionHud(hud, code == "00", "操作失败，请稍候再试");
        });
    if (!op && !*replied) hud->hide(false);
}

void leaveShop(UIViewController& screen, const std::shared_ptr<MCOrderInfo>& order) {
    auto hud = actionHud(screen, "执行离店操作中，请稍候...");
    auto replied = std::make_shared<bool>(false);
    auto op = MCOrderManager::sharedInstance()->finishOrder(order, [hud, replied](const std::string& code) {
        *replied = true;
        endActionHud(hud, code == "00", "离店操作失败，请稍候再试");
    });
    if (!op && !*replied) hud->hide(false);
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
