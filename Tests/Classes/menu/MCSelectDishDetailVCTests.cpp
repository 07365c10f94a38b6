// The review of a batch selection through the screens against the store
// simulator: moving dishes to a group, taking them off sale (refused while a
// set meal holds one) and selling them out (with the set-meal question
// answered both ways); unticked dishes stay out of every request.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCAlertView.h"
#include "Classes/ordering/MCMerchantDishSearchVC.h"
#include "Tests/Classes/menu/SelectDishTestFixture.h"
#include "Tests/Classes/menu/GoneScreenAnswer.h"

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"

namespace {

using Names = std::vector<std::string>;

constexpr const char* kChangeGroupPath = "/dishManage/changeDishGroup.action";
constexpr const char* kOffSalePath = "/dishManage/dishOffSell.action";
constexpr const char* kSelectDishDetailVCSoldOutPath = "/helpdesk/dishManage/initDishesSoldOut.action";

class MCSelectDishDetailVCTest : public SelectDishTest {
protected:
    void TearDown() override {
        if (observer) NSNotificationCenter::defaultCenter().removeObserver(observer);
        SelectDishTest::TearDown();
    }
    // Ticks the dishes (group name, dish id) and opens the review.
    std::shared_ptr<MCSelectDishDetailVC> tickAndReview(const std::vector<std::pair<std::string, std::string>>& dishes) {
        for (const auto& [groupName, id] : dishes) tapDish(groupName, id);
        return openReview();
    }
    // "isSale/isSoldOut" of a dish as the back office keeps it.
    static std::string sale(const std::string& id) {
        const Json dishes = sim->state("/menuStores/E1001/dishes");
        for (const auto& d : dishes)
            if (d.value("dishId", "") == id) return d.value("isSale", "?") + "/" + d.value("isSoldOut", "?");
        return "missing";
    }
    // The dish ids (on sale) of one back-office group.
    static Names groupDishes(const std::string& name) {
        auto g = groupNamed(reloadMenu(), name);
        Names out;
        if (g && g->dishes())
            for (const auto& d : *g->dishes()) out.push_back(d->dishId.value_or("?"));
        return out;
    }
    void tapAlertButton(MCSelectDishDetailVC& review, int index) {
        MCAlertView* alert = review.openAlert();
        ASSERT_TRUE(alert);
        uitest::tap(index == 1 ? *alert->leftBtn() : *alert->rightBtn());
        testenv::advance(1);
    }

    NSNotificationCenter::Token observer;
};

TEST_F(MCSelectDishDetailVCTest, TheCountInTheConfirmTitleFollowsTheTicks) {
    serveBackOfficeMenu();
    openSelection("1", "G03");
    auto review = tickAndReview({{"热菜", "M004"}, {"热菜", "M005"}, {"热菜", "M006"}});
    ASSERT_TRUE(review);
    EXPECT_EQ(review->title(), std::optional<std::string>("已选择菜品"));
    EXPECT_EQ(review->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(review->sureBtn()->currentTitle(), std::optional<std::string>("确定(3)"));
    for (NSInteger row : {0, 1, 2}) tapRow(*review, row);
    EXPECT_EQ(review->sureBtn()->currentTitle(), std::optional<std::string>("确定"));
    EXPECT_EQ(review->tableView()->numberOfRowsInSection(0), 3); // the rows stay to be ticked again
    EXPECT_EQ(group("热菜")->addedCount(), 0);                   // and the badges agree

    // Nothing ticked: nothing is sent and the user is told.
    uitest::tap(*review->sureBtn());
    settle();
    EXPECT_TRUE(sim->requestsTo(kChangeGroupPath).empty());
    EXPECT_EQ(uitest::lastHudText(), "您还没有选任何菜哦！");
    EXPECT_EQ(nav->topViewController(), review);

    tapRow(*review, 1);
    EXPECT_EQ(review->sureBtn()->currentTitle(), std::optional<std::string>("确定(1)"));
    auto row = std::dynamic_pointer_cast<MCSelectDishDetailCell>(
        review->tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->dishName()->textValue(), "醉排骨");
    EXPECT_TRUE(row->selectBtn()->isSelected());

    // Back on the selection, the dishes unticked on the review are no longer chosen.
    nav->popViewControllerAnimated(false);
    testenv::advance(1);
    EXPECT_EQ(ids(*screen->addedDishesList()), Names{"M005"});
    EXPECT_EQ(group("热菜")->addedCount(), 1);
}

TEST_F(MCSelectDishDetailVCTest, MovingToAGroupSendsTheTickedDishesAndReturnsToTheOpener) {
    serveBackOfficeMenu();
    auto opener = std::make_shared<OpenerScreen>("MCGroupDetailVC");
    openSelection("1", "G03", opener);
    int posted = 0;
    Json moved;
    observer = NSNotificationCenter::defaultCenter().addObserverForName("dish_change", nullptr, [&](const NSNotification& n) {
        ++posted;
        moved = n.userInfo();
    });
    auto review = tickAndReview({{"热菜", "M001"}, {"热菜", "M004"}, {"热菜", "M005"}});
    ASSERT_TRUE(review);
    tapRow(*review, 1); // M004 stays where it is

    // A refusal keeps the screen.
    sim->overridePath(kChangeGroupPath, {{"returnCode", "02"}, {"times", 1}});
    uitest::tap(*review->sureBtn());
    settle();
    EXPECT_EQ(uitest::lastHudText(), "保存失败");
    EXPECT_EQ(nav->topViewController(), review);
    EXPECT_EQ(posted, 0);

    sim->clearRequests();
    uitest::tap(*review->sureBtn());
    settle();
    const auto sent = sim->requestsTo(kChangeGroupPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["entId"], "E1001");
    EXPECT_EQ(Json::parse(sent[0]["params"]["dishGroupInfo"].get<std::string>()),
              Json::parse(R"([{"dishId": "M001", "groupId": "", "newGroupId": "G03"},
                              {"dishId": "M005", "groupId": "", "newGroupId": "G03"}])"));
    EXPECT_EQ(nav->topViewController(), opener);
    EXPECT_EQ(posted, 1);
    ASSERT_TRUE(moved["dishes"].is_array());
    ASSERT_EQ(moved["dishes"].size(), 2u);
    EXPECT_EQ(moved["dishes"][0]["dishId"], "M001");
    EXPECT_EQ(moved["dishes"][1]["dishId"], "M005");
    EXPECT_EQ(groupDishes("凉菜"), (Names{"M013", "M014", "M015", "M017", "M001", "M005"})); // M016 is off sale
}

TEST_F(MCSelectDishDetailVCTest, AMoveConfirmedFromTheSearchAlsoReturnsToTheOpener) {
    serveBackOfficeMenu();
    auto opener = std::make_shared<OpenerScreen>("MCSpecialDishVC");
    openSelection("1", "G01", opener);
    tapDish("凉菜", "M015");
    screen->toDishSearch();
    testenv::advance(1);
    auto search = std::dynamic_pointer_cast<MCMerchantDishSearchVC>(nav->topViewController());
    ASSERT_TRUE(search);
    uitest::tap(*search->shoppingCarBar()->confirmBtn());
    testenv::advance(1);
    auto review = std::dynamic_pointer_cast<MCSelectDishDetailVC>(nav->topViewController());
    ASSERT_TRUE(review);
    EXPECT_EQ(review->addedDishes().get(), screen->addedDishesList().get());
    uitest::tap(*review->sureBtn());
    settle();
    const auto sent = sim->requestsTo(kChangeGroupPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Json::parse(sent[0]["params"]["dishGroupInfo"].get<std::string>()),
              Json::parse(R"([{"dishId": "M015", "groupId": "", "newGroupId": "G01"}])"));
    EXPECT_EQ(nav->topViewController(), opener);
}

// The review taken away while its change is held (only the end of the
// session does that: the HUD over the window takes every tap): the answer
// still ends the busy HUD with its message, and a move is still told to the
// screens that show the groups.
TEST_F(MCSelectDishDetailVCTest, AChangeAnsweredAfterTheReviewHasGoneStillEndsItsHud) {
    serveBackOfficeMenu();
    int posted = 0;
    observer = NSNotificationCenter::defaultCenter().addObserverForName(
        "dish_change", nullptr, [&](const NSNotification&) { ++posted; });
    const Json inSetMeal = {{"json", {{"returnCode", "10"}, {"dishes", {{{"dishId", "A"}, {"dishName", "甲餐"}}}}}}};
    struct Case {
        const char* what;
        bool move; // else off sale, confirmed in the question
        Json reply;
        const char* working;
        std::optional<std::string> outcome; // nullopt: the HUD goes without a message
    };
    const std::vector<Case> cases = {
        {"moved", true, {{"returnCode", "00"}}, "正在保存，请稍候...", std::nullopt},
        {"move refused", true, {{"returnCode", "02"}}, "正在保存，请稍候...", "保存失败"},
        {"off sale", false, {{"returnCode", "00"}}, "正在提交，请稍候...", "下架成功!"},
        {"in a set meal", false, inSetMeal, "正在提交，请稍候...", std::nullopt},
        {"off sale refused", false, {{"returnCode", "99"}}, "正在提交，请稍候...", "下架失败!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressHud::resetLogForTesting();
        posted = 0;
        const char* path = c.move ? kChangeGroupPath : kOffSalePath;
        openSelection(c.move ? "1" : "2", c.move ? std::optional<std::string>("G03") : std::nullopt);
        auto review = tickAndReview({{"热菜", "M004"}});
        ASSERT_TRUE(review);
        sim->overridePath(path, gone_screen::held(c.reply));
        uitest::tap(*review->sureBtn());
        testenv::runUntilIdle();
        if (!c.move) {
            testenv::advance(1);
            tapAlertButton(*review, 2);
        }
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(path).size() == 1; }));
        screen.reset(); // the selection below, which shares the ticked dishes
        ASSERT_TRUE(gone_screen::leave(*nav, review)) << "the review has gone";

        sim->release();
        settle();
        gone_screen::expectChangeHudEnded(c.working, c.outcome);
        EXPECT_EQ(posted, c.move && !c.outcome ? 1 : 0);
        EXPECT_EQ(nav->topViewController(), root);
        sim->clearOverride(path);
        sim->clearRequests();
    }
}

TEST_F(MCSelectDishDetailVCTest, TakingOffSaleWithASetMealMemberOffersToEditTheSetMeals) {
    serveBackOfficeMenu();
    auto offSaleList = std::make_shared<OpenerScreen>("MCShelveDishVC");
    openSelection("2", std::nullopt, offSaleList);
    auto review = tickAndReview({{"热菜", "M008"}, {"热菜", "M002"}}); // 炒米粉 is in 单人工作餐
    ASSERT_TRUE(review);
    uitest::tap(*review->sureBtn());
    testenv::advance(1);
    MCAlertView* alert = review->openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleLabel()->textValue(), "菜品下架");
    EXPECT_EQ(alert->subTitle()->textValue(), "下架后，该菜品将不在菜单中显示，您可以到“菜品下架”中找到该菜品");
    EXPECT_EQ(alert->leftBtn()->currentTitle(), std::optional<std::string>("取消"));
    EXPECT_EQ(alert->rightBtn()->currentTitle(), std::optional<std::string>("确定下架"));
    EXPECT_TRUE(sim->requestsTo(kOffSalePath).empty()); // nothing before the answer

    tapAlertButton(*review, 2);
    settle();
    auto sent = sim->requestsTo(kOffSalePath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["dishId"], "M008,M002");
    alert = review->openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleLabel()->textValue(), "菜品在套餐中，无法下架");
    EXPECT_EQ(alert->subTitle()->textValue(), "单人工作餐中包含本菜品，请先从套餐中移除该菜品后再下架");
    EXPECT_EQ(alert->rightBtn()->currentTitle(), std::optional<std::string>("编辑套餐"));
    EXPECT_EQ(sale("M008"), "1/0");
    EXPECT_EQ(sale("M002"), "1/0");

    tapAlertButton(*review, 2);
    EXPECT_FALSE(review->openAlert());
    const auto& asked = UIStoryboard::requests();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().storyboard, "dish");
    EXPECT_EQ(asked.back().identifier, "MCSetMealVC");
    EXPECT_EQ(sim->requestsTo(kOffSalePath).size(), 1u);

    // Without the member, and with M008 unticked: off sale, back to the list.
    tapRow(*review, 0);
    uitest::tap(*review->sureBtn());
    testenv::advance(1);
    tapAlertButton(*review, 2);
    settle();
    sent = sim->requestsTo(kOffSalePath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["params"]["dishId"], "M002");
    EXPECT_EQ(nav->topViewController(), offSaleList);
    EXPECT_EQ(sale("M002"), "0/0");
    EXPECT_EQ(sale("M008"), "1/0");
}

TEST_F(MCSelectDishDetailVCTest, AFailedOffSaleKeepsTheQuestionOpenAndCancelSendsNothing) {
    serveBackOfficeMenu();
    openSelection("2", std::nullopt, std::make_shared<OpenerScreen>("MCShelveDishVC"));
    auto review = tickAndReview({{"凉菜", "M014"}});
    ASSERT_TRUE(review);
    uitest::tap(*review->sureBtn());
    testenv::advance(1);
    tapAlertButton(*review, 1);
    EXPECT_FALSE(review->openAlert());
    settle();
    EXPECT_TRUE(sim->requestsTo(kOffSalePath).empty());

    sim->overridePath(kOffSalePath, {{"returnCode", "99"}, {"times", 1}});
    uitest::tap(*review->sureBtn());
    testenv::advance(1);
    tapAlertButton(*review, 2);
    settle();
    EXPECT_EQ(uitest::lastHudText(), "下架失败!");
    ASSERT_TRUE(review->openAlert());
    EXPECT_EQ(review->openAlert()->titleLabel()->textValue(), "菜品下架");
    EXPECT_EQ(nav->topViewController(), review);
    EXPECT_EQ(sale("M014"), "1/0");
}

// The question is laid over the whole window: the busy HUD and the failure's
// message go over it, not under it in the screen, so "确定下架" does not
// seem to do nothing, and the question waits while the request runs.
TEST_F(MCSelectDishDetailVCTest, TheOffSaleMessageShowsOverTheQuestion) {
    serveBackOfficeMenu();
    openSelection("2", std::nullopt, std::make_shared<OpenerScreen>("MCShelveDishVC"));
    auto review = tickAndReview({{"凉菜", "M014"}});
    ASSERT_TRUE(review);
    uitest::tap(*review->sureBtn());
    testenv::advance(1);
    MCAlertView* alert = review->openAlert();
    ASSERT_TRUE(alert);
    UIView* sure = &*alert->rightBtn();
    // The HUD a point of the window shows (nullptr when none is there).
    auto hudAt = [&](const UIView& v) -> ProgressHud* {
        for (UIView* hit = window->hitTest(uitest::rootPoint(v), nullptr); hit; hit = hit->superview())
            if (auto* hud = dynamic_cast<ProgressHud*>(hit)) return hud;
        return nullptr;
    };

    sim->overridePath(kOffSalePath, {{"returnCode", "99"}, {"times", 1}});
    EXPECT_EQ(uitest::tap(*sure), sure);
    ProgressHud* busy = hudAt(*sure);
    ASSERT_TRUE(busy) << "the busy HUD covers the question";
    EXPECT_EQ(busy->labelText(), "正在提交，请稍候...");
    EXPECT_EQ(uitest::tap(*sure), busy) << "a second tap waits";
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(sim->requestsTo(kOffSalePath).size(), 1u);
    ProgressHud* message = hudAt(*sure);
    ASSERT_TRUE(message) << "the failure shows over the question";
    EXPECT_EQ(message->labelText(), "下架失败!");
    EXPECT_TRUE(uitest::isShown(*message));

    // Once the message has gone the question takes its button again.
    testenv::advance(1.5 + ProgressHud::kFadeDuration + 0.1);
    EXPECT_EQ(hudAt(*sure), nullptr);
    ASSERT_EQ(review->openAlert(), alert);
    EXPECT_EQ(uitest::tap(*sure), sure);
    settle();
    EXPECT_EQ(sim->requestsTo(kOffSalePath).size(), 2u);
    EXPECT_EQ(sale("M014"), "0/0");
}

TEST_F(MCSelectDishDetailVCTest, SellingOutSetMealMembersAsksWhetherTheSetMealsGoToo) {
    serveBackOfficeMenu();
    auto soldOutList = std::make_shared<OpenerScreen>("MCSoldOutDishVC");
    openSelection("9", std::nullopt, soldOutList);
    // 沙茶面 is in 双人闽南套餐, 白米饭 in 单人工作餐, 拍黄瓜 in none.
    auto review = tickAndReview({{"热菜", "M001"}, {"主食", "M024"}, {"凉菜", "M014"}, {"凉菜", "M015"}});
    ASSERT_TRUE(review);
    tapRow(*review, 3); // 皮蛋豆腐 stays on sale

    uitest::tap(*review->sureBtn());
    settle();
    auto sent = sim->requestsTo(kSelectDishDetailVCSoldOutPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"], (Json{{"dishId", "M001,M024,M014"}, {"type", "1"}}));
    MCAlertView* alert = review->openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleLabel()->textValue(), "套餐沽清");
    EXPECT_EQ(alert->subTitle()->textValue(), "双人闽南套餐、单人工作餐中包含已沽清菜品，您要将套餐也沽清吗？");
    EXPECT_EQ(alert->leftBtn()->currentTitle(), std::optional<std::string>("沽清套餐"));
    EXPECT_EQ(alert->rightBtn()->currentTitle(), std::optional<std::string>("不沽清套餐"));

    // "不沽清套餐": nothing changes and the screen stays.
    tapAlertButton(*review, 2);
    settle();
    EXPECT_FALSE(review->openAlert());
    EXPECT_EQ(sim->requestsTo(kSelectDishDetailVCSoldOutPath).size(), 1u);
    EXPECT_EQ(nav->topViewController(), review);
    for (const char* id : {"M001", "M024", "M014", "M036", "M037"}) EXPECT_EQ(sale(id), "1/0") << id;

    // Asked again, "沽清套餐": the set meals first, then the dishes, forced.
    uitest::tap(*review->sureBtn());
    settle();
    tapAlertButton(*review, 1);
    settle();
    sent = sim->requestsTo(kSelectDishDetailVCSoldOutPath);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2]["params"], (Json{{"dishId", "M036,M037,M001,M024,M014"}, {"type", "1"}, {"forceUpdate", "1"}}));
    EXPECT_EQ(nav->topViewController(), soldOutList);
    for (const char* id : {"M001", "M024", "M014", "M036", "M037"}) EXPECT_EQ(sale(id), "1/1") << id;
    EXPECT_EQ(sale("M015"), "1/0");
}

TEST_F(MCSelectDishDetailVCTest, SellingOutReturnsToTheFirstSoldOutListAndTellsFailures) {
    serveBackOfficeMenu();
    // The sold-out list sits lower on the stack than on the usual road.
    auto soldOutList = std::make_shared<OpenerScreen>("MCSoldOutDishVC");
    nav->pushViewController(soldOutList, false);
    openSelection("9", std::nullopt, std::make_shared<OpenerScreen>("MCSetMealVC"));
    auto review = tickAndReview({{"凉菜", "M017"}});
    ASSERT_TRUE(review);

    struct Case {
        Json override;
        const char* hud;
    };
    const std::vector<Case> failures = {
        {{{"returnCode", "99"}, {"times", 1}}, "沽清失败"},
        {{{"returnCode", "99999"}, {"times", 1}}, "沽清失败"}, // a long code is no set-meal answer
        {{{"status", 500}, {"body", "oops"}, {"times", 1}}, "沽清失败"},
        // A reply that cannot be read may come from a server that acted:
        // the sold-out list is asked, and M017 is not in it.
        {{{"body", "not json"}, {"times", 1}}, MCChangeOutcome::kNotFound.c_str()},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.override.dump());
        sim->overridePath(kSelectDishDetailVCSoldOutPath, c.override);
        uitest::tap(*review->sureBtn());
        settle();
        EXPECT_EQ(uitest::lastHudText(), c.hud);
        EXPECT_EQ(nav->topViewController(), review);
        EXPECT_FALSE(review->openAlert());
        testenv::advance(MCChangeOutcome::kMessageSeconds);
    }
    EXPECT_EQ(sale("M017"), "1/0");

    uitest::tap(*review->sureBtn());
    settle();
    EXPECT_EQ(nav->topViewController(), soldOutList);
    EXPECT_EQ(sale("M017"), "1/1");
}

TEST_F(MCSelectDishDetailVCTest, TheTipViewSellsOutTheSetMealsOfTheLastAnswer) {
    serveBackOfficeMenu();
    auto soldOutList = std::make_shared<OpenerScreen>("MCSoldOutDishVC");
    openSelection("9", std::nullopt, soldOutList);
    auto review = tickAndReview({{"汤品饮品", "M021"}}); // in 单人工作餐
    ASSERT_TRUE(review);
    uitest::tap(*review->sureBtn());
    settle();
    ASSERT_TRUE(review->openAlert());
    EXPECT_EQ(review->disheIds(), "M037,M021");
    tapAlertButton(*review, 2); // not now

    auto tip = review->disheBelongToPackage();
    tip->setHidden(false);
    uitest::tap(*tip->soldOutCancelBtn());
    settle();
    EXPECT_TRUE(tip->isHidden());
    const auto sent = sim->requestsTo(kSelectDishDetailVCSoldOutPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["params"], (Json{{"dishId", "M037,M021"}, {"type", "1"}, {"forceUpdate", "1"}}));
    EXPECT_EQ(nav->topViewController(), soldOutList);
    EXPECT_EQ(sale("M037"), "1/1");
}

} // namespace
