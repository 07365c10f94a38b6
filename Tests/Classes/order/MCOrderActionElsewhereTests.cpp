// An order action whose wait the person stopped on the order detail (不再等待,
// 未查到), made by the server only after they went back to the order list or
// the search result, then done again there: the row's action finds the late
// one, shows the success and sends nothing, and the rows show the order as it
// is now. Real screens in the program's sliding navigation controller: the
// list, the search, the detail and the desk choice.

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/order/MCChooseTableVC.h"
#include "Classes/order/MCGatheringVC.h"
#include "Classes/order/MCOrderPopMenu.h"
#include "Classes/order/MCOrderRemarkVC.h"
#include "Classes/order/MCOrderDetailInfoCell.h"
#include "Classes/order/MCOrderDetailVC.h"
#include "Classes/order/MCOrderDishFooterFrame.h"
#include "Classes/order/MCOrderDishGroup.h"
#include "Classes/order/MCOrderReadBack.h"
#include "Classes/order/MCOrderIndexCell.h"
#include "Classes/order/MCOrderIndexVC.h"
#include "Classes/order/MCOrderSearchVC.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/order/OrderScreensTestFixture.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/support/UITestDriver.h"
#include "Tests/support/WindowPicture.h"

#include <cstdlib>
#include <functional>

namespace {

enum class Action { Leave, Seat, SeatAtDesk };

const char* nameOf(Action a) {
    switch (a) {
    case Action::Leave: return "离店";
    case Action::Seat: return "入座";
    case Action::SeatAtDesk: return "入座 at a desk";
    }
    return "?";
}

class MCOrderActionElsewhereTest : public CoreTest {
protected:
    void TearDown() override {
        closeWindow();
        UIStoryboard::removeAllRegistrationsForTesting();
    }
    void closeWindow() {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        list.reset();
        search.reset();
        nav.reset();
        testenv::runUntilIdle();
    }

    static void registerScreens() {
        UIStoryboard::removeAllRegistrationsForTesting();
        MCOrderIndexVC::registerStoryboard();
        MCOrderSearchVC::registerStoryboard();
        MCOrderDetailVC::registerStoryboard();
        MCChooseTableVC::registerStoryboard();
        MCOrderRemarkVC::registerStoryboard();
        MCGatheringVC::registerStoryboard();
        auto sb = UIStoryboard::storyboardWithName("Order");
        for (const char* id : {"MCChangePriceDetailVC", "MCMerchantMenuVC", "MCOrderHistoryVC", "MCMinusDishVC",
                               "MCMinusDishSuccessVC"}) {
            const std::string name = id;
            sb->registerViewController(name, [name] { return std::make_shared<FakeOrderScreen>(name); });
        }
    }

    // A fresh store whose desks are told apart or not, and the order list in
    // the program's navigation controller.
    void openList(bool desks) {
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions([desks](MCAccount& a) { a.isDistinguishTable = desks; }));
        registerScreens();
        list = std::dynamic_pointer_cast<MCOrderIndexVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateInitialViewController());
        ASSERT_TRUE(list);
        nav = std::make_shared<KQNavigationController>(list);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        UIApplication::sharedApplication().setKeyWindow(window);
        ASSERT_TRUE(testenv::runUntil([&] { return !list->isLoading(); }));
        testenv::runUntilIdle();
    }
    // The search, opened from the list, showing what `typed` finds.
    void openSearch(const std::string& typed) {
        list->toSearchBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        slide();
        search = std::dynamic_pointer_cast<MCOrderSearchVC>(nav->topViewController());
        ASSERT_TRUE(search);
        uitest::typeText(*search->searchField(), typed);
        uitest::pressReturn(*search->searchField());
        ASSERT_TRUE(rowsSettled());
    }
    // The list of a store whose desks are not told apart, and the search
    // for 0003 over it when `fromSearch`.
    void openRows(bool fromSearch) {
        ASSERT_NO_FATAL_FAILURE(openList(false));
        if (fromSearch) {
            ASSERT_NO_FATAL_FAILURE(openSearch("0003"));
        }
    }
    // Back from the detail on top to the rows, both the rows and the list
    // below them settled.
    void backToRows(std::shared_ptr<MCOrderDetailVC>& detail) {
        nav->popViewControllerAnimated(true);
        slide();
        detail.reset();
        ASSERT_TRUE(rowsSettled());
        ASSERT_TRUE(testenv::runUntil([&] { return !list->isLoading(); }));
        testenv::runUntilIdle();
    }
    // Lets a push or a pop slide to its end.
    static void slide() {
        testenv::advance(KQNavigationController::kPushDuration + 0.05);
        testenv::runUntilIdle();
    }

    UIViewController* rowsScreen() const {
        return search ? static_cast<UIViewController*>(search.get()) : static_cast<UIViewController*>(list.get());
    }
    const std::vector<std::shared_ptr<MCOrderIndexCellFrame>>& rows() const {
        return search ? search->dataSource() : list->dataSource();
    }
    bool rowsSettled() {
        const bool ok = testenv::runUntil([&] { return search ? !search->isSearching() : !list->isLoading(); });
        testenv::runUntilIdle();
        return ok;
    }
    std::shared_ptr<MCOrderIndexCellFrame> rowOf(const std::string& orderId) const {
        for (const auto& f : rows())
            if (f->orderInfo()->orderId == orderId) return f;
        return nullptr;
    }
    // The cell showing the order, scrolled into sight.
    MCOrderIndexCell& cell(const std::string& orderId) {
        const auto& all = rows();
        NSInteger row = -1;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->orderInfo()->orderId == orderId) row = static_cast<NSInteger>(i);
        if (row < 0) throw std::runtime_error("no row shows order " + orderId);
        UITableView& table = search ? *search->tableView() : *list->tableView();
        const auto path = NSIndexPath::indexPathForRow(row, 0);
        table.scrollToRowAtIndexPath(path, UITableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        auto* c = dynamic_cast<MCOrderIndexCell*>(table.cellForRowAtIndexPath(path).get());
        if (!c) throw std::runtime_error("no cell for order " + orderId);
        return *c;
    }
    std::string rightTitle(const std::string& orderId) const {
        const auto f = rowOf(orderId);
        return f ? f->fRightBtnTitleText().value_or("") : "<no row>";
    }

    // The detail's header row.
    static MCOrderDetailInfoCell& header(MCOrderDetailVC& detail) {
        UITableView& table = *detail.tableView();
        const auto path = NSIndexPath::indexPathForRow(0, 0);
        table.scrollToRowAtIndexPath(path, UITableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        auto* c = dynamic_cast<MCOrderDetailInfoCell*>(table.cellForRowAtIndexPath(path).get());
        if (!c) throw std::runtime_error("no header row");
        return *c;
    }
    // The desk choice on top, with its desks loaded: a hall desk typed, confirmed.
    void seatAtDesk(const std::string& desk) {
        slide();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        auto chooser = std::dynamic_pointer_cast<MCChooseTableVC>(nav->topViewController());
        ASSERT_TRUE(chooser) << "the desk choice did not open";
        testenv::advance(2);
        testenv::runUntilIdle();
        uitest::typeText(*chooser->setTableView()->hallNameTextField(), desk);
        uitest::tap(*chooser->confrimBtn());
        testenv::runUntilIdle();
    }

    // The detail opened from the order's row and loaded, its action tapped (at
    // a desk: `desk` chosen) and held by the server, 不再等待 (未查到: still
    // held); back to the rows, the pop slid, and the server acts meanwhile.
    // (`tap`, when given, taps the action in place of the header's right
    // button.)
    void leaveHeldOnTheDetail(const std::string& orderId, const std::string& path, const char* desk,
                              const std::function<bool()>& acted,
                              const std::function<void(MCOrderDetailVC&)>& tap = nullptr) {
        UIViewController* rowScreen = rowsScreen();
        auto detail = openDetailFromRow(orderId);
        ASSERT_TRUE(detail);
        sim->overridePath(path, {{"delayMs", 600000}, {"times", 1}});
        if (tap)
            tap(*detail);
        else
            uitest::tap(*header(*detail).rightBtn());
        if (desk) {
            ASSERT_NO_FATAL_FAILURE(seatAtDesk(desk));
        }
        ASSERT_TRUE(heldreply::waitForRequests(*sim, path));
        ASSERT_TRUE(testenv::runUntil([&] { return sim->held() == 1; }));
        unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
        EXPECT_TRUE(heldreply::hudThatShowed(MCChangeOutcome::kNotFound));
        unknownoutcome::settle();

        nav->popToViewController(rowScreen->shared_from_this(), true);
        slide();
        detail.reset();
        ASSERT_EQ(nav->topViewController().get(), rowScreen);
        ASSERT_TRUE(rowsSettled());
        unknownoutcome::releaseUntilActed(*sim, acted);
    }

    // The detail opened from the order's row, slid in and loaded (nullptr
    // when it did not open).
    std::shared_ptr<MCOrderDetailVC> openDetailFromRow(const std::string& orderId) {
        uitest::tapAt(cell(orderId), CGPoint{315, 48});
        slide();
        auto detail = std::dynamic_pointer_cast<MCOrderDetailVC>(nav->topViewController());
        if (!detail) return nullptr;
        EXPECT_TRUE(testenv::runUntil([&] { return !detail->isLoading(); }));
        testenv::advance(2);
        testenv::runUntilIdle();
        return detail;
    }
    // 取消订单 from the detail's menu, confirmed with 立即取消.
    void cancelOn(MCOrderDetailVC& detail) {
        auto item = detail.navigationItem()->rightBarButtonItem();
        auto* more = item ? dynamic_cast<UIButton*>(item->customView().get()) : nullptr;
        ASSERT_TRUE(more) << "no menu";
        uitest::tap(*more);
        testenv::advance(1);
        auto* menu = detail.popupMenu() ? dynamic_cast<MCOrderPopMenu*>(detail.popupMenu()->contentView().get()) : nullptr;
        ASSERT_TRUE(menu);
        UIButton* cancel = uitest::findButtonWithTitle(*menu, "取消订单");
        ASSERT_TRUE(cancel);
        uitest::tap(*cancel);
        testenv::advance(1);
        auto* alert = uitest::findFirst<MCAlertView>(*window, true);
        ASSERT_TRUE(alert);
        uitest::tap(*alert->leftBtn());
    }
    // The server changes the order behind the screens' backs (a late landing,
    // another device): `fields` over the order as the simulator holds it.
    void changeOnServer(const std::string& orderId, const Json& fields) {
        const Json orders = sim->state("/orderStores/E1001/orders");
        for (Json o : orders) {
            if (o.value("orderId", "") != orderId) continue;
            o.update(fields);
            sim->putOrder(o);
            return;
        }
        FAIL() << "no order " << orderId;
    }
    // Another device adds 土笋冻×1 (15.00) to the order: a new batch, unpaid,
    // as the server's 加菜 makes it.
    void dishesAddedElsewhere(const std::string& orderId) {
        const Json orders = sim->state("/orderStores/E1001/orders");
        for (Json o : orders) {
            if (o.value("orderId", "") != orderId) continue;
            Json& subs = o["subOrderList"];
            if (!subs.is_array()) subs = Json::array();
            const std::string subId = orderId + "-" + std::to_string(subs.size() + 1);
            subs.push_back({{"orderId", subId},
                            {"parentOrderId", orderId},
                            {"print", "0"},
                            {"payFlag", "03"},
                            {"status", o.value("status", "")},
                            {"operator", "0"},
                            {"remark", ""},
                            {"createTime", o.value("updateTime", "")},
                            {"receiveOrderTime", o.value("updateTime", "")},
                            {"summaryPriceByFen", 1500},
                            {"block", Json::array()},
                            {"dishList",
                             Json::array({{{"dishListId", "L9901"},
                                           {"dishName", "土笋冻"},
                                           {"dishPriceByFen", 1500},
                                           {"num", 1},
                                           {"originalNum", 1},
                                           {"cancellNum", 0},
                                           {"groupType", 0},
                                           {"dishType", 0},
                                           {"isCanDelete", true},
                                           {"dishUnit", "份"},
                                           {"mainAndCurrentSubPrice", 1500},
                                           {"orderId", subId}}})}});
            for (const char* total : {"summaryPriceByFen", "totalPrice", "unPayAmount"})
                o[total] = o.value(total, 0LL) + 1500;
            o["payFlag"] = "02";
            sim->putOrder(o);
            return;
        }
        FAIL() << "no order " << orderId;
    }
    // What the order's row offers on its two action buttons ("" without a row
    // or without its buttons).
    static std::string actionsOf(const std::vector<std::shared_ptr<MCOrderIndexCellFrame>>& rows,
                                 const std::string& orderId) {
        for (const auto& f : rows) {
            if (f->orderInfo()->orderId != orderId) continue;
            if (!f->showBottomGroup()) return "";
            return f->fLeftBtnTitleText().value_or("") + "|" + f->fRightBtnTitleText().value_or("");
        }
        return "";
    }
    // Saves the window's picture as NAME.png into the folder MC_ORDERFOLLOW_PICTURES names.
    void savePicture(const std::string& name) {
        const char* dir = std::getenv("MC_ORDERFOLLOW_PICTURES");
        if (!dir) return;
        testenv::advance(1);
        testenv::runUntilIdle();
        uitest::windowPicture(window).save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
    }

    std::string orderField(const std::string& orderId, const std::string& field) const {
        const Json orders = sim->state("/orderStores/E1001/orders");
        for (const auto& o : orders)
            if (o.value("orderId", "") == orderId) return o.value(field, "");
        return "";
    }

    static size_t shown(const std::string& text) {
        size_t n = 0;
        for (const auto& entry : ProgressHud::log())
            n += static_cast<size_t>(std::count(entry->texts.begin(), entry->texts.end(), text));
        return n;
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<MCOrderIndexVC> list;
    std::shared_ptr<MCOrderSearchVC> search;
};

// 离店, 入座 and 入座 at a desk held on the detail, 不再等待 (未查到: the server
// still holds it), back to the list or the search result (the pops slide),
// the server acts, and the person does it again from the row (at a desk: the
// desk choice again, the same desk). The row's check finds the late action:
// its success (the desk choice closes), nothing sent again, no failure text,
// and the rows reload: the row no longer offers what was done.
TEST_F(MCOrderActionElsewhereTest, AnActionLeftOnTheDetailAndDoneAgainFromARowAfterALateLandingIsTheSuccess) {
    struct Case {
        Action action;
        bool fromSearch;
    };
    const std::vector<Case> cases = {
        {Action::Leave, false}, {Action::Leave, true},      {Action::Seat, false},
        {Action::Seat, true},   {Action::SeatAtDesk, false}, {Action::SeatAtDesk, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.action)) + (c.fromSearch ? ", from the search" : ", from the list"));
        const bool leave = c.action == Action::Leave;
        const std::string orderId = leave ? "201612140004" : "201612140001";
        const std::string path = leave                       ? "/order/entRockOver.action"
                                 : c.action == Action::Seat ? "/order/getQueueNumber.action"
                                                            : "/order/saveSeatInfo.action";
        const std::string staleTitle = leave ? "离店" : "入座";
        const std::string failure = leave ? "离店操作失败，请稍候再试" : "操作失败，请稍候再试";
        auto acted = [&] {
            const std::string status = orderField(orderId, "status");
            if (leave) return status == "06";
            if (c.action == Action::SeatAtDesk) return status == "05" && orderField(orderId, "deskNo") == "2";
            return status == "05";
        };
        ASSERT_NO_FATAL_FAILURE(openList(c.action == Action::SeatAtDesk));
        if (c.fromSearch) {
            ASSERT_NO_FATAL_FAILURE(openSearch(leave ? "0004" : "0001"));
        }
        ASSERT_EQ(rightTitle(orderId), staleTitle);
        UIViewController* rowScreen = rowsScreen();
        // The detail, opened from the row; the action held, then 不再等待. Back
        // to the rows, which still show the order as it was; the server acts
        // meanwhile.
        ASSERT_NO_FATAL_FAILURE(
            leaveHeldOnTheDetail(orderId, path, c.action == Action::SeatAtDesk ? "2" : nullptr, acted));
        ASSERT_EQ(rightTitle(orderId), staleTitle) << "nothing told the rows yet";

        // Done again from the row.
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        uitest::tap(*cell(orderId).rightBtn());
        if (c.action == Action::SeatAtDesk) {
            ASSERT_NO_FATAL_FAILURE(seatAtDesk("2"));
        }
        unknownoutcome::settle();
        slide();
        ASSERT_TRUE(rowsSettled());

        EXPECT_TRUE(sim->requestsTo(path).empty()) << "sent again";
        EXPECT_FALSE(sim->requestsTo("/order/queryOrderInfoToEnt.action").empty()) << "not checked first";
        EXPECT_EQ(shown(failure), 0u);
        EXPECT_EQ(shown(MCChangeOutcome::kNotFound), 0u);
        EXPECT_EQ(shown(MCChangeOutcome::kCannotTell), 0u);
        EXPECT_EQ(nav->topViewController().get(), rowScreen) << "the desk choice stays";
        EXPECT_NE(rightTitle(orderId), staleTitle) << "the rows were not reloaded";
        if (!leave) {
            EXPECT_EQ(rightTitle(orderId), "离店"); // seated: 就餐中
        } else if (!c.fromSearch) {
            EXPECT_FALSE(rowOf(orderId)); // finished orders leave the current list
        }
        if (c.action == Action::SeatAtDesk) {
            EXPECT_EQ(orderField(orderId, "deskNo"), "2");
        }
        if (const char* out = std::getenv("MC_FINDING_PICTURE"); out && leave && c.fromSearch) {
            testenv::advance(1);
            testenv::runUntilIdle();
            uitest::windowPicture(window).save(QString::fromStdString(out));
        }
        closeWindow();
    }
}

// 入座 at desk 2 held on the detail's desk choice, 不再等待, back to the list;
// the server seats the order late; from the row the person chooses another
// desk, 5. The check finds the late seat, says so (上次提交已保存) and sends
// desk 5 as its own request for the order as it is now (seated), which the
// server takes: the desk chosen is kept, no failure.
TEST_F(MCOrderActionElsewhereTest, AnotherDeskChosenFromARowAfterALateSeatIsSentForTheSeatedOrder) {
    const std::string orderId = "201612140001", kSeat = "/order/saveSeatInfo.action";
    ASSERT_NO_FATAL_FAILURE(openList(true));
    ASSERT_NO_FATAL_FAILURE(
        leaveHeldOnTheDetail(orderId, kSeat, "2", [&] { return orderField(orderId, "deskNo") == "2"; }));

    sim->clearRequests();
    ProgressHud::resetLogForTesting();
    uitest::tap(*cell(orderId).rightBtn());
    ASSERT_NO_FATAL_FAILURE(seatAtDesk("5"));
    unknownoutcome::noteBeforeTheCorrection();
    unknownoutcome::settle();
    slide();
    ASSERT_TRUE(rowsSettled());
    EXPECT_EQ(shown(MCChangeOutcome::kEarlierSaved + "\n请稍候..."), 1u);
    const auto seats = sim->requestsTo(kSeat);
    ASSERT_EQ(seats.size(), 1u);
    EXPECT_EQ(seats[0]["params"].value("deskNo", ""), "5");
    EXPECT_EQ(seats[0]["params"].value("orderStatus", ""), "05");
    EXPECT_EQ(orderField(orderId, "deskNo"), "5");
    EXPECT_EQ(shown("操作失败，请稍候再试"), 0u);
    EXPECT_EQ(nav->topViewController(), list);
    EXPECT_EQ(rightTitle(orderId), "离店");
}

// 取消订单 held on the detail, 不再等待 (未查到), back to the list or the
// search result, and the server cancels late. The rows still show the order
// being eaten, with 加菜 and 收款, until something reads it: the detail,
// opened afresh from the row, reads it cancelled and tells the screens
// showing it, so back on the rows (and on the list under the search) the
// order no longer offers 加菜 or 收款.
TEST_F(MCOrderActionElsewhereTest, ALateCancelFoundByTheDetailOpenedAfreshTakesTheRowsActionsAway) {
    const std::string orderId = "201612140003", kCancel = "/order/entCancleOrder.action";
    for (const bool fromSearch : {false, true}) {
        SCOPED_TRACE(fromSearch ? "from the search" : "from the list");
        ASSERT_NO_FATAL_FAILURE(openRows(fromSearch));
        ASSERT_EQ(actionsOf(rows(), orderId), "加菜|收款");
        ASSERT_NO_FATAL_FAILURE(leaveHeldOnTheDetail(
            orderId, kCancel, nullptr, [&] { return orderField(orderId, "status") == "10"; },
            [&](MCOrderDetailVC& detail) { cancelOn(detail); }));
        ASSERT_EQ(actionsOf(rows(), orderId), "加菜|收款") << "nothing has read the order yet";

        auto detail = openDetailFromRow(orderId);
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->title(), "已取消");
        ASSERT_NO_FATAL_FAILURE(backToRows(detail));

        EXPECT_EQ(actionsOf(rows(), orderId), "") << "the rows still act on the cancelled order";
        EXPECT_EQ(actionsOf(list->dataSource(), orderId), "") << "the list under the search";
        EXPECT_EQ(sim->requestsTo(kCancel).size(), 1u);
        if (!fromSearch && !list->dataSource().empty()) {
            list->tableView()->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0), UITableViewScrollPosition::Top,
                                                      false);
            savePicture("list-after-late-cancel");
        }
        closeWindow();
    }
}

// A row still showing the order being eaten and unpaid after it was
// cancelled, finished or paid in full elsewhere: its 收款 opens 在线收款,
// whose 收款 reads the order first and asks for no payment code; the rows are
// told and no longer offer 加菜 or 收款 for an order that ended, and know a
// paid one paid (a staff order being eaten keeps both buttons). An order
// still being eaten and unpaid gets its code after the read.
TEST_F(MCOrderActionElsewhereTest, CollectingOnAStaleRowReadsTheOrderBeforeAskingForACode) {
    const std::string orderId = "201612140003", kCode = "/order/qrCode.action",
                      kDetail = "/order/queryOrderInfoToEnt.action";
    struct Case {
        const char* name;
        Json change;        // the order as the server holds it now
        bool fromSearch;
        const char* said;   // "" for the code page
        const char* actionsAfter;
    };
    const std::vector<Case> cases = {
        {"cancelled", {{"status", "10"}}, false, "订单现为已取消，不能收款", ""},
        {"finished", {{"status", "06"}}, true, "订单现为已完成，不能收款", ""},
        {"paid", {{"payFlag", "01"}, {"unPayAmount", 0}, {"payAmount", 20200}}, false, "订单现为已付清，不能收款",
         "加菜|收款"},
        {"paid, from the search", {{"payFlag", "01"}, {"unPayAmount", 0}, {"payAmount", 20200}}, true,
         "订单现为已付清，不能收款", "加菜|收款"},
        {"still unpaid", {{"status", "05"}}, false, "", "加菜|收款"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openRows(c.fromSearch));
        UIViewController* rowScreen = rowsScreen();
        ASSERT_EQ(actionsOf(rows(), orderId), "加菜|收款");
        ASSERT_EQ(rowOf(orderId)->orderInfo()->payFlag.value_or(""), "02");
        ASSERT_NO_FATAL_FAILURE(changeOnServer(orderId, c.change));
        sim->clearRequests();
        ProgressHud::resetLogForTesting();

        uitest::tap(*cell(orderId).rightBtn());
        slide();
        auto gathering = std::dynamic_pointer_cast<MCGatheringVC>(nav->topViewController());
        ASSERT_TRUE(gathering);
        uitest::tap(*gathering->gatheringBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
        slide();

        EXPECT_EQ(sim->requestsTo(kDetail).size(), 1u) << "the order was not read first";
        if (*c.said) {
            EXPECT_TRUE(sim->requestsTo(kCode).empty()) << "a payment code asked for a closed order";
            EXPECT_TRUE(heldreply::hudThatShowed(c.said));
            EXPECT_EQ(nav->topViewController().get(), gathering.get()) << "no code page";
        } else {
            EXPECT_EQ(sim->requestsTo(kCode).size(), 1u);
            EXPECT_TRUE(sim->pathsInOrder({kDetail, kCode}) == (std::vector<std::string>{kDetail, kCode}));
            ASSERT_TRUE(nav->topViewController());
            EXPECT_EQ(nav->topViewController()->className(), "MCGatheringCodeVC");
        }
        testenv::advance(3);
        nav->popToViewController(rowScreen->shared_from_this(), true);
        slide();
        gathering.reset();
        ASSERT_TRUE(rowsSettled());
        EXPECT_EQ(actionsOf(rows(), orderId), c.actionsAfter);
        if (c.change.contains("payFlag")) {
            const auto row = rowOf(orderId);
            ASSERT_TRUE(row);
            EXPECT_EQ(row->orderInfo()->payFlag.value_or(""), "01") << "the rows still show the order unpaid";
        }
        closeWindow();
    }
}

// The remarks opened from a row that shows an old note (the server took
// 打包带走 and the note A1 since, a late landing the rows did not see): the
// screen shows the note and the label the server holds, and 保存 there
// keeps them rather than write the row's old note back.
TEST_F(MCOrderActionElsewhereTest, TheRemarksFromAStaleRowShowTheNoteAndLabelTheServerHolds) {
    const std::string orderId = "201612140003", kNotes = "/order/addOrModifyOrderNotes.action";
    for (const bool fromSearch : {false, true}) {
        SCOPED_TRACE(fromSearch ? "from the search" : "from the list");
        ASSERT_NO_FATAL_FAILURE(openRows(fromSearch));
        ASSERT_EQ(rowOf(orderId)->orderInfo()->note.value_or(""), "客人自带酒水");
        ASSERT_NO_FATAL_FAILURE(
            changeOnServer(orderId, {{"note", "A1"}, {"servingId", "S2"}, {"servingInfo", "打包带走"}}));
        sim->clearRequests();

        cell(orderId).remarkBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        slide();
        auto remarks = std::dynamic_pointer_cast<MCOrderRemarkVC>(nav->topViewController());
        ASSERT_TRUE(remarks);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        testenv::runUntilIdle();
        ASSERT_TRUE(remarks->textView());
        EXPECT_EQ(remarks->textView()->text(), "A1");
        ASSERT_TRUE(remarks->currentSelectedIndexPath());
        EXPECT_EQ(remarks->currentSelectedIndexPath()->row, 1); // 打包带走
        if (!fromSearch) savePicture("remarks-from-stale-row");

        ASSERT_TRUE(remarks->saveItem() && remarks->saveItem()->isEnabled());
        const auto barButtons = nav->navigationBar()->rightViews();
        ASSERT_FALSE(barButtons.empty());
        auto* save = dynamic_cast<UIButton*>(barButtons.front().get());
        ASSERT_TRUE(save);
        uitest::tap(*save);
        unknownoutcome::settle();
        slide();
        ASSERT_EQ(sim->requestsTo(kNotes).size(), 1u);
        EXPECT_EQ(sim->requestsTo(kNotes)[0]["params"].value("note", ""), "A1");
        EXPECT_EQ(sim->requestsTo(kNotes)[0]["params"].value("servingId", ""), "S2");
        EXPECT_EQ(orderField(orderId, "note"), "A1");
        ASSERT_TRUE(rowsSettled());
        ASSERT_TRUE(rowOf(orderId));
        EXPECT_EQ(rowOf(orderId)->orderInfo()->note.value_or(""), "A1") << "the rows kept the old note";
        closeWindow();
    }
}

// A note or an amount changed behind the rows' backs (a remark or dishes
// that landed late): the detail opened afresh from a search row reads the
// order otherwise than the row held it and tells the screens showing it, so
// back on the search (and on the list below it) the rows show the order as
// the server holds it.
TEST_F(MCOrderActionElsewhereTest, TheDetailOpenedAfreshFromAStaleRowBringsItsNoteAndAmountUpToDate) {
    const std::string orderId = "201612140003";
    struct Case {
        const char* name;
        Json changed;
        std::function<std::string(const MCOrderInfo&)> shown;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the note", {{"note", "A1"}}, [](const MCOrderInfo& o) { return o.note.value_or(""); }, "A1"},
        {"the amount", {{"summaryPriceByFen", 23200}},
         [](const MCOrderInfo& o) { return std::to_string(o.summaryPriceByFen ? o.summaryPriceByFen->longLongValue() : -1); },
         "23200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(openRows(true));
        ASSERT_NO_FATAL_FAILURE(changeOnServer(orderId, c.changed));
        ASSERT_NE(c.shown(*rowOf(orderId)->orderInfo()), c.expected);

        auto detail = openDetailFromRow(orderId);
        ASSERT_TRUE(detail);
        ASSERT_NO_FATAL_FAILURE(backToRows(detail));
        ASSERT_TRUE(rowOf(orderId));
        EXPECT_EQ(c.shown(*rowOf(orderId)->orderInfo()), c.expected) << "the search row";
        for (const auto& f : list->dataSource()) {
            if (f->orderInfo()->orderId == orderId) {
                EXPECT_EQ(c.shown(*f->orderInfo()), c.expected) << "the list row";
            }
        }
        closeWindow();
    }
}


// 离店 on an order paid in full (已付清, no 收款) to which another device has
// added a batch, unpaid: the order is read first, from the detail, a list
// row or a search row. Read with another total and pay state, nothing is
// sent; the person is told the order changed, and every screen showing it
// reloads: the detail shows the batch, the new total, 加菜未支付 and 收款, the
// rows offer 收款 where they offered 离店. A 离店 on the detail as it is now
// is sent.
TEST_F(MCOrderActionElsewhereTest, LeaveReadsTheOrderFirstAndABatchAddedElsewhereShowsWhatIsOwedInstead) {
    const std::string orderId = "201612140004", kLeave = "/order/entRockOver.action",
                      kDetail = "/order/queryOrderInfoToEnt.action";
    enum class From { Detail, List, Search };
    for (const From from : {From::Detail, From::List, From::Search}) {
        SCOPED_TRACE(from == From::Detail ? "the detail" : from == From::List ? "a list row" : "a search row");
        ASSERT_NO_FATAL_FAILURE(openList(false));
        if (from == From::Search) {
            ASSERT_NO_FATAL_FAILURE(openSearch("0004"));
        }
        ASSERT_EQ(rightTitle(orderId), "离店");
        std::shared_ptr<MCOrderDetailVC> detail;
        if (from == From::Detail) {
            detail = openDetailFromRow(orderId);
            ASSERT_TRUE(detail);
            ASSERT_EQ(header(*detail).payStatusLabel()->textValue(), "已付清");
            ASSERT_EQ(header(*detail).leftBtn()->titleForState(UIControlStateNormal).value_or(""), "");
        }
        ASSERT_NO_FATAL_FAILURE(dishesAddedElsewhere(orderId));
        sim->clearRequests();
        ProgressHud::resetLogForTesting();

        if (detail)
            uitest::tap(*header(*detail).rightBtn());
        else
            uitest::tap(*cell(orderId).rightBtn());
        unknownoutcome::settle();
        ASSERT_TRUE(rowsSettled());

        EXPECT_TRUE(sim->requestsTo(kLeave).empty()) << "离店 sent over an order that owes money";
        EXPECT_FALSE(sim->requestsTo(kDetail).empty()) << "the order was not read first";
        EXPECT_EQ(orderField(orderId, "status"), "05");
        EXPECT_EQ(shown(kMCOrderUpdatedCheckFirst), 1u);
        EXPECT_EQ(shown("离店操作失败，请稍候再试"), 0u);
        EXPECT_EQ(rightTitle(orderId), "收款") << "the rows still offer 离店";
        EXPECT_EQ(actionsOf(list->dataSource(), orderId), actionsOf(rows(), orderId)) << "the list under the search";
        if (!detail) {
            closeWindow();
            continue;
        }
        ASSERT_TRUE(testenv::runUntil([&] { return !detail->isLoading(); }));
        testenv::runUntilIdle();
        MCOrderDetailInfoCell& shownNow = header(*detail);
        EXPECT_EQ(shownNow.payStatusLabel()->textValue(), "加菜未支付");
        EXPECT_EQ(shownNow.leftBtn()->titleForState(UIControlStateNormal).value_or(""), "收款");
        std::string total;
        for (const auto& g : detail->dataSource())
            if (auto* dishes = dynamic_cast<MCOrderDishGroup*>(g.get()); dishes && dishes->isLast && dishes->footerFrame)
                total = dishes->footerFrame->fTotalAmountText().value_or("");
        EXPECT_NE(total.find("170.00"), std::string::npos) << total;
        savePicture("leave-after-dishes-added-elsewhere");

        // The detail as the server holds it: 离店 goes.
        sim->clearRequests();
        uitest::tap(*header(*detail).rightBtn());
        unknownoutcome::settle();
        EXPECT_EQ(sim->requestsTo(kLeave).size(), 1u);
        EXPECT_EQ(orderField(orderId, "status"), "06");
        detail.reset();
        closeWindow();
    }
}

} // namespace
