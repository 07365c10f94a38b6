// The about screen (cache size and clearing, the update check, the welcome
// pages, the agreement) and the feedback screen against the store simulator.

#include "Classes/core/MCAppDelegate.h"
#include "Classes/core/MCAppInfo.h"
#include "Classes/core/MCWelcomeVC.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/core/MCAlertView.h"
#include "Classes/setting/MCAboutVC.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/setting/MCAdviceVC.h"
#include "Classes/setting/MCProtocolVC.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/core/CoreTestFixture.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/support/Require.h"
#include "Tests/support/UITestDriver.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// This is the bare path without a query. The simulator files requests and overrides under it, and
// the id from the query comes back separately in a request's "params".
constexpr const char* kLookupPath = "/lookup";
constexpr const char* kFeedbackPath = "/web/catering/addFeedBack.action";

// Parent folders are made on the way, so a test can name a deep path in one call. The stream is a
// temporary that closes at the end of its statement, so the full size is on disk before the next
// line measures it.
void writeFile(const fs::path& p, std::size_t bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
}

// Searches from the newest HUD back and matches either the text a HUD shows last or one it showed
// earlier, so a message that has since been replaced is still found. Returns null when no HUD said
// it. SetUp empties the log, so earlier tests don't count.
std::shared_ptr<ProgressHud::LogEntry> hudWithText(const std::string& text) {
    const auto& log = ProgressHud::log();
    for (auto it = log.rbegin(); it != log.rend(); ++it)
        if ((*it)->text == text || std::find((*it)->texts.begin(), (*it)->texts.end(), text) != (*it)->texts.end())
            return *it;
    return nullptr;
}

class AboutTest : public CoreTest {
protected:
    static void SetUpTestSuite() {
        CoreTest::SetUpTestSuite();
        // The address comes from the running simulator, so the base suite must be set up first.
        // The id in the query is the one the update-check test expects back in the request's
        // parameters.
        setenv("MERCHANT_APP_STORE_LOOKUP", (sim->baseUrl() + "/lookup?id=1000000000").c_str(), 1);
        BuildSettings::resetForTesting();
    }
    static void TearDownTestSuite() {
        unsetenv("MERCHANT_APP_STORE_LOOKUP");
        CoreTest::TearDownTestSuite();
    }
    void SetUp() override {
        CoreTest::SetUp();
        MCAppDelegate::registerStoryboards();
        UIStoryboard::resetForTesting();
        ProgressHud::resetLogForTesting();
        ASSERT_TRUE(signInOneStoreBoss());
        // The folder the screen measures is "Caches" inside this one. Files placed beside it are
        // therefore outside the measured cache, yet go away with the same remove_all. Removing it
        // first clears what an aborted run left behind.
        caches = fs::path(testenv::dataDirectory()) / "about-test";
        fs::remove_all(caches);
        fs::create_directories(caches / "Caches");
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        fs::remove_all(caches);
    }

    // The about screen as the store-management screen pushes it, measuring
    // the temporary caches folder.
    std::shared_ptr<MCAboutVC> open() {
        auto home = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(home);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        auto vc = std::dynamic_pointer_cast<MCAboutVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCAboutVC"));
        EXPECT_TRUE(vc);
        if (!vc) return nullptr;
        // Set before the push, so that the screen measures the test's folder from its first
        // display and a tap on the clearing row never reaches another folder.
        vc->cachePath = caches / "Caches";
        nav->pushViewController(vc, true);
        testenv::advance(0.5);
        return vc;
    }
    // The tests rely on the order of these rows: 0 opens the welcome pages, 1 the feedback screen,
    // 2 clears the cache. The result can be null, so callers check it before use.
    std::shared_ptr<UITableViewCell> row(MCAboutVC& vc, NSInteger index) {
        return vc.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0));
    }
    std::string sizeLabel(MCAboutVC& vc) {
        auto item = vc.cacheItem();
        return item && item->labelText ? *item->labelText : std::string("<none>");
    }
    // The update check run to its end.
    void checkForUpdate(MCAboutVC& vc) {
        // The tap returns the view that took it, so this also proves that nothing covers the
        // button. A failed ASSERT here leaves only this helper, and the calling test goes on.
        ASSERT_EQ(uitest::tap(*vc.updateButton()), vc.updateButton());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(0.5);
    }

    // The parent of the measured "Caches" folder, not that folder itself.
    fs::path caches;
    std::shared_ptr<KQNavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

TEST(AboutVersionCompare, DigitRunsCompareAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // "1.10" against "1.9" tells number order from text order: 10 is above 9, but as text "1"
    // sorts before "9". "2.3.01" equals "2.3.1" because leading zeros don't count.
    const std::vector<Case> cases = {
        {"2.0", "1.9.3", 1},   {"1.9.3", "2.0", -1},  {"2.3.0", "2.3.0", 0}, {"1.10", "1.9", 1},
        {"1.9", "1.10", -1},   {"10.0", "9.9.9", 1},  {"2.3.1", "2.3.0", 1}, {"2.3.01", "2.3.1", 0},
        {"1.100000000000000000000001", "1.99999999999999999999999", 1},  // past any integer type
        {"", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int r = MCAboutVC::compareVersions(c.a, c.b);
        // Reduces the result to -1, 0 or 1, so compareVersions may return any number of the right
        // sign: 5 gives 1 - 0 = 1, and -5 gives 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
}

TEST(AboutCacheSize, MegabytesWithOneDecimalEvenForNothing) {
    const auto dir = fs::path(testenv::dataDirectory()) / "about-size";
    fs::remove_all(dir);
    // A folder that doesn't exist measures as zero rather than failing, and below its text is the
    // same "0.0MB" as an empty folder's.
    EXPECT_EQ(MCAboutVC::folderSizeAtPath((dir / "missing").string()), 0.0f);
    fs::create_directories(dir / "empty");
    EXPECT_EQ(MCAboutVC::cacheSizeText(MCAboutVC::folderSizeAtPath((dir / "missing").string())), "0.0MB");
    EXPECT_EQ(MCAboutVC::cacheSizeText(MCAboutVC::folderSizeAtPath((dir / "empty").string())), "0.0MB");
    // 1000 / 1,048,576 is about 0.001, which rounds to 0.0: a cache that isn't empty can still
    // read as zero.
    writeFile(dir / "small" / "a", 1000);
    EXPECT_EQ(MCAboutVC::cacheSizeText(MCAboutVC::folderSizeAtPath((dir / "small").string())), "0.0MB");
    // 3,445,728 / 1,048,576 is about 3.29, shown as 3.3. The file lies two folders down, so the
    // sum has to descend through subfolders.
    writeFile(dir / "big" / "deep" / "er" / "b", 3 * 1048576 + 300000);
    const float big = MCAboutVC::folderSizeAtPath((dir / "big").string());
    EXPECT_EQ(MCAboutVC::cacheSizeText(big), "3.3MB");
    EXPECT_EQ(MCAboutVC::fileSizeAtPath((dir / "small" / "a").string()), 1000u);
    EXPECT_EQ(MCAboutVC::fileSizeAtPath((dir / "nothing").string()), 0u);
    fs::remove_all(dir);
}

TEST_F(AboutTest, ClearingEmptiesTheCachesButNeverWhatALinkNames) {
    // Outside the caches: a file and a folder that links inside point to.
    const fs::path outsideFile = caches / "keep.bin";
    const fs::path outsideDir = caches / "keep-dir";
    writeFile(outsideFile, 2 * 1048576);
    writeFile(outsideDir / "inner.bin", 1048576);
    const fs::path c = caches / "Caches";
    // These three files make about 0.14 MB. If the links made below were followed, their 3 MB
    // would turn the label into about 3.1MB, so the label alone shows whether the measuring walk
    // follows links.
    writeFile(c / "images" / "p1", 60000);
    writeFile(c / "images" / "p2", 50000);
    writeFile(c / "top.bin", 40000);
    // One link names a file at the top level, the other a folder one level down, so measuring and
    // clearing meet both kinds, and at both depths.
    fs::create_symlink(outsideFile, c / "link-to-file");
    fs::create_directory_symlink(outsideDir, c / "images" / "link-to-dir");

    auto vc = open();
    ASSERT_TRUE(vc);
    EXPECT_EQ(vc->title(), "关于鹭禾商家");
    // 150,000 bytes and the folders' own sizes; what the links name would add 3 MB.
    EXPECT_EQ(sizeLabel(*vc), "0.1MB");
    auto cell = row(*vc, 2);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), std::optional<std::string>("清除本地缓存"));

    uitest::tap(*cell);
    testenv::advance(0.1);
    // Clearing must leave the folder itself in place and remove only what it holds; the links go,
    // and the two sizes checked next show that their targets stay whole.
    EXPECT_TRUE(fs::exists(c));
    EXPECT_TRUE(fs::is_empty(c));
    EXPECT_EQ(fs::file_size(outsideFile), 2u * 1048576);
    EXPECT_EQ(fs::file_size(outsideDir / "inner.bin"), 1048576u);
    EXPECT_EQ(sizeLabel(*vc), "0.0MB") << "the emptied cache's size, not a blank";
    auto hud = hudWithText("清除成功");
    ASSERT_TRUE(hud);
    // The message hangs on the navigation controller's view, not on the about screen's own.
    EXPECT_EQ(hud->host, nav->view().get());
    // Gives the message time to go before its duration is read. The duration is optional, so it is
    // checked for a value before it is compared, with 0.05 seconds of tolerance.
    testenv::advance(1.5);
    ASSERT_TRUE(hud->duration());
    EXPECT_NEAR(*hud->duration(), MCAboutVC::kClearedMessageTime, 0.05);
    // The item's text was checked above; this looks in the cell itself, which would still show the
    // old size if the row weren't refreshed.
    EXPECT_TRUE(uitest::findViewWithText(uitest::present(row(*vc, 2), "the row"), "0.0MB"));

    // Opened again on the empty cache: the same size, drawn in its row.
    window->setRootViewController(nullptr);
    auto again = open();
    ASSERT_TRUE(again);
    again->view()->layoutIfNeeded();
    EXPECT_TRUE(uitest::findViewWithText(uitest::present(row(*again, 2), "the row"), "0.0MB"));
}

TEST_F(AboutTest, UpdateCheckPromptsOnlyForANewerVersion) {
    struct Case {
        const char* name;
        Json reply;          // null: the simulator's own answer (the installed version)
        bool prompt;
        int button;          // 1 later, 2 upgrade (with a prompt)
        std::string opened;  // the address opened, "" for none
        const char* message; // the HUD's last text
    };
    auto lookup = [](const char* version, const std::string& url) {
        // The braces nest as a list holding one object, so "results" is an array with a single
        // entry that carries the version and the address.
        return Json{{"resultCount", 1}, {"results", Json::array({{{"version", version}, {"trackViewUrl", url}}})}};
    };
    const std::string store = "https://apps.example.com/app/id1000000000";
    // "2.2.9" brings no prompt and "2.10" does, so the installed version must lie between them by
    // number, although as text "2.10" sorts before "2.2.9". The file: address still prompts, but
    // choosing to upgrade must open nothing. A reply without a usable entry ends in the failure
    // text, while one that is merely not newer adds no message after the busy one.
    const std::vector<Case> cases = {
        {"same version", nullptr, false, 0, "", "正在获取更新，请稍候..."},
        {"older version", lookup("2.2.9", store), false, 0, "", "正在获取更新，请稍候..."},
        {"newer, later", lookup("2.10", store), true, 1, "", "正在获取更新，请稍候..."},
        {"newer, upgrade", lookup("2.10", store), true, 2, store, "正在获取更新，请稍候..."},
        {"newer, not a web address", lookup("3.0", "file:///etc/passwd"), true, 2, "", "正在获取更新，请稍候..."},
        {"no entry", Json{{"resultCount", 0}, {"results", Json::array()}}, false, 0, "", "获取更新失败!"},
        {"results not a list", Json{{"results", "2.10"}}, false, 0, "", "获取更新失败!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An override outlives its case, so it is dropped first; a case with a null reply then
        // gets the simulator's own answer. The request list is emptied too, so the count of one
        // below belongs to this case alone.
        sim->clearOverride(kLookupPath);
        if (!c.reply.is_null()) sim->overridePath(kLookupPath, {{"json", c.reply}});
        sim->clearRequests();
        auto vc = open();
        ASSERT_TRUE(vc);
        // The list of opened addresses belongs to the shared application and grows from case to
        // case, so each case compares against the length it started with.
        const auto openedBefore = UIApplication::sharedApplication().openedURLs().size();
        checkForUpdate(*vc);
        const auto asked = sim->requestsTo(kLookupPath);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0]["method"], "GET");
        EXPECT_EQ(asked[0]["params"], Json({{"id", "1000000000"}}));
        EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->text, c.message);

        auto popup = vc->upgradePopup();
        // Both directions are checked: a missing prompt and an unwanted one fail alike. It is an
        // ASSERT, so the steps below never run on the wrong assumption.
        ASSERT_EQ(popup != nullptr, c.prompt);
        if (popup) {
            auto* alert = dynamic_cast<MCAlertView*>(popup->contentView().get());
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->titleLabel()->text(), std::optional<std::string>("升级提示"));
            EXPECT_EQ(alert->subTitle()->text(), std::optional<std::string>("有新版本了, 要升级么？"));
            EXPECT_EQ(alert->leftBtn()->titleForState(UIControlStateNormal), std::optional<std::string>("以后再说"));
            EXPECT_EQ(alert->rightBtn()->titleForState(UIControlStateNormal), std::optional<std::string>("马上升级"));
            // The prompt is laid over the whole window, not placed inside the about screen's view.
            EXPECT_EQ(popup->superview(), static_cast<UIView*>(window.get()));
            uitest::tap(c.button == 1 ? *alert->leftBtn() : *alert->rightBtn());
            testenv::advance(0.5);
            EXPECT_FALSE(popup->superview());
        }
        const auto& opened = UIApplication::sharedApplication().openedURLs();
        if (c.opened.empty()) {
            EXPECT_EQ(opened.size(), openedBefore);
        } else {
            ASSERT_EQ(opened.size(), openedBefore + 1);
            EXPECT_EQ(opened.back(), c.opened);
        }
        // Detaches this case's screens before the next open() replaces the window and the
        // navigation controller.
        window->setRootViewController(nullptr);
    }
}

TEST_F(AboutTest, UpdateCheckWithoutAUsableReplyFails) {
    struct Case {
        const char* name;
        Json override;
    };
    // The first reply claims to be JSON but carries HTML, so the content type can't be relied on
    // and parsing has to fail by itself. The second fails by its status. Both must end in the same
    // message and without a prompt.
    const std::vector<Case> cases = {
        {"not JSON", {{"body", "<html>busy</html>"}, {"contentType", "application/json"}}},
        {"server error", {{"status", 500}, {"body", "oops"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->overridePath(kLookupPath, c.override);
        // 200,000 bytes are about 0.19 MB and show as 0.2MB. The second file, written only after
        // the screen is open, brings the total to 400,000, about 0.38, so the label can reach
        // 0.4MB only by measuring again after the check.
        writeFile(caches / "Caches" / "a", 200000);
        auto vc = open();
        ASSERT_TRUE(vc);
        EXPECT_EQ(sizeLabel(*vc), "0.2MB");
        writeFile(caches / "Caches" / "b", 200000);
        checkForUpdate(*vc);
        EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->text, "获取更新失败!");
        EXPECT_FALSE(vc->upgradePopup());
        // The rows were built again: the size is measured anew.
        EXPECT_EQ(sizeLabel(*vc), "0.4MB");
        window->setRootViewController(nullptr);
        // The next case expects 0.2MB again, so both files have to go, and the empty folder has to
        // exist before the screen opens.
        fs::remove_all(caches / "Caches");
        fs::create_directories(caches / "Caches");
    }
}

TEST_F(AboutTest, WelcomePagesComeAndGoWithoutStoringAnything) {
    auto vc = open();
    ASSERT_TRUE(vc);
    // The flag is removed first, so finding it still absent at the end proves that neither showing
    // nor finishing the pages wrote it.
    NSUserDefaults::standardUserDefaults()->removeObjectForKey(kMCShowWelcomeFlagKey);
    uitest::tap(*MC_REQUIRE(row(*vc, 0)));
    testenv::advance(1.0);
    auto welcome = std::dynamic_pointer_cast<MCWelcomeVC>(vc->presentedViewController());
    ASSERT_TRUE(welcome);
    // Fires the button's action directly instead of tapping, so the result doesn't depend on which
    // welcome page is in view.
    welcome->finishBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    testenv::advance(1.0);
    EXPECT_FALSE(vc->presentedViewController());
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults()->objectForKey(kMCShowWelcomeFlagKey).is_null());
}

TEST_F(AboutTest, AgreementShowsTheBundledPage) {
    auto vc = open();
    ASSERT_TRUE(vc);
    ASSERT_EQ(uitest::tap(*vc->protocolButton()), vc->protocolButton());
    testenv::advance(0.5);
    auto page = std::dynamic_pointer_cast<MCProtocolVC>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "用户协议");
    ASSERT_TRUE(page->webView());
    // The page fills the whole view, with no margin left for other controls.
    EXPECT_EQ(page->webView()->frame(), page->view()->bounds());
    const std::string text = page->webView()->plainText();
    EXPECT_NE(text.find("鹭禾商家用户协议"), std::string::npos);
    EXPECT_NE(text.find("账号与授权"), std::string::npos);
}

// ---- feedback ------------------------------------------------------------------------------

class AdviceTest : public AboutTest {
protected:
    // Goes through the about screen's own row rather than building the screen directly, and keeps
    // that about screen in a field so tests can check that closing the feedback leads back to it.
    // Null means a screen didn't open; callers must check.
    std::shared_ptr<MCAdviceVC> openAdvice() {
        about = open();
        if (!about) return nullptr;
        uitest::tap(*MC_REQUIRE(row(*about, 1)));
        testenv::advance(0.5);
        auto vc = std::dynamic_pointer_cast<MCAdviceVC>(nav->topViewController());
        EXPECT_TRUE(vc);
        return vc;
    }
    // Runs the whole send: the tap, the network, then two seconds for the message and the closing
    // slide. Tests that must act while the request is waiting, or answer a question first, tap the
    // bar button themselves.
    void submit() {
        auto bar = nav->navigationBar();
        ASSERT_EQ(bar->rightViews().size(), 1u);
        uitest::tap(*bar->rightViews()[0]);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2.0);
    }
    std::shared_ptr<MCAboutVC> about;
};

// Repeats a whole string, not a byte. "好" takes three bytes in UTF-8 but one UTF-16 unit, so
// repeat("好", 180) counts as 180 towards the limit of 200. Zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST_F(AdviceTest, LimitOf200UnitsClipsPastesAndCounts) {
    auto vc = openAdvice();
    ASSERT_TRUE(vc);
    auto tv = vc->textView.lock();
    auto count = vc->countLabel.lock();
    auto holder = vc->placeHolder.lock();
    EXPECT_EQ(vc->title(), "意见反馈");
    EXPECT_EQ(count->text(), std::optional<std::string>("只能输入200字"));
    EXPECT_FALSE(holder->isHidden());

    EXPECT_EQ(uitest::typeText(*tv, repeat("好", 180)), 180);
    EXPECT_EQ(count->text(), std::optional<std::string>("还能输入20字"));
    EXPECT_TRUE(holder->isHidden());

    // A paste of 50 at 180: only the first 20 go in, at the cursor.
    const std::string paste = "ABCDEFGHIJKLMNOPQRST" + repeat("z", 30);
    tv->setSelectedRange(NSRange{0, 0});
    // False means the text didn't go in as given, not that nothing did: 200 - 180 leaves room for
    // 20 of the 50 units. The cursor stands at the start, so they land before the existing text.
    EXPECT_FALSE(tv->insertText(paste));
    EXPECT_EQ(tv->text(), "ABCDEFGHIJKLMNOPQRST" + repeat("好", 180));
    EXPECT_EQ(count->text(), std::optional<std::string>("还能输入0字"));
    // Full: typing changes nothing.
    EXPECT_FALSE(tv->insertText("a"));
    EXPECT_EQ(UTF16::length(tv->text()), 200u);

    // A cut that would fall inside a two-unit character keeps it out whole.
    tv->setText(repeat("好", 198));
    tv->setSelectedRange(NSRange{198, 0});
    // After "a" the text holds 199 units, and the emoji needs two, which would make 201. The cut
    // ends there: "b" would fit by itself but is dropped too, since only the front of a paste is
    // kept.
    EXPECT_FALSE(tv->insertText("a😀b"));
    EXPECT_EQ(tv->text(), repeat("好", 198) + "a");

    // Deleting everything brings the hint back.
    tv->setSelectedRange(NSRange{0, UTF16::length(tv->text())});
    EXPECT_TRUE(tv->deleteBackward());
    EXPECT_EQ(count->text(), std::optional<std::string>("只能输入200字"));
    EXPECT_FALSE(holder->isHidden());
}

// A paste takes exactly the room left, down to a single unit.
TEST_F(AdviceTest, APasteFillsExactlyTheRoomLeft) {
    auto vc = openAdvice();
    ASSERT_TRUE(vc);
    auto tv = vc->textView.lock();
    auto count = vc->countLabel.lock();
    struct Case {
        int before;           // units typed before ("好" each)
        std::string paste;
        std::string added;    // what went in, at the end
    };
    // Each paste is longer than the room left, so insertText returns false in every case, whether
    // a part goes in or nothing does.
    const Case cases[] = {
        {199, "XYZ", "X"},
        {199, "😀b", ""},     // one unit of room cannot take half a character
        {198, "XYZ", "XY"},
        {200, "X", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " + " + c.paste);
        tv->setText(repeat("好", c.before));
        tv->setSelectedRange(NSRange{static_cast<std::size_t>(c.before), 0});
        EXPECT_FALSE(tv->insertText(c.paste));
        EXPECT_EQ(tv->text(), repeat("好", c.before) + c.added);
        // Where something went in, the text ends at exactly 200 units and the label must say 0.
        // With 199 units and a refused emoji one unit is still free, so 0 would be wrong there.
        if (!c.added.empty()) {
            EXPECT_EQ(count->text(), std::optional<std::string>("还能输入0字"));
        }
    }
}

TEST_F(AdviceTest, KeyboardMovesTheTextAndTheCount) {
    auto vc = openAdvice();
    ASSERT_TRUE(vc);
    const double h = vc->view()->bounds().size.height;
    const double screen = UIScreen::mainScreen().bounds().size.height;
    // The keyboard rises from below the screen to 258.6 points. Both bottom distances drop the
    // fraction and become 258, and the frames checked below must follow them.
    postKeyboardFrameChange(CGRectMake(0, screen, 375, 258.6), CGRectMake(0, screen - 258.6, 375, 258.6));
    EXPECT_EQ(vc->textViewBottom, 258);
    EXPECT_EQ(vc->countBottom, 258);
    EXPECT_EQ(CGRectGetMaxY(vc->textView.lock()->frame()), h - 258);
    EXPECT_EQ(CGRectGetMaxY(vc->countLabel.lock()->frame()), h - 258);
    // The same two frames swapped make the keyboard leave. The text returns to the bottom edge,
    // but the count goes back to a gap of 5, a gap it doesn't add while the keyboard is up.
    postKeyboardFrameChange(CGRectMake(0, screen - 258.6, 375, 258.6), CGRectMake(0, screen, 375, 258.6));
    EXPECT_EQ(vc->textViewBottom, 0);
    EXPECT_EQ(vc->countBottom, 5);
    EXPECT_EQ(CGRectGetMaxY(vc->countLabel.lock()->frame()), h - 5);
}

TEST_F(AdviceTest, FeedbackIsSentAndTheScreenCloses) {
    auto vc = openAdvice();
    ASSERT_TRUE(vc);
    auto tv = vc->textView.lock();
    uitest::typeText(*tv, "  打印机偶尔断开 ");
    submit();
    const auto sent = sim->requestsTo(kFeedbackPath);
    ASSERT_EQ(sent.size(), 1u);
    // The parameters are compared as a whole, so an extra or missing one fails too. The content
    // keeps its spaces at both ends: the text is sent as typed, not trimmed.
    EXPECT_EQ(sent[0]["params"], Json({{"entId", "E1001"},
                                        {"product", "lhmc"},
                                        {"content", "  打印机偶尔断开 "},
                                        {"version", kMCAppShortVersion},
                                        {"phone", StoreSim::kOneStoreBossPhone}}));
    EXPECT_NE(sent[0]["sessionId"], nullptr);
    EXPECT_EQ(sim->state("/feedback").size(), 1u);
    auto hud = hudWithText("感谢您的建议，我们会努力做的更好");
    ASSERT_TRUE(hud);
    EXPECT_EQ(nav->topViewController(), about);
}

// A second send while the first waits: the HUD takes the tap, and a key or
// a direct call sends nothing more.
TEST_F(AdviceTest, ASecondSendWhileTheFirstWaitsSendsNothing) {
    auto vc = openAdvice();
    ASSERT_TRUE(vc);
    uitest::typeText(*vc->textView.lock(), "打印机偶尔断开");
    // Only the first request is delayed. A second one would be answered at once and show up in the
    // count at the end.
    sim->overridePath(kFeedbackPath, {{"delayMs", 3000}, {"times", 1}});
    UIView* send = nav->navigationBar()->rightViews().at(0).get();
    uitest::tap(*send);
    // The second tap must come while the first request is under way, so the test waits until the
    // simulator has received it.
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kFeedbackPath).empty(); }));
    EXPECT_NE(uitest::tap(*send), send) << "the HUD takes the second tap";
    // Calls the method past the HUD, so it is submitAdvice itself that must refuse while a send is
    // waiting.
    vc->submitAdvice();
    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2.0);
    EXPECT_EQ(sim->requestsTo(kFeedbackPath).size(), 1u);
    EXPECT_EQ(nav->topViewController(), about);
}

TEST_F(AdviceTest, EmptyOrRefusedFeedbackStays) {
    auto vc = openAdvice();
    ASSERT_TRUE(vc);
    // Nothing has been typed: the screen must say so by itself and send no request.
    submit();
    EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->text, "请输入意见内容");
    EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->hideDelay, std::optional<double>(MCAdviceVC::kEmptyMessageTime));
    EXPECT_TRUE(sim->requestsTo(kFeedbackPath).empty());

    sim->overridePath(kFeedbackPath, {{"returnCode", "01"}, {"returnMsg", "失败"}});
    // Spaces alone count as content and are sent; only a text of no length is stopped on the
    // screen. The refusal then leaves both the screen and the text as they were.
    uitest::typeText(*vc->textView.lock(), "   ");
    submit();
    EXPECT_EQ(sim->requestsTo(kFeedbackPath).size(), 1u);
    EXPECT_EQ(MC_REQUIRE(uitest::lastHud())->text, "提交失败");
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_EQ(vc->textView.lock()->text(), "   ");
}

// Nothing the server offers tells whether an advice whose answer was lost
// arrived: the screen says so and keeps the text; the next send asks first,
// since the advice may arrive twice.
TEST_F(AdviceTest, ALostAdviceIsSaidAndTheNextSendAsksFirst) {
    auto vc = openAdvice();
    ASSERT_TRUE(vc);
    auto tv = vc->textView.lock();
    uitest::typeText(*tv, "打印机偶尔断开");
    // The server's answer is lost for one request only, so the send confirmed further down gets a
    // normal reply.
    sim->overridePath(kFeedbackPath, {{"loseReply", "close"}, {"times", 1}});
    submit();
    auto texts = uitest::hudTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "网络异常，无法确认意见是否已提交"), 1);
    // A lost answer must not be reported as a failure, because the advice may well have arrived.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "提交失败"), 0);
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_EQ(tv->text(), "打印机偶尔断开");
    ASSERT_EQ(sim->requestsTo(kFeedbackPath).size(), 1u);

    testenv::advance(MCChangeOutcome::kMessageSeconds); // the message goes
    auto bar = nav->navigationBar();
    // Tapped by hand rather than through submit(), since the question has to be seen and answered
    // before anything goes over the network.
    uitest::tap(*bar->rightViews()[0]);
    testenv::advance(0.5);
    ASSERT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kResendTitle)) << "asked before sending again";
    EXPECT_EQ(sim->requestsTo(kFeedbackPath).size(), 1u);
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2.0);
    EXPECT_EQ(sim->requestsTo(kFeedbackPath).size(), 2u);
    EXPECT_TRUE(hudWithText("感谢您的建议，我们会努力做的更好"));
    EXPECT_EQ(nav->topViewController(), about);
}

// An advice held by the server past 不再等待, the screen left by its back
// button and 意见反馈 opened afresh from the about screen: the advice
// belongs to the store's feedback, not to the screen that lost its answer,
// so the new screen's 提交 asks first too (取消 sends nothing, 继续 sends
// once).
TEST_F(AdviceTest, AnAdviceLeftAfterAStoppedWaitIsAskedAboutByTheScreenOpenedAfresh) {
    auto vc = openAdvice();
    ASSERT_TRUE(vc);
    uitest::typeText(*vc->textView.lock(), "打印机偶尔断开");
    // Ten minutes of delay keep the answer away for the whole test unless it is released, so only
    // the stopped wait can end the first send.
    sim->overridePath(kFeedbackPath, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*nav->navigationBar()->rightViews().at(0));
    ASSERT_TRUE(testenv::runUntil([] { return sim->held() > 0; })) << "the server holds the advice";
    unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
    EXPECT_EQ(uitest::hudTexts().back(), "网络异常，无法确认意见是否已提交");
    EXPECT_EQ(nav->topViewController(), vc) << "the screen stays";
    testenv::advance(MCChangeOutcome::kMessageSeconds + 0.5);

    uitest::tap(*MC_REQUIRE(uitest::barButton(*nav, true)));
    testenv::advance(0.5);
    ASSERT_EQ(nav->topViewController(), about);
    // Once the test gives up its own pointer, an expired weak pointer shows that nothing else
    // keeps the old screen. The doubt about the first advice must therefore be held outside that
    // screen, or the new one couldn't ask.
    const std::weak_ptr<MCAdviceVC> left = vc;
    vc.reset();
    ASSERT_TRUE(left.expired()) << "the screen that lost the answer has gone";
    uitest::tap(*MC_REQUIRE(row(*about, 1)));
    testenv::advance(0.5);
    vc = std::dynamic_pointer_cast<MCAdviceVC>(nav->topViewController());
    ASSERT_TRUE(vc);
    uitest::typeText(*vc->textView.lock(), "打印机偶尔断开");

    // Run twice, before cancelling and before continuing. The second run shows that cancelling
    // doesn't settle the doubt: the next send must ask again, with the request count still at 1.
    const auto ask = [&] {
        uitest::tap(*nav->navigationBar()->rightViews().at(0));
        testenv::advance(0.5);
        EXPECT_TRUE(uitest::findViewWithText(*window, MCChangeOutcome::kResendTitle));
        EXPECT_TRUE(uitest::findViewWithText(*window, "上次的意见是否已提交无法确认，再次提交可能重复，是否继续？"))
            << "asked before sending again";
        EXPECT_EQ(sim->requestsTo(kFeedbackPath).size(), 1u) << "nothing sent before the answer";
    };
    ask();
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "取消")));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(1);
    EXPECT_EQ(sim->requestsTo(kFeedbackPath).size(), 1u) << "取消 sends nothing";
    EXPECT_EQ(nav->topViewController(), vc);
    EXPECT_EQ(vc->textView.lock()->text(), "打印机偶尔断开");

    ask();
    uitest::tap(*MC_REQUIRE(uitest::findButtonWithTitle(*window, "继续")));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2.0);
    EXPECT_EQ(sim->requestsTo(kFeedbackPath).size(), 2u) << "继续 sends once";
    EXPECT_TRUE(hudWithText("感谢您的建议，我们会努力做的更好"));
    EXPECT_EQ(nav->topViewController(), about);
    // Lets go of the first advice, which the server may still hold, and lets the network run quiet
    // before TearDown takes the window apart.
    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
}

} // namespace
