// A new dish whose save is lost and that the server did not add: when a
// dish of that name with other fields is already on the menu, or when the
// menu read to find out fails, the editor cannot tell, keeps the form and
// reads again before the next 保存 sends; after 不再等待 the editor reads
// again when it shows once another screen has gone from above it.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCEditDishVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Tests/Classes/menu/DishEditorScreenFixture.h"
#include "Tests/support/WayOut.h"

#include <algorithm>
#include <string>
#include <vector>

namespace new_dish_judgement {

constexpr const char* kAdd = "/order/addDish.action";
constexpr const char* kRead = "/groupManage/queryDishGroup.action"; // the menu the check reads

class NewDishJudgementTest : public DishEditorScreenTest {
protected:
    static long shown(const std::string& text) {
        const auto texts = uitest::hudTexts();
        return std::count(texts.begin(), texts.end(), text);
    }
    // The menu reads and dish adds since the last clear, in the order the
    // server received them.
    static std::vector<std::string> traffic() { return sim->pathsInOrder({kRead, kAdd}); }
    // The editor still holds what was typed and the menu has not changed.
    void keptUnsaved(const std::shared_ptr<MCEditDishVC>& vc, const std::string& name, std::size_t onMenu) {
        EXPECT_EQ(nav->topViewController(), vc) << "the editor stays";
        EXPECT_EQ(header(*vc).dishNameEditor()->textField()->text(), name);
        EXPECT_EQ(header(*vc).dishPriceEditor()->textField()->text(), "25");
        EXPECT_EQ(shown("添加菜品成功"), 0);
        EXPECT_TRUE(posts.empty());
        EXPECT_EQ(dishesNamed(name), onMenu);
    }
    // The next 保存 reads the menu first, then adds the dish once. The
    // earlier save, whose answer was lost, may still arrive: the read finding
    // nothing, it asks first, and 继续 sends.
    void retryReadsFirstThenAdds(const std::string& name) {
        sim->clearRequests();
        tapRightBarButton();
        settle();
        {
            EXPECT_EQ(traffic(), std::vector<std::string>{kRead}) << "nothing is sent before the answer";
            ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion))
                << ::testing::PrintToString(uitest::visibleTexts(*window));
            UIButton* go = uitest::findButtonWithTitle(*window, "继续");
            ASSERT_TRUE(go);
            uitest::tap(*go);
            settle();
            EXPECT_FALSE(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion));
        }
        EXPECT_EQ(traffic(), (std::vector<std::string>{kRead, kAdd}));
        EXPECT_EQ(shown("添加菜品成功"), 1);
        EXPECT_EQ(nav->topViewController(), home);
        EXPECT_EQ(dishesNamed(name), 1u);
    }
};

// The server did not add the dish (its connection closed on arrival) and
// the menu read cannot settle it: 无法确认, the form kept, and the next 保存
// reads first. A dish of that name with another price stays undecidable, so
// nothing is sent while it is there; a read that failed sends once it
// answers.
TEST_F(NewDishJudgementTest, ALostNewDishTheMenuCannotSettleIsNeverSentAtOnce) {
    const std::string sameName = "荔枝肉"; // on the menu as 004, 38 a 份, in 热菜
    struct Case {
        const char* name;
        std::string dish;
        std::string number;
        Json readFailure; // null: the read answers
        std::string said;
    };
    const Case cases[] = {
        {"a dish of that name and number with another price", sameName, "004", nullptr,
         MCChangeOutcome::kCannotTellAnswered + "\n已有名为“" + sameName + "”的菜品，与此次保存的内容不同"},
        {"the menu read refused", "蒜蓉粉丝扇贝", "", {{"returnCode", "99"}}, MCChangeOutcome::kCannotTell},
        {"the menu read one byte short", "葱油拌面", "", {{"loseReply", "short"}}, MCChangeOutcome::kCannotTell},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressHud::resetLogForTesting();
        posts.clear();
        const std::size_t before = dishesNamed(c.dish);
        auto vc = newDish(c.dish, c.number);
        sim->clearRequests();
        sim->overridePath(kAdd, {{"loseReply", "drop"}, {"times", 1}});
        if (!c.readFailure.is_null()) {
            Json failure = c.readFailure;
            failure["times"] = 1;
            sim->overridePath(kRead, failure);
        }
        tapRightBarButton();
        settle();
        EXPECT_EQ(traffic(), (std::vector<std::string>{kAdd, kRead}));
        EXPECT_EQ(shown(c.said), 1);
        EXPECT_EQ(shown(MCChangeOutcome::kNotFound), 0) << "no finding was made";
        keptUnsaved(vc, c.dish, before);

        if (c.readFailure.is_null()) {
            sim->clearRequests();
            tapRightBarButton();
            settle();
            EXPECT_EQ(traffic(), std::vector<std::string>{kRead}) << "nothing sent while it cannot tell";
            EXPECT_EQ(shown(c.said), 2);
            keptUnsaved(vc, c.dish, before);
            nav->popToViewController(home, false);
            settle();
        } else {
            retryReadsFirstThenAdds(c.dish);
        }
        sim->clearOverride(kAdd);
        sim->clearOverride(kRead);
    }
}

// 不再等待 on a held new dish that the server never adds: the read at once
// finds nothing; another screen is pushed over the editor and popped. The
// editor reads the menu again as it shows, quietly: no success, the form
// kept, nothing sent; the next 保存 reads first, asks (the stopped save may
// still arrive) and, on 继续, adds the dish once.
TEST_F(NewDishJudgementTest, AStoppedNewDishNeverAddedIsReadAgainWhenTheEditorShowsAgain) {
    struct Case {
        const char* name;
        bool readFailsOnReturn;
    };
    const Case cases[] = {
        {"the read on return answers", false},
        {"the read on return fails", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.readFailsOnReturn ? "椒盐九肚鱼" : "白灼菜心";
        ProgressHud::resetLogForTesting();
        posts.clear();
        auto vc = newDish(name);
        sim->clearRequests();
        // Held, then answered "00" without the server adding anything.
        sim->overridePath(kAdd, {{"delayMs", 600000}, {"returnCode", "00"}, {"times", 1}});
        tapRightBarButton();
        ASSERT_TRUE(testenv::runUntil([] { return sim->requestsTo(kAdd).size() == 1; }));
        ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
        settle();
        ASSERT_EQ(shown(MCChangeOutcome::kNotFound), 1) << "the read at once finds nothing";

        nav->pushViewController(std::make_shared<UIViewController>(), false);
        settle();
        sim->release(); // answered now; nothing was added
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        sim->clearRequests();
        if (c.readFailsOnReturn) sim->overridePath(kRead, {{"status", 502}, {"times", 1}});
        nav->popViewControllerAnimated(false);
        settle();

        EXPECT_EQ(traffic(), std::vector<std::string>{kRead}) << "shown again, it reads once and sends nothing";
        EXPECT_EQ(shown(MCChangeOutcome::landedText(name)), 0);
        keptUnsaved(vc, name, 0);
        retryReadsFirstThenAdds(name);
        sim->clearOverride(kAdd);
    }
}

} // namespace new_dish_judgement
