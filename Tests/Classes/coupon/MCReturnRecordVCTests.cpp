// The returned-coupon list and the record switcher: days and sums from a
// database filled by the download against the store simulator, the reload
// when the download saves more, the empty state, row texts and layout, and
// the drop-down switcher with its title button.

#include "Classes/core/MCDBManager.h"
#include "Classes/returncoupon/MCSendCouponInfo.h"
#include "Classes/coupon/MCCouponManager.h"
#include "Classes/coupon/MCCouponRecordLayout.h"
#include "Classes/coupon/MCReturnAndCheckRecordVC.h"
#include "Classes/coupon/MCReturnRecordVC.h"
#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/Classes/coupon/CouponScreenFixture.h"
#include "Tests/support/UITestDriver.h"

#include <filesystem>

namespace {

using Records = std::vector<std::shared_ptr<MCSendCouponInfo>>;

// 2026-11-12 20:00:00 in Asia/Shanghai: the last day of E1001's returned coupons.
const NSDate kToday = NSDate::dateWithTimeIntervalSince1970(1794484800.0);

// The id is "T" plus the version, so version "2" gives id "T2"; tests that save several records
// pass different versions to keep the ids distinct. The coupons go in as raw Json rather than a
// typed list, which lets a test store something that is not an array.
std::shared_ptr<MCSendCouponInfo> sentRecord(const std::string& creatTime, const std::string& phone,
                                         const std::string& consume, const Json& coupons,
                                         const std::string& version = "1") {
    return MCSendCouponInfo::kt_instanceWithDictionary({{"id", "T" + version},
                                                        {"creatTime", creatTime},
                                                        {"linkmanTel", phone},
                                                        {"consumeCount", consume},
                                                        {"version", version},
                                                        {"coupons", coupons}});
}

// Builds the stored form of a record's coupons: {{"10", "2"}} becomes [{"couponContent": "10",
// "count": "2"}]. Both values stay strings. Starting from Json::array() makes an empty list an
// empty array and not null.
Json lines(std::initializer_list<std::pair<const char*, const char*>> entries) {
    Json out = Json::array();
    for (const auto& [content, count] : entries) out.push_back({{"couponContent", content}, {"count", count}});
    return out;
}

// A label without text still adds "", so a text's position in the result matches its label's
// position in the view and comparisons by index hold.
std::vector<std::string> labelTexts(const UIView& view) {
    std::vector<std::string> out;
    for (auto* l : uitest::findAll<UILabel>(view)) out.push_back(l->text().value_or(""));
    return out;
}

class ReturnRecordTest : public CouponScreenTest<MCReturnRecordVC> {
protected:
    // The database singleton is reset before its file is deleted, so that each test starts on a
    // database without records. The clock is then pinned to kToday, because row times and day
    // headers are shortened relative to the current date.
    void SetUp() override {
        CouponScreenTest::SetUp();
        MCDBManager::resetForTesting();
        std::error_code ec;
        // The error_code overload does not throw, and a file that is not there is no error, so the
        // first run passes here too.
        std::filesystem::remove(MCDBManager::databasePath(), ec);
        MCDateUtil::resetForTesting();
        NSDate::setNowForTesting(kToday);
        MCReturnRecordVC::registerStoryboard();
    }
    // The pinned clock is global state; if it were left set, later tests in the same process would
    // still see November 2026.
    void TearDown() override {
        CouponScreenTest::TearDown();
        MCDBManager::resetForTesting();
        NSDate::clearNowForTesting();
    }

    // Fatal assertions need a function returning void, and they leave only that function. This is
    // why open(), settle() and save() return nothing, and why a failure in one of them is recorded
    // without ending the calling test.
    void open() {
        instantiate("returncoupon", "MCReturnRecordVC");
        ASSERT_TRUE(vc);
        showInNewWindow(true);
        settle();
    }
    // Lets every database read come back.
    void settle() {
        // Reads come back asynchronously, so the count of pending reads has to reach zero before
        // rows are looked at. The idle run afterwards lets work queued by the last read finish as
        // well.
        ASSERT_TRUE(testenv::runUntil([&] { return vc->pendingReads() == 0; }));
        testenv::runUntilIdle();
    }
    // No notification is posted here: the open list is expected to reload by itself after a save,
    // and settle() waits for that read. It waits on vc, so open() has to come first.
    void save(const Records& records) {
        ASSERT_TRUE(MCDBManager::sharedInstance()->saveReturnCouponRecordToDB(records));
        settle();
    }
    // The header texts of a section: the day, "返券:n", "消费:￥n".
    std::vector<std::string> header(NSInteger section) {
        // Asks the controller directly instead of looking for a header on screen, so sections
        // scrolled out of sight can be checked too. A missing header gives an empty list, which
        // fails the comparison instead of dereferencing null.
        auto view = vc->viewForHeaderInSection(*vc->tableView(), section);
        return view ? labelTexts(*view) : std::vector<std::string>{};
    }
    // Goes through the controller's data source method, so the row need not be visible. The result
    // is null if the controller returns another cell class.
    std::shared_ptr<MCReturnRecordCell> cell(NSInteger section, NSInteger row) {
        return std::dynamic_pointer_cast<MCReturnRecordCell>(
            vc->cellForRowAtIndexPath(*vc->tableView(), NSIndexPath::indexPathForRow(row, section)));
    }
    // Adds up the rows the table reports, not the records the controller holds, so the number also
    // proves that the table was reloaded.
    std::size_t rowCount() {
        std::size_t n = 0;
        UITableView& table = *vc->tableView();
        for (NSInteger s = 0; s < table.numberOfSections(); ++s) n += static_cast<std::size_t>(table.numberOfRowsInSection(s));
        return n;
    }
    // The view must exist, have its label and hang directly in the page's view; one that was
    // created but taken off the page counts as not shown.
    bool emptyStateShown() const {
        return vc->emptyView() && vc->emptyLabel() && vc->emptyView()->superview() == vc->view().get();
    }

};

TEST_F(ReturnRecordTest, ShowsTheDownloadedRecordsByDayAndReloadsAsPagesArrive) {
    ASSERT_TRUE(signInOneStoreBoss()); // E1001: 45 records over 11 days
    // The page is opened before the download starts, on an empty database, so the empty state
    // comes first and each later change is due to a reload.
    open();
    EXPECT_EQ(vc->title(), std::optional<std::string>("返券"));
    EXPECT_TRUE(emptyStateShown());
    EXPECT_EQ(vc->emptyLabel()->text(), std::optional<std::string>("没有此类记录"));

    auto manager = MCCouponManager::sharedInstance();
    manager->startDownloadReturnCouponHistory();
    // The 45 records arrive 20 at a time: 20, then 40, then a last page of 5. The totals are
    // cumulative, so a reload that replaced rows instead of adding to them would fail at the
    // second step.
    for (std::size_t expected : {20u, 40u, 45u}) {
        // The download is driven by a timer, so the test clock is moved one interval to start the
        // next page.
        testenv::advance(MCCouponManager::kDownloadInterval);
        // The operation is fetched anew on each poll. It counts as done when it has finished or
        // when the manager no longer holds one.
        ASSERT_TRUE(testenv::runUntil([&] {
            const auto& op = manager->downloadReturnCouponRecordOperation();
            return !op || op->isFinished();
        }));
        // A finished download is not yet a finished reload: the list still has to read the new
        // records back from the database.
        settle();
        EXPECT_EQ(rowCount(), expected);
        EXPECT_FALSE(emptyStateShown());
    }
    // After the short last page the manager is expected to drop its timer, so no further page is
    // requested.
    EXPECT_FALSE(manager->downloadCouponTimer());

    UITableView& table = *vc->tableView();
    // Each day from 11-12 back to 11-02 has a section, newest first, which makes 11. The section
    // is therefore 12 minus the day: 11-08 is section 4 and 11-02 is section 10.
    ASSERT_EQ(table.numberOfSections(), 11);
    EXPECT_EQ(vc->days().front(), "2026-11-12");
    EXPECT_EQ(vc->days().back(), "2026-11-02");
    struct Day {
        NSInteger section;
        std::vector<std::string> header;
        NSInteger rows;
    };
    // Samples the first two sections, one in the middle and the last. The coupon number in a
    // header counts coupons and not records: section 0 has 3 rows but 6 coupons.
    const std::vector<Day> days = {
        {0, {"11-12", "返券:6", "消费:￥953"}, 3},
        {1, {"11-11", "返券:11", "消费:￥1515"}, 5},
        {4, {"11-08", "返券:9", "消费:￥1110"}, 5},
        {10, {"11-02", "返券:3", "消费:￥157"}, 2},
    };
    for (const auto& d : days) {
        EXPECT_EQ(header(d.section), d.header) << d.section;
        EXPECT_EQ(table.numberOfRowsInSection(d.section), d.rows) << d.section;
    }

    // Rows newest first, with the phone, the time, the coupons and the amount.
    auto newest = cell(0, 0);
    EXPECT_EQ(newest->phone()->text(), std::optional<std::string>("13900000044"));
    EXPECT_EQ(newest->time()->text(), std::optional<std::string>("15:30")); // today
    // Each coupon entry ends in two spaces, the last one included, so the trailing blanks belong
    // to the expected text.
    EXPECT_EQ(newest->content()->text(), std::optional<std::string>("10元代金券 x3  "));
    EXPECT_EQ(newest->cost()->text(), std::optional<std::string>("消费: ￥88"));
    // A record of another day in the current year gets month and day before the time.
    EXPECT_EQ(uitest::present(cell(1, 0), "cell(1, 0)").time()->text(), std::optional<std::string>("11-11 23:33"));
    EXPECT_EQ(uitest::present(cell(1, 0), "cell(1, 0)").content()->text(), std::optional<std::string>("20元代金券 x3  "));
    EXPECT_EQ(table.rectForHeaderInSection(0).size.height, 30);
}

TEST_F(ReturnRecordTest, DaySumsCountWholeNumbersAndShowTheStoredAmount) {
    open();
    // Saved out of order on purpose: the later record of 11-10 comes second and the one from 2025
    // stands before 11-09, so the order on screen has to come from sorting.
    save({sentRecord("2026-11-10 12:00:00", "13900000100", "120", lines({{"10", "2"}}), "1"),
          sentRecord("2026-11-10 18:30:00", "13900000101", "35.5", lines({{"5", "1"}}), "2"),
          sentRecord("2025-12-30 10:00:00", "13900000102", "60", lines({{"10", "1"}, {"20", "1"}}), "3"),
          sentRecord("2026-11-09 09:00:00", "13900000103", "abc", Json("not json"), "4")});
    ASSERT_EQ(vc->tableView()->numberOfSections(), 3);
    EXPECT_EQ(vc->days(), (std::vector<std::string>{"2026-11-10", "2026-11-09", "2025-12-30"}));
    // The day's coupons are 2 + 1 = 3. The amounts are cut to whole numbers before adding, 120 +
    // 35 = 155, so the half yuan of "35.5" does not count.
    EXPECT_EQ(header(0), (std::vector<std::string>{"11-10", "返券:3", "消费:￥155"}));
    // An amount that is not a number adds 0, and coupons that are not an array count as none; the
    // record still gets its day and its row.
    EXPECT_EQ(header(1), (std::vector<std::string>{"11-09", "返券:0", "消费:￥0"}));
    // A day of another year keeps its year in the header. The two kinds of coupon add up, 1 + 1 =
    // 2.
    EXPECT_EQ(header(2), (std::vector<std::string>{"2025-12-30", "返券:2", "消费:￥60"}));

    // The newer record of the day first; the amount as stored.
    EXPECT_EQ(uitest::present(cell(0, 0), "cell(0, 0)").phone()->text(), std::optional<std::string>("13900000101"));
    // The row shows 35.5 although the header above it counted only 35: rows print the stored text,
    // headers a sum of whole numbers.
    EXPECT_EQ(uitest::present(cell(0, 0), "cell(0, 0)").cost()->text(), std::optional<std::string>("消费: ￥35.5"));
    EXPECT_EQ(uitest::present(cell(0, 0), "cell(0, 0)").time()->text(), std::optional<std::string>("11-10 18:30"));
    EXPECT_EQ(uitest::present(cell(0, 1), "cell(0, 1)").content()->text(), std::optional<std::string>("10元代金券 x2  "));
    // Coupons that cannot be read leave the text empty, and the row is still built.
    EXPECT_EQ(uitest::present(cell(1, 0), "cell(1, 0)").content()->text(), std::optional<std::string>(""));
    EXPECT_EQ(uitest::present(cell(2, 0), "cell(2, 0)").time()->text(), std::optional<std::string>("2025-12-30 10:00"));
    EXPECT_EQ(uitest::present(cell(2, 0), "cell(2, 0)").content()->text(), std::optional<std::string>("10元代金券 x1  20元代金券 x1  "));

    // The header's labels sit 15 and 20 pt apart, each as wide as its text.
    auto view = vc->viewForHeaderInSection(*vc->tableView(), 0);
    auto labels = uitest::findAll<UILabel>(*view);
    // Fatal, because the lines below index the labels and would run past the end of a shorter
    // list.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0]->frame().origin.x, 10);
    // Positions are chained from the previous label's right edge, so a longer day text such as
    // "2025-12-30" pushes the other two labels along.
    EXPECT_DOUBLE_EQ(labels[1]->frame().origin.x, CGRectGetMaxX(labels[0]->frame()) + 15);
    EXPECT_DOUBLE_EQ(labels[2]->frame().origin.x, CGRectGetMaxX(labels[1]->frame()) + 20);
}

TEST_F(ReturnRecordTest, ShortTimesAreShownWholeWithoutCrashing) {
    open();
    // The times are, in turn, shorter than a day, empty, cut after the hour, and complete. They
    // check that no substring is taken beyond the end of the text.
    save({sentRecord("2026-11", "1", "1", lines({{"10", "1"}}), "1"), sentRecord("", "2", "2", Json::array(), "2"),
          sentRecord("2026-11-12 09", "3", "3", lines({{"10", "1"}}), "3"),
          sentRecord("2026-11-12 07:05:00", "4", "4", Json::array(), "4")});
    // A time shorter than ten characters is its own day key, so "2026-11" and "" become sections
    // of their own. Days run in descending text order, which puts the longer "2026-11-12" before
    // its prefix and the empty key last.
    ASSERT_EQ(vc->days(), (std::vector<std::string>{"2026-11-12", "2026-11", ""}));
    EXPECT_EQ(header(1)[0], "2026-11");
    EXPECT_EQ(header(2)[0], "");
    // "2026-11-12 09" has 13 characters, fewer than the 16 that reach the minutes, so it is shown
    // whole even though it is today's. It precedes 07:05 because "09" sorts above "07".
    EXPECT_EQ(uitest::present(cell(0, 0), "cell(0, 0)").time()->text(), std::optional<std::string>("2026-11-12 09"));
    EXPECT_EQ(uitest::present(cell(0, 1), "cell(0, 1)").time()->text(), std::optional<std::string>("07:05"));
    EXPECT_EQ(uitest::present(cell(1, 0), "cell(1, 0)").time()->text(), std::optional<std::string>("2026-11"));
    EXPECT_EQ(uitest::present(cell(2, 0), "cell(2, 0)").time()->text(), std::optional<std::string>(""));
    // Both records of the day count: one coupon plus none, and 3 + 4 = 7 for the amount.
    EXPECT_EQ(header(0), (std::vector<std::string>{"11-12", "返券:1", "消费:￥7"}));
}

TEST_F(ReturnRecordTest, TheEmptyStateLeavesOnceRecordsCome) {
    open();
    ASSERT_TRUE(emptyStateShown());
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    // The picture is centred on the screen and then raised by 64. On a screen of 375 by 667 it
    // would stand at x 142 and y 288 - 64 = 224, and the label at y 335, 20 below the picture's
    // bottom edge of 315.
    EXPECT_EQ(vc->emptyView()->frame(), CGRectMake((screen.width - 91) / 2, (screen.height - 91) / 2 - 64, 91, 91));
    EXPECT_EQ(vc->emptyLabel()->frame(),
              CGRectMake((screen.width - 120) / 2, (screen.height - 91) / 2 + 91 + 20 - 64, 120, 20));
    // Another empty read adds nothing twice.
    NSNotificationCenter::defaultCenter().postNotificationName(MCReturnCouponHasUpdated);
    settle();
    // The picture is the page's only image view at this point, so a second empty state laid over
    // the first would make the count 2.
    EXPECT_EQ(uitest::findAll<UIImageView>(*vc->view()).size(), 1u);

    save({sentRecord("2026-11-12 10:00:00", "13900000100", "50", lines({{"10", "1"}}))});
    // The view is released and not just hidden, and the search for its text shows that the label
    // went with it.
    EXPECT_FALSE(vc->emptyView());
    EXPECT_FALSE(uitest::findViewWithText(*vc->view(), "没有此类记录", false));
    EXPECT_EQ(rowCount(), 1u);

    // Records gone (a sign-out cleans them): the rows stay, no empty state.
    MCDBManager::sharedInstance()->deleteAllReturnCouponHistory();
    // Posted by hand so that the list reads the emptied table again; without a new read the
    // unchanged rows would prove nothing.
    NSNotificationCenter::defaultCenter().postNotificationName(MCReturnCouponHasUpdated);
    settle();
    EXPECT_FALSE(emptyStateShown());
    EXPECT_EQ(rowCount(), 1u);
}

TEST_F(ReturnRecordTest, ARowsLayoutFollowsItsTimeAndCouponText) {
    const double W = UIScreen::mainScreen().bounds().size.width;
    const auto font = MCCouponRecordLayout::textFont();
    Json manyLines = Json::array();
    // Twelve equal coupons make the text long enough to wrap over several lines.
    for (int i = 0; i < 12; ++i) manyLines.push_back({{"couponContent", "10"}, {"count", "1"}});
    auto frame = std::make_shared<MCReturnRecordFrame>();
    // The record is from the day before the pinned date, so its time text carries month and day,
    // which makes the time column wider and leaves less room for the coupons.
    frame->setInfo(sentRecord("2026-11-11 09:15:00", "13900000100", "99", manyLines));
    EXPECT_EQ(frame->time(), "11-11 09:15");
    const double tw = kt_sizeWithFont(frame->time(), font).width;
    // The 20 are the margins of 10 on either side. The coupon text starts at 10 and so ends at W -
    // tw - 10, exactly where the time column begins.
    const double available = W - tw - 20;
    const double cw = kt_sizeWithFont(frame->content(), font).width;
    // More than two widths of text needs at least three lines. Without this guard a wide screen
    // could let the text fit on one line, and the sums below would no longer test wrapping.
    ASSERT_GT(cw, available * 2); // three lines or more
    const double height = MCCouponRecordLayout::contentHeight(cw, available);
    EXPECT_EQ(height, 16 * std::ceil(cw / available));
    EXPECT_EQ(frame->phoneF(), CGRectMake(10, 15, 100, 15));
    EXPECT_EQ(frame->timeF(), CGRectMake(W - tw - 10, 15, tw, 15));
    // The lower parts stack on the text height. With three lines, 48 high, the cost would start at
    // 40 + 48 + 10 = 98, the separator at 123, and the cell would be 124 high, ending just under
    // the one-point line.
    EXPECT_EQ(frame->contentF(), CGRectMake(10, 40, available, height));
    EXPECT_EQ(frame->costF(), CGRectMake(10, 40 + height + 10, 200, 15));
    EXPECT_EQ(frame->lineF(), CGRectMake(0, 40 + height + 35, W, 1));
    EXPECT_EQ(frame->cellHeight(), 40 + height + 36);

    auto cell = std::make_shared<MCReturnRecordCell>(UITableViewCellStyle::Default, "MCReturnRecordCell");
    cell->setDataFrame(frame);
    EXPECT_EQ(cell->content()->frame(), frame->contentF());
    EXPECT_EQ(cell->content()->numberOfLines(), 5);
    EXPECT_EQ(cell->cost()->font()->pointSize(), 12);
    EXPECT_EQ(cell->line()->frame(), frame->lineF());
}

TEST(MCCouponRecordLayout, TextHeightIsSixteenPerLine) {
    // Each entry is text width, available width and expected height. The number of lines is
    // rounded up and is at least one: 200 in 100 fills exactly two lines, 200.5 needs a third. An
    // available width of zero or less gives one line instead of a division.
    const std::vector<std::array<double, 3>> cases = {
        {0, 100, 16}, {100, 100, 16}, {200, 100, 32}, {200.5, 100, 48}, {250, 100, 48}, {50, 0, 16}, {50, -5, 16},
    };
    for (const auto& [width, available, height] : cases)
        EXPECT_EQ(MCCouponRecordLayout::contentHeight(width, available), height) << width << " in " << available;
}

TEST(MCCouponRecordLayout, TimeAndDayTexts) {
    // Today is passed in, so no clock has to be pinned. Today's records keep only hour and minute,
    // those of the same year drop the year, and those of other years keep the first 16 characters.
    // "2026-11-12 15:3" has 15 characters and stays as it is.
    const std::vector<std::array<const char*, 2>> times = {
        {"2026-11-12 15:30:00", "15:30"},
        {"2026-01-01 00:00:59", "01-01 00:00"},
        {"2025-11-12 15:30:00", "2025-11-12 15:30"},
        {"2026-11-12 15:3", "2026-11-12 15:3"},
        {"", ""},
        {"二〇二六年十一月十二日下午三点半钟", "二〇二六年十一月十二日下午三点半"}, // another form: 16 units
    };
    for (const auto& [time, text] : times) EXPECT_EQ(MCCouponRecordLayout::timeText(time, "2026-11-12"), text) << time;
    // The year is dropped only from a complete day: "2026-11" begins with the current year too but
    // stays whole, as "11" alone would not name a day.
    const std::vector<std::array<const char*, 2>> days = {
        {"2026-11-12", "11-12"}, {"2025-11-12", "2025-11-12"}, {"2026-11", "2026-11"}, {"2026", "2026"}, {"", ""}};
    for (const auto& [day, text] : days) EXPECT_EQ(MCCouponRecordLayout::dayText(day, "2026"), text) << day;
    EXPECT_EQ(MCCouponRecordLayout::dayKey("2026-11-12 15:30:00"), "2026-11-12");
    // One character of three bytes in UTF-8: shorter than a day key, it comes back whole and not
    // split inside the character.
    EXPECT_EQ(MCCouponRecordLayout::dayKey("短"), "短");
}

// ---- the record switcher -----------------------------------------------------------------

// Stands in for the verification record list: counts its loads.
class FakeCheckRecordVC : public MCBaseVC {
public:
    // Runs once for each view that is loaded, so a count of 1 after switching back and forth shows
    // that the page was kept and not built again.
    void viewDidLoad() override {
        MCBaseVC::viewDidLoad();
        ++loads;
    }
    // Answers with the identifier it is registered under, not with the name of this class.
    std::string className() const override { return "MCCheckRecordVC"; }
    int loads = 0;
};

class RecordSwitcherTest : public ReturnRecordTest {
protected:
    // The base set-up registers the returned-coupon page and prepares the database and the clock;
    // only the other page is added here.
    void SetUp() override {
        ReturnRecordTest::SetUp();
        // The factory runs when the switcher asks the storyboard for the page. Keeping the pointer
        // in the fixture lets tests reach the very page the switcher embeds; checkPage stays null
        // until then.
        UIStoryboard::storyboardWithName("checkcoupon")->registerViewController("MCCheckRecordVC", [this] {
            checkPage = std::make_shared<FakeCheckRecordVC>();
            return checkPage;
        });
    }
    // The fixture's own references are dropped first, so they do not keep the pages alive while
    // the database and the clock are reset.
    void TearDown() override {
        switcher.reset();
        checkPage.reset();
        ReturnRecordTest::TearDown();
    }
    void openSwitcher(const std::optional<std::string>& from) {
        // A plain root page lies under the switcher, so that the switcher can also leave the stack
        // in a test.
        auto home = std::make_shared<MCBaseVC>();
        nav = std::make_shared<KQNavigationController>(home);
        window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        switcher = std::make_shared<MCReturnAndCheckRecordVC>();
        // Has to be set before the push, since the push loads the view that picks its first page
        // by it.
        switcher->from = from;
        nav->pushViewController(switcher, false);
        testenv::advance(1);
        testenv::runUntilIdle();
        // Looks up the embedded list among the switcher's children. The pointer does not own the
        // page and is valid only as long as the switcher keeps it.
        returnPage = nullptr;
        for (const auto& child : switcher->childViewControllers())
            if (auto page = std::dynamic_pointer_cast<MCReturnRecordVC>(child)) returnPage = page.get();
        ASSERT_TRUE(returnPage);
        // The returned-coupon page reads the database even when the other page is in front, so its
        // reads are awaited in both cases.
        ASSERT_TRUE(testenv::runUntil([&] { return returnPage->pendingReads() == 0; }));
    }
    std::string title() const { return switcher->myDropButton()->currentTitleText(); }
    // The button hangs in the navigation controller's view and not in the switcher's own, which is
    // why it has to be removed when another page covers the switcher.
    bool buttonOnBar() const { return switcher->myDropButton()->superview() == nav->view().get(); }
    // Gives 0 if there is no such cell. That is fully transparent and equals neither kBlue nor
    // kBlack, so a missing row fails the comparison.
    std::uint32_t rowColour(NSInteger row) {
        auto cell = std::dynamic_pointer_cast<MCReturnAndCheckRecordCell>(
            switcher->myDropTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
        return cell ? cell->tmpLabel()->textColor()->argb() : 0;
    }
    // Fires the button's action directly. The layout is forced afterwards so that the list has its
    // cells before rowColour() asks for them.
    void tapTitle() {
        switcher->myDropButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
        switcher->view()->layoutIfNeeded();
        switcher->myDropTableView()->layoutIfNeeded();
    }

    static constexpr std::uint32_t kBlue = 0xFF1348A6; // RGB 19/72/166
    static constexpr std::uint32_t kBlack = 0xFF000000;
    std::shared_ptr<MCReturnAndCheckRecordVC> switcher;
    std::shared_ptr<FakeCheckRecordVC> checkPage;
    MCReturnRecordVC* returnPage = nullptr;
};

TEST_F(RecordSwitcherTest, FromTheCheckEntryTheVerificationsComeFirstAndTheListSwitches) {
    openSwitcher("1");
    ASSERT_TRUE(checkPage);
    EXPECT_EQ(checkPage->loads, 1); // both pages loaded at once
    EXPECT_TRUE(returnPage->isViewLoaded());
    EXPECT_EQ(switcher->curSelectedIndex(), 1);
    EXPECT_EQ(title(), "验券▼");
    EXPECT_TRUE(buttonOnBar());
    // The y works out to 34, which puts the button's lower edge at 59; it is centred across the
    // screen at a fixed width of 100.
    EXPECT_EQ(switcher->myDropButton()->frame(),
              CGRectMake((UIScreen::mainScreen().bounds().size.width - 100) / 2, 44 - 25 + 15, 100, 25));
    EXPECT_TRUE(uitest::isShown(*switcher->vertifyView()));
    EXPECT_FALSE(uitest::isShown(*switcher->returnView()));
    // The page's own view is used as it is, without a container around it.
    EXPECT_EQ(switcher->vertifyView(), checkPage->view());
    EXPECT_TRUE(switcher->coverBtn()->isHidden());

    tapTitle();
    EXPECT_EQ(title(), "验券▲");
    EXPECT_TRUE(switcher->showList());
    EXPECT_TRUE(uitest::isShown(*switcher->myDropTableView()));
    EXPECT_EQ(switcher->myDropTableView()->frame().size.height, 100);
    // The row of the page in front is blue and the other one black, so the colours have to change
    // places after each switch.
    EXPECT_EQ(rowColour(1), kBlue);
    EXPECT_EQ(rowColour(0), kBlack);

    // A touch on the dimmed area below the list closes it.
    uitest::tapAt(*switcher->coverBtn(), CGPointMake(100, 300));
    EXPECT_EQ(title(), "验券▼");
    EXPECT_FALSE(switcher->showList());
    EXPECT_TRUE(switcher->coverBtn()->isHidden());
    EXPECT_TRUE(switcher->myDropTableView()->isHidden());

    // Choosing "返券" shows the returned coupons, the verification page stays.
    tapTitle();
    auto* row0 = switcher->myDropTableView()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0)).get();
    ASSERT_TRUE(row0);
    // Goes through a touch on the row, while the switch back further down calls the delegate
    // method directly; both ways must end in the same state.
    uitest::tap(*row0);

    EXPECT_EQ(title(), "返券▼");
    EXPECT_EQ(switcher->curSelectedIndex(), 0);
    EXPECT_FALSE(switcher->showList());
    EXPECT_TRUE(switcher->coverBtn()->isHidden());
    EXPECT_TRUE(uitest::isShown(*switcher->returnView()));
    EXPECT_FALSE(uitest::isShown(*switcher->vertifyView()));

    tapTitle();
    EXPECT_EQ(title(), "返券▲");
    EXPECT_EQ(rowColour(0), kBlue);
    EXPECT_EQ(rowColour(1), kBlack);
    switcher->didSelectRowAtIndexPath(*switcher->myDropTableView(), NSIndexPath::indexPathForRow(1, 0));
    EXPECT_EQ(title(), "验券▼");
    EXPECT_TRUE(uitest::isShown(*switcher->vertifyView()));
    EXPECT_EQ(checkPage->loads, 1); // the same page, not loaded again
}

TEST_F(RecordSwitcherTest, ThePushedDetailHidesTheTitleButtonUntilItIsPopped) {
    // Without an origin the returned coupons come first; compare "1" in the test above, which
    // starts with the verifications.
    openSwitcher(std::nullopt);
    EXPECT_EQ(title(), "返券▼");
    EXPECT_EQ(switcher->curSelectedIndex(), 0);
    EXPECT_TRUE(uitest::isShown(*switcher->returnView()));
    EXPECT_FALSE(uitest::isShown(*switcher->vertifyView()));
    ASSERT_TRUE(buttonOnBar());

    // The embedded page pushes a detail on the switcher's navigation controller.
    ASSERT_EQ(checkPage->navigationController(), nav.get());
    checkPage->navigationController()->pushViewController(std::make_shared<MCBaseVC>(), true);
    // One second is meant to outlast the animated transition, so the checks see the final state.
    testenv::advance(1);
    EXPECT_FALSE(switcher->myDropButton()->superview());
    nav->popViewControllerAnimated(true);
    testenv::advance(1);
    EXPECT_TRUE(buttonOnBar());
    EXPECT_EQ(title(), "返券▼");

    // Gone with the switcher, however it leaves.
    auto button = switcher->myDropButton();
    // Replaces the whole stack instead of popping, so the clean-up may not depend on a pop. The
    // fixture's references go next, and returnPage must not be used after that.
    nav->setViewControllers({nav->viewControllers().front()}, false);
    switcher.reset();
    checkPage.reset();
    testenv::runUntilIdle();
    EXPECT_FALSE(button->superview());
}

TEST_F(RecordSwitcherTest, TheReturnedCouponPageShowsTheStoredRecords) {
    // Saved before the switcher opens, so the page's first read finds the record. The save()
    // helper would wait on vc, which is not opened in this test.
    ASSERT_TRUE(MCDBManager::sharedInstance()->saveReturnCouponRecordToDB(
        {sentRecord("2026-11-12 10:00:00", "13900000100", "50", lines({{"10", "2"}}))}));
    openSwitcher(std::nullopt);
    ASSERT_EQ(returnPage->days(), (std::vector<std::string>{"2026-11-12"}));
    // Searching from the switcher's view shows that the list's rows really lie inside it.
    EXPECT_TRUE(uitest::findViewWithText(*switcher->view(), "10元代金券 x2  "));
}

TEST_F(RecordSwitcherTest, WithoutTheVerificationListThePageStaysEmpty) {
    // Takes away the registration made in SetUp as well, then puts back only the returned-coupon
    // list, so the request for the verification page finds nothing.
    UIStoryboard::removeAllRegistrationsForTesting();
    MCReturnRecordVC::registerStoryboard();
    UIStoryboard::resetForTesting();
    auto home = std::make_shared<MCBaseVC>();
    nav = std::make_shared<KQNavigationController>(home);
    window = std::make_shared<UIWindow>();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    switcher = std::make_shared<MCReturnAndCheckRecordVC>();
    switcher->from = "1";
    nav->pushViewController(switcher, false);
    testenv::advance(1);
    testenv::runUntilIdle();
    // The request log tells a page that was asked for and not found from one that was never asked
    // for.
    bool asked = false;
    for (const auto& r : UIStoryboard::requests())
        if (r.storyboard == "checkcoupon" && r.identifier == "MCCheckRecordVC") asked = true;
    EXPECT_TRUE(asked);
    // Without the page there is still a view in its place, so the switcher has something to show
    // and to hide.
    ASSERT_TRUE(switcher->vertifyView());
    EXPECT_TRUE(uitest::isShown(*switcher->vertifyView()));
    EXPECT_EQ(title(), "验券▼");
    tapTitle();
    switcher->didSelectRowAtIndexPath(*switcher->myDropTableView(), NSIndexPath::indexPathForRow(0, 0));
    // The missing page must not block the list: the returned coupons can still be chosen.
    EXPECT_TRUE(uitest::isShown(*switcher->returnView()));
}

} // namespace
