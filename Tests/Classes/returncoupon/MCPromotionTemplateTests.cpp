// The promotion page's theme chooser against the store simulator, in both
// modes: the template the activity uses chosen when the list arrives, the
// grid and its pictures (from the store's node), taps that choose without
// sending, "下一步" handing the choice to the page editor, "确定" sending it,
// the failures, and the step back after a page was published.

#include "Classes/kits/MCBaseVC.h"
#include "Tests/support/Require.h"
#include "Classes/returncoupon/MCEditeMicroTemplateInput.h"
#include "Classes/returncoupon/MCSelectMicroTemplateCell.h"
#include "Classes/returncoupon/MCSelectMicroWebTemplateVC.h"
#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/returncoupon/ActivityTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <filesystem>

namespace {

// The tests use these two paths both to override the simulator's reply and to count requests, so
// they must equal the paths the chooser really asks for. With a wrong path the override would go
// unused and the counts would be 0.
constexpr const char* kPromotionTemplateTemplatesPath = "/web/catering/getReturnCouponTemplate.action";
constexpr const char* kChangePath = "/web/catering/updateActivityTemplate.action";

// Pictures asked for, answered with nothing (the grid's logic needs no
// pixels; one test loads the real ones from the simulator).
class RecordingSource : public RemoteImageSource {
public:
    // Notes the URL and drops the completion without calling it, so a picture stays unanswered for
    // the whole test. The returned function has nothing to stop and does nothing.
    std::function<void()> fetch(const std::string& url, Completion) override {
        urls.push_back(url);
        return [] {};
    }
    // Kept in the order asked, repeats included. largePictureAsked() reads it from the back and
    // relies on that order.
    std::vector<std::string> urls;
};

// The screen below the chooser: the preview, told when the template changed.
class PromotionTemplatePreviewStandIn : public MCBaseVC, public MCPreviewReturnCouponVCDelegate {
public:
    // Every call is appended, so comparing the whole list also catches a second notification, not
    // just a wrong reason.
    void reloadviewFromChange(const std::string& from) override { changes.push_back(from); }
    std::vector<std::string> changes;
    std::string className() const override { return "PromotionTemplatePreviewStandIn"; }
};

// The page editor as the chooser opens it.
class PromotionTemplateEditorStandIn : public MCBaseVC, public MCEditeMicroTemplateInput {
public:
    void setActivityRule(const std::optional<std::string>& r) override { activityRule = r; }
    void setCurrentTemplateId(const std::optional<std::string>& id) override { templateId = id; }
    void setCurrentTemplate(const std::shared_ptr<MCReturnTemplateInfo>& t) override { chosen = t; }
    void setFrom(const std::string& f) override { from = f; }
    // Ignored, as no test here looks at the delegate the editor is given.
    void setDelegate(const std::weak_ptr<MCPreviewReturnCouponVCDelegate>&) override {}
    // Optionals keep "no id" apart from an empty string. The failure test needs that, since it
    // expects no value at all.
    std::optional<std::string> activityRule, templateId;
    std::shared_ptr<MCReturnTemplateInfo> chosen;
    std::string from;
    std::string className() const override { return "PromotionTemplateEditorStandIn"; }
};

// The pictures are T1's whatever the id, so a table case expects T1-large.png even when the
// current entry is another one with the same id.
Json templateEntry(const char* id, const char* name) {
    return {{"id", id}, {"themeName", name}, {"templateImageUrl", std::string("pictures/templates/T1-large.png")},
            {"iconImageUrl", "pictures/templates/T1-icon.png"}};
}

class TemplateChooserTest : public ActivityTest {
protected:
    // The order matters. Old registrations go before the chooser's own is added, and the disk
    // cache goes before the loader is reset, so a picture kept by an earlier test can't be served
    // without asking. The recording source comes last because the reset puts the HTTP source back.
    void SetUp() override {
        ActivityTest::SetUp();
        UIStoryboard::removeAllRegistrationsForTesting();
        MCSelectMicroWebTemplateVC::registerStoryboard();
        std::filesystem::remove_all(RemoteImageLoader::cacheDirectory());
        RemoteImageLoader::resetForTesting();
        pictures = std::make_shared<RecordingSource>();
        RemoteImageLoader::sharedInstance().setSource(pictures);
        ASSERT_TRUE(signInOneStoreBoss());
    }
    // Takes the screens down while the simulator and loader are still there, then runs the queued
    // work before resetting them. The window is null if a test ended before open(), hence the
    // check. The base fixture, set up first, is torn down last.
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        testenv::runUntilIdle();
        RemoteImageLoader::resetForTesting();
        UIStoryboard::removeAllRegistrationsForTesting();
        ActivityTest::TearDown();
    }

    // Opens the chooser over a preview stand-in and waits for the templates.
    MCSelectMicroWebTemplateVC& open(const std::string& from) {
        // Each call replaces the preview, the stack, the window and the chooser, so a test may
        // open several screens in a row. References to an earlier chooser must not be used after
        // the next call.
        preview = std::make_shared<PromotionTemplatePreviewStandIn>();
        nav = std::make_shared<UINavigationController>(preview);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        chooser = std::dynamic_pointer_cast<MCSelectMicroWebTemplateVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier(
                "MCSelectMicroWebTemplateVC"));
        MC_REQUIRE(chooser);
        // The mode has to be set before the push, because the title, the button and the request
        // follow from it once the view loads.
        chooser->from = from;
        // Only the change mode reports back to the preview; in the first set-up the delegate stays
        // empty.
        if (from == "change_template") chooser->delegate = preview;
        nav->pushViewController(chooser, false);
        testenv::runUntilIdle();
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        settle();
        return *chooser;
    }
    static void settle() {
        // Advancing by 2 outlasts the 1.5 the tests read as the length of a message, so what waits
        // for a message to end has run by then.
        testenv::advance(2);
        testenv::runUntilIdle();
    }
    // Lays the grid out first, since cells exist only after layout. The pointer doesn't own its
    // cell, so fetch it again after a reload. It is null for an item without a cell or with a cell
    // of another class.
    MCSelectMicroTemplateCell* cell(NSInteger item) const {
        chooser->collectionView()->layoutIfNeeded();
        return dynamic_cast<MCSelectMicroTemplateCell*>(
            chooser->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(item, 0)).get());
    }
    // Each cell as "name" or "name ✓".
    std::vector<std::string> grid() const {
        // A missing cell becomes "<no cell>" and shows up in the comparison rather than crashing.
        // With T1 current the result is {"春意 ✓", "夜宴"}: the mark is read from whether the select
        // image is hidden.
        std::vector<std::string> out;
        for (NSInteger i = 0; i < chooser->collectionView()->numberOfItemsInSection(0); ++i) {
            auto* c = cell(i);
            out.push_back(!c ? "<no cell>"
                             : c->label()->text().value_or("") + (c->selectImage()->isHidden() ? "" : " ✓"));
        }
        return out;
    }
    // A failed ASSERT leaves this helper only, and the calling test goes on.
    void tapItem(NSInteger item) {
        ASSERT_TRUE(cell(item));
        uitest::tap(*MC_REQUIRE(cell(item)));
        testenv::runUntilIdle();
    }
    UIButton* rightButton() const { return uitest::barButton(*nav, false); }
    // The idle run comes first so that work queued by the tap can start its request, then the
    // network is drained, then the work queued by the replies runs.
    void tapRight() {
        ASSERT_TRUE(rightButton());
        uitest::tap(*rightButton());
        testenv::runUntilIdle();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
    }
    // Joined without a slash between, so the path is given without a leading one and the node's
    // URL must end in one.
    std::string node(const std::string& path) const { return sim->nodeUrl("s1") + path; }
    // The last picture the large image view asked for.
    std::string largePictureAsked() const {
        // Searched from the newest back, because icon requests are mixed in with the large ones.
        // After T1-large, T2-icon, T2-large the answer is T2-large; an empty string means no large
        // picture was asked for.
        for (auto it = pictures->urls.rbegin(); it != pictures->urls.rend(); ++it)
            if (it->find("-large.png") != std::string::npos) return *it;
        return "";
    }
    // Counts from the last clearRequests(), so tests clear the log once the list has loaded and
    // look only at what their own taps caused.
    std::vector<Json> actionsSent() const {
        std::vector<Json> out;
        for (const auto& r : sim->requests())
            if (r.value("method", "") == "POST") out.push_back(r);
        return out;
    }

    std::shared_ptr<RecordingSource> pictures;
    std::shared_ptr<PromotionTemplatePreviewStandIn> preview;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<MCSelectMicroWebTemplateVC> chooser;
};

TEST_F(TemplateChooserTest, FirstSetUpShowsTheCurrentTemplateAndHandsTheChoiceToTheEditor) {
    auto sb = UIStoryboard::storyboardWithName("Setting");
    std::shared_ptr<PromotionTemplateEditorStandIn> editor;
    // The factory stores what it makes in the local variable. Until the chooser asks the
    // storyboard for the editor it stays null, so a non-null editor proves the screen came through
    // this registration.
    sb->registerViewController("MCEditeMicroTemplateVC", [&editor] { return editor = std::make_shared<PromotionTemplateEditorStandIn>(); });

    auto& c = open("template_first");
    EXPECT_EQ(c.title(), "选择主题");
    ASSERT_TRUE(rightButton());
    EXPECT_EQ(rightButton()->currentTitle(), "下一步");
    // A list that loads well brings no further message, so the waiting text is still the last one.
    const auto huds = uitest::hudTexts();
    ASSERT_FALSE(huds.empty());
    EXPECT_EQ(huds.back(), "正在获取返券活动模板,请稍候...");
    ASSERT_EQ(sim->requestsTo(kPromotionTemplateTemplatesPath).size(), 1u);

    // T1 is the activity's template: marked and shown large before any tap.
    EXPECT_EQ(grid(), (std::vector<std::string>{"春意 ✓", "夜宴"}));
    ASSERT_TRUE(c.currentTemplate);
    EXPECT_EQ(c.currentTemplate->id, "T1");
    EXPECT_EQ(largePictureAsked(), node("pictures/templates/T1-large.png"));
    // T2 is not the current template, so its icon can only have been asked for by the grid.
    EXPECT_NE(std::find(pictures->urls.begin(), pictures->urls.end(), node("pictures/templates/T2-icon.png")),
              pictures->urls.end());
    // The grid: 116 x 94 items, 20 points below the top, 5 from the left.
    auto attributes = c.collectionView()->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(0, 0));
    ASSERT_TRUE(attributes);
    EXPECT_EQ(attributes->frame.origin.x, 5);
    EXPECT_EQ(attributes->frame.origin.y, 20);
    EXPECT_EQ(attributes->frame.size.width, 116);
    EXPECT_EQ(attributes->frame.size.height, 94);

    // Taps choose here only: the same item changes nothing, another moves the
    // mark and the large picture; nothing is sent.
    sim->clearRequests();
    tapItem(0);
    EXPECT_EQ(grid(), (std::vector<std::string>{"春意 ✓", "夜宴"}));
    tapItem(1);
    EXPECT_EQ(grid(), (std::vector<std::string>{"春意", "夜宴 ✓"}));
    EXPECT_EQ(c.currentTemplateId, "T2");
    EXPECT_EQ(largePictureAsked(), node("pictures/templates/T2-large.png"));
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(actionsSent().empty());

    tapRight();
    ASSERT_TRUE(editor);
    EXPECT_EQ(nav->topViewController(), editor) << "the chooser stays below the editor";
    // Three screens: preview, chooser, editor.
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_EQ(editor->from, "template_first");
    EXPECT_EQ(editor->templateId, "T2");
    ASSERT_TRUE(editor->chosen);
    EXPECT_EQ(editor->chosen->themeName, "夜宴");
    // The rule text must reach the editor unchanged, line break included.
    EXPECT_EQ(editor->activityRule, "1.每桌限用一张\n2.不与其他优惠同享");
    EXPECT_TRUE(actionsSent().empty()) << "the first set-up sends the template with the page, later";
}

TEST_F(TemplateChooserTest, ChangingTheTemplateSendsItAndGoesBack) {
    auto& c = open("change_template");
    EXPECT_EQ(c.title(), "更换主题");
    ASSERT_TRUE(rightButton());
    EXPECT_EQ(rightButton()->currentTitle(), "确定");
    tapItem(1);

    // Refused: the message, the screen stays for another try.
    sim->overridePath(kChangePath, {{"returnCode", "01"}, {"times", 1}});
    sim->clearRequests();
    tapRight();
    EXPECT_EQ(uitest::lastHudText(), "更换模板失败!");
    settle();
    EXPECT_DOUBLE_EQ(uitest::lastHudDuration(), 1.5);
    EXPECT_EQ(nav->topViewController(), chooser);
    EXPECT_TRUE(preview->changes.empty());

    tapRight();
    const auto sent = sim->requestsTo(kChangePath);
    // The refused request and the accepted one both count, as the log was last cleared before the
    // first tap.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent.back()["params"], (Json{{"templateId", "T2"}}));
    EXPECT_EQ(uitest::hudTexts().back(), "更换模板成功!");
    EXPECT_EQ(preview->changes, (std::vector<std::string>{"has_extent"}));
    EXPECT_EQ(nav->topViewController(), preview);
    // Checks the simulator's stored state too: the message alone wouldn't show that the store's
    // template changed.
    EXPECT_EQ(sim->state("/activityStores/E1001/templates/templateId"), "T2");
}

// While the change waits its HUD takes 确定; reached all the same (a key, a
// direct call), it sends nothing more and the chooser goes back once.
TEST_F(TemplateChooserTest, ASecondConfirmWhileTheChangeWaitsSendsNothing) {
    open("change_template");
    tapItem(1);
    sim->clearRequests();
    // The delay holds the reply back so that the second confirm falls within the wait.
    sim->overridePath(kChangePath, {{"delayMs", 3000}, {"times", 1}});
    UIButton* confirm = MC_REQUIRE(rightButton());
    uitest::tap(*confirm);
    // Runs just until the request is logged, not until the network is quiet, or the change would
    // be over before the second confirm.
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kChangePath).empty(); }));
    EXPECT_TRUE(chooser->isChanging());
    // Fires the button's action directly. An ordinary tap would land on the HUD covering it and
    // never test the chooser's own guard.
    confirm->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // Lets the held reply go without waiting out the 3000 ms.
    sim->release();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    settle();
    EXPECT_EQ(sim->requestsTo(kChangePath).size(), 1u);
    EXPECT_FALSE(chooser->isChanging());
    EXPECT_EQ(preview->changes, (std::vector<std::string>{"has_extent"}));
    EXPECT_EQ(nav->topViewController(), preview);
}

TEST_F(TemplateChooserTest, LeavingWithoutConfirmingSendsNothing) {
    open("change_template");
    tapItem(1);
    sim->clearRequests();
    nav->popViewControllerAnimated(false);
    // Drops the test's own reference as well, so the popped chooser can be destroyed and anything
    // it sent while going would be counted.
    chooser.reset();
    testenv::runUntilIdle();
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    EXPECT_TRUE(actionsSent().empty());
    EXPECT_EQ(sim->state("/activityStores/E1001/templates/templateId"), "T1");
}

TEST_F(TemplateChooserTest, TemplateListsTheServerMaySend) {
    struct Case {
        const char* name;
        Json reply;
        std::vector<std::string> grid;
        const char* currentName; // nullptr: no current template
        std::string largePicture;
    };
    // In the first case T1 matches items 0 and 2, so both carry the mark, and the later match,
    // "春意二", replaces "春意" as the current template.
    const Case cases[] = {
        {"two templates share the current id: both marked, the last is current",
         {{"returnCode", "00"},
          {"templateId", "T1"},
          {"data", Json::array({templateEntry("T1", "春意"), templateEntry("T2", "夜宴"), templateEntry("T1", "春意二")})}},
         {"春意 ✓", "夜宴", "春意二 ✓"},
         "春意二",
         "pictures/templates/T1-large.png"},
        {"no template has the current id",
         {{"returnCode", "00"}, {"templateId", "T9"}, {"data", Json::array({templateEntry("T1", "春意")})}},
         {"春意"},
         nullptr,
         ""},
        {"an empty list", {{"returnCode", "00"}, {"templateId", "T1"}, {"data", Json::array()}}, {}, nullptr, ""},
        {"no list at all", {{"returnCode", "00"}, {"templateId", "T1"}}, {}, nullptr, ""},
    };
    for (const auto& c : cases) {
        // The search for the large picture covers the whole list, so the first case's T1-large.png
        // would otherwise be found in the cases that expect none.
        pictures->urls.clear();
        sim->overridePath(kPromotionTemplateTemplatesPath, {{"json", c.reply}, {"times", 1}});
        auto& screen = open("template_first");
        EXPECT_EQ(grid(), c.grid) << c.name;
        if (c.currentName) {
            ASSERT_TRUE(screen.currentTemplate) << c.name;
            EXPECT_EQ(screen.currentTemplate->themeName, c.currentName) << c.name;
            EXPECT_EQ(largePictureAsked(), node(c.largePicture)) << c.name;
        } else {
            EXPECT_FALSE(screen.currentTemplate) << c.name;
            EXPECT_EQ(largePictureAsked(), "") << c.name;
            EXPECT_EQ(screen.imageView()->image(), nullptr) << c.name;
        }
    }
}

TEST_F(TemplateChooserTest, WithoutACurrentTemplateTheCurrentIdIsWhatGoesOn) {
    // T9 is not among the templates sent, so the chooser holds an id but no template to go with
    // it.
    const Json reply = {{"returnCode", "00"},
                        {"templateId", "T9"},
                        {"activityRule", "规则"},
                        {"data", Json::array({templateEntry("T1", "春意")})}};
    auto sb = UIStoryboard::storyboardWithName("Setting");
    std::shared_ptr<PromotionTemplateEditorStandIn> editor;
    sb->registerViewController("MCEditeMicroTemplateVC", [&editor] { return editor = std::make_shared<PromotionTemplateEditorStandIn>(); });
    sim->overridePath(kPromotionTemplateTemplatesPath, {{"json", reply}, {"times", 1}});
    open("template_first");
    tapRight();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->templateId, "T9");
    EXPECT_EQ(editor->chosen, nullptr);

    // The first override was used up by the first open(), so the second screen needs its own.
    sim->overridePath(kPromotionTemplateTemplatesPath, {{"json", reply}, {"times", 1}});
    open("change_template");
    sim->clearRequests();
    tapRight();
    const auto sent = sim->requestsTo(kChangePath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"], (Json{{"templateId", "T9"}}));
    EXPECT_EQ(uitest::hudTexts().back(), "更换模板失败!") << "the simulator knows no T9";
    EXPECT_EQ(nav->topViewController(), chooser);
}

TEST_F(TemplateChooserTest, AFailedTemplateRequestLeavesAnEmptyGridAndTheButtonWorking) {
    struct Case {
        const char* name;
        Json fields;
    };
    const Case cases[] = {
        {"refused", {{"returnCode", "01"}, {"times", 1}}},
        {"not JSON", {{"body", "<html>busy</html>"}, {"contentType", "text/html"}, {"times", 1}}},
        {"server error", {{"status", 500}, {"body", "oops"}, {"times", 1}}},
    };
    auto sb = UIStoryboard::storyboardWithName("Setting");
    std::shared_ptr<PromotionTemplateEditorStandIn> editor;
    sb->registerViewController("MCEditeMicroTemplateVC", [&editor] { return editor = std::make_shared<PromotionTemplateEditorStandIn>(); });
    for (const auto& c : cases) {
        sim->overridePath(kPromotionTemplateTemplatesPath, c.fields);
        // Without this an editor left from the previous case would pass the check below even if
        // the button did nothing.
        editor.reset();
        open("template_first");
        EXPECT_EQ(uitest::lastHudText(), "获取返券活动模板失败!") << c.name;
        EXPECT_DOUBLE_EQ(uitest::lastHudDuration(), 1.5) << c.name;
        EXPECT_TRUE(grid().empty()) << c.name;
        tapRight();
        ASSERT_TRUE(editor) << c.name;
        // No reply means no id, and the editor is told so with an empty optional rather than an
        // empty string.
        EXPECT_FALSE(editor->templateId.has_value()) << c.name;
        EXPECT_EQ(editor->chosen, nullptr) << c.name;
    }
}

TEST_F(TemplateChooserTest, TheEditorNotBuiltIsAskedForByName) {
    open("template_first");
    // Done after the chooser is open, so its own creation isn't in the request log and the editor
    // has no registration left. The one entry checked below is therefore the request from 下一步,
    // with made false.
    UIStoryboard::resetForTesting();
    tapRight();
    ASSERT_EQ(UIStoryboard::requests().size(), 1u);
    EXPECT_EQ(UIStoryboard::requests()[0].storyboard, "Setting");
    EXPECT_EQ(UIStoryboard::requests()[0].identifier, "MCEditeMicroTemplateVC");
    EXPECT_FALSE(UIStoryboard::requests()[0].made);
    EXPECT_EQ(nav->topViewController(), chooser);
}

TEST_F(TemplateChooserTest, APublishedPageTakesTheChooserBackOneLevel) {
    open("template_first");
    // A plain screen that stands in for the preview and doesn't leave by itself. The stack goes
    // from 3 to 2, which shows that the chooser's handler takes off one level, not two.
    auto above = std::make_shared<MCBaseVC>();
    nav->pushViewController(above, false);
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    // The preview above goes back by itself; the chooser takes one more step.
    NSNotificationCenter::defaultCenter().postNotificationName("audit_success");
    testenv::runUntilIdle();
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController(), chooser);

}

TEST_F(TemplateChooserTest, ThePicturesComeFromTheSimulator) {
    RemoteImageLoader::resetForTesting(); // the HTTP source
    auto& c = open("template_first");
    // The two pictures arrive independently, so the wait goes on until both are there. The cell is
    // looked up anew on each round because it may not exist yet.
    ASSERT_TRUE(testenv::runUntil([&] {
        testenv::runNetworkUntilQuiet();
        auto* first = cell(0);
        return c.imageView()->image() && first && first->imageView()->image();
    }));
    EXPECT_EQ(c.imageView()->image()->size().width, 180);
    EXPECT_EQ(c.imageView()->image()->size().height, 300);
    EXPECT_EQ(uitest::present(cell(0), "cell(0)").imageView()->image()->size().width, 100);
    bool thumbnail = false;
    // The log keeps the node apart from the path, so both are checked: the right path on another
    // node doesn't count.
    for (const auto& r : sim->requests())
        thumbnail |= r.value("path", "") == "/pictures/templates/T1-icon.png" && r["node"] == "/s1";
    EXPECT_TRUE(thumbnail) << "thumbnails come from the store's node";

    // Header pictures, rule icons and page pictures come from the mobile
    // site; names that leave the pictures folder are not served.
    setenv("MERCHANT_MOBILE_SITE_HOST", (sim->baseUrl() + "/m/").c_str(), 1);
    BuildSettings::resetForTesting();
    struct Case {
        const char* path;
        double width; // 0: no picture
    };
    // The third path starts with a slash and must still give "/m/pictures/..." with a single one.
    // The last two also pass the URL check, as their text begins with "pictures/", so it is the
    // simulator that has to turn them down.
    const Case cases[] = {{"pictures/templates/T2-head.png", 375},
                          {"pictures/templates/T2-rule.png", 37},
                          {"/pictures/page/dish1.png", 300},
                          {"pictures/page/none.png", 0},
                          {"pictures/../stores.json", 0},
                          {"pictures/templates/../../stores.json", 0}};
    for (const auto& c2 : cases) {
        const auto url = MCReturnTemplateInfo::mobileSitePictureURL(std::string(c2.path));
        ASSERT_TRUE(url);
        EXPECT_EQ(url->rfind(sim->baseUrl() + "/m/pictures/", 0), 0u) << c2.path;
        // The outer optional says whether an answer came, the inner pointer whether it held a
        // picture. Without the two levels a picture that is not served would look like one still
        // loading.
        std::optional<UIImagePtr> got;
        RemoteImageLoader::sharedInstance().loadImage(*url, [&got](const UIImagePtr& image) { got = image; });
        ASSERT_TRUE(testenv::runUntil([&] {
            testenv::runNetworkUntilQuiet();
            return got.has_value();
        })) << c2.path;
        // A null picture counts as width 0, the value the table uses for "no picture".
        EXPECT_EQ(*got ? (*got)->size().width : 0, c2.width) << c2.path;
    }
    // Put back in the same order, variable first and then the settings, so that later tests don't
    // read this simulator's address.
    unsetenv("MERCHANT_MOBILE_SITE_HOST");
    BuildSettings::resetForTesting();
}

} // namespace
