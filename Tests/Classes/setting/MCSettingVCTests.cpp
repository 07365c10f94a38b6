// The boss's store-management screen against the store simulator: the rows
// by the store's functions, what the rows show, the desk switch, business
// hours through the picker, the footer and where each row leads (the
// new-order switch is in MCStoreSettingVCTests, with the staff's screen).

#include "Classes/core/MCAppDelegate.h"
#include "Classes/core/MCCompanySelectVC.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KTSettingCell.h"
#include "Classes/print/KQBLEManager.h"
#include "Classes/setting/MCAuthorManageVC.h"
#include "Classes/setting/MCSettingVC.h"
#include "Platform/Foundation/NSDateFormatter.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"

namespace {

// These paths serve both to override a reply and to find the recorded requests, so a test that
// replaces an answer and then counts the calls is talking about the same endpoint.
constexpr const char* kSettingVCActivityPath = "/web/catering/getReturnCouponActivityInfo.action";
constexpr const char* kSettingVCBalancePath = "/order/queryAccountJournal.action";
constexpr const char* kBaseInfoPath = "/web/catering/getStoreBaseInfo.action";
constexpr const char* kDeskPath = "/order/setDeskSwitchStatus.action";
constexpr const char* kHoursPath = "/order/setBusinessTime.action";

// Puts one MCSettingVC in a window over the simulated store. A test prepares the account and the
// simulator's replies first, then calls open(), because the screen sends its first requests while
// opening; the static helpers then read rows, HUD texts and storyboard requests. The account
// record and the simulator's store outlive a screen, so calling open() again shows what was really
// kept.
class SettingTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MCAppDelegate::registerStoryboards();
        // The storyboards are registered before this reset, and open() still expects "Setting" to
        // instantiate afterwards: the reset empties the list that asked() reads and leaves the
        // registrations usable.
        UIStoryboard::resetForTesting();
        ProgressHud::resetLogForTesting();
        ASSERT_TRUE(signInOneStoreBoss());
    }
    void TearDown() override {
        // A test that never called open() has no window. Where there is one, the root is detached
        // before the window is let go.
        if (window) window->setRootViewController(nullptr);
        window.reset();
        // FooterByCompaniesAndScreenHeight changes the size of this shared screen, which would
        // otherwise carry over into the next test's layout.
        UIScreen::mainScreen().resetForTesting();
    }

    // The screen as the boss home opens it, with its first requests answered.
    std::shared_ptr<MCSettingVC> open() {
        // A plain screen at the bottom of the stack lets the store screen be pushed, as it is from
        // the boss home, and gives it something to lie on.
        auto home = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(home);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        auto vc = std::dynamic_pointer_cast<MCSettingVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateInitialViewController());
        // ASSERT_TRUE needs a function returning void, so the failure is recorded here and null is
        // returned; callers that go on to use the screen check it with ASSERT_TRUE where they
        // guard against that.
        EXPECT_TRUE(vc);
        if (!vc) return nullptr;
        nav->pushViewController(vc, true);
        // The animated push gets its time first, then the replies are delivered, and a last short
        // step lets the screen act on them before a test reads its rows.
        testenv::advance(0.5);
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.1);
        return vc;
    }

    // Reads the first group of the model in order, not the cells, so comparing the result also
    // checks the order of the rows. With no group at all, at(0) throws.
    static std::vector<std::string> titles(MCSettingVC& vc) {
        std::vector<std::string> out;
        for (const auto& item : vc.settingGroups().at(0)->settingItems) out.push_back(item->title);
        return out;
    }
    // Finds the title in the first group and uses its position there as the row in section 0, so
    // model and table must agree in order. Null means that no item has the title or that the cell
    // is not a KTSettingCell. With two equal titles the first one wins.
    static std::shared_ptr<KTSettingCell> cell(MCSettingVC& vc, const std::string& title) {
        const auto& items = vc.settingGroups().at(0)->settingItems;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->title == title)
                return std::dynamic_pointer_cast<KTSettingCell>(
                    vc.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(static_cast<NSInteger>(i), 0)));
        return nullptr;
    }
    // A missing row gives "<no row>", so a test expecting an empty label cannot pass because the
    // row is absent. A label without a text and one with an empty text both give "".
    static std::string label(MCSettingVC& vc, const std::string& title) {
        auto c = cell(vc, title);
        return c ? c->labelView()->text().value_or("") : std::string("<no row>");
    }
    // Searches from the newest entry back, so a message shown twice gives the later one. An entry
    // matches by its text or by one of its texts, which lets a test find a HUD by a message other
    // than the one in its text field.
    static std::shared_ptr<ProgressHud::LogEntry> hudWithText(const std::string& text) {
        const auto& log = ProgressHud::log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if ((*it)->text == text || std::find((*it)->texts.begin(), (*it)->texts.end(), text) != (*it)->texts.end())
                return *it;
        return nullptr;
    }
    // Joins storyboard and identifier in the order of the requests since the last
    // UIStoryboard::resetForTesting(). A screen made without a storyboard leaves no entry.
    static std::vector<std::string> asked() {
        std::vector<std::string> out;
        for (const auto& r : UIStoryboard::requests()) out.push_back(r.storyboard + "/" + r.identifier);
        return out;
    }

    // Kept in the fixture because they must outlive open(): the window holds the navigation
    // controller, which holds the screen. Another open() replaces both.
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

TEST_F(SettingTest, RowsFollowTheStoresFunctions) {
    struct Case {
        const char* name;
        std::function<void(MCAccount&)> adjust;
        std::vector<std::string> rows;
    };
    // The list is copied: an initializer_list's array would be gone by the time the case runs.
    auto without = [](std::initializer_list<const char*> names) {
        // The removal compares funType at the top level only. Taking out "order" therefore takes
        // its subFunction list along, which is why the case without order also loses the printer
        // row.
        return [types = std::vector<std::string>(names.begin(), names.end())](MCAccount& a) {
            auto& fns = *a.companyFunctionsRight;
            for (const std::string& t : types)
                fns.erase(std::remove_if(fns.begin(), fns.end(), [t](const auto& f) { return f->funType == t; }), fns.end());
        };
    };
    // Eight rows are the full set. Without electronicMenu the new-order row goes and seven stay;
    // without order and pay only three are left; an order function with an empty subFunction loses
    // just the printer row.
    const std::vector<Case> cases = {
        {"every function", nullptr,
         {"返券活动", "授权管理", "菜品管理", "区分桌位", "有新订单时弹窗提示我", "打印机设置", "营业时间", "账户余额"}},
        {"no electronic menu", without({"electronicMenu"}),
         {"返券活动", "授权管理", "菜品管理", "区分桌位", "打印机设置", "营业时间", "账户余额"}},
        {"no order (so no ticket printing), no pay", without({"order", "pay"}), {"返券活动", "区分桌位", "营业时间"}},
        {"order without ticket printing",
         [](MCAccount& a) {
             // The order function itself stays and only its list is emptied, so this case
             // separates rows that need order from the one that needs a function below it.
             for (auto& f : *a.companyFunctionsRight)
                 if (f->funType == "order") f->subFunction = std::vector<std::shared_ptr<MCCompanyFunction>>{};
         },
         {"返券活动", "授权管理", "菜品管理", "区分桌位", "有新订单时弹窗提示我", "营业时间", "账户余额"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(loadStoreFunctions(c.adjust));
        // The simulator goes on recording from case to case. Without this the second case would
        // find two balance requests where one is expected.
        sim->clearRequests();
        auto vc = open();
        ASSERT_TRUE(vc);
        EXPECT_EQ(titles(*vc), c.rows);
        // The screen holds this item weakly, so it must have expired in exactly those cases whose
        // expected rows lack the printer.
        EXPECT_EQ(vc->printSettingItem.expired(), std::find(c.rows.begin(), c.rows.end(), "打印机设置") == c.rows.end());
        // The balance is asked for whether or not its row shows.
        ASSERT_EQ(sim->requestsTo(kSettingVCBalancePath).size(), 1u);
        EXPECT_EQ(sim->requestsTo(kSettingVCBalancePath)[0]["params"], Json({{"entId", "E1001"}, {"page", "1"}}));
        // Printer news without a printer row changes nothing and breaks nothing.
        NSNotificationCenter::defaultCenter().postNotificationName(KQBLEConnectionDidConnectedNotification, nullptr);
        EXPECT_EQ(titles(*vc), c.rows);
    }
}

TEST_F(SettingTest, RowsShowTheStoresSettingsHoursBalanceAndActivity) {
    ASSERT_TRUE(loadStoreFunctions());
    auto account = MCAccount::currentAccount();
    // The record starts with the opposite of what the store answers. The switch can then be on
    // only because the reply overruled the record, not because the record already said so.
    account->isDistinguishTable = false;
    account->entShortName = "鹭禾小馆";
    account->save();
    auto vc = open();
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->title(), std::optional<std::string>("店铺管理"));
    EXPECT_EQ(vc->headerBtn.lock()->currentTitleText(), "鹭禾小馆");
    EXPECT_EQ(label(*vc, "营业时间"), "09:00-22:00") << "from the store's base settings";
    // The reply has to reach two places, the row's switch and the account record, and the next
    // line checks the second.
    EXPECT_TRUE(uitest::present(cell(*vc, "区分桌位"), "cell(*vc, \"区分桌位\")").swithView()->isOn());
    EXPECT_TRUE(MCAccount::currentAccount()->isDistinguishTable) << "the store's switch is kept";
    EXPECT_EQ(MCAccount::currentAccount()->businessOpenTime, "09:00") << "the store's hours are kept in the record";
    EXPECT_EQ(MCAccount::currentAccount()->businessCloseTime, "22:00");
    EXPECT_EQ(label(*vc, "账户余额"), "¥179,381.82") << "the balance the account journal shows";
    // No printer is connected at this point, so this is the starting text that the two
    // notifications below change and restore.
    EXPECT_EQ(label(*vc, "打印机设置"), "未连接");
    EXPECT_EQ(label(*vc, "菜品管理"), "");

    // Printer news: a connection says so; a disconnection asks the print manager again.
    NSNotificationCenter::defaultCenter().postNotificationName(KQBLEConnectionDidConnectedNotification, nullptr);
    EXPECT_EQ(label(*vc, "打印机设置"), "已连接");
    NSNotificationCenter::defaultCenter().postNotificationName(KQBLEConnectionDidDisconnectedNotification, nullptr);
    EXPECT_EQ(label(*vc, "打印机设置"), "未连接");
}

TEST_F(SettingTest, BalanceAndActivityLabelsByReply) {
    ASSERT_TRUE(loadStoreFunctions());
    auto rule = [](const char* amount, const char* content, const char* id) {
        // The amounts are strings in the rule. In the label, amount comes first and couponContent
        // second: "100" and "10" give 满100元返10元.
        return Json{{"id", id}, {"amount", amount}, {"couponContent", content}, {"isDeleted", "0"}};
    };
    auto activity = [](const char* status, Json rules) {
        return Json{{"returnCode", "00"}, {"data", {{"status", status}, {"rules", rules}}}};
    };
    struct Case {
        const char* name;
        Json balance;
        Json activity;
        std::string balanceText;
        std::string activityText;
    };
    // The balance counts in fen, so 5 shows as 0.05. Zero and a missing amount give the same text,
    // whose yen sign is the full-width one, unlike the other amounts. An activity is described
    // only with status "1" and a single rule: two rules or status "0" leave the label empty. In
    // the last case the amount 5 is present, but the refusing returnCode keeps it off the row.
    const std::vector<Case> cases = {
        {"zero and one rule", {{"returnCode", "00"}, {"currentAmount", 0}}, activity("1", Json::array({rule("100", "10", "r1")})),
         "￥0.00", "满100元返10元"},
        {"no amount and two rules", {{"returnCode", "00"}}, activity("1", Json::array({rule("100", "10", "r1"), rule("200", "30", "r2")})),
         "￥0.00", ""},
        {"fen and a never-started activity", {{"returnCode", "00"}, {"currentAmount", 5}},
         activity("0", Json::array({rule("100", "10", "r1")})), "¥0.05", ""},
        {"both refused", {{"returnCode", "99"}, {"currentAmount", 5}}, {{"returnCode", "99"}}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An override without "times" goes on answering, so both are replaced before each open(),
        // which is when the screen asks.
        sim->overridePath(kSettingVCBalancePath, {{"json", c.balance}});
        sim->overridePath(kSettingVCActivityPath, {{"json", c.activity}});
        auto vc = open();
        ASSERT_TRUE(vc);
        // The rules are read back on the database's queue.
        testenv::runUntil([&] { return label(*vc, "返券活动") == c.activityText; });
        // The balance needs no wait of its own, as open() has already let the network go quiet;
        // only the activity takes the further way through the database.
        EXPECT_EQ(label(*vc, "账户余额"), c.balanceText);
        EXPECT_EQ(label(*vc, "返券活动"), c.activityText);
    }
}

TEST_F(SettingTest, BaseSettingsReplyWithoutHoursOrRefused) {
    ASSERT_TRUE(loadStoreFunctions());
    auto account = MCAccount::currentAccount();
    // These hours differ from the simulator's 09:00-22:00, so the row tells which source it used.
    account->businessOpenTime = "08:00";
    account->businessCloseTime = "20:00";
    account->isDistinguishTable = true;
    account->save();

    // A successful reply whose data has the desk switch but no businessTime. The row then shows a
    // bare dash, not the record's 08:00-20:00.
    sim->overridePath(kBaseInfoPath, {{"json", {{"returnCode", "00"}, {"data", {{"deskSwitchStatus", "0"}}}}}});
    auto vc = open();
    EXPECT_EQ(label(*vc, "营业时间"), "-");
    EXPECT_FALSE(uitest::present(cell(*vc, "区分桌位"), "cell(*vc, \"区分桌位\")").swithView()->isOn());
    // The accepted reply's "0" overrules the record, which was set to true above.
    EXPECT_FALSE(MCAccount::currentAccount()->isDistinguishTable);

    // The first reply has turned the flag off in the record, so it is set again for the refused
    // case. The hours are left alone on purpose: 08:00-20:00 below also shows that the reply
    // without hours did not erase them from the record.
    account = MCAccount::currentAccount();
    account->isDistinguishTable = true;
    account->save();
    sim->overridePath(kBaseInfoPath, {{"returnCode", "03"}});
    vc = open();
    EXPECT_EQ(label(*vc, "营业时间"), "08:00-20:00") << "the record's hours stay";
    EXPECT_TRUE(uitest::present(cell(*vc, "区分桌位"), "cell(*vc, \"区分桌位\")").swithView()->isOn());
}

TEST_F(SettingTest, DeskSwitchSavesOnlyAChangeAndRevertsWhenRefused) {
    ASSERT_TRUE(loadStoreFunctions());
    auto vc = open();
    auto sw = uitest::present(cell(*vc, "区分桌位"), "cell(*vc, \"区分桌位\")").swithView();
    ASSERT_TRUE(sw->isOn());

    // The state it already has: nothing is sent.
    sw->sendActionsForControlEvents(UIControlEventValueChanged);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo(kDeskPath).empty());

    // Refused: a second of "保存信息失败", the switch back on, nothing kept.
    sim->overridePath(kDeskPath, {{"returnCode", "99"}, {"times", 1}});
    // The tap turns the switch from on to off, which goes out as status "0".
    uitest::tap(*sw);
    ASSERT_TRUE(hudWithText("正在保存桌位区分信息，请稍候..."));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(sim->requestsTo(kDeskPath).size(), 1u);
    EXPECT_EQ(sim->requestsTo(kDeskPath)[0]["params"]["status"], "0");
    auto failed = hudWithText("保存信息失败");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->hideDelay, std::optional<double>(1.0));
    EXPECT_TRUE(uitest::present(cell(*vc, "区分桌位"), "cell(*vc, \"区分桌位\")").swithView()->isOn());
    EXPECT_TRUE(MCAccount::currentAccount()->isDistinguishTable);
    // The override answered in place of the store, so the store's own setting must still be "1".
    EXPECT_EQ(sim->state("/stores/E1001/settings/deskSwitchStatus"), "1");
    // Lets the failure message's one second run out before the switch is tapped again.
    testenv::advance(1.5);

    // Accepted: kept in the record, on the server and in the row.
    sw = uitest::present(cell(*vc, "区分桌位"), "cell(*vc, \"区分桌位\")").swithView();
    uitest::tap(*sw);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_FALSE(uitest::present(cell(*vc, "区分桌位"), "cell(*vc, \"区分桌位\")").swithView()->isOn());
    EXPECT_FALSE(MCAccount::currentAccount()->isDistinguishTable);
    // The item is checked as well as the cell: a row drawn again takes its state from the item and
    // would otherwise fall back to on.
    EXPECT_FALSE(vc->tableChooseFlagItem.lock()->switchIsOn);
    EXPECT_EQ(sim->state("/stores/E1001/settings/deskSwitchStatus"), "0");
    // The newest failure entry must still be the very object found after the first attempt. A
    // second failure would have added a later entry and given another pointer.
    EXPECT_FALSE(hudWithText("保存信息失败") != failed) << "no second failure";
}

TEST_F(SettingTest, BusinessHoursThroughTheWheelsOvernightAndReadBack) {
    ASSERT_TRUE(loadStoreFunctions());
    auto vc = open();
    // Asked through hasDatePicker(), so the check itself does not go through myDatePicker().
    EXPECT_FALSE(vc->hasDatePicker()) << "made on the first tap";
    uitest::tap(*MC_REQUIRE(cell(*vc, "营业时间")));
    ASSERT_TRUE(vc->hasDatePicker());
    auto picker = vc->myDatePicker();
    EXPECT_EQ(picker->view()->superview(), vc->view().get());
    EXPECT_EQ(picker->backContainerView->frame().size, CGSizeMake(375, 260));
    testenv::advance(0.3);
    ASSERT_TRUE(picker->showing);
    NSDateFormatter hm("HH:mm");
    EXPECT_EQ(hm.stringFromDate(picker->startTime->date()), "09:00") << "the hours the row shows";
    EXPECT_EQ(hm.stringFromDate(picker->endTime->date()), "22:00");

    // Refused: the label keeps its text and nothing is kept.
    sim->overridePath(kHoursPath, {{"returnCode", "99"}, {"times", 1}});
    uitest::tap(*picker->okButton);
    testenv::advance(0.3);
    // The picker closes on the tap and does not wait for the answer, which is delivered only by
    // the next line.
    EXPECT_FALSE(picker->showing);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_TRUE(hudWithText("保存信息失败"));
    EXPECT_EQ(hudWithText("保存信息失败")->hideDelay, std::optional<double>(1.0));
    EXPECT_EQ(label(*vc, "营业时间"), "09:00-22:00");
    EXPECT_EQ(MCAccount::currentAccount()->businessOpenTime, "09:00") << "the store's, not the refused choice";
    EXPECT_EQ(MCAccount::currentAccount()->businessCloseTime, "22:00");
    testenv::advance(1.5);

    // 22:00 to 02:00 goes out as chosen.
    uitest::tap(*MC_REQUIRE(cell(*vc, "营业时间")));
    testenv::advance(0.3);
    // Component 0 holds the hours and one row is one hour: 09:00 plus 13 rows gives 22:00.
    picker->startTime->pickerView()->scrollComponentByRows(0, 13);
    // Twenty rows back take the closing wheel from 22:00 to 02:00. Closing before opening is a
    // valid choice and must not be swapped or refused.
    picker->endTime->pickerView()->scrollComponentByRows(0, -20);
    uitest::tap(*picker->okButton);
    EXPECT_TRUE(hudWithText("正在保存营业时间，请稍候..."));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    // The refused request is still in the list, so the last one is the save under test.
    EXPECT_EQ(sim->requestsTo(kHoursPath).back()["params"], Json({{"openTime", "22:00"}, {"closeTime", "02:00"}}));
    EXPECT_EQ(label(*vc, "营业时间"), "22:00-02:00");
    EXPECT_EQ(MCAccount::currentAccount()->businessOpenTime, "22:00");
    EXPECT_EQ(MCAccount::currentAccount()->businessCloseTime, "02:00");
    EXPECT_TRUE(picker->view()->isHidden());

    // The wheels open on the saved hours, and a new screen reads them back from the server.
    uitest::tap(*MC_REQUIRE(cell(*vc, "营业时间")));
    EXPECT_EQ(hm.stringFromDate(picker->startTime->date()), "22:00");
    EXPECT_EQ(hm.stringFromDate(picker->endTime->date()), "02:00");
    testenv::advance(0.3);
    // The picker is put away through its cover, not through okButton, before another screen is
    // opened.
    uitest::tapAt(*picker->coverBtn, CGPointMake(100, 40));
    testenv::advance(0.4);
    // A second screen in a new window loads its settings afresh, so the hours it shows have been
    // through the store and back.
    auto again = open();
    EXPECT_EQ(label(*again, "营业时间"), "22:00-02:00");
}

// A refused save after the wheels were turned to other hours: the row and
// the account record keep the old hours, not the refused choice.
TEST_F(SettingTest, ARefusedSaveAfterTurningTheWheelsKeepsTheOldHours) {
    ASSERT_TRUE(loadStoreFunctions());
    auto vc = open();
    uitest::tap(*MC_REQUIRE(cell(*vc, "营业时间")));
    auto picker = vc->myDatePicker();
    ASSERT_TRUE(picker);
    testenv::advance(0.3);
    picker->startTime->pickerView()->scrollComponentByRows(0, 13);
    picker->endTime->pickerView()->scrollComponentByRows(0, -20);
    // The refusal is in place before the OK tap, since that tap starts the save.
    sim->overridePath(kHoursPath, {{"returnCode", "99"}, {"times", 1}});
    uitest::tap(*picker->okButton);
    testenv::advance(0.3);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(sim->requestsTo(kHoursPath).size(), 1u);
    // Proves that the turned hours really went out. Without it the unchanged row below could
    // merely mean that the wheels had never moved.
    EXPECT_EQ(sim->requestsTo(kHoursPath)[0]["params"], Json({{"openTime", "22:00"}, {"closeTime", "02:00"}}))
        << "the wheels were turned";
    EXPECT_TRUE(hudWithText("保存信息失败"));
    EXPECT_EQ(label(*vc, "营业时间"), "09:00-22:00");
    EXPECT_EQ(MCAccount::currentAccount()->businessOpenTime, "09:00");
    EXPECT_EQ(MCAccount::currentAccount()->businessCloseTime, "22:00");
    testenv::advance(1.5);
    // The one-time refusal is used up and it never changed the store, so a new screen still reads
    // 09:00-22:00.
    auto again = open();
    EXPECT_EQ(label(*again, "营业时间"), "09:00-22:00");
}

// The wheels open on the hours the row shows, whichever reply gave them, so
// turning one wheel sends the other as the row showed it.
TEST_F(SettingTest, WheelsOpenOnTheHoursTheRowShows) {
    ASSERT_TRUE(loadStoreFunctions());
    // These hours match neither the record's 08:00-20:00 nor the simulator's own, so the row and
    // the wheels show which source was taken.
    const Json storeHours = {{"returnCode", "00"},
                             {"data", {{"deskSwitchStatus", "1"}, {"businessTime", {{"openTime", "10:30"}, {"closeTime", "21:30"}}}}}};
    const Json withoutHours = {{"returnCode", "00"}, {"data", {{"deskSwitchStatus", "1"}}}};
    // A half-filled businessTime. The row shows "07:30-" and the closing wheel falls back to
    // 18:00, while the record keeps both of its old hours.
    const Json openingOnly = {{"returnCode", "00"},
                              {"data", {{"deskSwitchStatus", "1"}, {"businessTime", {{"openTime", "07:30"}}}}}};
    struct Case {
        const char* name;
        std::optional<Json> reply;                // nullopt: the simulator's own (E1001: 09:00-22:00)
        std::optional<std::string> recordOpen, recordClose;
        std::string row;                          // what the row shows
        std::string wheels;                       // where the wheels open
        Json sent;                                // after the closing wheel went one hour back
        std::optional<std::string> keptOpen;      // the record's opening time once the screen loaded
    };
    // A time missing from the reply opens its wheel at 09:00 or 18:00, even when the record has
    // one. The record counts only when the settings are refused, and then only as a pair: 08:00
    // with an empty closing time gives an empty row and both defaults. The case using the
    // simulator's own reply has to stay first, because every case saves hours to the store; after
    // the first one it would answer 09:00-21:00.
    const std::vector<Case> cases = {
        {"the store's hours, a record without any", std::nullopt, std::nullopt, std::nullopt, "09:00-22:00", "09:00 22:00",
         {{"openTime", "09:00"}, {"closeTime", "21:00"}}, "09:00"},
        {"the store's hours over other hours of the record", storeHours, "08:00", "20:00", "10:30-21:30", "10:30 21:30",
         {{"openTime", "10:30"}, {"closeTime", "20:30"}}, "10:30"},
        {"a reply without hours", withoutHours, "08:00", "20:00", "-", "09:00 18:00",
         {{"openTime", "09:00"}, {"closeTime", "17:00"}}, "08:00"},
        {"a reply with the opening time only", openingOnly, "08:00", "20:00", "07:30-", "07:30 18:00",
         {{"openTime", "07:30"}, {"closeTime", "17:00"}}, "08:00"},
        {"the settings refused: the record's hours", Json{{"returnCode", "03"}}, "08:00", "20:00", "08:00-20:00",
         "08:00 20:00", {{"openTime", "08:00"}, {"closeTime", "19:00"}}, "08:00"},
        {"the settings refused, a record without hours", Json{{"returnCode", "03"}}, std::nullopt, std::nullopt, "",
         "09:00 18:00", {{"openTime", "09:00"}, {"closeTime", "17:00"}}, std::nullopt},
        {"the settings refused, a record with the opening time only", Json{{"returnCode", "03"}}, "08:00", "", "",
         "09:00 18:00", {{"openTime", "09:00"}, {"closeTime", "17:00"}}, "08:00"},
    };
    NSDateFormatter hm("HH:mm");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto account = MCAccount::currentAccount();
        // Set anew for each case, since the save at the end of the previous one went into the
        // record too.
        account->businessOpenTime = c.recordOpen;
        account->businessCloseTime = c.recordClose;
        account->save();
        if (c.reply)
            sim->overridePath(kBaseInfoPath, {{"json", *c.reply}});
        else
            sim->clearOverride(kBaseInfoPath);
        // Leaves exactly one hours request to be found after this case's save.
        sim->clearRequests();
        auto vc = open();
        ASSERT_TRUE(vc);
        EXPECT_EQ(label(*vc, "营业时间"), c.row);
        // Only a reply with both times is taken into the record. With the opening time alone the
        // row shows 07:30, yet the record still says 08:00.
        EXPECT_EQ(MCAccount::currentAccount()->businessOpenTime, c.keptOpen);

        uitest::tap(*MC_REQUIRE(cell(*vc, "营业时间")));
        testenv::advance(0.3);
        auto picker = vc->myDatePicker();
        ASSERT_TRUE(picker->showing);
        EXPECT_EQ(hm.stringFromDate(picker->startTime->date()) + " " + hm.stringFromDate(picker->endTime->date()), c.wheels);
        // One wheel is moved by one hour and the other left alone, so the request shows whether
        // the untouched wheel sends what the row showed: 10:30-21:30 becomes 10:30 and 20:30.
        picker->endTime->pickerView()->scrollComponentByRows(0, -1);
        uitest::tap(*picker->okButton);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        ASSERT_EQ(sim->requestsTo(kHoursPath).size(), 1u);
        EXPECT_EQ(sim->requestsTo(kHoursPath)[0]["params"], c.sent);
        // The expected row text is built from the request, opening time first, and serves again
        // for the wheels below.
        const std::string saved = c.sent["openTime"].get<std::string>() + "-" + c.sent["closeTime"].get<std::string>();
        EXPECT_EQ(label(*vc, "营业时间"), saved);

        // Opened again, the wheels stand on what was saved.
        uitest::tap(*MC_REQUIRE(cell(*vc, "营业时间")));
        testenv::advance(0.3);
        EXPECT_EQ(hm.stringFromDate(picker->startTime->date()) + "-" + hm.stringFromDate(picker->endTime->date()), saved);
        uitest::tapAt(*picker->coverBtn, CGPointMake(100, 40));
        testenv::advance(0.4);
    }
}

// Goes through the rows that lead to another screen, using the storyboard requests as evidence of
// where a tap went, and returns to the same store screen after each. The header and the footer's
// about button follow the same way.
TEST_F(SettingTest, EachRowOpensItsScreen) {
    ASSERT_TRUE(loadStoreFunctions());
    auto vc = open();
    struct Case {
        const char* row;
        std::string asked;  // "" for a screen made directly
    };
    const std::vector<Case> cases = {
        {"返券活动", "Setting/MCReturnCouponSettingVC"},
        {"授权管理", ""},
        {"菜品管理", "dish/MCDishMainVC"},
        {"打印机设置", "print/MCPrintSettingIndexVC"},
        {"账户余额", "Setting/MCAccountBalanceVC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Cleared for each row, so the first request found belongs to this tap and not to the row
        // before.
        UIStoryboard::resetForTesting();
        uitest::tap(*MC_REQUIRE(cell(*vc, c.row)));
        testenv::advance(0.5);
        if (!c.asked.empty()) {
            ASSERT_FALSE(asked().empty());
            // Only the first request is compared, so a further storyboard request by the opened
            // screen would not matter.
            EXPECT_EQ(asked().front(), c.asked);
        } else {
            EXPECT_TRUE(asked().empty());
            // This screen is made directly and leaves no storyboard entry, so its type on top of
            // the stack is checked instead.
            EXPECT_TRUE(std::dynamic_pointer_cast<MCAuthorManageVC>(nav->topViewController()));
        }
        // The next tap needs the store screen on top again. The pop is skipped when nothing was
        // pushed over it.
        if (nav->topViewController() != vc) nav->popToViewController(vc, false);
        testenv::advance(0.5);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    }

    // The header leads to the store information, the footer to about.
    UIStoryboard::resetForTesting();
    uitest::tap(*vc->headerBtn.lock());
    testenv::advance(0.5);
    if (nav->topViewController() != vc) nav->popToViewController(vc, false);
    testenv::advance(0.5);
    // About lies under the visible rows: the finger drags the table up to reach it.
    auto table = vc->tableView();
    const CGRect tb = table->bounds();
    // A scroll view's bounds start at its scroll offset, so both points are counted from the
    // origin. The drag runs from 20 points above the lower edge to 20 below the upper one, which
    // moves the content up.
    uitest::pan(*table, CGPointMake(CGRectGetMidX(tb), tb.origin.y + tb.size.height - 20),
                CGPointMake(CGRectGetMidX(tb), tb.origin.y + 20));
    // Gives the table time to come to rest, so the button is not tapped while it is still moving.
    testenv::advance(2.0);
    EXPECT_LE(CGRectGetMaxY(table->frame()), CGRectGetMaxY(vc->view()->bounds())) << "the list ends on the screen";
    // The result of the tap is compared with the button itself, so a touch taken by some other
    // view fails here.
    EXPECT_EQ(uitest::tap(*vc->aboutButton()), vc->aboutButton());
    EXPECT_EQ(asked(), (std::vector<std::string>{"Setting/MCCompanyInfoVC", "Setting/MCAboutVC"}));
}

TEST_F(SettingTest, FooterByCompaniesAndScreenHeight) {
    struct Case {
        CGSize screen;
        int companies;
        double footerHeight;
        double signOutY;
    };
    // The footer takes what is left of the screen after 373 and 44: 667 leaves 250. Less than 155
    // is replaced by 200, so 572 keeps its 155, while 571 leaves 154 and 480 leaves 63, and both
    // become 200. A second company moves sign-out from 50 down to 110 to make room for the company
    // switch.
    const std::vector<Case> cases = {
        {CGSizeMake(375, 667), 1, 667 - 373 - 44, 50},
        {CGSizeMake(375, 667), 2, 667 - 373 - 44, 110},
        {CGSizeMake(320, 480), 0, 200, 50},  // 480 - 373 - 44 is under 155
        {CGSizeMake(375, 572), 1, 155, 50},  // just 155: kept
        {CGSizeMake(375, 571), 1, 200, 50},  // one under
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.height) + " with " + std::to_string(c.companies));
        // The footer is laid out from the screen's height, so the size has to be set before
        // open().
        UIScreen::mainScreen().setSize(c.screen);
        auto account = MCAccount::currentAccount();
        std::vector<std::shared_ptr<MCBossCompany>> list;
        // Empty records are enough, because the footer depends on how many companies there are and
        // not on what they contain.
        for (int i = 0; i < c.companies; ++i) list.push_back(std::make_shared<MCBossCompany>());
        account->severalCompanyInfos = list;
        account->save();
        auto vc = open();
        auto footer = vc->tableView()->tableFooterView();
        ASSERT_TRUE(footer);
        EXPECT_DOUBLE_EQ(footer->frame().size.height, c.footerHeight);
        EXPECT_EQ(vc->changeCompanyButton()->isHidden(), c.companies < 2);
        EXPECT_DOUBLE_EQ(vc->signOutButton()->frame().origin.y, c.signOutY);
        // The about button hangs 30 points above the footer's lower edge: at 220 in a footer of
        // 250, at 125 in one of 155.
        EXPECT_DOUBLE_EQ(vc->aboutButton()->frame().origin.y, c.footerHeight - 30);
        EXPECT_EQ(vc->aboutButton()->currentTitleText(), " 关于鹭禾商家");
        EXPECT_TRUE(uitest::findViewWithText(*footer, BuildSettings::hotline()));
        EXPECT_TRUE(uitest::findViewWithText(*footer, "客服热线:"));
    }
}

TEST_F(SettingTest, HotlineDialsAndCompanySwitchListsTheBossesStores) {
    auto account = MCAccount::currentAccount();
    // Two companies are the least that show the company switch tapped at the end of this test.
    account->severalCompanyInfos = std::vector<std::shared_ptr<MCBossCompany>>{std::make_shared<MCBossCompany>(),
                                                                               std::make_shared<MCBossCompany>()};
    account->save();
    auto vc = open();
    // The application object is shared, so the test compares with the count before the tap and
    // does not assume an empty list.
    const auto before = UIApplication::sharedApplication().openedURLs().size();
    uitest::tap(*vc->hotlineButton());
    ASSERT_EQ(UIApplication::sharedApplication().openedURLs().size(), before + 1);
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs().back(), "tel:" + BuildSettings::hotlineDial());
    EXPECT_TRUE(vc->callPhone.lock());

    // On the desktop the number is shown over the screen; the person closes it to go on.
    auto popup = UIApplication::sharedApplication().phoneNumberPopup();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(uitest::findViewWithText(*popup, BuildSettings::hotline()));
    auto* close = uitest::findButtonWithTitle(*popup, "知道了");
    ASSERT_TRUE(close);
    // The popup lies over the screen and has to go before the company switch below can be tapped.
    uitest::tap(*close);
    EXPECT_FALSE(popup->superview()) << "the number is closed";

    EXPECT_EQ(uitest::tap(*vc->changeCompanyButton()), vc->changeCompanyButton());
    testenv::advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<MCCompanySelectVC>(nav->topViewController()));
}

TEST_F(SettingTest, SignOutTellsTheServerAndSignsOutWhateverItAnswers) {
    // The accepted round runs first on the sign-in made by SetUp. It ends signed out, so the
    // refused round has to sign in again before its screen can be opened.
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "accepted");
        if (refused) {
            ASSERT_TRUE(signInOneStoreBoss());
            // A plain HTTP failure instead of a returnCode, which leaves the screen no reply body
            // to read success from.
            sim->overridePath("/lhmc/staffLoginOut.action", {{"status", 500}});
        }
        // The fixture's counter runs on across both rounds, and each must add exactly one.
        signouts = 0;
        auto vc = open();
        sim->clearRequests();
        uitest::tap(*vc->signOutButton());
        EXPECT_TRUE(hudWithText("正在退出登录，请稍候..."));
        // Nothing has been delivered yet at this point, so a sign-out counted here would have come
        // from the tap and not from the answer.
        EXPECT_EQ(signouts, 0) << "only once the server answered";
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_EQ(sim->requestsTo("/lhmc/staffLoginOut.action").size(), 1u);
        EXPECT_EQ(sim->requestsTo("/lhmc/staffLoginOut.action")[0]["params"]["product"], "lhmc");
        EXPECT_EQ(signouts, 1);
        EXPECT_EQ(MCAccount::currentAccount()->loginType, 0);
    }
}


// A change answered after the screen has gone (a new root took the window
// while the reply was held) still reaches the account record: the screen's
// own part is what is dropped.
TEST_F(SettingTest, AChangeAnsweredAfterTheScreenWentStillReachesTheAccount) {
    // One case is one change: start makes it through the screen's own controls, path names the
    // request whose reply is held back, and expectKept reads only the account, since no screen is
    // left to ask.
    struct Case {
        const char* name;
        const char* path;
        std::function<void(MCSettingVC&)> start;
        std::function<void()> expectKept;
    };
    const std::vector<Case> cases = {
        {"desk switch", kDeskPath,
         [](MCSettingVC& vc) { uitest::tap(*uitest::present(cell(vc, "区分桌位"), "desk row").swithView()); },
         [] { EXPECT_FALSE(MCAccount::currentAccount()->isDistinguishTable); }},
        {"business hours", kHoursPath,
         [](MCSettingVC& vc) {
             uitest::tap(*MC_REQUIRE(cell(vc, "营业时间")));
             testenv::advance(0.3);
             auto picker = vc.myDatePicker();
             // The same turns as in the other hours tests: 09:00 to 22:00 and 22:00 to 02:00, both
             // different from the old hours, so the record cannot match by chance.
             picker->startTime->pickerView()->scrollComponentByRows(0, 13);
             picker->endTime->pickerView()->scrollComponentByRows(0, -20);
             uitest::tap(*picker->okButton);
         },
         [] {
             EXPECT_EQ(MCAccount::currentAccount()->businessOpenTime, "22:00");
             EXPECT_EQ(MCAccount::currentAccount()->businessCloseTime, "02:00");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended with a reset simulator, so the account and its functions are
        // loaded again.
        ASSERT_TRUE(signInOneStoreBoss());
        ASSERT_TRUE(loadStoreFunctions());
        auto vc = open();
        ASSERT_TRUE(vc);
        // The desk case expects false at the end, which proves something only if the flag is true
        // now.
        ASSERT_TRUE(MCAccount::currentAccount()->isDistinguishTable);
        // Holds the one reply back for three seconds, longer than the half second in which the
        // screen is taken down.
        sim->overridePath(c.path, {{"delayMs", 3000}, {"times", 1}});
        c.start(*vc);
        // Waits for the request to be recorded, not answered. Taking the screen down earlier could
        // mean that the change was never sent.
        ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(c.path).empty(); }));

        // Three owners have to let go: this local pointer, the window through its root, and the
        // fixture's nav. Missing one would keep the screen alive and the test would no longer
        // cover a late reply.
        std::weak_ptr<MCSettingVC> weak = vc;
        vc.reset();
        window->setRootViewController(std::make_shared<MCBaseVC>());
        nav.reset();
        testenv::advance(0.5);
        // This also shows that the pending request does not hold the screen itself.
        ASSERT_TRUE(weak.expired()) << "the screen is really gone";

        // The held reply is let through only now, with the screen already gone.
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        c.expectKept();
        // Undoes the change in the simulated store, so the next case starts again from the desk
        // switch on and 09:00-22:00.
        sim->reset();
    }
}

} // namespace
