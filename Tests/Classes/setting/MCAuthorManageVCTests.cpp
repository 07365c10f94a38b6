// The boss's list of authorised devices against the store simulator: the
// header by screen, the rows and their right icons, empty and failed lists,
// renaming and changing rights through the edit dialog, removing after the
// confirmation, and the dialog kept above the keyboard.

#include "Classes/core/MCAlertView.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/setting/MCAuthorManageVC.h"
#include "Classes/setting/MCBossAuthManager.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"

namespace {

// Drives the authorised-device screen the way a user would and compares what it shows, what it
// sends and how often it reloads. The fixture signs in a boss with one store, and open() pushes
// the screen onto a fresh window and waits for the first list to arrive. Replies come from the
// simulator's own store unless a test overrides a path, which has to happen before the request it
// is meant for. Time is simulated, so a tap is followed by testenv::advance for animations and
// runNetworkUntilQuiet for traffic before results are read. Popups are attached to the window and
// HUDs are logged globally, so the fixture clears both between tests.
constexpr const char* kListPath = "/lhmc/authDeviceList.action";
constexpr const char* kUpdatePath = "/lhmc/updateAuth.action";
constexpr const char* kRemovePath = "/lhmc/cancelAuth.action";
// Compared with the authId of the update and removal requests, so it has to be the id the
// simulator gives that device.
constexpr const char* kKitchenId = "9C3E5A7B1D2F4E6A8B0C2D4E6F8A1B3C";  // 后厨平板 of the demo store

// One record of the list reply. Rights are the strings "1" for granted and "0" for not granted, in
// the order verify, return, orders, which is also the order of the dialog's three boxes and of the
// icons.
Json device(const char* id, const char* name, const char* verify, const char* ret, const char* order) {
    return {{"id", id}, {"deviceName", name}, {"deviceModel", "iPhone"}, {"verifyCouponRight", verify},
            {"returnCouponRight", ret}, {"orderRight", order}};
}

// Holds the window and the navigation controller as members so that the screen stays on display
// after open() returns.
class AuthorManageTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The manager and the HUD log outlive a single test, so both are reset before signing in;
        // otherwise a test could find devices or messages left by the one before it.
        MCBossAuthManager::resetForTesting();
        ProgressHud::resetLogForTesting();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // signed-in boss.
        ASSERT_TRUE(signInOneStoreBoss());
    }
    void TearDown() override {
        // An open dialog is a subview of the window, so it is told to hide while the window still
        // exists.
        NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification);
        // The window is null when the test stopped before open(). Taking the root controller out
        // first detaches the screens before the window goes.
        if (window) window->setRootViewController(nullptr);
        window.reset();
        // Some tests change the size of the shared screen, and the next test expects the default
        // one.
        UIScreen::mainScreen().resetForTesting();
    }

    // Screen size and list overrides must be set before this call, because the screen is laid out
    // and the first list fetched here. It may be called repeatedly in one test; each call replaces
    // the previous window and navigation controller.
    std::shared_ptr<MCAuthorManageVC> open() {
        auto home = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(home);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        auto vc = std::make_shared<MCAuthorManageVC>();
        nav->pushViewController(vc, true);
        // The first wait lets the push finish, the network run then delivers the list, and the
        // second wait lets the resulting HUD and table changes settle.
        testenv::advance(0.5);
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        return vc;
    }
    // The row's cell; a row that is not there fails the test.
    std::shared_ptr<MCAuthorManageCell> row(MCAuthorManageVC& vc, NSInteger i) {
        auto& table = uitest::present(vc.allAuthorizedDevicesTableView.lock(), "the device list");
        // The cast gives null both for a missing cell and for a cell of another class, so one
        // check covers the two.
        auto cell = std::dynamic_pointer_cast<MCAuthorManageCell>(table.cellForRowAtIndexPath(NSIndexPath::indexPathForRow(i, 0)));
        if (!cell) throw std::runtime_error("no cell in row " + std::to_string(i));
        return cell;
    }
    // The row of the device of that name, or none when the list has no such device.
    std::shared_ptr<MCAuthorManageCell> rowNamed(MCAuthorManageVC& vc, const std::string& name) {
        // The index in the model is used as the row number, which relies on a single section
        // listing the devices in model order. With duplicate names the first one wins.
        for (std::size_t i = 0; i < vc.allAuthorizedDevices().size(); ++i)
            if (vc.allAuthorizedDevices()[i]->deviceName == name) return row(vc, static_cast<NSInteger>(i));
        return nullptr;
    }
    // The same, for a device that must be listed.
    std::shared_ptr<MCAuthorManageCell> listedRow(MCAuthorManageVC& vc, const std::string& name) {
        auto cell = rowNamed(vc, name);
        // Callers dereference the result at once, so a missing device is reported by name instead
        // of ending in a null access.
        if (!cell) throw std::runtime_error("no row for the device " + name);
        return cell;
    }
    // The images of the shown right icons, left to right, by name.
    static std::vector<std::string> icons(MCAuthorManageCell& cell) {
        std::vector<std::string> out;
        // Must stay in the same order as the cell's rightsImageArray, since the two are matched by
        // index.
        const std::vector<std::string> names = {"check_coupon_icon", "return_coupon_icon", "order_icon_2"};
        for (const auto& view : cell.rightsImageViewArray) {
            if (view->isHidden()) continue;
            for (std::size_t i = 0; i < 3; ++i)
                if (view->image() == cell.rightsImageArray[i]) out.push_back(names[i]);
        }
        return out;
    }
    // Searches from the newest entry back, because the same text can be logged more than once and
    // the tests want the latest. Null means the text was not shown since the log was last reset.
    static std::shared_ptr<ProgressHud::LogEntry> hudWithText(const std::string& text) {
        const auto& log = ProgressHud::log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if ((*it)->text == text) return *it;
        return nullptr;
    }
    // Counts from the start of the test, including the request made by open(), so tests compare it
    // with a count taken just before the action.
    std::size_t listRequests() const { return sim->requestsTo(kListPath).size(); }

    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

TEST_F(AuthorManageTest, HeaderFollowsTheScreenClass) {
    // The expected header height and the top of the logo for one screen size.
    struct Case {
        CGSize screen;
        double height, logoTop;
    };
    // The two largest screens share one layout, so the header stops growing at 165.
    for (const Case& c : {Case{CGSizeMake(320, 480), 140, 9}, Case{CGSizeMake(320, 568), 150, 20},
                          Case{CGSizeMake(375, 667), 165, 25}, Case{CGSizeMake(414, 736), 165, 25}}) {
        SCOPED_TRACE(c.screen.height);
        // Set before open() so that the views are built for this size.
        UIScreen::mainScreen().setSize(c.screen);
        auto vc = open();
        EXPECT_EQ(vc->title(), std::optional<std::string>("授权管理"));
        EXPECT_DOUBLE_EQ(vc->upLogoView->frame().size.height, c.height);
        EXPECT_DOUBLE_EQ(vc->lhLogoImageView->frame().origin.y, c.logoTop);
        // The description ends 8 points above the bottom of the header: at 132 for height 140, 142
        // for 150 and 157 for 165.
        EXPECT_DOUBLE_EQ(CGRectGetMaxY(vc->authorDescriptionLabel->frame()), c.height - 8);
        EXPECT_EQ(vc->authorDescriptionLabel->text(), "授权以下设备使用鹭禾商家");
        EXPECT_EQ(vc->lhLogoLabel->text(), "鹭禾商家");
        // As the table's header view it scrolls together with the rows.
        EXPECT_EQ(vc->allAuthorizedDevicesTableView.lock()->tableHeaderView(), vc->upLogoView);
    }
}

TEST_F(AuthorManageTest, RowsShowNamesAndTheGrantedRightsPackedLeft) {
    // The mixes include devices lacking the first right, the first two, or all three, which are
    // the ones where later icons have to move left.
    sim->overridePath(kListPath, {{"json", {{"returnCode", "00"},
                                            {"data", {device("a", "全能", "1", "1", "1"), device("b", "收银", "0", "1", "1"),
                                                      device("c", "后厨", "0", "0", "1"), device("d", "闲置", "0", "0", "0"),
                                                      device("e", "验券机", "1", "0", "0")}}}}});
    auto vc = open();
    EXPECT_TRUE(uitest::isShown(*vc->allAuthorizedDevicesTableView.lock()));
    EXPECT_TRUE(uitest::isShown(*vc->upLogoView));
    // The empty-list test expects 4 here, when the placeholder is up.
    EXPECT_EQ(vc->noticeHud()->status(), 1);
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"全能", {"check_coupon_icon", "return_coupon_icon", "order_icon_2"}},
        {"收银", {"return_coupon_icon", "order_icon_2"}},
        {"后厨", {"order_icon_2"}},
        {"闲置", {}},
        {"验券机", {"check_coupon_icon"}},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        auto cell = row(*vc, static_cast<NSInteger>(i));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->deviceNameLabel->text(), expected[i].first);
        EXPECT_EQ(icons(*cell), expected[i].second);
        // Packed: the first shown icon sits in the first place.
        if (!expected[i].second.empty()) {
            // icons() cannot see a gap, because a hidden first view followed by two shown ones
            // reads the same as two shown ones and a hidden third. This check tells the two apart.
            EXPECT_FALSE(cell->rightsImageViewArray[0]->isHidden());
        }
        EXPECT_EQ(cell->modifyButton->currentTitleText(), "修改");
        EXPECT_EQ(cell->removeButton->currentTitleText(), "踢出");
        // The last row's line runs the full width, the others are inset.
        ASSERT_TRUE(cell->separatorLine());
        EXPECT_DOUBLE_EQ(cell->separatorLine()->frame().origin.x, i + 1 == expected.size() ? 0 : 10);
    }
}

// A device's name is as high as its text and sits clear of the rights icons
// and the buttons on every screen width; a short name shows whole.
TEST_F(AuthorManageTest, NamesStayClearOfTheRightsIconsAndTheButtons) {
    // The middle name is too long for the space left beside three icons; the others are short, one
    // with three icons and one with a single icon.
    sim->overridePath(kListPath, {{"json", {{"returnCode", "00"},
                                            {"data", {device("a", "收银台", "1", "1", "1"),
                                                      device("b", "二楼包间左手边那台点菜用的平板电脑", "1", "1", "1"),
                                                      device("c", "后厨", "0", "0", "1")}}}}});
    for (const CGSize screen : {CGSizeMake(320, 568), CGSizeMake(375, 667), CGSizeMake(414, 736)}) {
        SCOPED_TRACE(screen.width);
        UIScreen::mainScreen().setSize(screen);
        auto vc = open();
        // Layout is deferred, so it is forced here and again on the cell; otherwise the frames
        // compared below could be stale.
        vc->allAuthorizedDevicesTableView.lock()->layoutIfNeeded();
        for (NSInteger i = 0; i < 3; ++i) {
            auto cell = row(*vc, i);
            ASSERT_TRUE(cell);
            cell->layoutIfNeeded();
            const UILabel& name = *cell->deviceNameLabel;
            SCOPED_TRACE(name.textValue());
            const CGRect nameFrame = name.frame();
            // The text is measured without a width limit, which gives the height of one line, the
            // least the label needs.
            EXPECT_GE(nameFrame.size.height, sizeWithFont(name.textValue(), name.font()).height);
            EXPECT_GE(nameFrame.origin.y, 0);
            // A hidden icon may lie under the name without harm, so only shown ones count.
            for (const auto& icon : cell->rightsImageViewArray)
                if (!icon->isHidden()) {
                    EXPECT_FALSE(CGRectIntersectsRect(nameFrame, icon->frame())) << "an icon";
                }
            EXPECT_FALSE(CGRectIntersectsRect(nameFrame, cell->modifyButton->frame()));
            EXPECT_FALSE(CGRectIntersectsRect(nameFrame, cell->removeButton->frame()));
            // Row 1 holds the long name, which may be cut; it only has to keep clear of its
            // neighbours.
            if (i != 1) {
                EXPECT_EQ(uitest::textCutIn(name), "");
            }
        }
    }
}

TEST_F(AuthorManageTest, EmptyAndFailedListsShowThePlaceholder) {
    // The fields are handed to the simulator as the override of the list reply.
    struct Case {
        const char* name;
        Json fields;
        const char* failure;  // the HUD's failure text, or nullptr
    };
    // A successful reply without devices, a refusal and a server error end in the same
    // placeholder; only the last two also show a failure message.
    const std::vector<Case> cases = {
        {"no device", {{"json", {{"returnCode", "00"}, {"data", Json::array()}}}}, nullptr},
        {"refused", {{"returnCode", "99"}}, "获取设备信息失败"},
        {"server error", {{"status", 500}}, "获取设备信息失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases expect the same failure text, so without this reset the second could pass on
        // the entry left by the first.
        ProgressHud::resetLogForTesting();
        sim->overridePath(kListPath, c.fields);
        auto vc = open();
        // The loading message is required only of the case without a failure text; for the other
        // two the condition holds by itself.
        EXPECT_TRUE(hudWithText("正在获取授权设备，请稍候...") || c.failure);
        EXPECT_TRUE(vc->allAuthorizedDevices().empty());
        EXPECT_TRUE(vc->allAuthorizedDevicesTableView.lock()->isHidden());
        EXPECT_TRUE(vc->upLogoView->isHidden());
        auto placeholder = vc->noticeHud();
        EXPECT_EQ(placeholder->status(), 4);
        EXPECT_TRUE(uitest::isShown(*placeholder));
        EXPECT_EQ(placeholder->textLabel()->text(), "您还未授权任何设备使用鹭禾商家");
        EXPECT_EQ(placeholder->imageView()->image(), UIImage::imageNamed("fail_auth_device_list"));
        // A button that was never created and one that is not shown are both accepted.
        EXPECT_TRUE(!placeholder->reloadBtn() || !uitest::isShown(*placeholder->reloadBtn())) << "no button";
        if (c.failure) {
            auto hud = hudWithText(c.failure);
            ASSERT_TRUE(hud);
            EXPECT_EQ(hud->hideDelay, std::optional<double>(1.0));
        }
    }
}

TEST_F(AuthorManageTest, RenameAndChangeRightsSendsTheRecordAndReloadsOnce) {
    auto vc = open();
    ASSERT_EQ(vc->allAuthorizedDevices().size(), 2u);
    auto cell = rowNamed(*vc, "后厨平板");
    ASSERT_TRUE(cell);
    uitest::tap(*cell->modifyButton);
    testenv::advance(1);
    auto popup = vc->modityPopup();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->isShow());
    EXPECT_EQ(popup->superview(), window.get()) << "over the window";
    // A plain pointer into the popup, so it is usable only while the popup lives. It is kept for
    // the second edit below, which relies on the dialog being reused.
    auto* card = popup->alert();
    ASSERT_NE(card, nullptr);
    auto field = card->textField.lock();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "后厨平板");
    EXPECT_FALSE(card->btn0.lock()->isSelected());
    EXPECT_FALSE(card->btn1.lock()->isSelected());
    EXPECT_TRUE(card->btn2.lock()->isSelected()) << "the orders right only";

    // An empty name: 0.6 s of advice in the dialog, nothing sent.
    field->setText("");
    uitest::tap(*card->submitButton.lock());
    auto advice = hudWithText("设备名称不能为空");
    ASSERT_TRUE(advice);
    // The advice belongs to the dialog itself, not to the screen behind it.
    EXPECT_EQ(advice->host, popup.get());
    EXPECT_EQ(advice->hideDelay, std::optional<double>(0.6));
    EXPECT_TRUE(popup->isShow());
    testenv::advance(1);

    // A name of blanks around words, kept as typed; the return right added.
    uitest::typeText(*field, " 后厨 2 ");
    uitest::tap(*card->btn1.lock());
    // Taken right before submitting, so the reload is the only list request it leaves out.
    const std::size_t before = listRequests();
    uitest::tap(*card->submitButton.lock());
    EXPECT_TRUE(hudWithText("正在修改，请稍候..."));
    // The first run delivers the answer to the update, and the pause and second run let the list
    // request that follows it complete.
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(sim->requestsTo(kUpdatePath).size(), 1u);
    // The whole record is compared, so unchanged rights must be sent too: verify stays 0, return
    // goes from 0 to 1, and orders stays 1.
    EXPECT_EQ(sim->requestsTo(kUpdatePath)[0]["params"],
              Json({{"authId", kKitchenId}, {"deviceName", " 后厨 2 "}, {"returnCouponRight", "1"},
                    {"verifyCouponRight", "0"}, {"orderRight", "1"}}));
    EXPECT_FALSE(popup->isShow());
    EXPECT_TRUE(hudWithText("修改成功"));
    EXPECT_EQ(listRequests(), before + 1);
    // Looked up again because the reload may have put other devices into the old cells; finding
    // the new name also proves that the server stored the blanks.
    cell = rowNamed(*vc, " 后厨 2 ");
    ASSERT_TRUE(cell) << "the server's list";
    EXPECT_EQ(icons(*cell), (std::vector<std::string>{"return_coupon_icon", "order_icon_2"}));

    // Every box cleared is still sent, as "0".
    uitest::tap(*cell->modifyButton);
    testenv::advance(1);
    EXPECT_FALSE(card->btn0.lock()->isSelected());
    // Boxes toggle. Both of these start selected after the first edit, so one tap each clears
    // them.
    uitest::tap(*card->btn1.lock());
    uitest::tap(*card->btn2.lock());
    uitest::tap(*card->submitButton.lock());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    // The first update is still in the simulator's record, so the latest one is read.
    const auto sent = sim->requestsTo(kUpdatePath).back()["params"];
    EXPECT_EQ(sent["verifyCouponRight"], "0");
    EXPECT_EQ(sent["returnCouponRight"], "0");
    EXPECT_EQ(sent["orderRight"], "0");
    EXPECT_TRUE(icons(*listedRow(*vc, " 后厨 2 ")).empty());
}

TEST_F(AuthorManageTest, RefusedUpdateClosesTheDialogSaysSoAndReloads) {
    auto vc = open();
    ASSERT_EQ(vc->allAuthorizedDevices().size(), 2u);
    // Overridden after open(), and only for the update path, so the list can still be fetched
    // before and after the refusal.
    sim->overridePath(kUpdatePath, {{"returnCode", "99"}});
    uitest::tap(*uitest::present(row(*vc, 0), "row(*vc, 0)").modifyButton);
    testenv::advance(1);
    const std::size_t before = listRequests();
    auto popup = vc->modityPopup();
    ASSERT_TRUE(popup);
    ASSERT_NE(popup->alert(), nullptr);
    // The dialog is submitted unedited; the request goes out even though nothing was changed.
    uitest::tap(uitest::present(popup->alert()->submitButton.lock(), "the dialog's submit button"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_FALSE(popup->isShow());
    auto hud = hudWithText("修改失败");
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->hideDelay, std::optional<double>(1.0));
    // The list is fetched again after a refusal as well, so the screen shows what the server
    // holds.
    EXPECT_EQ(listRequests(), before + 1);
}

TEST_F(AuthorManageTest, AnAbandonedEditChangesNothingAndTheNextDeviceShowsItsOwn) {
    // The first device has all rights and the second only the return right, so boxes left over
    // from the first would show up in the second's dialog.
    sim->overridePath(kListPath, {{"json", {{"returnCode", "00"},
                                            {"data", {device("a", "前台", "1", "1", "1"), device("b", "吧台", "0", "1", "0")}}}}});
    auto vc = open();
    uitest::tap(*uitest::present(row(*vc, 0), "row(*vc, 0)").modifyButton);
    testenv::advance(1);
    auto popup = vc->modityPopup();
    ASSERT_TRUE(popup);
    auto* card = popup->alert();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->textField.lock());
    card->textField.lock()->setText("改了一半");
    uitest::tap(*card->btn2.lock());
    // A tap on the dimmed area outside the dialog.
    uitest::tapAt(*popup, CGPointMake(20, 40));
    testenv::advance(1);
    EXPECT_FALSE(popup->isShow());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo(kUpdatePath).empty());
    // The dialog must edit its own copy of the values: the typed name and the cleared orders box
    // may not reach the device before a successful submit.
    EXPECT_EQ(vc->allAuthorizedDevices()[0]->deviceName, "前台");
    EXPECT_EQ(vc->allAuthorizedDevices()[0]->orderRight, "1");

    uitest::tap(*uitest::present(row(*vc, 1), "row(*vc, 1)").modifyButton);
    testenv::advance(1);
    EXPECT_EQ(vc->modityPopup(), popup) << "one dialog, reused";
    EXPECT_EQ(card->textField.lock()->text(), "吧台");
    EXPECT_FALSE(card->btn0.lock()->isSelected());
    EXPECT_TRUE(card->btn1.lock()->isSelected());
    EXPECT_FALSE(card->btn2.lock()->isSelected());

    // Closing the screen with the dialog around leaves nothing alive.
    NSNotificationCenter::defaultCenter().postNotificationName(kHideAllAlertNotification);
    EXPECT_FALSE(popup->isShow());
    std::weak_ptr<MCAuthorManageVC> weakVc = vc;
    std::weak_ptr<MCAuthorModityPopup> weakPopup = popup;
    // The test's own strong references have to go, here and for the screen below, or the weak
    // pointers could not expire. The last wait lets delayed work that may still hold them run out.
    popup.reset();
    nav->popViewControllerAnimated(false);
    vc.reset();
    testenv::advance(1);
    EXPECT_TRUE(weakVc.expired());
    EXPECT_TRUE(weakPopup.expired());
}

TEST_F(AuthorManageTest, KickOutAsksFirstThenRemovesAndReloadsOnce) {
    auto vc = open();
    ASSERT_EQ(vc->allAuthorizedDevices().size(), 2u);

    uitest::tap(*listedRow(*vc, "后厨平板")->removeButton);
    testenv::advance(1);
    auto popup = vc->removePopup();
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->isShow());
    // Kept for the later removals too, so this test depends on the same confirmation view being
    // shown again.
    auto* alert = dynamic_cast<MCAlertView*>(popup->contentView().get());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleLabel()->text(), "踢出");
    EXPECT_EQ(alert->subTitle()->text(), "踢出后，该设备将不能使用鹭禾商家，您确定要踢出吗？");
    EXPECT_EQ(alert->leftBtn()->currentTitleText(), "取消");
    EXPECT_EQ(alert->rightBtn()->currentTitleText(), "踢出");

    // "取消" only closes.
    uitest::tap(*alert->leftBtn());
    testenv::advance(1);
    EXPECT_FALSE(popup->isShow());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(sim->requestsTo(kRemovePath).empty());

    uitest::tap(*listedRow(*vc, "后厨平板")->removeButton);
    testenv::advance(1);
    // Counted after the cancelled attempt, so it covers the two confirmed ones that follow.
    const std::size_t before = listRequests();
    uitest::tap(*alert->rightBtn());
    EXPECT_TRUE(hudWithText("正在删除，请稍候..."));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(sim->requestsTo(kRemovePath).size(), 1u);
    // The id shows that the tapped row's device is removed, whatever its position in the list.
    EXPECT_EQ(sim->requestsTo(kRemovePath)[0]["params"]["authId"], kKitchenId);
    EXPECT_TRUE(hudWithText("删除成功"));
    EXPECT_FALSE(popup->isShow());
    EXPECT_EQ(listRequests(), before + 1);
    ASSERT_EQ(vc->allAuthorizedDevices().size(), 1u);
    EXPECT_FALSE(rowNamed(*vc, "后厨平板"));

    // Refused ("-2"): a second of "删除失败" and one reload.
    sim->overridePath(kRemovePath, {{"returnCode", "-2"}});
    // One device is left after the first removal, so row 0 is the one to be refused and must still
    // be listed at the end.
    uitest::tap(*uitest::present(row(*vc, 0), "row(*vc, 0)").removeButton);
    testenv::advance(1);
    uitest::tap(*alert->rightBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    auto hud = hudWithText("删除失败");
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->hideDelay, std::optional<double>(1.0));
    // One reload after the successful removal and one after the refusal.
    EXPECT_EQ(listRequests(), before + 2);
    EXPECT_EQ(vc->allAuthorizedDevices().size(), 1u);
}

TEST_F(AuthorManageTest, TheDialogRisesTenPointsAboveTheKeyboard) {
    auto vc = open();
    uitest::tap(*uitest::present(row(*vc, 0), "row(*vc, 0)").modifyButton);
    // Long enough for the opening animation to end, so that the bottom edge is measured with the
    // dialog at rest.
    testenv::advance(1.5);
    auto popup = vc->modityPopup();
    ASSERT_TRUE(popup);
    auto dialog = popup->contentView();
    ASSERT_TRUE(dialog);
    const double bottom = CGRectGetMaxY(dialog->frame());
    const double screen = UIScreen::mainScreen().bounds().size.height;

    struct Step {
        double keyboardHeight;
        double lift;  // 0: at rest
    };
    // The lift is the keyboard's top minus the dialog's bottom minus 10. With a screen of 667 and
    // a bottom at 450, a keyboard of 300 has its top at 367 and gives -93, which puts the bottom
    // at 357; a keyboard of 350 gives -143. The second value is measured from rest, not added to
    // the first. A keyboard of 40 leaves room, so the dialog stays put.
    for (const Step& s : {Step{300, screen - 300 - bottom - 10}, Step{350, screen - 350 - bottom - 10}, Step{0, 0},
                          Step{40, 0}}) {
        SCOPED_TRACE(s.keyboardHeight);
        const CGRect end = CGRectMake(0, screen - s.keyboardHeight, 375, s.keyboardHeight);
        // The start frame is the same off-screen one in every step; the expected lift depends on
        // the end frame alone.
        postKeyboardFrameChange(CGRectMake(0, screen, 375, 0), end, 0.25);
        testenv::advance(0.25);
        // Only a negative value, meaning upwards, is a lift; a positive one would push the dialog
        // down to the keyboard, so 0 is expected instead.
        EXPECT_DOUBLE_EQ(dialog->transform().ty, s.lift < 0 ? s.lift : 0);
    }
    // Not while another screen shows.
    auto other = std::make_shared<MCBaseVC>();
    // The dialog is still open and at rest after the last step, so a lift caused by the next
    // keyboard would be visible.
    nav->pushViewController(other, false);
    testenv::advance(0.5);
    // The same keyboard of 300 points that the first step used, now expected to leave the dialog
    // where it is.
    postKeyboardFrameChange(CGRectMake(0, screen, 375, 0), CGRectMake(0, screen - 300, 375, 300), 0.25);
    testenv::advance(0.25);
    EXPECT_DOUBLE_EQ(dialog->transform().ty, 0);
}

} // namespace
