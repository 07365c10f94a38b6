// The sold-out list through the screen against the store simulator: the list
// and the automatic recovery status under one HUD, recovering dishes one by
// one and all at once, the switch with a refused answer turning it back, and
// the road through the batch selection that marks more dishes sold out.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCSoldOutDishVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/UIScreen.h"
#include "Tests/Classes/menu/SelectDishTestFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"
#include "Tests/support/WayOut.h"

namespace {

using Names = std::vector<std::string>;

constexpr const char* kSoldOutDishVCListPath = "/helpdesk/dishManage/querySoldOutDishes.action";
constexpr const char* kStatusPath = "/helpdesk/dishManage/queryAutoSetStatus.action";
constexpr const char* kRecoverPath = "/helpdesk/dishManage/recoverSoldOutDishes.action";
constexpr const char* kAutoSetPath = "/helpdesk/dishManage/updateAutoSet.action";
constexpr const char* kSoldOutDishVCSoldOutPath = "/helpdesk/dishManage/initDishesSoldOut.action";

class MCSoldOutDishVCTest : public SelectDishTest {
protected:
    void SetUp() override {
        SelectDishTest::SetUp();
        MCSoldOutDishVC::registerStoryboard();
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(MCSoldOutDishVC::kAutomaticRecoveryKey);
    }
    void TearDown() override {
        UIScreen::mainScreen().resetForTesting();
        SelectDishTest::TearDown();
    }

    // The list pushed as the dish main screen's transition does, loaded.
    std::shared_ptr<MCSoldOutDishVC> openList() {
        auto vc = std::dynamic_pointer_cast<MCSoldOutDishVC>(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCSoldOutDishVC"));
        EXPECT_TRUE(vc);
        if (!vc) return nullptr;
        nav->pushViewController(vc, false);
        settle();
        layout(*vc);
        return vc;
    }
    static void layout(MCSoldOutDishVC& vc) {
        vc.view()->layoutIfNeeded();
        vc.dishList()->layoutIfNeeded();
    }
    static Names rows(MCSoldOutDishVC& vc) {
        layout(vc);
        Names out;
        for (NSInteger r = 0; r < vc.dishList()->numberOfRowsInSection(0); ++r) {
            auto cell = std::dynamic_pointer_cast<MCMCSoldOutDishTipCell>(
                vc.dishList()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(r, 0)));
            out.push_back(cell ? cell->disheName()->textValue() : "?");
        }
        return out;
    }
    static void recoverRow(MCSoldOutDishVC& vc, NSInteger row) {
        layout(vc);
        auto cell = std::dynamic_pointer_cast<MCMCSoldOutDishTipCell>(
            vc.dishList()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
        ASSERT_TRUE(cell);
        uitest::tap(*cell->recoverBtn());
        settle();
    }
    static void tapRecoverAll(MCSoldOutDishVC& vc) {
        layout(vc);
        auto header = vc.dishList()->headerViewForSection(0);
        ASSERT_TRUE(header);
        UIButton* all = uitest::findButtonWithTitle(*header, "全部恢复");
        ASSERT_TRUE(all);
        uitest::tap(*all);
        settle();
    }
    // isSoldOut of each dish the back office holds as sold out.
    static Names soldOutInBackOffice() {
        Names out;
        const Json state = sim->state(); // a range-for over a temporary's member would dangle
        for (const auto& d : state["menuStores"]["E1001"]["dishes"])
            if (d.value("isSoldOut", "") == "1") out.push_back(d.value("dishId", ""));
        return out;
    }
    static std::vector<std::shared_ptr<ProgressHud::LogEntry>> hudsIn(const UIView& host) {
        std::vector<std::shared_ptr<ProgressHud::LogEntry>> out;
        for (const auto& e : ProgressHud::log())
            if (e->host == &host) out.push_back(e);
        return out;
    }
};

TEST_F(MCSoldOutDishVCTest, ListsTheSoldOutDishesUnderOneHudAndTheSwitchFollowsTheServer) {
    auto vc = openList();
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->title(), std::optional<std::string>("菜品沽清"));
    EXPECT_EQ(rows(*vc), (Names{"红烧肉", "清蒸石斑", "紫菜蛋汤"}));
    EXPECT_FALSE(vc->dishList()->isHidden());
    EXPECT_FALSE(vc->colorSwitch()->isOn());
    EXPECT_EQ(vc->state(), std::optional<std::string>("0"));
    EXPECT_FALSE(vc->groupId().has_value());
    const auto huds = hudsIn(*vc->view());
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_EQ(huds[0]->text, "加载中，请稍候...");
    EXPECT_TRUE(huds[0]->hiddenAt.has_value());
    EXPECT_EQ(sim->requestsTo(kStatusPath).at(0)["params"], (Json{{"entId", "E1001"}}));

    // The frame of the screen: the tip panel on top, the switch bar at the
    // bottom, the list between them.
    const CGRect b = vc->view()->bounds();
    EXPECT_EQ(vc->soldOutDishTip()->frame(), CGRectMake(0, 0, b.size.width, 121));
    EXPECT_EQ(vc->swichView()->frame(), CGRectMake(0, b.size.height - 70, b.size.width, 70));
    EXPECT_EQ(vc->dishList()->frame(), CGRectMake(0, 121, b.size.width, b.size.height - 191));
    EXPECT_TRUE(uitest::isShown(*vc->colorSwitch()));
    EXPECT_EQ(vc->swichView()->colorSwitch()->shape(), 1);

    struct Case {
        Json status; // null: no "status" in the reply
        bool before;
        bool after;
    };
    const std::vector<Case> cases = {
        {"1", false, true}, {"0", true, false}, {"2", true, false}, {"abc", true, false}, {1, false, true},
        {"", true, true},   {"", false, false}, {nullptr, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status.dump() + (c.before ? " from on" : " from off"));
        Json reply = {{"returnCode", "00"}};
        if (!c.status.is_null()) reply["status"] = c.status;
        sim->overridePath(kStatusPath, {{"json", reply}, {"times", 1}});
        vc->colorSwitch()->setOn(c.before);
        vc->loadDatas();
        settle();
        EXPECT_EQ(vc->colorSwitch()->isOn(), c.after);
    }
    // The status of the last query that succeeded.
    EXPECT_EQ(vc->state(), std::nullopt);
}

TEST_F(MCSoldOutDishVCTest, TheHudWaitsForBothAnswersAndAFailedStatusSaysSo) {
    // The list is late: the status's answer does not close the HUD.
    sim->overridePath(kSoldOutDishVCListPath, {{"delayMs", 600000}, {"times", 1}});
    sim->overridePath(kStatusPath, {{"json", {{"returnCode", "00"}, {"status", "1"}}}, {"times", 1}});
    auto vc = std::make_shared<MCSoldOutDishVC>();
    nav->pushViewController(vc, false);
    ASSERT_TRUE(testenv::runUntil([&] { return vc->colorSwitch()->isOn(); }));
    testenv::advance(2);
    auto hud = ProgressHud::HUDForView(*vc->view());
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->isShown());
    EXPECT_EQ(hud->labelText(), "加载中，请稍候...");
    EXPECT_TRUE(vc->dishList()->isHidden());
    sim->release();
    settle();
    EXPECT_EQ(ProgressHud::HUDForView(*vc->view()), nullptr);
    EXPECT_EQ(hudsIn(*vc->view()).size(), 1u);
    EXPECT_EQ(rows(*vc), (Names{"红烧肉", "清蒸石斑", "紫菜蛋汤"}));

    // The status is late and fails: the list shows at once, the HUD waits
    // and then turns into the message.
    sim->overridePath(kStatusPath, {{"returnCode", "99"}, {"delayMs", 600000}, {"times", 1}});
    vc->loadDatas();
    ASSERT_TRUE(testenv::runUntil([&] { return !vc->dishList()->isHidden(); }));
    testenv::advance(2);
    hud = ProgressHud::HUDForView(*vc->view());
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->isShown());
    sim->release();
    settle();
    EXPECT_EQ(uitest::lastHudText(), "数据异常，请稍后");
    EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->hideDelay, std::optional<double>(1.5));
    EXPECT_TRUE(vc->colorSwitch()->isOn()) << "the switch keeps its position";
    EXPECT_EQ(hudsIn(*vc->view()).size(), 2u);
}

TEST_F(MCSoldOutDishVCTest, RecoveringOneByOneSendsTheRowShownAndEndsEmpty) {
    auto vc = openList();
    ASSERT_TRUE(vc);
    recoverRow(*vc, 1); // 清蒸石斑
    EXPECT_EQ(rows(*vc), (Names{"红烧肉", "紫菜蛋汤"}));
    EXPECT_EQ(vc->deleteNum(), 1);
    recoverRow(*vc, 1); // now 紫菜蛋汤
    EXPECT_EQ(rows(*vc), Names{"红烧肉"});
    EXPECT_FALSE(vc->dishList()->isHidden());
    recoverRow(*vc, 0);
    EXPECT_EQ(vc->deleteNum(), 3);

    Names sent;
    for (const auto& r : sim->requestsTo(kRecoverPath)) {
        EXPECT_EQ(r["params"].value("type", ""), "1");
        sent.push_back(r["params"].value("dishId", ""));
    }
    EXPECT_EQ(sent, (Names{"M010", "M022", "M009"}));
    EXPECT_TRUE(soldOutInBackOffice().empty());

    // The empty state, with the tip panel and the switch still there.
    EXPECT_TRUE(vc->dishList()->isHidden());
    ASSERT_TRUE(vc->loadHud());
    EXPECT_EQ(vc->loadHud()->status(), 4);
    EXPECT_EQ(vc->loadHud()->textLabel()->textValue(), "暂无已沽清的菜品");
    EXPECT_TRUE(vc->loadHud()->reloadBtn()->isHidden());
    EXPECT_TRUE(uitest::isShown(*vc->soldOutDishTip()->SoldOutBtn()));
    EXPECT_TRUE(uitest::isShown(*vc->colorSwitch()));

    // Shown again: a fresh list, the count from 0.
    nav->pushViewController(std::make_shared<OpenerScreen>("MCOther"), false);
    nav->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(vc->deleteNum(), 0);
    EXPECT_EQ(vc->loadHud()->status(), 4);
    EXPECT_EQ(sim->requestsTo(kSoldOutDishVCListPath).size(), 2u);
}

TEST_F(MCSoldOutDishVCTest, RecoveringFailsAloudAndRecoveringAllEmptiesTheList) {
    auto vc = openList();
    ASSERT_TRUE(vc);
    for (const Json& failure : {Json{{"returnCode", "02"}}, Json{{"returnCode", "03"}}, Json{{"status", 500}, {"body", "x"}}}) {
        SCOPED_TRACE(failure.dump());
        Json o = failure;
        o["times"] = 1;
        sim->overridePath(kRecoverPath, o);
        recoverRow(*vc, 0);
        EXPECT_EQ(uitest::lastHudText(), "恢复失败");
        EXPECT_EQ(rows(*vc), (Names{"红烧肉", "清蒸石斑", "紫菜蛋汤"}));
        EXPECT_EQ(vc->deleteNum(), 0);
    }

    sim->overridePath(kRecoverPath, {{"returnCode", "99"}, {"times", 1}});
    const auto hudsBefore = ProgressHud::log().size();
    tapRecoverAll(*vc);
    ASSERT_EQ(ProgressHud::log().size(), hudsBefore + 1) << "one HUD: busy, then the message";
    EXPECT_EQ(ProgressHud::log().back()->texts.front(), "正在提交，请稍候...");
    EXPECT_EQ(uitest::lastHudText(), "恢复失败");
    EXPECT_FALSE(vc->dishList()->isHidden());
    EXPECT_EQ(soldOutInBackOffice().size(), 3u);

    tapRecoverAll(*vc);
    const auto sent = sim->requestsTo(kRecoverPath);
    EXPECT_EQ(sent.back()["params"], (Json{{"type", "0"}}));
    EXPECT_TRUE(vc->dishList()->isHidden());
    EXPECT_EQ(vc->loadHud()->status(), 4);
    EXPECT_TRUE(soldOutInBackOffice().empty());
}

// 全部恢复 on a slow network: the request is held for 3 s and the header
// button tapped again 60 ms or a second later. One request goes; a busy HUD
// over the whole window shows from the tap, so the back arrow does nothing
// meanwhile; its outcome (the refusal's message, or the emptied list) shows.
TEST_F(MCSoldOutDishVCTest, RecoveringAllSendsOnceForTwoTapsUnderABusyHud) {
    auto vc = openList();
    ASSERT_TRUE(vc);
    const struct {
        const char* name;
        double gap;
        const char* returnCode; // a refusal, or nullptr for the store's own answer
    } cases[] = {{"60 ms apart, refused", 0.06, "99"}, {"a second apart, taken", 1.0, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->clearRequests();
        Json held = {{"delayMs", 3000}, {"times", 1}};
        if (c.returnCode) held["returnCode"] = c.returnCode; // else the route answers
        sim->overridePath(kRecoverPath, held);
        layout(*vc);
        auto header = vc->dishList()->headerViewForSection(0);
        ASSERT_TRUE(header);
        UIButton* all = uitest::findButtonWithTitle(*header, "全部恢复");
        ASSERT_TRUE(all);
        uitest::tap(*all);
        EXPECT_EQ(uitest::lastHudText(), "正在提交，请稍候...");
        testenv::advance(c.gap);
        EXPECT_NE(uitest::tap(*all), all) << "the HUD takes the second tap";
        vc->soloOutAllDishe(*all); // nor does a direct call send again
        UIButton* back = uitest::barButton(*nav, true);
        ASSERT_TRUE(back);
        EXPECT_NE(uitest::tap(*back), back);
        ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kRecoverPath).empty(); }));
        testenv::advance(0.5);
        EXPECT_EQ(nav->topViewController(), vc);

        sim->release();
        settle();
        EXPECT_EQ(sim->requestsTo(kRecoverPath).size(), 1u);
        EXPECT_EQ(nav->topViewController(), vc);
        if (!c.returnCode) {
            EXPECT_TRUE(vc->dishList()->isHidden()) << "the list emptied";
            EXPECT_TRUE(soldOutInBackOffice().empty());
        } else {
            EXPECT_EQ(uitest::lastHudText(), "恢复失败");
            EXPECT_EQ(rows(*vc), (Names{"红烧肉", "清蒸石斑", "紫菜蛋汤"}));
        }
    }
}

TEST_F(MCSoldOutDishVCTest, TheSwitchIsSavedOnlyWhenTheServerTakesItAndTurnsBackOtherwise) {
    auto vc = openList();
    ASSERT_TRUE(vc);
    auto defaults = NSUserDefaults::standardUserDefaults();

    uitest::tap(*vc->colorSwitch());
    settle();
    EXPECT_TRUE(vc->colorSwitch()->isOn());
    EXPECT_EQ(sim->requestsTo(kAutoSetPath).back()["params"], (Json{{"entId", "E1001"}, {"status", "1"}}));
    EXPECT_EQ(uitest::lastHudText(), "设置成功");
    EXPECT_EQ(defaults->objectForKey("automaticRecovery"), Json(true));
    EXPECT_EQ(sim->state("/menuStores/E1001/autoSetStatus"), "1");

    // Off, refused (a reply that cannot be read is a lost answer, looked up
    // with the others): back on, the default unchanged.
    for (const Json& failure : {Json{{"returnCode", "01"}}, Json{{"status", 500}}}) {
        Json o = failure;
        o["times"] = 1;
        sim->overridePath(kAutoSetPath, o);
        uitest::tap(*vc->colorSwitch());
        settle();
        EXPECT_EQ(sim->requestsTo(kAutoSetPath).back()["params"].value("status", ""), "0");
        EXPECT_EQ(uitest::lastHudText(), "设置失败");
        EXPECT_TRUE(vc->colorSwitch()->isOn());
        EXPECT_EQ(defaults->objectForKey("automaticRecovery"), Json(true));
    }
    EXPECT_EQ(sim->state("/menuStores/E1001/autoSetStatus"), "1");

    uitest::tap(*vc->colorSwitch());
    settle();
    EXPECT_FALSE(vc->colorSwitch()->isOn());
    EXPECT_EQ(defaults->objectForKey("automaticRecovery"), Json(false));
    EXPECT_EQ(sim->state("/menuStores/E1001/autoSetStatus"), "0");

    // The next visit reads the server's state.
    sim->overridePath(kStatusPath, {{"json", {{"returnCode", "00"}, {"status", "1"}}}, {"times", 1}});
    vc->loadDatas();
    settle();
    EXPECT_TRUE(vc->colorSwitch()->isOn());
}

// A dead network: the flip's answer is lost and so is the status that would
// tell whether it was taken. Nobody knows the server's state, so the switch
// stays where the user put it, with 无法确认; the status read when the screen
// shows next puts it where the server holds it.
TEST_F(MCSoldOutDishVCTest, AFlipNobodyCanConfirmKeepsTheSwitchUntilTheNextShowReadsTheServer) {
    struct Case {
        const char* name;
        Json autoSet;
        bool stopWaiting;
        bool made;
    };
    const std::vector<Case> cases = {
        {"taken, then the connection cut", {{"loseReply", "close"}, {"times", 1}}, false, true},
        {"refused, then the connection cut", {{"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}}, false, false},
        {"held, the user stops waiting, taken later", {{"delayMs", 600000}, {"times", 1}}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        auto vc = openList();
        ASSERT_TRUE(vc);
        ASSERT_FALSE(vc->colorSwitch()->isOn());
        ProgressHud::resetLogForTesting();
        sim->overridePath(kAutoSetPath, c.autoSet);
        sim->overridePath(kStatusPath, {{"loseReply", "close"}, {"times", 1}});
        uitest::tap(*vc->colorSwitch());
        if (c.stopWaiting) {
            ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kAutoSetPath).size() == 1; }));
            ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
            EXPECT_TRUE(testenv::runNetworkUntilQuiet());
            sim->release();
        }
        settle();
        EXPECT_EQ(uitest::lastHudText(), MCChangeOutcome::kCannotTell);
        EXPECT_TRUE(vc->colorSwitch()->isOn()) << "the switch keeps the user's position";
        EXPECT_EQ(sim->state("/menuStores/E1001/autoSetStatus"), c.made ? "1" : "0");

        // Shown again (back from another screen): the status answers now.
        nav->pushViewController(std::make_shared<UIViewController>(), false);
        settle();
        nav->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(vc->colorSwitch()->isOn(), c.made);
        nav->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(MCSoldOutDishVCTest, AFailedListOffersAReloadAndTheSmallScreenSitsLower) {
    sim->overridePath(kSoldOutDishVCListPath, {{"returnCode", "99"}, {"times", 1}});
    auto vc = openList();
    ASSERT_TRUE(vc);
    KQLoadingHud* placeholder = vc->loadHud();
    EXPECT_EQ(placeholder->status(), 5);
    EXPECT_TRUE(vc->dishList()->isHidden());
    const double navHeight = nav->view()->bounds().size.height;
    EXPECT_EQ(placeholder->frame().origin.y, (navHeight - 200) * 0.5);
    EXPECT_EQ(placeholder->frame().size.height, 200);

    uitest::tap(*placeholder->reloadBtn());
    settle();
    EXPECT_EQ(placeholder->status(), 1);
    EXPECT_EQ(rows(*vc), (Names{"红烧肉", "清蒸石斑", "紫菜蛋汤"}));

    UIScreen::mainScreen().setSize(CGSizeMake(320, 480));
    vc->view()->setNeedsLayout();
    vc->view()->layoutIfNeeded();
    EXPECT_EQ(placeholder->frame().origin.y, (navHeight - 200) * 0.5 + 30);
}

TEST_F(MCSoldOutDishVCTest, TheTipPanelMarksMoreDishesSoldOutThroughTheBatchSelection) {
    serveBackOfficeMenu();
    auto vc = openList();
    ASSERT_TRUE(vc);
    recoverRow(*vc, 0); // one recovered: the count is at 1
    EXPECT_EQ(vc->deleteNum(), 1);

    uitest::tap(*vc->soldOutDishTip()->SoldOutBtn());
    testenv::runUntilIdle();
    screen = std::dynamic_pointer_cast<MCSelectDishVC>(nav->topViewController());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->fromType(), std::optional<std::string>("9"));
    EXPECT_FALSE(screen->groupId.has_value());
    settle();
    screen->view()->layoutIfNeeded();
    tapDish("凉菜", "M014");
    auto review = openReview();
    ASSERT_TRUE(review);
    uitest::tap(*review->sureBtn());
    settle();
    settle(); // the list loads as it comes back into view

    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_EQ(sim->requestsTo(kSoldOutDishVCSoldOutPath).back()["params"], (Json{{"type", "1"}, {"dishId", "M014"}}));
    EXPECT_EQ(rows(*vc), (Names{"清蒸石斑", "拍黄瓜", "紫菜蛋汤"}));
    EXPECT_EQ(vc->deleteNum(), 0);
}

} // namespace
