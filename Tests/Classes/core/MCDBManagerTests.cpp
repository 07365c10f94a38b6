/*
 * Checks the coupon database manager against a real SQLite file. The fixture removes the file
 * before each test, so the manager's first use has to copy in the prebuilt one. Writes report
 * success by their return value, while reads answer later on the main thread and are waited for. A
 * second, direct connection looks at the stored rows and plants triggers that make chosen inserts
 * fail. The tests cover the rules, the single activity and the coupon records, whose successful
 * saves also post a notification that the fixture counts.
 */
#include "Classes/core/MCDBManager.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Classes/returncoupon/MCReturnCouponInfo.h"
#include "Classes/returncoupon/MCSendCouponInfo.h"

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

using Rules = std::vector<std::shared_ptr<MCCouponRuleInfo>>;
using Records = std::vector<std::shared_ptr<MCSendCouponInfo>>;

// Builds a rule whose fields may each be nil, because nil and "0" are treated differently: a rule
// with deleted "0" is stored, one with nil is dropped.
std::shared_ptr<MCCouponRuleInfo> rule(std::optional<std::string> id, std::optional<std::string> amount,
                                       std::optional<std::string> content, std::optional<std::string> deleted,
                                       std::optional<std::string> limit = "0") {
    auto r = std::make_shared<MCCouponRuleInfo>();
    r->ruleId = std::move(id);
    r->amount = std::move(amount);
    r->couponContent = std::move(content);
    r->isDeleted = std::move(deleted);
    r->consumeAmountLimit = std::move(limit);
    return r;
}

// The version is a number written as text; the manager's getVersion() answers with the highest one
// stored. The contact name is empty here, not nil.
std::shared_ptr<MCSendCouponInfo> record(std::string id, std::string time, std::string version,
                                         Json coupons = Json::array()) {
    auto r = std::make_shared<MCSendCouponInfo>();
    r->id = std::move(id);
    r->creatTime = std::move(time);
    r->linkmanName = "";
    r->linkmanTel = "13800138000";
    r->consumeCount = "120";
    r->version = std::move(version);
    r->coupons = std::move(coupons);
    return r;
}

// A second connection to the data directory's database, for looking at the
// rows and for making statements fail.
std::unique_ptr<SQLiteDatabase> openDirect() {
    // Read and write, because the failure test creates its triggers through this connection.
    return SQLiteDatabase::open(MCDBManager::databasePath(), SQLiteDatabase::OpenMode::ReadWrite);
}

// Gives every cell as text, so a stored 30 compares equal to "30", and NULL as nullopt. If the
// file or the statement cannot be opened, the test is marked failed and the result is empty;
// callers therefore assert the size before they index.
std::vector<std::vector<std::optional<std::string>>> rows(const std::string& sql) {
    auto db = openDirect();
    EXPECT_TRUE(db);
    std::vector<std::vector<std::optional<std::string>>> out;
    if (!db) return out;
    auto stmt = db->prepare(sql);
    EXPECT_TRUE(stmt) << db->lastErrorMessage();
    if (!stmt) return out;
    while (stmt->step() == SQLiteStatement::Step::Row) {
        std::vector<std::optional<std::string>> row;
        for (int i = 0; i < stmt->columnCount(); ++i) row.push_back(stmt->columnText(i));
        out.push_back(std::move(row));
    }
    return out;
}

class DBManagerTest : public ::testing::Test {
protected:
    // The manager is reset before the file goes, so that no manager from an earlier test is in use
    // while its database is removed.
    void SetUp() override {
        MCDBManager::resetForTesting();
        std::error_code ec;
        // The error code form does not throw, and a file that is not there yet is no failure.
        fs::remove(MCDBManager::databasePath(), ec);
        observer = NSNotificationCenter::defaultCenter().addObserverForName(
            MCReturnCouponHasUpdated, nullptr, [this](const NSNotification& n) {
                // The notification is posted without a sender, so listeners cannot filter by one.
                EXPECT_EQ(n.object, nullptr);
                ++updates;
            });
    }
    // The observer's block holds this fixture, so it must be removed before the fixture is
    // destroyed; a later post would otherwise reach a dead object.
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(observer);
        MCDBManager::resetForTesting();
    }

    // Turns a read with a callback into a plain call: it starts the read, lets the main loop run
    // until the callback has fired and returns the value. The callback writes to a local variable,
    // which is why the wait comes before the return. If no answer comes, the test is marked failed
    // and a default value is returned.
    template <class T, class Start>
    T answer(Start start) {
        // Optional, so that an empty list or text still counts as an answer.
        std::optional<T> got;
        auto op = start([&](T value) {
            EXPECT_TRUE(MainQueue::isMainThread());
            got = std::move(value);
        });
        EXPECT_TRUE(op);
        EXPECT_TRUE(testenv::runUntil([&] { return got.has_value(); }));
        return got.value_or(T{});
    }
    // The readers name the result type because the compiler cannot deduce it from the lambda.
    Rules readRules() {
        return answer<Rules>([](auto cb) { return MCDBManager::sharedInstance()->getAllReturnRules(cb); });
    }
    std::string readDeadLineDay() {
        return answer<std::string>([](auto cb) { return MCDBManager::sharedInstance()->getDeadLineDay(cb); });
    }
    Records readRecords() {
        return answer<Records>([](auto cb) { return MCDBManager::sharedInstance()->getReturnCouponRecord(cb); });
    }

    NSNotificationCenter::Token observer;
    // Starts at 0 in each test, since every test gets a fixture of its own.
    int updates = 0;
};

// --- the file ----------------------------------------------------------------------

TEST_F(DBManagerTest, FirstStartCopiesThePrebuiltDatabaseAndLaterStartsKeepTheirData) {
    ASSERT_FALSE(fs::exists(MCDBManager::databasePath()));
    MCDBManager::createDataBaseIfNotExist();
    ASSERT_TRUE(fs::exists(MCDBManager::databasePath()));
    auto tables = rows("select name from sqlite_master where type='table' order by name");
    // The names come sorted, so the activity table is first, the records second and the rules
    // last.
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(tables[0][0], "com_tallwick_android_lhmc_bean_ReturnCouponActivityBean");
    EXPECT_EQ(tables[1][0], "com_tallwick_android_lhmc_bean_SendCouponRecordInfo");
    EXPECT_EQ(tables[2][0], "t_coupon_rules");

    ASSERT_TRUE(MCDBManager::sharedInstance()->saveReturnCouponRecordToDB({record("r1", "2026-12-01 10:00:00", "7")}));
    MCDBManager::resetForTesting();   // the program ends and starts again
    MCDBManager::createDataBaseIfNotExist();
    // If the second start had copied the prebuilt file over the existing one, the record would be
    // gone and the version would be "0".
    EXPECT_EQ(MCDBManager::sharedInstance()->getVersion(), "7");
}

TEST_F(DBManagerTest, WithoutTheShippedDatabaseNothingWorksAndNothingIsLeftBehindUntilItIsThere) {
    const auto shipped = MCDBManager::bundledDatabasePath();
    ASSERT_TRUE(shipped) << "the build makes the prebuilt database";
    // An empty path stands for an installation without the prebuilt database.
    MCDBManager::setBundledDatabasePathForTesting(std::optional<fs::path>{});

    auto db = MCDBManager::sharedInstance();
    // The failures below are expected, so what they write to the error output is kept out of the
    // test log.
    testing::internal::CaptureStderr();
    EXPECT_EQ(db->getVersion(), "0");
    EXPECT_FALSE(db->deleteAndInsertCouponRules({rule("a", "100", "10", "0")}));
    EXPECT_FALSE(db->saveReturnCouponRecordToDB({record("r1", "2026-12-01 10:00:00", "3")}));
    EXPECT_TRUE(readRules().empty());
    EXPECT_EQ(readDeadLineDay(), "0");
    EXPECT_TRUE(readRecords().empty());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(updates, 0) << "a failed save announces nothing";
    // A file left here would look like an existing database at the next start, and the prebuilt
    // one would then not be copied.
    EXPECT_FALSE(fs::exists(MCDBManager::databasePath())) << "no empty file may take the database's place";

    // Once the shipped file is there again, the next use copies and works.
    MCDBManager::setBundledDatabasePathForTesting(shipped);
    // The same manager object is used without a reset, so the earlier failures must not have been
    // remembered.
    EXPECT_TRUE(db->saveReturnCouponRecordToDB({record("r1", "2026-12-01 10:00:00", "3")}));
    EXPECT_EQ(db->getVersion(), "3");
}

// --- rules ---------------------------------------------------------------------------

TEST_F(DBManagerTest, RulesAreReplacedByThoseInForceAndReadBackInStoredOrder) {
    auto db = MCDBManager::sharedInstance();
    // Gives the next call something to replace; "old" must not show up in the list read below.
    ASSERT_TRUE(db->deleteAndInsertCouponRules({rule("old", "50", "5", "0")}));
    // Of the six entries three are stored: the rule marked deleted, the one with no mark and the
    // null pointer are left out without failing the call.
    ASSERT_TRUE(db->deleteAndInsertCouponRules({
        rule("r-300", "300", "30", "0", "100"),
        rule("r-gone", "200", "20", "1"),
        rule("r-nil", "150", "15", std::nullopt),
        nullptr,
        rule("r-100", "100", "10", "0", std::nullopt),
        rule("r-cn", "88", "满减券", "0"),
    }));

    auto rules = readRules();
    ASSERT_EQ(rules.size(), 3u);
    // The order is that of insertion; sorted by id, r-100 would come first.
    EXPECT_EQ(rules[0]->ruleId, "r-300");
    EXPECT_EQ(rules[0]->amount, "300");
    EXPECT_EQ(rules[0]->couponContent, "30");
    EXPECT_EQ(rules[0]->isDeleted, "0");
    EXPECT_EQ(rules[0]->consumeAmountLimit, std::nullopt) << "reserve1 is written, not read";
    EXPECT_EQ(rules[1]->ruleId, "r-100");
    EXPECT_EQ(rules[2]->couponContent, "满减券");
    auto stored = rows("select id, reserve1 from t_coupon_rules");
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0][1], "100");
    // The missing limit is stored as NULL and not as an empty text.
    EXPECT_EQ(stored[1][1], std::nullopt);

    // An empty list is a valid replacement and empties the table.
    ASSERT_TRUE(db->deleteAndInsertCouponRules({}));
    EXPECT_TRUE(readRules().empty());
    // Puts a rule back so that the delete on the next line has something to remove.
    ASSERT_TRUE(db->deleteAndInsertCouponRules({rule("x", "1", "1", "0")}));
    ASSERT_TRUE(db->deleteAllCoupunRules());
    EXPECT_TRUE(readRules().empty());
}

TEST_F(DBManagerTest, RulesAndActivityComeFromTheServersReply) {
    // The deadline arrives as a JSON number while the other fields are texts; it is read back as
    // "30". The second rule is marked deleted, so only the first one will be stored.
    const Json data = Json::parse(R"({
        "showMicrowebAuditStatus": "101", "showMicroweb": "1", "isFirstExtension": "0",
        "deadlineDay": 30, "status": "1", "useLimitDetail": "周末不可用\n限堂食",
        "useLimit": "0", "auditStatus": "100",
        "rules": [ {"id": "9f2c", "amount": "100", "couponContent": "10", "isDeleted": "0", "consumeAmountLimit": "50"},
                   {"id": "77aa", "amount": "200", "couponContent": "25", "isDeleted": "1"} ]
    })");
    auto info = MCReturnCouponInfo::kt_instanceWithDictionary(data);
    ASSERT_TRUE(info->rules);
    auto db = MCDBManager::sharedInstance();
    // The rules and the activity are saved by separate calls into separate tables; saving the
    // activity does not touch the rules, as the reads below show.
    ASSERT_TRUE(db->deleteAndInsertCouponRules(*info->rules));
    ASSERT_TRUE(db->deleteAndInsertCouponInfo(info));

    auto rules = readRules();
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0]->ruleId, "9f2c");
    EXPECT_EQ(readDeadLineDay(), "30");
    // Selecting all columns also fixes their order in the table. The \n in the reply is a JSON
    // escape, so the stored text holds a real line break.
    EXPECT_EQ(rows("select * from com_tallwick_android_lhmc_bean_ReturnCouponActivityBean"),
              (std::vector<std::vector<std::optional<std::string>>>{
                  {"101", "1", "0", "30", "1", "周末不可用\n限堂食", "0", "100"}}));
}

// --- the activity ------------------------------------------------------------------------

TEST_F(DBManagerTest, TheActivityTableHoldsExactlyTheLastActivity) {
    auto db = MCDBManager::sharedInstance();
    EXPECT_EQ(readDeadLineDay(), "0") << "no row";

    struct Case {
        std::optional<std::string> deadline;
        std::string answer;
    };
    // A deadline that is empty or nil answers "0", the same as a table without a row. The cases
    // run on one database, so each save has to replace the activity of the case before.
    for (const Case& c : {Case{"15", "15"}, Case{"", "0"}, Case{std::nullopt, "0"}, Case{"300", "300"}}) {
        auto info = std::make_shared<MCReturnCouponInfo>();
        info->deadlineDay = c.deadline;
        info->status = "1";
        ASSERT_TRUE(db->deleteAndInsertCouponInfo(info));
        EXPECT_EQ(readDeadLineDay(), c.answer);
        // Still one row after the fourth save: the old activity is deleted, not added to.
        EXPECT_EQ(rows("select status from com_tallwick_android_lhmc_bean_ReturnCouponActivityBean").size(), 1u);
    }
    ASSERT_TRUE(db->deleteALlActivity());
    EXPECT_EQ(readDeadLineDay(), "0");
}

// --- returned-coupon records --------------------------------------------------------------

TEST_F(DBManagerTest, RecordsAreAddedAnnouncedAndReadNewestFirst) {
    auto db = MCDBManager::sharedInstance();
    EXPECT_EQ(db->getVersion(), "0");

    // Version 9 against 10 is the telling pair: compared as text, "9" would be the higher. The
    // second record has no linkmanName, which is checked further down.
    const Json reply = Json::parse(R"([
        {"id": "s1", "creatTime": "2026-12-01 09:30:00", "linkmanName": "", "linkmanTel": "13800138000",
         "consumeCount": "120", "version": "9",
         "coupons": [{"couponContent": "10", "count": "2"}, {"couponContent": "5", "count": "1"}]},
        {"id": "s2", "creatTime": "2026-12-03 18:05:10", "linkmanTel": "13900139000",
         "consumeCount": "35.5", "version": "10", "coupons": []}
    ])");
    auto page = MCSendCouponInfo::kt_instanceArrayWithArray(reply);
    ASSERT_TRUE(page);
    ASSERT_TRUE(db->saveReturnCouponRecordToDB(*page));
    // One notification for the whole page of two records, not one for each.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(db->getVersion(), "10") << "versions sort as numbers, not texts";

    ASSERT_TRUE(db->saveReturnCouponRecordToDB({record("s3", "2026-12-02 12:00:00", "11")}));
    ASSERT_TRUE(db->saveReturnCouponRecordToDB({}));
    EXPECT_EQ(updates, 3) << "every save is announced, an empty one too";

    // The records were added in the order s1, s2, s3 but come back as s2, s3, s1. The times have a
    // fixed width with the year first, so text order and time order agree.
    auto records = readRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->creatTime, "2026-12-03 18:05:10");
    EXPECT_EQ(records[0]->consumeCount, "35.5");
    // This is a JSON string holding two brackets, not an empty JSON array: the column keeps the
    // list as text and the read does not parse it.
    EXPECT_EQ(records[0]->coupons, Json("[]"));
    EXPECT_EQ(records[1]->creatTime, "2026-12-02 12:00:00");
    EXPECT_EQ(records[2]->linkmanTel, "13800138000");
    ASSERT_TRUE(records[2]->coupons.is_string()) << "the coupon list comes back as its JSON text";
    const std::string couponsText = records[2]->coupons.get<std::string>();
    EXPECT_EQ(couponsText.find_first_of(" \n"), std::string::npos) << "compact: " << couponsText;
    // Compared after parsing, so the order of the keys in the stored text does not matter.
    EXPECT_EQ(Json::parse(couponsText),
              Json::parse(R"([{"couponContent":"10","count":"2"},{"couponContent":"5","count":"1"}])"));
    EXPECT_EQ(records[2]->id, std::nullopt) << "only the listed columns are read back";

    // The reader leaves the id out, so the row has to be looked up through the direct connection.
    auto stored = rows("select id, linkmanName from com_tallwick_android_lhmc_bean_SendCouponRecordInfo "
                       "where id = 's2'");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0][1], std::nullopt) << "a field missing from the reply stays nil";

    // The same record a second time gives a second row, three becoming four; a caller that must
    // not have duplicates has to see to that itself.
    ASSERT_TRUE(db->saveReturnCouponRecordToDB({record("s3", "2026-12-02 12:00:00", "11")}));
    EXPECT_EQ(readRecords().size(), 4u) << "the save only inserts";

    ASSERT_TRUE(db->deleteAllReturnCouponHistory());
    EXPECT_TRUE(readRecords().empty());
    // With no records left the version falls back to "0", as on a fresh database.
    EXPECT_EQ(db->getVersion(), "0");
}

TEST_F(DBManagerTest, ReadersWithoutACallbackDoNothing) {
    auto db = MCDBManager::sharedInstance();
    EXPECT_EQ(db->getAllReturnRules(nullptr), nullptr);
    EXPECT_EQ(db->getDeadLineDay(nullptr), nullptr);
    EXPECT_EQ(db->getReturnCouponRecord(nullptr), nullptr);
    // A read without a callback is not even queued, which is why no operation is returned.
    EXPECT_EQ(db->sqlExcuteQueue()->operationCount(), 0u);
}

// --- failures and threads -------------------------------------------------------------------

TEST_F(DBManagerTest, AFailedStatementInsideAWriteLeavesTheOldRowsInPlace) {
    auto db = MCDBManager::sharedInstance();
    // Two rules, so that the check below can tell that both came back and in their old order.
    ASSERT_TRUE(db->deleteAndInsertCouponRules({rule("keep-1", "100", "10", "0"), rule("keep-2", "200", "20", "0")}));
    auto activity = std::make_shared<MCReturnCouponInfo>();
    activity->deadlineDay = "45";
    ASSERT_TRUE(db->deleteAndInsertCouponInfo(activity));
    ASSERT_TRUE(db->saveReturnCouponRecordToDB({record("s1", "2026-12-01 10:00:00", "1")}));
    // The record save above has already been counted; from here on the count must stay at 0.
    updates = 0;

    {
        // The disk refuses certain rows.
        auto direct = openDirect();
        // The triggers are stored in the database file, so they also fire for the manager's own
        // connection. Raising abort undoes only the failing insert and leaves an open transaction
        // standing, so the manager itself has to roll back the earlier steps. The inner block
        // closes this connection before the manager writes.
        ASSERT_TRUE(direct->executeStatements(
            "create trigger refuse_rule before insert on t_coupon_rules when new.id = 'bad' "
            "begin select raise(abort, 'refused'); end;"
            "create trigger refuse_activity before insert on com_tallwick_android_lhmc_bean_ReturnCouponActivityBean "
            "when new.deadline_day = 'bad' begin select raise(abort, 'refused'); end;"
            "create trigger refuse_record before insert on com_tallwick_android_lhmc_bean_SendCouponRecordInfo "
            "when new.id = 'bad' begin select raise(abort, 'refused'); end;"));
    }
    testing::internal::CaptureStderr();
    // The good rule stands before the bad one, so the failure comes when the old rules are deleted
    // and one new rule is already in. Without a rollback the table would hold only new-1.
    EXPECT_FALSE(db->deleteAndInsertCouponRules({rule("new-1", "50", "5", "0"), rule("bad", "60", "6", "0")}));
    auto badActivity = std::make_shared<MCReturnCouponInfo>();
    badActivity->deadlineDay = "bad";
    EXPECT_FALSE(db->deleteAndInsertCouponInfo(badActivity));
    // Again a good record first: s2 must vanish together with the refused one.
    EXPECT_FALSE(db->saveReturnCouponRecordToDB(
        {record("s2", "2026-12-02 10:00:00", "2"), record("bad", "2026-12-02 11:00:00", "3")}));
    const std::string said = testing::internal::GetCapturedStderr();
    // The trigger's own message has to reach the error output, so that a failed write can be
    // traced to its cause.
    EXPECT_NE(said.find("refused"), std::string::npos);

    auto rules = readRules();
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0]->ruleId, "keep-1");
    EXPECT_EQ(rules[1]->ruleId, "keep-2");
    EXPECT_EQ(readDeadLineDay(), "45");
    EXPECT_EQ(readRecords().size(), 1u);
    // Had s2 stayed behind, this would be "2".
    EXPECT_EQ(db->getVersion(), "1");
    EXPECT_EQ(updates, 0);

    // The connection is usable again at once.
    EXPECT_TRUE(db->deleteAndInsertCouponRules({rule("new-1", "50", "5", "0")}));
    // The new rule replaces both kept ones; the triggers are still there but refuse only the id
    // 'bad'.
    EXPECT_EQ(readRules().size(), 1u);
}

// Saves 25 pages of 20 records and queues a read before each save, so that reads and writes
// overlap. A read may come before or after any save, but the number of rows it sees must be a
// whole number of pages.
TEST_F(DBManagerTest, ReadsOnTheQueueNeverSeeHalfAWrite) {
    auto db = MCDBManager::sharedInstance();
    std::vector<std::size_t> seen;
    int answered = 0;
    const int pages = 25;
    for (int p = 0; p < pages; ++p) {
        Records page;
        for (int i = 0; i < 20; ++i) {
            // Numbers the records without gaps across the pages: page 3 holds 60 to 79.
            const int n = p * 20 + i;
            page.push_back(record("s" + std::to_string(n), "2026-12-01 10:00:" + std::to_string(10 + i % 50),
                                  std::to_string(n)));
        }
        // Queued and not waited for, so that it can run while the page below is being written. The
        // callback uses local variables, which must live until every answer is in.
        db->getReturnCouponRecord([&](Records r) {
            // No lock is needed, as the answers arrive on the main thread, which also runs this
            // test.
            seen.push_back(r.size());
            ++answered;
        });
        ASSERT_TRUE(db->saveReturnCouponRecordToDB(page));
    }
    // Waits for all 25 answers, so that no callback is left that refers to this function's
    // variables.
    ASSERT_TRUE(testenv::runUntil([&] { return answered == pages; }));
    // A read in the middle of a save would see, say, 47 rows, and 47 % 20 is 7.
    for (auto n : seen) EXPECT_EQ(n % 20, 0u) << "a reader saw " << n << " rows";
    // The last record has the number 25 * 20 - 1 = 499, so every page has been written.
    EXPECT_EQ(db->getVersion(), std::to_string(pages * 20 - 1));
}

} // namespace
