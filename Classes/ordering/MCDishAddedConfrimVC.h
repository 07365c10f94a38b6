#pragma once
// "已选菜品": the cart of the ordering screens, grouped by kind (seat fee,
// staple, dishes, tableware), each line followed by its chosen side dishes.
// Counts change with minus and plus, a line can be chosen again, a remark
// written, and the cart submitted as a new order for the desk, added to the
// running order, or (mode "setmeal") handed back to the set-meal editor. The
// cart array and its records are the opener's: every change shows there.
// A submit to the server covers the whole window with its busy HUD until the
// answer and sends once. Its answer lost (a time-out, a cut connection), the
// screen finds out from the server whether the order was placed or the
// dishes added (MCCartSubmitCheck) before it says anything or sends again:
// the desk's orders are read before a new order is sent, so that the order
// can be told from those already there. A submit is a creation of its record
// (the desk, or the running order) sent through MCChangeOutcome::change: an
// outcome still unknown belongs to that record, and what was sent and that
// read to the menu's ordering session (MCCartSubmitSession), not to this
// screen: a confirmation opened again from the cart bar checks before it
// sends.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCListPopVC.h"
#include "Classes/core/MCRecordKey.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/ordering/MCCartSubmitSession.h"
#include "Classes/ordering/MCDishAddedCell.h"
#include "Classes/ordering/MCMerchantMenuHandler.h"
#include "Classes/ordering/MCMerchantShoppingCarBar.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class MCDishGroupedDataSource;
class MCOrderConfirmRemarkBtn;
class MCOrderInfo;
class MCPopupBackdrop;
class MCRemarkLabelInfo;
class MCSimpleMerchantInfo;
class MCSubmitOrder;
class ProgressHud;

class MCDishAddedConfrimVC : public MCListPopVC,
                             public MCDishAddedCellDelegate,
                             public MCMerchantMenuHandlerActionSupport,
                             public MCDishAddedConfrimScreen {
public:
    ~MCDishAddedConfrimVC() override;
    static constexpr const char* kStoryboardIdentifier = "MCDishAddedConfrimVC";
    static constexpr const char* kTitle = "已选菜品";
    static constexpr const char* kEmptyCartMessage = "您还没有选任何菜哦！";
    static constexpr double kBottomBarHeight = 50;
    static constexpr double kRowHeight = 56;

    static void registerStoryboard();

    // ---- set by the opener ----
    std::optional<std::string> type;
    std::shared_ptr<MCOrderInfo> orderInfo;
    std::shared_ptr<MCSimpleMerchantInfo> merchantInfo;
    std::shared_ptr<MCMerchantMenuDishArray> addedDishesArray;
    void setAllDishes(MCMerchantMenuDishArray dishes) { allDishes_ = std::move(dishes); }
    // Told after a count changed (the cart bar redoes its total and badge).
    std::function<void(const MCMerchantMenuDishArray& cart)> changeDishAction;
    void takeCart(const MCDishAddedConfrimInput& input) override;
    // The ordering session the submits belong to: the opener's, else (opened
    // without one) the screen's own, made on first use.
    const std::shared_ptr<MCCartSubmitSession>& submitSession();

    std::shared_ptr<MCRemarkLabelInfo> remarkLabelInfo;
    std::optional<std::string> remarkNote;

    // ---- actions ----
    void submit();
    void toEditRemark();
    void updateDataSource();
    std::shared_ptr<MCDishGroupedDataSource> formatDishDatas();
    // The new order as submit sends it.
    MCSubmitOrder submitOrder() const;
    void hideWrapper();

    // ---- parts ----
    UILabel* amountLabel() const { return amountLabel_.get(); }
    UILabel* totalCountLabel() const { return totalCountLabel_.get(); }
    UIButton* submitBtn() const { return submitBtn_.get(); }
    MCOrderConfirmRemarkBtn* remarkBtn() const { return remarkBtn_.get(); }
    const std::shared_ptr<MCMerchantMenuHandler>& actionHandler() const { return actionHandler_; }
    const std::shared_ptr<UIView>& wrapperView();

    // ---- rows ----
    void dishAddedCellDidChangeDishNum(MCDishAddedCell&, const std::shared_ptr<MCMerchantMenuDish>& dish) override;
    void dishAddedCellUpdateBtnClicke(MCDishAddedCell&, const std::shared_ptr<MCMerchantMenuDish>& dish) override;
    void dishAddedCellDidAddDish(MCDishAddedCell&, const std::shared_ptr<MCMerchantMenuDish>& dish) override;
    // Puts a re-chosen line N in place of L (the cart rules of re-choosing).
    void replaceLine(const std::shared_ptr<MCMerchantMenuDish>& line, const std::shared_ptr<MCMerchantMenuDish>& chosen);

    // ---- for the handler ----
    MCMerchantMenuDishArray* addedDishes() override { return addedDishesArray.get(); }
    std::optional<MCMerchantMenuDishArray> allDishes() override { return allDishes_; }
    UIView::Ptr wrapperViewForAttrPop() override;
    std::optional<std::string> fromType() const override { return type; }

    void viewDidLoad() override;
    // A submit whose wait the user stopped is checked again.
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCDishAddedConfrimVC"; }

    NSInteger numberOfSectionsInTableView(UITableView&) override;
    NSInteger numberOfRowsInSection(UITableView&, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, const NSIndexPath&) override;
    void didSelectRowAtIndexPath(UITableView&, const NSIndexPath&) override {}
    // Each row as high as its name needs (MCDishAddedCell::heightForDish).
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override;

private:
    bool isSetMeal() const { return type == std::optional<std::string>("setmeal"); }
    void syncMenuCount(const std::shared_ptr<MCMerchantMenuDish>& dish);
    // After the server refused the cart: the menu below reads its sold-out
    // marks again and the rows show them.
    void reloadSoldOutMarks();
    void submitSetMeal();
    void submitAddedDishes();
    void submitNewOrder();
    // The record a submit of this cart changes: the running order (加菜) or
    // the desk (a new order); nullopt for the set meal's cart, or an order
    // without its id.
    std::optional<MCRecordKey> submitRecord() const;
    // Reads the desk's orders before a new order goes (the ids known then
    // tell the order apart), then sends it.
    void readDeskOrdersAndSend();
    void sendNewOrder();
    // A submit (加菜 or a new order) as a creation of its record
    // (MCChangeOutcome::change): checked first while an earlier submit of
    // the record is unknown, asked about while it may still arrive, and
    // found out by the session's check (MCCartSubmitSession::checkOf), whose
    // findings the session names. `send` sends the request, only while the
    // screen and the session are there, with the reply its answer goes to.
    using CartSend = std::function<MCOrderManager::Operation(const std::shared_ptr<MCDishAddedConfrimVC>& self,
                                                             const MCChangeOutcome::Reply& reply)>;
    void sendCart(const MCCartSubmitSent& sending, const std::string& busyText, CartSend send);

    MCMerchantMenuDishArray allDishes_;
    std::shared_ptr<UITableView> table_;
    std::shared_ptr<UIView> bottomBar_;
    std::shared_ptr<UILabel> amountLabel_;
    std::shared_ptr<UILabel> totalCountLabel_;
    std::shared_ptr<UIButton> submitBtn_;
    std::shared_ptr<MCOrderConfirmRemarkBtn> remarkBtn_;
    std::shared_ptr<MCMerchantMenuHandler> actionHandler_;
    std::shared_ptr<MCPopupBackdrop> backdrop_;
    // The busy HUD of this screen's submit: taken down when the screen goes
    // while it still waits (a new root, an ended session whose answer will
    // never come), as it went with the screen's own outcome before.
    std::weak_ptr<ProgressHud> submitHud_;
    // What a submit sent, the desk's orders read before it and the success
    // pages shown: the ordering session's (its outcome is its record's).
    std::shared_ptr<MCCartSubmitSession> session_;
    MCHarmlessOutcome readOutcome_;  // the read of the desk's orders: a way out of a long wait, no more
};
