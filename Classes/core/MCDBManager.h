#pragma once
// The local coupon database "dorvane_coupon.sqlite" in the data directory: the
// return-coupon rules and activity of the signed-in store and the
// returned-coupon records downloaded from the server.
//
// The file comes ready-made with the program and is copied into the data
// directory on first start (createDataBaseIfNotExist); the program never
// creates or alters a table.
//
// Threads: there is one connection and one thread at a time uses it (a lock
// around every use). Writers and getVersion run on the calling thread (the
// main thread in the app) and return when done; the three readers that take a
// callback run on sqlExcuteQueue and call back on the main queue, as does the
// rule replacement after a saved rule list (replaceCouponRulesInBackground).
//
// Writes: each runs in one exclusive transaction. When any statement of it
// fails the whole transaction is rolled back, the old rows stay as they were,
// the reason goes to stderr and the writer answers false.

#include "Platform/Foundation/NSOperationQueue.h"
#include "Platform/Foundation/SQLiteDatabase.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The records it stores and reads back: their users include them.
class MCCouponRuleInfo;
class MCReturnCouponInfo;
class MCSendCouponInfo;

// Posted (object nil) after saveReturnCouponRecordToDB has committed.
inline const std::string MCReturnCouponHasUpdated = "MCReturnCouponHasUpdated";

class MCDBManager : public std::enable_shared_from_this<MCDBManager> {
public:
    static constexpr const char* kDatabaseFileName = "dorvane_coupon.sqlite";

    static std::shared_ptr<MCDBManager> sharedInstance();

    // Copies the shipped database into the data directory unless a file of
    // that name is already there. A failed copy leaves nothing behind and is
    // tried again on the next use.
    static void createDataBaseIfNotExist();
    // Where the database lives: the data directory's "dorvane_coupon.sqlite".
    static std::filesystem::path databasePath();
    // The shipped database: the main bundle's copy, else the one the build
    // made; nullopt when neither exists.
    static std::optional<std::filesystem::path> bundledDatabasePath();

    // The queue the callback readers run on (made on first use).
    const std::shared_ptr<NSOperationQueue>& sqlExcuteQueue();

    // --- return-coupon rules (t_coupon_rules) --------------------------------
    bool deleteAllCoupunRules();
    // Replaces the rules with those whose isDeleted is "0".
    bool deleteAndInsertCouponRules(const std::vector<std::shared_ptr<MCCouponRuleInfo>>& rules);
    // The same on sqlExcuteQueue, from copies of the rules taken now, so the
    // caller may go on changing its own; `done` (may be nil) gets the result on
    // the main queue.
    std::shared_ptr<NSOperation> replaceCouponRulesInBackground(
        const std::vector<std::shared_ptr<MCCouponRuleInfo>>& rules, std::function<void(bool)> done = nullptr);
    // Every rule in stored order, with ruleId, amount, couponContent, isDeleted.
    // Returns the queued operation; nullptr (and nothing runs) without a callback.
    std::shared_ptr<NSOperation> getAllReturnRules(
        std::function<void(std::vector<std::shared_ptr<MCCouponRuleInfo>>)> callback);

    // --- the activity ----------------------------------------------------------
    bool deleteALlActivity();
    // Replaces the activity row with this one (no row for nullptr).
    bool deleteAndInsertCouponInfo(const std::shared_ptr<MCReturnCouponInfo>& info);
    // The deadline_day of the last row; "0" without a row or value.
    std::shared_ptr<NSOperation> getDeadLineDay(std::function<void(std::string)> callback);

    // --- returned-coupon records -------------------------------------------
    bool deleteAllReturnCouponHistory();
    // Adds one row per record (never updates); posts MCReturnCouponHasUpdated
    // after the commit, for an empty list too.
    bool saveReturnCouponRecordToDB(const std::vector<std::shared_ptr<MCSendCouponInfo>>& records);
    // The highest stored version, "0" when there is none.
    std::string getVersion();
    // Every record, newest creatTime first, with creatTime, linkmanTel,
    // consumeCount and coupons (the JSON text as stored).
    std::shared_ptr<NSOperation> getReturnCouponRecord(
        std::function<void(std::vector<std::shared_ptr<MCSendCouponInfo>>)> callback);

    // --- test-only -------------------------------------------------------------
    // Waits for queued reads, closes the connection and forgets the instance.
    static void resetForTesting();
    // Replaces the shipped database's location (nullopt: back to normal).
    static void setBundledDatabasePathForTesting(std::optional<std::optional<std::filesystem::path>> path);
    // Called inside the rule replacement's transaction after each inserted
    // rule with the number inserted so far (nil: nothing is called).
    void setRuleInsertedHookForTesting(std::function<void(std::size_t)> hook) { ruleInsertedHook_ = std::move(hook); }

private:
    MCDBManager() = default;
    // The open connection, opened on first use (nullptr while it cannot be
    // opened; the next use tries again). Only while holding mutex_.
    SQLiteDatabase* appMasterDB();
    // Runs `body` inside one exclusive transaction; rolls back on failure.
    bool writeTransaction(const char* what, const std::function<bool(SQLiteDatabase&)>& body);
    std::shared_ptr<NSOperation> enqueueRead(std::function<std::function<void()>(SQLiteDatabase*)> read);

    std::mutex mutex_;
    std::unique_ptr<SQLiteDatabase> db_;
    std::once_flag queueOnce_;
    std::shared_ptr<NSOperationQueue> queue_;
    std::function<void(std::size_t)> ruleInsertedHook_;
};
