#include "Classes/ordering/MCDishAddedConfrimVC.h"

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQTextAttributes.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/order/MCDishGroupedDataSource.h"
#include "Classes/order/MCDishMenuRemarkVC.h"
#include "Classes/order/MCFormatedDishGroup.h"
#include "Classes/order/MCOrderConfirmRemarkBtn.h"
#include "Classes/order/MCOrderDishFormatGroupData.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderRemarkVC.h"
#include "Classes/order/MCRemarkLabelInfo.h"
#include "Classes/order/MCSubmitOrder.h"
#include "Classes/order/MCSubmitOrderDish.h"
#include "Classes/ordering/MCCartSubmitSession.h"
#include "Classes/ordering/MCDishTotalPriceAndCount.h"
#include "Classes/ordering/MCMerchantMenuDish.h"
#include "Classes/ordering/MCMerchantMenuVC.h"
#include "Classes/ordering/MCPopupBackdrop.h"
#include "Classes/ordering/MCSetMealMembersReceiver.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>

namespace {

std::string textOrEmpty(const std::optional<std::string>& t) { return t.value_or(std::string()); }

std::shared_ptr<MCOrderDishFormatGroupData> groupAt(std::vector<std::any>& data, NSInteger section) {
    if (section < 0 || section >= static_cast<NSInteger>(data.size())) return nullptr;
    const auto* g = std::any_cast<std::shared_ptr<MCOrderDishFormatGroupData>>(&data[static_cast<std::size_t>(section)]);
    return g ? *g : nullptr;
}

std::shared_ptr<MCMerchantMenuDish> dishOf(const std::any& item) {
    const auto* d = std::any_cast<std::shared_ptr<MCMerchantMenuDish>>(&item);
    return d ? *d : nullptr;
}

UIColorPtr blue() { return UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1); }

} // namespace

void MCDishAddedConfrimVC::registerStoryboard() {
    auto sb = UIStoryboard::storyboardWithName(kMCOrderStoryboardName);
    if (sb->hasViewController(kStoryboardIdentifier)) return;
    sb->registerViewController(kStoryboardIdentifier, [] { return std::make_shared<MCDishAddedConfrimVC>(); });
}

void MCDishAddedConfrimVC::takeCart(const MCDishAddedConfrimInput& input) {
    addedDishesArray = input.addedDishes;
    allDishes_ = input.allDishes;
    orderInfo = input.orderInfo;
    merchantInfo = input.merchantInfo;
    type = input.type;
    changeDishAction = input.changeDish;
    if (input.submitSession) session_ = input.submitSession;
}

const std::shared_ptr<MCCartSubmitSession>& MCDishAddedConfrimVC::submitSession() {
    if (!session_) session_ = MCCartSubmitSession::make(weak_from_this());
    return session_;
}

void MCDishAddedConfrimVC::viewDidLoad() {
    table_ = std::make_shared<UITableView>(view()->bounds(), UITableViewStyle::Grouped);
    setTableView(table_);
    MCListPopVC::viewDidLoad();
    if (!addedDishesArray) addedDishesArray = std::make_shared<MCMerchantMenuDishArray>();
    view()->setBackgroundColor(UIColor::whiteColor());
    table_->setDataSource(static_cast<UITableViewDataSource*>(this));
    table_->setDelegate(static_cast<UITableViewDelegate*>(this));
    table_->setRowHeight(kRowHeight);
    table_->registerCellFactory(MCDishAddedCell::kReuseIdentifier, [](const std::string&) { return std::make_shared<MCDishAddedCell>(); });
    if (!table_->superview()) view()->addSubview(table_);

    bottomBar_ = std::make_shared<UIView>();
    bottomBar_->setBackgroundColor(UIColor::whiteColor());
    amountLabel_ = std::make_shared<UILabel>();
    totalCountLabel_ = std::make_shared<UILabel>();
    totalCountLabel_->setFont(UIFont::systemFontOfSize(12));
    totalCountLabel_->setTextColor(UIColor::colorWithWhite(0, 0.56));
    submitBtn_ = UIButton::buttonWithType(UIButtonType::Custom);
    submitBtn_->setTitle(std::string("提交订单"), UIControlStateNormal);
    submitBtn_->setBackgroundColor(blue());
    submitBtn_->addTarget(this, [this](UIControl&) { submit(); }, UIControlEventTouchUpInside);
    bottomBar_->addSubview(amountLabel_);
    bottomBar_->addSubview(totalCountLabel_);
    bottomBar_->addSubview(submitBtn_);
    view()->addSubview(bottomBar_);

    if (isSetMeal()) submitBtn_->setTitle(std::string("确认"), UIControlStateNormal);
    readOutcome_.setRepeatHarmless(true);
    setTitle(std::string(kTitle));
    actionHandler_ = MCMerchantMenuHandler::initWithActionVC(shared_from_this());
    table_->setSectionHeaderHeight(0);
    table_->setSectionFooterHeight(0);
    table_->setTableHeaderView(std::make_shared<UIView>(CGRectMake(0, 0, 0, 0.1)));
    updateDataSource();

    const double width = UIScreen::mainScreen().bounds().size.width;
    if (isSetMeal()) {
        table_->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, 0.1, 0.1)));
    } else {
        auto footer = std::make_shared<UIView>(CGRectMake(0, 0, width, 56));
        remarkBtn_ = std::make_shared<MCOrderConfirmRemarkBtn>(CGRectMake(0, 12, width, 44));
        auto title = NSAttributedString::make(
            "备注", KQTextAttributes(UIFont::systemFontOfSize(14), UIColor::colorWithWhite(0, 0.95)));
        title->appendAttributedString(NSAttributedString(
            "(忌口，上菜顺序等)", KQTextAttributes(UIFont::systemFontOfSize(12), UIColor::colorWithWhite(0, 0.56))));
        remarkBtn_->setAttributedTitle(title, UIControlStateNormal);
        remarkBtn_->setTitle(std::string("备注"), UIControlStateNormal);
        remarkBtn_->setTitleColor(UIColor::colorWithWhite(0, 0.95), UIControlStateNormal);
        remarkBtn_->setBorderType(KQBorderTypeTop | KQBorderTypeBottom);
        remarkBtn_->setBackgroundColor(UIColor::whiteColor());
        remarkBtn_->setImage(UIImage::imageNamed("arrow_right_gray"), UIControlStateNormal);
        remarkBtn_->subTitleLabel()->setTextAlignment(NSTextAlignment::Right);
        remarkBtn_->subTitleLabel()->setText(std::string("无"));
        remarkBtn_->addTarget(this, [this](UIControl&) { toEditRemark(); }, UIControlEventTouchUpInside);
        footer->addSubview(remarkBtn_);
        table_->setTableFooterView(footer);
    }
    viewDidLayoutSubviews();
}

void MCDishAddedConfrimVC::viewDidAppear(bool animated) {
    MCListPopVC::viewDidAppear(animated);
    // (Also a submit of an earlier confirmation of the same session.)
    submitSession()->outcome().screenShown();
}

void MCDishAddedConfrimVC::viewDidLayoutSubviews() {
    const CGRect b = view()->bounds();
    if (table_) table_->setFrame(CGRectMake(0, 0, b.size.width, std::max(0.0, b.size.height - kBottomBarHeight)));
    if (bottomBar_) {
        bottomBar_->setFrame(CGRectMake(0, b.size.height - kBottomBarHeight, b.size.width, kBottomBarHeight));
        submitBtn_->setFrame(CGRectMake(b.size.width - 110, 0, 110, kBottomBarHeight));
        amountLabel_->setFrame(CGRectMake(15, 4, b.size.width - 140, 24));
        totalCountLabel_->setFrame(CGRectMake(15, 28, b.size.width - 140, 18));
    }
}

// ---- the list and its summaries ----

std::shared_ptr<MCDishGroupedDataSource> MCDishAddedConfrimVC::formatDishDatas() {
    std::string dishes, staples, seats;
    const auto& cart = *addedDishesArray;
    auto grouped = MCOrderManager::sharedInstance()->dishTableGroupForFormated(
        MCDishItemsFromMenuDishes(cart), false, [&](int portions, NSInteger groupType) {
            if (groupType == MCDishGroupType::Dish) dishes = std::to_string(portions) + "道菜";
            else if (groupType == MCDishGroupType::Staple) staples = std::to_string(portions) + "份主食";
            else if (groupType == MCDishGroupType::SeatFee) seats = std::to_string(portions) + "份餐位费";
        });
    for (const auto& group : grouped->dataSource) {
        std::vector<std::any> rows;
        for (const auto& item : group->items) {
            auto line = dishOf(item);
            if (!line) continue;
            rows.emplace_back(line);
            for (const auto& side : line->auxiliary.value_or(MCMerchantMenuDishArray{})) {
                if (!side || side->num() == 0) continue;
                side->parentDish = line;
                rows.emplace_back(side);
            }
        }
        group->items = std::move(rows);
    }
    std::string summary;
    for (const std::string* part : {&dishes, &staples, &seats}) {
        if (part->empty()) continue;
        if (!summary.empty()) summary += " ";
        summary += *part;
    }
    totalCountLabel_->setText("已选择" + summary);

    const auto total = MCOrderManager::sharedInstance()->totalPriceWithDish(cart);
    const std::string money =
        total->totalPrice ? mc_toCurrencyStringByPowerMH(NSNumber(*total->totalPrice)) : std::string("--");
    auto amount = NSAttributedString::make(money, KQTextAttributes(UIFont::systemFontOfSize(17), blue()));
    if (!money.empty()) amount->addAttributes(KQTextAttributes(UIFont::systemFontOfSize(14)), NSRange{0, 1});
    amountLabel_->setAttributedText(amount);
    return grouped;
}

void MCDishAddedConfrimVC::updateDataSource() {
    auto& data = dataSouce();
    data.clear();
    const auto grouped = formatDishDatas();
    for (const auto& group : grouped->dataSource) data.emplace_back(group);
    if (table_) table_->reloadData();
}

NSInteger MCDishAddedConfrimVC::numberOfSectionsInTableView(UITableView&) {
    return static_cast<NSInteger>(dataSouce().size());
}

NSInteger MCDishAddedConfrimVC::numberOfRowsInSection(UITableView&, NSInteger section) {
    auto group = groupAt(dataSouce(), section);
    return group ? static_cast<NSInteger>(group->items.size()) : 0;
}

std::optional<double> MCDishAddedConfrimVC::heightForRowAtIndexPath(UITableView& table, const NSIndexPath& path) {
    auto group = groupAt(dataSouce(), path.section);
    if (!group || path.row < 0 || path.row >= static_cast<NSInteger>(group->items.size())) return kRowHeight;
    return MCDishAddedCell::heightForDish(dishOf(group->items[static_cast<std::size_t>(path.row)]), table.bounds().size.width);
}

std::shared_ptr<UITableViewCell> MCDishAddedConfrimVC::cellForRowAtIndexPath(UITableView& table,
                                                                             const NSIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MCDishAddedCell>(
        table.dequeueReusableCellWithIdentifier(MCDishAddedCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCDishAddedCell>();
    auto group = groupAt(dataSouce(), path.section);
    cell->showsSoldOut = !isSetMeal();
    if (group && path.row < static_cast<NSInteger>(group->items.size()))
        cell->setDish(dishOf(group->items[static_cast<std::size_t>(path.row)]));
    cell->delegate = this;
    return cell;
}

void MCDishAddedConfrimVC::reloadSoldOutMarks() {
    auto* nav = navigationController();
    if (!nav) return;
    const auto stack = nav->viewControllers();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        auto menu = std::dynamic_pointer_cast<MCMerchantMenuVC>(*it);
        if (!menu) continue;
        menu->reloadSoldOutMarks(KQWhileAlive(this, [](const auto& self) { self->updateDataSource(); }));
        return;
    }
}

// ---- counts ----

void MCDishAddedConfrimVC::syncMenuCount(const std::shared_ptr<MCMerchantMenuDish>& dish) {
    if (!dish->attrCombo || dish->attrCombo->empty()) return;
    NSUInteger sum = 0;
    for (const auto& line : *addedDishesArray)
        if (line->dishId == dish->dishId) sum += line->num();
    for (const auto& menuDish : allDishes_) {
        if (menuDish->dishId != dish->dishId) continue;
        menuDish->setNum(sum);
        break;
    }
}

void MCDishAddedConfrimVC::dishAddedCellDidChangeDishNum(MCDishAddedCell&, const std::shared_ptr<MCMerchantMenuDish>& dish) {
    auto& cart = *addedDishesArray;
    if (dish->num() == 0) {
        for (std::size_t s = 0; s < dataSouce().size(); ++s) {
            auto group = groupAt(dataSouce(), static_cast<NSInteger>(s));
            if (!group) continue;
            std::erase_if(group->items, [&](const std::any& item) { return dishOf(item) == dish; });
        }
        if (!isSideDish(*dish)) {
            if (auto it = std::find(cart.begin(), cart.end(), dish); it != cart.end()) {
                cart.erase(it);
                for (const auto& side : dish->auxiliary.value_or(MCMerchantMenuDishArray{})) side->setNum(0);
            }
        }
    }
    if (changeDishAction) changeDishAction(cart);
    syncMenuCount(dish);
    updateDataSource();
}

void MCDishAddedConfrimVC::dishAddedCellDidAddDish(MCDishAddedCell& cell, const std::shared_ptr<MCMerchantMenuDish>& copy) {
    auto& cart = *addedDishesArray;
    auto it = std::find(cart.begin(), cart.end(), cell.dish());
    cart.insert(it == cart.end() ? cart.end() : it + 1, copy);
    syncMenuCount(copy);
    updateDataSource();
}

void MCDishAddedConfrimVC::dishAddedCellUpdateBtnClicke(MCDishAddedCell&, const std::shared_ptr<MCMerchantMenuDish>& line) {
    actionHandler_->toUpdateDish(
        line, line->auxiliary,
        KQWhileAlive(this,
                 [line](const auto& self, const std::shared_ptr<MCMerchantMenuDish>& chosen) {
                     self->replaceLine(line, chosen);
                 }));
}

void MCDishAddedConfrimVC::replaceLine(const std::shared_ptr<MCMerchantMenuDish>& line,
                                       const std::shared_ptr<MCMerchantMenuDish>& chosen) {
    auto& cart = *addedDishesArray;
    auto pos = std::find(cart.begin(), cart.end(), line);
    if (pos == cart.end() || !chosen) return;
    const std::size_t i = static_cast<std::size_t>(pos - cart.begin());
    const bool sameCombo = textOrEmpty(chosen->attrCombo) == textOrEmpty(line->attrCombo);
    const bool lineHasSides = line->auxiliary && !line->auxiliary->empty();
    auto sameLine = [&]() -> std::shared_ptr<MCMerchantMenuDish> {
        for (const auto& l : cart)
            if (l != line && l->dishId == chosen->dishId && textOrEmpty(l->attrCombo) == textOrEmpty(chosen->attrCombo))
                return l;
        return nullptr;
    };
    if (!lineHasSides) {
        if (sameCombo) return;
        auto existing = sameLine();
        if (line->num() >= 2) {
            line->setNum(line->num() - 1);
            if (existing) existing->setNum(existing->num() + 1);
            else cart.insert(cart.begin() + static_cast<std::ptrdiff_t>(i + 1), chosen);
        } else if (existing) {
            existing->setNum(existing->num() + 1);
            cart.erase(cart.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            cart[i] = chosen;
        }
    } else if (line->num() >= 2 && chosen->subDishCount() > 0) {
        line->setNum(line->num() - 1);
        cart.insert(cart.begin() + static_cast<std::ptrdiff_t>(i + 1), chosen);
    } else if (!line->propsListAvaliable() && !(line->propsList && !line->propsList->empty())) {
        cart[i] = chosen;
    } else if (sameCombo) {
        cart[i] = chosen;
    } else {
        line->setNum(line->num() - 1);
        if (line->num() == 0) cart[i] = chosen;
        else cart.insert(cart.begin() + static_cast<std::ptrdiff_t>(i + 1), chosen);
    }
    updateDataSource();
}

// ---- the wrapper of the attribute sheet ----

const std::shared_ptr<UIView>& MCDishAddedConfrimVC::wrapperView() {
    if (!backdrop_) backdrop_ = MCPopupBackdrop::make([this] { hideWrapper(); });
    return backdrop_->view();
}

UIView::Ptr MCDishAddedConfrimVC::wrapperViewForAttrPop() {
    wrapperView(); // made on first use
    return backdrop_->placeIn(view().get(), view()->bounds());
}

void MCDishAddedConfrimVC::hideWrapper() {
    if (backdrop_ && backdrop_->holdsPopup() && actionHandler_->attrComboViewIsShow())
        actionHandler_->hideAttrPop(nullptr);
}

// ---- remark ----

void MCDishAddedConfrimVC::toEditRemark() {
    auto* nav = navigationController();
    if (!nav) return;
    if (orderInfo) {
        auto editor = std::make_shared<MCDishMenuRemarkVC>();
        editor->finishEditAction = KQWhileAlive(this, [](const auto& self, MCDishMenuRemarkVC&, const std::string& text) {
                if (auto* n = self->navigationController()) n->popViewControllerAnimated(true);
                self->remarkBtn_->subTitleLabel()->setText(text);
                self->remarkNote = text;
            });
        nav->pushViewController(editor, true);
        return;
    }
    auto screen = UIStoryboard::storyboardWithName(kMCOrderStoryboardName)
                      ->instantiateViewControllerWithIdentifier(MCOrderRemarkVC::kStoryboardIdentifier);
    auto remark = std::dynamic_pointer_cast<MCOrderRemarkVC>(screen);
    if (!remark) return;
    remark->finishAction = KQWhileAlive(this, [](const auto& self, const std::shared_ptr<UIViewController>&,
                     const std::shared_ptr<MCRemarkLabelInfo>& label, const std::string& note) {
            if (auto* n = self->navigationController()) n->popViewControllerAnimated(true);
            self->remarkLabelInfo = label;
            const std::string serving = label ? textOrEmpty(label->servingInfo) : std::string();
            std::string subtitle = serving;
            if (!serving.empty() && !note.empty()) subtitle += " ";
            subtitle += note;
            self->remarkBtn_->subTitleLabel()->setText(subtitle);
            self->remarkNote = note;
        });
    nav->pushViewController(remark, true);
}

// ---- submit ----

MCSubmitOrder MCDishAddedConfrimVC::submitOrder() const {
    MCSubmitOrder order;
    order.orderSource = "21";
    order.orderType = 0;
    order.remark = textOrEmpty(remarkNote);
    order.servingId = remarkLabelInfo ? textOrEmpty(remarkLabelInfo->idStr) : std::string();
    order.deskId = merchantInfo ? textOrEmpty(merchantInfo->deskId) : std::string();
    order.deskNo = merchantInfo ? textOrEmpty(merchantInfo->deskNumber) : std::string();
    order.deskType = merchantInfo ? textOrEmpty(merchantInfo->deskType) : std::string();
    MCSubmitOrderDishArray lines;
    for (const auto& dish : *addedDishesArray) {
        auto line = std::make_shared<MCSubmitOrderDish>();
        line->dishId = textOrEmpty(dish->dishId);
        line->num = static_cast<NSInteger>(dish->num());
        line->groupType = dish->groupType;
        line->attrCombo = textOrEmpty(dish->attrCombo);
        line->dishPrice = dish->attrComboPrice().value_or(NSNumber(0)).decimalValue();
        line->dishType = dish->dishType;
        std::vector<std::shared_ptr<MCSubmitOrderSubDish>> sides;
        for (const auto& side : dish->auxiliary.value_or(MCMerchantMenuDishArray{})) {
            if (!side || side->num() == 0) continue;
            auto s = std::make_shared<MCSubmitOrderSubDish>();
            s->dishId = textOrEmpty(side->dishId);
            s->num = static_cast<NSInteger>(side->num());
            s->groupType = side->groupType;
            s->dishPrice = side->dishPrice.value_or(NSNumber(0)).decimalValue();
            s->dishType = side->dishType;
            sides.push_back(s);
        }
        line->subDishList = sides;
        lines.push_back(line);
    }
    order.dishList = MCSubmitOrderDish::dishListJsonString(lines);
    order.totalPrice = MCOrderManager::sharedInstance()->totalPriceWithDish(*addedDishesArray)->totalPrice.value_or(NSDecimalNumber());
    return order;
}

void MCDishAddedConfrimVC::submit() {
    if (isSetMeal()) {
        submitSetMeal();
        return;
    }
    // One submit at a time: a second tap while the first (or the check of
    // its outcome) is under way would send the same dishes twice.
    if (KQChangeRunning(hud_)) return;
    // An order found whose page opens once the navigation's slide has ended:
    // it is this cart's order.
    if (!orderInfo && submitSession()->placedPageWaiting()) return;
    // An emptied cart is no order.
    if (addedDishesArray->empty()) {
        showTextHud(kEmptyCartMessage, view(), 1.5);
        return;
    }
    if (orderInfo) submitAddedDishes();
    else submitNewOrder();
}

void MCDishAddedConfrimVC::submitSetMeal() {
    auto* nav = navigationController();
    if (!nav) return;
    for (const auto& screen : nav->viewControllers()) {
        auto* editor = dynamic_cast<MCSetMealMembersReceiver*>(screen.get());
        if (!editor) continue;
        for (const auto& line : *addedDishesArray) {
            if (!line->auxiliary || line->auxiliary->empty()) continue;
            line->subDishList = line->auxiliary;
            line->auxiliary.reset();
        }
        editor->setAddMenuDish(*addedDishesArray);
        editor->reloadSetMealTable();
        nav->popToViewController(screen, true);
        return;
    }
}

// ---- added dishes ----

void MCDishAddedConfrimVC::submitAddedDishes() {
    // Over the whole window: the cart, the remark row and the back arrow
    // wait for the answer.
    auto hud = replaceChangeHud(hud_, "请求中，请稍候..", view());
    if (checkFirst()) checkAndAskBeforeResend(hud, &MCDishAddedConfrimVC::sendAddedDishes);
    else sendAddedDishes(hud);
}

void MCDishAddedConfrimVC::sendAddedDishes(const std::shared_ptr<ProgressHud>& hud) {
    sendInSession(hud, [hud](const std::shared_ptr<MCDishAddedConfrimVC>& self,
                             const MCChangeOutcome::Happened& happened) -> MCOrderManager::Operation {
        auto session = self->submitSession();
        const std::string remark = textOrEmpty(self->remarkNote);
        auto& cart = *self->addedDishesArray;
        auto sending = MCCartSubmitSent::ofCart(
            cart, MCOrderManager::sharedInstance()->totalPriceWithDish(cart)->totalPrice, remark);
        sending.addedDishes = true;
        sending.orderId = self->orderInfo->orderId;
        // The batches the order had when the menu got it: a new one is this
        // submit's.
        sending.before = MCSubOrderIds(self->orderInfo.get());
        session->sending(std::move(sending));
        auto sent = MCOrderManager::sharedInstance()->addDish(
            cart, self->orderInfo, remark,
            KQWhileAliveOrHide(self, hud,
                [hud, happened](const auto& self, const std::string& code, const std::optional<std::string>& message) {
                    self->submitSession()->answered();
                    if (self->submitSession()->outcome().unknown(code, hud, happened)) return;
                    self->submitSession()->settled();
                    if (code == "00") {
                        hideWithError(hud, "加菜成功");
                        self->submitSession()->backToOrder();
                    } else if (code == "10") {
                        hideWithError(hud, message.value_or(std::string()));
                        self->reloadSoldOutMarks();
                    } else {
                        hideWithError(hud, "加菜失败，请稍候再试...");
                    }
                }));
        // Nothing was sent (nobody signed in) and no answer will come.
        if (sent.nothingSent()) {
            session->settled();
            if (hud) hud->hide(false);
        } else if (sent.wasSent()) {
            session->requestOut();
        }
        return sent;
    }, [weak = std::weak_ptr<MCCartSubmitSession>(submitSession())] {
        if (auto session = weak.lock()) session->stoppedWaiting();
    });
}

// ---- new order ----

bool MCDishAddedConfrimVC::checkFirst() {
    auto& session = submitSession();
    return session->mayStillArrive() || (!session->outcome().pending() && session->stillKept());
}

void MCDishAddedConfrimVC::submitNewOrder() {
    auto hud = replaceChangeHud(hud_, "提交订单中，请稍候..", view());
    // While the last order's outcome is unknown (sent from this confirmation
    // or an earlier one of the session) its check comes first, with the
    // desk's orders read before it; otherwise they are read now.
    if (checkFirst()) checkAndAskBeforeResend(hud, &MCDishAddedConfrimVC::sendNewOrder);
    else if (submitSession()->outcome().pending()) sendNewOrder(hud);
    else readDeskOrdersAndSend(hud);
}

void MCDishAddedConfrimVC::checkAndAskBeforeResend(const std::shared_ptr<ProgressHud>& hud, Resend send) {
    const std::string busyText = hud ? hud->labelText() : std::string();
    if (hud) hud->setLabelText(MCChangeOutcome::kChecking);
    readOutcome_.send(hud, nullptr, [this, hud, send, busyText](const MCSendPermit&) -> MCOrderManager::Operation {
        auto sent = MCCartSubmitSession::findOut(
            submitSession()->sent,
            KQWhileAliveOrHide(this, hud, [hud, send, busyText](const auto& self, const MCCartSubmitFinding& finding) {
                auto& session = self->submitSession();
                if (session->outcome().pending() && finding.found != MCFound::NotFound) {
                    // Found, or cannot tell: the outcome's own check (which
                    // runs again before any send) says so.
                    (self.get()->*send)(hud);
                } else if (finding.found == MCFound::Happened) {
                    // An order found whose page the person has not seen: it
                    // is named, and nothing is sent.
                    session->nameFound(finding, hud);
                } else if (finding.found == MCFound::CannotTell) {
                    hideWithError(hud, MCChangeOutcome::cannotTellText(finding.report),
                                  MCChangeOutcome::kMessageSeconds);
                } else if (session->mayStillArrive()) {
                    self->askBeforeResend(hud, send, busyText);
                } else {
                    (self.get()->*send)(hud);
                }
            }));
        if (sent.nothingSent() && hud) hud->hide(false);
        return sent;
    });
}

void MCDishAddedConfrimVC::askBeforeResend(const std::shared_ptr<ProgressHud>& hud, Resend send,
                                           const std::string& busyText) {
    MCChangeOutcome::askBeforeSending(
        hud, MCCartSubmitSession::kResendMayDuplicate,
        KQWhileAliveOrHide(this, hud, [hud, send, busyText](const auto& self, bool go) {
            // 取消: the cart stays as it is, the order still unknown.
            if (!go) {
                if (hud) hud->hide(true);
                return;
            }
            if (hud) hud->setLabelText(busyText);
            (self.get()->*send)(hud);
        }));
}

void MCDishAddedConfrimVC::readDeskOrdersAndSend(const std::shared_ptr<ProgressHud>& hud) {
    const std::string deskNo = merchantInfo ? textOrEmpty(merchantInfo->deskNumber) : std::string();
    readOutcome_.send(hud, nullptr, [this, hud, deskNo](const MCSendPermit&) -> MCOrderManager::Operation {
        auto sent = MCCartSubmitSession::readDeskOrders(
            deskNo, KQWhileAliveOrHide(this, hud,
                        [hud, deskNo](const auto& self, const std::string& code, const MCOrderInfoList& orders) {
                            if (MCHttpUtil::outcomeOfCode(code) != MCRequestOutcome::Answered) {
                                // No answer: the order has not been sent.
                                hideWithError(hud, "提交订单失败，请稍候再试");
                                return;
                            }
                            // A server that answers the read with a failure
                            // still takes the order; only its lost answer
                            // could then not be told from an earlier order.
                            auto& before = self->submitSession()->deskOrdersBefore;
                            if (code == "00" || code == "20") before = MCDeskOrderIds(deskNo, orders);
                            else before.reset();
                            self->sendNewOrder(hud);
                        }));
        if (sent.nothingSent() && hud) hud->hide(false);
        return sent;
    });
}

void MCDishAddedConfrimVC::sendInSession(const std::shared_ptr<ProgressHud>& hud, SessionSend send,
                                         std::function<void()> stopped) {
    auto happened = submitSession()->happened();
    // By the time the send runs the screen may have gone. The request holds
    // neither the screen nor the session: when the menu and its screens have
    // gone (a new root), the session's outcome takes the HUD down.
    submitSession()->outcome().send(hud, happened, [weak = weak_from_this(), hud, happened, send](const MCSendPermit&) -> MCOrderManager::Operation {
        auto self = std::dynamic_pointer_cast<MCDishAddedConfrimVC>(weak.lock());
        if (!self) {
            if (hud) hud->hide(false);
            return MCSentRequest::none();
        }
        return send(self, happened);
    }, std::move(stopped));
}

void MCDishAddedConfrimVC::sendNewOrder(const std::shared_ptr<ProgressHud>& hud) {
    sendInSession(hud, [hud](const std::shared_ptr<MCDishAddedConfrimVC>& self,
                             const MCChangeOutcome::Happened& happened) -> MCOrderManager::Operation {
        auto session = self->submitSession();
        const MCSubmitOrder order = self->submitOrder();
        auto sending = MCCartSubmitSent::ofCart(*self->addedDishesArray, order.totalPrice, textOrEmpty(order.remark));
        sending.deskNo = textOrEmpty(order.deskNo);
        sending.orderSource = textOrEmpty(order.orderSource);
        sending.before = session->deskOrdersBefore;
        session->sending(std::move(sending));
        auto sent = MCOrderManager::sharedInstance()->addOrderWithMessage(
            order, KQWhileAliveOrHide(self, hud,
                       [hud, happened](const auto& self, const std::string& code,
                                       const std::optional<std::string>& orderId,
                                       const std::optional<std::string>& message) {
                           self->submitSession()->answered();
                           if (self->submitSession()->outcome().unknown(code, hud, happened)) return;
                           self->submitSession()->settled();
                           if (code == "00") {
                               if (hud) hud->hide(true);
                               self->submitSession()->showPlacedOrder(orderId);
                           } else if (code == "20") {
                               hideWithError(hud, "订单价格异常，请联系管理员");
                           } else {
                               // The server's own reason where it gives one
                               // (土笋冻已售罄); the cart then shows what is
                               // sold out, so a retry is not refused again.
                               const std::string why = message.value_or(std::string());
                               hideWithError(hud, why.empty() ? std::string("提交订单失败，请稍候再试") : why);
                               self->reloadSoldOutMarks();
                           }
                       }));
        if (sent.nothingSent()) {
            session->settled();
            if (hud) hud->hide(false);
        } else if (sent.wasSent()) {
            session->requestOut();
        }
        return sent;
    }, [weak = std::weak_ptr<MCCartSubmitSession>(submitSession())] {
        if (auto session = weak.lock()) session->stoppedWaiting();
    });
}
