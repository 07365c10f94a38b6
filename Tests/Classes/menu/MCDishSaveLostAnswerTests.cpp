// The dish editors' save when its answer is lost: after the server added or
// changed the dish (the connection cut), without it (a refusal whose answer
// is cut), held past the request's time-out and made late, and stopped by
// the user at the slow-network way out. The editor looks the dish up in the
// menu before it says anything, shows the success once, keeps what was typed
// when nothing is found, and never saves the dish twice.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCDishAttrPricingVC.h"
#include "Classes/menu/MCDishCategoryGroupInfoChooseVC.h"
#include "Classes/menu/MCEditDishVC.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Tests/Classes/menu/DishEditorScreenFixture.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"

#include <algorithm>
#include <functional>

namespace {

constexpr const char* kAdd = "/order/addDish.action";
constexpr const char* kUpdate = "/order/updateDish.action";

// How the first answer gets lost, and what the server did.
struct Lost {
    const char* name;
    Json override;
    std::function<void()> wait; // from the tap until the first outcome shows
    bool made;                  // the server made the change before the first outcome
    bool stopped = false;       // the user stopped waiting while it was out: it may still arrive
};

class DishSaveLostAnswerTest : public DishEditorScreenTest {
protected:
    std::shared_ptr<MCEditDishVC> open(const std::shared_ptr<MCMerchantMenuDish>& dish) {
        auto vc = std::make_shared<MCEditDishVC>();
        vc->setEditDish(dish);
        push(vc);
        return vc;
    }
    static long countOf(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return std::count(texts.begin(), texts.end(), text);
    }
    // HUDs that said `text` at some point (a busy HUD's texts included).
    static long said(const std::string& text) {
        const auto& log = ProgressHud::log();
        return std::count_if(log.begin(), log.end(), [&](const auto& entry) {
            return std::find(entry->texts.begin(), entry->texts.end(), text) != entry->texts.end();
        });
    }
    // The change HUD over the window while a save waits.
    std::shared_ptr<ProgressHud> waitingHud() const { return ProgressHud::HUDForView(*window); }
    std::vector<Lost> lostCases(const std::string& path) {
        const auto arrived = [path] { ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(path).size() == 1; })); };
        const auto cut = [] { EXPECT_TRUE(testenv::runNetworkUntilQuiet()); };
        return {
            {"made, then the connection cut", {{"loseReply", "close"}, {"times", 1}}, cut, true},
            {"refused, then the connection cut", {{"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}}, cut, false},
            {"held past the time-out, made after the check",
             {{"delayMs", 600000}, {"times", 1}},
             [arrived] {
                 arrived();
                 testenv::advance(40);
                 EXPECT_TRUE(testenv::runNetworkUntilQuiet());
             },
             false},
            {"held, the user stops waiting at the way out",
             {{"delayMs", 600000}, {"times", 1}},
             [this, arrived] {
                 arrived();
                 testenv::advance(MCChangeOutcome::kWayOutSeconds);
                 testenv::runUntilIdle();
                 auto h = waitingHud();
                 ASSERT_TRUE(h);
                 EXPECT_EQ(h->labelText(), MCChangeOutcome::kSlow);
                 ASSERT_TRUE(h->actionButton());
                 EXPECT_EQ(h->actionButton()->titleForState(UIControlStateNormal), MCChangeOutcome::kStop);
                 uitest::tap(*h->actionButton());
                 EXPECT_TRUE(testenv::runNetworkUntilQuiet()) << "the request is cancelled, nothing waits";
             },
             false,
             true},
        };
    }
};

// A new dish whose answer is lost: found in the menu when the server added
// it, else 未查到 with everything kept; the next 保存 looks again first, so a
// dish the server added late is not added a second time.
TEST_F(DishSaveLostAnswerTest, ANewDishIsFoundInTheMenuAndNeverAddedTwice) {
    int round = 0;
    for (const auto& c : lostCases(kAdd)) {
        SCOPED_TRACE(c.name);
        const std::string name = "蒜蓉生蚝" + std::to_string(++round);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        posts.clear();
        auto vc = newDish(name);
        sim->overridePath(kAdd, c.override);
        tapRightBarButton();
        c.wait();
        testenv::advance(3);
        testenv::runUntilIdle();

        if (!c.made) {
            EXPECT_EQ(uitest::hudTexts().back(),
                      c.stopped ? MCChangeOutcome::kNotFoundMayArrive : MCChangeOutcome::kNotFound);
            EXPECT_EQ(nav->topViewController(), vc) << "the editor stays";
            EXPECT_EQ(header(*vc).dishNameEditor()->textField()->text(), name) << "what was typed stays";
            EXPECT_EQ(header(*vc).dishPriceEditor()->textField()->text(), "25");
            EXPECT_TRUE(posts.empty());
            sim->release(); // a held request is made now, after the check
            EXPECT_TRUE(testenv::runNetworkUntilQuiet());
            tapRightBarButton();
            settle();
        }
        EXPECT_EQ(countOf("添加菜品成功"), 1);
        for (const auto& text : uitest::hudTexts()) EXPECT_EQ(text.find("失败"), std::string::npos) << text;
        EXPECT_EQ(nav->topViewController(), home);
        EXPECT_EQ(posts.size(), 1u);
        const bool madeOnRetry = std::string(c.name).rfind("refused", 0) == 0;
        EXPECT_EQ(sim->requestsTo(kAdd).size(), madeOnRetry ? 2u : 1u);
        EXPECT_EQ(dishesNamed(name), 1u);
        sim->clearOverride(kAdd);
    }
}

// After 不再等待 and 未查到 on a new dish, the price is changed and the group
// chooser opened and left while the server adds the dish late: the editor,
// shown again, finds the dish but keeps the newer price and says which dish
// was added, instead of closing with 添加菜品成功 over the edit. With the form
// as it was sent, the same finding is the success and the editor closes.
TEST_F(DishSaveLostAnswerTest, TheEditorShownAgainKeepsAnEditMadeAfterTheLostSave) {
    for (const bool edited : {true, false}) {
        SCOPED_TRACE(edited ? "the price changed" : "the form as sent");
        const std::string name = edited ? "椒盐濑尿虾" : "清蒸基围虾";
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        posts.clear();
        auto vc = newDish(name);
        sim->overridePath(kAdd, {{"delayMs", 600000}, {"times", 1}});
        tapRightBarButton();
        lostCases(kAdd)[3].wait(); // stopped at the way out
        testenv::advance(3);
        testenv::runUntilIdle();
        ASSERT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFoundMayArrive);
        if (edited) typeInto(*header(*vc).dishPriceEditor(), "30");

        vc->tableView()->delegate()->didSelectRowAtIndexPath(*vc->tableView(), NSIndexPath{0, 1});
        settle();
        auto chooser = std::dynamic_pointer_cast<MCDishCategoryGroupInfoChooseVC>(nav->topViewController());
        ASSERT_TRUE(chooser);
        sim->release(); // the server adds the dish now
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        auto hot = std::make_shared<MCDishCategoryGroupInfo>();
        hot->idStr = "G02";
        hot->dishGroupName = "热菜";
        chooser->finishChoose(chooser, {hot});
        settle();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        testenv::runUntilIdle();

        EXPECT_EQ(sim->requestsTo(kAdd).size(), 1u);
        EXPECT_EQ(dishesNamed(name), 1u);
        if (!edited) {
            EXPECT_EQ(countOf("添加菜品成功"), 1);
            EXPECT_EQ(nav->topViewController(), home);
            sim->clearOverride(kAdd);
            continue;
        }
        EXPECT_EQ(countOf("添加菜品成功"), 0) << "the 30 was not sent";
        EXPECT_EQ(countOf(MCChangeOutcome::landedText(name)), 1);
        EXPECT_EQ(nav->topViewController(), vc) << "the editor stays";
        EXPECT_EQ(header(*vc).dishPriceEditor()->textField()->text(), "30");
        testenv::advance(3);
        sim->clearOverride(kAdd);
        nav->popViewControllerAnimated(false);
        settle();
    }
}

// The save made late (held past its time-out: 未查到, then the server acts)
// and found by the check before the next 保存. With the form corrected since,
// success is never shown for what was not sent: a new dish is named, nothing
// is sent and the form stays (a further 保存 changes the dish that landed to
// the corrected form); a changed dish is said to be saved and the corrected
// fields are sent as its own update. With the form as it was sent: nothing
// sent again, the success once.
TEST_F(DishSaveLostAnswerTest, ARetryAfterALateSaveNeverShowsTheCorrectedFormAsSaved) {
    struct Case {
        const char* name;
        bool update;    // an existing dish (else a new one)
        bool corrected; // the form changed after 未查到
    };
    const std::vector<Case> cases = {
        {"new dish, name and price corrected", false, true},
        {"new dish, form unchanged", false, false},
        {"changed dish, price corrected", true, true},
        {"changed dish, form unchanged", true, false},
    };
    const std::string sendingAgain = MCChangeOutcome::kEarlierSaved + "\n保存中，请稍后..";
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        const char* path = c.update ? kUpdate : kAdd;
        const std::string first = "白灼花甲" + std::to_string(round), second = "葱油花甲" + std::to_string(round);
        const auto priceOf = [](const std::string& name) {
            auto dish = dishNamed(reloadMenu(), name);
            return dish && dish->dishPrice ? dish->dishPrice->longLongValue() : -1;
        };
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        posts.clear();
        std::shared_ptr<MCEditDishVC> vc;
        if (c.update) {
            vc = open(dishNamed(reloadMenu(), "荔枝肉"));
            typeInto(*header(*vc).dishPriceEditor(), "41");
        } else {
            vc = newDish(first); // at 25
        }
        unknownoutcome::madeLateAfterNotFound(*sim, *window, path, [this] { tapRightBarButton(); }, [&] {
            return c.update ? priceOf("荔枝肉") == 4100 : dishesNamed(first) == 1;
        });
        ASSERT_EQ(countOf(MCChangeOutcome::kNotFound), 1);

        if (c.corrected) {
            if (!c.update) typeInto(*header(*vc).dishNameEditor(), second);
            typeInto(*header(*vc).dishPriceEditor(), c.update ? "45" : "28");
        }
        tapRightBarButton();
        const bool corrects = c.update && c.corrected; // a second update is due
        if (corrects) unknownoutcome::noteBeforeTheCorrection();
        unknownoutcome::settle();

        EXPECT_EQ(sim->requestsTo(path).size(), corrects ? 2u : 1u);
        EXPECT_EQ(said(sendingAgain), corrects ? 1 : 0);
        if (c.update) {
            EXPECT_EQ(countOf("更新菜品成功"), 1);
            EXPECT_EQ(priceOf("荔枝肉"), c.corrected ? 4500 : 4100);
            EXPECT_EQ(nav->topViewController(), home);
            EXPECT_EQ(posts.size(), 1u);
            continue;
        }
        EXPECT_EQ(dishesNamed(first), 1u);
        if (!c.corrected) {
            EXPECT_EQ(countOf("添加菜品成功"), 1);
            EXPECT_EQ(nav->topViewController(), home);
            EXPECT_EQ(posts.size(), 1u);
            continue;
        }
        EXPECT_EQ(countOf("添加菜品成功"), 0) << second << " was not sent";
        EXPECT_EQ(countOf(MCChangeOutcome::landedText(first)), 1);
        EXPECT_EQ(nav->topViewController(), vc) << "the form stays";
        EXPECT_EQ(header(*vc).dishNameEditor()->textField()->text(), second);
        EXPECT_EQ(header(*vc).dishPriceEditor()->textField()->text(), "28");
        EXPECT_EQ(dishesNamed(second), 0u);
        EXPECT_TRUE(posts.empty());

        tapRightBarButton(); // the editor now edits the dish that landed
        unknownoutcome::settle();
        EXPECT_EQ(sim->requestsTo(kAdd).size(), 1u);
        EXPECT_EQ(sim->requestsTo(kUpdate).size(), 1u);
        EXPECT_EQ(countOf("更新菜品成功"), 1);
        EXPECT_EQ(priceOf(second), 2800);
        EXPECT_EQ(dishesNamed(first), 0u);
        EXPECT_EQ(dishesNamed(second), 1u);
        EXPECT_EQ(nav->topViewController(), home);
    }
}

// A new dish with 大 offered at 20, its save held: 不再等待 and 未查到; then
// 单独定价 sets 大 to 25 while the server adds the dish late. Found by the
// quiet check when the editor shows again, or by the check before the next
// 保存: the editor names what landed and keeps 25, and becomes the editor
// of that dish: the next 保存 changes it (an update by its id), so the menu
// holds one dish, at 25, and nothing is refused as a second one.
TEST_F(DishSaveLostAnswerTest, ANewDishFoundLandedAfterAnEditBecomesAnUpdateOfThatDish) {
    for (const bool foundOnReturn : {true, false}) {
        SCOPED_TRACE(foundOnReturn ? "found when the editor shows again" : "found by the check before 保存");
        const std::string name = foundOnReturn ? "蚵仔煎特大" : "蚵仔煎加大";
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        posts.clear();
        auto vc = newDish(name);
        typeInto(*header(*vc).dishPriceEditor(), "20");
        auto size = vc->adapter()->currentDishAttr()[0];
        for (auto& option : *size->list)
            if (option->optionName == std::optional<std::string>("大")) option->isAvailable = false;
        vc->adapter()->refershDishAttrGroup();
        sim->overridePath(kAdd, {{"delayMs", 600000}, {"times", 1}});
        tapRightBarButton();
        lostCases(kAdd)[3].wait(); // stopped at the way out
        testenv::advance(3);
        testenv::runUntilIdle();
        ASSERT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFoundMayArrive);

        vc->toPriceSettingVC();
        settle();
        auto pricing = std::dynamic_pointer_cast<MCDishAttrPricingVC>(nav->topViewController());
        ASSERT_TRUE(pricing);
        if (foundOnReturn) unknownoutcome::releaseUntilActed(*sim, [&] { return dishesNamed(name) == 1; });
        auto large = std::make_shared<MCMerchantMenuDishPriceProperty>();
        large->options = "大";
        large->price = NSNumber(2500);
        pricing->finishChooseHandler(*pricing, {large});
        settle();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        testenv::runUntilIdle();
        ASSERT_EQ(nav->topViewController(), vc);
        if (!foundOnReturn) {
            unknownoutcome::releaseUntilActed(*sim, [&] { return dishesNamed(name) == 1; });
            tapRightBarButton(); // the check finds the dish; nothing is sent
            unknownoutcome::settle();
            EXPECT_EQ(sim->requestsTo(kUpdate).size(), 0u);
        }
        EXPECT_EQ(countOf(MCChangeOutcome::landedText(name)), 1);
        EXPECT_EQ(header(*vc).dishPriceEditor()->textField()->text(), "25");
        EXPECT_EQ(vc->title(), "编辑菜品");
        testenv::advance(MCChangeOutcome::kMessageSeconds);

        tapRightBarButton();
        unknownoutcome::settle();
        EXPECT_EQ(sim->requestsTo(kAdd).size(), 1u);
        const auto updates = sim->requestsTo(kUpdate);
        ASSERT_EQ(updates.size(), 1u);
        const auto stored = dishNamed(reloadMenu(), name);
        ASSERT_TRUE(stored);
        EXPECT_EQ(updates[0]["params"]["dishId"], stored->dishId.value_or("?"));
        EXPECT_EQ(countOf("更新菜品成功"), 1);
        for (const auto& text : uitest::hudTexts()) EXPECT_EQ(text.find("失败"), std::string::npos) << text;
        EXPECT_EQ(dishesNamed(name), 1u);
        ASSERT_TRUE(stored->priceProps);
        ASSERT_EQ(stored->priceProps->size(), 1u);
        EXPECT_EQ((*stored->priceProps)[0]->price->longLongValue(), 2500);
        EXPECT_EQ(nav->topViewController(), home);
        sim->clearOverride(kAdd);
    }
}

// A changed dish whose answer is lost: its load by id tells whether the
// change was made.
TEST_F(DishSaveLostAnswerTest, AChangedDishIsLookedUpByIdAndItsChangeShownOnce) {
    struct Case {
        const char* name;
        Json override;
        bool made;
    };
    const std::vector<Case> cases = {
        {"made, then the connection cut", {{"loseReply", "close"}, {"times", 1}}, true},
        {"refused, then the connection cut", {{"returnCode", "99"}, {"loseReply", "close"}, {"times", 1}}, false},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string price = std::to_string(40 + ++round);
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        posts.clear();
        auto dish = dishNamed(reloadMenu(), "荔枝肉");
        ASSERT_TRUE(dish);
        auto vc = open(dish);
        typeInto(*header(*vc).dishPriceEditor(), price);
        sim->overridePath(kUpdate, c.override);
        tapRightBarButton();
        settle();
        EXPECT_EQ(sim->requestsTo("/order/queryDishInfoById.action").size(), 1u) << "looked up by its id";
        if (!c.made) {
            EXPECT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound);
            EXPECT_EQ(nav->topViewController(), vc);
            EXPECT_EQ(header(*vc).dishPriceEditor()->textField()->text(), price);
            testenv::advance(MCChangeOutcome::kMessageSeconds); // the message has gone
            tapRightBarButton();
            settle();
        }
        EXPECT_EQ(countOf("更新菜品成功"), 1);
        EXPECT_EQ(posts.size(), 1u);
        EXPECT_EQ(nav->topViewController(), home);
        EXPECT_EQ(sim->requestsTo(kUpdate).size(), c.made ? 1u : 2u);
        auto stored = dishNamed(reloadMenu(), "荔枝肉");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->dishPrice->longLongValue(), std::stoll(price) * 100);
    }
}

} // namespace
