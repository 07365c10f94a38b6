// The order search against the store simulator, opened from the order list's
// search button: searching by desk and by order number with the keyword
// marked, the 4-character limit for typing and pasting, the empty field, a
// failed search, a late reply to an older search, searching again after an
// order action, the row tap and the cell buttons that differ from the list.

#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/UIColor.h"
#include "Tests/Classes/order/OrderScreensTestFixture.h"

namespace {

constexpr const char* kSearchPath = "/order/queryOrderListByUserPhone.action";

class MCOrderSearchVCTest : public OrderScreensTest {
protected:
    void SetUp() override {
        OrderScreensTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(list->toSearchBtn());
        list->toSearchBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        testenv::runUntilIdle();
        vc = std::dynamic_pointer_cast<MCOrderSearchVC>(nav->topViewController());
        ASSERT_TRUE(vc);
        ASSERT_TRUE(vc->searchField());
    }
    void TearDown() override {
        vc.reset();
        OrderScreensTest::TearDown();
    }

    KQSearchTextField& field() { return *vc->searchField(); }
    bool settled() {
        return testenv::runUntil([&] { return !vc->isSearching(); }) && (testenv::runUntilIdle(), true);
    }
    // Types the text as a person would and presses the Search key.
    void search(const std::string& text) {
        field().setText("");
        uitest::typeText(field(), text);
        uitest::pressReturn(field());
    }
    std::vector<std::string> searchesSent() const {
        std::vector<std::string> sent;
        for (const auto& r : sim->requestsTo(kSearchPath)) sent.push_back(r["params"].value("searchNum", "<none>"));
        return sent;
    }
    bool placeholderShown() const {
        KQLoadingHud* hud = vc->noticeHudIfMade();
        return hud && hud->status() == 4 && !hud->isHidden();
    }
    // Whether the keyword is drawn in the alert red in one of the frame's title lines.
    static bool marked(const MCOrderIndexCellFrame& frame, const std::string& keyword) {
        for (const auto& line : {frame.fMainTitleText(), frame.fSubTitleText()}) {
            if (!line) continue;
            const size_t at = line->string().find(keyword);
            if (at == std::string::npos) continue;
            const auto colour = line->attributesAtIndex(UTF16::length(line->string().substr(0, at))).foregroundColor;
            if (colour && colour->isEqual(*MCOrderIndexCellFrame::alertRedColor())) return true;
        }
        return false;
    }

    bool busyHudShown() const {
        for (ProgressHud* hud : uitest::findAll<ProgressHud>(*vc->view()))
            if (hud->isShown()) return true;
        return false;
    }

    std::shared_ptr<MCOrderSearchVC> vc;
};

TEST_F(MCOrderSearchVCTest, FindsOrdersByDeskAndByOrderNumberWithTheKeywordMarked) {
    EXPECT_EQ(field().placeholder(), std::optional<std::string>("输入“订单号”或“桌号”查询订单"));
    EXPECT_EQ(field().returnKeyType, UIReturnKeyType::Search);
    EXPECT_TRUE(searchesSent().empty()); // nothing until the Search key

    struct Case {
        std::string typed;
        std::vector<std::string> found;
        bool shownInTitle; // a desk heads the cell; an order number is not among its titles
    };
    const std::vector<Case> cases = {
        {"牡丹厅", {"201612140003", "201612130101"}, true}, // a desk, today's and yesterday's
        {"40", {"201612130300"}, true},                   // a desk number
        {"0209", {"201612130209"}, false},                // part of an order number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        search(c.typed);
        EXPECT_TRUE(hudShown("正在加载..."));
        EXPECT_FALSE(field().isEnabled()); // until the reply is handled
        ASSERT_TRUE(settled());
        EXPECT_TRUE(field().isEnabled());
        EXPECT_EQ(orderIds(vc->dataSource()), c.found);
        ASSERT_EQ(vc->tableView()->numberOfRowsInSection(0), static_cast<NSInteger>(c.found.size()));
        for (const auto& frame : vc->dataSource()) {
            EXPECT_EQ(frame->phoneKeyWord(), std::optional<std::string>(c.typed));
            EXPECT_EQ(marked(*frame, c.typed), c.shownInTitle) << frame->orderInfo()->orderId.value_or("");
        }
        EXPECT_FALSE(placeholderShown());
        EXPECT_EQ(searchesSent().back(), c.typed);
    }
    EXPECT_EQ(searchesSent().size(), cases.size());

    // Nothing found ("20"): no message, the placeholder.
    const size_t hudsBefore = uitest::hudTexts().size();
    search("99");
    ASSERT_TRUE(settled());
    EXPECT_TRUE(vc->dataSource().empty());
    EXPECT_TRUE(placeholderShown());
    EXPECT_EQ(vc->noticeHudIfMade()->empty().title, std::optional<std::string>("暂无数据"));
    const auto huds = uitest::hudTexts();
    EXPECT_TRUE(std::none_of(huds.begin() + static_cast<long>(hudsBefore), huds.end(),
                             [](const std::string& t) { return t == "获取数据失败..."; }));
}

TEST_F(MCOrderSearchVCTest, TypingStopsAtFourCharactersWhileAPasteIntoThreeIsTakenWhole) {
    // Typing: the fifth character is refused; deleting always works.
    EXPECT_EQ(uitest::typeText(field(), "201612"), 4);
    EXPECT_EQ(field().text(), "2016");
    uitest::deleteBackward(field());
    EXPECT_EQ(field().text(), "201");
    EXPECT_EQ(uitest::typeText(field(), "牡丹"), 1); // counted in characters, not bytes
    EXPECT_EQ(field().text(), "201牡");

    struct Paste {
        std::string before, pasted, after;
    };
    const std::vector<Paste> pastes = {
        {"", "2016121", "2016121"},        // into an empty field: taken whole
        {"201", "61213110209", "20161213110209"}, // into three characters: taken whole
        {"2016", "1", "2016"},             // into four: refused
        {"牡丹厅", "0", "牡丹厅0"},
    };
    for (const auto& p : pastes) {
        SCOPED_TRACE(p.before + " + " + p.pasted);
        field().setText(p.before);
        field().becomeFirstResponder();
        field().setSelectedRange(NSRange{UTF16::length(p.before), 0});
        field().insertText(p.pasted);
        EXPECT_EQ(field().text(), p.after);
    }

    // A long pasted order number is searched whole.
    field().setText("201");
    field().setSelectedRange(NSRange{3, 0});
    field().insertText("61213110209");
    uitest::pressReturn(field());
    ASSERT_TRUE(settled());
    EXPECT_EQ(searchesSent(), std::vector<std::string>{"20161213110209"});
    EXPECT_EQ(orderIds(vc->dataSource()), std::vector<std::string>{"201612130209"});
}

TEST_F(MCOrderSearchVCTest, EmptyFieldAsksForANumberAndAFailureShowsThePlaceholder) {
    search("牡丹厅");
    ASSERT_TRUE(settled());
    ASSERT_EQ(vc->dataSource().size(), 2u);

    // The Search key with an empty field: the rows go, a message, nothing sent.
    sim->clearRequests();
    field().setText("");
    uitest::pressReturn(field());
    EXPECT_TRUE(vc->dataSource().empty());
    EXPECT_EQ(vc->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(uitest::lastHudText(), "请输入订单号或桌号");
    testenv::advance(1.0);
    EXPECT_NEAR(uitest::lastHudDuration(), 0.75, 0.05);
    testenv::runUntilIdle();
    EXPECT_TRUE(searchesSent().empty());

    // A failed search: the HUD turns to the failure text, the notice says
    // the search failed (not 暂无数据); searching again finds the orders.
    sim->overridePath(kSearchPath, {{"returnCode", "99"}, {"times", 1}});
    search("8");
    ASSERT_TRUE(settled());
    EXPECT_EQ(uitest::lastHudText(), "获取数据失败...");
    EXPECT_TRUE(vc->dataSource().empty());
    KQLoadingHud* notice = vc->noticeHudIfMade();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->status(), 3);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->textLabel()->text(), "加载失败，请重新搜索");
    EXPECT_TRUE(field().isEnabled());
    search("8");
    ASSERT_TRUE(settled());
    EXPECT_FALSE(vc->dataSource().empty());
    EXPECT_TRUE(notice->isHidden());
}

TEST_F(MCOrderSearchVCTest, ALateReplyToAnOlderSearchIsDropped) {
    // The first search's reply is held back; a second search goes out and is
    // answered; then the first reply arrives.
    sim->overridePath(kSearchPath, {{"delayMs", 600000}, {"times", 1}});
    search("牡丹厅");
    ASSERT_TRUE(testenv::runUntil([&] { return searchesSent().size() == 1; }));
    // A status change searches again while the first search runs (the field
    // is disabled then, so this is how a second search starts).
    field().setText("40");
    NSNotificationCenter::defaultCenter().postNotificationName("MCOrderStatusChange");
    ASSERT_TRUE(testenv::runUntil([&] { return searchesSent().size() == 2; }));
    ASSERT_TRUE(testenv::runUntil([&] { return vc->dataSource().size() == 1; }));
    EXPECT_TRUE(vc->isSearching() == false);
    ASSERT_TRUE(busyHudShown()); // the first search's, still waiting
    sim->release();
    // The held reply arrives: its HUD goes, its rows are dropped.
    ASSERT_TRUE(testenv::runUntil([&] { return !busyHudShown(); }));
    testenv::runUntilIdle();
    EXPECT_EQ(orderIds(vc->dataSource()), std::vector<std::string>{"201612130300"});
    EXPECT_TRUE(field().isEnabled());
    EXPECT_EQ(searchesSent(), (std::vector<std::string>{"牡丹厅", "40"}));
}

TEST_F(MCOrderSearchVCTest, AnOrderActionSearchesAgainAndShowsTheNewState) {
    // Desk 7 has an order being eaten: "离店" finishes it, and the search
    // runs again with the same text.
    search("7");
    ASSERT_TRUE(settled());
    const auto before = orderIds(vc->dataSource());
    const auto it = std::find(before.begin(), before.end(), "201612140004");
    ASSERT_NE(it, before.end());
    const NSInteger row = it - before.begin();
    MCOrderIndexCell* cell = cellAt(*vc->tableView(), row);
    ASSERT_TRUE(cell);
    ASSERT_EQ(vc->dataSource()[static_cast<size_t>(row)]->fRightBtnTitleText(), "离店");
    sim->clearRequests();
    cell->rightBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    ASSERT_TRUE(testenv::runUntil([&] { return searchesSent().size() == 1; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(searchesSent(), std::vector<std::string>{"7"});
    EXPECT_EQ(sim->requestsTo("/order/entRockOver.action").size(), 1u);
    EXPECT_EQ(orderIds(vc->dataSource()), before); // each row once, not appended twice
    const auto& found = vc->dataSource()[static_cast<size_t>(row)];
    EXPECT_EQ(found->orderInfo()->status, std::optional<std::string>("06"));

    // With an empty field the status change sends the empty text.
    field().setText("");
    sim->clearRequests();
    NSNotificationCenter::defaultCenter().postNotificationName("MCOrderStatusChange");
    EXPECT_TRUE(vc->dataSource().empty());
    ASSERT_TRUE(settled());
    EXPECT_EQ(searchesSent(), std::vector<std::string>{""});
}

TEST_F(MCOrderSearchVCTest, RowsOpenTheDetailAndButtonsDifferFromTheList) {
    // A store without the "pay" function: "收款" still opens the collection.
    {
        auto account = MCAccount::currentAccount();
        auto& functions = *account->companyFunctionsRight;
        functions.erase(std::remove_if(functions.begin(), functions.end(),
                                       [](const auto& f) { return f->funType == "pay"; }),
                        functions.end());
        account->save();
    }
    search("12");
    ASSERT_TRUE(settled());
    ASSERT_FALSE(vc->dataSource().empty());

    // A row opens the detail with its order.
    const auto first = vc->dataSource().front()->orderInfo();
    vc->tableView()->selectRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0), false, UITableViewScrollPosition::None);
    vc->didSelectRowAtIndexPath(*vc->tableView(), NSIndexPath::indexPathForRow(0, 0));
    testenv::runUntilIdle();
    ASSERT_TRUE(topFake());
    EXPECT_EQ(topFake()->className(), "MCOrderDetailVC");
    EXPECT_EQ(topFake()->orderInfo, first);
    nav->popViewControllerAnimated(false);
    testenv::runUntilIdle();

    auto tapButton = [&](const std::string& title) -> bool {
        for (NSInteger row = 0; row < static_cast<NSInteger>(vc->dataSource().size()); ++row) {
            MCOrderIndexCell* cell = cellAt(*vc->tableView(), row);
            if (!cell) continue;
            if (UIButton* b = uitest::findButtonWithTitle(*cell, title)) {
                b->sendActionsForControlEvents(UIControlEventTouchUpInside);
                testenv::runUntilIdle();
                return true;
            }
        }
        return false;
    };
    struct Case {
        std::string button, screen;
    };
    for (const Case& c : std::vector<Case>{{"收款", "MCGatheringVC"}, {"打印厨房单", "MCPrintSettingVC"}}) {
        SCOPED_TRACE(c.button);
        if (!tapButton(c.button)) {
            ADD_FAILURE() << "no row shows " << c.button;
            continue;
        }
        ASSERT_TRUE(topFake());
        EXPECT_EQ(topFake()->className(), c.screen);
        nav->popViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
    EXPECT_NE(uitest::lastHudText(), "该商家尚未开通此功能");

    // With the printing part installed, the kitchen ticket goes to it.
    std::vector<std::string> printed;
    vc->kitchenTicketPrinter = [&](MCOrderSearchVC&, const std::shared_ptr<MCOrderInfo>& order) {
        printed.push_back(order->orderId.value_or(""));
    };
    ASSERT_TRUE(tapButton("打印厨房单"));
    EXPECT_EQ(printed.size(), 1u);
    EXPECT_EQ(nav->topViewController(), vc);
}

} // namespace
