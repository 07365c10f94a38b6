#pragma once
// The desk choice ("入座", or "换桌" for an order that has a desk). On top the
// desk entry view (MCSetTableView), below it the store's recommended desks
// in a grid ("常用桌位", "其他桌位"), at the end of the content a wide confirm
// button titled as the screen.
//
// Two modes:
// - Seating an order (orderInfo given, by the segue "toChooseDesk"): confirm
//   sends the seat request with the entered desk under a busy HUD over the
//   whole window (nothing acts, the screen stays until the answer); the
//   button stays disabled until the answer; "00" closes the screen, "03" (handled elsewhere) shows
//   the failure and closes it too, any other code shows the failure and the
//   entered desk stays for another try. No desk entered: "请输入完整的桌位信息".
//   A lost answer (a time-out, a cut connection) is found out by reading
//   the order back: seated at the desk sent, it is the success; else 未查到,
//   the desk stays, and the next confirm reads the order again first. The
//   seat belongs to the order (MCRecordOutcome), as the detail's and the
//   rows' actions do: a desk choice opened again for the order, from the
//   detail or a row, finds a late seat before it sends.
// - Choosing the desk of a new order (the homes): the diner block is left
//   out, and confirm hands the entered desk (or nothing) to
//   finishChooseTableAction, which checks it and closes the screen itself.
//
// A tap on a recommended desk only fills the entry view (type and name).
// The grid ends above the keyboard while one shows.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCOrderingScreens.h"
#include "Classes/order/MCChoiceGridVC.h"
#include "Classes/order/MCChooseDeskFlowLayout.h"
#include "Classes/order/MCDeskInfo.h"
#include "Classes/order/MCOrderInfo.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Classes/order/MCSetTableView.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"

#include <memory>
#include <string>
#include <vector>

class MCChooseTableVC : public MCChoiceGridVC, public MCOrderScreenInput, public MCChooseTableScreen {
public:
    static constexpr const char* kStoryboardIdentifier = "MCChooseTableVC";
    static constexpr const char* kHeaderIdentifier = "deskgroup";

    // A section of the grid: its title and its desks.
    struct DeskSection {
        std::string title;
        std::vector<std::shared_ptr<MCDeskInfo>> desks;
    };

    // Registers the screen in the storyboard "Order" (once).
    static void registerStoryboard();

    MCChooseTableVC() = default;
    ~MCChooseTableVC() override;

    // Set by the opener before the screen loads.
    std::shared_ptr<MCOrderInfo> orderInfo;
    bool isNotShowTopInfoWrapper = false;
    FinishChooseTableAction finishChooseTableAction;
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& info) override { orderInfo = info; }
    void setIsNotShowTopInfoWrapper(bool notShown) override { isNotShowTopInfoWrapper = notShown; }
    void setFinishChooseTableAction(FinishChooseTableAction action) override {
        finishChooseTableAction = std::move(action);
    }

    // The grid's sections (filled once, when the recommended desks answer).
    const std::vector<DeskSection>& dataSource() const { return dataSource_; }
    UICollectionView* recommendTableCollectionView() const { return collectionView_.get(); }
    MCChooseDeskFlowLayout* flowLayout() const { return layout_.get(); }
    MCSetTableView* setTableView() const { return setTableView_.get(); }
    UIButton* confrimBtn() const { return confrimBtn_.get(); }
    // The distance between the grid's bottom and the bottom of the view
    // (the keyboard's height while it shows).
    double collectionBottom = 0;

    void confirmBtnClick();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // UICollectionViewDataSource
    NSInteger numberOfSectionsInCollectionView(UICollectionView&) override;
    NSInteger numberOfItemsInSection(UICollectionView&, NSInteger section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                 const NSIndexPath& indexPath) override;
    // UICollectionViewDelegate
    void didSelectItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) override;

    std::string className() const override { return "MCChooseTableVC"; }

private:
    void loadRecommendDesks();
    void keyboardWillChangeFrame(const NSNotification& notification) override;
    std::optional<std::string> sectionTitle(NSInteger section) const override;

    std::shared_ptr<MCChooseDeskFlowLayout> layout_;
    std::shared_ptr<MCSetTableView> setTableView_;
    std::shared_ptr<UIButton> confrimBtn_;
    std::vector<DeskSection> dataSource_;
    // The desk a seat request sends.
    struct SentDesk {
        std::string deskNo;
        std::string deskType;
    };
    SentDesk deskNow() const;
    // What a seat request carries: the action, the order and the desk.
    static std::string seatContent(const std::string& orderId, const SentDesk& desk);
    void leave();
    // A seat of the order whose answer was lost: the order read back is at
    // the desk sent, or not.
    static bool checkSeated(const std::string& orderId, const SentDesk& sent, MCChangeOutcome::Found found);
    // An order found seated late is sent again as it is now (its status).
    static void takeStatusFound(MCOrderInfo& order);
};
