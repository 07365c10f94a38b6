// The promotion page's preview against the store simulator: publishing a
// draft (the audit notice, success unwinding the set-up flow, the review's
// "-2" and other refusals), and the existing page with its promotion switch,
// audit stamp and the two requests that may answer in either order.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/MCBaseVC.h"
#include "Tests/support/Require.h"
#include "Classes/returncoupon/MCAuditView.h"
#include "Classes/returncoupon/MCEditeMicroTemplateInput.h"
#include "Classes/returncoupon/MCPreviewReturnCouponVC.h"
#include "Classes/returncoupon/MCSelectMicroWebTemplateVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/returncoupon/ActivityTestFixture.h"
#include "Tests/support/UITestDriver.h"
#include "Tests/support/WindowPicture.h"

#include <algorithm>
#include <cstdlib>
#include "Tests/support/SendPermitForTesting.h"

namespace {

constexpr const char* kPromotionPreviewPublishPath = "/web/catering/saveReturnCouponWebTemplate.action";
constexpr const char* kPromotionPreviewDraftPath = "/web/catering/savePreview.action";
constexpr const char* kPreviewUrlPath = "/web/catering/getPreviewUrl.action";
constexpr const char* kSwitchPath = "/web/catering/updateReturnCouponActivity.action";
constexpr const char* kActivityInfoPath = "/web/catering/getReturnCouponActivityInfo.action";

// Pictures asked for, answered with nothing.
class NoPictures : public RemoteImageSource {
public:
    std::function<void()> fetch(const std::string&, Completion) override { return [] {}; }
};

// A screen of the set-up flow below the preview that goes back one level
// when a page was published, as the chooser and the editor do.
class FlowStep : public MCBaseVC {
public:
    void viewDidLoad() override {
        MCBaseVC::viewDidLoad();
        std::weak_ptr<UIViewController> weak = weak_from_this();
        NSNotificationCenter::defaultCenter().addObserver(this, "audit_success", nullptr, [weak](const NSNotification&) {
            if (auto s = weak.lock())
                if (auto nav = s->navigationController()) nav->popViewControllerAnimated(false);
        });
    }
    ~FlowStep() override { NSNotificationCenter::defaultCenter().removeObserver(this); }
    std::string className() const override { return "FlowStep"; }
};

// The page editor as the preview opens it.
class EditorStandIn : public MCBaseVC, public MCEditeMicroTemplateInput {
public:
    void setActivityRule(const std::optional<std::string>&) override {}
    void setCurrentTemplateId(const std::optional<std::string>&) override {}
    void setCurrentTemplate(const std::shared_ptr<MCReturnTemplateInfo>&) override {}
    void setFrom(const std::string& f) override { from = f; }
    void setDelegate(const std::weak_ptr<MCPreviewReturnCouponVCDelegate>& d) override { delegate = d; }
    std::string from;
    std::weak_ptr<MCPreviewReturnCouponVCDelegate> delegate;
    std::string className() const override { return "EditorStandIn"; }
};

class PreviewTest : public ActivityTest {
protected:
    void SetUp() override {
        ActivityTest::SetUp();
        UIStoryboard::removeAllRegistrationsForTesting();
        MCPreviewReturnCouponVC::registerStoryboard();
        RemoteImageLoader::resetForTesting();
        RemoteImageLoader::sharedInstance().setSource(std::make_shared<NoPictures>());
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(kMCShowAuditRemindAgainKey);
        ProgressHud::resetLogForTesting();
        ASSERT_TRUE(signInOneStoreBoss());
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        preview.reset();
        testenv::runUntilIdle();
        RemoteImageLoader::resetForTesting();
        UIStoryboard::removeAllRegistrationsForTesting();
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(kMCShowAuditRemindAgainKey);
        ActivityTest::TearDown();
    }

    // The activity settings screen, then (for a draft) the chooser and the
    // editor, then the preview.
    // With `waiting`, a reply held by the simulator is left waiting.
    MCPreviewReturnCouponVC& open(const std::string& from, std::optional<std::string> url = std::nullopt,
                                  bool waiting = false) {
        settings = std::make_shared<MCBaseVC>();
        nav = std::make_shared<UINavigationController>(settings);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        if (from == "not_extent") {
            nav->pushViewController(std::make_shared<FlowStep>(), false);
            nav->pushViewController(std::make_shared<FlowStep>(), false);
        }
        preview = std::dynamic_pointer_cast<MCPreviewReturnCouponVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCPreviewReturnCouponVC"));
        MC_REQUIRE(preview);
        preview->from = from;
        if (from == "not_extent") {
            preview->params = page();
            preview->previewUrl = url ? url : draftAddress();
        }
        nav->pushViewController(preview, false);
        settle(waiting);
        return *preview;
    }
    // Lets requests, the web page's load and HUDs finish.
    void settle(bool waiting = false) const {
        testenv::runUntilIdle();
        if (waiting) return; // the caller waits for what it expects
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        if (preview) {
            EXPECT_TRUE(testenv::runUntil([&] { return !preview->webContent()->isLoading(); }));
        }
        testenv::advance(2);
        testenv::runUntilIdle();
    }
    // The page as the editor sends it.
    static std::shared_ptr<MCSavePreviewParam> page() {
        auto p = std::make_shared<MCSavePreviewParam>();
        p->templateId = "T2";
        p->imageUrl = "pictures/templates/T2-head.png";
        p->activityRule = "1.每桌限用一张\n2.周末可用";
        p->news = R"([{"type":"1","content":"新品<上市>"},{"type":"0","content":"pictures/page/dish2.png"}])";
        return p;
    }
    // Stores the page as a draft in the simulator, as the editor does first.
    std::string draftAddress() {
        std::optional<std::string> url;
        MCAccountManager::sharedInstance()->savePreviewWithParam(
            MCSendPermitForTesting::permit(), *page(), [&](const std::string& code, const std::optional<std::string>& u) {
                EXPECT_EQ(code, "00");
                url = u.value_or("");
            });
        EXPECT_TRUE(testenv::runUntil([&] { return url.has_value(); }));
        return url.value_or("");
    }
    UIButton* rightButton() const { return uitest::barButton(*nav, false); }
    MCAuditView* notice() const { return uitest::findFirst<MCAuditView>(*window); }
    void publish(bool expectNotice, bool tickNotAgain = false) {
        ASSERT_TRUE(rightButton());
        ASSERT_EQ(rightButton()->currentTitle(), "发布");
        uitest::tap(*rightButton());
        testenv::runUntilIdle();
        if (expectNotice) {
            ASSERT_TRUE(notice()) << "the audit notice";
            if (tickNotAgain) uitest::tap(*notice()->isAgain());
            uitest::tap(*notice()->sureBtn());
        } else {
            ASSERT_FALSE(notice());
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
    }
    Json storeState() const { return sim->state("/activityStores/E1001"); }
    static Json lastParams(const std::string& path) {
        auto r = sim->requestsTo(path);
        return r.empty() ? Json() : r.back()["params"];
    }
    // What the has_extent screen shows: switch, page, stamp (as its view
    // draws it), buttons.
    std::string looks() const {
        std::string s = preview->openPushBtn()->isSelected() ? "on" : "off";
        s += preview->webView()->isHidden() ? " page-hidden" : " page-shown";
        auto stamp = preview->statusImage()->image();
        const bool drawn = stamp && uitest::pixelsDrawnBy(preview->view(), *preview->statusImage()) > 0;
        s += drawn ? " " + stamp->name() : " no-stamp";
        s += preview->editeCouponBtn()->isHidden() ? " edit-hidden" : " edit-shown";
        s += preview->changeTemplateBtn()->isHidden() ? " template-hidden" : " template-shown";
        return s;
    }
    static void activityAnswers(const std::string& showMicroweb, const std::string& audit) {
        sim->overridePath(kActivityInfoPath,
                          {{"json",
                            {{"returnCode", "00"},
                             {"returnMsg", ""},
                             {"data", {{"status", "1"}, {"showMicroweb", showMicroweb},
                                       {"showMicrowebAuditStatus", audit}}}}}});
    }

    std::shared_ptr<MCBaseVC> settings;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<MCPreviewReturnCouponVC> preview;
};

TEST_F(PreviewTest, DraftIsShownAndPublishedThroughTheNoticeUnwindingTheSetUpFlow) {
    const std::string address = draftAddress();
    ASSERT_EQ(address.rfind(sim->baseUrl() + "/m/promotion.html?entId=E1001&draft=", 0), 0u) << address;
    auto& p = open("not_extent", address);
    EXPECT_EQ(p.title(), "返券广告页");
    EXPECT_TRUE(p.pushView()->isHidden());
    EXPECT_TRUE(p.editeCouponBtn()->isHidden());
    EXPECT_TRUE(p.changeTemplateBtn()->isHidden());
    EXPECT_TRUE(p.statusImage()->isHidden());
    EXPECT_EQ(p.webViewTop(), 0);
    // The simulator's draft page, as diners will see it (text escaped).
    EXPECT_EQ(p.webContent()->requestURL(), address);
    EXPECT_FALSE(p.webContent()->isLoading());
    const std::string text = p.webContent()->plainText();
    EXPECT_NE(text.find("活动规则"), std::string::npos) << text;
    EXPECT_NE(text.find("2.周末可用"), std::string::npos) << text;
    EXPECT_NE(text.find("新品<上市>"), std::string::npos) << text;
    EXPECT_NE(p.webContent()->html().find("href=\"promotion.css\""), std::string::npos);

    // First publication: the notice; ticking its box means never again.
    sim->clearRequests();
    publish(true, true);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey(kMCShowAuditRemindAgainKey), "0");
    ASSERT_EQ(sim->requestsTo(kPromotionPreviewPublishPath).size(), 1u);
    const Json sent = lastParams(kPromotionPreviewPublishPath);
    EXPECT_EQ(sent["templateId"], "T2");
    EXPECT_EQ(sent["imageUrl"], "pictures/templates/T2-head.png");
    EXPECT_EQ(sent["activityRule"], "1.每桌限用一张\n2.周末可用");
    EXPECT_EQ(Json::parse(sent["news"].get<std::string>()),
              Json::parse(R"([{"type":"1","content":"新品<上市>"},{"type":"0","content":"pictures/page/dish2.png"}])"));
    EXPECT_EQ(uitest::lastHudText(), "发布成功!");
    // The preview, the editor and the chooser are gone.
    testenv::advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(nav->topViewController(), settings);
    // The server holds the page under review.
    EXPECT_EQ(storeState()["page"]["templateId"], "T2");
    EXPECT_EQ(storeState()["activity"]["showMicrowebAuditStatus"], "100");
}

TEST_F(PreviewTest, RefusedPublicationKeepsThePreviewOpen) {
    struct Case {
        const char* name;
        const char* code;  // answered by the simulator (nullptr: it reviews the page sent before)
        const char* text;  // the HUD's text
        const char* detail;
        double shown;
    };
    const Case cases[] = {
        {"under review", nullptr, "", "保存失败，返券活动正在审核中，请稍候重试!", 0.75},
        {"refused", "05", "发布失败!", "", 1.5},
        {"server error", "500", "发布失败!", "", 1.5},
    };
    NSUserDefaults::standardUserDefaults()->setString("0", kMCShowAuditRemindAgainKey);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        open("not_extent");
        if (c.code) {
            if (std::string(c.code) == "500")
                sim->overridePath(kPromotionPreviewPublishPath, {{"status", 500}, {"body", "down"}, {"contentType", "text/plain"}});
            else
                sim->overridePath(kPromotionPreviewPublishPath, {{"returnCode", c.code}});
        } else {
            publish(false); // the first one puts the page under review
            open("not_extent");
        }
        sim->clearRequests();
        publish(false);
        EXPECT_EQ(sim->requestsTo(kPromotionPreviewPublishPath).size(), 1u);
        ASSERT_TRUE(preview->hud());
        EXPECT_EQ(preview->hud()->labelText(), c.text);
        EXPECT_EQ(preview->hud()->detailsLabelText(), c.detail);
        // Only the refusal is drawn, none of the busy text before it.
        std::vector<std::string> drawn;
        for (const char* text : {c.text, c.detail})
            if (*text) drawn.push_back(text);
        EXPECT_EQ(uitest::visibleTexts(*preview->hud()), drawn);
        testenv::advance(2);
        EXPECT_NEAR(uitest::lastHudDuration(), c.shown, 0.3);
        EXPECT_EQ(nav->topViewController(), preview) << "the preview stays";
        ASSERT_TRUE(rightButton());
        EXPECT_EQ(rightButton()->currentTitle(), "发布");
        sim->clearOverride(kPromotionPreviewPublishPath);
    }
}

TEST_F(PreviewTest, NoticeWithoutItsBoxComesAgain) {
    NSUserDefaults::standardUserDefaults()->setString("1", kMCShowAuditRemindAgainKey);
    open("not_extent");
    sim->overridePath(kPromotionPreviewPublishPath, {{"returnCode", "05"}});
    publish(true, false);
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey(kMCShowAuditRemindAgainKey), "1");
    testenv::advance(2);
    publish(true, false);
    EXPECT_EQ(sim->requestsTo(kPromotionPreviewPublishPath).size(), 2u);
}

TEST_F(PreviewTest, OnlyWebAddressesAreLoaded) {
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(url);
        auto& p = open("not_extent", std::string(url));
        EXPECT_EQ(p.webContent()->requestURL(), "");
        EXPECT_EQ(p.webContent()->html(), "");
    }
    // The existing page's address comes from the server: refused alike.
    sim->overridePath(kPreviewUrlPath, {{"json", {{"returnCode", "00"}, {"previewUrl", "file:///etc/passwd"}}}});
    auto& p = open("has_extent");
    EXPECT_EQ(p.webContent()->requestURL(), "");
    EXPECT_EQ(uitest::lastHudText(), "获取预览失败!");
}

TEST_F(PreviewTest, ExistingPageFollowsTheActivityRecord) {
    struct Case {
        const char* showMicroweb;
        const char* audit;
        const char* looks;
    };
    // Each case follows the one before: an unknown audit value keeps the stamp
    // and buttons as they were.
    const Case cases[] = {
        {"1", "101", "on page-shown no-stamp edit-shown template-shown"},
        {"1", "100", "on page-shown wait_audit edit-hidden template-hidden"},
        // The switch off: the stamp goes with the page it lies on.
        {"0", "100", "off page-hidden no-stamp edit-hidden template-hidden"},
        {"0", "0", "off page-hidden no-stamp edit-hidden template-hidden"},
        {"1", "102", "on page-shown not_agree_audit edit-shown template-shown"},
        {"0", "", "off page-hidden no-stamp edit-shown template-shown"},
        {"1", "", "on page-shown not_agree_audit edit-shown template-shown"},
    };
    auto& p = open("has_extent");
    EXPECT_EQ(p.title(), "推广到微官网");
    EXPECT_FALSE(rightButton()) << "no publish button";
    EXPECT_FALSE(p.pushView()->isHidden());
    EXPECT_GT(p.webViewTop(), 0);
    // The fixtures' page: promoted and reviewed; the web view shows the
    // simulator's page of the store.
    EXPECT_EQ(looks(), "on page-shown no-stamp edit-shown template-shown");
    EXPECT_EQ(p.webContent()->requestURL(), sim->baseUrl() + "/m/promotion.html?entId=E1001");
    EXPECT_NE(p.webContent()->plainText().find("1.每桌限用一张"), std::string::npos);
    EXPECT_FALSE(p.hud()->isShown());
    const auto requests = sim->requestsTo(kActivityInfoPath).size();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.showMicroweb) + "/" + c.audit);
        activityAnswers(c.showMicroweb, c.audit);
        p.reloadviewFromChange("has_extent");
        settle();
        EXPECT_EQ(looks(), c.looks);
        if (const char* dir = std::getenv("MC_TEST_PICTURES"))
            uitest::windowPicture(nav->view())
                .save(QString::fromStdString(std::string(dir) + "/promotion-" + c.showMicroweb + "-" + c.audit + ".png"));
    }
    EXPECT_EQ(sim->requestsTo(kActivityInfoPath).size(), requests + std::size(cases));
}

TEST_F(PreviewTest, ActivityAndAddressAnswerInEitherOrder) {
    // The address first, then a failed activity record: its message is shown
    // although the busy HUD is already gone.
    sim->overridePath(kActivityInfoPath, {{"returnCode", "05"}, {"delayMs", 60000}});
    auto& p = open("has_extent", std::nullopt, true);
    ASSERT_TRUE(testenv::runUntil([&] { return !p.webContent()->requestURL().empty() && !p.webContent()->isLoading(); }));
    EXPECT_EQ(p.webContent()->requestURL(), sim->baseUrl() + "/m/promotion.html?entId=E1001");
    EXPECT_FALSE(p.hud()->isShown());
    sim->release();
    settle();
    EXPECT_EQ(uitest::lastHudText(), "获取微官网状态失败!");
    EXPECT_FALSE(p.openPushBtn()->isSelected());
    EXPECT_TRUE(p.webView()->isHidden());

    // The activity record first (failed): the address arriving later leaves
    // the failure on screen for its time.
    sim->clearOverride(kActivityInfoPath);
    sim->overridePath(kActivityInfoPath, {{"returnCode", "05"}});
    sim->overridePath(kPreviewUrlPath, {{"delayMs", 60000}});
    ProgressHud::resetLogForTesting();
    p.reloadviewFromChange("has_extent");
    testenv::runUntilIdle();
    ASSERT_TRUE(testenv::runUntil([&] { return p.hud()->labelText() == "获取微官网状态失败!"; }));
    sim->release();
    testenv::runUntilIdle();
    EXPECT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::advance(2);
    EXPECT_NEAR(uitest::lastHudDuration(), 1.5, 0.3);
    EXPECT_EQ(uitest::lastHudText(), "获取微官网状态失败!");

    // A good record first, then the address: the HUD waits for the address.
    sim->clearOverride(kActivityInfoPath);
    sim->overridePath(kPreviewUrlPath, {{"delayMs", 60000}});
    p.reloadviewFromChange("has_extent");
    testenv::runUntilIdle();
    ASSERT_TRUE(testenv::runUntil([&] { return p.openPushBtn()->isSelected(); }));
    EXPECT_TRUE(p.hud()->isShown());
    sim->release();
    settle();
    EXPECT_FALSE(p.hud()->isShown());
    EXPECT_EQ(looks(), "on page-shown no-stamp edit-shown template-shown");
}

TEST_F(PreviewTest, FailedAddressShowsItsMessage) {
    sim->overridePath(kPreviewUrlPath, {{"returnCode", "05"}});
    auto& p = open("has_extent");
    EXPECT_EQ(p.webContent()->requestURL(), "");
    EXPECT_EQ(uitest::lastHudText(), "获取预览失败!");
    EXPECT_NEAR(uitest::lastHudDuration(), 0.75, 0.3);
}

TEST_F(PreviewTest, SwitchSendsTheOppositeAndFlipsOnlyWhenAccepted) {
    auto& p = open("has_extent");
    ASSERT_TRUE(p.openPushBtn()->isSelected());
    // Refused: nothing changes.
    sim->overridePath(kSwitchPath, {{"returnCode", "05"}, {"times", 1}});
    EXPECT_EQ(uitest::tap(*p.openPushBtn()), p.openPushBtn()) << "the switch lies below the bar";
    settle();
    EXPECT_EQ(lastParams(kSwitchPath), (Json{{"showMicroweb", "0"}}));
    EXPECT_EQ(uitest::lastHudText(), "修改失败!");
    EXPECT_TRUE(p.openPushBtn()->isSelected());
    EXPECT_FALSE(p.webView()->isHidden());
    EXPECT_EQ(storeState()["activity"]["showMicroweb"], "1");
    // Accepted: off, the page hidden; then on again.
    uitest::tap(*p.openPushBtn());
    settle();
    EXPECT_FALSE(p.openPushBtn()->isSelected());
    EXPECT_TRUE(p.webView()->isHidden());
    EXPECT_EQ(storeState()["activity"]["showMicroweb"], "0");
    uitest::tap(*p.openPushBtn());
    settle();
    EXPECT_EQ(lastParams(kSwitchPath), (Json{{"showMicroweb", "1"}}));
    EXPECT_TRUE(p.openPushBtn()->isSelected());
    EXPECT_FALSE(p.webView()->isHidden());
    EXPECT_EQ(storeState()["activity"]["showMicroweb"], "1");
}

TEST_F(PreviewTest, EditorAndChooserOpenAsItsDelegatesAndReloadIt) {
    auto sb = UIStoryboard::storyboardWithName("Setting");
    std::shared_ptr<EditorStandIn> editor;
    sb->registerViewController("MCEditeMicroTemplateVC", [&editor] { return editor = std::make_shared<EditorStandIn>(); });
    MCSelectMicroWebTemplateVC::registerStoryboard();
    auto& p = open("has_extent");

    uitest::tap(*p.editeCouponBtn());
    testenv::advance(1);
    ASSERT_TRUE(editor);
    EXPECT_EQ(nav->topViewController(), editor);
    EXPECT_EQ(editor->from, "preview");
    ASSERT_EQ(editor->delegate.lock().get(), static_cast<MCPreviewReturnCouponVCDelegate*>(preview.get()));
    nav->popViewControllerAnimated(false);

    uitest::tap(*p.changeTemplateBtn());
    settle();
    auto chooser = std::dynamic_pointer_cast<MCSelectMicroWebTemplateVC>(nav->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->from, "change_template");
    EXPECT_EQ(chooser->delegate.lock().get(), static_cast<MCPreviewReturnCouponVCDelegate*>(preview.get()));

    // A change reported back loads the screen again.
    sim->clearRequests();
    activityAnswers("1", "100");
    editor->delegate.lock()->reloadviewFromChange("has_extent");
    settle();
    EXPECT_EQ(sim->requestsTo(kActivityInfoPath).size(), 1u);
    EXPECT_EQ(sim->requestsTo(kPreviewUrlPath).size(), 1u);
    EXPECT_EQ(looks(), "on page-shown wait_audit edit-hidden template-hidden");
}

// The promotion switch and the theme, each sent from the published page's
// screens and held by the server past 不再等待; the screen left, opened afresh
// (on what the server still holds), the server acting then; the same change
// made again: it belongs to its record (the switch, the theme), not to the
// screen, so the earlier send is checked first, found made and shown, and not
// sent twice.
TEST_F(PreviewTest, AChangeStoppedOnALeftScreenIsCheckedFirstWhenOpenedAfresh) {
    constexpr const char* kTemplatePath = "/web/catering/updateActivityTemplate.action";
    struct Case {
        const char* what;
        const char* path;
        std::function<void()> act; // on the preview just opened, as the store does
        std::function<bool()> onServer;
        std::function<bool()> shownMade;
    };
    const std::vector<Case> cases = {
        {"the promotion switch turned off", kSwitchPath,
         [this] {
             ASSERT_TRUE(preview->openPushBtn()->isSelected());
             uitest::tap(*preview->openPushBtn());
         },
         [this] { return storeState()["activity"]["showMicroweb"] == "0"; },
         [this] { return !preview->openPushBtn()->isSelected() && preview->webView()->isHidden(); }},
        {"another theme", kTemplatePath,
         [this] {
             uitest::tap(*preview->changeTemplateBtn());
             settle();
             auto chooser = std::dynamic_pointer_cast<MCSelectMicroWebTemplateVC>(nav->topViewController());
             ASSERT_TRUE(chooser);
             chooser->collectionView()->layoutIfNeeded();
             auto item = chooser->collectionView()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(1, 0));
             ASSERT_TRUE(item);
             uitest::tap(*item);
             testenv::runUntilIdle();
             ASSERT_TRUE(rightButton());
             uitest::tap(*rightButton()); // 确定
         },
         [this] { return storeState()["templates"]["templateId"] == "T2"; },
         [this] { return nav->topViewController() == preview; }},
    };
    MCSelectMicroWebTemplateVC::registerStoryboard();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        open("has_extent");
        sim->clearRequests();
        sim->overridePath(c.path, {{"delayMs", 600000}, {"times", 1}});
        c.act();
        ASSERT_TRUE(testenv::runUntil([] { return sim->held() == 1; }));
        testenv::advance(MCChangeOutcome::kWayOutSeconds);
        UIButton* stop = uitest::findButtonWithTitle(*window, MCChangeOutcome::kStop);
        ASSERT_TRUE(stop) << "不再等待 on the HUD";
        uitest::tap(*stop);
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(3);
        ASSERT_FALSE(c.onServer()) << "the server still holds it";

        // Left, and opened afresh on what the server still holds.
        window->setRootViewController(nullptr);
        testenv::advance(1);
        open("has_extent");
        sim->release(); // made late
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        ASSERT_TRUE(c.onServer());
        ProgressHud::resetLogForTesting();
        c.act();
        settle();
        testenv::advance(3);
        EXPECT_EQ(sim->requestsTo(c.path).size(), 1u) << "found made before sending again";
        EXPECT_TRUE(c.shownMade()) << "the screen shows it made";
        const auto texts = uitest::hudTexts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("修改失败!")) +
                      std::count(texts.begin(), texts.end(), std::string("更换模板失败!")),
                  0);
    }
}

} // namespace
