#pragma once
// The coupon choice of the query result screen: alike coupons merged into
// rows that carry a count, the rows split into coupons that combine (the
// shareable rows, `useLimit` "0") and coupons of which only one may be chosen
// (the one-of rows), net coupons chosen in advance, the taps and steps that
// change the choice, and the expansion of the chosen rows back into the
// coupon instances to verify.
//
// Two coupons are alike when their merge keys are equal: "netown", "net" or
// "face" (a net coupon of the queried diner, another net coupon, any other)
// followed by the `couponDetail` when `actKeyType` is "2", otherwise by the
// `marketingActivityId` (and the `prizeLevel` for a lottery coupon). A value
// that is missing is written as "(null)", so coupons lacking the same value
// still merge.
//
// Grouping is split so that it can run on a worker: snapshot() copies what
// the grouping reads from the coupons (on the main thread), group() works on
// that copy alone, and install() writes the result into the shared coupons
// and the rows (on the main thread again).

#include "Classes/coupon/MCCheckCouponFrame.h"
#include "Classes/coupon/MCCouponQueryResultBean.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

std::string MCCouponMergeKey(const MCCouponQueryResultBean& coupon);

class MCCouponChoice {
public:
    using Coupon = std::shared_ptr<MCCouponQueryResultBean>;
    using Coupons = std::vector<Coupon>;
    using Frames = std::vector<std::shared_ptr<MCCheckCouponFrame>>;

    // What the grouping reads of one coupon.
    struct Entry {
        std::size_t index = 0; // in the list handed to snapshot()
        std::string key;       // merge key
        bool shareable = false;
        bool net = false;
        std::optional<std::string> isMyOwn;
        std::optional<std::string> verifyType;
        std::optional<std::string> endTime;
    };
    struct Snapshot {
        Coupons coupons;
        std::vector<Entry> entries;
    };
    // One coupon per row, in row order (one-of rows first), with the number of
    // coupons the row merges.
    struct Grouped {
        Coupons coupons;
        std::vector<std::int32_t> counts;
    };
    // The coupons to verify (each chosen row's own coupon, then the further
    // instances of each row in row order), the chosen rows' coupons, and the
    // number of coupons handed on.
    struct Expansion {
        Coupons verifyBeans;
        Coupons showBeans;
        std::int32_t couponCount = 0;
    };

    static Snapshot snapshot(const Coupons& coupons);
    static Grouped group(const Snapshot& snapshot);

    // ---- the choice (main thread) ----
    // Keeps every coupon offered for choosing (before grouping).
    void backUp(const Coupons& coupons);
    // The coupons to show: before grouping the usable coupons, after it one per
    // row.
    void setCouponInfoList(Coupons coupons) { couponInfoList_ = std::move(coupons); }
    // Installs a grouping: writes each row coupon's `count`, makes the rows,
    // chooses net shareable rows and a net first one-of row in advance and
    // sets the totals.
    void install(const Grouped& grouped);
    // Groups at once on the calling thread (snapshot, group, install).
    void groupNow();

    // Single mode: exactly one coupon to show.
    bool isSingleMode() const { return couponInfoList_.size() == 1; }
    // Makes the single row on first use (a net coupon starts chosen and sets
    // `selectCount`); later calls give the same row. Null outside single mode.
    const std::shared_ptr<MCCheckCouponFrame>& singleFrame();
    bool hasSingleFrame() const { return singleFrame_ != nullptr; }

    // List mode: sections and their rows (shareable rows in section 0 when both
    // kinds are present).
    std::int32_t numberOfSections() const;
    const Frames* rowsOf(std::int32_t section) const;
    bool isShareableSection(std::int32_t section) const;
    // A tap on a row of the list; answers false when there is no such row.
    bool tapRow(std::int32_t section, std::int32_t row);
    // A tap on the single row: only a coupon whose `useStatus` is "1" can be
    // chosen; answers whether anything changed.
    bool tapSingle();
    // The stepper of a chosen row changed its `selectCount` by d (+1 or -1).
    void stepped(std::int32_t type, std::int32_t d);
    // The chosen rows expanded into coupons, or nullopt when nothing is chosen.
    // Each chosen row's coupon gets the row's `selectCount` as its `count`.
    std::optional<Expansion> expand();

    // "确定" below one coupon, otherwise "确定(共%i张)".
    std::string confirmTitle() const;
    static std::string countTitle(std::int32_t count);

    const Coupons& couponInfoList() const { return couponInfoList_; }
    const Coupons& backupInfoList() const { return backupInfoList_; }
    const Frames& shareInfos() const { return shareInfos_; }
    const Frames& mutableInfos() const { return mutableInfos_; }
    std::int32_t shareSelectCount() const { return shareSelectCount_; }
    std::int32_t mutableSelectCount() const { return mutableSelectCount_; }
    std::int32_t tempCount() const { return tempCount_; }
    std::int32_t selectCount() const { return selectCount_; }

private:
    void tapOneOf(const std::shared_ptr<MCCheckCouponFrame>& row);
    void tapShareable(const std::shared_ptr<MCCheckCouponFrame>& row);

    Coupons couponInfoList_;
    Coupons backupInfoList_;
    Frames shareInfos_;
    Frames mutableInfos_;
    std::shared_ptr<MCCheckCouponFrame> singleFrame_;
    std::int32_t shareSelectCount_ = 0;
    std::int32_t mutableSelectCount_ = 0;
    std::int32_t tempCount_ = 0;
    std::int32_t selectCount_ = 0;
};
