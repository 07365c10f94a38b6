// The store information screen against the store simulator: the four rows and
// the footer code from the fetch, the checks before saving, the save with its
// keys and what it renames, and the magnified code's album answer.

#include "Classes/core/MCAppDelegate.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/setting/MCCompanyInfoCell.h"
#include "Classes/setting/MCCompanyInfoVC.h"
#include "Platform/Device/AVMetadataObject.h"
#include "Platform/Device/BarcodeDecoder.h"
#include "Platform/Device/PhotoAlbum.h"
#include "Platform/Device/VideoFrame.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/support/UITestDriver.h"
#include "Tests/support/SendPermitForTesting.h"

namespace {

// Taps and types on a real screen in a test window, then looks for the result in four places: the
// requests the simulator received, the store it holds, the signed-in account and the HUD log. The
// fixture signs a boss in first, because open() fetches the profile with that account. A test then
// clears the requests or the log, so that it counts only its own steps. Answers are held with a
// delay and let go by sim->release(), which is how a test looks at the screen, or removes it,
// while a request is still running.
constexpr const char* kQueryPath = "/web/companyInfo/query.action";
constexpr const char* kCompanyInfoVCUpdatePath = "/web/companyInfo/update.action";

// Holds the home screen, navigation and window that open() builds, since the tests compare the top
// screen with home to tell whether the screen went back. The helpers read the account, the HUD log
// and the cells directly, so they need no state of their own.
class CompanyInfoTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        MCAppDelegate::registerStoryboards();
        // The HUD log is shared by all tests in the process; without this, hudWithText could find
        // a message left by an earlier one.
        ProgressHud::resetLogForTesting();
        ASSERT_TRUE(signInOneStoreBoss());
    }
    void TearDown() override {
        // The album test installs a saver that refers to a local vector of that test, so it must
        // not stay installed once the test has ended.
        PhotoAlbum::setSaverForTesting(nullptr);
        // Lets go of any answer still held by a delay before the window is taken apart, so it does
        // not stay waiting into the next test.
        sim->release();
        if (window) window->setRootViewController(nullptr);
        window.reset();
        testenv::runUntilIdle();
    }

    // Pushed over the store-management screen as the boss opens it; `answered`: the fetch is answered too.
    std::shared_ptr<MCCompanyInfoVC> open(bool answered = true) {
        // Each call builds a new home, navigation and window in place of the former ones, so a
        // test may call open() again to get a screen filled by a new fetch.
        home = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(home);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        auto vc = std::dynamic_pointer_cast<MCCompanyInfoVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCCompanyInfoVC"));
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the caller gets null.
        EXPECT_TRUE(vc);
        if (!vc) return nullptr;
        nav->pushViewController(vc, true);
        // Gives the animated push its time before the network is run; with answered false the
        // caller gets the screen at this point, its fetch still open.
        testenv::advance(0.5);
        if (answered) {
            EXPECT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(0.5);
        }
        return vc;
    }
    // Gives null when the table has no cell for the index or the cell is of another type, because
    // the cast of a null pointer is null too.
    static std::shared_ptr<MCCompanyInfoCell> row(MCCompanyInfoVC& vc, NSInteger index) {
        return std::dynamic_pointer_cast<MCCompanyInfoCell>(
            vc.myTableView->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0)));
    }
    static std::vector<std::string> rowTexts(MCCompanyInfoVC& vc) {
        std::vector<std::string> out;
        for (NSInteger i = 0; i < 4; ++i) {
            auto c = row(vc, i);
            // A missing row becomes a text of its own, so the comparison of all four rows fails
            // readably instead of following a null pointer.
            out.push_back(c ? c->myTitleLabel->text().value_or("") + "=" + c->mySubTextField->text() : "<no row>");
        }
        return out;
    }
    // Replaces a row's text as a person does: select all, type.
    static void retype(MCCompanyInfoVC& vc, NSInteger index, const std::string& text) {
        auto field = uitest::present(row(vc, index), "row(vc, index)").mySubTextField;
        // size() counts bytes, not characters: 鹭禾小馆 has 4 characters but 12 bytes in UTF-8, so 13
        // deletes are sent. The surplus falls on an already empty field; too few would leave old
        // text in front of the new.
        uitest::deleteBackward(*field, static_cast<int>(field->text().size()) + 1);
        if (!text.empty()) uitest::typeText(*field, text);
    }
    // Searches from the newest entry back and also matches the texts an entry showed before. A HUD
    // that went from the progress message to the outcome is therefore found by either one, and a
    // repeated message gives its latest entry.
    static std::shared_ptr<ProgressHud::LogEntry> hudWithText(const std::string& text) {
        const auto& log = ProgressHud::log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if ((*it)->text == text || std::find((*it)->texts.begin(), (*it)->texts.end(), text) != (*it)->texts.end())
                return *it;
        return nullptr;
    }
    // Reads a code picture back into its text. Three results stay distinct: no picture at all, a
    // picture in which nothing was read, and a code that was read and holds the empty text.
    static std::string readCode(const UIImagePtr& image) {
        if (!image) return "<no picture>";
        // A QR code needs a light border to be found, so 20 pixels are added on each side.
        const int w = image->pixelWidth(), h = image->pixelHeight(), m = 20;
        std::vector<std::uint8_t> lum(static_cast<std::size_t>((w + 2 * m) * (h + 2 * m)), 255);
        // Only the alpha decides: a pixel more than about half opaque becomes black, the rest
        // stays white, so a transparent background counts as light. With a picture 100 wide the
        // rows are 140 long, and pixel (0, 0) lands at 20 * 140 + 20 = 2820.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((image->pixelARGB(x, y) >> 24) > 0x80) lum[static_cast<std::size_t>((y + m) * (w + 2 * m) + x + m)] = 0;
        auto found = BarcodeDecoder::decode(VideoFrame::fromGray(w + 2 * m, h + 2 * m, lum), {AVMetadataObjectTypeQRCode});
        return found.empty() ? "<nothing read>" : found.front()->stringValue().value_or("");
    }
    // Replaces the signed-in account's company list and saves the account, so it has to come after
    // the sign-in and before the save under test.
    static void companies(std::vector<std::pair<std::string, std::string>> list) {
        auto account = MCAccount::currentAccount();
        std::vector<std::shared_ptr<MCBossCompany>> out;
        for (const auto& [id, name] : list) {
            auto c = std::make_shared<MCBossCompany>();
            c->entId = id;
            c->shortName = name;
            out.push_back(c);
        }
        account->severalCompanyInfos = out;
        account->save();
    }
    // Gives each company as id:name in list order; an absent list and an empty one both give an
    // empty result.
    static std::vector<std::string> companyNames() {
        std::vector<std::string> out;
        for (const auto& c : MCAccount::currentAccount()->severalCompanyInfos.value_or(
                 std::vector<std::shared_ptr<MCBossCompany>>{}))
            out.push_back(c->entId.value_or("") + ":" + c->shortName.value_or(""));
        return out;
    }
    UIButton* saveButton(MCCompanyInfoVC& vc) {
        auto item = vc.navigationItem()->rightBarButtonItem();
        return item ? dynamic_cast<UIButton*>(item->customView().get()) : nullptr;
    }

    std::shared_ptr<MCBaseVC> home;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

TEST_F(CompanyInfoTest, RowsAndFooterCodeComeWithTheFetch) {
    // The long delay keeps the fetch open until release(), so the screen can be examined before
    // there is any data.
    sim->overridePath(kQueryPath, {{"delayMs", 60000}, {"times", 1}});
    auto vc = open(false);
    ASSERT_TRUE(vc);
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kQueryPath).empty(); })) << "the fetch is held";
    EXPECT_EQ(vc->title(), std::optional<std::string>("企业资料"));
    ASSERT_TRUE(hudWithText("正在获取企业信息，请稍候..."));
    EXPECT_EQ(rowTexts(*vc), (std::vector<std::string>{"企业名称=", "企业区号=", "企业电话=", "联系地址="}));
    EXPECT_FALSE(vc->info);
    EXPECT_EQ(vc->qrCodeStr, "");
    ASSERT_TRUE(vc->qrButton());
    // An empty text still yields a code picture: the result is "" and not the marker for a missing
    // picture.
    EXPECT_EQ(readCode(vc->qrButton()->currentImage()), "") << "the empty text, read back";

    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    ASSERT_TRUE(vc->info);
    EXPECT_EQ(rowTexts(*vc), (std::vector<std::string>{"企业名称=鹭禾小馆", "企业区号=0592", "企业电话=5201314",
                                                       "联系地址=厦门市思明区鹭江道1号"}));
    const std::string site = BuildSettings::mobileSiteHost() + "luhexiaoguan";
    EXPECT_EQ(vc->qrCodeStr, site);
    auto footer = vc->myTableView->footerViewForSection(0);
    ASSERT_TRUE(footer);
    EXPECT_TRUE(uitest::findViewWithText(*footer, "微官网"));
    EXPECT_TRUE(uitest::findViewWithText(*footer, site));
    EXPECT_EQ(readCode(vc->qrButton()->currentImage()), site);
    EXPECT_EQ(vc->info->name, std::optional<std::string>("鹭禾小馆餐饮有限公司")) << "the rest is held as sent";
}

// Two ways to end without a site address: a refused fetch leaves no info at all, while an accepted
// one without the path fills info but still leaves the code text empty.
TEST_F(CompanyInfoTest, FetchRefusedOrWithoutThePathLeavesTheCodeEmpty) {
    sim->overridePath(kQueryPath, {{"returnCode", "99"}, {"times", 1}});
    auto vc = open();
    auto failed = hudWithText("获取企业信息失败");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->hideDelay, std::optional<double>(1.5));
    EXPECT_FALSE(vc->info);
    EXPECT_EQ(rowTexts(*vc), (std::vector<std::string>{"企业名称=", "企业区号=", "企业电话=", "联系地址="}));
    EXPECT_EQ(vc->qrCodeStr, "");

    sim->overridePath(kQueryPath, {{"json", {{"returnCode", "00"}, {"result", {{"short_name", "鹭禾小馆"}}}}}});
    vc = open();
    ASSERT_TRUE(vc->info);
    EXPECT_EQ(vc->qrCodeStr, "") << "no path: no address of the site's root";
}

// The cases with two emptied rows fix the order of the checks: with rows 0 and 3 empty the name is
// reported, with 2 and 3 the telephone, so the lower row speaks first.
TEST_F(CompanyInfoTest, EmptyFieldsStopTheSaveInOrder) {
    struct Case {
        std::vector<NSInteger> emptied;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{0, 3}, "企业名称不能为空"},
        {{1}, "企业区号不能为空"},
        {{2, 3}, "企业电话不能为空"},
        {{3}, "企业地址不能为空"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Nothing was saved by the case before, so a new screen fetches the full profile again and
        // only the rows emptied below are empty.
        auto vc = open();
        sim->clearRequests();
        // Cleared after open(), because the fetch shows a HUD of its own that would spoil the
        // count of one.
        ProgressHud::resetLogForTesting();
        for (NSInteger i : c.emptied) retype(*vc, i, "");
        uitest::tap(*saveButton(*vc));
        ASSERT_EQ(ProgressHud::log().size(), 1u) << "only the first empty field speaks";
        EXPECT_EQ(ProgressHud::log().back()->text, c.message);
        EXPECT_EQ(ProgressHud::log().back()->hideDelay, std::optional<double>(0.75));
        // Runs the network dry first, so that a request merely waiting to go out would also be
        // caught.
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        EXPECT_TRUE(sim->requestsTo(kCompanyInfoVCUpdatePath).empty());
        EXPECT_EQ(nav->topViewController(), vc);
        // Outlasts the 0.75 s message before the next case opens its window.
        testenv::advance(1.0);
    }
}

// The list holds the id E1001 twice: the first entry takes the new name and the second, 重复, keeps
// its own, as does the other store E2001. With an empty list the save must work just the same.
TEST_F(CompanyInfoTest, SaveSendsTheKeysAndRenamesTheMatchingCompanyOnly) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> before;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {"a list with the store", {{"E2001", "鹭禾茶餐厅"}, {"E1001", "鹭禾小馆"}, {"E1001", "重复"}},
         {"E2001:鹭禾茶餐厅", "E1001:鹭禾新馆", "E1001:重复"}},
        {"no list", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset at the end of each pass gives the simulator a fresh store, so every case signs
        // in again.
        ASSERT_TRUE(signInOneStoreBoss());
        companies(c.before);
        auto vc = open();
        sim->clearRequests();
        retype(*vc, 0, "鹭禾新馆");
        retype(*vc, 2, "5550000");
        // The typed values are kept by the screen, not by the cells: reloading or reusing them loses nothing.
        vc->myTableView->reloadData();
        EXPECT_EQ(uitest::present(row(*vc, 0), "row(*vc, 0)").mySubTextField->text(), "鹭禾新馆");
        uitest::tap(*saveButton(*vc));
        EXPECT_TRUE(hudWithText("正在保存企业信息，请稍候..."));
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_EQ(sim->requestsTo(kCompanyInfoVCUpdatePath).size(), 1u);
        const Json sent = sim->requestsTo(kCompanyInfoVCUpdatePath)[0];
        // The whole object is compared, so a surplus key fails as well. The rows that were not
        // touched are sent too, with the fetched values, and the area code goes under a key
        // without the info. prefix.
        EXPECT_EQ(sent["params"], Json({{"info.short_name", "鹭禾新馆"}, {"areaID", "0592"}, {"info.tel", "5550000"},
                                        {"info.address", "厦门市思明区鹭江道1号"}}));
        EXPECT_TRUE(sent["sessionId"].is_null()) << "the plain road";
        auto done = hudWithText("保存企业信息成功");
        ASSERT_TRUE(done);
        EXPECT_EQ(done->hideDelay, std::optional<double>(1.5));
        EXPECT_EQ(MCAccount::currentAccount()->entShortName, std::optional<std::string>("鹭禾新馆"));
        EXPECT_EQ(companyNames(), c.after);
        // Shorter than the success message's 1.5 s: the screen goes back without waiting for the
        // HUD to hide.
        testenv::advance(0.5);
        EXPECT_EQ(nav->topViewController(), home) << "the screen goes back";
        // The simulator keeps the name in two places, the profile and the store itself, and a save
        // has to change both.
        const Json store = sim->state("/stores/E1001");
        EXPECT_EQ(store["companyInfo"]["short_name"], "鹭禾新馆");
        EXPECT_EQ(store["companyInfo"]["tel"], "5550000");
        EXPECT_EQ(store["shortName"], "鹭禾新馆");

        // A new screen reads the saved profile back.
        vc = open();
        EXPECT_EQ(uitest::present(row(*vc, 0), "row(*vc, 0)").mySubTextField->text(), "鹭禾新馆");
        sim->reset();
    }
}

// After a refusal the typed address must remain in the screen's own fields and in the cell, while
// the company list and the server keep the old values.
TEST_F(CompanyInfoTest, RefusedSaveKeepsTheTypedValuesAndChangesNothing) {
    companies({{"E1001", "鹭禾小馆"}});
    auto vc = open();
    retype(*vc, 3, "厦门市思明区中山路2号");
    sim->overridePath(kCompanyInfoVCUpdatePath, {{"returnCode", "99"}, {"times", 1}});
    uitest::tap(*saveButton(*vc));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    ASSERT_TRUE(hudWithText("保存企业信息失败"));
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_EQ(vc->fields()[3], "厦门市思明区中山路2号");
    EXPECT_EQ(uitest::present(row(*vc, 3), "row(*vc, 3)").mySubTextField->text(), "厦门市思明区中山路2号");
    EXPECT_EQ(companyNames(), std::vector<std::string>{"E1001:鹭禾小馆"});
    EXPECT_EQ(sim->state("/stores/E1001/companyInfo/address"), "厦门市思明区鹭江道1号");

    // The simulator keeps a store's profile to its own session: another store's id is refused.
    sim->clearRequests();
    // Stays empty until the callback runs, which tells an answer that has not come from one that
    // carries a code.
    std::optional<std::string> code;
    // Goes to the account manager directly, since the screen's own save sends no entId; the
    // session is E1001's, the id asked for is E2001's.
    MCAccountManager::sharedInstance()->saveCompanyInofWithParam(MCSendPermitForTesting::permit(), {{"entId", "E2001"}, {"info.tel", "1"}},
                                                                 [&](const std::string& c) { code = c; });
    ASSERT_TRUE(testenv::runUntil([&] { return code.has_value(); }));
    EXPECT_NE(*code, "00");
    EXPECT_EQ(sim->state("/stores/E2001/companyInfo/tel"), "6600123");
}

// 保存 on a slow network, failing late: while the save is held for 3 s, a
// second tap and the back arrow do nothing (the busy HUD covers the whole
// window); the failure's message then shows on the screen, which still holds
// what was typed.
TEST_F(CompanyInfoTest, ASlowFailingSaveCannotBeLeftAndItsMessageShows) {
    companies({{"E1001", "鹭禾小馆"}});
    auto vc = open();
    retype(*vc, 3, "厦门市思明区中山路2号");
    sim->clearRequests();
    sim->overridePath(kCompanyInfoVCUpdatePath, {{"returnCode", "99"}, {"delayMs", 3000}, {"times", 1}});
    uitest::tap(*saveButton(*vc));
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kCompanyInfoVCUpdatePath).empty(); }));
    testenv::advance(1);
    // tap() returns the view that took the touch, so a result other than the button shows that
    // something lies over it.
    EXPECT_NE(uitest::tap(*saveButton(*vc)), saveButton(*vc)) << "the HUD takes the second tap";
    vc->saveButtonClickedAction(); // nor does a key or a direct call send again
    UIButton* back = uitest::barButton(*nav, true);
    ASSERT_TRUE(back);
    EXPECT_NE(uitest::tap(*back), back);
    // With the second waited above this makes 2 s, less than the 3 s delay, so the save is still
    // running when the top screen is checked.
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), vc) << "the screen stays while the save runs";

    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    // One request after two taps and a direct call: only the first tap sent anything.
    EXPECT_EQ(sim->requestsTo(kCompanyInfoVCUpdatePath).size(), 1u);
    auto failed = hudWithText("保存企业信息失败");
    ASSERT_TRUE(failed) << "the outcome shows";
    // The first text of the same log entry is the progress message, so the failure replaced it in
    // one HUD rather than opening another.
    EXPECT_EQ(failed->texts.front(), "正在保存企业信息，请稍候...");
    EXPECT_EQ(failed->host, window.get()) << "over the whole window";
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_EQ(vc->fields()[3], "厦门市思明区中山路2号");
    // The message has to be gone before the back arrow is tapped, because its HUD covers the whole
    // window and would take the touch.
    testenv::advance(2);
    uitest::tap(*back);
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), home) << "once the message has gone, back works";
}

TEST_F(CompanyInfoTest, MagnifiedCodeTellsTheAlbumsAnswer) {
    auto vc = open();
    // The saver only stores the completions, so the test decides when the album answers and with
    // what.
    std::vector<PhotoAlbumCompletion> answers;
    PhotoAlbum::setSaverForTesting([&](const UIImagePtr&, PhotoAlbumCompletion done) { answers.push_back(std::move(done)); });
    // Both answers are given on the same screen, which also shows that the magnified code can be
    // opened again after a failure.
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "failed" : "saved");
        ProgressHud::resetLogForTesting();
        uitest::tap(*vc->qrButton());
        auto magnify = vc->magnifyView();
        ASSERT_TRUE(magnify);
        EXPECT_EQ(magnify->superview(), window.get());
        testenv::advance(0.3);
        EXPECT_EQ(readCode(magnify->imageView.lock()->image()), vc->qrCodeStr);
        uitest::tap(*magnify->saveButton());
        // The magnified view leaves as soon as its save button is tapped, before the album has
        // answered.
        EXPECT_FALSE(magnify->superview());
        ASSERT_FALSE(answers.empty());
        // back() is the completion of this pass: in the second pass the vector still holds the
        // first one, already used, in front.
        answers.back()(fails ? NSError::errorWithDomain(PhotoAlbum::kErrorDomain, PhotoAlbum::WriteFailed, "disk full")
                             : nullptr);
        const char* message = fails ? "保存失败..." : "保存完毕";
        auto hud = hudWithText(message);
        ASSERT_TRUE(hud);
        EXPECT_EQ(hud->hideDelay, std::optional<double>(0.65));
        // The answer shows on the screen's own view, as the magnified view is no longer in the
        // window.
        EXPECT_EQ(hud->host, vc->view().get());
        testenv::advance(1.0);
    }
}


// Answers that come after the screen has gone (a new root took the window
// while the request was held): what belongs to the account and to the HUD
// still happens, the screen's own part is dropped.
class CompanyInfoGoneTest : public CompanyInfoTest {
protected:
    // The window gets a new root and nothing here holds the screen any more.
    void dropScreen(std::shared_ptr<MCCompanyInfoVC>& vc) {
        // The caller's pointer is taken by reference and cleared here, and the window's root and
        // nav are let go as well, since each of them keeps the screen alive. The weak pointer then
        // proves that no owner is left; otherwise the tests would exercise a living screen.
        std::weak_ptr<MCCompanyInfoVC> weak = vc;
        vc.reset();
        window->setRootViewController(std::make_shared<MCBaseVC>());
        nav.reset();
        home.reset();
        testenv::advance(0.5);
        ASSERT_TRUE(weak.expired()) << "the screen is really gone";
    }
};

TEST_F(CompanyInfoGoneTest, ASaveAnsweredAfterTheScreenWentStillRenamesTheStore) {
    struct Case {
        const char* name;
        const char* returnCode;
        const char* message;
        bool renamed;
    };
    const std::vector<Case> cases = {
        {"saved", "00", "保存企业信息成功", true},
        {"refused", "99", "保存企业信息失败", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        companies({{"E1001", "鹭禾小馆"}});
        // Taken before the save, as the refused case must end with exactly this name.
        const auto nameBefore = MCAccount::currentAccount()->entShortName;
        auto vc = open();
        ASSERT_TRUE(vc);
        retype(*vc, 0, "鹭禾新馆");
        sim->overridePath(kCompanyInfoVCUpdatePath, {{"returnCode", c.returnCode}, {"delayMs", 3000}, {"times", 1}});
        uitest::tap(*saveButton(*vc));
        ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kCompanyInfoVCUpdatePath).empty(); }));
        dropScreen(vc);

        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
        auto done = hudWithText(c.message);
        ASSERT_TRUE(done) << "the outcome reaches the HUD";
        EXPECT_EQ(done->texts.front(), "正在保存企业信息，请稍候...");
        // The account is changed although the screen is gone, so the renaming cannot depend on the
        // screen being alive.
        EXPECT_EQ(MCAccount::currentAccount()->entShortName,
                  c.renamed ? std::optional<std::string>("鹭禾新馆") : nameBefore);
        EXPECT_EQ(companyNames(), std::vector<std::string>{c.renamed ? "E1001:鹭禾新馆" : "E1001:鹭禾小馆"});
        sim->reset();
    }
}

TEST_F(CompanyInfoGoneTest, AFetchAnsweredAfterTheScreenWentTakesItsHudDown) {
    sim->overridePath(kQueryPath, {{"delayMs", 3000}, {"times", 1}});
    auto vc = open(false);
    ASSERT_TRUE(vc);
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kQueryPath).empty(); }));
    // The test keeps its own hold on the log entry, so it can still be examined after the screen
    // has gone.
    auto loading = hudWithText("正在获取企业信息，请稍候...");
    ASSERT_TRUE(loading);
    dropScreen(vc);

    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(0.5);
    // Without this request the progress HUD would stay up with no screen left to take it down.
    EXPECT_TRUE(loading->hideRequestedAt) << "the HUD is asked to go with the answer";
}

} // namespace
