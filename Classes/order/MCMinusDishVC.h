#pragma once
// Reducing dishes ("退菜"): the order's dish lines by group ("餐位", "主食",
// "菜品", "餐具"), each main line followed by its side lines, with a minus
// button on every main line. Each press takes one portion off that line: its
// count falls, a line with none left leaves the table (a group with no line
// left goes with it), and the line enters the reduce list (once; a further
// press raises its cancellNum). The first press of a line with side dishes
// takes its side lines off the screen and counts them reduced. The submit
// button's title counts what is reduced: "退菜 (0)" at first, then
// "退菜(3)", "退菜(菜品1 配菜2)", "退菜(配菜2)" or "退菜(0)".
//
// Submit: nothing reduced says "暂无减菜". The first press raises the
// confirm list (MCMinusDishSubVC) over a dimmed layer that leaves the bottom
// bar free; a tap on the dimmed area closes it. The second press either opens
// the refund screen 0.1 s later (the store has the function "pay" and the
// diner paid more than was refunded), or sends the reduction without money:
// "00" opens the success page with the reduced lines, "03" (handled
// elsewhere) goes back to the order detail, anything else says
// "退菜失败，请重试" and leaves the list open for another try. Presses while
// the list slides, or while a reduction is on its way, do nothing; an answer
// that comes after the list was closed otherwise ("HideAllAlert") still leads
// on. A lost answer (a time-out, a cut connection) is found out by reading
// the order back: its reduced dishes grown by what was sent is the success
// (the success page, once); else 未查到, the reduce list stays, and the next
// submit reads the order again before it sends. When that earlier reduction
// is found made while the list now holds other counts or dishes, the screen
// names what was reduced and sends nothing, and the screen reloads the order
// so that it offers only what the order still holds; a further submit is a
// new reduction. One found while this screen's own may still arrive (its
// wait stopped) may be another device's: it is named so, never as this
// screen's success (MCOrderReduction). The outcome belongs to the order, not to this screen
// (MCOrderReduction, shared with the refund): a reduce screen opened afresh
// checks a reduction or refund sent earlier for the order first, and asks
// before sending while it may still arrive.
//
// The reduce list holds the very lines pressed: two lines of the same dish
// and attributes stay two entries, each with its own count and id.
//
// The lines are copies of the order's (the order record is not changed);
// the screen stores nothing.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/order/MCMinusDishSuccessInput.h"
#include "Classes/core/MCListPopVC.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderDishFormatGroupData.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderMinusDishCell.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Classes/order/MCReducedDishTable.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIGestureRecognizer.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITableView.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCMinusDishSubVC;

class MCMinusDishVC : public MCBaseVC,
                      public MCOrderScreenInput,
                      public MCReducedDishTable<MCReducedDishTableRoles>,
                      public MCOrderMinusDishCellDelegate,
                      public UIGestureRecognizerDelegate,
                      public MCListPopVCDeleagte {
public:
    static constexpr const char* kStoryboardIdentifier = "MCMinusDishVC";
    static constexpr const char* kRefundSegue = "toRefund";
    static constexpr double kBottomBarHeight = 49;

    // Registers in the storyboard "Order" this screen, its confirm list
    // ("MCMinusDishSubVC"), the refund screen ("MCOrderRefundVC", segue
    // "toRefund") and the success page ("MCMinusDishSuccessVC") (once).
    static void registerStoryboard();

    MCMinusDishVC() = default;
    ~MCMinusDishVC() override;

    // The order to reduce; set before the view loads.
    std::shared_ptr<MCOrderInfo> orderInfo;
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& info) override { orderInfo = info; }

    // The text inside "退菜(%@)" for D dishes and S side dishes reduced.
    static std::string submitCountText(NSInteger dishes, NSInteger sideDishes);

    // ---- state ----
    const Groups& dataSouce() const { return groups(); }
    const MCOrderDetailDishListArray& minusedDishs() const { return minusedDishs_; }
    // The confirm list and the dimmed layer, made on first use.
    const std::shared_ptr<MCMinusDishSubVC>& minusConfirmVC();
    const std::shared_ptr<UIView>& wrapperView();
    const std::shared_ptr<UITapGestureRecognizer>& tapRecognizer() const { return tapRecognizer_; }
    bool isSubmitting() const;

    // ---- outlets ----
    UILabel* deskNameLabel() const { return deskNameLabel_.get(); }
    UIImageView* iconImage() const { return iconImage_.get(); }
    UIButton* submitBtn() const { return submitBtn_.get(); }
    UITableView* tableView() const { return tableView_.get(); }
    UIView* bottomWrapper() const { return bottomWrapper_.get(); }
    UILabel* countLabel() const { return countLabel_.get(); }

    // ---- actions ----
    void submitBtnClick();
    void gestureRecognizerHandler(UIGestureRecognizer& recognizer);

    // ---- screen ----
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;
    std::string className() const override { return "MCMinusDishVC"; }

    // ---- table (sections and headers: MCReducedDishTable) ----
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath&) override;

    // ---- cells, gesture, confirm list ----
    void orderMinusDishCell(MCOrderMinusDishCell& cell, UIButton& didClickMinusBtn) override;
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer& recognizer, UITouch& touch) override;
    std::shared_ptr<UIView> listPopVCPopWrapperView(MCListPopVC& popup) override;

private:
    void loadContent();
    void sendWithoutMoney();
    void closeConfirmListThen(std::function<void()> next);
    void pushSuccessPage();
    void popToOrderDetail();

    MCOrderDetailDishListArray minusedDishs_;
    std::shared_ptr<MCMinusDishSubVC> minusConfirmVC_;
    std::shared_ptr<UIView> wrapperView_;
    std::shared_ptr<UITapGestureRecognizer> tapRecognizer_;
    std::shared_ptr<UILabel> deskNameLabel_, countLabel_;
    std::shared_ptr<UIImageView> iconImage_;
    std::shared_ptr<UIButton> submitBtn_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIView> bottomWrapper_;
    bool refundPending_ = false;
    bool answered_ = false; // the last reduction was answered "00" (the manager told the order screens)
    // The reductions of the order found made by checks when it was loaded
    // (MCOrderReduction::foundCount): one found since, here or on another
    // screen, reloads the order, so that the screen offers only what the
    // order still holds.
    std::uint64_t foundSeen_ = 0;
    bool reloading_ = false;
    void reloadIfReducedElsewhere();
};
