// The one-field editor and the dish unit screen, driven against the store
// simulator's menu of E1001 (units 份 例 只 条 碗 杯 个 位 套).

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCDishFieldEditVC.h"
#include "Classes/menu/MCDishUnitVC.h"
#include "Tests/Classes/menu/MenuScreenTestFixture.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/support/Require.h"

#include <vector>

namespace {

// The editor is pushed by itself in these cases, and the test's own handler takes the place of the
// screen that would open it. What they check is therefore the editor's part alone, with no unit
// list and no add request.
class DishFieldEditTest : public MenuScreenTest {};

TEST_F(DishFieldEditTest, HandsTheUntrimmedTextAndTheSaveItemOnEverySave) {
    auto editor = std::make_shared<MCDishFieldEditVC>();
    editor->param = std::make_shared<MCDishFieldEditVCParam>("添加单位", "单位", 5);
    std::vector<std::string> texts;
    std::vector<UIBarButtonItem*> items;
    // The handler captures by reference, so the editor does not come to own itself through a
    // copied shared_ptr. The two vectors it fills are locals, which must outlive every tap on the
    // save item.
    editor->finishEditHandler = [&](MCDishFieldEditVC& screen, const std::string& text, UIBarButtonItem& item) {
        EXPECT_EQ(&screen, editor.get());
        texts.push_back(text);
        items.push_back(&item);
    };
    push(editor);
    EXPECT_EQ(editor->title(), "添加单位");
    ASSERT_NE(uitest::findViewWithText(*editor->view(), "单位"), nullptr);
    EXPECT_FALSE(editor->editor()->textField()->isFirstResponder()) << "the user taps the field";

    // Saving before anything is typed still calls the handler, with "". Refusing an empty text is
    // thus left to whoever sets the handler, as the unit screen does with 单位不能为空.
    tapRightBarButton();
    // The leading space counts toward the limit: a space, 大 and four 份 make six characters, so the
    // last 份 is dropped and the space stays.
    uitest::typeText(*editor->editor()->textField(), " 大份份份份");
    EXPECT_EQ(editor->editor()->textField()->text(), " 大份份份") << "five characters at most";
    tapRightBarButton();
    tapRightBarButton();
    // Three taps give three entries, the last two the same. The editor does not hold back a
    // repeated save, so the handler has to disable the item while its request runs.
    EXPECT_EQ(texts, (std::vector<std::string>{"", " 大份份份", " 大份份份"}));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], nav->topViewController()->navigationItem()->rightBarButtonItem().get());
    EXPECT_EQ(nav->topViewController(), editor) << "the screen never pops itself";
}

TEST_F(DishFieldEditTest, ALimitOfZeroKeepsAnyLength) {
    auto editor = std::make_shared<MCDishFieldEditVC>();
    editor->param = std::make_shared<MCDishFieldEditVCParam>("添加规格", "规格名", 0);
    push(editor);
    // Fifteen characters go in and all are kept: a limit of 0 means no limit, not an empty field.
    uitest::typeText(*editor->editor()->textField(), "一二三四五六七八九十甲乙丙丁戊");
    EXPECT_EQ(editor->editor()->textField()->text(), "一二三四五六七八九十甲乙丙丁戊");
}

class DishUnitTest : public MenuScreenTest {
protected:
    // The unit and the handler are set before the push, so they are in place when the screen loads
    // its list. Without an argument the dish has no unit, which is the case where the default gets
    // checked.
    std::shared_ptr<MCDishUnitVC> open(const std::shared_ptr<MCDishUnit>& current = nullptr) {
        auto vc = std::make_shared<MCDishUnitVC>();
        vc->currentUnit = current;
        vc->checkedUnit = [this](MCDishUnitVC&, const std::shared_ptr<MCDishUnit>& unit) {
            // A null unit is recorded as "<nil>" so that it cannot be mistaken for a unit without
            // a name, which is recorded as "".
            chosen.push_back(unit ? unit->dishUnitName.value_or("") : "<nil>");
        };
        push(vc);
        return vc;
    }
    // Gives null when the table has no cell there or the cell is of another type, so callers must
    // check before using it.
    static std::shared_ptr<MCDishUnitCell> row(MCDishUnitVC& vc, NSInteger index) {
        return std::dynamic_pointer_cast<MCDishUnitCell>(vc.tableView()->cellForRowAtIndexPath(NSIndexPath{0, index}));
    }
    // The first row with the name wins. With no match the result is -1, which is not a usable row
    // index.
    static NSInteger rowNamed(MCDishUnitVC& vc, const std::string& name) {
        for (NSInteger i = 0; i < vc.tableView()->numberOfRowsInSection(0); ++i)
            if (auto c = row(vc, i); c && c->dishUnitLabel()->text() == name) return i;
        return -1;
    }
    // Row names, "*" after the checked one, "-" after those without a delete button.
    static std::vector<std::string> rows(MCDishUnitVC& vc) {
        std::vector<std::string> out;
        if (vc.tableView()->numberOfSections() == 0) return out;
        for (NSInteger i = 0; i < vc.tableView()->numberOfRowsInSection(0); ++i) {
            auto c = row(vc, i);
            // A skipped row shifts those after it, so a position in the result matches a table row
            // only while every row before it has a cell.
            if (!c) continue;
            std::string s = c->dishUnitLabel()->text().value_or("");
            if (c->radioBox()->isSelected()) s += "*";
            // The star is added before the dash, so a row that is both checked and not deletable
            // reads "份*-", never "份-*".
            if (c->deleteBtn()->isHidden()) s += "-";
            out.push_back(s);
        }
        return out;
    }
    // The unit made here is a separate object from those the list loads, so a row checked for it
    // shows that the screen matches units by their values and not by pointer.
    static std::shared_ptr<MCDishUnit> unit(const std::string& id, const std::string& name) {
        auto u = std::make_shared<MCDishUnit>();
        u->idStr = id;
        u->dishUnitName = name;
        return u;
    }
    // Collects the handler's calls from every screen opened in one test. Each test gets a new
    // fixture object, so it starts empty.
    std::vector<std::string> chosen;
};

TEST_F(DishUnitTest, ChecksTheDishUnitOrTheDefaultAndTheDefaultCannotBeDeleted) {
    auto vc = open();
    EXPECT_EQ(vc->title(), "菜品单位");
    EXPECT_EQ(rows(*vc), (std::vector<std::string>{"份*-", "例", "只", "条", "碗", "杯", "个", "位", "套"}));
    EXPECT_EQ(sim->requestsTo("/dishManage/queryDishUnit.action").size(), 1u);

    nav->popViewControllerAnimated(false);
    auto withUnit = open(unit("U05", "碗"));
    // 份 loses its star because the dish has a unit of its own, but keeps the dash: being the
    // default is what bars deletion, not being checked.
    EXPECT_EQ(rows(*withUnit)[0], "份-");
    EXPECT_EQ(rows(*withUnit)[4], "碗*");
}

TEST_F(DishUnitTest, WithoutADefaultUnitNothingIsChecked) {
    // The override must be set before open(), since the push already loads the list. Its two
    // entries carry only an id and a name, so nothing marks a default, and both rows keep their
    // delete button.
    sim->overridePath("/dishManage/queryDishUnit.action",
                      {{"json", {{"returnCode", "00"},
                                 {"dishUnit", Json::array({{{"id", "U02"}, {"dishUnitName", "例"}},
                                                           {{"id", "U03"}, {"dishUnitName", "只"}}})}}}});
    auto vc = open();
    EXPECT_EQ(rows(*vc), (std::vector<std::string>{"例", "只"}));
}

TEST_F(DishUnitTest, ATapChoosesAnotherUnitAndATapOnTheCheckedRowDoesNothing) {
    auto vc = open();
    uitest::tap(*MC_REQUIRE(row(*vc, 0)));
    testenv::runUntilIdle();
    EXPECT_TRUE(chosen.empty());
    uitest::tap(*MC_REQUIRE(row(*vc, rowNamed(*vc, "杯"))));
    testenv::runUntilIdle();
    EXPECT_EQ(chosen, std::vector<std::string>{"杯"});
    EXPECT_EQ(vc->currentUnit->idStr, "U06");
    EXPECT_EQ(rows(*vc)[0], "份-");
    EXPECT_EQ(rows(*vc)[5], "杯*");
    EXPECT_EQ(nav->topViewController(), vc) << "the screen stays open";
}

TEST_F(DishUnitTest, AddingGoesThroughTheFieldEditorAndReloads) {
    auto vc = open();
    uitest::tap(*uitest::findButtonWithTitle(*vc->view(), "添加其他单位"));
    settle();
    auto editor = std::dynamic_pointer_cast<MCDishFieldEditVC>(nav->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->title(), "添加单位");
    // Kept from before the first save, so that the later checks look at the very item the handler
    // receives.
    auto saveItem = editor->navigationItem()->rightBarButtonItem();

    // Empty: refused here, nothing sent.
    tapRightBarButton();
    EXPECT_EQ(uitest::lastHudText(), "单位不能为空");
    EXPECT_TRUE(saveItem->isEnabled());
    settle();
    EXPECT_TRUE(sim->requestsTo("/order/addUnitofDish.action").empty());

    // The button stays disabled while the request runs.
    sim->overridePath("/order/addUnitofDish.action", {{"delayMs", 30000}, {"times", 1}});
    uitest::typeText(*editor->editor()->textField(), " 半打盒子盘");
    EXPECT_EQ(editor->editor()->textField()->text(), " 半打盒子") << "a sixth character is cut";
    tapRightBarButton();
    EXPECT_FALSE(saveItem->isEnabled());
    EXPECT_EQ(uitest::lastHudText(), "新增单位中...");
    // Waits until the request has reached the simulator. The 30000 ms delay then holds the answer
    // back, so the next check sees the button during the request and not just after the tap.
    ASSERT_TRUE(testenv::runUntil([] { return sim->requestsTo("/order/addUnitofDish.action").size() == 1; }));
    EXPECT_FALSE(saveItem->isEnabled());
    sim->release();
    settle();
    EXPECT_EQ(lastRequest("/order/addUnitofDish.action")["params"].value("unit", ""), " 半打盒子") << "sent as typed";
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_EQ(rows(*vc).back(), " 半打盒子");
    EXPECT_EQ(rows(*vc).front(), "份*-") << "the new unit is not chosen";
    EXPECT_EQ(sim->requestsTo("/dishManage/queryDishUnit.action").size(), 2u);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(DishUnitTest, AFailedAddKeepsTheEditorWithItsText) {
    auto vc = open();
    vc->toAddNewUnit();
    settle();
    auto editor = std::dynamic_pointer_cast<MCDishFieldEditVC>(nav->topViewController());
    ASSERT_TRUE(editor);
    uitest::typeText(*editor->editor()->textField(), "份");
    tapRightBarButton(); // the simulator refuses a unit that exists
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "新增单位失败，请稍后再试...");
    EXPECT_EQ(nav->topViewController(), editor);
    EXPECT_EQ(editor->editor()->textField()->text(), "份");
    EXPECT_TRUE(editor->navigationItem()->rightBarButtonItem()->isEnabled());
    EXPECT_EQ(sim->requestsTo("/dishManage/queryDishUnit.action").size(), 1u) << "no reload";
}

TEST_F(DishUnitTest, DeletingTheCheckedUnitLeavesNothingCheckedAndAFailureKeepsTheList) {
    auto vc = open(unit("U02", "例"));
    ASSERT_EQ(rows(*vc)[1], "例*");
    uitest::tap(*uitest::present(row(*vc, 1), "row(*vc, 1)").deleteBtn());
    settle();
    EXPECT_EQ(lastRequest("/dishManage/deleteDishUnit.action")["params"].value("dishUnitId", ""), "U02");
    // 份 gets no star although no other row has one. The default stands in only for a dish without
    // a unit, and currentUnit still holds U02.
    EXPECT_EQ(rows(*vc), (std::vector<std::string>{"份-", "只", "条", "碗", "杯", "个", "位", "套"}));
    EXPECT_EQ(vc->currentUnit->idStr, "U02") << "the dish keeps its unit until another is chosen";
    EXPECT_TRUE(chosen.empty());

    sim->overridePath("/dishManage/deleteDishUnit.action", {{"json", {{"returnCode", "99"}}}});
    // Row 1 is now 只, since 例 has gone. The refused delete leaves eight rows, the nine of the menu
    // less 例.
    uitest::tap(*uitest::present(row(*vc, 1), "row(*vc, 1)").deleteBtn());
    settle();
    EXPECT_EQ(uitest::hudTexts().back(), "删除单位失败，请稍候再试...");
    EXPECT_EQ(rows(*vc).size(), 8u);
}

TEST_F(DishUnitTest, AFailedLoadSaysSo) {
    sim->overridePath("/dishManage/queryDishUnit.action", {{"json", {{"returnCode", "99"}}}});
    auto vc = open();
    EXPECT_EQ(uitest::hudTexts().back(), "数据加载失败，请稍候再试...");
    EXPECT_TRUE(rows(*vc).empty());
}


// A new unit the server made late, after 未查到: a save of the same text finds
// it and sends nothing; a save of corrected text names what landed, sends
// nothing and keeps the editor, and a further save sends the correction once.
TEST_F(DishUnitTest, ALateUnitIsNamedAndACorrectedTextIsNotSentInItsPlace) {
    constexpr const char* kAdd = "/order/addUnitofDish.action";
    // Asks the simulator's own state, not the screen's list, so it tells what the server holds
    // even when the screen has not reloaded.
    auto serverHas = [](const std::string& name) {
        const Json units = sim->state("/menuStores/E1001/units");
        for (const auto& u : units)
            if (u.value("dishUnitName", "") == name) return true;
        return false;
    };
    for (const bool corrected : {true, false}) {
        SCOPED_TRACE(corrected ? "the text corrected" : "the text unchanged");
        // The passes share one simulator. The corrected pass leaves 斤 and 两 behind, so the second
        // needs a name that is not there yet.
        const std::string late = corrected ? "斤" : "盅";
        sim->clearRequests();
        auto vc = open();
        vc->toAddNewUnit();
        settle();
        auto editor = std::dynamic_pointer_cast<MCDishFieldEditVC>(nav->topViewController());
        ASSERT_TRUE(editor);
        UITextField& field = *editor->editor()->textField();
        // Only the first add is held. Its 600 seconds outlast the 40 advanced below, so the wait
        // ends while the server still has the request, and a later add is answered at once.
        sim->overridePath(kAdd, {{"delayMs", 600000}, {"times", 1}});
        uitest::typeText(field, late);
        tapRightBarButton();
        ASSERT_TRUE(testenv::runUntil([] { return sim->held() > 0; })) << "the server holds the unit";
        testenv::advance(40); // the wait times out
        settle();
        ASSERT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound);
        // The release has to follow the 未查到 message. Earlier, the check after the time-out would
        // find the unit and the late case would not arise.
        sim->release(); // the server adds it now
        settle();
        ASSERT_TRUE(serverHas(late));

        if (corrected) {
            uitest::deleteBackward(field, 1);
            uitest::typeText(field, "两");
        }
        tapRightBarButton();
        settle();
        EXPECT_EQ(sim->requestsTo(kAdd).size(), 1u) << "nothing sent for what landed";
        if (!corrected) {
            EXPECT_EQ(nav->topViewController(), vc) << "the save found is the success";
            // The count comes from the server because the pass before has added two units: nine,
            // then 斤 and 两, then 盅 make twelve.
            const Json units = sim->state("/menuStores/E1001/units");
            EXPECT_EQ(static_cast<std::size_t>(vc->tableView()->numberOfRowsInSection(0)),
                      units.size())
                << "the list shows the unit found";
            continue;
        }
        EXPECT_EQ(uitest::hudTexts().back(), MCChangeOutcome::landedText(late));
        EXPECT_EQ(nav->topViewController(), editor) << "the editor and its text stay";
        EXPECT_EQ(field.text(), "两");
        EXPECT_FALSE(serverHas("两"));
        EXPECT_TRUE(editor->navigationItem()->rightBarButtonItem()->isEnabled());

        tapRightBarButton(); // the person's own choice: a new unit
        settle();
        EXPECT_EQ(sim->requestsTo(kAdd).size(), 2u);
        EXPECT_TRUE(serverHas("两"));
        EXPECT_EQ(nav->topViewController(), vc);
    }
}

// 添加单位 盅, held by the server; 不再等待 (未查到, it may still arrive), back to
// the list and out of it. The unit screen opened afresh and 盅 added again:
// the add belongs to the new unit, not to the screen that sent it, so it
// checks first and, still not found, asks before a second add; 取消 sends
// nothing and keeps the editor. Once the server has made the first, the next
// 保存 finds it and sends nothing.
TEST_F(DishUnitTest, AnAddRetriedFromAScreenOpenedAfreshChecksAndAsksFirst) {
    constexpr const char* kAdd = "/order/addUnitofDish.action";
    // Counts instead of answering yes or no, so a unit added twice shows up as 2.
    const auto unitsNamed = [](const std::string& name) {
        const Json units = sim->state("/menuStores/E1001/units");
        long n = 0;
        for (const auto& u : units) n += u.value("dishUnitName", "") == name;
        return n;
    };
    // Returns a value, so it can only use EXPECT; ASSERT needs a function returning void. A null
    // result tells the caller to stop.
    const auto openEditor = [this](MCDishUnitVC& vc) {
        uitest::tap(*uitest::findButtonWithTitle(*vc.view(), "添加其他单位"));
        settle();
        auto editor = std::dynamic_pointer_cast<MCDishFieldEditVC>(nav->topViewController());
        EXPECT_TRUE(editor);
        if (editor) uitest::typeText(*editor->editor()->textField(), "盅");
        return editor;
    };
    // A failed ASSERT in here leaves only this lambda, not the test. The tap must return the arrow
    // itself, which shows that nothing lying over the window took it.
    const auto back = [this] {
        UIButton* arrow = uitest::barButton(*nav, true);
        ASSERT_TRUE(arrow);
        EXPECT_EQ(uitest::tap(*arrow), arrow) << "the window is free";
        settle();
    };

    auto first = open();
    ASSERT_TRUE(openEditor(*first));
    sim->overridePath(kAdd, {{"delayMs", 600000}, {"times", 1}});
    tapRightBarButton();
    ASSERT_TRUE(testenv::runUntil([] { return sim->held() == 1; }));
    // Ends only the wait on the screen. The simulator goes on holding the add, which is why it can
    // still land further down.
    unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
    unknownoutcome::settle();
    ASSERT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound);
    back();
    back();
    ASSERT_EQ(nav->topViewController(), home);
    // Drops the test's own hold on the old screen, so that the second attempt does not lean on a
    // screen kept alive here.
    first.reset();

    auto again = open();
    auto editor = openEditor(*again);
    ASSERT_TRUE(editor);
    tapRightBarButton();
    settle();
    ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kMayArriveQuestion))
        << ::testing::PrintToString(uitest::visibleTexts(*window));
    UIButton* cancel = uitest::findButtonWithTitle(*window, "取消");
    ASSERT_TRUE(cancel);
    uitest::tap(*cancel);
    settle();
    EXPECT_EQ(sim->requestsTo(kAdd).size(), 1u) << "nothing sent";
    EXPECT_EQ(nav->topViewController(), editor) << "the editor and its text stay";
    EXPECT_EQ(editor->editor()->textField()->text(), "盅");
    EXPECT_TRUE(editor->navigationItem()->rightBarButtonItem()->isEnabled());

    // The held add lands only now, after 取消. The same editor then saves the same text, and the
    // count of one unit shows that the check came before any sending.
    unknownoutcome::releaseUntilActed(*sim, [&] { return unitsNamed("盅") == 1; });
    tapRightBarButton();
    settle();
    unknownoutcome::settle();
    EXPECT_EQ(sim->requestsTo(kAdd).size(), 1u) << "the first add found, none sent";
    EXPECT_EQ(unitsNamed("盅"), 1);
    EXPECT_EQ(nav->topViewController(), again);
    EXPECT_NE(rowNamed(*again, "盅"), -1) << "the list shows the unit found";
}

} // namespace
