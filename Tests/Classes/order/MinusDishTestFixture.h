#pragma once
// The reduce-dishes screens against the store simulator, reached as staff
// reach them: the order detail of an order the test puts into the simulator,
// its menu, "退菜". One KQNavigationController in a key window; the store
// has the function "pay" unless a test drops it.

#include "Classes/core/MCAccount.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/order/MCMinusDishSubVC.h"
#include "Classes/order/MCMinusDishSuccessVC.h"
#include "Classes/order/MCMinusDishVC.h"
#include "Classes/order/MCOrderDetailVC.h"
#include "Classes/order/MCOrderPopMenu.h"
#include "Classes/order/MCOrderRefundVC.h"
#include "Classes/setting/MCCompanyInfo.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <algorithm>
#include <string>
#include <vector>

namespace minusdish {

using Strings = std::vector<std::string>;

// A dish line as the store server sends it.
inline Json line(const std::string& id, const std::string& name, long long priceFen, long long num,
                 long long groupType = 0, const std::string& attrCombo = "", const std::vector<Json>& sides = {}) {
    Json l = {{"dishListId", id},         {"dishName", name}, {"dishPriceByFen", priceFen},
              {"num", num},               {"originalNum", num}, {"cancellNum", 0},
              {"groupType", groupType},   {"dishType", 0},    {"mainAndCurrentSubPrice", priceFen},
              {"dishUnit", "份"}};
    if (!attrCombo.empty()) l["attrCombo"] = attrCombo;
    if (!sides.empty()) {
        long long withSides = priceFen;
        for (const auto& s : sides) withSides += s.value("dishPriceByFen", 0LL) * s.value("num", 0LL);
        l["subDishList"] = Json(sides);
        l["mainAndCurrentSubPrice"] = withSides;
    }
    return l;
}

// An order being eaten at hall desk 5, with what the diner paid and what was
// refunded before (fen).
// Lists are taken as vectors: a braced list of one Json would be read as a
// copy of that element by some compilers and as a one-element array by others.
inline Json order(const std::string& id, const std::vector<Json>& lines, long long payAmount = 0, long long refundAmount = 0,
                  long long summaryPriceByFen = 0, long long payDiscount = 0) {
    long long total = 0;
    for (const auto& l : lines) total += l.value("mainAndCurrentSubPrice", 0LL) * l.value("num", 0LL);
    return {{"orderId", id},
            {"orderNo", id},
            {"status", "05"},
            {"userPhone", "13912345678"},
            {"deskType", "2"},
            {"deskNo", "5"},
            {"payFlag", payAmount > 0 ? "01" : "03"},
            {"operator", "1"},
            {"print", "1"},
            {"orderCategory", 0},
            {"summaryPriceByFen", summaryPriceByFen ? summaryPriceByFen : total},
            {"totalPrice", total},
            {"payDiscount", payDiscount},
            {"payAmount", payAmount},
            {"refundAmount", refundAmount},
            {"unPayAmount", std::max(0LL, total - payAmount)},
            {"receiveOrderTime", "2016-12-14 11:32:05"},
            {"arrivedTime", "2016-12-14 11:40:00"},
            {"dishList", Json(lines)}};
}

class MinusDishTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions([](MCAccount& a) { a.isDistinguishTable = true; }));
        ASSERT_TRUE(MCAccount::currentAccount()->hasFuncType("pay"));
        UIStoryboard::removeAllRegistrationsForTesting();
        MCOrderDetailVC::registerStoryboard();
        MCMinusDishVC::registerStoryboard();
        root = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(root);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        UIApplication::sharedApplication().setKeyWindow(window);
        testenv::runUntilIdle();
        sim->clearRequests();
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        root.reset();
        detail.reset();
        reduce.reset();
        testenv::advance(5);
        testenv::runUntilIdle();
        UIStoryboard::removeAllRegistrationsForTesting();
    }

    static void dropFunction(const std::string& funType) {
        auto account = MCAccount::currentAccount();
        auto& list = *account->companyFunctionsRight;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& f) { return f->funType == funType; }),
                   list.end());
        account->save();
    }

    // Lets the network answer, then the clock run past slides and fades.
    static void settle(double seconds = 1) {
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(seconds);
        testenv::runUntilIdle();
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
    }

    // The order detail of the order, loaded, on top of the root.
    void openDetail(const std::string& orderId) {
        auto info = std::make_shared<MCOrderInfo>();
        info->orderId = orderId;
        detail = std::dynamic_pointer_cast<MCOrderDetailVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCOrderDetailVC"));
        ASSERT_TRUE(detail);
        detail->setOrderInfo(info);
        nav->pushViewController(detail, true);
        settle();
        ASSERT_FALSE(detail->isLoading());
        ASSERT_TRUE(detail->detailResult());
    }

    // The order put into the simulator, then its reduce screen opened from
    // the detail's menu.
    MCMinusDishVC& openReduce(const Json& order) {
        sim->putOrder(order);
        openDetail(order["orderId"]);
        return reduceFromDetail();
    }
    // The reduce screen opened from the detail's menu.
    MCMinusDishVC& reduceFromDetail() {
        auto item = detail->navigationItem()->rightBarButtonItem();
        if (!item) throw std::runtime_error("the detail has no menu");
        uitest::tap(*item->customView());
        testenv::advance(1);
        auto* menu = dynamic_cast<MCOrderPopMenu*>(detail->popupMenu()->contentView().get());
        if (!menu) throw std::runtime_error("no menu shown");
        uitest::tap(*uitest::findButtonWithTitle(*menu, "退菜"));
        testenv::advance(1);
        auto vc = std::dynamic_pointer_cast<MCMinusDishVC>(nav->topViewController());
        if (!vc) throw std::runtime_error("the reduce screen did not open");
        reduce = vc;
        sim->clearRequests();
        return *vc;
    }

    // The reduce screen's rows: "name|xN|-" (minus button shown) or
    // "name|xN|side", count empty below 2.
    Strings rows() const {
        Strings out;
        UITableView& table = *reduce->tableView();
        for (NSInteger s = 0; s < table.numberOfSections(); ++s)
            for (NSInteger r = 0; r < table.numberOfRowsInSection(s); ++r) {
                auto cell = std::dynamic_pointer_cast<MCOrderMinusDishCell>(
                    reduce->cellForRowAtIndexPath(table, NSIndexPath::indexPathForRow(r, s)));
                std::string text = cell->dishNameLabel()->attributedText()->string() + "|" +
                                   cell->countLabel()->textValue() + "|" + (cell->minusBtn()->isHidden() ? "side" : "-");
                out.push_back(text);
            }
        return out;
    }
    Strings sectionTitles() const {
        Strings out;
        for (const auto& g : reduce->dataSouce()) out.push_back(g->header.value_or(""));
        return out;
    }

    // The cell of the row whose name starts with `name`, on screen.
    MCOrderMinusDishCell& cellOf(const std::string& name) {
        UITableView& table = *reduce->tableView();
        for (NSInteger s = 0; s < table.numberOfSections(); ++s)
            for (NSInteger r = 0; r < table.numberOfRowsInSection(s); ++r) {
                const auto path = NSIndexPath::indexPathForRow(r, s);
                table.scrollToRowAtIndexPath(path, UITableViewScrollPosition::Top, false);
                table.layoutIfNeeded();
                auto* cell = dynamic_cast<MCOrderMinusDishCell*>(table.cellForRowAtIndexPath(path).get());
                if (cell && cell->dish() && cell->dish()->dishName.value_or("").rfind(name, 0) == 0) return *cell;
            }
        throw std::runtime_error("no row " + name);
    }
    // Presses on the minus button of the row.
    void minus(const std::string& name, int times = 1) {
        for (int i = 0; i < times; ++i) {
            MCOrderMinusDishCell& cell = cellOf(name);
            uitest::tap(*cell.minusBtn());
        }
    }
    // A press on the minus button of the line with that id.
    void minusLine(const std::string& dishListId) {
        UITableView& table = *reduce->tableView();
        for (NSInteger s = 0; s < table.numberOfSections(); ++s)
            for (NSInteger r = 0; r < table.numberOfRowsInSection(s); ++r) {
                const auto path = NSIndexPath::indexPathForRow(r, s);
                table.scrollToRowAtIndexPath(path, UITableViewScrollPosition::Top, false);
                table.layoutIfNeeded();
                auto* cell = dynamic_cast<MCOrderMinusDishCell*>(table.cellForRowAtIndexPath(path).get());
                if (cell && cell->dish() && cell->dish()->dishListId == dishListId) {
                    uitest::tap(*cell->minusBtn());
                    return;
                }
            }
        throw std::runtime_error("no line " + dishListId);
    }
    std::string submitTitle() const { return reduce->submitBtn()->titleForState(UIControlStateNormal).value_or(""); }
    void submit() { uitest::tap(*reduce->submitBtn()); }
    MCMinusDishSubVC& confirmList() const { return *reduce->minusConfirmVC(); }

    // The reduce requests the simulator received: each one's form and its
    // reduceInfo as "dishListId:reduceNum".
    struct SentReduction {
        Json params;
        Strings lines;
    };
    std::vector<SentReduction> reductions() const {
        std::vector<SentReduction> out;
        for (const auto& r : sim->requestsTo("/order/entReduceDishes.action")) {
            SentReduction s{r["params"], {}};
            const Json data = Json::parse(s.params.value("dishData", "{}"));
            for (const auto& l : data["reduceInfo"])
                s.lines.push_back(l.value("dishListId", "") + ":" + std::to_string(l.value("reduceNum", 0)));
            out.push_back(s);
        }
        return out;
    }
    // An order as the simulator keeps it now.
    Json simOrder(const std::string& orderId) const {
        Json orders = sim->state("/orderStores/E1001/orders");
        for (const auto& o : orders)
            if (o.value("orderId", "") == orderId) return o;
        return Json();
    }

    template <class T>
    std::shared_ptr<T> topAs() const {
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    // The latest HUD that showed the text at some time (nullptr when none).
    static std::shared_ptr<ProgressHud::LogEntry> hudWith(const std::string& text) {
        const auto& log = ProgressHud::log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (std::find((*it)->texts.begin(), (*it)->texts.end(), text) != (*it)->texts.end()) return *it;
        return nullptr;
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<MCBaseVC> root;
    std::shared_ptr<MCOrderDetailVC> detail;
    std::shared_ptr<MCMinusDishVC> reduce;
};

} // namespace minusdish
