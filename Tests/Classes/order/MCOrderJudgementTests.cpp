// Order changes whose answer is lost before the server acted on them (the
// simulator's "drop": the connection closes on arrival, nothing is done),
// found out by reading the order back while the order looks like the change
// was made: it sits at another desk of the same kind, holds the same note
// under another serving label, had the dishes reduced or more refunded
// before, was granted a member price at another total, or moved on at
// another device. None of these is the change: it is 未查到 (or, where the
// order has been handled otherwise, 无法确认), never the success. An order
// that cannot be read back cannot tell either, and the next tap asks again
// before it sends anything.

#include "Platform/UIKit/UIApplication.h"
#include "Tests/support/Require.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KQNumberPad.h"
#include "Classes/order/MCChangePriceCell.h"
#include "Classes/order/MCChangePriceDetailVC.h"
#include "Classes/order/MCChooseTableVC.h"
#include "Classes/order/MCOrderDetailInfoCell.h"
#include "Classes/order/MCOrderRemarkVC.h"
#include "Classes/order/MCOrderRemrakLabelCell.h"
#include "Classes/order/MCSetTableView.h"
#include "Tests/Classes/order/DeskAndRemarkTestFixture.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/order/MinusDishTestFixture.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <string>
#include <vector>

namespace orderjudgement {

constexpr const char* kDetail = "/order/queryOrderInfoToEnt.action";
const Json kDrop = {{"loseReply", "drop"}, {"times", 1}};
const Json kReadFails = {{"status", 500}, {"times", 1}};

// How many HUDs showed a text that starts with `start` (a finding may carry
// what the server reports on a second line).
size_t hudsSaying(const std::string& start) {
    size_t n = 0;
    for (const auto& entry : ProgressHud::log())
        if (std::any_of(entry->texts.begin(), entry->texts.end(),
                        [&](const std::string& t) { return t.rfind(start, 0) == 0; }))
            ++n;
    return n;
}

// What a lost send with the order as the row leaves it is found to be, and
// what the next tap does.
struct Case {
    const char* what;
    Json meanwhile;        // fields another device changed on the order before the tap
    bool readFails;        // the read-back of the order fails
    std::string finding;   // the first finding (the start of its text)
    bool retrySends;       // the next tap, after its check, sends
};

// Drives one case on a screen whose change goes to `path`: the send is
// dropped, the order is read back, the finding is said (never `success`, ""
// for a screen whose success is only where it goes); then, with `retry`, the
// next tap reads the order first (failing again where the row's read failed)
// and sends only when the change was not found.
template <class Fixture>
void judge(Fixture& t, const Case& c, const std::string& path, const std::string& orderId,
           const std::string& success, const std::function<void()>& tap, const std::function<bool()>& screenKept,
           bool retry = true) {
    if (!c.meanwhile.is_null()) t.change(orderId, c.meanwhile);
    ProgressHud::resetLogForTesting();
    t.simulator().clearRequests();
    t.simulator().overridePath(path, kDrop);
    if (c.readFails) t.simulator().overridePath(kDetail, kReadFails);
    tap();
    ASSERT_TRUE(heldreply::waitForRequests(t.simulator(), path));
    unknownoutcome::settle();
    EXPECT_GE(t.simulator().requestsTo(kDetail).size(), 1u) << "the order was not read back";
    EXPECT_EQ(hudsSaying(c.finding), 1u);
    if (!success.empty()) {
        EXPECT_EQ(hudsSaying(success), 0u) << "a change the server never made is shown as made";
    }
    if (c.finding != MCChangeOutcome::kNotFound) {
        EXPECT_EQ(hudsSaying(MCChangeOutcome::kNotFound), 0u);
    }
    EXPECT_TRUE(screenKept()) << "the screen went as after a success";
    EXPECT_EQ(t.simulator().requestsTo(path).size(), 1u);
    if (!retry || !screenKept()) {
        t.simulator().clearOverride(path);
        t.simulator().clearOverride(kDetail);
        return;
    }

    // The next tap: the order is read first, failing again where it failed.
    const size_t reads = t.simulator().requestsTo(kDetail).size();
    if (c.readFails) t.simulator().overridePath(kDetail, kReadFails);
    tap();
    // A reduction or refund is a creation: still not found, the lost one may
    // still arrive, and the person is asked before it is sent again.
    if (path == "/order/entReduceDishes.action") {
        EXPECT_EQ(unknownoutcome::continueIfAsked(*MC_REQUIRE(UIApplication::sharedApplication().keyWindow())),
                  c.retrySends);
    }
    unknownoutcome::settle();
    EXPECT_GT(t.simulator().requestsTo(kDetail).size(), reads) << "the retry did not check first";
    EXPECT_EQ(t.simulator().requestsTo(path).size(), c.retrySends ? 2u : 1u);
    if (!c.retrySends) {
        EXPECT_EQ(hudsSaying(c.finding), 2u);
    }
    t.simulator().clearOverride(path);
    t.simulator().clearOverride(kDetail);
}

// ---- the desk, the remark and the member price answer ----

class SeatRemarkGrantJudgementTest : public DeskAndRemarkTest {
public:
    StoreSim& simulator() { return *sim; }
    // Another device changes the order's fields.
    void change(const std::string& orderId, const Json& fields) {
        Json order;
        const Json orders = sim->state("/orderStores/E1001/orders");
        for (const auto& o : orders)
            if (o.value("orderId", "") == orderId) order = o;
        ASSERT_FALSE(order.is_null()) << orderId;
        order.update(fields);
        sim->putOrder(order);
    }

protected:
    void SetUp() override {
        DeskAndRemarkTest::SetUp();
        MCChooseTableVC::registerStoryboard();
        MCOrderRemarkVC::registerStoryboard();
    }
    void TearDown() override {
        screen.reset();
        DeskAndRemarkTest::TearDown();
    }
    void restart() {
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
        testenv::runUntilIdle();
        screen.reset();
    }
    void pushAndLoad(const std::shared_ptr<UIViewController>& vc) {
        screen = vc;
        push(vc);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        testenv::runUntilIdle();
    }
    bool onTop() const { return screen && top() == screen.get(); }

    std::shared_ptr<UIViewController> screen;
};

// The order sits at hall desk 3 and is moved to another hall desk: the read
// back finds it at a desk of the same kind, not at the one sent; or the order
// was finished or cancelled at another device meanwhile, which no seat
// leads to and no retry can mend (无法确认, and every tap asks again).
TEST_F(SeatRemarkGrantJudgementTest, ADeskChangeNotMadeIsNotFoundAtAnotherDeskOfTheSameKind) {
    const std::string kOrder = "201612140006";
    const std::vector<Case> cases = {
        {"still at hall desk 3", nullptr, false, MCChangeOutcome::kNotFound, true},
        {"finished elsewhere", {{"status", "06"}}, false, MCChangeOutcome::kCannotTellAnswered + "\n订单已被处理!", false},
        {"cancelled elsewhere", {{"status", "10"}}, false, MCChangeOutcome::kCannotTellAnswered + "\n订单已被处理!", false},
        {"the read-back fails", nullptr, true, MCChangeOutcome::kCannotTell, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        auto vc = std::dynamic_pointer_cast<MCChooseTableVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCChooseTableVC"));
        ASSERT_TRUE(vc);
        vc->setOrderInfo(loadOrder(kOrder));
        pushAndLoad(vc);
        ASSERT_EQ(loadOrder(kOrder)->deskType, "2");
        ASSERT_EQ(uitest::typeText(*vc->setTableView()->hallNameTextField(), "5"), 1);
        judge(*this, c, "/order/saveSeatInfo.action", kOrder, "",
              [vc] { uitest::tap(*vc->confrimBtn()); testenv::runUntilIdle(); }, [this] { return onTop(); });
        if (c.retrySends) {
            EXPECT_EQ(top(), home.get()) << "the retry seats the order";
            EXPECT_NE(loadOrder(kOrder)->deskNo, "3");
        }
    }
}

// The order keeps its note and gets the first serving label: a read back
// with the same note and no label is not the save.
TEST_F(SeatRemarkGrantJudgementTest, ARemarkNotSavedIsNotFoundWhenOnlyTheNoteIsTheSame) {
    const std::string kOrder = "201612140003";
    const std::vector<Case> cases = {
        {"the same note, no label", nullptr, false, MCChangeOutcome::kNotFound, true},
        {"the same note, another label", {{"servingId", "S2"}}, false, MCChangeOutcome::kNotFound, true},
        {"the read-back fails", nullptr, true, MCChangeOutcome::kCannotTell, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        auto vc = std::dynamic_pointer_cast<MCOrderRemarkVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCOrderRemarkVC"));
        ASSERT_TRUE(vc);
        vc->setOrderInfo(loadOrder(kOrder));
        pushAndLoad(vc);
        UICollectionView& grid = *vc->collectionView();
        grid.layoutIfNeeded();
        auto label = std::dynamic_pointer_cast<MCOrderRemrakLabelCell>(grid.cellForItemAtIndexPath({0, 0}));
        ASSERT_TRUE(label);
        uitest::tap(*label);
        testenv::runUntilIdle();
        ASSERT_EQ(vc->textView()->text(), "客人自带酒水");
        const auto save = [this] {
            auto views = nav->navigationBar()->rightViews();
            ASSERT_FALSE(views.empty());
            uitest::tap(*views.front());
            testenv::runUntilIdle();
        };
        judge(*this, c, "/order/addOrModifyOrderNotes.action", kOrder, "保存备注信息成功！", save,
              [this] { return onTop(); });
        if (c.retrySends) {
            EXPECT_EQ(loadOrder(kOrder)->servingId, "S1");
        }
    }
}

// A custom price of 66.50 for an order of 110.00: another device granted
// 99.00 meanwhile. The order is no longer waiting, yet not at the price
// sent: it was handled otherwise (无法确认), and every further tap asks again
// instead of granting over it.
TEST_F(SeatRemarkGrantJudgementTest, AGrantAtAnotherTotalIsNotThisAnswer) {
    const std::string kOrder = "201612140002";
    const std::vector<Case> cases = {
        {"granted 99.00 elsewhere", {{"grantStatus", "2"}, {"payDiscount", 1100}}, false,
         MCChangeOutcome::kCannotTellAnswered + "\n订单已被处理!", false},
        {"declined elsewhere", {{"grantStatus", "3"}}, false, MCChangeOutcome::kCannotTellAnswered + "\n订单已被处理!", false},
        {"still waiting", nullptr, false, MCChangeOutcome::kNotFound, true},
        {"the read-back fails", nullptr, true, MCChangeOutcome::kCannotTell, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        auto vc = std::make_shared<MCChangePriceDetailVC>();
        vc->setOrderId(kOrder);
        pushAndLoad(vc);
        ASSERT_FALSE(vc->privilegeSource().empty());
        const auto custom = static_cast<NSInteger>(vc->privilegeSource().size() - 1);
        UITableView& table = *vc->tableView();
        const auto path = NSIndexPath::indexPathForRow(custom, 1);
        table.scrollToRowAtIndexPath(path, UITableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        const auto cell = [&] {
            table.layoutIfNeeded();
            return std::dynamic_pointer_cast<MCChangePriceCell>(table.cellForRowAtIndexPath(path));
        };
        ASSERT_TRUE(cell());
        uitest::tap(*cell()->clickBtn());
        ASSERT_TRUE(cell()); // the choice reloads the rows
        ASSERT_EQ(uitest::typeText(*cell()->changePrice(), "66.5"), 4);
        judge(*this, c, "/order/updateGrantStatus.action", kOrder, "改价成功!",
              [vc] { uitest::tap(*vc->sureBtn()); testenv::runUntilIdle(); }, [this] { return onTop(); });
    }
}

// ---- order actions, reductions and refunds ----

class ActionReduceRefundJudgementTest : public minusdish::MinusDishTest {
public:
    StoreSim& simulator() { return *sim; }
    void change(const std::string& orderId, const Json& fields) {
        Json order = simOrder(orderId);
        ASSERT_FALSE(order.is_null()) << orderId;
        order.update(fields);
        sim->putOrder(order);
    }

protected:
    void restart() {
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
        testenv::runUntilIdle();
        detail.reset();
        reduce.reset();
    }
    std::string nextId() { return "J" + std::to_string(++orders); }
    int orders = 0;
};

// 离店 on an order being eaten: cancelled at another device while the 离店
// was on its way, the order moved on to a state the action does not lead to
// (无法确认 with what it is now); still being eaten, 未查到.
TEST_F(ActionReduceRefundJudgementTest, ALeaveNotMadeOnAnOrderThatMovedOnCannotTell) {
    const std::vector<Case> cases = {
        {"cancelled elsewhere", {{"status", "10"}}, false, MCChangeOutcome::kCannotTellAnswered + "\n订单现为已取消", false},
        {"still being eaten", nullptr, false, MCChangeOutcome::kNotFound, true},
        {"the read-back fails", nullptr, true, MCChangeOutcome::kCannotTell, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        const std::string id = nextId();
        sim->putOrder(minusdish::order(id, {minusdish::line("A", "面线糊", 1200, 3)}));
        openDetail(id);
        ASSERT_EQ(detail->title(), "就餐中");
        const auto leaveButton = [this]() -> UIButton* {
            UITableView& table = *detail->tableView();
            const auto path = NSIndexPath::indexPathForRow(0, 0);
            table.scrollToRowAtIndexPath(path, UITableViewScrollPosition::Top, false);
            table.layoutIfNeeded();
            auto* header = dynamic_cast<MCOrderDetailInfoCell*>(table.cellForRowAtIndexPath(path).get());
            return header ? header->rightBtn() : nullptr;
        };
        ASSERT_TRUE(leaveButton());
        ASSERT_EQ(leaveButton()->currentTitleText(), "离店");
        const bool movedOn = !c.meanwhile.is_null();
        // 离店 reads the order before it goes, so the other device moves it
        // on while the request is on its way (taken without acting, its
        // connection closed once the order has moved), and the read that
        // fails is the read-back after it.
        Case sent = c;
        sent.meanwhile = nullptr;
        const std::string kLeave = "/order/entRockOver.action";
        bool firstTap = true;
        judge(
            *this, sent, kLeave, id, "",
            [&] {
                if (c.readFails && std::exchange(firstTap, false))
                    sim->overridePath(kDetail, {{"status", 500}, {"times", 1}, {"skip", 1}});
                if (movedOn) sim->overridePath(kLeave, {{"returnCode", "99"}, {"loseReply", "timeout"}, {"times", 1}});
                uitest::tap(uitest::present(leaveButton(), "离店"));
                testenv::runUntilIdle();
                if (!movedOn) return;
                ASSERT_TRUE(heldreply::waitForRequests(*sim, kLeave));
                change(id, c.meanwhile);
                sim->release();
            },
            [this] { return nav->topViewController() == detail; }, !movedOn);
        EXPECT_EQ(simOrder(id).value("status", ""), movedOn ? "10" : c.retrySends ? "06" : "05");
        if (movedOn) {
            EXPECT_EQ(detail->title(), "已取消");
        }
    }
}

// 面线糊 x2 is reduced from an order where two had been reduced before: the
// order read back holds those two, the reduction sent is not among them.
TEST_F(ActionReduceRefundJudgementTest, AReductionNotMadeIsNotFoundAmongDishesReducedBefore) {
    const std::vector<Case> cases = {
        {"the same dish reduced before", nullptr, false, MCChangeOutcome::kNotFound, true},
        {"another dish reduced meanwhile",
         {{"reduceDishList", Json::array({minusdish::line("A", "面线糊", 1200, 2), minusdish::line("B", "五香卷", 800, 1)})}},
         false, MCChangeOutcome::kNotFound, true},
        {"one of the two reduced meanwhile", {{"reduceDishList", Json::array({minusdish::line("A", "面线糊", 1200, 3)})}},
         false, MCChangeOutcome::kNotFound, true},
        {"the read-back fails", nullptr, true, MCChangeOutcome::kCannotTell, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        const std::string id = nextId();
        Json o = minusdish::order(id, {minusdish::line("A", "面线糊", 1200, 3), minusdish::line("B", "五香卷", 800, 2)});
        o["reduceDishList"] = Json::array({minusdish::line("A", "面线糊", 1200, 2)});
        openReduce(o);
        minus("面线糊", 2);
        submit();
        testenv::advance(1);
        judge(*this, c, "/order/entReduceDishes.action", id, "",
              [this] { submit(); testenv::runUntilIdle(); },
              [this] { return nav->topViewController() == reduce; });
    }
}

// A refund of 15.00 with its reduction (面线糊 x2, 五香卷, 餐位费) on an order
// refunded 15.00 before; meanwhile another device reduced the same dishes
// without money. The dishes read back look reduced, the refund is no larger
// than before: the refund sent is not there.
TEST_F(ActionReduceRefundJudgementTest, ARefundNotMadeIsNotFoundBesideAnEarlierRefundAsLarge) {
    const Json sameDishes = Json::array({minusdish::line("A", "面线糊", 1200, 2), minusdish::line("B", "五香卷", 400, 1),
                                         minusdish::line("C", "餐位费", 200, 1, 2)});
    const std::vector<Case> cases = {
        {"no more refunded", {{"reduceDishList", sameDishes}}, false, MCChangeOutcome::kNotFound, true},
        {"10.00 more refunded", {{"reduceDishList", sameDishes}, {"refundAmount", 2500}}, false,
         MCChangeOutcome::kNotFound, true},
        {"the read-back fails", nullptr, true, MCChangeOutcome::kCannotTell, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        const std::string id = nextId();
        openReduce(minusdish::order(id,
                                    {minusdish::line("A", "面线糊", 1200, 2), minusdish::line("B", "五香卷", 400, 1),
                                     minusdish::line("C", "餐位费", 200, 1, 2), minusdish::line("D", "米饭", 200, 2, 1)},
                                    5000, 1500, 5000, 100));
        minus("面线糊", 2);
        minus("五香卷");
        minus("餐位费");
        submit();
        testenv::advance(1);
        submit();
        testenv::advance(0.5);
        auto refund = topAs<MCOrderRefundVC>();
        ASSERT_TRUE(refund);
        settle();
        KQNumberPad& pad = *refund->numberPad();
        pad.layoutIfNeeded();
        const auto press = [&pad](const std::string& key) {
            for (size_t i = 0; i < pad.numberPadItems().size(); ++i)
                if (pad.numberPadItems()[i]->value() == key) uitest::tap(*pad.numberBtns()[i]);
        };
        for (size_t i = refund->amountTextField()->text().size(); i > 0; --i) press("");
        press("1");
        press("5");
        ASSERT_EQ(refund->amountTextField()->text(), "15");
        judge(*this, c, "/order/entReduceDishes.action", id, "退款成功！",
              [refund] { uitest::tap(*refund->submitBtn()); testenv::runUntilIdle(); },
              [this, refund] { return nav->topViewController() == refund; });
        EXPECT_EQ(simOrder(id).value("refundAmount", -1LL),
                  c.readFails ? 1500 : c.meanwhile.value("refundAmount", 1500LL) + (c.retrySends ? 1500 : 0));
    }
}

} // namespace orderjudgement
