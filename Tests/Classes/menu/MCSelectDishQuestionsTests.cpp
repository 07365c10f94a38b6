// The questions of the two "已选择菜品" screens (菜品下架 on the review of a
// batch selection, 套餐沽清 on the review and on the sold-out chooser's
// confirm screen) are answered by their buttons only: a tap on the dimmed
// area beside the card, by touch or by a real mouse click in the program's
// window, leaves the question open and sends nothing.

#include "Classes/core/MCAlertView.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/menu/MCChooseSoldOutDisheVC.h"
#include "Classes/menu/MCSureChooseDishe.h"
#include "Platform/Qt/QtViewHost.h"
#include "Tests/Classes/menu/SelectDishTestFixture.h"
#include "Tests/support/HostMouse.h"

#include <functional>

namespace {

constexpr const char* kQuestionsOffSalePath = "/dishManage/dishOffSell.action";
constexpr const char* kQuestionsSoldOutPath = "/helpdesk/dishManage/initDishesSoldOut.action";

class MCSelectDishQuestionsTest : public SelectDishTest {
protected:
    void SetUp() override {
        SelectDishTest::SetUp();
        MCChooseSoldOutDisheVC::registerStoryboard();
    }

    // The review of the dishes (group name, dish id) ticked on a batch
    // selection opened with the type.
    std::shared_ptr<MCSelectDishDetailVC> review(const std::string& fromType, const std::string& openerClass,
                                                 const std::vector<std::pair<std::string, std::string>>& dishes) {
        openSelection(fromType, std::nullopt, std::make_shared<OpenerScreen>(openerClass));
        for (const auto& [groupName, id] : dishes) tapDish(groupName, id);
        return openReview();
    }
    // The sold-out chooser's confirm screen with the dishes {id, name} chosen.
    std::shared_ptr<MCSureChooseDishe> soldOutConfirm(std::vector<std::pair<std::string, std::string>> dishes) {
        auto sure = std::dynamic_pointer_cast<MCSureChooseDishe>(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier(
                MCSureChooseDishe::kStoryboardIdentifier));
        if (!sure) return nullptr;
        sure->num = static_cast<std::int64_t>(dishes.size());
        sure->dishOutArr = std::move(dishes);
        nav->pushViewController(sure, false);
        testenv::advance(1);
        sure->view()->layoutIfNeeded();
        return sure;
    }
};

// The popup holding the card.
KQPopupView* popupOf(MCAlertView& alert) { return dynamic_cast<KQPopupView*>(alert.superview()); }

TEST_F(MCSelectDishQuestionsTest, ATapBesideAQuestionLeavesItOpenAndSendsNothing) {
    serveBackOfficeMenu();
    struct Case {
        const char* name;
        std::string title;
        const char* path;
        // Opens the screen and asks its question; the question open now.
        std::function<MCAlertView*()> ask;
    };
    std::shared_ptr<UIViewController> shown; // the screen that asks
    const std::vector<Case> cases = {
        {"菜品下架 on the review", "菜品下架", kQuestionsOffSalePath,
         [&]() -> MCAlertView* {
             auto vc = review("2", "MCShelveDishVC", {{"凉菜", "M014"}});
             if (!vc) return nullptr;
             shown = vc;
             uitest::tap(*vc->sureBtn());
             testenv::advance(1);
             return vc->openAlert();
         }},
        {"套餐沽清 on the review", "套餐沽清", kQuestionsSoldOutPath,
         [&]() -> MCAlertView* {
             auto vc = review("9", "MCSoldOutDishVC", {{"热菜", "M001"}}); // 沙茶面 is in 双人闽南套餐
             if (!vc) return nullptr;
             shown = vc;
             uitest::tap(*vc->sureBtn());
             settle();
             return vc->openAlert();
         }},
        {"套餐沽清 on the sold-out confirm screen", "套餐沽清", kQuestionsSoldOutPath,
         [&]() -> MCAlertView* {
             auto vc = soldOutConfirm({{"M001", "沙茶面"}});
             if (!vc) return nullptr;
             shown = vc;
             uitest::tap(*vc->sureChoose());
             settle();
             return vc->openAlert();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MCAlertView* alert = c.ask();
        ASSERT_TRUE(alert) << "the question is asked";
        EXPECT_EQ(alert->titleLabel()->textValue(), c.title);
        ASSERT_TRUE(popupOf(*alert));
        // Held here, so it can be asked after it has closed.
        const auto popup = std::static_pointer_cast<KQPopupView>(popupOf(*alert)->self());
        const auto card = alert->self();
        testenv::advance(1); // shown and done animating in
        const auto sent = sim->requestsTo(c.path).size();
        const auto stillAsked = [&] {
            return popup->isShow() && popup->superview() == window.get() && uitest::isShown(*card);
        };

        // Touches on the dimmed area: above the card (over the navigation
        // bar) and below it.
        for (const CGPoint at : {CGPointMake(20, 30), CGPointMake(30, 600)}) {
            EXPECT_EQ(uitest::tapAt(*popup, at), popup.get()) << "the dim takes the touch";
            testenv::advance(1);
            EXPECT_TRUE(stillAsked()) << "a tap at " << at.x << "," << at.y << " closed the question";
        }

        // A click on the dimmed area in the program's window.
        {
            QtViewHost host;
            host.setFollowsKeyWindow(true);
            host.show();
            host.syncNow();
            uitest::clickInHost(host, CGPointMake(30, 600));
            testenv::advance(1);
            EXPECT_TRUE(stillAsked()) << "a click in the window closed the question";
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(sim->requestsTo(c.path).size(), sent) << "nothing is sent by a tap beside the question";
        EXPECT_EQ(nav->topViewController(), shown);

        // Its own buttons still answer it: the left one ("取消", "沽清套餐"
        // would sell out; the right "不沽清套餐" only closes) closes it.
        UIButton* close = c.title == "菜品下架" ? alert->leftBtn() : alert->rightBtn();
        EXPECT_EQ(uitest::tap(*close), close);
        testenv::advance(1);
        EXPECT_FALSE(popup->isShow());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_EQ(sim->requestsTo(c.path).size(), sent);

        shown.reset();
        nav->popToRootViewControllerAnimated(false);
        testenv::advance(1);
        screen.reset();
    }
}

} // namespace
