// The promotion page's blocks: the page records and the blocks as sent, the
// block layout for texts and pictures, the block cell in the template's
// colours with its picture loaded from the mobile site (the row's height
// reported once per change, never in a loop), the add popup, the text editor
// with its 500-unit limit and the audit notice.

#include "Classes/kits/MCBaseVC.h"
#include "Platform/Foundation/Json.h"
#include "Tests/support/Require.h"
#include "Classes/kits/UIColor+KQExtension.h"
#include "Classes/returncoupon/MCAddTextCell.h"
#include "Classes/returncoupon/MCAddTextFrame.h"
#include "Classes/returncoupon/MCAddTextOrImageView.h"
#include "Classes/returncoupon/MCAuditView.h"
#include "Classes/returncoupon/MCGetReturnCouponDataInfo.h"
#include "Classes/returncoupon/MCGetReturnTemplates.h"
#include "Classes/returncoupon/MCModifyRuleInTemplateVC.h"
#include "Classes/returncoupon/MCSavePreviewParam.h"
#include "Platform/Foundation/BuildSettings.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

namespace {

// A picture source that keeps each fetch until the test answers it.
class HeldSource : public RemoteImageSource {
public:
    // One request as the loader made it. The two flags stay apart so that answer() skips a request
    // in either state, and open() counts only those in neither.
    struct Fetch {
        std::string url;
        Completion completion;
        bool cancelled = false;
        bool answered = false;
    };
    std::function<void()> fetch(const std::string& url, Completion completion) override {
        // The record is shared between this list and the flag setters below, so it keeps its
        // address when the vector grows.
        fetches.push_back(std::make_shared<Fetch>(Fetch{url, std::move(completion)}));
        // The returned cancel function holds the record weakly. Cancelling after the source and
        // its list are gone then does nothing instead of touching freed memory.
        std::weak_ptr<Fetch> weak = fetches.back();
        return [weak] {
            if (auto f = weak.lock()) f->cancelled = true;
        };
    }
    // Answers every open fetch of the address; how many were answered.
    int answer(const std::string& url, const std::optional<Bytes>& data) {
        int n = 0;
        for (const auto& f : fetches)
            if (f->url == url && !f->cancelled && !f->answered) {
                // Set before the completion runs, because the completion can lead to table
                // reloads; a nested answer() would otherwise complete the same fetch twice.
                f->answered = true;
                f->completion(data);
                ++n;
            }
        // Zero means that nothing was waiting: the address was never asked, or its fetches were
        // cancelled or already answered. The cell reuse test relies on this to prove a
        // cancellation.
        return n;
    }
    int open() const {
        int n = 0;
        // Each condition counts as 0 or 1, so a fetch adds one only while it is neither cancelled
        // nor answered.
        for (const auto& f : fetches) n += !f->cancelled && !f->answered;
        return n;
    }
    // Unlike open(), this counts cancelled and answered fetches too. A number that stays the same
    // across a reload therefore proves that the picture was not asked for again.
    int fetchesOf(const std::string& url) const {
        int n = 0;
        for (const auto& f : fetches) n += f->url == url;
        return n;
    }
    // Records are appended and never removed, so the counts cover the whole test.
    std::vector<std::shared_ptr<Fetch>> fetches;
};

// Encoded bytes rather than an image, since a completion takes data. The size matters: the loader
// has to decode it back for the row height to come out right.
Bytes pngOf(double w, double h) { return uitest::solidImage(w, h)->pngData(); }

// Turns a rectangle into text so that a failed expectation prints readable numbers and tiny
// floating point differences do not count.
std::string rect(const CGRect& r) {
    auto n = [](double v) {
        char buf[32];
        // Rounds to two decimals before printing: 16.666 becomes 1666.6, then 1667, then 16.67.
        // The %g format drops trailing zeros, which is why the expected strings say 335 and 167.5.
        std::snprintf(buf, sizeof buf, "%g", std::round(v * 100) / 100);
        return std::string(buf);
    };
    return "(" + n(r.origin.x) + ", " + n(r.origin.y) + ", " + n(r.size.width) + ", " + n(r.size.height) + ")";
}

// Builds a block record. An absent content differs from an empty one: the first is sent without
// the key, the second as an empty string.
std::shared_ptr<MCNewAddContentInfo> block(const char* type, std::optional<std::string> content,
                                           UIImagePtr image = nullptr) {
    auto b = std::make_shared<MCNewAddContentInfo>();
    // A null type leaves the field unset, which the test of omitted keys needs. A null pointer
    // must not be turned into a string.
    if (type) b->type = type;
    b->content = std::move(content);
    b->image = std::move(image);
    return b;
}

// setInfo() works out the layout as well as storing the record, so the caller can read the
// rectangles and cellHeight straight away.
std::shared_ptr<MCAddTextFrame> frameOf(const std::shared_ptr<MCNewAddContentInfo>& info) {
    auto f = std::make_shared<MCAddTextFrame>();
    f->setInfo(info);
    return f;
}

// An empty string given here is a colour that is set but empty, not a missing one. The colour test
// depends on that difference.
std::shared_ptr<MCReturnTemplateInfo> templateInfo(const char* base, const char* edit, const char* font) {
    auto t = std::make_shared<MCReturnTemplateInfo>();
    t->id = "T1";
    t->baseColor = base;
    t->editTextColor = edit;
    t->fontColor = font;
    return t;
}

// The height of a text laid out in the block's font within the block's box.
double textHeight(const std::string& text, double W) {
    // Measures with the 12 point system font in the outer box's width, W - 20, with 2000 as the
    // height bound. Font and width must match those of the layout, or the expected heights drift
    // from it.
    NSTextAttributes a;
    a.font = UIFont::systemFontOfSize(12);
    return boundingRectWithSize(text, CGSizeMake(W - 20, 2000), NSStringDrawingUsesLineFragmentOrigin, a).size.height;
}

// Gives each test an empty picture cache and a source that answers only on demand, so that loading
// happens in a known order.
class PromotionBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pictures left on disk by an earlier test would be served without a fetch, and the counts
        // of fetches would no longer hold.
        std::filesystem::remove_all(RemoteImageLoader::cacheDirectory());
        RemoteImageLoader::resetForTesting();
        source = std::make_shared<HeldSource>();
        // The loader and the fixture share the source: the loader sends requests to it, and the
        // test answers them through its own pointer.
        RemoteImageLoader::sharedInstance().setSource(source);
    }
    void TearDown() override {
        // Tests that never call openWindow() have no window, hence the check. The controller is
        // taken off before the window is released.
        if (window) window->setRootViewController(nullptr);
        window.reset();
        // Lets work queued by the closing views finish before the screen and the loader are reset.
        testenv::runUntilIdle();
        // The layout test changes the screen size; without this reset, tests that count on a width
        // of 375 would depend on the order of running.
        UIScreen::mainScreen().resetForTesting();
        RemoteImageLoader::resetForTesting();
    }
    void openWindow(const std::shared_ptr<UIViewController>& root) {
        // Popups are shown without being given a window, and the tests expect to find them inside
        // this one, so it has to be the key window before show() is called.
        window = std::make_shared<UIWindow>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        testenv::runUntilIdle();
    }
    // Joins the two parts as they are, so a path passed here has no leading slash and the slash
    // comes from the host.
    static std::string site(const std::string& path) { return BuildSettings::mobileSiteHost() + path; }

    std::shared_ptr<HeldSource> source;
    std::shared_ptr<UIWindow> window;
};

// ---------------------------------------------------------------- records

TEST_F(PromotionBlockTest, BlocksAreSentAsAJsonArrayInTheirOrderWithoutUnsetKeys) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<MCNewAddContentInfo>> blocks;
        std::string news;
    };
    // The expected values are raw strings, so their \n is a backslash and a letter, while the
    // block's text holds a real line break. This checks the escaping. Chinese characters stay
    // unescaped, and "content" comes before "type" although the blocks set type first.
    const Case cases[] = {
        {"no blocks", {}, "[]"},
        {"texts and pictures in order",
         {block("1", "沙茶面\n买一送一 \"新品\""), block("0", "pictures/page/dish1.png"), block("1", "")},
         R"([{"content":"沙茶面\n买一送一 \"新品\"","type":"1"},{"content":"pictures/page/dish1.png","type":"0"},)"
         R"({"content":"","type":"1"}])"},
        {"a picture not uploaded yet keeps no content key; a picture chosen here is not sent",
         {block("0", std::nullopt, uitest::solidImage(4, 4)), block(nullptr, "x")},
         R"([{"type":"0"},{"content":"x"}])"},
        {"a null block is left out", {nullptr, block("1", "a")}, R"([{"content":"a","type":"1"}])"},
    };
    for (const auto& c : cases) {
        const std::string news = MCSavePreviewParam::newsWithBlocks(c.blocks);
        EXPECT_EQ(news, c.news) << c.name;
        // The blocks travel as a string, so that string has to be complete JSON on its own, also
        // when there are no blocks.
        EXPECT_TRUE(Json::parse(news).is_array()) << c.name;
    }

    // Within the request, news stays a string: an empty list is sent as the text "[]", not as a
    // nested array. The exact comparison also shows that fields left unset add no keys.
    MCSavePreviewParam param;
    param.templateId = "T2";
    param.news = MCSavePreviewParam::newsWithBlocks({});
    EXPECT_EQ(kt_dictionary(param), (Json{{"templateId", "T2"}, {"news", "[]"}}));
}

TEST_F(PromotionBlockTest, RepliesBecomeTemplatesAndPageRecords) {
    // Mixes good entries with a string and a null, and gives one id as a number, to show which
    // irregular replies are tolerated.
    const Json reply = Json::parse(R"({"returnCode": "00", "templateId": "T2", "activityRule": "1.a\n2.b",
        "data": [{"id": 7, "themeName": "春意", "baseColor": "#F6F1E7", "isSelected": true}, "bad", null,
                 {"id": "T2", "iconImageUrl": "pictures/templates/T2-icon.png", "fontColor": ""}]})");
    const auto templates = MCGetReturnTemplates::kt_instanceWithDictionary(reply);
    EXPECT_EQ(templates->templateId, "T2");
    EXPECT_EQ(templates->activityRule, "1.a\n2.b");
    ASSERT_TRUE(templates->data);
    // Four entries come in and two remain. This must be an ASSERT, because the lines after it
    // index into the list.
    ASSERT_EQ(templates->data->size(), 2u) << "entries that are no dictionaries are left out";
    // The reply holds the number 7; the record keeps ids as text.
    EXPECT_EQ(templates->data->at(0)->id, "7");
    EXPECT_EQ(templates->data->at(1)->fontColor, "") << "an empty colour stays empty, not nil";
    // A key missing from the reply stays unset, in contrast to the empty fontColor above.
    EXPECT_FALSE(templates->data->at(1)->editTextColor.has_value());

    const Json page = Json::parse(R"({"templateId": "T1", "imageUrl": "upload/head/p1.jpg",
        "news": [{"type": "1", "content": "沙茶面"}, {"type": "0", "content": "pictures/page/dish1.png",
                  "image": "ignored"}]})");
    const auto info = MCGetReturnCouponDataInfo::kt_instanceWithDictionary(page);
    ASSERT_TRUE(info->news);
    ASSERT_EQ(info->news->size(), 2u);
    EXPECT_TRUE(info->news->at(0)->isText());
    EXPECT_EQ(info->news->at(1)->content, "pictures/page/dish1.png");
    // An "image" in the reply does not reach the record. That field holds a picture object on the
    // phone, not text from the server.
    EXPECT_EQ(info->news->at(1)->image, nullptr);
    EXPECT_FALSE(info->activityRule.has_value());
}

// ---------------------------------------------------------------- layout

TEST_F(PromotionBlockTest, TextBlocksAreTheirTextPlus65High) {
    for (const double W : {375.0, 320.0}) {
        // The frame takes its widths from the main screen, so the size has to be set before
        // frameOf() is called.
        UIScreen::mainScreen().setSize(CGSizeMake(W, W == 320 ? 480 : 667));
        const double line = textHeight("一", W);
        // Guards the test itself: if text measured zero, the comparisons below would pass without
        // proving anything.
        ASSERT_GT(line, 10);
        struct Case {
            const char* name;
            std::string text;
            int lines; // lines the text takes within W - 20
        };
        // Grown one character at a time to at least two and a half box widths, 887.5 points on a
        // 375 wide screen. That lands in the middle of the third line, so small differences in
        // character width do not change the line count.
        std::string wide;
        while (sizeWithFont(wide, UIFont::systemFontOfSize(12)).width < (W - 20) * 2.5) wide += "返";
        const Case cases[] = {
            {"one line", "满100元返10元", 1},
            {"a text wrapped within W - 20", wide, 3},
        };
        for (const auto& c : cases) {
            const auto f = frameOf(block("1", c.text));
            const double T = textHeight(c.text, W);
            EXPECT_NEAR(T, line * c.lines, 0.5) << c.name;
            // With a text height T of 15, S is 80: the outer box is 80 high, the inner one 70 and
            // the label 30, that is, twice T.
            const double S = T + 65;
            EXPECT_DOUBLE_EQ(f->cellHeight, S) << c.name;
            EXPECT_EQ(rect(f->contenViewF), rect(CGRectMake(10, 0, W - 20, S))) << c.name;
            EXPECT_EQ(rect(f->ruleViewF), rect(CGRectMake(20, 10, W - 40, S - 10))) << c.name;
            EXPECT_EQ(rect(f->ruleTextF), rect(CGRectMake(30, 30, W - 66, S - 50))) << c.name;
            // Centres the 16 point arrow on the label. With S at 80 the label runs from 30 to 60
            // and the arrow from 37 to 53, so both have their middle at 45.
            EXPECT_EQ(rect(f->nextF), rect(CGRectMake(W - 36, 30 + (S - 66) / 2, 16, 16))) << c.name;
            // The button ends at W - 13, three points inside the right edge of the box at W - 10.
            EXPECT_EQ(rect(f->deleteF), rect(CGRectMake(W - 35, 6, 22, 22))) << c.name;
            EXPECT_TRUE(CGRectIsEmpty(f->imageF)) << c.name;
        }
    }
}

TEST_F(PromotionBlockTest, PictureBlocksAreScaledToTheWidthOrTenHighWithoutAPicture) {
    const double W = 375;
    struct Case {
        const char* name;
        UIImagePtr image;
        std::string imageF;
        double height;
    };
    // Pictures are scaled to W - 40 = 335 points wide in their own proportions, with 10 points
    // above. A 670 x 335 picture becomes 335 * 335 / 670 = 167.5 high and its row 177.5. Tall
    // pictures are not capped: 100 x 300 gives 1005.
    const Case cases[] = {
        {"wide picture", uitest::solidImage(670, 335), "(20, 10, 335, 167.5)", 177.5},
        {"tall picture", uitest::solidImage(100, 300), "(20, 10, 335, 1005)", 1015},
        {"picture as wide as the box", uitest::solidImage(335, 20), "(20, 10, 335, 20)", 30},
        {"no picture yet (from the server)", nullptr, "(20, 10, 0, 0)", 10},
    };
    for (const auto& c : cases) {
        const auto f = frameOf(block("0", "pictures/page/dish1.png", c.image));
        EXPECT_EQ(rect(f->imageF), c.imageF) << c.name;
        EXPECT_DOUBLE_EQ(f->cellHeight, c.height) << c.name;
        EXPECT_EQ(rect(f->contenViewF), rect(CGRectMake(10, 0, W - 20, c.height))) << c.name;
        EXPECT_EQ(rect(f->deleteF), "(340, 6, 22, 22)") << c.name;
        // The text rectangles stay empty for a picture, just as imageF does for a text.
        EXPECT_TRUE(CGRectIsEmpty(f->ruleViewF) && CGRectIsEmpty(f->ruleTextF) && CGRectIsEmpty(f->nextF)) << c.name;
    }
    // A picture that arrives later lays the block out again.
    const auto f = frameOf(block("0", "pictures/page/dish2.png"));
    // The return value is the new row height: a square picture fills 335 x 335, plus the 10 points
    // above.
    EXPECT_DOUBLE_EQ(f->layoutWithImage(uitest::solidImage(200, 200)), 345);
    EXPECT_EQ(rect(f->contenViewF), "(10, 0, 355, 345)");
    // Passing no picture undoes the earlier layout, so a frame does not keep the height of a
    // picture it no longer has.
    EXPECT_DOUBLE_EQ(f->layoutWithImage(nullptr), 10);
    EXPECT_EQ(rect(f->imageF), "(20, 10, 0, 0)");
}

// ---------------------------------------------------------------- the cell

// The table of blocks as the page editor keeps it: one row per frame, the
// row's height the frame's, and a reload whenever a cell reports a height.
class BlockTable : public UITableViewDataSource, public UITableViewDelegate, public MCAddTextCellDelegate {
public:
    explicit BlockTable(std::shared_ptr<MCReturnTemplateInfo> t) : template_(std::move(t)) {}
    // The table gets weak pointers to its data source and delegate, so the object must already be
    // owned by a shared_ptr, which is passed in as self. The frames have to be filled in before
    // this call.
    void attach(const std::shared_ptr<BlockTable>& self, double height = 667) {
        table = std::make_shared<UITableView>(CGRectMake(0, 0, 375, height), UITableViewStyle::Plain);
        table->setDataSource(std::weak_ptr<UITableViewDataSource>(self));
        table->setDelegate(std::weak_ptr<UITableViewDelegate>(self));
        // Must come before the reload, since cellForRowAtIndexPath() hands this pointer to the
        // cells as their delegate.
        weakSelf = self;
        table->reloadData();
        // Creates the visible cells now, so their picture requests have reached the source by the
        // time attach() returns.
        table->layoutIfNeeded();
    }
    NSInteger numberOfRowsInSection(UITableView&, NSInteger) override { return static_cast<NSInteger>(frames.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tv, const NSIndexPath& p) override {
        auto cell = MCAddTextCell::cellWithTabelView(tv, template_);
        // Set before the frame, so that a height reported while the cell takes its data would not
        // be lost.
        cell->delegate = weakSelf;
        cell->setDataFrame(frames.at(static_cast<std::size_t>(p.row)));
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(UITableView&, const NSIndexPath& p) override {
        // The height is read from the frame and not from the value a cell reports. A report
        // therefore takes effect only because the cell has laid out this same shared frame first.
        return frames.at(static_cast<std::size_t>(p.row))->cellHeight;
    }
    // Reloads within the report itself, the hardest case for a cell: if showing an unchanged
    // picture reported again, this would call itself without end. The recorded heights show how
    // often it ran.
    void view(MCAddTextCell&, double height) override {
        heights.push_back(height);
        table->reloadData();
        table->layoutIfNeeded();
    }
    // The overload with a button is the delete message. The row is only recorded and stays in the
    // table, so the test can compare it with frames afterwards.
    void view(MCAddTextCell&, UIButton&, const std::shared_ptr<MCAddTextFrame>& frame) override {
        deleted.push_back(frame);
    }
    // Returns null if the table has no cell for the row. The table owns the cell, so callers ask
    // again after a reload instead of keeping the pointer.
    MCAddTextCell* cell(NSInteger row) {
        table->layoutIfNeeded();
        return dynamic_cast<MCAddTextCell*>(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)).get());
    }

    std::vector<std::shared_ptr<MCAddTextFrame>> frames;
    std::vector<double> heights;
    std::vector<std::shared_ptr<MCAddTextFrame>> deleted;
    std::shared_ptr<UITableView> table;

private:
    std::shared_ptr<MCReturnTemplateInfo> template_;
    std::weak_ptr<BlockTable> weakSelf;
};

TEST_F(PromotionBlockTest, APictureFromTheServerGrowsItsRowOnceAndAFailedOneStaysTenHigh) {
    auto page = std::make_shared<BlockTable>(templateInfo("#F6F1E7", "#E8D9B5", "#333333"));
    // Rows 0 and 3 show the same picture, once without and once with a leading slash; row 1 is a
    // text and row 2 a picture that will fail.
    page->frames = {frameOf(block("0", "pictures/page/dish1.png")), frameOf(block("1", "满100元返10元")),
                    frameOf(block("0", "pictures/page/missing.png")), frameOf(block("0", "/pictures/page/dish1.png"))};
    page->attach(page);
    const std::string dish = site("pictures/page/dish1.png"), missing = site("pictures/page/missing.png");
    // Both picture rows start 10 high and ask the mobile site (one "/" between
    // the base and the path, whichever side carries it).
    EXPECT_EQ(page->table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 10);
    // Two rows waiting for one address make two fetches; requests under way are not merged.
    EXPECT_EQ(source->fetchesOf(dish), 2);
    EXPECT_EQ(source->fetchesOf(missing), 1);

    // The failed picture: nothing reported, the row keeps 10 points and only
    // the coloured box and the delete button show.
    EXPECT_EQ(source->answer(missing, std::nullopt), 1);
    testenv::runUntilIdle();
    EXPECT_TRUE(page->heights.empty());
    MCAddTextCell* failed = page->cell(2);
    ASSERT_TRUE(failed);
    EXPECT_EQ(rect(failed->cellView()->frame()), "(10, 0, 355, 10)");
    EXPECT_FALSE(failed->deleteBtn()->isHidden());
    EXPECT_TRUE(failed->addImageView()->isHidden());
    EXPECT_TRUE(failed->ruleLabel()->isHidden());
    EXPECT_TRUE(failed->nextImage()->isHidden());

    // The picture arrives (670 x 335): each row showing it reports 177.5 once,
    // the table reloads, the reload's loads come from the cache with the same
    // height, and nothing more is reported or fetched.
    EXPECT_EQ(source->answer(dish, pngOf(670, 335)), 2);
    testenv::runUntilIdle();
    // There is one report for each of the two rows, although the first report already reloads the
    // table while the second is still due.
    EXPECT_EQ(page->heights, (std::vector<double>{177.5, 177.5}));
    EXPECT_EQ(source->fetchesOf(dish), 2);
    EXPECT_EQ(source->open(), 1) << "the failed picture is asked again by the reload, and only it";
    EXPECT_EQ(source->answer(missing, std::nullopt), 1);
    testenv::runUntilIdle();
    EXPECT_EQ(page->heights.size(), 2u) << "a picture that fails again changes nothing";
    // A failure does not start another attempt by itself. The picture is asked for again only when
    // a reload sets the row up anew.
    EXPECT_EQ(source->open(), 0);
    EXPECT_EQ(page->table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).size.height, 177.5);
    MCAddTextCell* shown = page->cell(0);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(shown->addImageView()->image());
    EXPECT_EQ(rect(shown->addImageView()->frame()), "(20, 10, 335, 167.5)");
    EXPECT_EQ(rect(shown->cellView()->frame()), "(10, 0, 355, 177.5)");
    EXPECT_DOUBLE_EQ(shown->cellHeight, 177.5);

    // Scrolling the rows out and back (cells reused for other rows) reports
    // nothing either.
    page->table->setContentOffset(CGPointMake(0, 300), false);
    // At offset 300 the first row, which spans 0 to 177.5, is out of view. Laying out after each
    // move makes the table really take cells away and fill them again.
    page->table->layoutIfNeeded();
    page->table->setContentOffset(CGPointMake(0, 0), false);
    page->table->layoutIfNeeded();
    testenv::runUntilIdle();
    EXPECT_EQ(page->heights.size(), 2u);
}

// Cells are shared between rows, so a load started for one block may finish when its cell already
// shows another. Setting a new frame has to cancel the old load.
TEST_F(PromotionBlockTest, ACellReusedForAnotherBlockNeverShowsTheOldPicture) {
    auto page = std::make_shared<BlockTable>(templateInfo("#F6F1E7", "#E8D9B5", "#333333"));
    page->frames = {frameOf(block("0", "pictures/page/dish1.png"))};
    page->attach(page);
    MCAddTextCell* cell = page->cell(0);
    ASSERT_TRUE(cell);
    // The row now shows a text block before the picture answers.
    page->frames = {frameOf(block("1", "新品上市"))};
    page->table->reloadData();
    // The reload takes effect here: the text block is set in the row while the picture's fetch is
    // still open.
    page->table->layoutIfNeeded();
    EXPECT_EQ(source->answer(site("pictures/page/dish1.png"), pngOf(100, 100)), 0) << "the old load was cancelled";
    testenv::runUntilIdle();
    // Fetched again, because the row may be shown by a different cell after the reload.
    cell = page->cell(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->addImageView()->image(), nullptr);
    EXPECT_TRUE(page->heights.empty());
    EXPECT_EQ(cell->ruleLabel()->text(), "新品上市");
}

TEST_F(PromotionBlockTest, BlocksShowInTheTemplatesColoursAndDeleteTellsTheDelegate) {
    struct Case {
        const char* name;
        std::shared_ptr<MCReturnTemplateInfo> t;
        bool boxColoured, textColoured;
    };
    // The first case also covers the accepted ways to write a colour: with "#", with "0X" in mixed
    // case, and bare digits with spaces around them.
    const Case cases[] = {
        {"all colours", templateInfo("#1B1B2F", "0X3a3a5c", " ffffff "), true, true},
        {"empty box and text colours keep the cell's own", templateInfo("#F6F1E7", "", ""), false, false},
    };
    for (const auto& c : cases) {
        auto page = std::make_shared<BlockTable>(c.t);
        // At 300 x 150 this is scaled to 335 x 167.5, the same proportions as the server picture
        // in the test above.
        const auto local = uitest::solidImage(300, 150);
        page->frames = {frameOf(block("1", "满100元返10元")), frameOf(block("0", "", local))};
        page->attach(page);
        MCAddTextCell* text = page->cell(0);
        MCAddTextCell* picture = page->cell(1);
        ASSERT_TRUE(text && picture) << c.name;
        EXPECT_TRUE(UIColorEqual(text->backgroundColor(), colorWithString(*c.t->baseColor))) << c.name;
        // Compares the result of a comparison: with an empty editTextColor the box must differ
        // from whatever colorWithString() makes of the empty text.
        EXPECT_EQ(UIColorEqual(text->cellView()->backgroundColor(), colorWithString(*c.t->editTextColor)),
                  c.boxColoured)
            << c.name;
        if (c.textColoured) {
            EXPECT_TRUE(UIColorEqual(text->ruleLabel()->textColor(), colorWithString(*c.t->fontColor))) << c.name;
        }
        EXPECT_TRUE(text->ruleLabel()->backgroundColor()->isClear()) << c.name;
        // White at an opacity of 0x4D out of 0xFF, about 30 percent, so the template's box colour
        // shows through.
        EXPECT_EQ(text->ruleView()->backgroundColor()->argb(), 0x4DFFFFFFu) << c.name;
        EXPECT_EQ(text->ruleLabel()->text(), "满100元返10元") << c.name;
        EXPECT_EQ(text->ruleLabel()->numberOfLines(), 0) << c.name;
        EXPECT_FALSE(text->nextImage()->isHidden()) << c.name;
        EXPECT_TRUE(text->addImageView()->isHidden()) << c.name;
        EXPECT_EQ(text->nextImage()->image()->name(), "icon_right_arrow") << c.name;
        EXPECT_EQ(text->deleteBtn()->imageForState(UIControlStateNormal)->name(), "delete_icon") << c.name;

        // A picture chosen on this phone shows at once, fetched from nowhere.
        EXPECT_EQ(picture->addImageView()->image(), local) << c.name;
        EXPECT_EQ(rect(picture->addImageView()->frame()), "(20, 10, 335, 167.5)") << c.name;
        // The picture block has an empty content, and no request is made for that either.
        EXPECT_TRUE(source->fetches.empty()) << c.name;

        uitest::tap(*picture->deleteBtn());
        testenv::runUntilIdle();
        ASSERT_EQ(page->deleted.size(), 1u) << c.name;
        // Compares pointers: the delegate is handed the very frame the table holds, so a page can
        // find the row to remove by identity.
        EXPECT_EQ(page->deleted[0], page->frames[1]) << c.name;
    }
}

// ---------------------------------------------------------------- the add popup

class AddChoice : public MCAddTextOrImageViewDelegate {
public:
    void viewAddText(MCAddTextOrImageView& popup, UIView& v) override {
        chosen.push_back("text");
        // The view passed along is the part that was tapped, not the popup, which comes as the
        // first argument.
        EXPECT_EQ(&v, popup.addTextView());
        EXPECT_EQ(popup.superview(), nullptr) << "the popup is gone before the choice is told";
    }
    void viewAddImage(MCAddTextOrImageView& popup, UIView& v) override {
        chosen.push_back("image");
        EXPECT_EQ(&v, popup.addImageView());
    }
    std::vector<std::string> chosen;
};

TEST_F(PromotionBlockTest, TheAddPopupClosesOnAnOutsideTapAndTellsTheChoice) {
    openWindow(std::make_shared<MCBaseVC>());
    auto choice = std::make_shared<AddChoice>();
    // The target is a function because each case creates its own popup, so the view to tap does
    // not exist yet when the table is written.
    struct Case {
        const char* name;
        std::function<UIView*(MCAddTextOrImageView&)> target;
        std::vector<std::string> chosen;
        bool staysOpen;
        bool withDelegate = true;
    };
    const Case cases[] = {
        {"a tap above the sheet", [](auto& p) { return p.closeButton(); }, {}, false},
        {"cancel", [](auto& p) { return p.cancelButton(); }, {}, false},
        {"text", [](auto& p) { return p.addTextView(); }, {"text"}, false},
        {"picture", [](auto& p) { return p.addImageView(); }, {"image"}, false},
        {"a choice with nobody to tell", [](auto& p) { return p.addTextView(); }, {}, true, false},
    };
    for (const auto& c : cases) {
        choice->chosen.clear();
        auto popup = MCAddTextOrImageView::initView();
        if (c.withDelegate) popup->delegate = choice;
        popup->show();
        testenv::runUntilIdle();
        ASSERT_EQ(popup->superview(), window.get()) << c.name;
        EXPECT_EQ(rect(popup->frame()), rect(window->bounds())) << c.name;
        // On a 667 point screen this leaves 160 points at the bottom for the sheet; a tap anywhere
        // above it closes the popup.
        EXPECT_EQ(rect(popup->closeButton()->frame()), "(0, 0, 375, 507)") << c.name;
        // An ASSERT, as tapping a view outside the window would prove nothing about the popup.
        ASSERT_EQ(c.target(*popup)->rootView(), window.get()) << c.name << " is shown in the window";
        uitest::tap(*c.target(*popup));
        testenv::runUntilIdle();
        EXPECT_EQ(choice->chosen, c.chosen) << c.name;
        // A choice closes the popup only when there is a delegate to tell. Cancel and the outside
        // tap close it in any case.
        EXPECT_EQ(popup->superview() != nullptr, c.staysOpen) << c.name;
        // In four cases the popup has closed already, so a second close() must do no harm. In the
        // last one this clears the window.
        popup->close();
    }
}

// ---------------------------------------------------------------- the text editor

class TextReceiver : public MCEditeMicroTemplateVCDelegate {
public:
    void passValue(const std::string& text, const std::string& type) override { got.emplace_back(text, type); }
    std::vector<std::pair<std::string, std::string>> got;
};

// Adds the storyboard the editor is created from, plus a delegate that records what the editor
// sends back.
class TextEditorTest : public PromotionBlockTest {
protected:
    void SetUp() override {
        PromotionBlockTest::SetUp();
        // Starts from an empty registry, so the storyboard found by name is the one registered on
        // the next line.
        UIStoryboard::removeAllRegistrationsForTesting();
        MCModifyRuleInTemplateVC::registerStoryboard();
        receiver = std::make_shared<TextReceiver>();
    }
    void TearDown() override {
        nav.reset();
        PromotionBlockTest::TearDown();
        UIStoryboard::removeAllRegistrationsForTesting();
    }
    MCModifyRuleInTemplateVC& open(std::optional<std::string> rule, const std::string& type) {
        // A plain controller sits below the editor, so that accepting a text has a page to go back
        // to.
        nav = std::make_shared<UINavigationController>(std::make_shared<MCBaseVC>());
        openWindow(nav);
        editor = std::dynamic_pointer_cast<MCModifyRuleInTemplateVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier(
                "MCModifyRuleInTemplateVC"));
        // The function returns a reference, so gtest's ASSERT macros, which return nothing, cannot
        // be used here.
        MC_REQUIRE(editor);
        // Text, type and delegate have to be set before the push, since the editor takes its title
        // and starting text from rule when its view loads.
        editor->rule = std::move(rule);
        editor->type = type;
        editor->delegate = receiver;
        nav->pushViewController(editor, false);
        testenv::runUntilIdle();
        return *editor;
    }
    void tapDone() {
        // Looks for the button among the bar's right-hand views. If there were none, nothing would
        // be tapped, and the callers' checks on the result would fail.
        for (const auto& v : nav->navigationBar()->rightViews())
            if (auto* b = dynamic_cast<UIButton*>(v.get())) {
                EXPECT_EQ(b->currentTitle(), "完成");
                uitest::tap(*b);
            }
        testenv::runUntilIdle();
    }
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<MCModifyRuleInTemplateVC> editor;
    std::shared_ptr<TextReceiver> receiver;
};

TEST_F(TextEditorTest, TitlesFollowTheTextItStartsFrom) {
    struct Case {
        std::optional<std::string> rule;
        const char* title;
        const char* text;
    };
    // An unset rule and an empty one count alike as starting a new text; only a text with content
    // switches the title to editing the rules.
    const Case cases[] = {{std::nullopt, "编辑文字", ""}, {"", "编辑文字", ""}, {"1.每桌限用一张", "编辑活动规则", "1.每桌限用一张"}};
    for (const auto& c : cases) {
        auto& e = open(c.rule, "1");
        EXPECT_EQ(e.title(), c.title);
        EXPECT_EQ(e.textView()->text(), c.text);
    }
}

// The limit counts UTF-16 units, not characters or bytes. An emoji takes two, so 498 letters and
// one emoji make 500 and pass, while 499 and one emoji make 501, though that is only 500
// characters.
TEST_F(TextEditorTest, FiveHundredUnitsAreAcceptedAndFiveHundredAndOneRefused) {
    const std::string emoji = "😀"; // two UTF-16 units
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        const char* name;
        std::string text;
        const char* refusal; // nullptr: accepted
    };
    const Case cases[] = {
        {"500 Chinese characters", repeat("字", 500), nullptr},
        {"501 Chinese characters", repeat("字", 501), "文本不能超过500字!"},
        {"498 units and a pair at the end (500)", repeat("a", 498) + emoji, nullptr},
        {"499 units and a pair at the end (501)", repeat("a", 499) + emoji, "文本不能超过500字!"},
        {"empty", "", "文本不能为空!"},
        {"white space only", " \n ", nullptr},
    };
    for (const auto& c : cases) {
        receiver->got.clear();
        // Opens a fresh editor for each case, since an accepted text has closed the last one. The
        // type "2" is only there to be found again in the result.
        auto& e = open(std::nullopt, "2");
        e.textView()->setText(c.text);
        tapDone();
        if (c.refusal) {
            EXPECT_EQ(uitest::lastHudText(), c.refusal) << c.name;
            testenv::advance(2);
            EXPECT_DOUBLE_EQ(uitest::lastHudDuration(), 0.75) << c.name;
            EXPECT_TRUE(receiver->got.empty()) << c.name;
            // After a refusal the editor stays on top, so the user can shorten the text instead of
            // losing it.
            EXPECT_EQ(nav->topViewController(), editor) << c.name;
        } else {
            ASSERT_EQ(receiver->got.size(), 1u) << c.name;
            // The text arrives exactly as entered. The white space case shows that it is neither
            // trimmed nor treated as empty.
            EXPECT_EQ(receiver->got[0], std::make_pair(c.text, std::string("2"))) << c.name;
            EXPECT_NE(nav->topViewController(), editor) << c.name;
        }
    }
    // Confirms the assumption behind the two emoji cases: the counting helper sees 499 + 2 units.
    EXPECT_EQ(UTF16::length(repeat("a", 499) + emoji), 501u);
}

TEST_F(TextEditorTest, TypedTextGoesBackWithItsKindOfEdit) {
    auto& e = open("1.每桌限用一张", "0");
    // Clears the starting rule first; otherwise the typed characters would be added to it.
    e.textView()->setText("");
    // The result is the number of characters taken, so 4 means that none of the four was refused.
    EXPECT_EQ(uitest::typeText(*e.textView(), "周末可用"), 4);
    tapDone();
    ASSERT_EQ(receiver->got.size(), 1u);
    EXPECT_EQ(receiver->got[0], std::make_pair(std::string("周末可用"), std::string("0")));
}

TEST_F(TextEditorTest, TheTextStaysAboveTheKeyboard) {
    auto& e = open(std::nullopt, "1");
    const double viewHeight = e.view()->bounds().size.height;
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(e.textView()->frame()), viewHeight);
    // The keyboard slides from below the 667 point screen up to 409, covering 667 - 409 = 258
    // points.
    postKeyboardFrameChange(CGRectMake(0, 667, 375, 258), CGRectMake(0, 409, 375, 258), 0.25);
    // The inset has its final value as soon as the notice arrives; the text view's frame is
    // checked only after the animation.
    EXPECT_DOUBLE_EQ(e.textViewBottom, 258);
    // Slightly longer than the 0.25 second animation, so the frame read below is the final one.
    testenv::advance(0.3);
    e.view()->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(e.textView()->frame()), viewHeight - 258);
    // The same move in reverse. The keyboard ends at 667, just off the screen, so it covers
    // nothing and the inset returns to zero.
    postKeyboardFrameChange(CGRectMake(0, 409, 375, 258), CGRectMake(0, 667, 375, 258), 0.25);
    testenv::advance(0.3);
    EXPECT_DOUBLE_EQ(e.textViewBottom, 0);
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(e.textView()->frame()), viewHeight);
}

// ---------------------------------------------------------------- the audit notice

class AuditAnswer : public MCAuditViewDelegate {
public:
    void view(MCAuditView& popup, UIButton& sure) override {
        EXPECT_EQ(&sure, popup.sureBtn());
        notAgain.push_back(popup.isAgain()->isSelected());
        // It is the delegate that stores the answer in this setup. A ticked box means no further
        // reminders, so true is stored as "0".
        MCAuditView::rememberAnswer(popup.isAgain()->isSelected());
    }
    std::vector<bool> notAgain;
};

TEST_F(PromotionBlockTest, TheAuditNoticeRemembersWhetherToRemindAgain) {
    openWindow(std::make_shared<MCBaseVC>());
    auto defaults = NSUserDefaults::standardUserDefaults();
    // The defaults are shared by the whole process, so a value left from earlier would hide how an
    // absent key is treated.
    defaults->removeObjectForKey(kMCShowAuditRemindAgainKey);
    EXPECT_TRUE(MCAuditView::shouldShowAgain()) << "absent counts as \"1\"";
    auto answer = std::make_shared<AuditAnswer>();

    struct Case {
        const char* name;
        int boxTaps;
        const char* stored;
        bool showAgain;
    };
    const Case cases[] = {
        {"confirmed as it is", 0, "1", true},
        {"box ticked", 1, "0", false},
        {"box ticked and unticked", 2, "1", true},
    };
    // The stored value carries over from case to case. The third case therefore also shows that
    // "1" is written over the "0" left by the second, while each new notice starts with its box
    // unticked.
    for (const auto& c : cases) {
        auto notice = MCAuditView::initView();
        EXPECT_EQ(notice->isAgain()->imageForState(UIControlStateSelected)->name(), "icon_yes") << c.name;
        notice->delegate = answer;
        notice->show();
        testenv::runUntilIdle();
        ASSERT_EQ(notice->superview(), window.get()) << c.name;
        EXPECT_EQ(rect(notice->frame()), rect(window->bounds())) << c.name;
        for (int i = 0; i < c.boxTaps; ++i) uitest::tap(*notice->isAgain());
        uitest::tap(*notice->sureBtn());
        testenv::runUntilIdle();
        EXPECT_EQ(notice->superview(), nullptr) << c.name;
        // An odd number of taps leaves the box ticked, an even number returns it to where it
        // began.
        EXPECT_EQ(answer->notAgain.back(), c.boxTaps % 2 == 1) << c.name;
        EXPECT_EQ(defaults->stringForKey(kMCShowAuditRemindAgainKey), c.stored) << c.name;
        EXPECT_EQ(MCAuditView::shouldShowAgain(), c.showAgain) << c.name;
    }

    // Without anybody to tell, confirming leaves the notice up.
    auto notice = MCAuditView::initView();
    // This notice has no delegate, so nobody receives the confirmation.
    notice->show();
    uitest::tap(*notice->sureBtn());
    EXPECT_EQ(notice->superview(), window.get());
    // Taken down by hand, as the tap on the confirm button did not remove it.
    notice->removeFromSuperview();
}

} // namespace
