// The reduce-dishes screen against the store simulator, opened from the order
// detail's menu: its rows, the minus presses and the submit title, the confirm
// list with its dimmed layer, the reduction sent without money and where each
// answer leads, the way to the refund screen, and the lines kept apart by
// identity.

#include "Classes/order/MCOrderReduction.h"
#include "Platform/Foundation/Json.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/Classes/order/MinusDishTestFixture.h"

#include "Classes/core/MCSimpleTableViewHeaderFooterView.h"
#include "Classes/order/MCOrderDishGroup.h"
#include "Classes/order/MCOrderMinusDishConfirmCell.h"

using namespace minusdish;

namespace {

Json sides(std::initializer_list<Json> list) { return Json(list); }

class MCMinusDishVCTest : public MinusDishTest {};

TEST_F(MCMinusDishVCTest, ListsTheLinesByGroupWithSideLinesUnderTheirMainLine) {
    Json o = order("R100", {line("L1", "沙茶面", 1800, 2, 0, "大份|微辣",
                                 sides({line("S1", "加卤蛋", 300, 1), line("S2", "加大肠", 800, 1)})),
                            line("L2", "海蛎煎", 2800, 1), line("L3", "米饭", 200, 3, 1), line("L4", "餐位费", 200, 2, 2),
                            line("L5", "餐具", 100, 2, 4), line("L6", "土笋冻", 1500, 0)});
    // A side dish added later to 沙茶面, in a batch of its own.
    Json later = line("S3", "加豆干", 300, 1);
    later["orderDishListId"] = "L1";
    o["subOrderList"] = Json::array({{{"orderId", "R100-1"}, {"status", "05"}, {"print", "1"}, {"dishList", {later}}}});
    MCMinusDishVC& vc = openReduce(o);

    EXPECT_EQ(vc.title(), "退菜");
    EXPECT_EQ(submitTitle(), "退菜 (0)");
    EXPECT_EQ(vc.deskNameLabel()->textValue(), "大厅 - 5");
    EXPECT_FALSE(vc.countLabel()->textValue().empty());
    EXPECT_EQ(vc.countLabel()->textValue(), vc.orderInfo->formatedBlockStr());
    EXPECT_EQ(sectionTitles(), (Strings{"餐位", "主食", "菜品", "餐具"}));
    EXPECT_EQ(rows(), (Strings{"餐位费 [餐位]|x2|-", "米饭 [主食]|x3|-", "沙茶面（大份 微辣）|x2|-", "加卤蛋||side",
                               "加大肠||side", "加豆干||side", "海蛎煎||-", "土笋冻||-", "餐具|x2|-"}));
    EXPECT_FALSE(cellOf("沙茶面").hasSubDishFlag()->isHidden());
    EXPECT_TRUE(cellOf("海蛎煎").hasSubDishFlag()->isHidden());
    EXPECT_DOUBLE_EQ(cellOf("加卤蛋").dishNameLeftMargin(), 30);
    EXPECT_DOUBLE_EQ(cellOf("海蛎煎").dishNameLeftMargin(), 15);
    // The lines are copies: the order record keeps its counts.
    minus("沙茶面");
    EXPECT_EQ((*detail->orderInfo()->dishList)[0]->num, 2);
}

TEST_F(MCMinusDishVCTest, CustomerLineWhenTheOrderHasNoDesk) {
    Json o = order("R101", {line("L1", "海蛎煎", 2800, 1)});
    o["deskType"] = "";
    o["deskNo"] = "";
    MCMinusDishVC& vc = openReduce(o);
    EXPECT_EQ(vc.deskNameLabel()->textValue(), "顾客:139-1234-5678");
}

TEST_F(MCMinusDishVCTest, MinusPressesLowerCountsDropRowsAndCountTheTitle) {
    MCMinusDishVC& vc = openReduce(order(
        "R102", {line("A", "沙茶面", 1800, 2, 0, "", sides({line("SA", "加卤蛋", 300, 1), line("SB", "加大肠", 800, 1)})),
                 line("B", "面线糊", 1200, 5), line("C", "海蛎煎", 2800, 1), line("D", "土笋冻", 1500, 0),
                 line("E", "餐位费", 200, 1, 2)}));
    struct Step {
        std::string press;
        int times;
        std::string title;
        Strings sections, rows;
    };
    const std::vector<Step> steps = {
        // A line with no portion left: nothing happens.
        {"土笋冻", 1, "退菜 (0)", {"餐位", "菜品"},
         {"餐位费 [餐位]||-", "沙茶面|x2|-", "加卤蛋||side", "加大肠||side", "面线糊|x5|-", "海蛎煎||-", "土笋冻||-"}},
        // The first press takes the side lines off and counts them.
        {"沙茶面", 1, "退菜(菜品1 配菜2)", {"餐位", "菜品"},
         {"餐位费 [餐位]||-", "沙茶面||-", "面线糊|x5|-", "海蛎煎||-", "土笋冻||-"}},
        {"面线糊", 3, "退菜(菜品4 配菜2)", {"餐位", "菜品"},
         {"餐位费 [餐位]||-", "沙茶面||-", "面线糊|x2|-", "海蛎煎||-", "土笋冻||-"}},
        // One portion: the row goes.
        {"海蛎煎", 1, "退菜(菜品5 配菜2)", {"餐位", "菜品"}, {"餐位费 [餐位]||-", "沙茶面||-", "面线糊|x2|-", "土笋冻||-"}},
        // The last line of a group: the group goes.
        {"餐位费", 1, "退菜(菜品6 配菜2)", {"菜品"}, {"沙茶面||-", "面线糊|x2|-", "土笋冻||-"}},
        // Each press counts the side dishes again.
        {"沙茶面", 1, "退菜(菜品7 配菜4)", {"菜品"}, {"面线糊|x2|-", "土笋冻||-"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.press + " -> " + s.title);
        minus(s.press, s.times);
        EXPECT_EQ(submitTitle(), s.title);
        EXPECT_EQ(sectionTitles(), s.sections);
        EXPECT_EQ(rows(), s.rows);
    }
    Strings reduced;
    for (const auto& l : vc.minusedDishs()) reduced.push_back(*l->dishListId + ":" + std::to_string(l->cancellNum));
    EXPECT_EQ(reduced, (Strings{"A:2", "B:3", "C:1", "E:1"}));
}

TEST(MCMinusDishVCTitle, CountsDishesAndSideDishes) {
    struct Case {
        NSInteger dishes, sides;
        std::string text;
    };
    for (const Case& c : {Case{0, 0, "0"}, Case{3, 0, "3"}, Case{1, 2, "菜品1 配菜2"}, Case{0, 2, "配菜2"}})
        EXPECT_EQ(MCMinusDishVC::submitCountText(c.dishes, c.sides), c.text) << c.dishes << "/" << c.sides;
}

TEST_F(MCMinusDishVCTest, TwoLinesOfTheSameDishKeepTheirOwnCountsAndIds) {
    // Same name and attributes, two lines: equal as dishes, distinct lines.
    MCMinusDishVC& vc = openReduce(
        order("R103", {line("T1", "四果汤", 1200, 2, 0, "少冰"), line("T2", "四果汤", 1200, 1, 0, "少冰"),
                       line("T3", "米饭", 200, 1, 1)}));
    minusLine("T2");
    minusLine("T1");
    minusLine("T1");
    EXPECT_EQ(submitTitle(), "退菜(3)");
    ASSERT_EQ(vc.minusedDishs().size(), 2u);
    EXPECT_EQ(vc.minusedDishs()[0]->dishListId, "T2");
    EXPECT_EQ(vc.minusedDishs()[0]->cancellNum, 1);
    EXPECT_EQ(vc.minusedDishs()[1]->dishListId, "T1");
    EXPECT_EQ(vc.minusedDishs()[1]->cancellNum, 2);

    submit();
    testenv::advance(1);
    submit(); // unpaid: no money
    settle();
    const auto sent = reductions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].lines, (Strings{"T2:1", "T1:2"}));
    // The simulator took each line's own portions.
    const Json kept = simOrder("R103");
    Strings left;
    for (const auto& l : kept["dishList"]) left.push_back(l.value("dishListId", "") + ":" + std::to_string(l.value("num", 0)));
    EXPECT_EQ(left, Strings{"T3:1"});
    auto page = topAs<MCMinusDishSuccessVC>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->dataSource().size(), 2u);
    EXPECT_EQ(page->subTitleLabel()->textValue(), "餐费¥36.00已从订单中扣除");
}

TEST_F(MCMinusDishVCTest, SubmitWithNothingReducedSaysSo) {
    MCMinusDishVC& vc = openReduce(order("R104", {line("L1", "海蛎煎", 2800, 1)}));
    submit();
    EXPECT_EQ(uitest::lastHudText(), "暂无减菜");
    settle();
    EXPECT_DOUBLE_EQ(uitest::lastHudDuration(), 0.5);
    EXPECT_FALSE(vc.minusConfirmVC()->isPoped());
    EXPECT_TRUE(reductions().empty());
}

TEST_F(MCMinusDishVCTest, ConfirmListShowsWhatIsReducedAndTheDimmedAreaClosesIt) {
    MCMinusDishVC& vc = openReduce(
        order("R105", {line("L1", "面线糊", 1200, 3), line("L2", "米饭", 200, 2, 1), line("L3", "海蛎煎", 2800, 1)}));
    minus("面线糊", 2);
    submit();
    testenv::advance(1);
    MCMinusDishSubVC& list = confirmList();
    ASSERT_TRUE(list.isPoped());
    EXPECT_EQ(list.minusDishCountLabel()->textValue(), "退菜2道");
    EXPECT_EQ(list.nimusDishTotalPriceLabel()->textValue(), "合计：¥24.00");
    ASSERT_EQ(list.numberOfSectionsInTableView(*list.tableView()), 1);
    auto cell = std::dynamic_pointer_cast<MCOrderMinusDishConfirmCell>(
        list.cellForRowAtIndexPath(*list.tableView(), NSIndexPath::indexPathForRow(0, 0)));
    EXPECT_EQ(cell->dishNameLabel()->textValue(), "面线糊");
    EXPECT_EQ(cell->dishCountLabel()->textValue(), "x2");
    EXPECT_EQ(cell->dishPriceLabel()->attributedText()->string(), "￥-12.00/份");

    // The dimmed layer lies in the window over everything but the bottom bar.
    UIView* wrapper = vc.wrapperView().get();
    EXPECT_EQ(wrapper->superview(), window.get());
    EXPECT_EQ(wrapper->frame(), CGRectMake(0, 0, 375, 667 - MCMinusDishVC::kBottomBarHeight));
    EXPECT_EQ(list.view()->superview(), wrapper);
    // A tap on the list keeps it; a tap on the dimmed area closes it.
    uitest::tap(*list.tableView());
    testenv::advance(1);
    EXPECT_TRUE(list.isPoped());
    uitest::tapAt(*wrapper, CGPoint{100, 100});
    testenv::advance(1);
    EXPECT_FALSE(list.isPoped());
    EXPECT_EQ(vc.wrapperView()->superview(), nullptr);
    settle();
    EXPECT_TRUE(reductions().empty());

    // The list is rebuilt from the reduce list each time it opens.
    minus("米饭");
    submit();
    testenv::advance(1);
    ASSERT_TRUE(list.isPoped());
    EXPECT_EQ(list.minusDishCountLabel()->textValue(), "退菜2道，1份主食");
    EXPECT_EQ(list.nimusDishTotalPriceLabel()->textValue(), "合计：¥26.00");
    EXPECT_EQ(list.numberOfSectionsInTableView(*list.tableView()), 2);
}

TEST_F(MCMinusDishVCTest, SecondPressSendsWithoutMoneyAndOpensTheSuccessPage) {
    openReduce(
        order("R106", {line("A", "面线糊", 1200, 2), line("B", "五香卷", 800, 1), line("C", "米饭", 200, 1, 1)}));
    minus("面线糊", 2);
    minus("五香卷");
    submit();
    testenv::advance(1);
    submit();
    auto hud = hudWith("正在提交数据，请稍候...");
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->host, window.get()); // the back arrow and the list wait too
    settle();

    const auto sent = reductions();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].lines, (Strings{"A:2", "B:1"}));
    EXPECT_FALSE(sent[0].params.contains("money"));
    EXPECT_EQ(sent[0].params.value("orderStatus", ""), "05");
    EXPECT_EQ(simOrder("R106")["reduceDishList"].size(), 2u);

    auto page = topAs<MCMinusDishSuccessVC>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "退菜");
    EXPECT_EQ(page->mainTitleLabel()->textValue(), "退菜成功");
    EXPECT_EQ(page->subTitleLabel()->textValue(), "餐费¥32.00已从订单中扣除");
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_DOUBLE_EQ(page->tableView()->rectForHeaderInSection(0).size.height, 30);
    auto header = std::dynamic_pointer_cast<MCSimpleTableViewHeaderFooterView>(
        page->viewForHeaderInSection(*page->tableView(), 0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel()->textValue(), "退菜");
    EXPECT_FALSE(nav->panGestireRecognizer()->isEnabled());

    // Back to the detail, which shows the reduced lines.
    uitest::tap(*page->backBtn());
    settle();
    EXPECT_EQ(nav->topViewController(), detail);
    EXPECT_TRUE(nav->panGestireRecognizer()->isEnabled());
    bool reducedSection = false;
    for (const auto& g : detail->dataSource())
        if (dynamic_cast<MCOrderDishGroup*>(g.get()) && g->header == "退菜") reducedSection = true;
    EXPECT_TRUE(reducedSection);
}

TEST_F(MCMinusDishVCTest, TheServersAnswerDecidesWhereTheScreenGoes) {
    struct Case {
        std::string name;
        Json override_;
        bool backToDetail;
    };
    const std::vector<Case> cases = {
        {"refused", {{"returnCode", "01"}, {"returnMsg", "退菜数量超过点菜数量"}}, false},
        {"server error", {{"status", 500}}, false},
        {"handled elsewhere", {{"returnCode", "03"}, {"returnMsg", "订单已被处理"}}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
        MCMinusDishVC& vc = openReduce(order("R11" + std::to_string(n++), {line("A", "面线糊", 1200, 2)}));
        minus("面线糊");
        submit();
        testenv::advance(1);
        Json o = c.override_;
        o["times"] = 1;
        sim->overridePath("/order/entReduceDishes.action", o);
        submit();
        settle(0.3);
        auto hud = hudWith("退菜失败，请重试");
        ASSERT_TRUE(hud);
        if (c.override_.contains("returnMsg")) { // never the server's text
            EXPECT_FALSE(hudWith(c.override_["returnMsg"].get<std::string>()));
        }
        settle(2);
        EXPECT_EQ(hud->hideDelay, std::optional<double>(1.5));
        if (c.backToDetail) {
            EXPECT_EQ(nav->topViewController(), detail);
            EXPECT_EQ(reductions().size(), 1u);
            continue;
        }
        // The list stays open with the same lines: the next press sends again.
        EXPECT_EQ(nav->topViewController(), reduce);
        EXPECT_TRUE(vc.minusConfirmVC()->isPoped());
        ASSERT_EQ(vc.minusedDishs().size(), 1u);
        EXPECT_EQ(vc.minusedDishs()[0]->cancellNum, 1);
        submit();
        settle();
        const auto sent = reductions();
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1].lines, Strings{"A:1"});
        EXPECT_TRUE(topAs<MCMinusDishSuccessVC>());
    }
}

TEST_F(MCMinusDishVCTest, SecondPressOpensTheRefundScreenOnlyWhenMoneyCanGoBack) {
    struct Case {
        std::string name;
        bool payFunction;
        long long payAmount, refundAmount;
        bool refund;
    };
    // The case without the function comes last: it drops it from the account.
    const std::vector<Case> cases = {
        {"paid", true, 2000, 0, true},
        {"unpaid", true, 0, 0, false},
        {"refunded in full", true, 2000, 2000, false},
        {"store without pay", false, 2000, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.payFunction) dropFunction("pay");
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
        const std::string id = "R12" + std::to_string(n++);
        MCMinusDishVC& vc = openReduce(order(id, {line("A", "面线糊", 1200, 2)}, c.payAmount, c.refundAmount));
        minus("面线糊");
        submit();
        testenv::advance(1);
        submit();
        if (!c.refund) {
            settle();
            EXPECT_EQ(reductions().size(), 1u);
            EXPECT_TRUE(topAs<MCMinusDishSuccessVC>());
            continue;
        }
        // The list goes at once; the refund screen comes a tenth of a second later.
        EXPECT_FALSE(vc.minusConfirmVC()->isPoped());
        EXPECT_EQ(vc.wrapperView()->superview(), nullptr);
        testenv::advance(0.02);
        submit(); // a press meanwhile (0.05 s from touch to lift) changes nothing
        EXPECT_EQ(nav->topViewController(), reduce);
        EXPECT_FALSE(vc.minusConfirmVC()->isPoped());
        testenv::advance(0.04);
        auto refund = topAs<MCOrderRefundVC>();
        ASSERT_TRUE(refund);
        EXPECT_FALSE(vc.minusConfirmVC()->isPoped());
        ASSERT_TRUE(refund->orderInfo);
        EXPECT_EQ(refund->orderInfo->orderId, id);
        ASSERT_EQ(refund->cancelDish().size(), 1u);
        EXPECT_EQ(refund->cancelDish()[0], vc.minusedDishs()[0]);
        settle();
        EXPECT_TRUE(reductions().empty());
    }
}

// While a reduction is on its way the window's HUD takes every touch (the
// submit button a second later, the dim layer, the back arrow) and a press
// that reaches the button anyway (a key) sends nothing more.
TEST_F(MCMinusDishVCTest, PressesWhileAReductionIsOnItsWaySendNothingMore) {
    MCMinusDishVC& vc = openReduce(order("R130", {line("A", "面线糊", 1200, 2)}));
    minus("面线糊");
    submit();
    testenv::advance(1);
    sim->overridePath("/order/entReduceDishes.action", {{"delayMs", 3000}, {"times", 1}});
    submit();
    ASSERT_TRUE(heldreply::waitForRequests(*sim, "/order/entReduceDishes.action"));
    testenv::advance(1);
    EXPECT_TRUE(heldreply::tapLandsOnHud(*vc.submitBtn()));
    UIButton* back = uitest::barButton(*nav, true);
    ASSERT_TRUE(back);
    EXPECT_TRUE(heldreply::tapLandsOnHud(*back));
    UIView* hit = uitest::tapAt(*vc.wrapperView(), CGPoint{100, 100});
    EXPECT_TRUE(hit && !hit->isDescendantOfView(vc.wrapperView().get())) << "the dim layer was touched";
    vc.submitBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    testenv::advance(1);
    EXPECT_TRUE(vc.minusConfirmVC()->isPoped());
    EXPECT_EQ(nav->topViewController().get(), &vc);
    sim->release();
    settle();
    EXPECT_EQ(reductions().size(), 1u);
    EXPECT_TRUE(topAs<MCMinusDishSuccessVC>());
}

TEST_F(MCMinusDishVCTest, PressesWhileTheListSlidesAndAListClosedMeanwhile) {
    MCMinusDishVC& vc = openReduce(order("R140", {line("A", "面线糊", 1200, 2)}));
    minus("面线糊");
    submit();
    submit(); // the list is still sliding in
    testenv::advance(1);
    EXPECT_TRUE(vc.minusConfirmVC()->isPoped());
    settle();
    EXPECT_TRUE(reductions().empty());

    // The list closed by "HideAllAlert" while the reduction is on its way:
    // the answer still opens the success page.
    sim->overridePath("/order/entReduceDishes.action", {{"delayMs", 600000}, {"times", 1}});
    submit();
    ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo("/order/entReduceDishes.action").size() == 1; }));
    NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification, nullptr);
    EXPECT_FALSE(vc.minusConfirmVC()->isPoped());
    sim->release();
    settle();
    EXPECT_EQ(reductions().size(), 1u);
    EXPECT_TRUE(topAs<MCMinusDishSuccessVC>());
}


// The reduction's answer is lost. The screen reads the order back instead of
// saying the reduction failed: the dishes reduced on the server is the
// success page, once, with nothing sent again; not reduced, 未查到 with the
// confirm list and its lines kept, and a reduction the server makes late is
// found before the next press would send it a second time.
TEST_F(MCMinusDishVCTest, ALostAnswerIsFoundOutByReadingTheOrderBack) {
    using unknownoutcome::End;
    const std::string kReduce = "/order/entReduceDishes.action";
    struct Case {
        Json override_;
        End end;
        bool reducedAtFirst;
        size_t sends;
    };
    const std::vector<Case> cases = {
        {{{"loseReply", "close"}}, End::Answer, true, 1},
        {{{"returnCode", "01"}, {"loseReply", "close"}}, End::Answer, false, 2},
        {{{"delayMs", 120000}}, End::TimeOut, false, 1},
        {{{"delayMs", 120000}}, End::StopWaiting, false, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(unknownoutcome::name(c.end)) + " " + c.override_.dump());
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
        const std::string id = "R13" + std::to_string(n++);
        MCMinusDishVC& vc = openReduce(order(id, {line("A", "面线糊", 1200, 3), line("B", "五香卷", 800, 1)}));
        minus("面线糊", 2);
        submit();
        testenv::advance(1);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        Json o = c.override_;
        o["times"] = 1;
        sim->overridePath(kReduce, o);
        submit();
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kReduce));
        unknownoutcome::endWait(c.end, *window);
        unknownoutcome::settle();
        EXPECT_FALSE(hudWith("退菜失败，请重试"));
        EXPECT_GE(sim->requestsTo("/order/queryOrderInfoToEnt.action").size(), 1u) << "the order was not read back";
        if (!c.reducedAtFirst) {
            // However the wait ended, a lost reduction may still arrive.
            EXPECT_TRUE(hudWith(MCChangeOutcome::kNotFound));
            EXPECT_EQ(nav->topViewController(), reduce);
            EXPECT_TRUE(vc.minusConfirmVC()->isPoped());
            ASSERT_EQ(vc.minusedDishs().size(), 1u);
            EXPECT_EQ(vc.minusedDishs()[0]->cancellNum, 2);
            if (c.override_.contains("delayMs")) {
                unknownoutcome::releaseUntilActed(*sim, [&] { return simOrder(id)["reduceDishList"].size() == 1; });
            }
            submit();
            // Refused and the refusal lost: still not found, so it may still
            // arrive, and the person is asked first.
            EXPECT_EQ(unknownoutcome::continueIfAsked(*window), !c.override_.contains("delayMs"));
            unknownoutcome::settle();
        }
        if (c.end == End::StopWaiting) {
            // Its own request may still arrive: the reduction found may be
            // another device's, and is named as what the server holds, not
            // as this device's success.
            const Json now = simOrder(id);
            EXPECT_TRUE(hudWith(MCChangeOutcome::cannotTellText(
                "服务器上已有：面线糊x2（订单号：" + now.value("orderNo", "?") + "，退菜时间：" +
                now.value("updateTime", "?") + "）\n" + MCOrderReduction::kMaybeOtherReduce)))
                << ::testing::PrintToString(uitest::visibleTexts(*window));
            EXPECT_FALSE(topAs<MCMinusDishSuccessVC>());
            EXPECT_EQ(reductions().size(), c.sends);
            EXPECT_TRUE(MCOrderReduction::mayBeOthers(id));
            EXPECT_EQ(simOrder(id)["reduceDishList"].size(), 1u);
            sim->clearOverride(kReduce);
            continue;
        }
        auto page = topAs<MCMinusDishSuccessVC>();
        ASSERT_TRUE(page);
        // Found by reading the order back (one send), the page names the
        // order and the time of the reduction found: it may be another
        // device's. Answered, it does not.
        const Json now = simOrder(id);
        const std::string named = "订单号：" + now.value("orderNo", "?") + "\n退菜时间：" + now.value("updateTime", "?");
        const std::string sub = page->subTitleLabel()->textValue();
        EXPECT_EQ(sub.find(named) != std::string::npos, c.sends == 1) << sub;
        EXPECT_EQ(sub.find("订单号") != std::string::npos, c.sends == 1) << sub;
        EXPECT_EQ(reductions().size(), c.sends);
        const Json reduced = simOrder(id)["reduceDishList"];
        ASSERT_EQ(reduced.size(), 1u) << "reduced twice";
        EXPECT_EQ(reduced[0].value("num", 0), 2);
        sim->clearOverride(kReduce);
    }
}

// After 未查到 the person changes the reduction (another count, another
// dish) while the server makes the earlier one late. The next submit finds
// the earlier reduction: the screen names it and sends nothing (what is on
// the list now was never sent), then offers only what the order still holds
// (the rows read again, nothing reduced yet), and a further reduction chosen
// there is sent once. With the list unchanged the same submit is the
// success page.
TEST_F(MCMinusDishVCTest, AReductionMadeLateIsNamedWhenTheListWasChangedSince) {
    const std::string kReduce = "/order/entReduceDishes.action";
    struct Case {
        const char* name;
        std::vector<std::string> pressesAfter; // minus presses after 未查到
        Strings secondSend;                     // what a further reduction sends ({} for the success at once)
        bool secondLost;                        // its answer lost and nothing made
        long long reducedOn;                    // 面线糊 portions reduced on the server at the end
    };
    const Case cases[] = {
        {"count raised", {"面线糊"}, {"A:1"}, false, 2},
        {"another dish", {"五香卷"}, {"B:1"}, true, 1},
        {"unchanged", {}, {}, false, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nav->popToRootViewControllerAnimated(false);
        reduce.reset(); // its confirm list, left open by the last case, goes with it
        testenv::advance(1);
        const std::string id = "R17" + std::to_string(n++);
        MCMinusDishVC& vc = openReduce(order(id, {line("A", "面线糊", 1200, 3), line("B", "五香卷", 800, 1)}));
        minus("面线糊");
        submit();
        testenv::advance(1);
        ProgressHud::resetLogForTesting();
        unknownoutcome::madeLateAfterNotFound(*sim, *window, kReduce, [&] { submit(); }, [&] {
            return simOrder(id)["reduceDishList"].size() == 1;
        });
        ASSERT_TRUE(hudWith(MCChangeOutcome::kNotFound));
        ASSERT_TRUE(vc.minusConfirmVC()->isPoped());
        if (!c.pressesAfter.empty()) {
            // The dimmed area closes the list; the rows take presses again.
            uitest::tapAt(*vc.wrapperView(), CGPoint{100, 100});
            testenv::advance(1);
            for (const auto& dish : c.pressesAfter) minus(dish);
            submit();
            testenv::advance(1);
        }
        submit();
        unknownoutcome::settle();
        EXPECT_EQ(reductions().size(), 1u) << "the corrected reduction went out in place of the earlier one";
        if (c.secondSend.empty()) {
            EXPECT_TRUE(topAs<MCMinusDishSuccessVC>());
        } else {
            EXPECT_TRUE(hudWith(MCChangeOutcome::landedText("面线糊x1")));
            EXPECT_FALSE(topAs<MCMinusDishSuccessVC>()) << "success shown for a list that was never sent";
            EXPECT_EQ(nav->topViewController(), reduce);
            // The order as the server holds it now: one 面线糊 less, nothing
            // chosen, the list closed.
            EXPECT_FALSE(vc.minusConfirmVC()->isPoped());
            EXPECT_TRUE(vc.minusedDishs().empty());
            EXPECT_EQ(submitTitle(), "退菜 (0)");
            EXPECT_EQ(rows(), (Strings{"面线糊|x2|-", "五香卷||-"}));
            // A further reduction is a new one, sent once. Its answer lost
            // and nothing made, it is measured past the earlier one: not
            // found, where the earlier one alone would look like it.
            ProgressHud::resetLogForTesting();
            if (c.secondLost) sim->overridePath(kReduce, {{"returnCode", "01"}, {"loseReply", "close"}, {"times", 1}});
            for (const auto& dish : c.pressesAfter) minus(dish);
            submit();
            testenv::advance(1);
            submit();
            unknownoutcome::settle();
            ASSERT_EQ(reductions().size(), 2u);
            EXPECT_EQ(reductions()[1].lines, c.secondSend);
            EXPECT_EQ(topAs<MCMinusDishSuccessVC>() == nullptr, c.secondLost);
            EXPECT_EQ(hudWith(MCChangeOutcome::kNotFound) != nullptr, c.secondLost);
        }
        long long reduced = 0;
        const Json onServer = simOrder(id);
        for (const auto& l : onServer["reduceDishList"])
            if (l.value("dishName", "") == "面线糊") reduced += l.value("num", 0LL);
        EXPECT_EQ(reduced, c.reducedOn);
        sim->clearOverride(kReduce);
    }
}

} // namespace
