// The order remarks against the store simulator, through the screen: the
// diner's message block and the grid's geometry, the labels and the
// preselected one, choosing and clearing a label, saving and reading the
// saved remark back, a failed save, the labels failing to load (no save
// then), the new-order block and the keyboard.

#include "Classes/core/MCCollectionReusableSimpleView.h"
#include "Classes/order/MCOrderRemarkVC.h"
#include "Classes/order/MCOrderRemrakLabelCell.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/Qt/QtViewHost.h"
#include "Tests/Classes/order/DeskAndRemarkTestFixture.h"
#include "Tests/Classes/order/HeldReplyChecks.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/support/Require.h"
#include "Tests/support/HostMouse.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

namespace {

class OrderRemarkTest : public DeskAndRemarkTest {
protected:
    void SetUp() override {
        DeskAndRemarkTest::SetUp();
        MCOrderRemarkVC::registerStoryboard();
    }
    void TearDown() override {
        vc.reset();
        DeskAndRemarkTest::TearDown();
    }

    static std::shared_ptr<MCOrderRemarkVC> make() {
        return std::dynamic_pointer_cast<MCOrderRemarkVC>(
            UIStoryboard::storyboardWithName("Order")->instantiateViewControllerWithIdentifier("MCOrderRemarkVC"));
    }
    // Opens the screen for an order, as the list's segue does, and waits for
    // the labels.
    void openFor(const std::string& orderId) {
        vc = make();
        ASSERT_TRUE(vc);
        vc->setOrderInfo(loadOrder(orderId));
        pushAndLoad();
    }
    void pushAndLoad() {
        const auto before = sim->requestsTo("/order/queryEntIsOpenServing.action").size();
        push(vc);
        ASSERT_TRUE(testenv::runUntil(
            [&] { return sim->requestsTo("/order/queryEntIsOpenServing.action").size() == before + 1; }));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        testenv::runUntilIdle();
    }

    UICollectionView& grid() const { return *vc->collectionView(); }
    MCOrderRemrakLabelCell* cell(NSInteger row) const {
        grid().layoutIfNeeded();
        return dynamic_cast<MCOrderRemrakLabelCell*>(grid().cellForItemAtIndexPath({0, row}).get());
    }
    std::vector<std::string> labelTitles() const {
        std::vector<std::string> out;
        for (NSInteger i = 0; i < grid().numberOfItemsInSection(0); ++i)
            out.push_back(cell(i) ? uitest::present(cell(i), "cell(i)").button()->currentTitle().value_or("") : "<no cell>");
        return out;
    }
    // The rows whose label button shows as chosen.
    std::vector<NSInteger> chosenRows() const {
        std::vector<NSInteger> out;
        for (NSInteger i = 0; i < grid().numberOfItemsInSection(0); ++i)
            if (cell(i) && uitest::present(cell(i), "cell(i)").button()->isSelected()) out.push_back(i);
        return out;
    }
    void tapLabel(NSInteger row) {
        ASSERT_TRUE(cell(row));
        uitest::tap(*MC_REQUIRE(cell(row)));
        testenv::runUntilIdle();
    }
    // The navigation bar's "保存", tapped as a person would.
    UIButton* saveButton() const {
        auto views = nav->navigationBar()->rightViews();
        return views.empty() ? nullptr : dynamic_cast<UIButton*>(views.front().get());
    }
    void tapSave() {
        UIButton* save = saveButton();
        ASSERT_TRUE(save);
        uitest::tap(*save);
        testenv::runUntilIdle();
    }
    static std::vector<Json> noteRequests() { return sim->requestsTo("/order/addOrModifyOrderNotes.action"); }

    std::shared_ptr<MCOrderRemarkVC> vc;
};

TEST_F(OrderRemarkTest, TheDinersMessageSitsAboveTheLabelsAndTheNoteFillsTheRest) {
    struct Case {
        const char* orderId;
        const char* message; // nullptr: none
        const char* note;
        std::vector<NSInteger> chosen;
    } cases[] = {
        {"201612140001", "少放辣，海蛎煎要脆一点", "", {2}}, // servingId S3
        {"201612140003", nullptr, "客人自带酒水", {}},
    };
    const double width = UIScreen::mainScreen().bounds().size.width;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orderId);
        openFor(c.orderId);
        EXPECT_EQ(vc->title(), "备注");
        MCOrderRemarkLayout& layout = *vc->remarkLayout();
        if (c.message) {
            ASSERT_TRUE(vc->messageView());
            EXPECT_TRUE(uitest::findViewWithText(*vc->messageView(), "顾客留言"));
            EXPECT_TRUE(uitest::findViewWithText(*vc->messageView(), c.message));
            EXPECT_EQ(vc->messageView()->frame().origin.y, 0);
            EXPECT_GT(layout.headerHeight, 60);
            EXPECT_EQ(layout.headerHeight, vc->messageView()->frame().size.height);
        } else {
            EXPECT_FALSE(vc->messageView());
            EXPECT_EQ(layout.headerHeight, 0);
        }
        // The section header right below the message, the labels in the
        // reply's order, three to a line.
        auto header = std::dynamic_pointer_cast<MCCollectionReusableSimpleView>(
            grid().supplementaryViewForElementKind(UICollectionElementKindSectionHeader, {0, 0}));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->titleLabel()->text(), "补充说明");
        EXPECT_EQ(header->frame(), CGRectMake(0, layout.headerHeight, width, 60));
        EXPECT_EQ(labelTitles(), (std::vector<std::string>{"先上凉菜", "打包带走", "不要香菜", "加急"}));
        ASSERT_TRUE(cell(0) && cell(2) && cell(3));
        const CGRect first = uitest::present(cell(0), "cell(0)").frame();
        EXPECT_NEAR(first.origin.x, 10, 1e-9);
        EXPECT_DOUBLE_EQ(first.origin.y, layout.headerHeight + 60);
        EXPECT_DOUBLE_EQ(first.size.width, (width - 50) / 3);
        EXPECT_DOUBLE_EQ(first.size.height, 44);
        EXPECT_NEAR(CGRectGetMaxX(uitest::present(cell(2), "cell(2)").frame()), width - 10, 1e-9);
        EXPECT_EQ(uitest::present(cell(2), "cell(2)").frame().origin.y, uitest::present(cell(0), "cell(0)").frame().origin.y);
        EXPECT_GT(uitest::present(cell(3), "cell(3)").frame().origin.y, uitest::present(cell(0), "cell(0)").frame().origin.y);
        EXPECT_EQ(chosenRows(), c.chosen);
        EXPECT_EQ(vc->currentSelectedIndexPath().has_value(), !c.chosen.empty());

        // The note area fills the view below the labels.
        ASSERT_TRUE(vc->textView());
        EXPECT_EQ(vc->textView()->text(), c.note);
        EXPECT_EQ(vc->textView()->placeholder(), "请填写忌口等备注信息");
        const double labelsBottom = CGRectGetMaxY(uitest::present(cell(3), "cell(3)").frame()) + 20;
        const double area = std::max(vc->view()->bounds().size.height - labelsBottom, 200.0);
        EXPECT_DOUBLE_EQ(vc->noteView()->frame().origin.y, labelsBottom);
        EXPECT_DOUBLE_EQ(vc->noteView()->frame().size.height, area);
        EXPECT_DOUBLE_EQ(layout.footerHeight, area);
        EXPECT_DOUBLE_EQ(grid().contentSize().height, labelsBottom + area);
        EXPECT_TRUE(saveButton() && saveButton()->isEnabled());
        nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
    }

    // A long list: the note area keeps 200.
    Json labels = Json::array();
    for (int i = 0; i < 40; ++i)
        labels.push_back({{"id", "L" + std::to_string(i)}, {"servingInfo", "标签" + std::to_string(i)}});
    sim->overridePath("/order/queryEntIsOpenServing.action",
                      {{"json", {{"returnCode", "00"}, {"isOpen", "1"}, {"servingList", labels}}}});
    openFor("201612140003");
    EXPECT_EQ(grid().numberOfItemsInSection(0), 40);
    EXPECT_EQ(vc->remarkLayout()->footerHeight, 200);
    EXPECT_EQ(vc->noteView()->frame().size.height, 200);
}

TEST_F(OrderRemarkTest, ASavedLabelAndNoteAreThereWhenTheScreenOpensAgain) {
    openFor("201612140003");
    tapLabel(3); // 加急
    EXPECT_EQ(chosenRows(), (std::vector<NSInteger>{3}));
    ASSERT_EQ(uitest::typeText(*vc->textView(), "，先上汤"), 4);

    tapSave();
    EXPECT_TRUE(hudShown("正在保存备注信息..."));
    EXPECT_EQ(hudWith("正在保存备注信息...")->host, window.get());
    ASSERT_TRUE(testenv::runUntil([] { return hudShown("保存备注信息成功！"); }));
    testenv::advance(1);
    testenv::runUntilIdle();
    EXPECT_EQ(top(), home.get());
    EXPECT_EQ(statusChanges, 1);
    // The success text stays over the screen below, on the window.
    auto hud = hudWith("保存备注信息成功！");
    EXPECT_EQ(hud->host, window.get());
    EXPECT_DOUBLE_EQ(hud->hideDelay.value_or(0), 1.5);

    const auto sent = noteRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"].value("orderId", ""), "201612140003");
    EXPECT_EQ(sent[0]["params"].value("orderStatus", ""), "05");
    EXPECT_EQ(sent[0]["params"].value("note", ""), "客人自带酒水，先上汤");
    EXPECT_EQ(sent[0]["params"].value("servingId", ""), "S4");

    const auto saved = loadOrder("201612140003");
    EXPECT_EQ(saved->note, "客人自带酒水，先上汤");
    EXPECT_EQ(saved->servingId, "S4");
    EXPECT_EQ(saved->servingInfo, "加急");

    openFor("201612140003");
    EXPECT_EQ(vc->textView()->text(), "客人自带酒水，先上汤");
    EXPECT_EQ(chosenRows(), (std::vector<NSInteger>{3}));
}

TEST_F(OrderRemarkTest, TappingTheChosenLabelClearsTheChoice) {
    openFor("201612140001"); // S3 chosen
    tapLabel(0);
    EXPECT_EQ(chosenRows(), (std::vector<NSInteger>{0}));
    tapLabel(1);
    EXPECT_EQ(chosenRows(), (std::vector<NSInteger>{1}));
    tapLabel(1);
    EXPECT_TRUE(chosenRows().empty());
    EXPECT_FALSE(vc->currentSelectedIndexPath());
    tapLabel(1);
    tapLabel(1);
    EXPECT_TRUE(chosenRows().empty());

    // No label, an empty note: both go as empty texts and the stored label
    // is cleared.
    tapSave();
    ASSERT_TRUE(testenv::runUntil([] { return hudShown("保存备注信息成功！"); }));
    const auto sent = noteRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"].value("servingId", "<none>"), "");
    EXPECT_EQ(sent[0]["params"].value("note", "<none>"), "");
    const auto saved = loadOrder("201612140001");
    EXPECT_EQ(saved->servingId, "");
    EXPECT_EQ(saved->remark, "少放辣，海蛎煎要脆一点");
}

TEST_F(OrderRemarkTest, AFailedSaveKeepsTheScreenAndWhatWasEntered) {
    sim->overridePath("/order/addOrModifyOrderNotes.action", {{"returnCode", "01"}, {"times", 1}});
    openFor("201612140003");
    tapLabel(0);
    uitest::typeText(*vc->textView(), "！");
    tapSave();
    ASSERT_TRUE(testenv::runUntil([] { return hudShown("保存备注信息失败！"); }));
    testenv::advance(2);
    testenv::runUntilIdle();
    EXPECT_EQ(top(), vc.get());
    EXPECT_EQ(statusChanges, 0);
    EXPECT_EQ(vc->textView()->text(), "客人自带酒水！");
    EXPECT_EQ(chosenRows(), (std::vector<NSInteger>{0}));

    // Saving again works.
    tapSave();
    ASSERT_TRUE(testenv::runUntil([] { return hudShown("保存备注信息成功！"); }));
    EXPECT_EQ(noteRequests().size(), 2u);
    EXPECT_EQ(loadOrder("201612140003")->servingId, "S1");
}

// A slow save: the window's HUD takes every touch (保存 a second later, the
// labels, the back arrow) and a save that reaches the screen anyway sends
// nothing more. An answer that the order changed meanwhile ("03") closes the
// screen and has the order screens show the order as it is now.
TEST_F(OrderRemarkTest, ASlowSaveSendsOnceAndAnOrderChangedMeanwhileClosesTheScreen) {
    const std::string kNotes = "/order/addOrModifyOrderNotes.action";
    openFor("201612140003");
    tapLabel(0);
    uitest::typeText(*vc->textView(), "！");
    sim->overridePath(kNotes, {{"returnCode", "03"}, {"delayMs", 3000}, {"times", 1}});
    tapSave();
    ASSERT_TRUE(heldreply::waitForRequests(*sim, kNotes));
    EXPECT_FALSE(vc->textView()->isFirstResponder());
    testenv::advance(1);
    EXPECT_TRUE(heldreply::tapLandsOnHud(*saveButton()));
    ASSERT_TRUE(cell(1));
    EXPECT_TRUE(heldreply::tapLandsOnHud(*cell(1)));
    ASSERT_TRUE(uitest::barButton(*nav, true));
    EXPECT_TRUE(heldreply::tapLandsOnHud(*uitest::barButton(*nav, true)));
    vc->doSave();
    testenv::advance(1);
    EXPECT_EQ(top(), vc.get());
    EXPECT_EQ(chosenRows(), (std::vector<NSInteger>{0}));

    sim->release();
    ASSERT_TRUE(testenv::runUntil([] { return hudShown("保存备注信息失败！"); }));
    testenv::advance(1);
    testenv::runUntilIdle();
    EXPECT_EQ(noteRequests().size(), 1u);
    EXPECT_EQ(top(), home.get());
    EXPECT_EQ(statusChanges, 1);
}

// The session ends (the window gets a new root) while the save answer is
// held: the screen goes at once, and its answer, when it comes, still shows
// its outcome on the HUD, and touches nothing of the screen.
TEST_F(OrderRemarkTest, AnAnswerAfterTheScreenHasGoneStillEndsItsHud) {
    const std::string kNotes = "/order/addOrModifyOrderNotes.action";
    struct Case {
        const char* code;
        const char* outcome;
        int statusChanges; // the manager's on a success, the screen's on "03"
    } cases[] = {{"00", "保存备注信息成功！", 1}, {"03", "保存备注信息失败！", 1}, {"01", "保存备注信息失败！", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ProgressHud::resetLogForTesting();
        statusChanges = 0;
        openFor("201612140003");
        sim->overridePath(kNotes, {{"returnCode", c.code}, {"delayMs", 3000}, {"times", 1}});
        tapSave();
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kNotes));
        const auto hud = heldreply::hudThatShowed("正在保存备注信息...");
        ASSERT_TRUE(hud);

        ASSERT_TRUE(endSessionDroppingScreen(vc)) << "the held answer does not keep the screen";
        releaseHeldAndSettle();
        EXPECT_TRUE(hud->hideRequestedAt) << "the window is not left blocked";
        EXPECT_EQ(hud->text, c.outcome);
        EXPECT_EQ(statusChanges, c.statusChanges);
        restoreStack();
    }
}

TEST_F(OrderRemarkTest, WhenTheLabelsFailToLoadNothingCanBeSaved) {
    // While the labels load, "保存" is disabled.
    sim->overridePath("/order/queryEntIsOpenServing.action", {{"delayMs", 60000}, {"times", 1}});
    vc = make();
    vc->setOrderInfo(loadOrder("201612140001"));
    push(vc);
    ASSERT_TRUE(testenv::runUntil([] { return !sim->requestsTo("/order/queryEntIsOpenServing.action").empty(); }));
    EXPECT_TRUE(hudShown("正在获取备注信息..."));
    ASSERT_TRUE(saveButton());
    EXPECT_FALSE(saveButton()->isEnabled());
    sim->release();
    ASSERT_TRUE(testenv::runUntil([&] { return vc->textView() != nullptr; }));
    EXPECT_TRUE(saveButton()->isEnabled());
    nav->popViewControllerAnimated(false);

    const Json failures[] = {{{"returnCode", "99"}}, {{"body", "<html>busy</html>"}}, {{"status", 502}}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.dump());
        ProgressHud::resetLogForTesting();
        sim->overridePath("/order/queryEntIsOpenServing.action", failure);
        openFor("201612140001");
        EXPECT_TRUE(hudShown("获取备注信息失败"));
        // The diner's message only: no labels, no note field, no save.
        EXPECT_TRUE(vc->messageView());
        EXPECT_EQ(grid().numberOfSections(), 0);
        EXPECT_FALSE(vc->textView());
        EXPECT_FALSE(saveButton()->isEnabled());
        tapSave();
        vc->doSave();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_TRUE(noteRequests().empty());
        EXPECT_EQ(top(), vc.get());
        nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
    const auto order = loadOrder("201612140001");
    EXPECT_EQ(order->servingId, "S3");
}

TEST_F(OrderRemarkTest, ForANewOrderTheBlockGetsTheLabelAndTheNote) {
    int calls = 0;
    UIViewController* screen = nullptr;
    std::shared_ptr<MCRemarkLabelInfo> chosen;
    std::string note = "<none>";
    vc = make();
    vc->finishAction = [&](const std::shared_ptr<UIViewController>& s, const std::shared_ptr<MCRemarkLabelInfo>& label,
                           const std::string& text) {
        ++calls;
        screen = s.get();
        chosen = label;
        note = text;
    };
    pushAndLoad();
    EXPECT_FALSE(vc->messageView());
    EXPECT_EQ(vc->textView()->text(), "");
    EXPECT_TRUE(chosenRows().empty());

    tapSave();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(screen, vc.get());
    EXPECT_FALSE(chosen);
    EXPECT_EQ(note, "");

    tapLabel(1);
    uitest::typeText(*vc->textView(), "不要葱");
    tapSave();
    EXPECT_EQ(calls, 2);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->idStr, "S2");
    EXPECT_EQ(chosen->servingInfo, "打包带走");
    EXPECT_EQ(note, "不要葱");
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(noteRequests().empty());
    EXPECT_EQ(top(), vc.get());
}

TEST_F(OrderRemarkTest, TheKeyboardShortensTheGridAndBringsTheNoteIntoView) {
    openFor("201612140001");
    const double viewHeight = vc->view()->bounds().size.height;
    const CGRect screen = UIScreen::mainScreen().bounds();
    const CGRect shown = CGRectMake(0, screen.size.height - 258, screen.size.width, 258);
    const CGRect hidden = CGRectMake(0, screen.size.height, screen.size.width, 258);
    uitest::typeText(*vc->textView(), "x");
    postKeyboardFrameChange(hidden, shown, 0.25);
    EXPECT_EQ(vc->collectionViewBottom, 258);
    EXPECT_EQ(grid().frame().size.height, viewHeight - 258);
    testenv::advance(1);
    testenv::runUntilIdle();
    // The note area's top (less 30) is at the top of the grid, as far as
    // the content lets it go.
    const double noteTop = vc->noteView()->frame().origin.y;
    EXPECT_DOUBLE_EQ(grid().contentOffset().y, std::min(noteTop - 30, grid().maximumContentOffset().y));
    EXPECT_GT(grid().contentOffset().y, 0);

    // Dragging the grid ends editing.
    ASSERT_TRUE(vc->textView()->isFirstResponder());
    const CGPoint from = CGPointMake(grid().bounds().size.width / 2, grid().contentOffset().y + 100);
    uitest::pan(grid(), from, CGPointMake(from.x, from.y + 80));
    EXPECT_FALSE(vc->textView()->isFirstResponder());
}

// In the program's window: clicks on a label and in the note area, the
// desktop's keys in the note, a click on "保存".
TEST_F(OrderRemarkTest, ChoosingAndTypingInTheWindowSavesTheRemark) {
    openFor("201612140003");
    QtViewHost host;
    host.setFollowsKeyWindow(true);
    host.show();
    host.syncNow();
    auto click = [&](const UIView& view) { uitest::clickInHost(host, view); };
    ASSERT_TRUE(cell(1));
    click(*MC_REQUIRE(cell(1)));
    EXPECT_EQ(chosenRows(), (std::vector<NSInteger>{1}));
    click(*vc->textView());
    ASSERT_TRUE(vc->textView()->isFirstResponder());
    QPlainTextEdit* input = host.plainTextEdit();
    ASSERT_NE(input, nullptr);
    QTest::keyClick(input, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(input, " 8pm");
    QTest::keyClick(input, Qt::Key_Backspace);
    EXPECT_EQ(vc->textView()->text(), "客人自带酒水 8p");

    ASSERT_TRUE(saveButton());
    click(*saveButton());
    ASSERT_TRUE(testenv::runUntil([] { return hudShown("保存备注信息成功！"); }));
    const auto sent = noteRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"].value("note", ""), "客人自带酒水 8p");
    EXPECT_EQ(sent[0]["params"].value("servingId", ""), "S2");
    testenv::advance(1);
    EXPECT_EQ(top(), home.get());
}

// The save's answer is lost. The screen reads the order back instead of
// saying the save failed: a note the server saved is a success, shown once
// and never sent again; a note it did not save is said (未查到) with what was
// typed and chosen kept, and a server that saves it late is found by the
// reading before the next "保存" would send it a second time.
TEST_F(OrderRemarkTest, ALostAnswerIsFoundOutByReadingTheOrderBack) {
    using unknownoutcome::End;
    const std::string kNotes = "/order/addOrModifyOrderNotes.action";
    const std::string kDetail = "/order/queryOrderInfoToEnt.action";
    struct Case {
        Json override;
        End end;
        bool savedAtFirst; // the first outcome is the success
        size_t sends;      // note requests in all, the retry included
    } cases[] = {
        {{{"loseReply", "close"}, {"times", 1}}, End::Answer, true, 1},
        {{{"returnCode", "01"}, {"loseReply", "close"}, {"times", 1}}, End::Answer, false, 2},
        {{{"delayMs", 120000}, {"times", 1}}, End::TimeOut, false, 1},
        {{{"delayMs", 120000}, {"times", 1}}, End::StopWaiting, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(unknownoutcome::name(c.end)) + " " + c.override.dump());
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        statusChanges = 0;
        openFor("201612140003");
        tapLabel(0);
        uitest::typeText(*vc->textView(), "！");
        sim->clearRequests();
        sim->overridePath(kNotes, c.override);
        tapSave();
        ASSERT_TRUE(heldreply::waitForRequests(*sim, kNotes));
        unknownoutcome::endWait(c.end, *window);
        unknownoutcome::settle();
        EXPECT_FALSE(hudShown("保存备注信息失败！"));
        EXPECT_GE(sim->requestsTo(kDetail).size(), 1u) << "the order was not read back";

        if (!c.savedAtFirst) {
            EXPECT_TRUE(hudShown(MCChangeOutcome::kNotFound));
            EXPECT_FALSE(hudShown("保存备注信息成功！"));
            EXPECT_EQ(top(), vc.get());
            EXPECT_EQ(vc->textView()->text(), "客人自带酒水！");
            EXPECT_EQ(chosenRows(), (std::vector<NSInteger>{0}));
            EXPECT_FALSE(heldreply::tapLandsOnHud(*saveButton())) << "the window is left blocked";
            // The held save reaches the server now (it acts late), then the
            // user saves again.
            if (c.override.contains("delayMs")) {
                unknownoutcome::releaseUntilActed(*sim, [] {
                    const Json orders = sim->state("/orderStores/E1001/orders");
                    for (const auto& o : orders)
                        if (o.value("orderId", "") == "201612140003") return o.value("note", "") == "客人自带酒水！";
                    return false;
                });
            }
            tapSave();
            unknownoutcome::settle();
        }
        EXPECT_TRUE(hudShown("保存备注信息成功！"));
        EXPECT_EQ(top(), home.get());
        EXPECT_EQ(sim->requestsTo(kNotes).size(), c.sends);
        EXPECT_GE(statusChanges, 1) << "the order screens are not told";
        const auto saved = loadOrder("201612140003");
        EXPECT_EQ(saved->note, "客人自带酒水！");
        EXPECT_EQ(saved->servingId, "S1");
        sim->clearOverride(kNotes);
    }
}

// The save is held past its time-out and made late, after 未查到; the note
// is then corrected and saved again: the check before the send finds the
// earlier note, says so, and sends the corrected note as its own save, which
// the order keeps. Tapped again with nothing changed, the late save is the
// success, once, and nothing more is sent.
TEST_F(OrderRemarkTest, ACorrectedNoteAfterALateSaveIsSentAndKept) {
    const std::string kNotes = "/order/addOrModifyOrderNotes.action";
    for (const bool corrected : {true, false}) {
        SCOPED_TRACE(corrected ? "corrected" : "unchanged");
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        openFor("201612140003");
        tapLabel(0);
        uitest::typeText(*vc->textView(), "！");
        sim->clearRequests();
        unknownoutcome::madeLateAfterNotFound(*sim, *window, kNotes, [&] { tapSave(); }, [] {
            const Json orders = sim->state("/orderStores/E1001/orders");
            for (const auto& o : orders)
                if (o.value("orderId", "") == "201612140003") return o.value("note", "") == "客人自带酒水！";
            return false;
        });
        ASSERT_TRUE(hudShown(MCChangeOutcome::kNotFound));
        if (corrected) uitest::typeText(*vc->textView(), "8p");
        tapSave();
        if (corrected) unknownoutcome::noteBeforeTheCorrection();
        unknownoutcome::settle();
        EXPECT_EQ(hudShown(MCChangeOutcome::kEarlierSaved + "\n正在保存备注信息..."), corrected)
            << "what landed is said while the correction is sent";
        EXPECT_TRUE(hudShown("保存备注信息成功！"));
        EXPECT_EQ(top(), home.get());
        EXPECT_EQ(sim->requestsTo(kNotes).size(), corrected ? 2u : 1u);
        EXPECT_EQ(loadOrder("201612140003")->note, corrected ? "客人自带酒水！8p" : "客人自带酒水！");
        sim->clearOverride(kNotes);
    }
}

} // namespace
