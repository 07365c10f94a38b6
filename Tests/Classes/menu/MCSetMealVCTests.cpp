// Set meals: the editor (new and edit, members from the ordering menu, the
// members' total, the checks and the save with its members) and the set meal
// list (sections, row actions, the sort mode and its order, the routes to
// the editor), against the store simulator.

#include "Classes/kits/NSNumber+KQExtension.h"
#include "Tests/support/Require.h"
#include "Classes/menu/MCAddNewDishFooterCell.h"
#include "Classes/menu/MCAddSetMealVC.h"
#include "Classes/menu/MCEditDishVC.h"
#include "Classes/menu/MCSetMealVC.h"
#include "Classes/ordering/MCDishAddedCell.h"
#include "Classes/ordering/MCDishAddedConfrimVC.h"
#include "Classes/ordering/MCMerchantMenuSubDishVC.h"
#include "Classes/ordering/MCMerchantMenuVC.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Qt/QtViewHost.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Tests/Classes/menu/DishEditorScreenFixture.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/Classes/menu/PictureAddressRecorder.h"
#include "Tests/Classes/menu/GoneScreenAnswer.h"
#include "Tests/support/WindowPicture.h"
#include "Classes/menu/MCQuerySetMeal.h"

#include <QTest>
#include <QWindow>

namespace {

// Builds a dish as the editor holds its members: price in fen (3800 is 38.00 yuan) and the count
// within one set meal. The combination, combination prices and side dishes stay unset, so a test
// that needs them adds them afterwards.
std::shared_ptr<MCMerchantMenuDish> member(const std::string& id, const std::string& name, std::int64_t fen,
                                           NSUInteger num) {
    auto d = std::make_shared<MCMerchantMenuDish>();
    d->dishId = id;
    d->setDishName(name);
    d->dishPrice = NSNumber(fen);
    d->setNum(num);
    return d;
}

// Fixture for both set meal screens. The navigation stack, the simulator and the recorded
// notifications come from the base class. The helpers here open a screen, or walk from the editor
// to the menu, to the review and back, each checking that the expected screen is on top.
class SetMealTest : public DishEditorScreenTest {
protected:
    // The picture root is set once for the whole suite. StoredPicturesAreLoadedFromThePictureRoot
    // builds its expected addresses from the same "/pictures/" prefix, so the two have to change
    // together.
    static void SetUpTestSuite() {
        DishEditorScreenTest::SetUpTestSuite();
        setPictureRoot("/pictures/");
    }
    // Registers the list and the two ordering screens that choosing members leads to, after the
    // base has done its own set-up, so that a tap on the choose button or 修改 can open them.
    void SetUp() override {
        DishEditorScreenTest::SetUp();
        MCSetMealVC::registerStoryboard();
        MCMerchantMenuVC::registerStoryboard();
        MCDishAddedConfrimVC::registerStoryboard();
    }

    // The id has to be set before the push, because showing the screen starts the load:
    // std::nullopt opens an empty form for a new set meal, an id loads that one. Tests read the
    // loaded members right after this call, so push also waits for the answer.
    std::shared_ptr<MCAddSetMealVC> openEditor(const std::optional<std::string>& dishId = std::nullopt) {
        auto vc = std::dynamic_pointer_cast<MCAddSetMealVC>(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCAddSetMealVC"));
        MC_REQUIRE(vc);
        vc->OutdishId = dishId;
        push(vc);
        return vc;
    }
    // Empties the field first, as an editor opened on a stored set meal already holds text such as
    // "98.00". The new text is then typed and not assigned, so it passes through the field's input
    // handling.
    static void typeInto(MCAdvanceEditField& field, const std::string& text) {
        field.textField()->setText("");
        uitest::typeText(*field.textField(), text);
    }
    // A member with a combination priced apart and side dishes.
    static std::shared_ptr<MCMerchantMenuDish> noodles(NSUInteger num, NSUInteger eggs, NSUInteger tripe) {
        // The entry in priceProps has the same options as attrCombo, so a portion costs 2200 and
        // not the list price of 1800. The side dish counts are per portion, and a count of 0 keeps
        // the dish in the list: noodles(2, 3, 0) still carries 加大肠.
        auto d = member("M001", "沙茶面", 1800, num);
        d->attrCombo = "大份|微辣";
        d->priceProps = std::vector{std::make_shared<MCMerchantMenuDishPriceProperty>()};
        d->priceProps->front()->options = "大份|微辣";
        d->priceProps->front()->price = NSNumber(2200);
        d->propsList = std::vector{std::make_shared<MCMerchantMenuDishSubProperty>()};
        d->propsList->front()->name = "规格";
        d->subDishList = MCMerchantMenuDishArray{member("A001", "加卤蛋", 300, eggs), member("A002", "加大肠", 800, tripe)};
        return d;
    }
    // Asks the controller for its footer and reads the first label in it. A missing footer or
    // label gives "", so a comparison with the expected price text fails instead of crashing.
    static std::string footerText(MCAddSetMealVC& vc) {
        auto footer = vc.viewForFooterInSection(*vc.MCAddSetMealTable(), 0);
        if (!footer) return "";
        auto* label = uitest::findFirst<UILabel>(*footer);
        return label ? label->text().value_or("") : "";
    }
    // Opens the list through the storyboard, as the program does, and leaves it loaded: the tests
    // read its models and rows straight after this call.
    std::shared_ptr<MCSetMealVC> openList() {
        auto vc = std::dynamic_pointer_cast<MCSetMealVC>(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCSetMealVC"));
        EXPECT_TRUE(vc);
        push(vc);
        return vc;
    }
    // Null when the table has no such row or the row is of another class. Rows should be fetched
    // again after an action that reloads the list, since a set meal can then sit in another
    // section.
    static std::shared_ptr<MCSetMealCell> cell(MCSetMealVC& vc, NSInteger section, NSInteger row) {
        return std::dynamic_pointer_cast<MCSetMealCell>(
            vc.SetMealTableView()->cellForRowAtIndexPath(NSIndexPath{section, row}));
    }
    // A set meal without a name is listed as "", so it still takes its place in the compared
    // order.
    static std::vector<std::string> names(const MCSetMealVC::Models& list) {
        std::vector<std::string> out;
        for (const auto& m : list) out.push_back(m->dishName.value_or(""));
        return out;
    }


    // ---- the members chosen on the menu, through its screens ----
    template <class T>
    std::shared_ptr<T> top() const {
        // Null when the screen on top is of another class, which lets callers use the result both
        // as the check and as the screen.
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    // The menu the editor opened, loaded.
    std::shared_ptr<MCMerchantMenuVC> menuOnTop() {
        // The push has to finish before the top screen is read, and the grid has to be laid out
        // before a caller asks it for tiles. The result is null, with a failure recorded, if the
        // menu did not open.
        settle();
        auto menu = top<MCMerchantMenuVC>();
        EXPECT_TRUE(menu);
        if (!menu) return nullptr;
        menu->view()->layoutIfNeeded();
        menu->menuCollectionView()->layoutIfNeeded();
        return menu;
    }
    // 沙茶面 (the first group's first dish) chosen 小份, 不辣 with one 加卤蛋.
    void chooseNoodles(MCMerchantMenuVC& menu) {
        // An ASSERT in this helper ends only the helper, not the test that called it. The callers
        // therefore compare the review's rows afterwards, which also shows a choice that was cut
        // short.
        auto* grid = menu.menuCollectionView();
        auto tile = grid->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0));
        ASSERT_TRUE(tile);
        uitest::tap(*tile);
        testenv::advance(0.6);
        auto chooser = top<MCMerchantMenuSubDishVC>();
        ASSERT_TRUE(chooser);
        chooser->view()->layoutIfNeeded();
        auto* options = chooser->collectionView();
        options->layoutIfNeeded();
        // The side dishes are the last section, so its index is taken from the section count.
        // Index paths are given as item, then section: item 0 of sections 0 and 1 picks 小份 and 不辣,
        // and item 0 of the last section adds 加卤蛋.
        const NSInteger sides = options->numberOfSections() - 1;
        for (const auto& at : {NSIndexPath::indexPathForItem(0, 0), NSIndexPath::indexPathForItem(0, 1),
                               NSIndexPath::indexPathForItem(0, sides)}) {
            auto option = options->cellForItemAtIndexPath(at);
            ASSERT_TRUE(option);
            uitest::tap(*option);
        }
        uitest::tap(*chooser->confirmBtn());
        testenv::advance(0.6);
        // Compares addresses: confirming has to return to the menu that was already open, with its
        // cart, and not to another menu on the stack.
        ASSERT_EQ(nav->topViewController().get(), &menu);
    }
    // 选好了: the chosen dishes' review.
    std::shared_ptr<MCDishAddedConfrimVC> review(MCMerchantMenuVC& menu) {
        // Goes through the cart bar's own button. The 0.6 seconds of test time let the review
        // arrive on top, and its table is laid out before rows or buttons are looked up.
        uitest::tap(*menu.shoppingCarBar()->confirmBtn());
        testenv::advance(0.6);
        auto confirm = top<MCDishAddedConfrimVC>();
        EXPECT_TRUE(confirm);
        if (!confirm) return nullptr;
        confirm->view()->layoutIfNeeded();
        confirm->tableView()->layoutIfNeeded();
        return confirm;
    }
    // The review's rows as "name xcount", side dishes indented.
    static std::vector<std::string> rows(MCDishAddedConfrimVC& confirm) {
        // Asks the data source for each row instead of reading the cells on screen, so rows below
        // the visible part are listed too. A 沙茶面 with one egg reads "沙茶面（小份 不辣） x1", then "  加卤蛋
        // x1".
        std::vector<std::string> out;
        auto& table = *confirm.tableView();
        for (NSInteger s = 0; s < confirm.numberOfSectionsInTableView(table); ++s)
            for (NSInteger r = 0; r < confirm.numberOfRowsInSection(table, s); ++r) {
                auto cell = std::dynamic_pointer_cast<MCDishAddedCell>(
                    confirm.cellForRowAtIndexPath(table, NSIndexPath::indexPathForRow(r, s)));
                const auto& d = cell->dish();
                out.push_back((isSideDish(*d) ? std::string("  ") : std::string()) + d->formatDishNameWithAttrComb() +
                              " x" + std::to_string(d->num()));
            }
        return out;
    }
    // 确认: back to the editor with the members.
    void handBack(MCDishAddedConfrimVC& confirm, MCAddSetMealVC& editor) {
        // One confirmation has to leave both the review and the menu. The address check shows that
        // the editor on top is the one that opened the menu, and the layout afterwards draws the
        // new members before the next look at the table.
        uitest::tap(*confirm.submitBtn());
        testenv::advance(0.6);
        ASSERT_EQ(nav->topViewController().get(), &editor);
        editor.MCAddSetMealTable()->layoutIfNeeded();
    }
    // 修改 as drawn in the members' header.
    std::shared_ptr<MCMerchantMenuVC> modify(MCAddSetMealVC& editor) {
        // The button sits in a section header, which exists only once the table is laid out with
        // members. Searching by title also checks that 修改 is really drawn, which calling
        // modifyMeal directly would not.
        editor.view()->layoutIfNeeded();
        editor.MCAddSetMealTable()->layoutIfNeeded();
        auto* button = uitest::findButtonWithTitle(*editor.MCAddSetMealTable(), "修改");
        EXPECT_TRUE(button);
        if (!button) return nullptr;
        uitest::tap(*button);
        return menuOnTop();
    }
    // The members as a save sends them.
    static Json sentMembers(const MCAddSetMealVC& editor) {
        // Puts the members into a throwaway meal and runs them through the manager's parameter
        // builder, so two states of the editor can be compared without sending a save.
        // comboDishlist is JSON held in a string and has to be parsed a second time. No such key
        // reads as an empty array.
        MCMerchantMenuDish meal;
        meal.setMealDishList = editor.addMenuDish();
        const Json form = MCDishManager::dishParameters(meal, "", false);
        return form.contains("comboDishlist") ? Json::parse(form["comboDishlist"].get<std::string>()) : Json::array();
    }
    // Does nothing unless MC_TEST_PICTURES names a directory, so ordinary runs write no files. The
    // picture shows the whole navigation view and no check depends on it.
    void picture(const std::string& name) {
        const char* dir = std::getenv("MC_TEST_PICTURES");
        if (!dir) return;
        uitest::windowPicture(nav->view()).save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
    }
};

// ---- the editor --------------------------------------------------------------------

TEST_F(SetMealTest, TheMembersTotalCountsCombinationsAndSideDishesPerPortion) {
    struct Case {
        MCMerchantMenuDishArray members;
        std::int64_t fen;
    };
    // Expected totals in fen. In the last case one portion of noodles is 2200 + 300 + 800 = 3300,
    // and three prawns are 3 x 5800 = 17400. Side dishes are multiplied by the count of their
    // member, not added once.
    const std::vector<Case> cases = {
        {{}, 0},
        {{member("M004", "荔枝肉", 3800, 1)}, 3800},
        // 2 x (2200 + 3 x 300 + 0 x 800)
        {{noodles(2, 3, 0)}, 6200},
        {{noodles(1, 1, 1), member("M011", "白灼虾", 5800, 3)}, 3300 + 17400},
    };
    auto vc = openEditor();
    // The same editor takes each list in turn, so a total left over from the previous case would
    // show. The members are set first and the table reloaded after, the order the other tests use
    // too. The empty list is checked by its total only.
    for (const auto& c : cases) {
        vc->setAddMenuDish(c.members);
        vc->reloadSetMealTable();
        EXPECT_EQ(vc->membersTotal(), NSDecimalNumber(c.fen));
        if (!c.members.empty()) {
            EXPECT_EQ(footerText(*vc), "原价：" + mc_toCurrencyStringByPowerMH(NSNumber(c.fen)));
        }
    }

    // The member row: the portion with its side dishes, the side dishes with a count.
    auto row = MCAddNewDishFooterCell::cellFromNib();
    // The price shown is for one portion, 2200 + 3 x 300 = 3100 fen, and the count stands apart as
    // x2. 加大肠 with a count of 0 is left out of the side dish text.
    row->setDish(noodles(2, 3, 0));
    EXPECT_EQ(row->dishDesc()->attributedText()->string(), "￥31.00/份");
    EXPECT_EQ(row->addNum()->attributedText()->string(), "x2");
    ASSERT_TRUE(row->subDishLabel());
    EXPECT_EQ(row->subDishLabel()->text(), "加卤蛋x3 ");
    EXPECT_GT(row->cellHeight(), MCAddNewDishFooterCell::kContentHeight - 1);
    // The same row object takes a second dish, as a table does when it reuses rows. What the first
    // one added, both the label and its extra height, has to be gone.
    row->setDish(member("M004", "荔枝肉", 3800, 1));
    EXPECT_FALSE(row->subDishLabel()) << "a reused row drops the side dishes of its previous member";
    EXPECT_EQ(row->cellHeight(), MCAddNewDishFooterCell::kContentHeight);
}

TEST_F(SetMealTest, ANewSetMealIsChosenOnTheMenuCheckedAndAddedWithItsMembers) {
    auto vc = openEditor();
    EXPECT_EQ(vc->title(), "添加套餐");
    EXPECT_FALSE(vc->MCAddSetMealTable()->isHidden());
    // While there are no members, the choose button is offered in the table's footer view, and the
    // section has no header. Once there are members this turns round: the header carries 修改
    // instead.
    EXPECT_EQ(vc->MCAddSetMealTable()->tableFooterView().get(), vc->chooseButton()->superview());
    EXPECT_EQ(vc->viewForHeaderInSection(*vc->MCAddSetMealTable(), 0), nullptr);
    EXPECT_FALSE(vc->header()->isNeedShowDishNoEditor());

    uitest::tap(*vc->chooseButton());
    settle();
    auto menu = std::dynamic_pointer_cast<MCMerchantMenuVC>(nav->topViewController());
    ASSERT_TRUE(menu);
    // The type tells the shared ordering menu that it is choosing members for a set meal.
    EXPECT_EQ(menu->type(), "setmeal");
    nav->popViewControllerAnimated(false);
    settle();

    // Empty fields first, then no members.
    tapRightBarButton();
    // The checks run in order. With blank fields only the name and price message shows. With a
    // price of "0" typed the first check passes, so 0 counts as filled in, and the missing members
    // are reported next.
    EXPECT_EQ(uitest::lastHudText(), "菜品名与价格不能为空");
    typeInto(*vc->header()->dishNameEditor(), "Xvfb 双人餐");
    typeInto(*vc->header()->dishPriceEditor(), "0");
    tapRightBarButton();
    EXPECT_EQ(uitest::lastHudText(), "套餐包含菜品不能为空！");
    // Neither refused attempt may reach the server.
    EXPECT_TRUE(sim->requestsTo("/order/addDish.action").empty());

    // Choosing twice: the second choice replaces the first.
    vc->setAddMenuDish({member("M004", "荔枝肉", 3800, 1)});
    // Replaces the 荔枝肉 set just before, so two rows are expected and not three. The rows follow
    // the members only after the reload on the next line.
    vc->setAddMenuDish({noodles(2, 3, 0), member("M011", "白灼虾", 5800, 1)});
    vc->reloadSetMealTable();
    EXPECT_EQ(vc->MCAddSetMealTable()->numberOfRowsInSection(0), 2);
    auto header = vc->viewForHeaderInSection(*vc->MCAddSetMealTable(), 0);
    ASSERT_TRUE(header);
    EXPECT_TRUE(uitest::findButtonWithTitle(*header, "修改", false));
    tapRightBarButton();
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "添加套餐成功");
    EXPECT_EQ(nav->topViewController(), home);
    EXPECT_TRUE(posts.empty()) << "no notification for an added set meal";

    // Reads what the server was sent, not what the form shows. Values such as the price arrive as
    // text, and the absent keys matter as much as the present ones: a set meal sends no dishNo and
    // no group list.
    const auto sent = lastRequest("/order/addDish.action")["params"];
    EXPECT_EQ(sent["dishType"], "1");
    EXPECT_EQ(sent["price"], "0") << "a price of 0 is allowed";
    EXPECT_EQ(sent["unit"], "份");
    EXPECT_EQ(sent["dishPic"], "");
    EXPECT_FALSE(sent.contains("dishNo"));
    EXPECT_FALSE(sent.contains("dishGroupIdList"));
    const Json members = Json::parse(sent["comboDishlist"].get<std::string>());
    ASSERT_EQ(members.size(), 2u);
    // The price sent is the dish's list price of 1800, with the combination named beside it, not
    // the 2200 used for the total. 加大肠 was given with a count of 0 and is left out of sideDish.
    EXPECT_EQ(members[0], (Json{{"dishId", "M001"}, {"dishName", "沙茶面"}, {"price", 1800}, {"num", 2},
                                {"attrCombo", "大份|微辣"}, {"sort", 0},
                                {"sideDish", Json::array({{{"dishId", "A001"}, {"dishName", "加卤蛋"}, {"price", 300},
                                                           {"num", 3}}})}}));
    // A member without side dishes still sends the key, with an empty array.
    EXPECT_EQ(members[1]["sideDish"], Json::array());
}

// 修改, 选好了 and 确认 without a tap hand back the members the editor gave
// the menu: each entry its own line, with its own count, combination and
// side dishes, in the set meal's order, however often a dish is listed.
TEST_F(SetMealTest, ModifyHandsBackExactlyTheMembersItWasGiven) {
    // Unlike noodles(), this dish carries no combination prices, only the list price of 1800. The
    // right total can therefore come only from the menu once the members have passed through it.
    // Any side text other than "A001" gives 加大肠.
    const auto noodlesWith = [](NSUInteger num, const char* combo, const char* side, NSUInteger sides) {
        auto d = member("M001", "沙茶面", 1800, num);
        d->attrCombo = combo;
        d->subDishList = MCMerchantMenuDishArray{
            std::string(side) == "A001" ? member("A001", "加卤蛋", 300, sides) : member("A002", "加大肠", 800, sides)};
        return d;
    };
    const auto duck = [](NSUInteger num, const char* combo) {
        auto d = member("M002", "姜母鸭", 6800, num);
        d->attrCombo = combo;
        return d;
    };
    // The members are built by a function, so each case gets fresh dish objects when it runs. The
    // lambdas hold references to noodlesWith and duck, which outlive the table.
    struct Case {
        const char* what;
        std::function<MCMerchantMenuDishArray()> members;
        std::vector<std::string> rows;
        std::int64_t fen; // 原价
    };
    // The totals use the menu's prices: 小份|不辣 is 1500, 大份|微辣 2250, a whole duck 12800 and a half
    // 6800. The first case is 1500 + 300 = 1800, the second 6100 + 1500 + 600 = 8200, and the
    // third 12800 + 11400 + 3800 + 13600 = 41600.
    const std::vector<Case> cases = {
        {"one dish with a combination and a side dish", [&] { return MCMerchantMenuDishArray{noodlesWith(1, "小份|不辣", "A001", 1)}; },
         {"沙茶面（小份 不辣） x1", "  加卤蛋 x1"}, 1800},
        {"one dish twice, each its own count, combination and side dishes",
         [&] {
             return MCMerchantMenuDishArray{noodlesWith(2, "大份|微辣", "A002", 1), noodlesWith(1, "小份|不辣", "A001", 2)};
         },
         {"沙茶面（大份 微辣） x2", "  加大肠 x1", "沙茶面（小份 不辣） x1", "  加卤蛋 x2"}, 2 * (2250 + 800) + 1500 + 2 * 300},
        {"a plain dish twice between combinations",
         [&] {
             return MCMerchantMenuDishArray{duck(1, "整只"), member("M004", "荔枝肉", 3800, 3), member("M004", "荔枝肉", 3800, 1),
                                            duck(2, "半只")};
         },
         {"姜母鸭（整只） x1", "荔枝肉 x3", "荔枝肉 x1", "姜母鸭（半只） x2"}, 12800 + 3 * 3800 + 3800 + 2 * 6800},
    };
    auto vc = openEditor();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vc->setAddMenuDish(c.members());
        vc->reloadSetMealTable();
        // Taken before the menu opens, so the comparison after the return covers ids, counts,
        // combinations, side dishes and order in one step, even if the menu were to change the
        // shared dish objects.
        const Json given = sentMembers(*vc);
        auto menu = modify(*vc);
        ASSERT_TRUE(menu);
        auto confirm = review(*menu);
        ASSERT_TRUE(confirm);
        // Checked before handing back, so a line merged in the cart is told apart from one lost on
        // the way to the editor.
        EXPECT_EQ(rows(*confirm), c.rows);
        handBack(*confirm, *vc);
        EXPECT_EQ(sentMembers(*vc), given);
        // Priced by the menu's combinations.
        EXPECT_EQ(footerText(*vc), "原价：" + mc_toCurrencyStringByPowerMH(NSNumber(c.fen)));
    }
}

// The 沙茶面 chosen on the menu (小份, 不辣, 加卤蛋), then 修改: one + on its
// line adds one portion, a copy of the line with a count of 1 under it, the
// line keeping its own count, as on a cart filled afresh; 原价 and the save
// count two portions, and 修改 shows the two entries again as two lines.
TEST_F(SetMealTest, OnePlusOnAModifiedLineWithSideDishesAddsOnePortion) {
    const std::vector<std::string> one = {"沙茶面（小份 不辣） x1", "  加卤蛋 x1"};
    const std::vector<std::string> two = {"沙茶面（小份 不辣） x1", "  加卤蛋 x1", "沙茶面（小份 不辣） x1", "  加卤蛋 x1"};
    // The 1800 here is the dish's list price. A portion also happens to cost 1800 in total, but as
    // 1500 for 小份|不辣 plus 300 for the egg, so the two numbers should not be taken for each other.
    const Json portion = {{"dishId", "M001"}, {"dishName", "沙茶面"}, {"price", 1800}, {"num", 1},
                          {"attrCombo", "小份|不辣"}, {"sort", 0},
                          {"sideDish", Json::array({{{"dishId", "A001"}, {"dishName", "加卤蛋"}, {"price", 300}, {"num", 1}}})}};
    auto vc = openEditor();
    // Name and price are filled in before the trips to the menu. The save at the end sends this
    // same form, so it also shows that the editor kept them across three round trips.
    typeInto(*vc->header()->dishNameEditor(), "沙茶面套餐");
    typeInto(*vc->header()->dishPriceEditor(), "30");
    uitest::tap(*vc->chooseButton());
    auto menu = menuOnTop();
    ASSERT_TRUE(menu);
    chooseNoodles(*menu);
    auto confirm = review(*menu);
    ASSERT_TRUE(confirm);
    ASSERT_EQ(rows(*confirm), one);
    handBack(*confirm, *vc);
    // The starting point has to be one portion. Otherwise the two portions expected later would
    // not prove that the tap added exactly one.
    ASSERT_EQ(sentMembers(*vc), Json::array({portion}));

    menu = modify(*vc);
    ASSERT_TRUE(menu);
    confirm = review(*menu);
    ASSERT_TRUE(confirm);
    ASSERT_EQ(rows(*confirm), one);
    // Row 0 is the dish itself and row 1 its side dish, so this + raises the dish and not the egg.
    auto line = std::dynamic_pointer_cast<MCDishAddedCell>(
        confirm->cellForRowAtIndexPath(*confirm->tableView(), NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(line);
    uitest::tap(*line->addBtn());
    testenv::runUntilIdle();
    EXPECT_EQ(rows(*confirm), two);
    // Side dishes are not counted as dishes: four rows read as two dishes. The amount is 2 x (1500
    // + 300) = 3600 fen.
    EXPECT_EQ(confirm->totalCountLabel()->text(), "已选择2道菜");
    EXPECT_EQ(confirm->amountLabel()->attributedText()->string(), "¥36.00");
    picture("setmeal-review-after-plus");
    handBack(*confirm, *vc);
    picture("setmeal-editor-after-plus");
    // The portions are sent as two entries with a count of 1 each, not as one entry with 2, and
    // both carry the sort value 0.
    EXPECT_EQ(sentMembers(*vc), Json::array({portion, portion}));
    EXPECT_EQ(footerText(*vc), "原价：" + mc_toCurrencyStringByPowerMH(NSNumber(3600)));

    // The two entries come back as two lines.
    menu = modify(*vc);
    ASSERT_TRUE(menu);
    confirm = review(*menu);
    ASSERT_TRUE(confirm);
    EXPECT_EQ(rows(*confirm), two);
    EXPECT_EQ(confirm->totalCountLabel()->text(), "已选择2道菜");
    handBack(*confirm, *vc);

    tapRightBarButton();
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "添加套餐成功");
    // The final request is compared as well, because sentMembers only predicts what a save would
    // send.
    EXPECT_EQ(Json::parse(lastRequest("/order/addDish.action")["params"]["comboDishlist"].get<std::string>()),
              Json::array({portion, portion}));
}

// The answer of a new set meal is lost after the server added it: the
// editor finds it among the store's dishes and says it was added, once.
TEST_F(SetMealTest, ANewSetMealWhoseAnswerIsLostAfterItWasAddedIsFoundNotAddedAgain) {
    auto vc = openEditor();
    typeInto(*vc->header()->dishNameEditor(), "午市双人餐");
    typeInto(*vc->header()->dishPriceEditor(), "30");
    vc->setAddMenuDish({member("M004", "荔枝肉", 3800, 1)});
    vc->reloadSetMealTable();
    // The simulator carries out the add but closes the connection without replying, for one
    // request only. The editor cannot tell this from a request that did not arrive, so it has to
    // look among the dishes before it reports anything.
    sim->overridePath("/order/addDish.action", {{"loseReply", "close"}, {"times", 1}});
    tapRightBarButton();
    settle();
    const auto texts = uitest::hudTexts();
    // Counted over the whole log, since a second success message would not show in a check of the
    // last text.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "添加套餐成功"), 1);
    EXPECT_EQ(texts.back(), "添加套餐成功");
    EXPECT_EQ(nav->topViewController(), home);
    // One request shows that the editor did not send the add again, and the count by name further
    // down shows that the store holds a single copy.
    EXPECT_EQ(sim->requestsTo("/order/addDish.action").size(), 1u);
    const auto menu = reloadMenu();
    ASSERT_TRUE(menu.dishes);
    EXPECT_EQ(std::count_if(menu.dishes->begin(), menu.dishes->end(),
                            [](const auto& d) { return d->dishName() == "午市双人餐"; }),
              1);
}

// A new set meal at 30, its save held: 不再等待 and 未查到 (it may still
// arrive); the price set to 32 while another screen lies over the editor and
// the server adds the set meal late. Shown again, the editor names what
// landed, keeps 32 and becomes the editor of that set meal: the next 保存
// updates it by its id.
TEST_F(SetMealTest, ANewSetMealFoundLandedAfterAnEditIsUpdatedByTheNextSave) {
    constexpr const char* kAdd = "/order/addDish.action";
    constexpr const char* kUpdate = "/order/updateDish.action";
    const std::string name = "晚市双人餐";
    // Loads the menu afresh at each call and collects every dish with this name, not just the
    // first, so a set meal added twice would show as a size of 2.
    const auto stored = [&] {
        const auto menu = reloadMenu();
        std::vector<std::shared_ptr<MCMerchantMenuDish>> found;
        if (menu.dishes)
            for (const auto& d : *menu.dishes)
                if (d->dishName() == name) found.push_back(d);
        return found;
    };
    auto vc = openEditor();
    typeInto(*vc->header()->dishNameEditor(), name);
    typeInto(*vc->header()->dishPriceEditor(), "30");
    vc->setAddMenuDish({member("M004", "荔枝肉", 3800, 1)});
    vc->reloadSetMealTable();
    // 600000 ms is ten minutes, long enough for the add to stay open until the test releases it.
    // It applies to one request, so the later look-ups and the update are answered as usual.
    sim->overridePath(kAdd, {{"delayMs", 600000}, {"times", 1}});
    tapRightBarButton();
    // The request has to be at the simulator before the wait is ended. Otherwise there would be
    // nothing left to land late.
    ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kAdd).size() == 1; }));
    unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
    unknownoutcome::settle();
    ASSERT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound);
    // From here on the form differs from what was sent: the add in flight carries 30 and the field
    // says 32. The editor has to notice this when it finds the set meal.
    typeInto(*vc->header()->dishPriceEditor(), "32");

    // The plain screen on top means the add lands while the editor is hidden. Popping it makes the
    // editor appear again, and that is when it looks for the set meal once more.
    push(std::make_shared<MCBaseVC>());
    unknownoutcome::releaseUntilActed(*sim, [&] { return stored().size() == 1; });
    nav->popViewControllerAnimated(false); // the editor shows again
    settle();
    const auto texts = uitest::hudTexts();
    // The message names the set meal that landed. The title then changes from 添加套餐 to 编辑套餐 on the
    // same screen, which shows that the editor has taken over the new id.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), MCChangeOutcome::landedText(name)), 1);
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_EQ(vc->title(), "编辑套餐");

    tapRightBarButton();
    unknownoutcome::settle();
    // Still the single add from the start. The second save goes to the update address, with the id
    // the server gave the landed set meal.
    EXPECT_EQ(sim->requestsTo(kAdd).size(), 1u);
    const auto updates = sim->requestsTo(kUpdate);
    ASSERT_EQ(updates.size(), 1u);
    const auto meals = stored();
    ASSERT_EQ(meals.size(), 1u);
    EXPECT_EQ(updates[0]["params"]["dishId"], meals[0]->dishId.value_or("?"));
    // 32 yuan is 3200 fen, so the newer price has replaced the 30 of the first save.
    EXPECT_EQ(meals[0]->dishPrice->longLongValue(), 3200);
    const auto after = uitest::hudTexts();
    EXPECT_EQ(std::count(after.begin(), after.end(), "更新套餐成功"), 1);
    EXPECT_EQ(nav->topViewController(), home);
}

TEST_F(SetMealTest, AnEditedSetMealLoadsItsHeaderAndMembersAndIsUpdatedWithANotification) {
    // A failed load: "失败!", the no-network placeholder and its retry.
    sim->overridePath("/order/queryDishInfoById.action", {{"returnCode", "99"}, {"times", 1}});
    // An extra screen between home and the editor. setPopToViewController(home) below makes the
    // save skip it, which a plain step back would not do.
    auto middle = std::make_shared<MCBaseVC>();
    push(middle);
    auto vc = openEditor("M036");
    vc->setPopToViewController(home);
    EXPECT_EQ(vc->title(), "编辑套餐");
    EXPECT_EQ(uitest::hudTexts().back(), "失败!");
    EXPECT_EQ(vc->loadHud()->status(), 5);
    EXPECT_TRUE(vc->MCAddSetMealTable()->isHidden());
    // Calls the load that the retry runs. The refusal was set for one request, so this one
    // succeeds, and the table that was hidden after the failure comes back.
    vc->loadDatas();
    settle();
    EXPECT_FALSE(vc->MCAddSetMealTable()->isHidden());
    EXPECT_EQ(vc->loadHud()->status(), 1);

    EXPECT_EQ(vc->header()->dishNameEditor()->textField()->text(), "双人闽南套餐");
    // The stored price in fen is shown in yuan with two decimals.
    EXPECT_EQ(vc->header()->dishPriceEditor()->textField()->text(), "98.00");
    EXPECT_EQ(vc->header()->addDishImgBtn()->titleForState(UIControlStateNormal), "修改美食图片");
    EXPECT_EQ(vc->addMenuDish().size(), 3u);
    EXPECT_EQ(vc->MCAddSetMealTable()->tableFooterView(), nullptr) << "members: no choose button";

    // "修改" opens the menu with a copy of the members, side dishes marked.
    vc->modifyMeal();
    settle();
    auto menu = std::dynamic_pointer_cast<MCMerchantMenuVC>(nav->topViewController());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->type(), "setmeal");
    nav->popViewControllerAnimated(false);
    settle();
    // Read from the editor's own members after the menu has been closed: each side dish now names
    // the dish it belongs to, which lets the menu keep it under the right line. A member without
    // side dishes is passed over.
    for (const auto& m : vc->addMenuDish())
        for (const auto& side : m->subDishList.value_or(MCMerchantMenuDishArray{}))
            EXPECT_FALSE(side->parentDishId.value_or("").empty());

    typeInto(*vc->header()->dishPriceEditor(), "88");
    tapRightBarButton();
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "更新套餐成功");
    // The form's 88 yuan is sent as "8800" fen. An empty dishPic stands for no new picture, and
    // the reload at the end shows that the stored one was not cleared by it.
    const auto sent = lastRequest("/order/updateDish.action")["params"];
    EXPECT_EQ(sent["dishId"], "M036");
    EXPECT_EQ(sent["price"], "8800");
    EXPECT_EQ(sent["dishPic"], "");
    EXPECT_EQ(Json::parse(sent["comboDishlist"].get<std::string>()).size(), 3u);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(posts[0].is_null()) << "no user info";
    // The notification goes out while the editor is still on top, before the screens are popped.
    EXPECT_EQ(topAtPost[0], vc);
    EXPECT_EQ(nav->topViewController(), home);

    // The stored picture stayed.
    auto again = openEditor("M036");
    EXPECT_EQ(again->menuDishFromNet()->saveDishPic, "dish/M036.jpg");
}

// After 不再等待 and 未查到 on an update, another screen is pushed over the
// editor while the server makes the update late: shown again, the editor
// finds it. With the price changed since, it says the earlier save went
// through and keeps the form (the newer price was not sent); with the form
// as sent, the success shows once and the editor closes.
TEST_F(SetMealTest, TheEditorShownAgainKeepsAnEditMadeAfterTheLostSave) {
    constexpr const char* kUpdatePath = "/order/updateDish.action";
    // Asks the store for the price through its own query, apart from the editor. An empty optional
    // means no answer yet, and -1 a failed query or a missing price. The callback writes to a
    // local, so the function must not return before the answer is in.
    const auto storedPrice = [] {
        std::optional<long long> price;
        MCDishManager::querSetMealDetail("M036", [&](const MCDishManager::Code& code, const auto& meal) {
            price = code == "00" && meal && meal->dishPrice ? meal->dishPrice->longLongValue() : -1;
        });
        EXPECT_TRUE(testenv::runUntil([&] { return price.has_value(); }));
        return price.value_or(-1);
    };
    auto middle = std::make_shared<MCBaseVC>();
    push(middle);
    // The two rounds save different prices on purpose. The first leaves 88 stored, so if the
    // second also sent 88, the wait for the stored price would end before the late update had been
    // made.
    for (const bool edited : {true, false}) {
        SCOPED_TRACE(edited ? "the price changed" : "the form as sent");
        const std::string price = edited ? "88" : "87";
        auto vc = openEditor("M036");
        typeInto(*vc->header()->dishPriceEditor(), price);
        // Requests, messages and notifications are counted from here for each round, leaving out
        // the editor's load and the round before.
        sim->clearRequests();
        ProgressHud::resetLogForTesting();
        posts.clear();
        sim->overridePath(kUpdatePath, {{"delayMs", 600000}, {"times", 1}});
        tapRightBarButton();
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(kUpdatePath).size() == 1; }));
        unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
        unknownoutcome::settle();
        ASSERT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound);
        // Typed only after the save has been given up. The request still held carries 88, so the
        // form and the landed update now disagree.
        if (edited) typeInto(*vc->header()->dishPriceEditor(), "77");

        push(std::make_shared<MCBaseVC>());
        // The stored price is in fen, hence 88 x 100 = 8800. The wait looks at the store itself,
        // so the editor is shown again only once the update has really been made.
        unknownoutcome::releaseUntilActed(*sim, [&] { return storedPrice() == std::stoll(price) * 100; });
        nav->popViewControllerAnimated(false); // the editor shows again
        settle();

        EXPECT_EQ(sim->requestsTo(kUpdatePath).size(), 1u);
        const auto texts = uitest::hudTexts();
        // With an unchanged form the landed update is the whole result, so the editor treats it as
        // a normal success: one message, one notification, and back to the screen before. It has
        // closed by itself, so the clean-up below is not needed.
        if (!edited) {
            EXPECT_EQ(std::count(texts.begin(), texts.end(), "更新套餐成功"), 1);
            EXPECT_EQ(nav->topViewController(), middle);
            EXPECT_EQ(posts.size(), 1u);
            continue;
        }
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "更新套餐成功"), 0) << "the 77 was not sent";
        EXPECT_EQ(std::count(texts.begin(), texts.end(), MCChangeOutcome::kEarlierSaved), 1);
        EXPECT_EQ(nav->topViewController(), vc) << "the editor stays";
        EXPECT_EQ(vc->header()->dishPriceEditor()->textField()->text(), "77");
        // The editor stayed open in this round, so the test removes it by hand. The next round
        // then starts from the middle screen with no override left.
        sim->clearOverride(kUpdatePath);
        nav->popToViewController(middle, false);
        settle();
    }
}

// A double click on 保存 through the program's window updates the set meal
// once and goes back one screen; the HUD goes away.
TEST_F(SetMealTest, ADoubleClickOnSaveUpdatesTheSetMealOnce) {
    // Lets the end of the test tell one step back from two: a second pop would land on home.
    auto middle = std::make_shared<MCBaseVC>();
    push(middle);
    auto vc = openEditor("M036");
    ASSERT_EQ(vc->addMenuDish().size(), 3u);
    typeInto(*vc->header()->dishPriceEditor(), "88");
    // The load and its HUD are dropped from the logs, so what is counted below belongs to the
    // double click alone.
    sim->clearRequests();
    ProgressHud::resetLogForTesting();
    {
        // The click goes through a real Qt window instead of uitest::tap, so both presses follow
        // the path of a user's mouse events. The host lives only for the click and is gone before
        // the answer is awaited.
        QtViewHost host;
        host.setFollowsKeyWindow(true);
        host.show();
        host.syncNow();
        ASSERT_NE(host.windowHandle(), nullptr);
        const auto& bar = nav->navigationBar()->rightViews();
        ASSERT_FALSE(bar.empty());
        // The button's position is taken after the window has been synchronised, and cut to whole
        // numbers because QPoint holds integers.
        const CGPoint at = uitest::rootPoint(*bar.front());
        QTest::mouseDClick(host.windowHandle(), Qt::LeftButton, {}, QPoint(static_cast<int>(at.x), static_cast<int>(at.y)));
    }
    settle();
    EXPECT_EQ(sim->requestsTo("/order/updateDish.action").size(), 1u);
    EXPECT_EQ(uitest::hudTexts().back(), "更新套餐成功");
    EXPECT_EQ(posts.size(), 1u);
    EXPECT_EQ(nav->topViewController(), middle) << "one screen back";
    // Looks at each HUD logged since the reset, since one left by a second save could stay up
    // behind the success message.
    for (const auto& entry : ProgressHud::log()) EXPECT_TRUE(entry->hiddenAt) << "still up: " << entry->text;
    EXPECT_EQ(ProgressHud::HUDForView(*nav->view()), nullptr);
}

// The editor taken away while its load or its save is held (a save: only
// the end of the session does that, the HUD over the window takes every
// tap): the answer still ends the HUD, with the failure's message, and a
// saved update is still told; but no screen moves for an editor that has
// gone.
TEST_F(SetMealTest, AnAnswerAfterTheEditorHasGoneEndsItsHudAndMovesNoScreen) {
    constexpr const char* kLoadPath = "/order/queryDishInfoById.action";
    constexpr const char* kUpdatePath = "/order/updateDish.action";
    // One request held while its editor goes away. Request paths are compared as pointers further
    // down, which works because the table copies the two constants above.
    struct Case {
        const char* what;
        const char* path; // the request held
        Json reply;
        const char* working;
        std::optional<std::string> outcome; // nullopt: the HUD goes without a message
        std::size_t posts;
    };
    // An empty reply leaves the simulator's normal answer, and return code 99 makes it a refusal.
    // Only the update that succeeds posts a notification. A load that succeeds has nothing to say
    // and just ends its HUD.
    const std::vector<Case> cases = {
        {"loaded", kLoadPath, Json::object(), "正在请求，请稍候...", std::nullopt, 0},
        {"load refused", kLoadPath, {{"returnCode", "99"}}, "正在请求，请稍候...", "失败!", 0},
        {"updated", kUpdatePath, Json::object(), "保存中，请稍后..", "更新套餐成功", 1},
        {"update refused", kUpdatePath, {{"returnCode", "99"}}, "保存中，请稍后..", "更新套餐失败，请稍后再试", 0},
    };
    auto middle = std::make_shared<MCBaseVC>();
    push(middle);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressHud::resetLogForTesting();
        posts.clear();
        std::shared_ptr<MCAddSetMealVC> vc;
        // A held load needs the override before the push. openEditor is not used here because its
        // push waits for the answer, which must still be open when the editor leaves. For a save
        // the editor is loaded first and only the update is held.
        if (c.path == kLoadPath) {
            sim->overridePath(c.path, gone_screen::held(c.reply));
            vc = std::dynamic_pointer_cast<MCAddSetMealVC>(
                UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCAddSetMealVC"));
            ASSERT_TRUE(vc);
            vc->OutdishId = "M036";
            nav->pushViewController(vc, false);
            testenv::runUntilIdle();
        } else {
            vc = openEditor("M036");
            sim->overridePath(c.path, gone_screen::held(c.reply));
            tapRightBarButton();
        }
        // The request must be on its way before the screen leaves, so that the answer arrives for
        // an editor that no longer exists.
        ASSERT_TRUE(testenv::runUntil([&] { return sim->requestsTo(c.path).size() == 1; }));
        ASSERT_TRUE(gone_screen::leave(*nav, vc, middle)) << "the editor has gone";

        // Only now may the held answer come through. What follows is the work of the callbacks
        // alone, without a screen behind them.
        sim->release();
        settle();
        if (c.path == kLoadPath)
            gone_screen::expectLoadHudEnded(c.working, c.outcome);
        else
            gone_screen::expectChangeHudEnded(c.working, c.outcome);
        EXPECT_EQ(posts.size(), c.posts);
        // A success would normally pop the editor. With the editor already gone, the same step
        // would take away the middle screen.
        EXPECT_EQ(nav->topViewController(), middle) << "no screen moved";
        // Two cases in a row hold the same path, so the override and the request count are cleared
        // for the next one.
        sim->clearOverride(c.path);
        sim->clearRequests();
    }
}

// A stored price of 100 yuan or more reads within the price field's limit
// (not "168.00" with the count 6/5), its counter whole, and saving it
// untouched sends the same price.
TEST_F(SetMealTest, AStoredPriceOfAHundredYuanReadsWithinTheFieldsLimit) {
    auto middle = std::make_shared<MCBaseVC>();
    push(middle);
    auto vc = openEditor("M036");
    vc->setPopToViewController(middle);
    // The first save puts the price into the store: 168 yuan as 16800 fen. The second editor then
    // loads it like any other set meal.
    typeInto(*vc->header()->dishPriceEditor(), "168");
    tapRightBarButton();
    settle();
    ASSERT_EQ(lastRequest("/order/updateDish.action")["params"]["price"], "16800");

    auto again = openEditor("M036");
    auto& price = *again->header()->dishPriceEditor();
    // The counter has to be laid out before its text can be checked for being cut.
    again->view()->layoutIfNeeded();
    price.textField()->layoutIfNeeded();
    // With decimals the text would be six characters against a limit of five, so they are dropped.
    // 98.00 has exactly five and keeps them.
    EXPECT_EQ(price.textField()->text(), "168");
    EXPECT_EQ(price.textFieldRightLabel()->text(), "3/5");
    EXPECT_EQ(uitest::textCutIn(*price.textFieldRightLabel()), "");
    // Both saves send 16800. Without clearing, lastRequest could return the first one and the
    // check would pass even if the second save sent nothing.
    sim->clearRequests();
    tapRightBarButton();
    settle();
    EXPECT_EQ(lastRequest("/order/updateDish.action")["params"]["price"], "16800");
}

TEST_F(SetMealTest, AnEditedSetMealLeftWithoutMembersStillOffersTheChooseButton) {
    auto vc = openEditor("M037");
    ASSERT_EQ(vc->MCAddSetMealTable()->tableFooterView(), nullptr);
    // Empties the members directly, as no tap in the editor is needed for the case. The reload
    // then has to bring back the footer that was absent while there were members.
    vc->setAddMenuDish({});
    vc->reloadSetMealTable();
    ASSERT_TRUE(vc->chooseButton());
    EXPECT_EQ(vc->MCAddSetMealTable()->tableFooterView().get(), vc->chooseButton()->superview());
    // Refused by the same check as for a new set meal: an update without members is not sent
    // either.
    tapRightBarButton();
    EXPECT_EQ(uitest::lastHudText(), "套餐包含菜品不能为空！");
    EXPECT_TRUE(sim->requestsTo("/order/updateDish.action").empty());
}

// ---- the list ------------------------------------------------------------------------

TEST_F(SetMealTest, TheListShowsBothSectionsWithTheirButtonsAndPrices) {
    // Turns a price in fen, given as text, into yuan. A fraction of a fen is cut off, not rounded:
    // 1990.75 gives 19.90, where rounding would give 19.91. A missing price reads 0.00.
    EXPECT_EQ(MCSetMealVC::priceText("1990"), "19.90");
    EXPECT_EQ(MCSetMealVC::priceText("1990.75"), "19.90");
    EXPECT_EQ(MCSetMealVC::priceText(std::nullopt), "0.00");

    auto vc = openList();
    EXPECT_EQ(vc->title(), "搭配套餐");
    EXPECT_EQ(names(vc->AvaQuerySetMeal()), (std::vector<std::string>{"双人闽南套餐", "单人工作餐"}));
    EXPECT_FALSE(vc->SetMealTableView()->isHidden());
    EXPECT_EQ(vc->SetMealTableView()->numberOfSections(), 1) << "nothing off sale";
    auto first = cell(*vc, 0, 0);
    EXPECT_EQ(first->price()->text(), "98.00");
    EXPECT_EQ(first->oldPrice()->text(), "原价:￥90.00");
    EXPECT_FALSE(first->undercarriageBtn()->isHidden());
    // The buttons depend on the section: a set meal on sale can only be taken off. Deleting and
    // putting back are offered once it is off sale, as the second half of the test shows.
    EXPECT_TRUE(first->DeleteBtn()->isHidden());
    EXPECT_FALSE(first->image()->isHidden());

    // Take one off sale: the list loads again with two sections.
    uitest::tap(*first->undercarriageBtn());
    settle();
    EXPECT_EQ(lastRequest("/dishManage/dishOffSell.action")["params"]["dishId"], "M036");
    // M036 has moved to the second list after the reload, so its row is now section 1, row 0, and
    // has to be fetched again.
    EXPECT_EQ(names(vc->AvaUnQuerySetMeal()), std::vector<std::string>{"双人闽南套餐"});
    EXPECT_EQ(vc->SetMealTableView()->numberOfSections(), 2);
    auto off = cell(*vc, 1, 0);
    EXPECT_TRUE(off->undercarriageBtn()->isHidden());
    EXPECT_FALSE(off->DeleteBtn()->isHidden());
    EXPECT_FALSE(off->groundingBtn()->isHidden());
    EXPECT_TRUE(uitest::findViewWithText(*vc->viewForHeaderInSection(*vc->SetMealTableView(), 1), "已下架", false));

    // Put it back on sale.
    uitest::tap(*off->groundingBtn());
    settle();
    EXPECT_EQ(lastRequest("/dishManage/dishOnSell.action")["params"]["dishId"], "M036");
    EXPECT_TRUE(vc->AvaUnQuerySetMeal().empty());

    // A refused action says so and loads nothing.
    sim->overridePath("/dishManage/dishOffSell.action", {{"returnCode", "99"}, {"times", 1}});
    // Counted just before the refused action, since the earlier actions have already loaded the
    // list several times. An unchanged number shows that the refusal caused no reload.
    const auto loads = sim->requestsTo("/helpdesk/order/querySetMealDishList.action").size();
    uitest::tap(*uitest::present(cell(*vc, 0, 1), "cell(*vc, 0, 1)").undercarriageBtn());
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "保存失败!");
    EXPECT_EQ(sim->requestsTo("/helpdesk/order/querySetMealDishList.action").size(), loads);
}

// A stored set-meal picture is loaded from the picture root, in the list's
// row and in the editor's header.
TEST_F(SetMealTest, StoredPicturesAreLoadedFromThePictureRoot) {
    // Filled from the list and used again for the editor, so both screens are checked with the
    // same set meal and the same stored path.
    std::string picture, id;
    {
        // Each screen has its own recorder. This one ends with the block, so an address asked for
        // by the list cannot satisfy the check on the editor.
        PictureAddressRecorder pictures;
        auto vc = openList();
        for (const auto& meal : vc->AvaQuerySetMeal())
            if (meal->saveDishPic && !meal->saveDishPic->empty()) {
                picture = *meal->saveDishPic;
                id = meal->dishId.value_or("");
                break;
            }
        // Stops the test when no set meal has a picture. With an empty path the address checks
        // below would prove nothing.
        ASSERT_FALSE(picture.empty()) << "a set meal on sale with a picture";
        vc->SetMealTableView()->layoutIfNeeded();
        EXPECT_TRUE(pictures.asked(sim->baseUrl() + "/pictures/" + picture)) << ::testing::PrintToString(pictures.addresses());
        nav->popViewControllerAnimated(false);
        settle();
    }
    PictureAddressRecorder pictures;
    auto editor = openEditor(id);
    ASSERT_TRUE(editor);
    settle();
    EXPECT_TRUE(pictures.asked(sim->baseUrl() + "/pictures/" + picture)) << ::testing::PrintToString(pictures.addresses());
}

TEST_F(SetMealTest, DeletingAnOffSaleSetMealAndAnEmptyListShowThePlaceholder) {
    auto vc = openList();
    // Taps row 0 both times: after the first set meal goes off sale the list reloads and the other
    // one moves up into its place.
    for (int i = 0; i < 2; ++i) {
        uitest::tap(*uitest::present(cell(*vc, 0, 0), "cell(*vc, 0, 0)").undercarriageBtn());
        settle();
    }
    ASSERT_EQ(vc->AvaUnQuerySetMeal().size(), 2u);
    // The section on sale stays as section 0 even when it is empty, with its header folded to
    // nothing. The set meals off sale therefore keep section index 1 in the loop below.
    EXPECT_EQ(vc->heightForHeaderInSection(*vc->SetMealTableView(), 0), 0) << "nothing on sale: no 排序";
    for (int i = 0; i < 2; ++i) {
        uitest::tap(*uitest::present(cell(*vc, 1, 0), "cell(*vc, 1, 0)").DeleteBtn());
        settle();
    }
    EXPECT_EQ(sim->requestsTo("/order/deleteDish.action").size(), 2u);
    // With both lists empty the table gives way to the placeholder.
    EXPECT_TRUE(vc->SetMealTableView()->isHidden());
    EXPECT_EQ(vc->loadHud()->status(), 4);
}

TEST_F(SetMealTest, MovingToTheTopAndConfirmingSendsTheNewOrderWithTheGroup) {
    // A third set meal on sale.
    auto editor = openEditor();
    // Three rows are needed to tell a move from a swap. Moving the last to the top gives third,
    // first, second, while swapping it with the first would give third, second, first.
    typeInto(*editor->header()->dishNameEditor(), "第三套餐");
    typeInto(*editor->header()->dishPriceEditor(), "10");
    editor->setAddMenuDish({member("M004", "荔枝肉", 3800, 1)});
    tapRightBarButton();
    settle();

    auto vc = openList();
    ASSERT_EQ(names(vc->AvaQuerySetMeal()), (std::vector<std::string>{"双人闽南套餐", "单人工作餐", "第三套餐"}));
    // Called directly on the screen instead of through a button. Sort mode hides the add button
    // and lets the table reach down to the bottom edge.
    vc->sort();
    settle();
    EXPECT_EQ(vc->status(), MCSetMealVC::kStatusSort);
    EXPECT_TRUE(vc->addBtn()->isHidden());
    EXPECT_EQ(vc->tableViewBottom(), 0);
    EXPECT_TRUE(uitest::present(cell(*vc, 0, 0), "cell(*vc, 0, 0)").topBtn()->isHidden()) << "the first row has no top button";
    EXPECT_FALSE(uitest::present(cell(*vc, 0, 2), "cell(*vc, 0, 2)").topBtn()->isHidden());
    // The move changes only the local list, so it is enough to run the pending work. Nothing is
    // sent until sureSort.
    uitest::tap(*uitest::present(cell(*vc, 0, 2), "cell(*vc, 0, 2)").topBtn());
    testenv::runUntilIdle();
    const std::vector<std::string> moved = {"第三套餐", "双人闽南套餐", "单人工作餐"};
    EXPECT_EQ(names(vc->AvaQuerySetMeal()), moved);

    // "取消" sends nothing and loads the server's order on the next turn.
    vc->backToMain();
    // Read before the reload has been answered: leaving the sort mode does not put the old order
    // back by itself, it depends on the server's list.
    EXPECT_EQ(names(vc->AvaQuerySetMeal()), moved) << "the local order until the reload answers";
    settle();
    EXPECT_TRUE(sim->requestsTo("/dishManage/dishSort.action").empty());
    EXPECT_EQ(names(vc->AvaQuerySetMeal()), (std::vector<std::string>{"双人闽南套餐", "单人工作餐", "第三套餐"}));
    EXPECT_FALSE(vc->addBtn()->isHidden());

    // Sorted a second time from the restored order, this time to confirm it. The same move has to
    // be made again because the cancel dropped it.
    vc->sort();
    settle();
    uitest::tap(*uitest::present(cell(*vc, 0, 2), "cell(*vc, 0, 2)").topBtn());
    testenv::runUntilIdle();
    vc->sureSort();
    settle();
    const auto texts = uitest::hudTexts();
    // Searched for anywhere in the log, because the reload that follows shows its own message
    // after it.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "排序成功！"), texts.end());
    EXPECT_EQ(texts.back(), "正在加载，请稍候...") << "leaving the sort mode loads again";
    const auto sent = lastRequest("/dishManage/dishSort.action")["params"];
    // dishInfo is JSON held in a string. Each dish carries its new position, counted from 0
    // without gaps.
    const Json order = Json::parse(sent["dishInfo"].get<std::string>());
    EXPECT_EQ(order["groupId"], "G05");
    ASSERT_EQ(order["dishes"].size(), 3u);
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(order["dishes"][i]["sort"], i);
        ids.push_back(order["dishes"][i]["dishId"]);
    }
    // The id of the third set meal was given by the server during the test, so only the two known
    // ids are compared. Both have moved down by one.
    EXPECT_EQ(ids[1], "M036");
    EXPECT_EQ(ids[2], "M037");
    EXPECT_EQ(vc->status(), MCSetMealVC::kStatusNormal);
}

TEST_F(SetMealTest, RowsAndTheAddButtonOpenTheEditorForTheirSetMeal) {
    auto vc = openList();
    // One set meal goes off sale first, so each section has a row: M037 is left in section 0 and
    // M036 stands in section 1. A route that ignored the section would open the wrong one.
    uitest::tap(*uitest::present(cell(*vc, 0, 0), "cell(*vc, 0, 0)").undercarriageBtn());
    settle();
    struct Case {
        std::function<void()> open;
        std::optional<std::string> dishId;
    };
    // The steps are stored as functions and run in the loop, since each needs the list back on
    // top. The add button gives no id, which makes the editor start a new set meal.
    const std::vector<Case> cases = {
        {[&] { vc->didSelectRowAtIndexPath(*vc->SetMealTableView(), NSIndexPath{0, 0}); }, "M037"},
        {[&] { vc->didSelectRowAtIndexPath(*vc->SetMealTableView(), NSIndexPath{1, 0}); }, "M036"},
        {[&] { uitest::tap(*vc->addBtn()); }, std::nullopt},
    };
    for (const auto& c : cases) {
        c.open();
        settle();
        auto editor = std::dynamic_pointer_cast<MCAddSetMealVC>(nav->topViewController());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->OutdishId, c.dishId);
        // Back to the list before the next case, so each editor is opened from the same screen.
        nav->popViewControllerAnimated(false);
        settle();
    }

    // The stand-alone sort screen only goes back.
    auto sortScreen = std::make_shared<MCSortSetMealVC>();
    push(sortScreen);
    EXPECT_EQ(sortScreen->title(), "套餐排序");
    EXPECT_EQ(sortScreen->SortSetMealTable()->numberOfRowsInSection(0), 1);
    sim->clearRequests();
    tapRightBarButton();
    settle();
    // The bar button returns to the list that was below it.
    EXPECT_EQ(nav->topViewController(), vc);
}

} // namespace
