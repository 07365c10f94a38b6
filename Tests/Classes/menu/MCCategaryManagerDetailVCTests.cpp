// The dishes of one group against the simulator's demo menu (E1001): the
// rows and header, sorting, taking a dish off sale, moving dishes to other
// groups, the dish editors it opens, the notifications it follows and the
// placeholder.

#include "Classes/core/MCAlertView.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/menu/MCDishCategoryCheckboxCell.h"
#include "Classes/menu/MCDishCategoryGroupInfoChooseVC.h"
#include "Classes/menu/MCSelectDishDetailVC.h"
#include "Classes/menu/MCSelectDishVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Tests/Classes/menu/CategaryScreensFixture.h"
#include "Tests/Classes/menu/GoneScreenAnswer.h"
#include "Tests/support/Require.h"

#include <algorithm>
#include <functional>

namespace {

// Requests are counted by path, so a test can tell a change sent to the server from a mere reload,
// which goes to kQueryPath.
constexpr const char* kSortPath = "/dishManage/dishSort.action";
constexpr const char* kShelvePath = "/dishManage/dishOffSell.action";
constexpr const char* kChangePath = "/dishManage/changeDishGroup.action";
constexpr const char* kQueryPath = "/groupManage/queryDishGroup.action";

using Names = std::vector<std::string>;

// The price is in fen, a hundredth of a yuan: 1300 is shown as 13.00. Type 1 marks a set meal,
// which opens a different editor, and an empty pic leaves the row without a picture.
std::shared_ptr<MCMerchantMenuDish> dishOf(const std::string& id, const std::string& name, long long fen,
                                           const std::string& pic, NSInteger type = 0) {
    auto d = std::make_shared<MCMerchantMenuDish>();
    d->dishId = id;
    d->setDishName(name);
    d->dishPrice = NSNumber(fen);
    d->dishPic = pic;
    d->dishType = type;
    return d;
}

} // namespace

class MCCategaryManagerDetailVCTest : public CategaryScreensTest {
protected:
    // A failed ASSERT in a helper ends the helper, not the test that called it.
    void open(const std::string& groupName) {
        auto group = groupNamed(reloadMenu(), groupName);
        ASSERT_TRUE(group) << groupName;
        openGroup(group);
    }
    // The group must be set before the push, because the first list is built from that record
    // without asking the server. Clearing the requests just before the push leaves in the log what
    // the screen itself sends, not the menu reload that open makes. The layout calls come last, so
    // that the cells exist when a test looks for them.
    void openGroup(const std::shared_ptr<MCDishCategoryGroupInfo>& group) {
        screen = std::dynamic_pointer_cast<MCCategaryManagerDetailVC>(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCCategaryManagerDetailVC"));
        ASSERT_TRUE(screen);
        screen->groupInfo = group;
        sim->clearRequests();
        push(screen);
        screen->view()->layoutIfNeeded();
        screen->tableView()->layoutIfNeeded();
    }
    // Reads the ids from the screen's data source, not from its cells, so a check of the order
    // does not depend on which rows are laid out. A dish without an id shows up as "?".
    Names rows() const {
        Names out;
        for (const auto& d : screen->dataSource()) out.push_back(d->dishId.value_or("?"));
        return out;
    }
    std::shared_ptr<MCCategaryDetailCell> cell(NSInteger row) {
        return cellAt<MCCategaryDetailCell>(*screen->tableView(), row);
    }
    // Returns -1 for a dish that is not listed. The index can serve as the row number because the
    // screen's dishes lie in one section in data source order.
    NSInteger rowOf(const std::string& id) const {
        const auto& d = screen->dataSource();
        for (std::size_t i = 0; i < d.size(); ++i)
            if (d[i]->dishId == id) return static_cast<NSInteger>(i);
        return -1;
    }
    // Takes the getter of the button as a member pointer, so one helper serves the edit, off-sale,
    // tick and to-top buttons. The row is looked up by dish id and stays right after a sort or a
    // removal. A hidden button fails the test instead of being tapped.
    void tapCellButton(const std::string& id, UIButton* (MCCategaryDetailCell::*button)() const) {
        auto c = cell(rowOf(id));
        ASSERT_TRUE(c) << id;
        UIButton* b = ((*c).*button)();
        ASSERT_FALSE(b->isHidden()) << id;
        uitest::tap(*b);
        testenv::runUntilIdle();
    }
    // Searches for a label whose text starts with 菜品(; rfind with position 0 is a prefix test. The
    // result is an empty string when the section has no header or no label matches.
    std::string headerLabel() {
        auto header = screen->tableView()->headerViewForSection(0);
        if (!header) return "";
        for (auto* label : uitest::findAll<UILabel>(*header))
            if (label->text() && label->text()->rfind("菜品(", 0) == 0) return *label->text();
        return "";
    }
    // Looks through the whole window, because the question lies over the screen and not inside it.
    // A popup that is still in the view tree but not shown does not count.
    KQPopupView* shownPopup() const {
        for (auto* p : uitest::findAll<KQPopupView>(*window))
            if (p->isShow()) return p;
        return nullptr;
    }
    std::shared_ptr<StandInEditor> topEditor() const {
        return std::dynamic_pointer_cast<StandInEditor>(nav->topViewController());
    }
    // Reads the group from the simulator, independently of what the screen shows. The list
    // therefore includes off-sale dishes such as M016, which the rows leave out. An unknown group
    // gives an empty list.
    static std::vector<std::string> serverGroupDishes(const std::string& name) {
        const Json group = serverGroup(name);
        return group.is_object() ? ids(group["dishIds"]) : std::vector<std::string>{};
    }

    std::shared_ptr<MCCategaryManagerDetailVC> screen;
};

TEST_F(MCCategaryManagerDetailVCTest, RowsShowTheGroupsDishesAndTheHeaderItsCount) {
    open("凉菜");
    EXPECT_EQ(screen->title(), std::optional<std::string>("凉菜"));
    EXPECT_TRUE(sim->requestsTo(kQueryPath).empty()) << "the first list comes from the record handed in";
    EXPECT_EQ(rows(), (Names{"M013", "M014", "M015", "M017"})) << "the off-sale M016 is not among them";
    EXPECT_EQ(headerLabel(), "菜品(4)");
    auto header = screen->tableView()->headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().size.height, 50);
    for (const char* title : {"编辑", "排序", "更换类别"}) EXPECT_TRUE(uitest::findButtonWithTitle(*header, title)) << title;
    EXPECT_FALSE(screen->addDishBtn()->isHidden());
    EXPECT_FALSE(screen->selectDishBtn()->isHidden());
    EXPECT_TRUE(screen->editeCourseBtn()->isHidden());
    // The 60 points below the table belong to the bottom buttons. Sorting hides those buttons, and
    // the same value then drops to 0.
    EXPECT_EQ(screen->tableViewBottom(), 60);

    auto first = cell(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name()->text(), std::optional<std::string>("凉拌海蜇"));
    EXPECT_EQ(first->price()->text(), std::optional<std::string>("22.00"));
    EXPECT_EQ(first->unit()->text(), std::optional<std::string>("/份"));
    EXPECT_EQ(first->nameLeft(), 74);
    EXPECT_EQ(first->frame().size.height, 70);
    for (UIButton* b : {first->editeBtn(), first->shelveBtn(), first->selectBtn(), first->topBtn()})
        EXPECT_TRUE(b->isHidden()) << "no buttons in the normal state";
    // Taps on rows do nothing in the normal state.
    tapRow(*screen->tableView(), 1);
    EXPECT_FALSE(screen->dataSource()[1]->isSelect);
    EXPECT_EQ(nav->topViewController(), screen);
}

TEST(MCCategaryDetailCellTest, PriceIsExactYuanAndThePictureMovesTheTexts) {
    struct Case {
        long long fen;
        const char* price;
    };
    // The amounts cover padding (5 fen is 0.05, not 0.5), zero, and a number too large for 32
    // bits: 1234567890123 fen must come out as 12345678901.23 with both decimals intact.
    for (const Case& c : {Case{1250, "12.50"}, Case{5, "0.05"}, Case{100000, "1000.00"}, Case{0, "0.00"},
                          Case{1234567890123LL, "12345678901.23"}}) {
        MCCategaryDetailCell cell;
        cell.setDish(*dishOf("D", "菜", c.fen, "dish/D.jpg"));
        EXPECT_EQ(cell.price()->text(), std::optional<std::string>(c.price)) << c.fen;
    }
    MCCategaryDetailCell cell;
    cell.setDish(*dishOf("D", "菜", 100, "dish/D.jpg"));
    EXPECT_EQ(cell.nameLeft(), 74);
    EXPECT_EQ(cell.priceLeft(), 74);
    EXPECT_TRUE(cell.image()->image()) << "dish_logo while loading";
    // The same cell now gets a dish without a picture, as happens on reuse: the texts move from 74
    // to 10 and the earlier image has to go.
    cell.setDish(*dishOf("D", "菜", 100, ""));
    EXPECT_EQ(cell.nameLeft(), 10);
    EXPECT_EQ(cell.priceLeft(), 10);
    EXPECT_FALSE(cell.image()->image());
    // The first seven characters are the scheme. Together with the search for the path below, this
    // leaves the host open.
    EXPECT_EQ(MCCategaryDetailCell::pictureURL("dish/M001.jpg").substr(0, 7), "http://");
    EXPECT_NE(MCCategaryDetailCell::pictureURL("dish/M001.jpg").find("/pictures/dish/M001.jpg"), std::string::npos);
}

TEST_F(MCCategaryManagerDetailVCTest, SortingMovesRowsWithoutRequestsAndSavesTheOrderWithDone) {
    open("凉菜");
    tapHeaderButton(*screen->tableView(), "排序");
    // The state numbers used throughout are 0 for the normal list, 1 for changing the group, 2 for
    // sorting and 3 for editing.
    EXPECT_EQ(screen->status(), 2);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(screen->bottomView()->isHidden());
    EXPECT_EQ(screen->tableViewBottom(), 0);
    auto header = screen->tableView()->headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().size.height, 70);
    EXPECT_TRUE(uitest::findViewWithText(*header, "按住类别后上下拖动可调整排序"));
    // The first row has no to-top button, since it is already at the top.
    EXPECT_TRUE(uitest::present(cell(0), "cell(0)").topBtn()->isHidden());
    EXPECT_FALSE(uitest::present(cell(1), "cell(1)").topBtn()->isHidden());
    EXPECT_TRUE(uitest::present(cell(1), "cell(1)").editeBtn()->isHidden());

    // M015 goes from row 2 to the top, giving M015, M013, M014, M017. Dragging row 1, now M013, to
    // row 3 then gives the order in dragged. Both steps change the data source alone; nothing is
    // sent before 完成.
    tapCellButton("M015", &MCCategaryDetailCell::topBtn);
    EXPECT_EQ(rows(), (Names{"M015", "M013", "M014", "M017"}));
    dragRow(*screen->tableView(), 1, 3);
    const Names dragged = {"M015", "M014", "M017", "M013"};
    EXPECT_EQ(rows(), dragged);
    EXPECT_TRUE(sim->requestsTo(kSortPath).empty());

    // With times set to 1 the simulator refuses once and then answers normally. After the refusal
    // the screen must keep state 2 and the dragged order, so that a second tap on 完成 sends the
    // same order again.
    sim->overridePath(kSortPath, {{"returnCode", "99"}, {"times", 1}});
    tapHeaderButton(*screen->tableView(), "完成");
    settle();
    EXPECT_EQ(uitest::lastHudText(), "排序失败");
    EXPECT_EQ(screen->status(), 2);
    EXPECT_EQ(rows(), dragged);

    sim->clearRequests();
    tapHeaderButton(*screen->tableView(), "完成");
    settle();
    const auto sent = sim->requestsTo(kSortPath);
    ASSERT_EQ(sent.size(), 1u);
    // The parameter is a string that holds JSON, so it is parsed before comparing and the order of
    // keys does not matter. The sort numbers start at 0 and follow the rows; the off-sale M016 is
    // not listed and so not sent.
    EXPECT_EQ(Json::parse(sent[0]["params"]["dishInfo"].get<std::string>()),
              Json::parse(R"({"groupId": "G03", "dishes": [{"dishId": "M015", "sort": 0}, {"dishId": "M014", "sort": 1},
                                                            {"dishId": "M017", "sort": 2}, {"dishId": "M013", "sort": 3}]})"));
    EXPECT_TRUE(hudWith("排序成功！"));
    EXPECT_EQ(screen->status(), 0);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_FALSE(screen->bottomView()->isHidden());
    // The dish that was not sent, M016, ends up behind the sorted ones on the server.
    EXPECT_EQ(serverGroupDishes("凉菜"), (Names{"M015", "M014", "M017", "M013", "M016"}));
}

TEST_F(MCCategaryManagerDetailVCTest, CancellingASortShowsTheStoredOrderAgain) {
    open("凉菜");
    tapHeaderButton(*screen->tableView(), "排序");
    // Row 0, M013, goes to row 2, and the two rows it passes move up by one.
    dragRow(*screen->tableView(), 0, 2);
    EXPECT_EQ(rows(), (Names{"M014", "M015", "M013", "M017"}));
    tapHeaderButton(*screen->tableView(), "取消");
    EXPECT_EQ(screen->status(), 0);
    // The state returns to 0 at once, but the old order comes from a fresh query, so the reply has
    // to be awaited before the rows are checked.
    settle();
    EXPECT_EQ(rows(), (Names{"M013", "M014", "M015", "M017"}));
    EXPECT_EQ(sim->requestsTo(kQueryPath).size(), 1u);
    EXPECT_TRUE(sim->requestsTo(kSortPath).empty());
}

TEST_F(MCCategaryManagerDetailVCTest, TakingADishOffSaleAsksFirstAndKeepsTheHeaderCount) {
    open("凉菜");
    tapHeaderButton(*screen->tableView(), "编辑");
    EXPECT_EQ(screen->status(), 3);
    auto header = screen->tableView()->headerViewForSection(0);
    ASSERT_TRUE(header);
    EXPECT_TRUE(uitest::findViewWithText(*header, "编辑菜品"));
    EXPECT_FALSE(uitest::present(cell(0), "cell(0)").editeBtn()->isHidden());
    EXPECT_FALSE(uitest::present(cell(0), "cell(0)").shelveBtn()->isHidden());
    EXPECT_TRUE(uitest::present(cell(0), "cell(0)").selectBtn()->isHidden());

    tapCellButton("M014", &MCCategaryDetailCell::shelveBtn);
    testenv::advance(1);
    ASSERT_TRUE(screen->openAlert());
    EXPECT_EQ(screen->openAlert()->titleLabel()->text(), std::optional<std::string>("菜品下架"));
    EXPECT_EQ(screen->openAlert()->subTitle()->text(),
              std::optional<std::string>("下架后，该菜品将不在菜单中显示，您可以到“菜品下架”中找到该菜品"));
    // The left button closes the question without a request; the right one confirms it.
    uitest::tap(*screen->openAlert()->leftBtn());
    testenv::advance(1);
    EXPECT_FALSE(shownPopup());
    EXPECT_TRUE(sim->requestsTo(kShelvePath).empty());

    tapCellButton("M014", &MCCategaryDetailCell::shelveBtn);
    testenv::advance(1);
    // One refusal, then normal answers. The question stays open with its button title unchanged
    // and the dish stays listed, so the next tap on the same button is the retry.
    sim->overridePath(kShelvePath, {{"returnCode", "99"}, {"times", 1}});
    uitest::tap(*screen->openAlert()->rightBtn());
    settle();
    EXPECT_EQ(uitest::lastHudText(), "下架失败!");
    ASSERT_TRUE(screen->openAlert()) << "the question stays after a failure";
    EXPECT_EQ(screen->openAlert()->rightBtn()->currentTitle(), std::optional<std::string>("确定下架"));
    EXPECT_EQ(rows(), (Names{"M013", "M014", "M015", "M017"}));

    sim->clearRequests();
    uitest::tap(*screen->openAlert()->rightBtn());
    settle();
    const auto sent = sim->requestsTo(kShelvePath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["dishId"], "M014");
    EXPECT_TRUE(hudWith("下架成功!"));
    EXPECT_FALSE(shownPopup());
    EXPECT_EQ(rows(), (Names{"M013", "M015", "M017"}));
    EXPECT_EQ(screen->status(), 3);
    tapHeaderButton(*screen->tableView(), "完成");
    EXPECT_EQ(headerLabel(), "菜品(4)") << "the count of the record the screen was opened with";
    bool offSale = false;
    // The last check reads the server's own menu: the dish must be marked off sale there, not
    // merely be missing from the rows. The flag is compared as the string "0".
    const Json menu = menuState();
    for (const auto& d : menu["dishes"])
        if (d["dishId"] == "M014") offSale = d["isSale"] == "0";
    EXPECT_TRUE(offSale);
}


// The question is laid over the whole window: the busy HUD and the failure's
// message go over it, not under it in the screen.
TEST_F(MCCategaryManagerDetailVCTest, TheOffSaleMessageShowsOverTheQuestion) {
    open("凉菜");
    tapHeaderButton(*screen->tableView(), "编辑");
    tapCellButton("M014", &MCCategaryDetailCell::shelveBtn);
    testenv::advance(1);
    MCAlertView* alert = screen->openAlert();
    ASSERT_TRUE(alert);
    // Kept as a plain UIView pointer so it can be compared with the result of uitest::tap, which
    // is the view that received the tap: first the button, later the HUD lying over it.
    UIView* sure = &*alert->rightBtn();
    // Hit-tests the window at the centre point used for v and climbs the superviews, because the
    // hit may land on a view inside the HUD. Null means that no HUD covers that point.
    auto hudAt = [&](const UIView& v) -> ProgressHud* {
        for (UIView* hit = window->hitTest(uitest::rootPoint(v), nullptr); hit; hit = hit->superview())
            if (auto* hud = dynamic_cast<ProgressHud*>(hit)) return hud;
        return nullptr;
    };

    sim->overridePath(kShelvePath, {{"returnCode", "99"}, {"times", 1}});
    // Nothing runs the network between this tap and the next check, so the request is still open
    // and the busy HUD must be up.
    EXPECT_EQ(uitest::tap(*sure), sure);
    ProgressHud* busy = hudAt(*sure);
    ASSERT_TRUE(busy) << "the busy HUD covers the question";
    EXPECT_EQ(uitest::tap(*sure), busy) << "a second tap waits";
    // Only the network is run here, because the message has to be looked at while it is still
    // showing.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_EQ(sim->requestsTo(kShelvePath).size(), 1u);
    ProgressHud* message = hudAt(*sure);
    ASSERT_TRUE(message) << "the failure shows over the question";
    EXPECT_EQ(message->labelText(), "下架失败!");
    EXPECT_TRUE(uitest::isShown(*message));

    // The wait covers the 1.5 seconds of the message, its fade and a margin of 0.1, after which
    // taps must reach the button again.
    testenv::advance(1.5 + ProgressHud::kFadeDuration + 0.1);
    EXPECT_EQ(hudAt(*sure), nullptr);
    // Compares pointers: it must be the very same card, not a new one with the same text.
    ASSERT_EQ(screen->openAlert(), alert) << "the question stays for another try";
    EXPECT_EQ(uitest::tap(*sure), sure);
    settle();
    EXPECT_EQ(sim->requestsTo(kShelvePath).size(), 2u);
    EXPECT_EQ(rows(), (Names{"M013", "M015", "M017"}));
}
TEST_F(MCCategaryManagerDetailVCTest, ADishInASetMealTurnsTheQuestionIntoTheSetMealNotice) {
    open("汤品饮品");
    tapHeaderButton(*screen->tableView(), "编辑");
    tapCellButton("M018", &MCCategaryDetailCell::shelveBtn);
    testenv::advance(1);
    uitest::tap(*screen->openAlert()->rightBtn());
    settle();
    // The refusal does not close the question. Its title, text and right button are rewritten, and
    // the dish remains in the list because nothing was taken off sale.
    MCAlertView* alert = screen->openAlert();
    ASSERT_TRUE(alert) << "the same card, changed in place";
    EXPECT_EQ(alert->titleLabel()->text(), std::optional<std::string>("菜品在套餐中，无法下架"));
    EXPECT_EQ(alert->subTitle()->text(),
              std::optional<std::string>("双人闽南套餐中包含本菜品，请先从套餐中移除该菜品后再下架"));
    EXPECT_EQ(alert->rightBtn()->currentTitle(), std::optional<std::string>("编辑套餐"));
    EXPECT_NE(rowOf("M018"), -1);
    uitest::tap(*alert->leftBtn());
    testenv::advance(1);
    EXPECT_FALSE(shownPopup());

    // Two set meals are named with a comma.
    sim->overridePath(kShelvePath, {{"json", {{"returnCode", "10"},
                                              {"dishes", {{{"dishId", "A"}, {"dishName", "甲餐"}},
                                                          {{"dishId", "B"}, {"dishName", "乙餐"}}}}}},
                                    {"times", 1}});
    // The names in the notice come from the reply, so M019 does not have to belong to those two
    // set meals for this case.
    tapCellButton("M019", &MCCategaryDetailCell::shelveBtn);
    testenv::advance(1);
    ASSERT_TRUE(screen->openAlert());
    uitest::tap(*screen->openAlert()->rightBtn());
    settle();
    ASSERT_TRUE(screen->openAlert());
    EXPECT_EQ(screen->openAlert()->subTitle()->text(),
              std::optional<std::string>("甲餐,乙餐中包含本菜品，请先从套餐中移除该菜品后再下架"));

    const std::size_t sent = sim->requestsTo(kShelvePath).size();
    // After the notice the right button has a new job: it opens the set-meal screen instead of
    // sending the off-sale request again. The count taken just before proves that no request went
    // out.
    uitest::tap(*screen->openAlert()->rightBtn());
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo(kShelvePath).size(), sent) << "编辑套餐 sends nothing";
    auto setMeals = topEditor();
    ASSERT_TRUE(setMeals);
    EXPECT_EQ(setMeals->className(), "MCSetMealVC");
    EXPECT_FALSE(nav->isNavigationBarHidden());
    // The edit state hides the navigation bar and the pushed screen shows it, so coming back has
    // to hide it once more without leaving state 3.
    nav->popViewControllerAnimated(false);
    testenv::advance(1);
    EXPECT_TRUE(nav->isNavigationBarHidden()) << "back in the edit state";
    EXPECT_EQ(screen->status(), 3);
}

TEST_F(MCCategaryManagerDetailVCTest, ChangingGroupMovesTheTickedDishesAndStaysInThatState) {
    open("凉菜");
    tapHeaderButton(*screen->tableView(), "更换类别");
    EXPECT_EQ(screen->status(), 1);
    EXPECT_TRUE(uitest::findViewWithText(*screen->tableView()->headerViewForSection(0), "请选择要更换类别的菜品"));
    EXPECT_FALSE(uitest::present(cell(0), "cell(0)").selectBtn()->isHidden());

    // The same header button has two jobs: in state 0 it enters state 1, and in state 1 it goes on
    // to the chooser. With nothing ticked it must stop at the message.
    tapHeaderButton(*screen->tableView(), "更换类别");
    EXPECT_EQ(uitest::lastHudText(), "请选择菜品!");
    // Right after the tap the duration reads -1. After 0.6 seconds it must read 0.5 within 0.3, so
    // values from 0.2 to 0.8 pass.
    EXPECT_DOUBLE_EQ(uitest::lastHudDuration(), -1);
    testenv::advance(0.6);
    EXPECT_NEAR(uitest::lastHudDuration(), 0.5, 0.3);
    EXPECT_EQ(nav->topViewController(), screen);

    // A tap on the row and a tap on the tick button have the same effect, and a second tap takes
    // the tick off. M014 and M017 are left ticked.
    tapRow(*screen->tableView(), 1);  // M014, by a tap on the row
    tapCellButton("M017", &MCCategaryDetailCell::selectBtn);
    tapRow(*screen->tableView(), 0);
    tapRow(*screen->tableView(), 0);  // M013 ticked and unticked
    EXPECT_TRUE(uitest::present(cell(1), "cell(1)").selectBtn()->isSelected());
    EXPECT_FALSE(uitest::present(cell(0), "cell(0)").selectBtn()->isSelected());

    tapHeaderButton(*screen->tableView(), "更换类别");
    testenv::advance(1);
    settle();
    auto chooser = std::dynamic_pointer_cast<MCDishCategoryGroupInfoChooseVC>(nav->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->groupId, std::optional<std::string>("G03"));
    EXPECT_FALSE(nav->isNavigationBarHidden());

    sim->clearRequests();
    tapRightButton();
    settle();
    EXPECT_TRUE(sim->requestsTo(kChangePath).empty()) << "no target group: nothing sent";
    EXPECT_EQ(uitest::lastHudText(), "请选择类别!");

    // The chooser's cells must be laid out before they can be searched. The ticked flag makes a
    // missing target group fail here rather than later as a request that was never sent.
    chooser->tableView()->layoutIfNeeded();
    bool ticked = false;
    for (auto* c : uitest::findAll<MCDishCategoryCheckboxCell>(*chooser->tableView()))
        if (uitest::findViewWithText(*c, "汤品饮品")) {
            uitest::tap(*c);
            ticked = true;
            break;
        }
    ASSERT_TRUE(ticked);
    // After this refusal the chooser stays with its choice, which is why the next tap on the right
    // button sends without ticking the group again.
    sim->overridePath(kChangePath, {{"returnCode", "99"}, {"times", 1}});
    tapRightButton();
    settle();
    EXPECT_EQ(uitest::lastHudText(), "保存失败");
    EXPECT_EQ(nav->topViewController(), chooser);

    sim->clearRequests();
    tapRightButton();
    settle();
    const auto sent = sim->requestsTo(kChangePath);
    ASSERT_EQ(sent.size(), 1u);
    // One entry for each ticked dish, with the group it leaves and the group it joins. Array order
    // counts in this comparison, so M014 must come before M017.
    EXPECT_EQ(Json::parse(sent[0]["params"]["dishGroupInfo"].get<std::string>()),
              Json::parse(R"([{"dishId": "M014", "groupId": "G03", "newGroupId": "G04"},
                              {"dishId": "M017", "groupId": "G03", "newGroupId": "G04"}])"));
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_EQ(screen->status(), 1);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(rows(), (Names{"M013", "M015"}));
    // M016 was never on the screen, so it could not be ticked and stays behind in the old group on
    // the server.
    EXPECT_EQ(serverGroupDishes("凉菜"), (Names{"M013", "M015", "M016"}));
    const auto soups = serverGroupDishes("汤品饮品");
    ASSERT_GE(soups.size(), 2u);
    // Moved dishes are appended, so the last two ids are compared. The size check above keeps
    // end() - 2 inside the list.
    EXPECT_EQ(Names(soups.end() - 2, soups.end()), (Names{"M014", "M017"}));

    // Every dish moved away: the list stays, empty; 取消 shows the placeholder.
    tapRow(*screen->tableView(), 0);
    // After the first move the rows are M013 and M015, so ticking rows 0 and 1 empties the list.
    tapRow(*screen->tableView(), 1);
    tapHeaderButton(*screen->tableView(), "更换类别");
    testenv::advance(1);
    settle();
    chooser = std::dynamic_pointer_cast<MCDishCategoryGroupInfoChooseVC>(nav->topViewController());
    ASSERT_TRUE(chooser);
    chooser->tableView()->layoutIfNeeded();
    for (auto* c : uitest::findAll<MCDishCategoryCheckboxCell>(*chooser->tableView()))
        if (uitest::findViewWithText(*c, "热菜")) uitest::tap(*c);
    tapRightButton();
    settle();
    EXPECT_TRUE(rows().empty());
    // While state 1 lasts, even an empty table stays visible together with its header buttons. The
    // placeholder takes its place when 取消 ends the state.
    EXPECT_FALSE(screen->tableView()->isHidden());
    tapHeaderButton(*screen->tableView(), "取消");
    EXPECT_TRUE(screen->tableView()->isHidden());
    ASSERT_TRUE(screen->existingLoadHud());
    // This status is the placeholder's own number and has nothing to do with the screen's states:
    // 4 goes with the text for no dishes.
    EXPECT_EQ(screen->existingLoadHud()->status(), 4);
    EXPECT_EQ(screen->existingLoadHud()->textLabel()->text(), std::optional<std::string>("暂无菜品"));
}

// The group taken away while its change is held (only the end of the
// session does that: the HUD over the window takes every tap): the answer
// still ends the busy HUD with its message and changes nothing on the screen
// that has gone.
TEST_F(MCCategaryManagerDetailVCTest, AChangeAnsweredAfterTheGroupHasGoneStillEndsItsHud) {
    // No row is moved between the two taps, yet the request goes out, and that is all this case
    // needs.
    const auto sort = [&] {
        tapHeaderButton(*screen->tableView(), "排序");
        tapHeaderButton(*screen->tableView(), "完成");
    };
    // Ends with runUntilIdle and not settle: the answer is held back, and the caller waits for the
    // request itself.
    const auto shelve = [&] {
        tapHeaderButton(*screen->tableView(), "编辑");
        tapCellButton("M014", &MCCategaryDetailCell::shelveBtn);
        testenv::advance(1);
        ASSERT_TRUE(screen->openAlert());
        uitest::tap(*screen->openAlert()->rightBtn());
        testenv::runUntilIdle();
    };
    // settle is possible here because the hold applies to the change path alone, so the chooser
    // can still load its groups. The final tap sends the change and does not wait for its answer.
    const auto move = [&] {
        tapHeaderButton(*screen->tableView(), "更换类别");
        tapRow(*screen->tableView(), 1);
        tapHeaderButton(*screen->tableView(), "更换类别");
        testenv::advance(1);
        settle();
        auto chooser = std::dynamic_pointer_cast<MCDishCategoryGroupInfoChooseVC>(nav->topViewController());
        ASSERT_TRUE(chooser);
        chooser->tableView()->layoutIfNeeded();
        for (auto* c : uitest::findAll<MCDishCategoryCheckboxCell>(*chooser->tableView()))
            if (uitest::findViewWithText(*c, "汤品饮品")) uitest::tap(*c);
        tapRightButton();
    };
    // Normally this answer rewrites the open question. Here the question has gone with its screen,
    // so the case expects the HUD to end without a message.
    const Json inSetMeal = {{"json", {{"returnCode", "10"}, {"dishes", {{{"dishId", "A"}, {"dishName", "甲餐"}}}}}}};
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* path;
        Json reply;
        const char* working;
        std::optional<std::string> outcome; // nullopt: the HUD goes without a message
    };
    const std::vector<Case> cases = {
        {"sorted", sort, kSortPath, Json::object(), "正在排序，请稍候...", "排序成功！"},
        {"sort refused", sort, kSortPath, {{"returnCode", "99"}}, "正在排序，请稍候...", "排序失败"},
        {"off sale", shelve, kShelvePath, {{"returnCode", "00"}}, "正在提交，请稍候...", "下架成功!"},
        {"in a set meal", shelve, kShelvePath, inSetMeal, "正在提交，请稍候...", std::nullopt},
        {"off sale refused", shelve, kShelvePath, {{"returnCode", "99"}}, "正在提交，请稍候...", "下架失败!"},
        {"moved", move, kChangePath, {{"returnCode", "00"}}, "正在保存，请稍候...", std::nullopt},
        {"move refused", move, kChangePath, {{"returnCode", "99"}}, "正在保存，请稍候...", "保存失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the HUD log, so that the check at the end of a case cannot be met by a message
        // from the one before.
        ProgressHud::resetLogForTesting();
        open("凉菜");
        // Must be in place before the action runs; the answer then waits for sim->release().
        sim->overridePath(c.path, gone_screen::held(c.reply));
        c.act();
        // The screen may go only once the request has reached the simulator. Earlier there would
        // be no open change whose answer could arrive too late.
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(c.path).size() == 1; }));
        ASSERT_TRUE(gone_screen::leave(*nav, screen)) << "the group has gone";

        sim->release();
        settle();
        gone_screen::expectChangeHudEnded(c.working, c.outcome);
        EXPECT_FALSE(shownPopup());
        // Only the root screen is left, which is also where the next case starts.
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        // The held reply has no times limit, so it would otherwise stay in force. The cleared log
        // lets the next case wait for a count of one again.
        sim->clearOverride(c.path);
        sim->clearRequests();
    }
}

TEST_F(MCCategaryManagerDetailVCTest, EditingOpensTheDishEditorOrTheSetMealEditorAndAddingPresetsTheGroup) {
    auto group = groupNamed(reloadMenu(), "凉菜");
    ASSERT_TRUE(group);
    // A set meal listed in the group.
    auto dishes = *group->dishes();
    // Type 1 is what later sends this row to the set-meal editor, while M015 with type 0 opens the
    // dish editor. The copy of the list taken above leaves the reloaded group's own list
    // untouched.
    dishes.push_back(dishOf("M036", "双人闽南套餐", 9800, "", 1));
    auto joined = std::make_shared<MCDishCategoryGroupInfo>();
    joined->idStr = group->idStr;
    joined->dishGroupName = group->dishGroupName;
    // M036 has to appear in the id list as well as among the dishes handed over in the next line.
    // The check of the last row confirms that it was accepted.
    joined->dishIds = group->dishIds.value_or("") + ",M036";
    joined->filtAllDishsInGroup(dishes);
    openGroup(joined);
    ASSERT_EQ(rows().back(), "M036");

    tapHeaderButton(*screen->tableView(), "编辑");
    tapCellButton("M015", &MCCategaryDetailCell::editeBtn);
    testenv::advance(1);
    auto editor = topEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->className(), "MCEditDishVC");
    // Pointer equality: the editor works on the object behind row 2, not on a copy with the same
    // values.
    EXPECT_EQ(editor->editDish, screen->dataSource()[2]) << "the row's own record";
    EXPECT_FALSE(nav->isNavigationBarHidden());
    nav->popViewControllerAnimated(false);
    testenv::advance(1);
    EXPECT_TRUE(nav->isNavigationBarHidden());

    tapCellButton("M036", &MCCategaryDetailCell::editeBtn);
    testenv::advance(1);
    editor = topEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->className(), "MCAddSetMealVC") << "a set meal keeps its members in its own editor";
    // A set meal is passed on by its id alone, and editDish stays empty. That is the opposite of
    // the dish editor above, which gets the record.
    EXPECT_EQ(editor->outdishId, std::optional<std::string>("M036"));
    EXPECT_FALSE(editor->editDish);
    nav->popViewControllerAnimated(false);
    testenv::advance(1);
    // Leaves the edit state first, so the bottom buttons are used from the normal list.
    tapHeaderButton(*screen->tableView(), "完成");

    uitest::tap(*screen->addDishBtn());
    testenv::advance(1);
    editor = topEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->className(), "MCEditDishVC");
    // Adding uses the same editor as editing. The missing dishId tells the two apart, and the one
    // preset group puts the new dish into the group that is open.
    ASSERT_TRUE(editor->editDish);
    EXPECT_FALSE(editor->editDish->dishId) << "a new dish";
    ASSERT_TRUE(editor->editDish->groups);
    ASSERT_EQ(editor->editDish->groups->size(), 1u);
    EXPECT_EQ((*editor->editDish->groups)[0]->idStr, std::optional<std::string>("G03"));
    EXPECT_EQ((*editor->editDish->groups)[0]->name, std::optional<std::string>("凉菜"));
    nav->popViewControllerAnimated(false);
    testenv::advance(1);

    uitest::tap(*screen->selectDishBtn());
    testenv::advance(1);
    settle();
    auto select = std::dynamic_pointer_cast<MCSelectDishVC>(nav->topViewController());
    ASSERT_TRUE(select);
    EXPECT_EQ(select->groupId, std::optional<std::string>("G03"));
    EXPECT_EQ(select->fromType(), std::optional<std::string>("1"));
}

TEST_F(MCCategaryManagerDetailVCTest, TheSetMealGroupIsReadOnly) {
    open("精选套餐");
    EXPECT_EQ(rows(), (Names{"M036", "M037"}));
    // This group has no header at all, so there is no way into the states for editing, sorting or
    // moving. The one button left leads to the set-meal screen instead of the two for adding
    // dishes.
    EXPECT_FALSE(screen->tableView()->headerViewForSection(0));
    EXPECT_EQ(screen->tableView()->rectForHeaderInSection(0).size.height, 0);
    EXPECT_TRUE(screen->addDishBtn()->isHidden());
    EXPECT_TRUE(screen->selectDishBtn()->isHidden());
    EXPECT_FALSE(screen->editeCourseBtn()->isHidden());
    tapRow(*screen->tableView(), 0);
    EXPECT_EQ(nav->topViewController(), screen);
    uitest::tap(*screen->editeCourseBtn());
    testenv::advance(1);
    ASSERT_TRUE(topEditor());
    EXPECT_EQ(topEditor()->className(), "MCSetMealVC");
}

TEST_F(MCCategaryManagerDetailVCTest, SavedAndMovedDishesComeBackThroughTheNotifications) {
    open("凉菜");
    // The screen is put into state 3 first, so the checks below can show that a reload does not
    // throw the user out of editing.
    tapHeaderButton(*screen->tableView(), "编辑");

    // A dish saved elsewhere: the list is loaded from the server, state 3 kept.
    auto menu = reloadMenu();
    // Clears the log after the menu was reloaded for the test, so the single query counted below
    // is the screen's own.
    sim->clearRequests();
    NSNotificationCenter::defaultCenter().postNotificationName("EditDishVCChangeDishSuccess", nullptr,
                                                               Json{{"EditDishVCChangedDish", Json::object()}});
    settle();
    EXPECT_EQ(sim->requestsTo(kQueryPath).size(), 1u);
    EXPECT_EQ(screen->status(), 3);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_EQ(rows(), (Names{"M013", "M014", "M015", "M017"}));
    EXPECT_FALSE(uitest::present(cell(0), "cell(0)").editeBtn()->isHidden());

    // Dishes moved in by the batch selection: a listed one replaced in place,
    // a new one appended, whatever its group.
    auto renamed = dishOf("M014", "拍黄瓜（大）", 1300, "dish/M014.jpg");
    // M001 belongs to another group and comes from the menu read earlier, whereas M014 is a
    // made-up record that differs from the server's in name and price.
    auto added = dishNamed(menu, "沙茶面");
    ASSERT_TRUE(added);
    sim->clearRequests();
    NSNotificationCenter::defaultCenter().postNotificationName(
        "dish_change", nullptr, Json{{"dishes", {dishChangeEntry(*renamed), dishChangeEntry(*added)}}});
    settle();
    // No query is sent: the rows are built from the notification. M014 keeps row 1 with its new
    // name and 1300 fen shown as 13.00, and M001 becomes the fifth row.
    EXPECT_TRUE(sim->requestsTo(kQueryPath).empty());
    EXPECT_EQ(rows(), (Names{"M013", "M014", "M015", "M017", "M001"}));
    EXPECT_EQ(uitest::present(cell(1), "cell(1)").name()->text(), std::optional<std::string>("拍黄瓜（大）"));
    EXPECT_EQ(uitest::present(cell(1), "cell(1)").price()->text(), std::optional<std::string>("13.00"));
    EXPECT_EQ(uitest::present(cell(4), "cell(4)").name()->text(), std::optional<std::string>("沙茶面"));
    EXPECT_EQ(uitest::present(cell(4), "cell(4)").price()->text(), std::optional<std::string>("18.00"));

    // An empty list of dishes loads from the server instead.
    NSNotificationCenter::defaultCenter().postNotificationName("dish_change", nullptr, Json{{"dishes", Json::array()}});
    settle();
    // The server never had M001 in this group, so the reload drops it again and the four original
    // rows return.
    EXPECT_EQ(sim->requestsTo(kQueryPath).size(), 1u);
    EXPECT_EQ(rows(), (Names{"M013", "M014", "M015", "M017"}));

    // Failing reloads change nothing; an answer without this group empties the list.
    sim->overridePath(kQueryPath, {{"returnCode", "-1"}, {"times", 1}});
    // Posted without a payload this time, and a reload follows all the same. The refused answer
    // must leave the rows as they were.
    NSNotificationCenter::defaultCenter().postNotificationName("EditDishVCChangeDishSuccess");
    settle();
    EXPECT_EQ(rows(), (Names{"M013", "M014", "M015", "M017"}));
    sim->overridePath(kQueryPath, {{"json", {{"returnCode", "00"},
                                             {"groupInfo", {{{"id", "G99"}, {"dishGroupName", "别的"}, {"dishIds", ""}}}},
                                             {"allDishJa", Json::array()}}},
                                   {"times", 1}});
    NSNotificationCenter::defaultCenter().postNotificationName("EditDishVCChangeDishSuccess");
    settle();
    EXPECT_TRUE(rows().empty());
    // When a reload empties the list, the table remains visible and the placeholder has status 1.
    // A group that is empty on opening hides the table and has status 4.
    EXPECT_FALSE(screen->tableView()->isHidden());
    EXPECT_EQ(screen->existingLoadHud()->status(), 1);
}

TEST_F(MCCategaryManagerDetailVCTest, AnEmptyGroupShowsThePlaceholderWithoutReloadButton) {
    auto empty = std::make_shared<MCDishCategoryGroupInfo>();
    // The record has neither ids nor dishes, so there is nothing to show from the start and
    // reloading is not offered. The two buttons for adding stay, as they are the way to fill the
    // group.
    empty->idStr = "G77";
    empty->dishGroupName = "甜品";
    openGroup(empty);
    EXPECT_TRUE(screen->tableView()->isHidden());
    ASSERT_TRUE(screen->existingLoadHud());
    EXPECT_EQ(screen->existingLoadHud()->status(), 4);
    EXPECT_EQ(screen->existingLoadHud()->textLabel()->text(), std::optional<std::string>("暂无菜品"));
    EXPECT_FALSE(uitest::isShown(*screen->existingLoadHud()->reloadBtn()));
    EXPECT_FALSE(screen->addDishBtn()->isHidden());
    EXPECT_FALSE(screen->selectDishBtn()->isHidden());
}

TEST_F(MCCategaryManagerDetailVCTest, DishesChosenInTheBatchSelectionAreAddedToTheGroup) {
    open("凉菜");
    // Set up before the button is tapped, so it is in place when the selection screen opens.
    serveBackOfficeMenuForSelection();
    uitest::tap(*screen->selectDishBtn());
    testenv::advance(1);
    settle();
    // Everything loaded on the way into the selection is dropped from the log, so the check for no
    // query covers the confirmation and the return alone.
    sim->clearRequests();
    tickAndConfirmInSelection("热菜", "M004");
    settle();
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_TRUE(sim->requestsTo(kQueryPath).empty()) << "the moved dish comes with the notification";
    EXPECT_EQ(rows(), (Names{"M013", "M014", "M015", "M017", "M004"}));
    auto added = cell(4);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->name()->text(), std::optional<std::string>("荔枝肉"));
    EXPECT_EQ(added->price()->text(), std::optional<std::string>("38.00"));
    // The server keeps the off-sale M016 in its place and appends M004. The screen shows the same
    // order without M016.
    EXPECT_EQ(serverGroupDishes("凉菜"), (Names{"M013", "M014", "M015", "M016", "M017", "M004"}));
}

// An off-sale or a move whose answer is lost is looked up (the off-sale
// list, the group list): made, the screen ends as after its answer; not
// made, 未查到 keeps the question or the chooser, and the next tap sends once.
TEST_F(MCCategaryManagerDetailVCTest, ALostOffSaleOrMoveIsLookedUpBeforeAnythingIsSentAgain) {
    struct Case {
        const char* what;
        bool move;
        const char* loss;  // "reset": made, its answer lost; "drop": never made
    };
    for (const Case& c : {Case{"off sale, made", false, "reset"}, Case{"off sale, not made", false, "drop"},
                          Case{"move, made", true, "reset"}, Case{"move, not made", true, "drop"}}) {
        SCOPED_TRACE(c.what);
        // The earlier cases really take M014 off sale or move it, so the simulator starts over for
        // each case. The boss is signed in again before the group is opened.
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        open("凉菜");
        const std::string path = c.move ? kChangePath : kShelvePath;
        std::shared_ptr<MCDishCategoryGroupInfoChooseVC> chooser;
        // The two changes are sent from different places: a move by the chooser's right button, an
        // off-sale by the right button of the question. Asking for the alert at each tap also
        // checks that it is still there for the second try.
        const auto tapToSend = [&] {
            if (c.move)
                tapRightButton();
            else
                uitest::tap(*MC_REQUIRE(screen->openAlert())->rightBtn());
        };
        if (c.move) {
            tapHeaderButton(*screen->tableView(), "更换类别");
            tapRow(*screen->tableView(), rowOf("M014"));
            tapHeaderButton(*screen->tableView(), "更换类别");
            testenv::advance(1);
            settle();
            chooser = std::dynamic_pointer_cast<MCDishCategoryGroupInfoChooseVC>(nav->topViewController());
            ASSERT_TRUE(chooser);
            chooser->tableView()->layoutIfNeeded();
            for (auto* cell : uitest::findAll<MCDishCategoryCheckboxCell>(*chooser->tableView()))
                if (uitest::findViewWithText(*cell, "汤品饮品")) uitest::tap(*cell);
        } else {
            tapHeaderButton(*screen->tableView(), "编辑");
            tapCellButton("M014", &MCCategaryDetailCell::shelveBtn);
            testenv::advance(1);
        }
        sim->clearRequests();
        // The loss applies to the first request only; a second one gets a normal answer.
        sim->overridePath(path, {{"loseReply", c.loss}, {"times", 1}});
        tapToSend();
        settle();
        // With "reset" the count stays at one, because the look-up finds the change made and the
        // screen finishes without sending again.
        EXPECT_EQ(sim->requestsTo(path).size(), 1u);
        if (std::string(c.loss) == "drop") {
            EXPECT_TRUE(hudWith(MCChangeOutcome::kNotFound));
            EXPECT_EQ(rows(), (Names{"M013", "M014", "M015", "M017"}));
            if (c.move)
                EXPECT_EQ(nav->topViewController(), chooser) << "the chooser stays";
            else
                ASSERT_TRUE(screen->openAlert()) << "the question stays";
            // The dish is still in its old place, so this tap may send: one lost request and one
            // answered make the two counted below.
            tapToSend();
            settle();
            EXPECT_EQ(sim->requestsTo(path).size(), 2u) << "looked up again, then sent once";
        } else {
            EXPECT_FALSE(hudWith(MCChangeOutcome::kNotFound));
        }
        // Whichever way the first answer was lost, the end is the same: M014 has left the rows
        // once and the other three keep their order.
        EXPECT_EQ(rows(), (Names{"M013", "M015", "M017"}));
        if (c.move) {
            EXPECT_EQ(nav->topViewController(), screen);
        } else {
            EXPECT_TRUE(hudWith("下架成功!"));
            EXPECT_FALSE(shownPopup());
        }
        if (c.move) {
            // For a move the server is checked too: the dish must no longer be in the old group
            // there.
            const auto left = serverGroupDishes("凉菜");
            EXPECT_EQ(std::count(left.begin(), left.end(), "M014"), 0) << "moved once";
        }
        // Goes back to the root so that the next case pushes its group screen onto a clean stack.
        nav->popToRootViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
}
