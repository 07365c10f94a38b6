#pragma once
// The order history ("历史订单", "toHistory" of the order list): the store's
// finished and cancelled orders page by page in order cells without actions.
// Page 1 loads on opening as by a pull-down; a pull-down reloads page 1, a
// pull-up asks for the next page. A row opens the order detail.
//
// The page counter moves on only after a "00" reply that brought orders: a
// failed or empty page is asked for again by the next pull-up.

#include "Classes/kits/KQLoadingHud.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/order/MCOrderIndexCell.h"
#include "Classes/order/MCOrderIndexCellFrame.h"
#include "Classes/order/MCOrderManager.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <string>
#include <vector>

class MCOrderHistoryVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    MCOrderHistoryVC() = default;
    ~MCOrderHistoryVC() override;

    // Registers "MCOrderHistoryVC" in the storyboard "Order" with its segue (once).
    static void registerStoryboard();

    void loadView() override;
    void viewDidLoad() override;
    void prepareForSegue(UIStoryboardSegue& segue, const std::any& sender) override;
    std::string className() const override { return "MCOrderHistoryVC"; }

    void setupTableView();
    void setupRefreshView();
    void loadHistoryOrderListWithPage(NSInteger page);

    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

    // ---- state, for tests ----
    UITableView* tableView() const { return tableView_.lock().get(); }
    const std::vector<std::shared_ptr<MCOrderIndexCellFrame>>& dataSource() const { return dataSource_; }
    NSInteger pageIndex() const { return pageIndex_; }
    KQLoadingHud* noticeHudIfMade() const { return noticeHud_.lock().get(); }
    // Requests sent whose replies have not been handled yet.
    int pendingLoads() const { return pending_; }

private:
    void historyReply(NSInteger page, const std::string& code, const MCOrderInfoList& orders);
    KQLoadingHud& noticeHud();

    std::weak_ptr<UITableView> tableView_;
    std::vector<std::shared_ptr<MCOrderIndexCellFrame>> dataSource_;
    NSInteger pageIndex_ = 1;
    int pending_ = 0;
    unsigned generation_ = 0;
    std::weak_ptr<KQLoadingHud> noticeHud_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
