// The promotion page editor against the store simulator: the header and
// rule area laid out from the picture and the rule text, editing the rule
// and the blocks through the text editor, the add popup and the picture
// picker, and saving: with and without new pictures, uploads that fail, the
// draft of a first set-up, the published page through the audit notice, the
// review's "-2" and a repeated save.

#include "Classes/kits/MCBaseVC.h"
#include "Tests/support/Require.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/menu/MCDishPictureUpload.h"
#include "Classes/returncoupon/MCAddTextOrImageView.h"
#include "Classes/returncoupon/MCAuditView.h"
#include "Classes/returncoupon/MCEditeMicroTemplateVC.h"
#include "Classes/returncoupon/MCModifyRuleInTemplateVC.h"
#include "Classes/returncoupon/MCPreviewReturnCouponVC.h"
#include "Classes/returncoupon/MCReturnCouponSettingVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSOperationQueue.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Qt/QtViewHost.h"
#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/order/UnknownOutcomeChecks.h"
#include "Tests/Classes/returncoupon/ActivityTestFixture.h"
#include "Tests/support/UITestDriver.h"

#include <QCoreApplication>
#include <httplib.h>
#include <QImage>
#include <QMouseEvent>

#include <cmath>
#include <mutex>
#include "Tests/support/SendPermitForTesting.h"
#include "Tests/support/WayOut.h"

namespace {

constexpr const char* kUploadPath = "/web/catering/uploadFile.action";
constexpr const char* kDraftPath = "/web/catering/savePreview.action";
constexpr const char* kPublishPath = "/web/catering/saveReturnCouponWebTemplate.action";
constexpr const char* kPagePath = "/web/catering/getReturnCouponActivity.action";
constexpr const char* kTemplatesPath = "/web/catering/getReturnCouponTemplate.action";
constexpr const char* kRule = "1.每桌限用一张\n2.不与其他优惠同享";

// Header pictures: the template's own is 750 x 300; anything else fails.
class PageTestPictures : public RemoteImageSource {
public:
    std::function<void()> fetch(const std::string& url, Completion done) override {
        asked.push_back(url);
        if (url.find("-head.png") != std::string::npos) done(uitest::solidImage(750, 300)->pngData());
        else done(std::nullopt);
        return [] {};
    }
    std::vector<std::string> asked;
};

// JPEG-looking data of a given size.
Bytes jpegOfSize(std::size_t n) {
    Bytes b(n, 0x11);
    b[0] = 0xFF;
    b[1] = 0xD8;
    b[2] = 0xFF;
    return b;
}

// The preview below the editor in "preview" mode.
class PreviewStandIn : public MCBaseVC, public MCPreviewReturnCouponVCDelegate {
public:
    void reloadviewFromChange(const std::string& from) override { changes.push_back(from); }
    std::vector<std::string> changes;
    std::string className() const override { return "PreviewStandIn"; }
};

class EditorTest : public ActivityTest {
protected:
    void SetUp() override {
        ActivityTest::SetUp();
        UIStoryboard::removeAllRegistrationsForTesting();
        MCEditeMicroTemplateVC::registerStoryboard();
        MCPreviewReturnCouponVC::registerStoryboard();
        MCModifyRuleInTemplateVC::registerStoryboard();
        RemoteImageLoader::resetForTesting();
        pictures = std::make_shared<PageTestPictures>();
        RemoteImageLoader::sharedInstance().setSource(pictures);
        NSUserDefaults::standardUserDefaults()->setString("0", kMCShowAuditRemindAgainKey);
        ProgressHud::resetLogForTesting();
        UIImagePickerController::setLibraryChooser([this](auto answer) { pickAnswer = answer; });
        // Pictures under 200,000 bytes at every quality unless a test says so.
        MCDishPictureUpload::setEncoder([this](const UIImage& image, double q) {
            std::lock_guard lock(encodingsMutex);
            encodings.push_back(q);
            return jpegOfSize(sizeAt ? sizeAt(image, q) : 1000);
        });
        ASSERT_TRUE(signInOneStoreBoss());
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        window.reset();
        nav.reset();
        editor.reset();
        testenv::runUntilIdle();
        MCDishPictureUpload::setEncoder(nullptr);
        UIImagePickerController::setLibraryChooser(nullptr);
        RemoteImageLoader::resetForTesting();
        UIStoryboard::removeAllRegistrationsForTesting();
        NSUserDefaults::standardUserDefaults()->removeObjectForKey(kMCShowAuditRemindAgainKey);
        ActivityTest::TearDown();
    }

    static std::shared_ptr<MCReturnTemplateInfo> templateT1() {
        auto t = std::make_shared<MCReturnTemplateInfo>();
        t->id = "T1";
        t->headImageUrl = "pictures/templates/T1-head.png";
        t->activityRuleIconUrl = "pictures/templates/T1-rule.png";
        t->baseColor = "#F6F1E7";
        t->editTextColor = "#E8D9B5";
        t->fontColor = "#333333";
        return t;
    }
    // "template_first": as the chooser opens it; "preview": over a preview.
    // Without `settled` the page's requests may still be on their way.
    MCEditeMicroTemplateVC& open(const std::string& from, bool settled = true) {
        preview = std::make_shared<PreviewStandIn>();
        nav = std::make_shared<UINavigationController>(preview);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        editor = std::dynamic_pointer_cast<MCEditeMicroTemplateVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCEditeMicroTemplateVC"));
        MC_REQUIRE(editor);
        editor->setFrom(from);
        if (from == "template_first") {
            editor->setActivityRule(std::string(kRule));
            editor->setCurrentTemplateId(std::string("T1"));
            editor->setCurrentTemplate(templateT1());
        } else {
            editor->setDelegate(preview);
        }
        nav->pushViewController(editor, false);
        if (settled) settle();
        return *editor;
    }
    static void settle() {
        testenv::runUntilIdle();
        EXPECT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        testenv::runUntilIdle();
    }
    // Saves: waits for the background compression, the uploads and the page.
    void save() {
        ASSERT_TRUE(rightButton());
        uitest::tap(*rightButton());
        // Compression, upload and page, a round each at most.
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(testenv::runUntil([] { return GlobalQueue::queue().operationCount() == 0; }));
            testenv::runUntilIdle();
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::runUntilIdle();
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
    }
    UIButton* rightButton() const { return uitest::barButton(*nav, false); }
    std::string pictureFile(const std::string& name, int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(qRgb(200, 60, 60));
        const std::string path = testenv::dataDirectory() + "/" + name;
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    // Answers the open picker with a picture file.
    void pick(const std::string& path) {
        testenv::advance(1);
        testenv::runUntilIdle();
        ASSERT_TRUE(pickAnswer) << "the picker asked for a picture";
        auto answer = pickAnswer;
        pickAnswer = nullptr;
        answer(path);
        testenv::advance(1);
        testenv::runUntilIdle();
    }
    void pickHeader(int w, int h) {
        ASSERT_TRUE(editor->headImageView());
        uitest::tap(*editor->headImageView());
        pick(pictureFile("header.png", w, h));
    }
    MCAddTextOrImageView* popup() const { return uitest::findFirst<MCAddTextOrImageView>(*window); }
    // A choice of the add popup, as shown in the window.
    UIView* shownChoice(bool text) const {
        MCAddTextOrImageView* p = popup();
        if (!p) return nullptr;
        UIView* choice = text ? p->addTextView() : p->addImageView();
        EXPECT_EQ(choice->rootView(), window.get()) << "the choice is in the window";
        return choice->rootView() == window.get() ? choice : nullptr;
    }
    void addPictureBlock(int w, int h) {
        uitest::tap(*editor->addButton());
        ASSERT_TRUE(shownChoice(false));
        uitest::tap(*shownChoice(false));
        pick(pictureFile("block.png", w, h));
    }
    // Writes a text in the text editor on top and confirms it.
    void write(const std::string& text, const std::optional<std::string>& expectStart = std::nullopt,
               const std::string& expectType = "") {
        testenv::advance(1);
        auto textEditor = std::dynamic_pointer_cast<MCModifyRuleInTemplateVC>(nav->topViewController());
        ASSERT_TRUE(textEditor) << "the text editor";
        EXPECT_EQ(textEditor->rule, expectStart);
        if (!expectType.empty()) { EXPECT_EQ(textEditor->type, expectType); }
        textEditor->textView()->setText(text);
        textEditor->saveRule();
        testenv::advance(1);
        testenv::runUntilIdle();
        EXPECT_EQ(nav->topViewController(), editor);
    }
    void addTextBlock(const std::string& text) {
        uitest::tap(*editor->addButton());
        ASSERT_TRUE(shownChoice(true));
        uitest::tap(*shownChoice(true));
        write(text, std::nullopt, "1");
    }
    // The blocks as "type:content" ("0:<new>" for a picture not sent yet).
    std::vector<std::string> blocks() const {
        std::vector<std::string> out;
        for (const auto& f : editor->dataSource) {
            const auto& info = f->info();
            out.push_back(info->type.value_or("-") + ":" +
                          (info->image && info->content.value_or("").empty() ? "<new>" : info->content.value_or("")));
        }
        return out;
    }
    static Json lastParams(const char* path) {
        const auto r = sim->requestsTo(path);
        return r.empty() ? Json() : r.back()["params"];
    }
    static std::vector<std::string> sentBlocks(const char* path) {
        std::vector<std::string> out;
        const Json p = lastParams(path);
        if (!p.contains("news")) return {"<no news>"};
        for (const auto& b : Json::parse(p["news"].get<std::string>()))
            out.push_back(b.value("type", "-") + ":" + b.value("content", "-"));
        return out;
    }
    static double width() { return UIScreen::mainScreen().bounds().size.width; }
    static double lineHeight() { return kt_sizeWithFont("字", UIFont::systemFontOfSize(12)).height; }
    static void expectFrame(const UIView* v, double x, double y, double w, double h) {
        ASSERT_TRUE(v);
        const CGRect f = v->frame();
        EXPECT_NEAR(f.origin.x, x, 1e-6);
        EXPECT_NEAR(f.origin.y, y, 1e-6);
        EXPECT_NEAR(f.size.width, w, 1e-6);
        EXPECT_NEAR(f.size.height, h, 1e-6);
    }

    // 保存 with the publication held by the server, then 不再等待: nothing
    // is known of it.
    void publishHeldAndStopWaiting() {
        sim->clearRequests();
        sim->overridePath(kPublishPath, {{"delayMs", 600000}, {"times", 1}});
        uitest::tap(*rightButton());
        ASSERT_TRUE(testenv::runUntil([] {
            testenv::runUntilIdle();
            return sim->requestsTo(kPublishPath).size() == 1u;
        }));
        unknownoutcome::endWait(unknownoutcome::End::StopWaiting, *window);
        unknownoutcome::settle();
        ASSERT_EQ(uitest::hudTexts().back(), MCChangeOutcome::kNotFound);
    }
    static void passReview() {
        httplib::Client control("127.0.0.1", sim->port());
        const auto reviewed =
            control.Post("/__sim/review-page", Json{{"entId", "E1001"}, {"pass", true}}.dump(), "application/json");
        ASSERT_TRUE(reviewed && reviewed->status == 200);
    }

    std::shared_ptr<PageTestPictures> pictures;
    std::function<void(const std::optional<std::string>&)> pickAnswer;
    std::mutex encodingsMutex; // pictures are compressed off the main thread
    std::vector<double> encodings;
    std::function<std::size_t(const UIImage&, double)> sizeAt;
    std::shared_ptr<PreviewStandIn> preview;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<MCEditeMicroTemplateVC> editor;
};

TEST_F(EditorTest, HeaderAndRuleAreaFollowThePictureAndTheRule) {
    auto& e = open("template_first");
    EXPECT_EQ(e.title(), "返券广告页");
    ASSERT_TRUE(rightButton());
    EXPECT_EQ(rightButton()->currentTitle(), "下一步");
    const double W = width();
    // The template's header picture, 750 x 300, scaled to the width.
    EXPECT_TRUE(std::any_of(pictures->asked.begin(), pictures->asked.end(), [](const std::string& u) {
        return u.find("/pictures/templates/T1-head.png") != std::string::npos;
    }));
    const double H = 300 * W / 750;
    EXPECT_NEAR(e.headerH, H, 1e-9);
    const double R = (lineHeight() + 3) * 2 + 40;
    EXPECT_NEAR(e.ruleHeight, R, 1e-9);
    expectFrame(e.headImageView(), 0, 0, W, H);
    expectFrame(e.contentView(), 10, H, W - 20, R + 30);
    expectFrame(e.ruleView(), 20, H + 10, W - 40, R + 20);
    expectFrame(e.ruleImageView(), W - 53, H + 6, 37, 45);
    expectFrame(e.ruleTextView(), 30, H + 30, W - 66, R);
    expectFrame(e.nextRuleImage(), W - 36, H + 10 + (R - 16) / 2, 16, 16);
    expectFrame(e.headerView(), 0, 0, W, H + R + 30);
    EXPECT_EQ(e.tableView()->tableHeaderView().get(), e.headerView());
    EXPECT_EQ(e.ruleTextView()->text(), kRule);
    EXPECT_FALSE(e.ruleTextView()->isEditable());
    EXPECT_EQ(e.footerView()->frame().size.width, W);
    EXPECT_EQ(e.footerView()->frame().size.height, 155);
    expectFrame(e.addButton(), (W - 38) / 2, 30, 38, 38);
    EXPECT_TRUE(uitest::findViewWithText(*e.footerView(), "添加图片或文字", false));
    EXPECT_TRUE(uitest::findViewWithText(*e.headerView(), "点击图片可修改", false));

    // Rule heights: lines, and lines wider than the box (60 characters of 12
    // points cover two box widths and part of a third).
    const double h = lineHeight();
    EXPECT_NEAR(MCEditeMicroTemplateVC::ruleHeightFor(std::nullopt), 40, 1e-9);
    EXPECT_NEAR(MCEditeMicroTemplateVC::ruleHeightFor(std::string("一行")), h + 3 + 40, 1e-9);
    std::string wide;
    for (int i = 0; i < 60; ++i) wide += "字";
    ASSERT_GT(kt_sizeWithFont(wide, UIFont::systemFontOfSize(12)).width, 2 * (W - 66));
    ASSERT_LT(kt_sizeWithFont(wide, UIFont::systemFontOfSize(12)).width, 3 * (W - 66));
    EXPECT_NEAR(MCEditeMicroTemplateVC::ruleHeightFor(wide), (h + 3) * 3 + 40, 1e-9);

    // A rewritten rule resizes the area; a new header picture moves it.
    EXPECT_EQ(uitest::tap(*e.ruleTextView()), e.ruleTextView());
    write("只有一行", std::string(kRule), "0");
    EXPECT_EQ(e.activityRule, "只有一行");
    EXPECT_EQ(e.ruleTextView()->text(), "只有一行");
    const double R1 = h + 3 + 40;
    EXPECT_NEAR(e.ruleHeight, R1, 1e-9);
    pickHeader(300, 600);
    EXPECT_NEAR(e.headerH, 2 * W, 1e-9);
    expectFrame(e.contentView(), 10, 2 * W, W - 20, R1 + 30);
    EXPECT_EQ(e.tableView()->tableHeaderView().get(), e.headerView());
    EXPECT_EQ(e.headImage, e.headImageView()->image());
    expectFrame(e.headerView(), 0, 0, W, 2 * W + R1 + 30);
}

TEST_F(EditorTest, HeaderWithoutPictureIsFortyPointsHigh) {
    auto t = templateT1();
    t->headImageUrl = "pictures/templates/missing.png";
    preview = std::make_shared<PreviewStandIn>();
    nav = std::make_shared<UINavigationController>(preview);
    window = std::make_shared<UIWindow>();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    editor = std::dynamic_pointer_cast<MCEditeMicroTemplateVC>(
        UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCEditeMicroTemplateVC"));
    editor->setFrom("template_first");
    editor->setCurrentTemplate(t);
    editor->setActivityRule(std::string(kRule));
    nav->pushViewController(editor, false);
    settle();
    EXPECT_EQ(editor->headerH, 40);
    expectFrame(editor->contentView(), 10, 40, width() - 20, editor->ruleHeight + 30);
}

TEST_F(EditorTest, DraftWithoutNewPicturesGoesStraightToThePage) {
    auto& e = open("template_first");
    addTextBlock("第一段");
    addTextBlock("第二段");
    addTextBlock("删掉的");
    ASSERT_EQ(blocks(), (std::vector<std::string>{"1:第一段", "1:第二段", "1:删掉的"}));
    // Rewriting a block and deleting another.
    uitest::tap(*e.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
    write("第二段改", std::string("第二段"), "2");
    auto cell = std::dynamic_pointer_cast<MCAddTextCell>(e.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(2, 0)));
    ASSERT_TRUE(cell);
    uitest::tap(*cell->deleteBtn());
    EXPECT_EQ(blocks(), (std::vector<std::string>{"1:第一段", "1:第二段改"}));

    std::vector<int> posted(2, 0);
    const auto token1 = NSNotificationCenter::defaultCenter().addObserverForName(
        "upload_headerImage_success", nullptr, [&](const NSNotification&) { ++posted[0]; });
    const auto token2 = NSNotificationCenter::defaultCenter().addObserverForName(
        "upload_addImage_success", nullptr, [&](const NSNotification&) { ++posted[1]; });
    sim->clearRequests();
    save();
    NSNotificationCenter::defaultCenter().removeObserver(token1);
    NSNotificationCenter::defaultCenter().removeObserver(token2);
    EXPECT_EQ(posted, (std::vector<int>{1, 1}));
    EXPECT_TRUE(sim->requestsTo(kUploadPath).empty());
    EXPECT_TRUE(encodings.empty());
    const Json sent = lastParams(kDraftPath);
    EXPECT_EQ(sent["templateId"], "T1");
    EXPECT_EQ(sent["imageUrl"], "pictures/templates/T1-head.png");
    EXPECT_EQ(sent["activityRule"], kRule);
    EXPECT_EQ(sentBlocks(kDraftPath), (std::vector<std::string>{"1:第一段", "1:第二段改"}));
    // The preview of the draft, with the page to publish.
    testenv::advance(1);
    auto p = std::dynamic_pointer_cast<MCPreviewReturnCouponVC>(nav->topViewController());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->from, "not_extent");
    ASSERT_TRUE(p->previewUrl);
    EXPECT_EQ(p->previewUrl->rfind(sim->baseUrl() + "/m/promotion.html?entId=E1001&draft=", 0), 0u);
    ASSERT_TRUE(p->params);
    EXPECT_EQ(p->params->news, sent["news"]);

    // Published from there, the editor goes back on "audit_success".
    const auto depth = nav->viewControllers().size();
    NSNotificationCenter::defaultCenter().postNotificationName("audit_success");
    testenv::advance(1);
    EXPECT_EQ(nav->viewControllers().size(), depth - 1) << "one step back";
}

// A draft sent again only replaces the draft, so nothing is found out about
// one whose answer was lost: the failure text, the editor kept, and the next
// 保存 sends it; 不再等待 only lets go of the request.
TEST_F(EditorTest, ALostDraftIsAFailureAndTheNextSaveSendsItAgain) {
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "the wait stopped" : "the answer lost");
        ProgressHud::resetLogForTesting();
        auto& e = open("template_first");
        addTextBlock("第一段");
        sim->clearRequests();
        if (stopped) {
            sim->overridePath(kDraftPath, {{"delayMs", 600000}, {"times", 1}});
            uitest::tap(*MC_REQUIRE(rightButton()));
            ASSERT_TRUE(testenv::runUntil([] { return sim->held() > 0; })) << "the server holds the draft";
            ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
            EXPECT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(3);
            sim->release();
        } else {
            sim->overridePath(kDraftPath, {{"loseReply", "reset"}, {"times", 1}});
            save();
            EXPECT_EQ(uitest::lastHudText(), "提交失败, 请重试!");
        }
        EXPECT_EQ(sim->requestsTo(kPagePath).size(), 0u) << "nothing is looked up";
        EXPECT_EQ(nav->topViewController().get(), &e) << "the editor stays";
        for (const auto& entry : ProgressHud::log())
            for (const auto& text : entry->texts) {
                EXPECT_NE(text, MCChangeOutcome::kChecking);
                EXPECT_NE(text, MCChangeOutcome::kNotFound);
            }
        testenv::advance(2); // the failure text gone
        save();
        EXPECT_EQ(sim->requestsTo(kDraftPath).size(), 2u) << "sent again at once";
        testenv::advance(1);
        EXPECT_TRUE(std::dynamic_pointer_cast<MCPreviewReturnCouponVC>(nav->topViewController()));
    }
}

TEST_F(EditorTest, NewPicturesAreUploadedCompressedAndTheirPathsSent) {
    open("template_first");
    pickHeader(750, 300);
    addTextBlock("文字");
    addPictureBlock(400, 200);
    addPictureBlock(400, 400);
    ASSERT_EQ(blocks(), (std::vector<std::string>{"1:文字", "0:<new>", "0:<new>"}));
    // The block of 400 x 200 scaled to the width.
    EXPECT_NEAR(editor->dataSource[1]->cellHeight, 200 * (width() - 40) / 400 + 10, 1e-9);
    // The header fits at once; the first block never does (eleven encodings,
    // sent at the lowest quality); the second fits at once.
    sizeAt = [](const UIImage& image, double q) -> std::size_t {
        const CGSize size = image.size();
        if (size.width == 750) return 150000;                                  // header
        if (size.height == 200) return q == 0 ? 250000 : 300000;               // first block
        return 1000;                                                           // second block
    };
    sim->clearRequests();
    save();
    EXPECT_EQ(encodings.size(), 1u + 11u + 1u);
    const auto uploads = sim->requestsTo(kUploadPath);
    ASSERT_EQ(uploads.size(), 3u);
    std::vector<std::string> names;
    for (const auto& u : uploads) {
        EXPECT_EQ(u["node"], "/s1");
        EXPECT_NE(u["target"].get<std::string>().find("/s1/web/catering/uploadFile.action;jsessionid="),
                  std::string::npos);
        ASSERT_EQ(u["parts"].size(), 1u);
        EXPECT_EQ(u["parts"][0]["name"], "img");
        EXPECT_EQ(u["parts"][0]["contentType"], "image/jpeg");
        names.push_back(u["parts"][0]["filename"]);
    }
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"header.jpg", "AddImage0.000000.jpg", "AddImage1.000000.jpg"}));
    // The draft names the stored pictures, in the blocks' order.
    const Json sent = lastParams(kDraftPath);
    const auto kept = sim->state("/uploadedPictures");
    ASSERT_TRUE(sent["imageUrl"].is_string());
    EXPECT_TRUE(kept.contains(sent["imageUrl"].get<std::string>()));
    const auto b = sentBlocks(kDraftPath);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0], "1:文字");
    for (int i : {1, 2}) {
        ASSERT_EQ(b[i].rfind("0:uploads/", 0), 0u) << b[i];
        EXPECT_TRUE(kept.contains(b[i].substr(2)));
    }
    EXPECT_NE(b[1], b[2]);
    // The draft's preview shows the stored pictures from the mobile site.
    testenv::advance(1);
    auto p = std::dynamic_pointer_cast<MCPreviewReturnCouponVC>(nav->topViewController());
    ASSERT_TRUE(p);
    ASSERT_TRUE(testenv::runUntil([&] { return !p->webContent()->isLoading(); }));
    const std::string html = p->webContent()->html();
    for (int i : {1, 2}) EXPECT_NE(html.find("<img src=\"" + b[i].substr(2) + "\""), std::string::npos) << html;
    EXPECT_NE(html.find("<img class=\"header\" src=\"" + sent["imageUrl"].get<std::string>() + "\""), std::string::npos);
}

TEST_F(EditorTest, FailedUploadsStopTheSaveAndKeepTheEdits) {
    struct Case {
        const char* name;
        bool header;   // the header picture is new (else only a block is)
        Json answer;   // how the upload is answered
        const char* message;
    };
    const Case cases[] = {
        {"header refused", true, {{"returnCode", "01"}}, "返券活动宣传图上传失败!"},
        {"header lost", true, {{"status", 500}, {"body", "down"}, {"contentType", "text/plain"}}, "返券活动宣传图上传失败!"},
        {"header elsewhere", true, {{"json", {{"returnCode", "00"}, {"imgPath", "http://evil.example/x.jpg"}}}},
         "返券活动宣传图上传失败!"},
        {"block refused", false, {{"returnCode", "01"}}, "新增图片上传失败!"},
        {"block without path", false, {{"json", {{"returnCode", "00"}}}}, "新增图片上传失败!"},
        {"block climbing out", false, {{"json", {{"returnCode", "00"}, {"imgPath", "../../etc/x.jpg"}}}},
         "新增图片上传失败!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open("template_first");
        if (c.header) pickHeader(750, 300);
        addPictureBlock(100, 100);
        sim->clearRequests();
        sim->overridePath(kUploadPath, c.answer);
        save();
        EXPECT_EQ(uitest::lastHudText(), c.message);
        testenv::advance(2);
        EXPECT_NEAR(uitest::lastHudDuration(), 1.5, 0.3);
        EXPECT_TRUE(sim->requestsTo(kDraftPath).empty()) << "nothing sent";
        EXPECT_EQ(nav->topViewController(), editor);
        EXPECT_EQ(blocks(), (std::vector<std::string>{"0:<new>"}));
        EXPECT_EQ(editor->headImage != nullptr, c.header);
        // Answered well, the same save goes through.
        sim->clearOverride(kUploadPath);
        save();
        EXPECT_EQ(sim->requestsTo(kDraftPath).size(), 1u);
    }
}

TEST_F(EditorTest, PublishedPageIsLoadedEditedAndSavedThroughTheNotice) {
    NSUserDefaults::standardUserDefaults()->removeObjectForKey(kMCShowAuditRemindAgainKey);
    auto& e = open("preview");
    EXPECT_EQ(rightButton()->currentTitle(), "保存");
    // The page, then the templates: the simulator's page of T1.
    EXPECT_EQ(sim->requestsTo(kPagePath).size(), 1u);
    EXPECT_EQ(sim->requestsTo(kTemplatesPath).size(), 1u);
    EXPECT_EQ(e.currentTemplateId, "T1");
    ASSERT_TRUE(e.currentTemplate);
    EXPECT_EQ(e.currentTemplate->id, "T1");
    EXPECT_EQ(e.headImageUrl, "pictures/templates/T1-head.png");
    EXPECT_EQ(e.activityRule, kRule);
    const auto loaded = blocks();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[1], "0:pictures/page/dish1.png");

    // Unchanged pictures are sent as they are; the notice comes first.
    sim->clearRequests();
    save();
    ASSERT_TRUE(uitest::findFirst<MCAuditView>(*window));
    EXPECT_TRUE(sim->requestsTo(kPublishPath).empty());
    uitest::tap(*uitest::findFirst<MCAuditView>(*window)->sureBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::runUntilIdle();
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey(kMCShowAuditRemindAgainKey), "1");
    EXPECT_TRUE(sim->requestsTo(kUploadPath).empty());
    EXPECT_EQ(sentBlocks(kPublishPath), loaded);
    EXPECT_EQ(lastParams(kPublishPath)["imageUrl"], "pictures/templates/T1-head.png");
    EXPECT_EQ(uitest::lastHudText(), "保存成功!");
    EXPECT_EQ(preview->changes, (std::vector<std::string>{"has_extent"}));
    testenv::advance(1);
    EXPECT_EQ(nav->topViewController(), preview);
}

TEST_F(EditorTest, PageUnderReviewKeepsTheEditorAndASecondSaveUploadsAgain) {
    // The page sent before is under review: "-2".
    open("preview");
    addPictureBlock(100, 100);
    sim->overridePath(kPublishPath, {{"returnCode", "-2"}});
    sim->clearRequests();
    save();
    ASSERT_TRUE(editor->hud);
    // The refusal alone, without the busy text it replaced.
    EXPECT_EQ(uitest::visibleTexts(*editor->hud), std::vector<std::string>{"保存失败，返券活动正在审核中，请稍候重试!"});
    testenv::advance(2);
    EXPECT_NEAR(uitest::lastHudDuration(), 0.75, 0.3);
    EXPECT_EQ(nav->topViewController(), editor);
    EXPECT_EQ(sim->requestsTo(kUploadPath).size(), 1u);
    const auto first = sentBlocks(kPublishPath);

    sim->clearOverride(kPublishPath);
    save();
    EXPECT_EQ(sim->requestsTo(kUploadPath).size(), 2u) << "the chosen picture is sent again";
    const auto second = sentBlocks(kPublishPath);
    ASSERT_EQ(second.size(), first.size());
    EXPECT_NE(second.back(), first.back()) << "the new stored path";
    EXPECT_EQ(uitest::lastHudText(), "保存成功!");
}

// The published page with a new picture, its publication held by the server
// until after the wait was stopped and the check found nothing; the server
// then stores it. The next 保存 uploads the chosen picture again (a new path)
// and finds the late page first: with the page as it was, nothing more is
// sent and the success shows once; with the rule rewritten since, what
// landed is said and the page on the screen is sent as its own save.
TEST_F(EditorTest, APageSavedLateIsFoundBeforeTheNextSaveWhichSendsOnlyACorrection) {
    for (const bool corrected : {false, true}) {
        SCOPED_TRACE(corrected ? "the rule rewritten since" : "the page unchanged");
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        open("preview");
        addPictureBlock(100, 100);
        ASSERT_NO_FATAL_FAILURE(publishHeldAndStopWaiting());
        ASSERT_EQ(nav->topViewController(), editor);
        sim->release(); // the server stores the page now
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());

        if (corrected) {
            // The review of the late page ends, so the next one is taken.
            ASSERT_NO_FATAL_FAILURE(passReview());
            ASSERT_EQ(uitest::tap(*editor->ruleTextView()), editor->ruleTextView());
            write("到店有礼", std::string(kRule), "0");
        }
        save();
        if (corrected) {
            // The correction goes once the note that the earlier page landed has had its time.
            testenv::advance(MCChangeOutcome::kMessageSeconds);
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::runUntilIdle();
        }
        testenv::advance(MCChangeOutcome::kMessageSeconds + 1);
        EXPECT_EQ(sim->requestsTo(kUploadPath).size(), 2u) << "the chosen picture went again";
        const auto texts = uitest::hudTexts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("保存成功!")), 1);
        EXPECT_EQ(preview->changes, (std::vector<std::string>{"has_extent"}));
        EXPECT_EQ(nav->topViewController(), preview);
        // What landed is said by the quiet check when the editor shows again
        // after the rule's editor, or, when that check has not answered by
        // then, on the busy HUD while the correction is sent.
        int said = 0;
        for (const auto& e : ProgressHud::log())
            for (const auto& text : e->texts) said += text.rfind(MCChangeOutcome::kEarlierSaved, 0) == 0 ? 1 : 0;
        if (!corrected) {
            EXPECT_EQ(sim->requestsTo(kPublishPath).size(), 1u) << "found, not sent twice";
            EXPECT_EQ(said, 0);
            continue;
        }
        EXPECT_EQ(sim->requestsTo(kPublishPath).size(), 2u) << "the corrected page is sent";
        EXPECT_EQ(lastParams(kPublishPath)["activityRule"], "到店有礼");
        EXPECT_GE(said, 1) << "what landed is said";
    }
}

// The published page's rule rewritten and published, held, 不再等待, the
// editor left; an editor opened afresh (it shows the page the server still
// holds) as the server stores the page late; the same rule written and 保存
// there. The publication belongs to the store's page, not to the editor: the
// new editor checks the earlier one first and finds it, so the success shows
// once and nothing is sent again.
TEST_F(EditorTest, APublicationLeftAfterAStoppedWaitIsFoundByAnEditorOpenedAfresh) {
    open("preview");
    ASSERT_EQ(uitest::tap(*editor->ruleTextView()), editor->ruleTextView());
    write("到店有礼", std::string(kRule), "0");
    ASSERT_NO_FATAL_FAILURE(publishHeldAndStopWaiting());
    nav->popViewControllerAnimated(false); // the editor left
    testenv::runUntilIdle();

    open("preview");
    ASSERT_EQ(editor->activityRule, std::optional<std::string>(kRule)) << "opened while the server still held it";
    sim->release(); // the server stores the page now
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    ASSERT_EQ(uitest::tap(*editor->ruleTextView()), editor->ruleTextView());
    write("到店有礼", std::string(kRule), "0");
    save();
    testenv::advance(MCChangeOutcome::kMessageSeconds + 1);
    EXPECT_EQ(sim->requestsTo(kPublishPath).size(), 1u) << "found, not sent twice";
    const auto texts = uitest::hudTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("保存成功!")), 1);
    EXPECT_EQ(nav->topViewController(), preview);
}

// The same, but the editor opened afresh adds a text block and leaves the
// rule as it opened: the check before its publication finds the earlier one,
// the editor takes its rule into the rule the person left, says the earlier
// one went through and publishes the late rule with the new block.
TEST_F(EditorTest, AnEditorOpenedAfreshKeepsALatePublicationsRuleAndSendsItsOwnBlock) {
    open("preview");
    ASSERT_EQ(uitest::tap(*editor->ruleTextView()), editor->ruleTextView());
    write("到店有礼", std::string(kRule), "0");
    ASSERT_NO_FATAL_FAILURE(publishHeldAndStopWaiting());
    nav->popViewControllerAnimated(false); // the editor left
    testenv::runUntilIdle();

    open("preview");
    ASSERT_EQ(editor->activityRule, std::optional<std::string>(kRule)) << "opened while the server still held it";
    const auto before = blocks();
    sim->release(); // the server stores the page now
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    // The review of the late page ends, so the next one is taken.
    ASSERT_NO_FATAL_FAILURE(passReview());
    addTextBlock("周末加送饮品");
    save();
    testenv::advance(MCChangeOutcome::kMessageSeconds);
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::runUntilIdle();
    testenv::advance(MCChangeOutcome::kMessageSeconds + 1);

    EXPECT_EQ(sim->requestsTo(kPublishPath).size(), 2u) << "one publication each";
    EXPECT_EQ(lastParams(kPublishPath)["activityRule"], "到店有礼") << "the late rule kept";
    auto sent = sentBlocks(kPublishPath);
    ASSERT_EQ(sent.size(), before.size() + 1);
    EXPECT_EQ(sent.back(), "1:周末加送饮品") << "the new block sent";
    int said = 0;
    for (const auto& e : ProgressHud::log())
        for (const auto& text : e->texts) said += text.rfind(MCChangeOutcome::kEarlierSaved, 0) == 0 ? 1 : 0;
    EXPECT_GE(said, 1);
    EXPECT_EQ(nav->topViewController(), preview);
}

// The editor's publication of a rewritten rule held past 不再等待 (its check
// finds nothing yet) and the editor left; then the first set-up preview's 发布
// publishes the store's page. A publication belongs to the store's page,
// whichever screen sends it: the preview checks the editor's first. Found
// published with the preview's own page: its success, nothing sent twice;
// found with another page: what landed is said, then the preview's page is
// sent; not found (the server still holds it): the preview's page is sent.
TEST_F(EditorTest, ThePreviewsPublicationChecksTheEditorsLostOneFirst) {
    struct Case {
        const char* name;
        bool landed;      // the server stores the editor's page before 发布
        bool samePage;    // the preview publishes the page the editor sent
        std::vector<std::string> paths; // what 发布 asks and sends, in order
        int published;    // 发布成功! said
        bool earlierSaved;
    };
    const Case cases[] = {
        {"landed, the same page", true, true, {kPagePath}, 1, false},
        {"landed, another page", true, false, {kPagePath, kPublishPath}, 1, true},
        {"not found", false, true, {kPagePath, kPublishPath}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        ProgressHud::resetLogForTesting();
        open("preview");
        ASSERT_EQ(uitest::tap(*editor->ruleTextView()), editor->ruleTextView());
        write("到店有礼", std::string(kRule), "0");
        ASSERT_NO_FATAL_FAILURE(publishHeldAndStopWaiting());
        const Json sent = lastParams(kPublishPath);
        nav->popViewControllerAnimated(false); // the editor left
        editor.reset();
        testenv::runUntilIdle();
        if (c.landed) {
            sim->release(); // the server stores the page now
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            // The review of the late page ends, so the next one is taken.
            ASSERT_NO_FATAL_FAILURE(passReview());
        }

        // The first set-up's preview of a page, as the editor's 下一步 opens it.
        auto firstSetUp = std::dynamic_pointer_cast<MCPreviewReturnCouponVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCPreviewReturnCouponVC"));
        ASSERT_TRUE(firstSetUp);
        auto page = std::make_shared<MCSavePreviewParam>();
        page->templateId = sent.value("templateId", "");
        page->imageUrl = sent.value("imageUrl", "");
        page->activityRule = c.samePage ? sent.value("activityRule", "") : std::string("新店开业");
        page->news = sent.value("news", "");
        firstSetUp->params = page;
        firstSetUp->from = "not_extent";
        nav->pushViewController(firstSetUp, true);
        testenv::advance(0.5);
        testenv::runUntilIdle();
        sim->clearRequests();
        ASSERT_EQ(uitest::tap(*MC_REQUIRE(rightButton())), rightButton());
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(MCChangeOutcome::kMessageSeconds); // a note that the earlier page landed has its time
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::runUntilIdle();
        testenv::advance(MCChangeOutcome::kMessageSeconds + 1);

        EXPECT_EQ(sim->pathsInOrder({kPagePath, kPublishPath}), c.paths);
        if (c.paths.back() == kPublishPath) {
            EXPECT_EQ(lastParams(kPublishPath)["activityRule"], *page->activityRule) << "the preview's page sent";
        }
        const auto texts = uitest::hudTexts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string("发布成功!")), c.published);
        int said = 0;
        for (const auto& e : ProgressHud::log())
            for (const auto& text : e->texts) said += text.rfind(MCChangeOutcome::kEarlierSaved, 0) == 0 ? 1 : 0;
        EXPECT_EQ(said > 0, c.earlierSaved);
        EXPECT_EQ(nav->topViewController(), preview) << "published: back to the screen below";
        sim->release();
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    }
}

TEST_F(EditorTest, LoadingFailuresAndUnknownTemplate) {
    struct Case {
        const char* name;
        const char* path;
        Json answer;
        const char* message; // nullptr: no message
    };
    const Case cases[] = {
        {"page failed", kPagePath, {{"returnCode", "05"}}, "获取数据失败！"},
        {"templates failed", kTemplatesPath, {{"returnCode", "05"}}, "获取返券模板失败!"},
        {"no such template", kTemplatesPath,
         {{"json", {{"returnCode", "00"}, {"templateId", "T9"}, {"data", Json::array({{{"id", "T9"}}})}}}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->overridePath(c.path, c.answer);
        ProgressHud::resetLogForTesting();
        auto& e = open("preview");
        EXPECT_FALSE(e.tableView()->tableHeaderView());
        EXPECT_TRUE(e.dataSource.empty());
        if (c.message) {
            EXPECT_EQ(uitest::lastHudText(), c.message);
            EXPECT_FALSE(e.tableView()->tableFooterView());
        } else {
            EXPECT_EQ(e.tableView()->tableFooterView().get(), e.footerView()) << "only the footer";
        }
        sim->clearOverride(c.path);
    }
}

TEST_F(EditorTest, PublishedPageIsNotSentUntilItWasRebuilt) {
    // The page is sent whole: a save before the page and its template were
    // shown here would send an empty page over the published one.
    const Json templateGone = {{"json",
                                {{"returnCode", "00"},
                                 {"templateId", "T1"},
                                 {"activityRule", kRule},
                                 {"data", Json::array({{{"id", "T2"}, {"baseColor", "#202A44"}}})}}}};
    struct Case {
        const char* name;
        const char* path; // the request answered badly or held back
        Json answer;
        const char* message;
        bool held; // "保存" is touched while the reply is held back
    };
    const Case cases[] = {
        {"page failed", kPagePath, {{"returnCode", "05"}}, "广告页未加载，无法保存!", false},
        {"page lost", kPagePath, {{"status", 502}, {"body", "down"}, {"contentType", "text/plain"}},
         "广告页未加载，无法保存!", false},
        {"templates failed", kTemplatesPath, {{"returnCode", "05"}}, "广告页未加载，无法保存!", false},
        {"template gone", kTemplatesPath, templateGone, "广告页的主题已不存在，请先更换主题!", false},
        {"page still loading", kPagePath, {{"delayMs", 60000}}, "广告页未加载，无法保存!", true},
    };
    const auto storedPage = [] {
        const Json state = sim->state();
        return state.value(Json::json_pointer("/activityStores/E1001/page"), Json());
    };
    // The simulator makes the store's page when it is first asked about it.
    MCAccountManager::sharedInstance()->getPreviewUrlWithCallback([](auto&&...) {});
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim->overridePath(c.path, c.answer);
        ProgressHud::resetLogForTesting();
        open("preview", !c.held);
        testenv::runUntilIdle();
        const Json before = storedPage();
        ASSERT_EQ(before["news"].size(), 2u) << "the page the simulator holds";
        sim->clearRequests();
        uitest::tap(*rightButton());
        testenv::runUntilIdle();
        EXPECT_EQ(uitest::lastHudText(), c.message);
        if (c.held) {
            sim->release();
            testenv::runUntilIdle();
        }
        ASSERT_TRUE(testenv::runNetworkUntilQuiet());
        testenv::advance(2);
        testenv::runUntilIdle();
        EXPECT_NEAR(uitest::lastHudDuration(), 1.5, 0.3);
        EXPECT_FALSE(uitest::findFirst<MCAuditView>(*window));
        EXPECT_TRUE(sim->requestsTo(kPublishPath).empty()) << "nothing sent";
        EXPECT_TRUE(sim->requestsTo(kUploadPath).empty());
        EXPECT_EQ(storedPage(), before);
        EXPECT_EQ(nav->topViewController(), editor);
        sim->clearOverride(c.path);
        if (c.held) {
            // Once it has arrived, the page is shown and can be saved.
            EXPECT_EQ(blocks().size(), 2u);
            save();
            EXPECT_EQ(sim->requestsTo(kPublishPath).size(), 1u);
            EXPECT_EQ(sentBlocks(kPublishPath), blocks());
        }
    }
}

TEST_F(EditorTest, PageWithoutItsTemplateIsSavedAgainAfterTheThemeChanged) {
    sim->overridePath(kTemplatesPath, {{"json",
                                        {{"returnCode", "00"},
                                         {"templateId", "T1"},
                                         {"data", Json::array({{{"id", "T2"}}})}}}});
    open("preview");
    // Said when the page arrives, before anything is edited.
    EXPECT_EQ(uitest::lastHudText(), "广告页的主题已不存在，请先更换主题!");
    EXPECT_TRUE(editor->dataSource.empty());
    sim->clearOverride(kTemplatesPath);

    // Another theme: the published page takes it and keeps its content.
    std::string code;
    MCAccountManager::sharedInstance()->changeTemplateWithParam(MCSendPermitForTesting::permit(), std::string("T2"),
                                                                [&](const std::string& c) { code = c; });
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::runUntilIdle();
    ASSERT_EQ(code, "00");
    window->setRootViewController(nullptr);
    open("preview");
    ASSERT_TRUE(editor->currentTemplate);
    EXPECT_EQ(editor->currentTemplate->id, "T2");
    const auto loaded = blocks();
    ASSERT_EQ(loaded.size(), 2u);
    sim->clearRequests();
    save();
    EXPECT_EQ(lastParams(kPublishPath)["templateId"], "T2");
    EXPECT_EQ(sentBlocks(kPublishPath), loaded);
    EXPECT_EQ(uitest::lastHudText(), "保存成功!");
}

// The add choice in the program's window, clicked with the mouse: "取消" and
// a click above the sheet close it, "添加文字" opens the text editor and
// "添加图片" the picture chooser; the blocks added are edited and deleted
// with clicks too, and the draft sends what is left.
TEST_F(EditorTest, TheAddChoiceTakesMouseClicksInTheWindow) {
    auto& e = open("template_first");
    QtViewHost host;
    host.setFollowsKeyWindow(true);
    host.show();
    host.syncNow();
    const auto click = [&](const CGPoint& p) {
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent ev(type, QPointF(p.x, p.y), host.mapToGlobal(QPointF(p.x, p.y)), Qt::LeftButton,
                           type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&host, &ev);
            testenv::advance(0.05);
        }
        testenv::runUntilIdle();
        host.syncNow();
    };
    const auto clickAdd = [&] {
        click(uitest::rootPoint(*e.addButton()));
        testenv::advance(1);
        host.syncNow();
    };
    // The sheet is the window's bottom 160 points: the two choices side by
    // side, "取消" the last 50 points.
    const double W = width(), H = UIScreen::mainScreen().bounds().size.height;
    const CGPoint textChoice = CGPointMake(W / 4, H - 160 + 55), pictureChoice = CGPointMake(W * 3 / 4, H - 160 + 55);
    struct Case {
        const char* name;
        CGPoint at;
    };
    for (const Case& c : {Case{"取消", CGPointMake(W / 2, H - 25)}, Case{"above the sheet", CGPointMake(W / 2, 100)}}) {
        clickAdd();
        ASSERT_TRUE(popup()) << c.name;
        click(c.at);
        testenv::advance(1);
        EXPECT_FALSE(popup()) << c.name;
        EXPECT_EQ(nav->topViewController(), editor) << c.name;
        EXPECT_FALSE(pickAnswer) << c.name;
    }

    clickAdd();
    click(textChoice);
    EXPECT_FALSE(popup());
    write("到店有礼", std::nullopt, "1");
    clickAdd();
    click(pictureChoice);
    EXPECT_FALSE(popup());
    pick(pictureFile("block.png", 400, 200));
    clickAdd();
    click(textChoice);
    write("删掉的", std::nullopt, "1");
    ASSERT_EQ(blocks(), (std::vector<std::string>{"1:到店有礼", "0:<new>", "1:删掉的"}));

    // The first block rewritten, the last deleted.
    auto cell = [&](int row) {
        return std::dynamic_pointer_cast<MCAddTextCell>(e.tableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
    };
    ASSERT_TRUE(cell(0));
    click(uitest::rootPoint(*MC_REQUIRE(cell(0))));
    write("到店有礼，满百返十", std::string("到店有礼"), "2");
    ASSERT_TRUE(cell(2));
    click(uitest::rootPoint(*uitest::present(cell(2), "cell(2)").deleteBtn()));
    ASSERT_EQ(blocks(), (std::vector<std::string>{"1:到店有礼，满百返十", "0:<new>"}));

    sim->clearRequests();
    save();
    ASSERT_EQ(sim->requestsTo(kUploadPath).size(), 1u);
    const auto sent = sentBlocks(kDraftPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "1:到店有礼，满百返十");
    ASSERT_EQ(sent[1].rfind("0:", 0), 0u);
    EXPECT_TRUE(sim->state("/uploadedPictures").contains(sent[1].substr(2))) << sent[1];
}

// The road the program takes: the activity settings' "推广到微官网" opens the
// published page's preview, whose "编辑" opens the editor over it; a text and
// a picture block added there are published through the audit notice, the
// simulator keeps them after the page's blocks, and the preview loads again
// with the stamp of a page under review.
TEST_F(EditorTest, FromTheActivitySettingsThePublishedPageGetsNewBlocks) {
    MCReturnCouponSettingVC::registerStoryboard();
    NSUserDefaults::standardUserDefaults()->setString("1", kMCShowAuditRemindAgainKey);
    auto settings = std::dynamic_pointer_cast<MCReturnCouponSettingVC>(
        UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier("MCReturnCouponSettingVC"));
    ASSERT_TRUE(settings);
    nav = std::make_shared<UINavigationController>(std::make_shared<MCBaseVC>());
    window = std::make_shared<UIWindow>();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    nav->pushViewController(settings, false);
    settle();
    ASSERT_TRUE(settings->mirWebView());
    uitest::tap(*settings->mirWebView());
    settle();
    auto shown = std::dynamic_pointer_cast<MCPreviewReturnCouponVC>(nav->topViewController());
    ASSERT_TRUE(shown) << "the preview";
    ASSERT_TRUE(testenv::runUntil([&] { return !shown->webContent()->isLoading(); }));
    EXPECT_EQ(shown->from, "has_extent");
    EXPECT_FALSE(shown->pushView()->isHidden());
    EXPECT_TRUE(shown->openPushBtn()->isSelected());
    EXPECT_TRUE(shown->statusImage()->isHidden()) << "a reviewed page has no stamp";
    EXPECT_EQ(shown->webContent()->requestURL(), sim->baseUrl() + "/m/promotion.html?entId=E1001");
    const Json before = sim->state("/activityStores/E1001/page");
    ASSERT_TRUE(before.is_object());

    ASSERT_FALSE(shown->editeCouponBtn()->isHidden());
    uitest::tap(*shown->editeCouponBtn());
    settle();
    editor = std::dynamic_pointer_cast<MCEditeMicroTemplateVC>(nav->topViewController());
    ASSERT_TRUE(editor) << "the editor";
    EXPECT_EQ(editor->from, "preview");
    EXPECT_EQ(rightButton()->currentTitle(), "保存");
    const auto loaded = blocks();
    ASSERT_EQ(loaded.size(), before["news"].size());
    addTextBlock("周末新品");
    addPictureBlock(400, 200);

    sim->clearRequests();
    save();
    auto* notice = uitest::findFirst<MCAuditView>(*window);
    ASSERT_TRUE(notice) << "the audit notice";
    uitest::tap(*notice->sureBtn());
    ASSERT_TRUE(testenv::runNetworkUntilQuiet());
    testenv::runUntilIdle();
    const auto huds = uitest::hudTexts();
    EXPECT_NE(std::find(huds.begin(), huds.end(), "保存成功!"), huds.end());
    const auto sent = sentBlocks(kPublishPath);
    ASSERT_EQ(sent.size(), loaded.size() + 2);
    EXPECT_TRUE(std::equal(loaded.begin(), loaded.end(), sent.begin()));
    EXPECT_EQ(sent[loaded.size()], "1:周末新品");
    const Json after = sim->state("/activityStores/E1001/page");
    ASSERT_EQ(after["news"].size(), before["news"].size() + 2);
    EXPECT_EQ(after["news"][loaded.size()]["content"], "周末新品");
    EXPECT_EQ(after["news"][loaded.size() + 1]["type"], "0");
    EXPECT_TRUE(sim->state("/uploadedPictures").contains(after["news"][loaded.size() + 1]["content"].get<std::string>()));

    // Back on the preview, loaded again: the page is under review.
    testenv::advance(1);
    settle();
    EXPECT_EQ(nav->topViewController(), shown);
    EXPECT_FALSE(shown->statusImage()->isHidden());
    ASSERT_TRUE(shown->statusImage()->image());
    EXPECT_EQ(shown->statusImage()->image()->name(), "wait_audit");
    EXPECT_TRUE(shown->editeCouponBtn()->isHidden());
}

} // namespace
