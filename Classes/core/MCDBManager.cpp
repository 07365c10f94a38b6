/*
 * Keeps coupon rules, one activity and returned-coupon records in a local SQLite file, with all
 * access going through one shared manager. A writer passes a body to writeTransaction, which takes
 * the manager's lock, gets the connection from appMasterDB and commits or rolls back. A callback
 * reader passes a function to enqueueRead, which collects the rows on the operation queue under
 * the same lock and then delivers the finished answer on the main queue. The connection is opened
 * by the first use that needs it, after the shipped file has been copied if there is none yet.
 * Prepared statements are cached on the connection and shared between calls, so each user resets a
 * statement when done with it.
 */
#include "Platform/Foundation/BuildPaths.h"
#include "Classes/core/MCDBManager.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Classes/returncoupon/MCReturnCouponInfo.h"
#include "Classes/returncoupon/MCSendCouponInfo.h"

#include "Platform/Foundation/DataDirectory.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"

#include <cstdio>
#include <system_error>
#include <unistd.h>

namespace {

// The statements, fixed texts with "?" parameters only.
const char* const kDeleteRules = "delete from t_coupon_rules";
// Parameters are bound by position, so this column order must match the value list in
// deleteAndInsertCouponRules. The last column, reserve1, takes consumeAmountLimit.
const char* const kInsertRule =
    "insert into t_coupon_rules(id,amount,coupon_content,is_deleted,reserve1) values(?,?,?,?,?)";
const char* const kSelectRules = "select * from t_coupon_rules";
const char* const kDeleteActivity = "delete from com_tallwick_android_lhmc_bean_ReturnCouponActivityBean";
const char* const kInsertActivity =
    "insert into com_tallwick_android_lhmc_bean_ReturnCouponActivityBean(showMicrowebAuditStatus,show_microweb,"
    "isFirstExtension,deadline_day,status,use_limit_detail,use_limit,auditStatus) values(?,?,?,?,?,?,?,?)";
const char* const kSelectActivity = "select * from com_tallwick_android_lhmc_bean_ReturnCouponActivityBean";
const char* const kDeleteRecords = "delete from com_tallwick_android_lhmc_bean_SendCouponRecordInfo";
// The seven columns follow the order of the value list in saveReturnCouponRecordToDB. The last one
// holds the text made by couponsText.
const char* const kInsertRecord =
    "insert into com_tallwick_android_lhmc_bean_SendCouponRecordInfo(id,creatTime,linkmanName,linkmanTel,"
    "consumeCount,version,coupons) values(?,?,?,?,?,?,?)";
const char* const kSelectVersion =
    "select version from com_tallwick_android_lhmc_bean_SendCouponRecordInfo ORDER BY version DESC LIMIT 1";
const char* const kSelectRecords =
    "select * from com_tallwick_android_lhmc_bean_SendCouponRecordInfo ORDER BY creatTime DESC";

// State outside any one manager. Its mutex guards the instance pointer and the override, while
// each manager has its own mutex_ for the connection.
struct Globals {
    std::mutex mutex;
    std::shared_ptr<MCDBManager> instance;
    // Three states: outer empty means the normal lookup, outer set with an inner path means that
    // file, and outer set with an inner nullopt means that no shipped database exists.
    std::optional<std::optional<std::filesystem::path>> bundledOverride;
};
Globals& globals() {
    static Globals g;
    return g;
}

// The coupon list as stored: compact JSON of an array or dictionary; a text
// (a record read back from the table) is stored as it is.
std::optional<std::string> couponsText(const Json& coupons) {
    // No value at all is passed on for JSON null, which keeps it apart from an empty array, stored
    // as the two characters [].
    if (coupons.is_null()) return std::nullopt;
    // getReturnCouponRecord hands the column back as a JSON string. Dumping that string again
    // would wrap it in quotes and escape its contents, so [1] would be stored as "[1]" with the
    // quotes included.
    if (coupons.is_string()) return coupons.get<std::string>();
    // An indent of -1 gives one line without added spaces. The replace handler swaps invalid UTF-8
    // for the replacement character, where the default handler would throw in the middle of a
    // transaction.
    return coupons.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Binds the values in list order and stops at the first failure. SQLite numbers parameters from 1,
// so a list of five fills parameters 1 to 5, and the list must be as long as the statement's row
// of question marks.
bool bindAll(SQLiteStatement& stmt, std::initializer_list<std::optional<std::string>> values) {
    int index = 1;
    for (const auto& v : values) {
        if (!stmt.bindText(index++, v)) return false;
    }
    return true;
}

// A missing value and an empty text count the same, so getVersion and getDeadLineDay answer "0"
// for both.
bool isEmpty(const std::optional<std::string>& s) { return !s || s->empty(); }

} // namespace

// --- the file --------------------------------------------------------------------

std::shared_ptr<MCDBManager> MCDBManager::sharedInstance() {
    auto& g = globals();
    std::lock_guard lock(g.mutex);
    // The constructor is private, so std::make_shared cannot reach it. The object must still be
    // owned by a shared_ptr, because the background methods call shared_from_this. Nothing is
    // opened here.
    if (!g.instance) g.instance = std::shared_ptr<MCDBManager>(new MCDBManager());
    return g.instance;
}

std::filesystem::path MCDBManager::databasePath() { return DataDirectory::file(kDatabaseFileName); }

std::optional<std::filesystem::path> MCDBManager::bundledDatabasePath() {
    {
        auto& g = globals();
        std::lock_guard lock(g.mutex);
        // The override may itself be nullopt. It is returned as it is, without trying the bundle
        // or the build directory.
        if (g.bundledOverride) return *g.bundledOverride;
    }
    if (auto found = NSBundle::mainBundle()->pathForResource("dorvane_coupon", "sqlite")) return *found;
    std::error_code ec;
    const std::filesystem::path built = std::filesystem::path(buildpaths::binaryDir()) / "Resources-generated" / kDatabaseFileName;
    // With the error_code form, a path that cannot be examined counts as not found instead of
    // throwing.
    if (std::filesystem::is_regular_file(built, ec)) return built;
    return std::nullopt;
}

void MCDBManager::createDataBaseIfNotExist() {
    const auto dest = databasePath();
    std::error_code ec;
    if (std::filesystem::exists(dest, ec)) return;
    const auto source = bundledDatabasePath();
    if (!source) {
        std::fprintf(stderr, "coupon database: the program's copy of %s is missing\n", kDatabaseFileName);
        return;
    }
    // Copy beside the target and move into place, so a copy cut short (a full
    // disk) never passes for the database.
    auto tmp = dest;
    // The process id gives two processes starting together separate temporary files: process 412
    // writes a name ending in .copying-412. Staying in the target's directory also keeps the
    // rename within one file system.
    tmp += ".copying-" + std::to_string(::getpid());
    // A leftover from an earlier process with the same id is overwritten, so it cannot block the
    // copy.
    std::filesystem::copy_file(*source, tmp, std::filesystem::copy_options::overwrite_existing, ec);
    // The rename runs only after a complete copy. Both steps report through ec, so the branch
    // below handles a failure of either.
    if (!ec) std::filesystem::rename(tmp, dest, ec);
    if (ec) {
        std::fprintf(stderr, "coupon database: cannot copy the database into the data directory: %s\n",
                     ec.message().c_str());
        // A separate error code is used because the temporary file may not exist, and failing to
        // remove it changes nothing for the caller.
        std::error_code ignored;
        std::filesystem::remove(tmp, ignored);
    }
}

SQLiteDatabase* MCDBManager::appMasterDB() {
    // The raw pointer stays owned by db_. Callers use it only while they hold mutex_, since
    // resetForTesting closes the connection under that lock.
    if (db_) return db_.get();
    createDataBaseIfNotExist();
    // Open the existing file only: a missing database is copied on a later
    // use, rather than replaced for good by an empty one.
    std::string error;
    db_ = SQLiteDatabase::open(databasePath(), SQLiteDatabase::OpenMode::ReadWrite, &error);
    if (!db_) std::fprintf(stderr, "coupon database: cannot open: %s\n", error.c_str());
    return db_.get();
}

const std::shared_ptr<NSOperationQueue>& MCDBManager::sqlExcuteQueue() {
    // A once_flag guards the creation instead of mutex_, so fetching the queue does not wait for a
    // database job that is holding the lock.
    std::call_once(queueOnce_, [this] {
        queue_ = std::make_shared<NSOperationQueue>();
        queue_->setName("MCDBManager.sqlExcuteQueue");
    });
    return queue_;
}

// --- writing ---------------------------------------------------------------------

bool MCDBManager::writeTransaction(const char* what, const std::function<bool(SQLiteDatabase&)>& body) {
    // The lock is held through the whole body and is not recursive. A body that called getVersion
    // or another writer would therefore deadlock, which is why bodies work only on the database
    // passed to them.
    std::lock_guard lock(mutex_);
    SQLiteDatabase* db = appMasterDB();
    if (!db) return false;
    if (!db->beginExclusiveTransaction()) {
        std::fprintf(stderr, "coupon database: %s: cannot begin: %s\n", what, db->lastErrorMessage().c_str());
        return false;
    }
    if (!body(*db)) {
        // The message is read before the rollback, because the rollback is a statement of its own
        // and may replace the connection's last error.
        std::fprintf(stderr, "coupon database: %s failed, nothing changed: %s\n", what,
                     db->lastErrorMessage().c_str());
        db->rollback();
        return false;
    }
    if (!db->commit()) {
        std::fprintf(stderr, "coupon database: %s: cannot commit, nothing changed: %s\n", what,
                     db->lastErrorMessage().c_str());
        // A failed commit can leave the transaction open, for instance when the file is busy, or
        // SQLite may already have ended it. Only an open one is rolled back, so that the next
        // begin can succeed.
        if (db->inTransaction()) db->rollback();
        return false;
    }
    return true;
}

bool MCDBManager::deleteAllCoupunRules() {
    return writeTransaction("deleting the rules", [](SQLiteDatabase& db) { return db.executeStatements(kDeleteRules); });
}

bool MCDBManager::deleteAndInsertCouponRules(const std::vector<std::shared_ptr<MCCouponRuleInfo>>& rules) {
    return writeTransaction("replacing the rules", [&](SQLiteDatabase& db) {
        // Deleting and inserting share one transaction, so a failed insert brings the old rules
        // back. An empty list commits just the delete.
        if (!db.executeStatements(kDeleteRules)) return false;
        SQLiteStatement* insert = nullptr;
        std::size_t inserted = 0;
        for (const auto& rule : rules) {
            // Only the exact text "0" passes, so a rule with no isDeleted value is left out too.
            // Flags "0", "1", "0" store two rows, and the hook is called with 1 and then 2.
            if (!rule || rule->isDeleted != "0") continue;
            if (!insert && !(insert = db.cachedStatement(kInsertRule))) return false;
            // SQLite refuses to bind to a statement that has run and not been reset, so the
            // statement is reset before each row.
            insert->reset();
            if (!bindAll(*insert,
                         {rule->ruleId, rule->amount, rule->couponContent, rule->isDeleted, rule->consumeAmountLimit}) ||
                !insert->execute()) {
                // The statement stays in the cache after a failure, so it is reset here as well
                // for its next user.
                insert->reset();
                return false;
            }
            if (ruleInsertedHook_) ruleInsertedHook_(++inserted);
        }
        if (insert) insert->reset();
        return true;
    });
}

std::shared_ptr<NSOperation> MCDBManager::replaceCouponRulesInBackground(
    const std::vector<std::shared_ptr<MCCouponRuleInfo>>& rules, std::function<void(bool)> done) {
    std::vector<std::shared_ptr<MCCouponRuleInfo>> copies;
    copies.reserve(rules.size());
    // The records themselves are copied, not just their pointers, since the job reads them on
    // another thread. Null entries are dropped here.
    for (const auto& rule : rules)
        if (rule) copies.push_back(std::make_shared<MCCouponRuleInfo>(*rule));
    // The job holds a shared_ptr to the manager, which keeps it alive until the job has finished.
    auto self = shared_from_this();
    auto op = NSBlockOperation::blockOperationWithBlock([self, copies = std::move(copies), done = std::move(done)] {
        const bool ok = self->deleteAndInsertCouponRules(copies);
        if (done) MainQueue::async([done, ok] { done(ok); });
    });
    sqlExcuteQueue()->addOperation(op);
    return op;
}

bool MCDBManager::deleteALlActivity() {
    return writeTransaction("deleting the activity",
                            [](SQLiteDatabase& db) { return db.executeStatements(kDeleteActivity); });
}

bool MCDBManager::deleteAndInsertCouponInfo(const std::shared_ptr<MCReturnCouponInfo>& info) {
    return writeTransaction("replacing the activity", [&](SQLiteDatabase& db) {
        if (!db.executeStatements(kDeleteActivity)) return false;
        // With no info the delete alone is committed, which leaves the table empty.
        if (!info) return true;
        SQLiteStatement* insert = db.cachedStatement(kInsertActivity);
        if (!insert) return false;
        const bool ok = bindAll(*insert, {info->showMicrowebAuditStatus, info->showMicroweb, info->isFirstExtension,
                                          info->deadlineDay, info->status, info->useLimitDetail, info->useLimit,
                                          info->auditStatus}) &&
                        insert->execute();
        // Runs on success and on failure alike, because ok already holds the result of both
        // binding and executing.
        insert->reset();
        return ok;
    });
}

bool MCDBManager::deleteAllReturnCouponHistory() {
    return writeTransaction("deleting the returned-coupon records",
                            [](SQLiteDatabase& db) { return db.executeStatements(kDeleteRecords); });
}

bool MCDBManager::saveReturnCouponRecordToDB(const std::vector<std::shared_ptr<MCSendCouponInfo>>& records) {
    const bool saved = writeTransaction("saving returned-coupon records", [&](SQLiteDatabase& db) {
        SQLiteStatement* insert = nullptr;
        for (const auto& r : records) {
            if (!r) continue;
            if (!insert && !(insert = db.cachedStatement(kInsertRecord))) return false;
            insert->reset();
            if (!bindAll(*insert, {r->id, r->creatTime, r->linkmanName, r->linkmanTel, r->consumeCount, r->version,
                                   couponsText(r->coupons)}) ||
                !insert->execute()) {
                insert->reset();
                return false;
            }
        }
        if (insert) insert->reset();
        return true;
    });
    // writeTransaction has returned and released mutex_ by now, so an observer may call getVersion
    // or a writer straight from the notification.
    if (saved) NSNotificationCenter::defaultCenter().postNotificationName(MCReturnCouponHasUpdated);
    return saved;
}

// --- reading ---------------------------------------------------------------------

std::string MCDBManager::getVersion() {
    std::lock_guard lock(mutex_);
    SQLiteDatabase* db = appMasterDB();
    if (!db) return "0";
    SQLiteStatement* select = db->cachedStatement(kSelectVersion);
    if (!select) return "0";
    std::optional<std::string> version;
    // The text is copied out before the reset. A failed step leaves version unset, so a read error
    // gives "0" just like an empty table.
    if (select->step() == SQLiteStatement::Step::Row) version = select->columnText(0);
    // A SELECT that has not been reset keeps its read open on the database, so it is closed before
    // the lock is released.
    select->reset();
    return isEmpty(version) ? "0" : *version;
}

// Works in two stages: read runs on the queue under the lock and returns a closure holding the
// results, and that closure runs later on the main queue without the lock. A callback can
// therefore call the manager again without deadlocking.
std::shared_ptr<NSOperation> MCDBManager::enqueueRead(std::function<std::function<void()>(SQLiteDatabase*)> read) {
    auto self = shared_from_this();
    auto op = NSBlockOperation::blockOperationWithBlock([self, read = std::move(read)] {
        std::function<void()> answer;
        {
            std::lock_guard lock(self->mutex_);
            // The connection may be nullptr here. The readers still return an answer then, so
            // their callback runs with an empty list or "0".
            answer = read(self->appMasterDB());
        }
        MainQueue::async(std::move(answer));
    });
    sqlExcuteQueue()->addOperation(op);
    return op;
}

namespace {
// Runs a query and hands each row to `row`; a query that cannot run gives no
// rows.
void eachRow(SQLiteDatabase* db, const char* sql, const std::function<void(SQLiteStatement&)>& row) {
    if (!db) return;
    SQLiteStatement* select = db->cachedStatement(sql);
    if (!select) {
        std::fprintf(stderr, "coupon database: cannot read: %s\n", db->lastErrorMessage().c_str());
        return;
    }
    SQLiteStatement::Step step;
    while ((step = select->step()) == SQLiteStatement::Step::Row) row(*select);
    // Rows handed over before the error stay with the caller, so a broken read can deliver a
    // partial list.
    if (step == SQLiteStatement::Step::Error) {
        std::fprintf(stderr, "coupon database: reading stopped: %s\n", db->lastErrorMessage().c_str());
    }
    select->reset();
}
} // namespace

std::shared_ptr<NSOperation> MCDBManager::getAllReturnRules(
    std::function<void(std::vector<std::shared_ptr<MCCouponRuleInfo>>)> callback) {
    if (!callback) return nullptr;
    return enqueueRead([callback = std::move(callback)](SQLiteDatabase* db) -> std::function<void()> {
        std::vector<std::shared_ptr<MCCouponRuleInfo>> rules;
        eachRow(db, kSelectRules, [&](SQLiteStatement& row) {
            auto rule = std::make_shared<MCCouponRuleInfo>();
            rule->ruleId = row.columnText("id");
            rule->amount = row.columnText("amount");
            rule->couponContent = row.columnText("coupon_content");
            rule->isDeleted = row.columnText("is_deleted");
            rules.push_back(std::move(rule));
        });
        return [callback, rules = std::move(rules)] { callback(rules); };
    });
}

std::shared_ptr<NSOperation> MCDBManager::getDeadLineDay(std::function<void(std::string)> callback) {
    if (!callback) return nullptr;
    return enqueueRead([callback = std::move(callback)](SQLiteDatabase* db) -> std::function<void()> {
        std::optional<std::string> day;
        // Each row overwrites the one before: "7" followed by "10" answers "10", and a last row
        // without a value answers "0" whatever came earlier.
        eachRow(db, kSelectActivity, [&](SQLiteStatement& row) { day = row.columnText("deadline_day"); });
        std::string answer = isEmpty(day) ? "0" : *day;
        return [callback, answer = std::move(answer)] { callback(answer); };
    });
}

std::shared_ptr<NSOperation> MCDBManager::getReturnCouponRecord(
    std::function<void(std::vector<std::shared_ptr<MCSendCouponInfo>>)> callback) {
    if (!callback) return nullptr;
    return enqueueRead([callback = std::move(callback)](SQLiteDatabase* db) -> std::function<void()> {
        std::vector<std::shared_ptr<MCSendCouponInfo>> records;
        eachRow(db, kSelectRecords, [&](SQLiteStatement& row) {
            auto r = std::make_shared<MCSendCouponInfo>();
            r->creatTime = row.columnText("creatTime");
            r->linkmanTel = row.columnText("linkmanTel");
            r->consumeCount = row.columnText("consumeCount");
            // The text is kept as a JSON string and is not parsed, so saving the record again
            // writes the same characters.
            if (auto coupons = row.columnText("coupons")) r->coupons = *coupons;
            records.push_back(std::move(r));
        });
        return [callback, records = std::move(records)] { callback(records); };
    });
}

// --- test-only ---------------------------------------------------------------------

void MCDBManager::resetForTesting() {
    std::shared_ptr<MCDBManager> old;
    {
        auto& g = globals();
        std::lock_guard lock(g.mutex);
        // The instance is detached first, so a sharedInstance call during the wait below makes a
        // new manager and does not get the one being closed.
        old = std::move(g.instance);
        g.bundledOverride.reset();
    }
    if (!old) return;
    // The wait comes before taking mutex_, because queued jobs need that lock and would never
    // finish otherwise. queue_ is read directly so that no queue is made just to wait on it.
    // Answers already posted to the main queue may still arrive later.
    if (old->queue_) old->queue_->waitUntilAllOperationsAreFinished();
    std::lock_guard lock(old->mutex_);
    old->db_.reset();
}

void MCDBManager::setBundledDatabasePathForTesting(std::optional<std::optional<std::filesystem::path>> path) {
    auto& g = globals();
    std::lock_guard lock(g.mutex);
    // Affects only later lookups. A database already present in the data directory is kept, so the
    // path has to be set before the first use.
    g.bundledOverride = std::move(path);
}
