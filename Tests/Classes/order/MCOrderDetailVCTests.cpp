// The order detail against the store simulator: for every order status and
// pay state the title, sections, bottom bar, menu, header row and time rows;
// the actions (cancel, seat, leave, collect) reaching the simulator and the
// reload showing the new state; the screens it opens and what it hands them;
// a failed reload keeping the rows; overlapping loads (the latest wins); the
// printer-test mode and the back step.

#include "Classes/core/MCAccount.h"
#include "Tests/support/SendPermitForTesting.h"
#include "Classes/core/MCAlertView.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KQButtonGroup.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/NSObject+KTKeyValues.h"
#include "Classes/order/MCMinusDishSuccessInput.h"
#include "Classes/order/MCOrderDetailInfoGroup.h"
#include "Classes/order/MCOrderDetailRemarkGroup.h"
#include "Classes/order/MCOrderDetailTimeCell.h"
#include "Classes/order/MCOrderDetailTimeGroup.h"
#include "Classes/order/MCOrderDetailVC.h"
#include "Classes/order/MCOrderDishCell.h"
#include "Classes/order/MCOrderDishFooter.h"
#include "Classes/order/MCOrderDishGroup.h"
#include "Classes/order/MCOrderDishHeader.h"
#include "Classes/order/MCOrderManager.h"
#include "Classes/order/MCOrderPopMenu.h"
#include "Classes/order/MCOrderRemarkCell.h"
#include "Classes/order/MCOrderScreenInput.h"
#include "Classes/order/MCSubDishDetailVC.h"
#include "Classes/setting/MCCompanyInfo.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/WayOut.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/order/MinusDishTestFixture.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/support/UITestDriver.h"
#include "Tests/support/WindowPicture.h"
#include "Classes/order/MCUpdateGrantStatusParam.h"
#include "Classes/kits/KQLoadingHud.h"

#include <algorithm>

namespace {

// Stands in for the screens other work builds: records what it is handed.
class FakeScreen : public MCBaseVC, public MCOrderScreenInput, public MCMinusDishSuccessInput {
public:
    explicit FakeScreen(std::string name) : name_(std::move(name)) {}
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& info) override { orderInfo = info; }
    void setRefundMoney(const std::optional<NSNumber>& fen) override { refundMoney = fen; }
    void setType(NSInteger t) override { type = t; }
    std::string className() const override { return name_; }
    std::shared_ptr<MCOrderInfo> orderInfo;
    std::optional<NSNumber> refundMoney;
    NSInteger type = 0;

private:
    std::string name_;
};

std::string kindOf(const KQTableGroupData& g) {
    if (dynamic_cast<const MCOrderDetailInfoGroup*>(&g)) return "info";
    if (dynamic_cast<const MCOrderDetailRemarkGroup*>(&g)) return "remark";
    if (dynamic_cast<const MCOrderDetailTimeGroup*>(&g)) return "time";
    if (auto* d = dynamic_cast<const MCOrderDishGroup*>(&g)) {
        std::string s = g.header.value_or("?");
        if (!d->subTitle.empty()) s += "|" + d->subTitle;
        if (d->isFirst) s += "|first";
        if (d->isLast) s += "|last";
        return s;
    }
    return "?";
}

std::vector<std::string> titlesOf(const std::vector<std::shared_ptr<UIButton>>& buttons) {
    std::vector<std::string> out;
    for (const auto& b : buttons) out.push_back(b->titleForState(UIControlStateNormal).value_or(""));
    return out;
}

using Strings = std::vector<std::string>;

class MCOrderDetailVCTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        UIStoryboard::removeAllRegistrationsForTesting();
        MCOrderDetailVC::registerStoryboard();
        MCSubDishDetailVC::registerStoryboard();
        auto sb = UIStoryboard::storyboardWithName("Order");
        for (const char* id : {"MCChooseTableVC", "MCMinusDishVC", "MCMerchantMenuVC", "MCOrderRemarkVC", "MCGatheringVC",
                               "MCMinusDishSuccessVC"}) {
            const std::string name = id;
            sb->registerViewController(name, [name] { return std::make_shared<FakeScreen>(name); });
        }
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions([](MCAccount& a) { a.isDistinguishTable = true; }));
        ASSERT_TRUE(MCAccount::currentAccount()->hasPrintFunc());
        ASSERT_TRUE(MCAccount::currentAccount()->hasFuncType("pay"));
        sim->clearRequests();
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        vc.reset();
        nav.reset();
        testenv::runUntilIdle();
        UIStoryboard::removeAllRegistrationsForTesting();
    }

    static void editAccount(const std::function<void(MCAccount&)>& change) {
        auto account = MCAccount::currentAccount();
        change(*account);
        account->save();
    }
    static void dropFunction(const std::string& funType) {
        editAccount([&](MCAccount& a) {
            auto& list = *a.companyFunctionsRight;
            list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& f) { return f->funType == funType; }),
                       list.end());
        });
    }

    // The detail opened as the push handling opens it: a record holding only
    // the order's id, below a root screen.
    void open(const std::string& orderId, bool printerTest = false, std::shared_ptr<MCOrderInfo> order = nullptr,
              bool sliding = false) {
        if (!order) {
            order = std::make_shared<MCOrderInfo>();
            order->orderId = orderId;
        }
        vc = std::dynamic_pointer_cast<MCOrderDetailVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCOrderDetailVC"));
        ASSERT_TRUE(vc);
        vc->setOrderInfo(order);
        vc->setIsForPrinterTest(printerTest);
        root = std::make_shared<FakeScreen>("root");
        // The program's navigation controller, whose pushes and pops slide.
        if (sliding)
            nav = std::make_shared<KQNavigationController>(root);
        else
            nav = std::make_shared<UINavigationController>(root);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        UIApplication::sharedApplication().setKeyWindow(window);
        nav->pushViewController(vc, false);
        testenv::runUntilIdle();
        ASSERT_TRUE(settled());
        vc->view()->layoutIfNeeded();
    }
    bool settled() {
        const bool ok = testenv::runUntil([&] { return !vc->isLoading(); });
        testenv::advance(2);
        testenv::runUntilIdle();
        return ok;
    }

    Strings sections() const {
        Strings out;
        for (const auto& g : vc->dataSource()) out.push_back(kindOf(*g));
        return out;
    }
    Strings bar() const { return vc->buttonGroup() ? titlesOf(vc->buttonGroup()->btns()) : Strings{}; }
    MCOrderPopMenu* menu() const {
        return vc->popupMenu() ? dynamic_cast<MCOrderPopMenu*>(vc->popupMenu()->contentView().get()) : nullptr;
    }
    Strings menuItems() const { return menu() ? titlesOf(menu()->buttons()) : Strings{}; }
    UIButton* menuButton() const {
        auto item = vc->navigationItem()->rightBarButtonItem();
        return item ? dynamic_cast<UIButton*>(item->customView().get()) : nullptr;
    }

    template <class Cell>
    Cell* cellAt(NSInteger section, NSInteger row = 0) {
        UITableView& table = *vc->tableView();
        const auto path = NSIndexPath::indexPathForRow(row, section);
        table.scrollToRowAtIndexPath(path, UITableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        return dynamic_cast<Cell*>(table.cellForRowAtIndexPath(path).get());
    }
    MCOrderDetailInfoCell& header() {
        auto* c = cellAt<MCOrderDetailInfoCell>(0);
        if (!c) throw std::runtime_error("no header row");
        return *c;
    }
    MCOrderDetailTimeCell& timeRow() {
        auto* c = cellAt<MCOrderDetailTimeCell>(static_cast<NSInteger>(vc->dataSource().size()) - 1);
        if (!c) throw std::runtime_error("no time row");
        return *c;
    }
    Strings timeTexts() {
        MCOrderDetailTimeCell& t = timeRow();
        Strings out;
        for (UILabel* l : {t.orderNoLabel(), t.orderingTimeLabel(), t.inMerchantTimeLabel(), t.finishTimeLabel(),
                           t.orderTypeLabel()})
            if (!l->textValue().empty()) out.push_back(l->textValue());
        return out;
    }
    // A field of the order as the simulator sent it.
    std::string field(const std::string& name) const {
        const Json j = kt_dictionary(*vc->detailResult()->orderInfo);
        return j.contains(name) && j[name].is_string() ? j[name].get<std::string>() : "";
    }
    static std::string cut(const std::string& time) { return MCDateUtil::sharedInstance()->longDate(time); }
    static std::string meal(const std::string& time) { return MCDateUtil::sharedInstance()->getMealTime(time); }

    FakeScreen* top() const { return dynamic_cast<FakeScreen*>(nav->topViewController().get()); }
    static bool asked(const std::string& identifier, const std::string& segue = "") {
        const auto& r = UIStoryboard::requests();
        return std::any_of(r.begin(), r.end(), [&](const UIStoryboard::Request& q) {
            return q.storyboard == "Order" && q.identifier == identifier && q.segue == segue;
        });
    }
    static bool hudShown(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    size_t detailRequests() const { return sim->requestsTo("/order/queryOrderInfoToEnt.action").size(); }

    // An order of an unknown status, as a whole detail reply.
    static Json unknownStatusReply() {
        return Json{{"returnCode", "00"},
                    {"returnMsg", ""},
                    {"entName", "鹭江小馆"},
                    {"orderInfo",
                     {{"orderId", "201612140001"},
                      {"orderNo", "20161214110001"},
                      {"status", "07"},
                      {"payFlag", "03"},
                      {"deskNo", "9"},
                      {"deskType", "2"},
                      {"userPhone", "13912345678"},
                      {"operator", "5"},
                      {"receiveOrderTime", "2016-12-14 11:32:05"},
                      {"arrivedTime", "2016-12-14 11:40:00"},
                      {"dishList",
                       Json::array({{{"dishName", "海蛎煎"}, {"num", 1}, {"dishPriceByFen", 2800}, {"dishListId", "X1"}}})}}}};
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<FakeScreen> root;
    std::shared_ptr<MCOrderDetailVC> vc;
};

// ---- every status and pay state ----

struct StatusCase {
    std::string orderId, title;
    Strings sections, bar, menu;
    std::string main, sub, pay, right, left;
    bool bottomRow;
    std::string timeField; // the field the header's time comes from ("" none)
    Strings timeLines;     // besides the order number line, with "{field}" for a cut time
};

TEST_F(MCOrderDetailVCTest, ShowsEachStatusAndPayState) {
    const std::vector<StatusCase> cases = {
        {"201612140001", "未入座", {"info", "已选菜品|厨房单未打印|first|last", "remark", "time"}, {"打印厨房单"},
         {"退菜", "取消订单"}, "顾客 139-1234-5678", "", "未支付", "入座", "收款", true, "receiveOrderTime",
         {"下单时间：{receiveOrderTime}", "下单方式：顾客下单"}},
        {"201612140002", "未就餐", {"info", "已选菜品|厨房单未打印|first|last", "remark", "time"}, {"打印厨房单"},
         {"退菜", "取消订单"}, "大厅 - 8", "顾客 138-0592-1234", "未支付", "入座", "收款", true, "userClickSeatedTime",
         {"下单时间：{receiveOrderTime}", "入座时间：{userClickSeatedTime}", "下单方式：顾客下单"}},
        {"201612140003", "就餐中", {"info", "已选菜品|first", "加菜|厨房单未打印|last", "remark", "time"},
         {"打印厨房单", "打印小票", "加菜"}, {"退菜", "换桌", "取消订单"}, "包间 - 牡丹厅", "顾客 158-5920-1188",
         "加菜未支付", "离店", "收款", true, "arrivedTime",
         {"下单时间：{receiveOrderTime}", "入座时间：{arrivedTime}", "下单方式：服务员下单"}},
        {"201612140004", "就餐中", {"info", "已选菜品|first", "加菜|last", "remark", "time"},
         {"打印厨房单", "打印小票", "加菜"}, {"退菜", "换桌", "取消订单"}, "07", "顾客 186-5008-1234", "已付清", "离店",
         "", true, "arrivedTime", {"下单时间：{receiveOrderTime}", "入座时间：{arrivedTime}", "下单方式：顾客下单"}},
        {"201612140005", "就餐中", {"info", "已选菜品|first", "退菜|last", "remark", "time"},
         {"打印厨房单", "打印小票", "加菜"}, {"退菜", "换桌", "取消订单"}, "大厅 - 12", "顾客 135-5927-1234", "已付清",
         "离店", "", true, "arrivedTime", {"下单时间：{receiveOrderTime}", "入座时间：{arrivedTime}", "下单方式：顾客下单"}},
        {"201612140007", "未入座", {"info", "已选菜品|厨房单未打印|first|last", "remark", "time"}, {"打印厨房单"},
         {"退菜", "取消订单"}, "大厅 - 5", "订单号：20161214110007", "未支付", "入座", "收款", true, "receiveOrderTime",
         {"下单时间：{receiveOrderTime}", "下单方式：服务员下单"}},
        {"201612130101", "已完成", {"info", "已选菜品|first|last", "remark", "time"}, {"打印小票"}, {}, "包间 - 牡丹厅",
         "顾客 139-1234-5678", "", "", "", false, "leaveShopTime",
         {"下单时间：{receiveOrderTime}", "入座时间：{arrivedTime}", "离店时间：{leaveShopTime}", "下单方式：顾客下单"}},
        {"201612130102", "已取消", {"info", "已选菜品|first|last", "remark", "time"}, {"打印小票"}, {},
         "顾客 186-5008-1234", "", "", "", "", false, "updateTime",
         {"下单时间：{receiveOrderTime}", "取消时间：{updateTime}", "下单方式：顾客下单"}},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.orderId);
        open(c.orderId);
        ASSERT_TRUE(vc->detailResult());
        EXPECT_EQ(vc->title(), c.title);
        EXPECT_EQ(sections(), c.sections);
        EXPECT_EQ(bar(), c.bar);
        EXPECT_EQ(vc->bottomWrapperHeight(), c.bar.empty() ? 0 : 49);
        EXPECT_EQ(menuButton() != nullptr, !c.menu.empty());
        EXPECT_EQ(menuItems(), c.menu);

        MCOrderDetailInfoCell& h = header();
        EXPECT_EQ(h.titleLabelMain()->textValue(), c.main);
        EXPECT_EQ(h.titleLabelSub()->textValue(), c.sub);
        // A finished or cancelled order shows no pay state and no buttons.
        EXPECT_EQ(h.payStatusLabel()->frame().size.width > 0, !c.pay.empty());
        if (c.bottomRow) {
            EXPECT_EQ(h.payStatusLabel()->textValue(), c.pay);
            EXPECT_EQ(h.leftBtn()->titleForState(UIControlStateNormal).value_or(""), c.left);
        }
        EXPECT_EQ(h.rightBtn()->titleForState(UIControlStateNormal).value_or(""), c.right);
        EXPECT_EQ(h.rightBtn()->isHidden(), !c.bottomRow);
        EXPECT_EQ(h.leftBtn()->frame().size.width > 0, !c.left.empty() && c.bottomRow);
        EXPECT_EQ(h.timeLabel()->textValue(), meal(field(c.timeField)));
        EXPECT_FALSE(h.timeLabel()->textValue().empty());
        EXPECT_EQ(h.timeLabel()->frame().origin.y, c.bottomRow ? 40 : 15);

        Strings expectedTimes = {"订单号码：" + c.orderId};
        for (std::string line : c.timeLines) {
            const auto open = line.find('{');
            if (open != std::string::npos) {
                const auto close = line.find('}');
                const std::string t = cut(field(line.substr(open + 1, close - open - 1)));
                ASSERT_EQ(t.size(), 16u) << line;
                line = line.substr(0, open) + t;
            }
            expectedTimes.push_back(line);
        }
        EXPECT_EQ(timeTexts(), expectedTimes);
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
    }
}

// On screen, the pay state's red shows in the first row of an order that has
// a pay state, and nowhere on a finished or cancelled order's detail (whose
// pay state has no room, whatever its label holds).
TEST_F(MCOrderDetailVCTest, RedPayStateShowsOnlyOnOrdersThatHaveOne) {
    const QColor red(217, 54, 69);
    struct Case {
        const char* orderId;
        bool shown;
    };
    const std::vector<Case> cases = {{"201612140001", true}, {"201612130101", false}, {"201612130102", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orderId);
        open(c.orderId);
        MCOrderDetailInfoCell& h = header();
        const QImage picture = uitest::windowPicture(window);
        const CGRect screen = window->bounds();
        EXPECT_EQ(uitest::pixelsOfColour(picture, screen, red) > 0, c.shown);
        EXPECT_EQ(uitest::pixelsDrawnBy(window, *h.payStatusLabel()) > 0, c.shown);
        EXPECT_GT(uitest::pixelsDrawnBy(window, *h.titleLabelMain()), 0) << "the picture shows the row's texts";
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
    }
}

TEST_F(MCOrderDetailVCTest, UnknownStatusHasNoBarAndNoCancel) {
    sim->overridePath("/order/queryOrderInfoToEnt.action", {{"json", unknownStatusReply()}});
    open("201612140001");
    EXPECT_EQ(vc->title(), "订单详情");
    EXPECT_EQ(sections(), (Strings{"info", "已选菜品|厨房单未打印|first|last", "remark", "time"}));
    EXPECT_EQ(bar(), Strings{});
    EXPECT_EQ(vc->bottomWrapperHeight(), 0);
    EXPECT_EQ(menuItems(), (Strings{"退菜", "换桌"}));
    MCOrderDetailInfoCell& h = header();
    EXPECT_EQ(h.timeLabel()->textValue(), "");
    EXPECT_FALSE(h.rightBtn()->isHidden());
    EXPECT_EQ(h.rightBtn()->titleForState(UIControlStateNormal).value_or(""), "");
    // Operator "5" gives no order-type line; no seated line before "05".
    EXPECT_EQ(timeTexts(), (Strings{"订单号码：201612140001", "下单时间：2016-12-14 11:32", "入座时间：2016-12-14 11:40"}));
    // The seat / leave button does nothing for such an order.
    sim->clearRequests();
    uitest::tap(*h.rightBtn());
    ASSERT_TRUE(settled());
    EXPECT_TRUE(sim->requestsTo("/order/getQueueNumber.action").empty());
    EXPECT_TRUE(sim->requestsTo("/order/entRockOver.action").empty());
}

// ---- the store's functions ----

TEST_F(MCOrderDetailVCTest, StoreFunctionsDecideBarMenuAndSubtitles) {
    dropFunction("order"); // the print function lives under ordering
    ASSERT_FALSE(MCAccount::currentAccount()->hasPrintFunc());
    editAccount([](MCAccount& a) { a.isDistinguishTable = false; });
    open("201612140003");
    EXPECT_EQ(bar(), Strings{"加菜"});
    EXPECT_EQ(menuItems(), (Strings{"退菜", "取消订单"}));
    EXPECT_EQ(sections(), (Strings{"info", "已选菜品|first", "加菜|last", "remark", "time"}));
}

// ---- dish sections ----

TEST_F(MCOrderDetailVCTest, DishSectionsKeepStaplesAndSeatsLastAndFooterOnTheLast) {
    open("201612140007"); // a staple listed first
    const auto& rows = vc->dataSource()[1]->items;
    ASSERT_EQ(rows.size(), 2u);
    auto first = std::any_cast<std::shared_ptr<MCOrderDishCellFrame>>(rows[0]);
    auto second = std::any_cast<std::shared_ptr<MCOrderDishCellFrame>>(rows[1]);
    EXPECT_EQ(first->dish()->dishName, "酸辣土豆丝");
    EXPECT_EQ(second->dish()->dishName, "炒米粉");
    EXPECT_FALSE(first->showSeparatorLine());
    EXPECT_TRUE(second->showSeparatorLine());

    UITableView& table = *vc->tableView();
    auto head = std::dynamic_pointer_cast<MCOrderDishHeader>(vc->viewForHeaderInSection(table, 1));
    ASSERT_TRUE(head);
    EXPECT_TRUE(head->showTopLine());
    EXPECT_EQ(head->headerLabel()->textValue(), "已选菜品");
    EXPECT_EQ(head->subTitleLabel()->textValue(), "厨房单未打印");
    auto footer = std::dynamic_pointer_cast<MCOrderDishFooter>(vc->viewForFooterInSection(table, 1));
    ASSERT_TRUE(footer);
    EXPECT_EQ(vc->heightForFooterInSection(table, 1), footer->frameData()->height());
    EXPECT_EQ(vc->heightForHeaderInSection(table, 1), 40);
    EXPECT_EQ(vc->heightForFooterInSection(table, 0), 10);
    EXPECT_EQ(vc->heightForHeaderInSection(table, 2), 10);
}

// The header's amount is the order's total, the one the footer shows as
// 合计金额: side dishes chosen with a dish count with it, a side dish added
// in a sub-order counts once as its own line. The counts stay the blocks'.
// A member price granted leaves the total as it was and shows as the
// discount (优惠金额) below it.
TEST_F(MCOrderDetailVCTest, HeaderAmountIsTheOrdersTotal) {
    struct Case {
        std::string orderId, count, amount;
        std::string grantPrice; // a member price granted first ("" for none)
        std::string discount;   // the footer's 优惠金额 line ("" for none)
    };
    const std::vector<Case> cases = {
        {"201612140006", "3道菜  ", "¥57.00", "", ""}, // 沙茶面 with 加卤蛋, 海蛎煎, 加大肠 added for the 沙茶面
        {"201612140001", "3道菜 2份主食 2份餐位", "¥94.00", "", ""}, // 沙茶面 ×2 with two side dishes
        {"201612140003", "", "", "", ""},            // sub-orders without side dishes
        {"201612140012", "", "¥48.00", "4320", "优惠金额 ￥-4.80"}, // 金卡会员9折 granted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orderId);
        if (!c.grantPrice.empty()) {
            // The member asks; the store grants as the price-change screen sends it.
            ASSERT_FALSE(sim->askPriceChange({{"orderId", c.orderId}}).contains("error"));
            MCUpdateGrantStatusParam grant;
            grant.orderId = c.orderId;
            grant.dealType = 2;
            grant.grantPrice = c.grantPrice;
            grant.privilegeId = "P01";
            std::optional<std::string> code;
            MCOrderManager::sharedInstance()->updateGrantStatus(MCSendPermitForTesting::permit(), grant, [&](const std::string& answer) { code = answer; });
            ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
            ASSERT_EQ(*code, "00");
        }
        open(c.orderId);
        UITableView& table = *vc->tableView();
        NSInteger last = -1;
        for (size_t i = 0; i < vc->dataSource().size(); ++i)
            if (auto g = std::dynamic_pointer_cast<MCOrderDishGroup>(vc->dataSource()[i]); g && g->isLast)
                last = static_cast<NSInteger>(i);
        ASSERT_GE(last, 0);
        auto footer = std::dynamic_pointer_cast<MCOrderDishFooter>(vc->viewForFooterInSection(table, last));
        ASSERT_TRUE(footer);
        const std::string total = footer->totalAmountLabel()->textValue();
        ASSERT_EQ(total.rfind("合计金额 ", 0), 0u) << total;
        const std::string amount = header().priceLabel()->textValue();
        EXPECT_EQ("合计金额 " + amount, total);
        if (!c.amount.empty()) {
            EXPECT_EQ(amount, c.amount);
            if (!c.count.empty()) {
                EXPECT_EQ(header().countLabel()->textValue(), c.count);
            }
        }
        const UILabel* discount = footer->discountLabel();
        EXPECT_EQ(discount && !discount->isHidden() ? discount->textValue() : "", c.discount);
    }
}

TEST_F(MCOrderDetailVCTest, ReducedLinesAreStruckAndOnlyTheLastSectionHasTheFooter) {
    open("201612140005");
    UITableView& table = *vc->tableView();
    ASSERT_EQ(sections(), (Strings{"info", "已选菜品|first", "退菜|last", "remark", "time"}));
    EXPECT_FALSE(vc->viewForFooterInSection(table, 1));
    EXPECT_NEAR(*vc->heightForFooterInSection(table, 1), 0.1, 1e-9);
    EXPECT_TRUE(vc->viewForFooterInSection(table, 2));
    auto reduced = std::any_cast<std::shared_ptr<MCOrderDishCellFrame>>(vc->dataSource()[2]->items[0]);
    EXPECT_TRUE(reduced->isCancelDish());
    auto head = std::dynamic_pointer_cast<MCOrderDishHeader>(vc->viewForHeaderInSection(table, 2));
    EXPECT_FALSE(head->showTopLine());
}

// ---- screens it opens ----

TEST_F(MCOrderDetailVCTest, OpensTheOtherScreensWithTheOrder) {
    open("201612140003");
    struct Step {
        std::function<void()> act;
        std::string identifier, segue;
    };
    const std::vector<Step> steps = {
        {[&] { uitest::tap(*uitest::findButtonWithTitle(*vc->bottomBarWrapper(), "加菜")); }, "MCMerchantMenuVC",
         "toDishMenu"},
        {[&] {
             uitest::tap(*menuButton());
             testenv::advance(1);
             uitest::tap(*uitest::findButtonWithTitle(*menu(), "退菜"));
         },
         "MCMinusDishVC", "toMinusDish"},
        {[&] {
             uitest::tap(*menuButton());
             testenv::advance(1);
             uitest::tap(*uitest::findButtonWithTitle(*menu(), "换桌"));
         },
         "MCChooseTableVC", "toChooseDesk"},
        {[&] { uitest::tap(*header().leftBtn()); }, "MCGatheringVC", "toGatheringVC"},
        {[&] {
             uitest::tap(*cellAt<MCOrderRemarkCell>(3));
         },
         "MCOrderRemarkVC", "toRemarkVC"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.identifier);
        UIStoryboard::resetForTesting();
        s.act();
        testenv::advance(1);
        EXPECT_TRUE(asked(s.identifier, s.segue));
        ASSERT_TRUE(top());
        EXPECT_EQ(top()->className(), s.identifier);
        ASSERT_TRUE(top()->orderInfo);
        EXPECT_EQ(top()->orderInfo->orderId, "201612140003");
        nav->popToViewController(vc, false);
        testenv::advance(1);
        ASSERT_TRUE(settled());
    }
}

TEST_F(MCOrderDetailVCTest, SideDishRowOpensTheSideDishPage) {
    open("201612140001"); // 沙茶面 has side dishes
    vc->didSelectRowAtIndexPath(*vc->tableView(), NSIndexPath::indexPathForRow(0, 1));
    testenv::advance(1);
    auto page = std::dynamic_pointer_cast<MCSubDishDetailVC>(nav->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->dish());
    EXPECT_EQ(page->dish()->dishName, "沙茶面");
    // A row without side dishes opens nothing.
    nav->popToViewController(vc, false);
    testenv::advance(1);
    vc->didSelectRowAtIndexPath(*vc->tableView(), NSIndexPath::indexPathForRow(1, 1));
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), vc);
}

TEST_F(MCOrderDetailVCTest, HistoryRemarkDoesNotOpenAndPrintButtonsGoToThePrinter) {
    open("201612130101");
    vc->didSelectRowAtIndexPath(*vc->tableView(), NSIndexPath::indexPathForRow(0, 2));
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), vc);
    // No receipt printer and no cloud terminal: the button asks for a printer.
    EXPECT_FALSE(vc->toPrintorSettingAlertIfMade());
    uitest::tap(*uitest::findButtonWithTitle(*vc->bottomBarWrapper(), "打印小票"));
    testenv::advance(1);
    ASSERT_TRUE(vc->toPrintorSettingAlertIfMade());
    EXPECT_TRUE(vc->toPrintorSettingAlertIfMade()->isShow());
    EXPECT_TRUE(uitest::findViewWithText(*window, "打印机未连接"));
}

// ---- actions against the simulator ----

TEST_F(MCOrderDetailVCTest, CancelReachesTheServerAndOpensTheSuccessPage) {
    open("201612140003"); // paid 156.00
    uitest::tap(*menuButton());
    testenv::advance(1);
    ASSERT_TRUE(vc->popupMenu()->isShow());
    uitest::tap(*uitest::findButtonWithTitle(*menu(), "取消订单"));
    testenv::advance(1);
    auto* alert = uitest::findFirst<MCAlertView>(*window, true);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleLabel()->textValue(), "取消订单");
    EXPECT_EQ(alert->subTitle()->textValue(), "确定要取消订单吗");
    EXPECT_EQ(alert->rightBtn()->titleForState(UIControlStateNormal), "考虑一下");
    // "考虑一下" only closes the card.
    uitest::tap(*alert->rightBtn());
    testenv::advance(1);
    EXPECT_TRUE(sim->requestsTo("/order/entCancleOrder.action").empty());

    uitest::tap(*menuButton());
    testenv::advance(1);
    uitest::tap(*uitest::findButtonWithTitle(*menu(), "取消订单"));
    testenv::advance(1);
    alert = uitest::findFirst<MCAlertView>(*window, true);
    ASSERT_TRUE(alert);
    uitest::tap(*alert->leftBtn());
    EXPECT_TRUE(hudShown("请求中，请稍候..."));
    ASSERT_TRUE(testenv::runUntil([&] { return top() && top()->className() == "MCMinusDishSuccessVC"; }));
    const auto sent = sim->requestsTo("/order/entCancleOrder.action");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"].value("orderId", ""), "201612140003");
    EXPECT_EQ(top()->type, 2);
    ASSERT_TRUE(top()->refundMoney);
    EXPECT_EQ(top()->refundMoney->longLongValue(), 15600);
    // The status change reloads the detail below.
    ASSERT_TRUE(settled());
    EXPECT_EQ(vc->title(), "已取消");
    EXPECT_EQ(bar(), Strings{"打印小票"});
    EXPECT_FALSE(menuButton());
}

TEST_F(MCOrderDetailVCTest, CancelOfUnpaidOrderHasNoRefundAndFailureSaysSo) {
    open("201612140001");
    sim->overridePath("/order/entCancleOrder.action", {{"returnCode", "01"}, {"times", 1}});
    auto cancel = [&] {
        uitest::tap(*menuButton());
        testenv::advance(1);
        uitest::tap(*uitest::findButtonWithTitle(*menu(), "取消订单"));
        testenv::advance(1);
        uitest::tap(*uitest::findFirst<MCAlertView>(*window, true)->leftBtn());
    };
    cancel();
    ASSERT_TRUE(testenv::runUntil([&] { return hudShown("请求失败，请稍候重试"); }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_EQ(vc->title(), "未入座");
    cancel();
    ASSERT_TRUE(testenv::runUntil([&] { return top() && top()->className() == "MCMinusDishSuccessVC"; }));
    EXPECT_FALSE(top()->refundMoney);
}

TEST_F(MCOrderDetailVCTest, SeatWithoutDeskReachesTheServerAndReloads) {
    editAccount([](MCAccount& a) { a.isDistinguishTable = false; });
    open("201612140001");
    const size_t before = detailRequests();
    uitest::tap(*header().rightBtn());
    EXPECT_TRUE(hudShown("执行入座操作中，请稍候..."));
    ASSERT_TRUE(testenv::runUntil([&] { return vc->title() == std::optional<std::string>("就餐中"); }));
    ASSERT_TRUE(settled());
    const auto sent = sim->requestsTo("/order/getQueueNumber.action");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"].value("orderId", ""), "201612140001");
    EXPECT_GT(detailRequests(), before);
    EXPECT_EQ(vc->title(), "就餐中");
    EXPECT_EQ(header().rightBtn()->titleForState(UIControlStateNormal), "离店");
    EXPECT_EQ(bar(), (Strings{"打印厨房单", "打印小票", "加菜"}));
    EXPECT_EQ(timeTexts().size(), 4u); // the seated line appeared
}

TEST_F(MCOrderDetailVCTest, SeatInStoreWithDesksOpensDeskChoice) {
    open("201612140002");
    uitest::tap(*header().rightBtn());
    testenv::advance(1);
    EXPECT_TRUE(asked("MCChooseTableVC", "toChooseDesk"));
    EXPECT_TRUE(sim->requestsTo("/order/getQueueNumber.action").empty());
}

TEST_F(MCOrderDetailVCTest, LeaveReachesTheServerAndReloads) {
    open("201612140003");
    uitest::tap(*header().rightBtn());
    EXPECT_TRUE(hudShown("执行离店操作中，请稍候..."));
    ASSERT_TRUE(testenv::runUntil([&] { return vc->title() == std::optional<std::string>("已完成"); }));
    ASSERT_TRUE(settled());
    ASSERT_EQ(sim->requestsTo("/order/entRockOver.action").size(), 1u);
    EXPECT_EQ(vc->title(), "已完成");
    EXPECT_EQ(bar(), Strings{"打印小票"});
    EXPECT_FALSE(menuButton());
    EXPECT_TRUE(header().rightBtn()->isHidden());
    EXPECT_TRUE(timeTexts()[3].rfind("离店时间：", 0) == 0);
}

TEST_F(MCOrderDetailVCTest, ActionFailuresShowTheirTexts) {
    struct Case {
        std::string orderId, path, text;
    };
    editAccount([](MCAccount& a) { a.isDistinguishTable = false; });
    for (const Case& c : {Case{"201612140001", "/order/getQueueNumber.action", "操作失败，请稍候再试"},
                          Case{"201612140003", "/order/entRockOver.action", "离店操作失败，请稍候再试"}}) {
        SCOPED_TRACE(c.path);
        open(c.orderId);
        const std::string title = *vc->title();
        sim->overridePath(c.path, {{"returnCode", "01"}, {"times", 1}});
        uitest::tap(*header().rightBtn());
        ASSERT_TRUE(testenv::runUntil([&] { return hudShown(c.text); }));
        ASSERT_TRUE(settled());
        EXPECT_EQ(vc->title(), title);
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
    }
}

// ---- actions on a slow network ----

// 离店 with a slow reply: while it runs nothing on the screen acts (a second
// touch, the ⋮ menu, the back arrow all land on the window's HUD; a key
// sends nothing either), and the HUD stays while the order reloads, so
// 取消订单 and 退菜 are never offered on the order as it was.
TEST_F(MCOrderDetailVCTest, SlowLeaveKeepsTheScreenStillUntilTheFinishedOrderShows) {
    const std::string kLeave = "/order/entRockOver.action", kDetail = "/order/queryOrderInfoToEnt.action";
    open("201612140003");
    ASSERT_EQ(vc->title(), "就餐中");
    UIButton* more = menuButton();
    ASSERT_TRUE(more);
    UIButton* back = uitest::barButton(*nav, true);
    ASSERT_TRUE(back);
    sim->overridePath(kLeave, {{"delayMs", 3000}});
    UIButton* leave = header().rightBtn();
    ASSERT_EQ(leave->currentTitleText(), "离店");
    uitest::tap(*leave);
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kLeave));
    auto hud = heldreply::hudThatShowed("执行离店操作中，请稍候...");
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->host, window.get());

    testenv::advance(1);
    EXPECT_TRUE(heldreply::tapLandsOnHud(*leave));
    EXPECT_TRUE(heldreply::tapLandsOnHud(*more));
    EXPECT_TRUE(heldreply::tapLandsOnHud(*back));
    vc->orderDetailInfoCell(header(), *leave, MCOrderDetailInfoCellButton::Right);
    testenv::advance(1);
    EXPECT_FALSE(vc->popupMenu()->isShow());
    EXPECT_EQ(nav->topViewController(), vc);

    // The answer: the order reloads under the same HUD, now saying so.
    sim->release();
    sim->overridePath(kDetail, {{"delayMs", 3000}});
    const size_t loads = detailRequests();
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kDetail, loads + 1));
    testenv::advance(1);
    EXPECT_EQ(hud->text, "正在获取数据，请稍候...");
    EXPECT_FALSE(hud->hiddenAt);
    EXPECT_TRUE(heldreply::tapLandsOnHud(*more));
    EXPECT_FALSE(vc->popupMenu()->isShow());

    sim->release();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(hud->hiddenAt);
    EXPECT_EQ(sim->requestsTo(kLeave).size(), 1u);
    EXPECT_EQ(vc->title(), "已完成");
    EXPECT_FALSE(menuButton());
    EXPECT_EQ(bar(), Strings{"打印小票"});
    EXPECT_TRUE(header().rightBtn()->isHidden());
    EXPECT_TRUE(sim->requestsTo("/order/entCancleOrder.action").empty());
}

// An action refused because the order changed meanwhile ("03": another
// device moved it on) shows its failure text once the detail shows the
// order as it is now. 离店 reads the order before it is sent: for it the
// order moves on while its request is on the way.
TEST_F(MCOrderDetailVCTest, ActionOnAnOrderThatChangedMeanwhileShowsItAsItIsNow) {
    struct Case {
        std::string what, statusBefore, statusNow, path, text, titleNow;
        bool movedWhileSent = false;
    };
    const std::vector<Case> cases = {
        {"leave", "05", "06", "/order/entRockOver.action", "离店操作失败，请稍候再试", "已完成", true},
        {"seat without a desk", "00", "05", "/order/getQueueNumber.action", "操作失败，请稍候再试", "就餐中"},
        {"cancel", "05", "06", "/order/entCancleOrder.action", "请求失败，请稍候重试", "已完成"},
    };
    editAccount([](MCAccount& a) { a.isDistinguishTable = false; });
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Json order = minusdish::order("CH" + std::to_string(n++), {minusdish::line("A", "沙茶面", 1800, 1)});
        order["status"] = c.statusBefore;
        sim->putOrder(order);
        open(order["orderId"]);
        order["status"] = c.statusNow;
        if (c.movedWhileSent)
            sim->overridePath(c.path, {{"delayMs", 600000}, {"times", 1}});
        else
            sim->putOrder(order);
        if (c.what == "cancel") {
            uitest::tap(*menuButton());
            testenv::advance(1);
            uitest::tap(*uitest::findButtonWithTitle(*menu(), "取消订单"));
            testenv::advance(1);
            uitest::tap(*uitest::findFirst<MCAlertView>(*window, true)->leftBtn());
        } else {
            uitest::tap(*header().rightBtn());
        }
        if (c.movedWhileSent) {
            ASSERT_TRUE(testenv::runUntil([&] { return sim->held() == 1; }));
            sim->putOrder(order);
            sim->release();
        }
        ASSERT_TRUE(testenv::runUntil([&] { return hudShown(c.text); }));
        ASSERT_TRUE(settled());
        auto hud = heldreply::hudThatShowed(c.text);
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->texts.size(), 3u) << "the failure follows the reload";
        EXPECT_EQ(hud->texts.at(1), "正在获取数据，请稍候...");
        EXPECT_EQ(sim->requestsTo(c.path).size(), 1u);
        EXPECT_EQ(nav->topViewController(), vc);
        EXPECT_EQ(vc->title(), c.titleNow);
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
        sim->clearRequests();
    }
}

TEST_F(MCOrderDetailVCTest, CollectNeedsThePayFunction) {
    dropFunction("pay");
    open("201612140001");
    uitest::tap(*header().leftBtn());
    testenv::advance(0.1);
    EXPECT_TRUE(hudShown("该商家尚未开通此功能"));
    EXPECT_FALSE(asked("MCGatheringVC", "toGatheringVC"));
    EXPECT_EQ(nav->topViewController(), vc);
}

TEST_F(MCOrderDetailVCTest, PhoneButtonDialsTheDigits) {
    open("201612140002");
    uitest::tap(*header().phoneBtn());
    ASSERT_TRUE(vc->callPhoneIfMade());
    ASSERT_FALSE(UIApplication::sharedApplication().openedURLs().empty());
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs().back(), "tel:13805921234");
}

// ---- loading ----

TEST_F(MCOrderDetailVCTest, FailedReloadKeepsTheRows) {
    open("201612140003");
    const Strings shown = sections();
    const NSInteger rows = vc->tableView()->numberOfRowsInSection(1);
    sim->overridePath("/order/queryOrderInfoToEnt.action", {{"returnCode", "01"}, {"times", 1}});
    NSNotificationCenter::defaultCenter().postNotificationName("MCOrderStatusChange");
    ASSERT_TRUE(testenv::runUntil([&] { return hudShown("获取订单详情失败..."); }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(sections(), shown);
    EXPECT_EQ(vc->tableView()->numberOfSections(), static_cast<NSInteger>(shown.size()));
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(1), rows);
    EXPECT_EQ(header().titleLabelMain()->textValue(), "包间 - 牡丹厅");
    EXPECT_EQ(vc->title(), "就餐中");
    EXPECT_FALSE(vc->loadFailedNoticeIfMade()) << "the rows shown are the order";
}

// An order that could not be loaded at all does not leave a blank screen: the
// notice says so and its button tries again; the order shown takes its place.
TEST_F(MCOrderDetailVCTest, FailedFirstLoadOffersToTryAgain) {
    struct Case {
        const char* what;
        Json answer;
    };
    const std::vector<Case> cases = {
        {"code 01", {{"returnCode", "01"}, {"times", 2}}},
        {"server error", {{"status", 503}, {"body", "Service Unavailable"}, {"contentType", "text/plain"}, {"times", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->overridePath("/order/queryOrderInfoToEnt.action", c.answer);
        open("201612140006");
        EXPECT_TRUE(hudShown("获取订单详情失败..."));
        EXPECT_TRUE(vc->dataSource().empty());
        KQLoadingHud* notice = vc->loadFailedNoticeIfMade();
        ASSERT_NE(notice, nullptr);
        EXPECT_FALSE(notice->isHidden());
        EXPECT_EQ(notice->textLabel()->text(), "订单详情加载失败");
        UIButton* retry = notice->reloadBtn();
        ASSERT_NE(retry, nullptr);
        EXPECT_TRUE(uitest::isShown(*retry));
        EXPECT_EQ(retry->currentTitleText(), "点我重试");

        // Failing again: the notice again.
        const size_t before = detailRequests();
        UIView* hit = uitest::tap(*retry);
        EXPECT_TRUE(hit == retry || (hit && hit->isDescendantOfView(retry)));
        ASSERT_TRUE(settled());
        EXPECT_EQ(detailRequests(), before + 1);
        ASSERT_EQ(vc->loadFailedNoticeIfMade(), notice);
        EXPECT_FALSE(notice->isHidden());

        // The server back: the order.
        uitest::tap(*retry);
        ASSERT_TRUE(settled());
        EXPECT_EQ(detailRequests(), before + 2);
        EXPECT_FALSE(vc->loadFailedNoticeIfMade());
        EXPECT_EQ(vc->title(), "就餐中");
        EXPECT_EQ(header().priceLabel()->textValue(), "¥57.00");
        sim->clearOverride("/order/queryOrderInfoToEnt.action");
    }
}

TEST_F(MCOrderDetailVCTest, OverlappingLoadsTheLatestWins) {
    open("201612140003");
    // The first reload is held and answers an order of another state; the
    // second answers at once.
    sim->overridePath("/order/queryOrderInfoToEnt.action",
                      {{"json", unknownStatusReply()}, {"delayMs", 600000}, {"times", 1}});
    vc->loadData();
    ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo("/order/queryOrderInfoToEnt.action").size() >= 2; }));
    vc->loadData();
    ASSERT_TRUE(testenv::runUntil([&] { return vc->isLoading() && detailRequests() >= 3; }));
    testenv::runUntil([&] { return false; }, 0.3);
    sim->release();
    ASSERT_TRUE(settled());
    EXPECT_EQ(vc->title(), "就餐中");
    EXPECT_EQ(bar(), (Strings{"打印厨房单", "打印小票", "加菜"}));
}

TEST_F(MCOrderDetailVCTest, BecomingActiveReloads) {
    open("201612140003");
    const size_t before = detailRequests();
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidBecomeActiveNotification);
    ASSERT_TRUE(settled());
    EXPECT_EQ(detailRequests(), before + 1);
}

// ---- printer test and back ----

TEST_F(MCOrderDetailVCTest, PrinterTestShowsTheSampleWithoutLoading) {
    auto sample = std::make_shared<MCOrderInfo>();
    sample->orderId = "T0001";
    sample->orderNo = "T0001";
    sample->status = "05";
    sample->print = "0";
    sample->deskNo = "8";
    sample->deskType = "2";
    auto dish = std::make_shared<MCOrderDetailDishList>();
    dish->dishName = "姜母鸭";
    dish->num = 1;
    dish->dishPriceByFen = NSNumber(6800);
    sample->dishList = MCOrderDetailDishListArray{dish};
    open("", true, sample);
    EXPECT_EQ(vc->title(), "打印测试");
    EXPECT_EQ(detailRequests(), 0u);
    EXPECT_FALSE(menuButton());
    EXPECT_EQ(bar(), (Strings{"打印厨房单", "打印小票"}));
    EXPECT_EQ(sections(), (Strings{"info", "已选菜品|first|last", "remark", "time"}));
    ASSERT_TRUE(vc->detailResult());
    EXPECT_EQ(vc->detailResult()->entName, "可穹饭店");
    EXPECT_EQ(vc->detailResult()->entAddress, "测试地址-云泽市临溪区枫桥路");
    EXPECT_TRUE(header().rightBtn()->isHidden());
    // The remark row does not open the remarks; the status change reloads nothing.
    vc->didSelectRowAtIndexPath(*vc->tableView(), NSIndexPath::indexPathForRow(0, 2));
    NSNotificationCenter::defaultCenter().postNotificationName("MCOrderStatusChange");
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_EQ(detailRequests(), 0u);
}

TEST_F(MCOrderDetailVCTest, BackStepGoesToRootWhenAsked) {
    for (bool toRoot : {false, true}) {
        SCOPED_TRACE(toRoot);
        open("201612140003");
        auto middle = std::make_shared<FakeScreen>("middle");
        nav->popViewControllerAnimated(false);
        nav->pushViewController(middle, false);
        nav->pushViewController(vc, false);
        testenv::advance(1);
        vc->setIsBackToRoot(toRoot);
        vc->back();
        testenv::advance(1);
        EXPECT_EQ(nav->topViewController(), toRoot ? std::static_pointer_cast<UIViewController>(root)
                                                   : std::static_pointer_cast<UIViewController>(middle));
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
    }
}

// ---- an answer lost on the way ----

// The server acted and its answer was lost (the connection closed instead):
// the screen finds the order in its new state and shows the action's success,
// never its failure text, and nothing is sent twice.
TEST_F(MCOrderDetailVCTest, ActionWhoseAnswerWasLostAfterTheServerActedShowsItsSuccess) {
    struct Case {
        std::string what, orderId, path, failure, titleNow;
        bool successPage;
    };
    const std::vector<Case> cases = {
        {"leave", "201612140003", "/order/entRockOver.action", "离店操作失败，请稍候再试", "已完成", false},
        {"seat without a desk", "201612140001", "/order/getQueueNumber.action", "操作失败，请稍候再试", "就餐中",
         false},
        {"cancel", "201612140003", "/order/entCancleOrder.action", "请求失败，请稍候重试", "已取消", true},
    };
    // The reply cut after its head, and no byte of it at all (which the
    // HTTP stack would answer by sending the action again).
    for (const char* loss : {"close", "reset"})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + loss);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions([](MCAccount& a) { a.isDistinguishTable = false; }));
        open(c.orderId);
        sim->overridePath(c.path, {{"loseReply", loss}, {"times", 1}});
        if (c.successPage) {
            uitest::tap(*menuButton());
            testenv::advance(1);
            uitest::tap(*uitest::findButtonWithTitle(*menu(), "取消订单"));
            testenv::advance(1);
            auto alert = uitest::findFirst<MCAlertView>(*window, true);
            ASSERT_TRUE(alert);
            uitest::tap(*alert->leftBtn());
        } else {
            uitest::tap(*header().rightBtn());
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_TRUE(settled());
        EXPECT_TRUE(heldreply::hudThatShowed(MCChangeOutcome::kChecking));
        EXPECT_FALSE(heldreply::hudThatShowed(c.failure));
        EXPECT_FALSE(hudShown(MCChangeOutcome::kNotFound));
        EXPECT_EQ(sim->requestsTo(c.path).size(), 1u);
        if (c.successPage) {
            ASSERT_TRUE(top());
            EXPECT_EQ(top()->className(), "MCMinusDishSuccessVC");
            EXPECT_EQ(nav->viewControllers().size(), 3u); // root, detail, one success page
        } else {
            EXPECT_EQ(vc->title(), c.titleNow);
        }
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
    }
}

// The answer was lost before the server acted (it failed, then the
// connection closed; or it held the request past the time-out and acted only
// after the check): the screen says it found nothing and keeps the order as
// it is; the next 离店 asks the order first, and sends only when the server
// has still not acted.
TEST_F(MCOrderDetailVCTest, LostAnswerWithoutTheChangeIsSaidAndTheRetryChecksFirst) {
    const std::string kLeave = "/order/entRockOver.action";
    struct Case {
        std::string what;
        Json override;
        bool serverActsLate; // the held request is released after the check
    };
    const std::vector<Case> cases = {
        {"failed, connection closed", {{"status", 500}, {"loseReply", "close"}, {"times", 1}}, false},
        {"held past the time-out", {{"delayMs", 600000}, {"times", 1}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        open("201612140003");
        sim->overridePath(kLeave, c.override);
        uitest::tap(*header().rightBtn());
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kLeave));
        if (c.serverActsLate) testenv::advance(kMCHttpDefaultTimeout + 1);
        // The check reads the order back by itself (not through the screen's
        // loads): its answer comes before the server acts.
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_TRUE(testenv::runUntil([&] { return hudShown(MCChangeOutcome::kNotFound); }));
        ASSERT_TRUE(settled());
        EXPECT_FALSE(hudShown("离店操作失败，请稍候再试"));
        EXPECT_EQ(vc->title(), "就餐中");
        if (c.serverActsLate) {
            sim->release(); // the server acts now, after the check
            ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kLeave).size() == 1u; }));
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        }
        // The retry, once the message has gone: the order is asked first.
        testenv::advance(MCChangeOutcome::kMessageSeconds);
        const size_t loads = detailRequests();
        uitest::tap(*header().rightBtn());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_TRUE(settled());
        EXPECT_GT(detailRequests(), loads);
        EXPECT_EQ(vc->title(), "已完成");
        // Sent once more only where the server had not acted.
        EXPECT_EQ(sim->requestsTo(kLeave).size(), c.serverActsLate ? 1u : 2u);
        window->setRootViewController(nullptr);
        testenv::runUntilIdle();
    }
}

// 离店 held past 不再等待 (未查到); 离店 again, held too. The first lands,
// and the server refuses the repeat ("03": the order is finished). The
// refusal is read back first: the 离店 that happened is shown as done, not
// 离店操作失败.
TEST_F(MCOrderDetailVCTest, ARepeatedLeaveRefusedAfterTheFirstLandedShowsTheLeaveDone) {
    const std::string kLeave = "/order/entRockOver.action";
    open("201612140003");
    sim->overridePath(kLeave, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*header().rightBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kLeave));
    ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_TRUE(testenv::runUntil([&] { return hudShown(MCChangeOutcome::kNotFound); }));
    testenv::advance(MCChangeOutcome::kMessageSeconds + 1);

    sim->overridePath(kLeave, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*header().rightBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kLeave, 2));
    sim->release(); // the first lands, then the repeat is refused
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_TRUE(settled());
    EXPECT_EQ(sim->requestsTo(kLeave).size(), 2u);
    EXPECT_FALSE(hudShown("离店操作失败，请稍候再试")) << "a 离店 that happened is called failed";
    EXPECT_EQ(vc->title(), "已完成");
}

// 离店 whose answer was lost (未查到), made by the server late; the next tap
// is another action, 取消订单: the check finds the 离店, says the earlier
// action went through and sends the cancel as its own, which the server
// refuses for the finished order. Neither action's success stands in for
// the other.
TEST_F(MCOrderDetailVCTest, AnotherActionAfterALateLeaveIsSentAsItsOwn) {
    const std::string kLeave = "/order/entRockOver.action", kCancel = "/order/entCancleOrder.action";
    open("201612140003");
    unknownoutcome::madeLateAfterNotFound(
        *sim, *window, kLeave, [&] { uitest::tap(*header().rightBtn()); },
        [&] {
            const Json orders = sim->state("/orderStores/E1001/orders");
            for (const auto& o : orders)
                if (o.value("orderId", "") == "201612140003") return o.value("status", "") == "06";
            return false;
        });
    EXPECT_TRUE(heldreply::hudThatShowed(MCChangeOutcome::kNotFound));
    EXPECT_EQ(vc->title(), "就餐中");

    uitest::tap(*menuButton());
    testenv::advance(1);
    uitest::tap(*uitest::findButtonWithTitle(*menu(), "取消订单"));
    testenv::advance(1);
    uitest::tap(*uitest::findFirst<MCAlertView>(*window, true)->leftBtn());
    unknownoutcome::noteBeforeTheCorrection();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_TRUE(settled());
    auto hud = heldreply::hudThatShowed(MCChangeOutcome::kEarlierSaved + "\n请求中，请稍候...");
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->text, "请求失败，请稍候重试");
    EXPECT_EQ(sim->requestsTo(kLeave).size(), 1u);
    EXPECT_EQ(sim->requestsTo(kCancel).size(), 1u);
    EXPECT_EQ(vc->title(), "已完成");
    EXPECT_EQ(nav->topViewController(), vc); // no success page
}

// 取消订单 whose wait the user stopped, made by the server only after the
// check that followed (未查到), while the user was on 加菜: back on the
// detail (the pop slides) the cancel is found out and its success page opens,
// once. Two reads of the order race then, the quiet check's and the detail's
// own reload, and either may answer first: each case holds one of them until
// the other has answered. The check judges from the order its own read
// returned, so the order of the answers changes nothing.
class MCOrderDetailVCCancelFoundTest : public MCOrderDetailVCTest, public testing::WithParamInterface<int> {};

TEST_P(MCOrderDetailVCCancelFoundTest, CancelMadeAfterAStoppedWaitOpensItsSuccessPageWhenTheDetailShowsAgain) {
    const int heldRead = GetParam(); // which read of the order after the pop waits for the other
    SCOPED_TRACE(heldRead == 0 ? "the first read held" : "the second read held");
    const std::string kCancel = "/order/entCancleOrder.action";
    const std::string kDetail = "/order/queryOrderInfoToEnt.action";
    open("201612140003", false, nullptr, true);
    sim->overridePath(kCancel, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*menuButton());
    testenv::advance(1);
    uitest::tap(*uitest::findButtonWithTitle(*menu(), "取消订单"));
    testenv::advance(1);
    uitest::tap(*uitest::findFirst<MCAlertView>(*window, true)->leftBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kCancel));
    unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
    EXPECT_TRUE(heldreply::hudThatShowed(MCChangeOutcome::kNotFound));
    unknownoutcome::settle();
    ASSERT_EQ(nav->topViewController(), vc);

    uitest::tap(*uitest::findButtonWithTitle(*vc->buttonGroup(), "加菜"));
    testenv::advance(1);
    ASSERT_TRUE(top());
    ASSERT_EQ(top()->className(), "MCMerchantMenuVC");
    unknownoutcome::releaseUntilActed(*sim, [&] {
        const Json orders = sim->state("/orderStores/E1001/orders");
        for (const auto& o : orders)
            if (o.value("orderId", "") == "201612140003") return o.value("status", "") == "10";
        return false;
    });

    const size_t readsBefore = detailRequests();
    sim->overridePath(kDetail, {{"delayMs", 600000}, {"times", 1}, {"skip", heldRead}});
    nav->popViewControllerAnimated(true);
    testenv::advance(KQNavigationController::kPopDuration + 0.05);
    ASSERT_TRUE(testenv::runUntil([&] { return detailRequests() >= readsBefore + 2 && sim->held() == 1; }));
    // The read that is not held answers (it shows the order cancelled, or it
    // is the check's and finds the cancel) before the held one is let go.
    // (The clock stands still meanwhile: moved on, it could pass the read's
    // time-out before the simulator's answer arrives on a loaded machine.)
    ASSERT_TRUE(testenv::runUntil([&] {
        return vc->title() == std::optional<std::string>("已取消") ||
               (top() && top()->className() == "MCMinusDishSuccessVC");
    }));
    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2);
    testenv::runUntilIdle();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(KQNavigationController::kPushDuration + 0.05);
    testenv::runUntilIdle();
    ASSERT_TRUE(top());
    EXPECT_EQ(top()->className(), "MCMinusDishSuccessVC");
    EXPECT_EQ(top()->type, 2);
    EXPECT_EQ(nav->viewControllers().size(), 3u); // one success page

    // Back on the detail: found out once, nothing more opens or is sent.
    nav->popViewControllerAnimated(true);
    testenv::advance(KQNavigationController::kPopDuration + 0.05);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_TRUE(settled());
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_EQ(vc->title(), "已取消");
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(sim->requestsTo(kCancel).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EitherReadAnswersFirst, MCOrderDetailVCCancelFoundTest, testing::Values(0, 1));

// A wait of 10 s offers a way out: the HUD says the network is slow and
// offers 不再等待; stopping cancels the wait, frees the window and finds
// out at once (the server had acted: the order shows as finished).
TEST_F(MCOrderDetailVCTest, LongWaitOffersAWayOutThatFindsTheOutcome) {
    const std::string kLeave = "/order/entRockOver.action";
    open("201612140003");
    sim->overridePath(kLeave, {{"loseReply", "timeout"}, {"times", 1}});
    uitest::tap(*header().rightBtn());
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kLeave));
    auto hud = ProgressHud::HUDForView(*window);
    ASSERT_TRUE(hud);
    testenv::advance(MCChangeOutcome::kWayOutSeconds - 1);
    EXPECT_FALSE(hud->actionButton());
    testenv::advance(1.5);
    ASSERT_TRUE(hud->actionButton());
    EXPECT_EQ(hud->labelText(), MCChangeOutcome::kSlow);
    EXPECT_EQ(hud->actionButton()->currentTitleText(), MCChangeOutcome::kStop);
    // The button takes the tap through the window's hit testing.
    uitest::tap(*hud->actionButton());
    testenv::advance(1);
    EXPECT_FALSE(hud->isShown());
    EXPECT_FALSE(ProgressHud::HUDForView(*window) && ProgressHud::HUDForView(*window)->isShown() &&
                 ProgressHud::HUDForView(*window)->mode() != ProgressHudMode::Text);
    ASSERT_TRUE(testenv::runUntil([&] { return vc->title() == std::optional<std::string>("已完成"); }));
    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_TRUE(settled());
    EXPECT_EQ(sim->requestsTo(kLeave).size(), 1u);
    EXPECT_FALSE(heldreply::hudThatShowed("离店操作失败，请稍候再试"));
    // Nothing more is checked when the screen shows again: it found out.
    const size_t loads = detailRequests();
    vc->viewDidAppear(false);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(detailRequests(), loads + 1); // the screen's own reload only
}

} // namespace
