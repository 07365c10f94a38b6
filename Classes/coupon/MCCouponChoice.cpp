/*
 * Merges alike coupons into counted rows, tracks the user's choice among them and turns the chosen
 * rows back into single coupons. Coupons pass through snapshot(), group() and install(), which
 * fills a list of shareable rows and a list of one-of rows; taps and steps then move the rows and
 * the running totals together. backUp() has to receive the offered coupons before grouping
 * replaces the list, because expand() draws the further instances from it. With a single coupon to
 * show, singleFrame() supplies the row and selectCount_ alone carries the total.
 */
#include "Classes/coupon/MCCouponChoice.h"

#include "Platform/UIKit/UIScreen.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace {

constexpr const char* kMissing = "(null)";

std::string valueOf(const std::optional<std::string>& text) { return text ? *text : std::string(kMissing); }

// A missing value sorts before every text, as nil does in a sort by key.
bool descending(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // Two missing values count as equal and a present value goes ahead of a missing one, so in
    // this descending order coupons without the value come last.
    if (!a || !b) return a.has_value() && !b.has_value();
    return *a > *b;
}

// Adds in 64 bits and then limits the sum, so a total stops at the 32-bit bounds instead of
// overflowing: 2147483647 plus 1 stays 2147483647.
std::int32_t addClamped(std::int32_t a, std::int32_t b) {
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

// With verifyType "2", isMyOwn "1", actKeyType "1", marketingActivityId "77", couponType "4" and
// prizeLevel "3" the key is "netown773".
std::string MCCouponMergeKey(const MCCouponQueryResultBean& coupon) {
    std::string key;
    if (coupon.verifyType == "2") key = coupon.isMyOwn == "1" ? "netown" : "net";
    else key = "face";
    if (coupon.actKeyType == "2") {
        key += valueOf(coupon.couponDetail);
    } else {
        key += valueOf(coupon.marketingActivityId);
        if (coupon.couponType == "4") key += valueOf(coupon.prizeLevel);
    }
    return key;
}

MCCouponChoice::Snapshot MCCouponChoice::snapshot(const Coupons& coupons) {
    Snapshot s;
    s.coupons = coupons;
    s.entries.reserve(coupons.size());
    for (std::size_t i = 0; i < coupons.size(); ++i) {
        const auto& c = coupons[i];
        // A null coupon gets no entry, but i still advances, so index stays valid for the copied
        // list.
        if (!c) continue;
        s.entries.push_back(
            Entry{i, MCCouponMergeKey(*c), c->useLimit == "0", c->verifyType == "2", c->isMyOwn, c->verifyType,
                  c->endTime});
    }
    return s;
}

MCCouponChoice::Grouped MCCouponChoice::group(const Snapshot& snapshot) {
    std::vector<const Entry*> sorted;
    sorted.reserve(snapshot.entries.size());
    for (const auto& e : snapshot.entries) sorted.push_back(&e);
    if (sorted.size() >= 2)
        std::stable_sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) {
            // Earliest endTime first, compared as text, with missing ones at the front. This order
            // decides which of several alike coupons stands for the row.
            if (!a->endTime || !b->endTime) return !a->endTime && b->endTime.has_value();
            return *a->endTime < *b->endTime;
        });

    // Shared by both passes, so a merge key makes at most one row: a shareable coupon whose key a
    // one-of row already holds only raises that row's count.
    std::unordered_map<std::string, std::int32_t> counts;
    std::vector<const Entry*> result;
    auto pass = [&](bool shareable) {
        std::vector<const Entry*> w;
        for (const Entry* e : sorted) {
            if (e->shareable != shareable) continue;
            auto [it, fresh] = counts.try_emplace(e->key, 1);
            if (!fresh) it->second = addClamped(it->second, 1);
            else w.push_back(e);
            // Puts the diner's own net coupons (isMyOwn "1") ahead of "0" and missing; being
            // stable, the sort leaves equal ones in endTime order.
            if (e->net)
                std::stable_sort(w.begin(), w.end(),
                                 [](const Entry* a, const Entry* b) { return descending(a->isMyOwn, b->isMyOwn); });
        }
        // Sorting by verifyType last and stably puts "2" ahead of "1" and keeps the earlier order
        // inside each type.
        std::stable_sort(w.begin(), w.end(),
                         [](const Entry* a, const Entry* b) { return descending(a->verifyType, b->verifyType); });
        result.insert(result.end(), w.begin(), w.end());
    };
    pass(false);
    pass(true);

    Grouped g;
    g.coupons.reserve(result.size());
    g.counts.reserve(result.size());
    // Counts are final only after both passes, so they are read here. Three alike coupons ending
    // "20", "10" and "30" give one row with the coupon ending "10" and a count of 3. Only the
    // pointer is copied; the coupon itself is not read, which keeps group() on the snapshot's
    // data.
    for (const Entry* e : result) {
        g.coupons.push_back(snapshot.coupons[e->index]);
        g.counts.push_back(counts[e->key]);
    }
    return g;
}

void MCCouponChoice::backUp(const Coupons& coupons) {
    for (const auto& c : coupons)
        if (c) backupInfoList_.push_back(c);
}

// The merged count goes into the shared coupon before its row is made, since later choices take
// their amount from the coupon.
void MCCouponChoice::install(const Grouped& grouped) {
    const double width = UIScreen::mainScreen().bounds().size.width;
    Frames share, oneOf;
    std::int32_t shareTotal = 0;
    for (std::size_t i = 0; i < grouped.coupons.size(); ++i) {
        const auto& c = grouped.coupons[i];
        const std::int32_t count = i < grouped.counts.size() ? grouped.counts[i] : 0;
        c->count = std::to_string(count);
        auto row = MCCheckCouponFrame::frameWithCellWidth(width);
        row->setInfo(c);
        row->isGray = false;
        if (c->useLimit == "0") {
            row->type = 0;
            if (c->verifyType == "2") {
                row->isClick = true;
                row->selectCount = count;
                shareTotal = addClamped(shareTotal, count);
            }
            share.push_back(std::move(row));
        } else {
            row->type = 1;
            oneOf.push_back(std::move(row));
        }
    }
    // From here the list holds one coupon per row, so three alike coupons leave a list of one and
    // switch the choice to single mode.
    couponInfoList_ = grouped.coupons;
    shareInfos_ = std::move(share);
    mutableInfos_ = std::move(oneOf);
    shareSelectCount_ = addClamped(shareSelectCount_, shareTotal);
    // Only the front row can start chosen, as one-of rows allow one choice. tempCount_ remembers
    // what that row adds to the total, so tapOneOf() can take it off again.
    if (!mutableInfos_.empty() && mutableInfos_.front()->info()->verifyType == "2") {
        const auto& first = mutableInfos_.front();
        first->isClick = true;
        first->selectCount = MCCouponCountValue(*first->info());
        mutableSelectCount_ = addClamped(mutableSelectCount_, first->selectCount);
        tempCount_ = first->selectCount;
    }
    selectCount_ = addClamped(shareSelectCount_, mutableSelectCount_);
}

// Needs the ungrouped list: run on a grouped one, it would find one coupon per key and write
// counts of 1.
void MCCouponChoice::groupNow() { install(group(snapshot(couponInfoList_))); }

const std::shared_ptr<MCCheckCouponFrame>& MCCouponChoice::singleFrame() {
    if (!singleFrame_ && isSingleMode() && couponInfoList_.front()) {
        singleFrame_ = MCCheckCouponFrame::frameWithCellWidth(UIScreen::mainScreen().bounds().size.width);
        singleFrame_->setInfo(couponInfoList_.front());
        if (couponInfoList_.front()->verifyType == "2") {
            singleFrame_->isClick = true;
            singleFrame_->selectCount = MCCouponCountValue(*couponInfoList_.front());
            // Assigned, not added: install() may already have counted the same coupon, and a net
            // row of 3 must give 3, not 6.
            selectCount_ = singleFrame_->selectCount;
        }
    }
    return singleFrame_;
}

std::int32_t MCCouponChoice::numberOfSections() const {
    if (couponInfoList_.size() < 2) return 1;
    return !shareInfos_.empty() && !mutableInfos_.empty() ? 2 : 1;
}

bool MCCouponChoice::isShareableSection(std::int32_t section) const {
    // With one section, the shareable rows win if there are any; otherwise the section shows the
    // one-of rows, which may be empty.
    if (numberOfSections() == 2) return section == 0;
    return !shareInfos_.empty();
}

const MCCouponChoice::Frames* MCCouponChoice::rowsOf(std::int32_t section) const {
    if (section < 0 || section >= numberOfSections()) return nullptr;
    return isShareableSection(section) ? &shareInfos_ : &mutableInfos_;
}

bool MCCouponChoice::tapRow(std::int32_t section, std::int32_t row) {
    const Frames* rows = rowsOf(section);
    if (!rows || row < 0 || static_cast<std::size_t>(row) >= rows->size()) return false;
    const auto frame = (*rows)[static_cast<std::size_t>(row)];
    if (rows == &shareInfos_) tapShareable(frame);
    else tapOneOf(frame);
    return true;
}

// Moves the single one-of choice. With A chosen at 3, a tap on B worth 2 takes the total from 3 to
// 0 and then to 2; a second tap on B brings it back to 0. Grey rows still accept the tap, which is
// how the choice moves.
void MCCouponChoice::tapOneOf(const std::shared_ptr<MCCheckCouponFrame>& row) {
    // The old choice must come off before tempCount_ is overwritten below.
    mutableSelectCount_ = addClamped(mutableSelectCount_, -tempCount_);
    row->isClick = !row->isClick;
    if (row->isClick) {
        tempCount_ = MCCouponCountValue(*row->info());
        row->selectCount = tempCount_;
        mutableSelectCount_ = addClamped(mutableSelectCount_, tempCount_);
        for (const auto& other : mutableInfos_) {
            if (other == row) continue;
            other->isGray = true;
            other->isClick = false;
            other->selectCount = 0;
        }
        row->isGray = false;
    } else {
        tempCount_ = 0;
        mutableSelectCount_ = 0;
        row->selectCount = 0;
        for (const auto& other : mutableInfos_) {
            other->isGray = false;
            other->isClick = false;
        }
    }
    selectCount_ = addClamped(mutableSelectCount_, shareSelectCount_);
}

void MCCouponChoice::tapShareable(const std::shared_ptr<MCCheckCouponFrame>& row) {
    row->isClick = !row->isClick;
    if (row->isClick) {
        row->selectCount = MCCouponCountValue(*row->info());
        shareSelectCount_ = addClamped(shareSelectCount_, row->selectCount);
    } else {
        // Takes off the row's present selectCount rather than the coupon's count, because the
        // stepper may have changed it: a row of 3 stepped down to 2 gives back 2.
        shareSelectCount_ = addClamped(shareSelectCount_, -row->selectCount);
        row->selectCount = 0;
    }
    selectCount_ = addClamped(mutableSelectCount_, shareSelectCount_);
}

bool MCCouponChoice::tapSingle() {
    const auto& row = singleFrame();
    // A missing useStatus is refused as well. The call above may just have made the row, in which
    // case a net coupon is already chosen and this tap clears it.
    if (!row || row->info()->useStatus != "1") return false;
    row->isClick = !row->isClick;
    if (row->isClick) {
        row->selectCount = MCCouponCountValue(*row->info());
        selectCount_ = addClamped(selectCount_, row->selectCount);
    } else {
        selectCount_ = addClamped(selectCount_, -row->selectCount);
        row->selectCount = 0;
    }
    return true;
}

// Only the totals follow here; the row's own selectCount has already changed. Type 1 is a one-of
// row, as install() sets it.
void MCCouponChoice::stepped(std::int32_t type, std::int32_t d) {
    if (isSingleMode()) {
        selectCount_ = addClamped(selectCount_, d);
        return;
    }
    if (type == 1) {
        mutableSelectCount_ = addClamped(mutableSelectCount_, d);
        // Moves along with the total so that the next tapOneOf() subtracts the stepped amount, not
        // the original one.
        tempCount_ = addClamped(tempCount_, d);
    } else {
        shareSelectCount_ = addClamped(shareSelectCount_, d);
    }
    selectCount_ = addClamped(shareSelectCount_, mutableSelectCount_);
}

std::optional<MCCouponChoice::Expansion> MCCouponChoice::expand() {
    Expansion x;
    auto take = [&](const std::shared_ptr<MCCheckCouponFrame>& row) {
        if (!row || !row->isClick || !row->info()) return;
        row->info()->count = std::to_string(row->selectCount);
        x.verifyBeans.push_back(row->info());
        x.showBeans.push_back(row->info());
    };
    if (isSingleMode()) {
        // Reads the member directly, so a single row that singleFrame() has not made yet counts as
        // not chosen.
        take(singleFrame_);
    } else {
        for (const auto& row : shareInfos_) take(row);
        for (const auto& row : mutableInfos_) take(row);
    }
    if (x.verifyBeans.empty()) return std::nullopt;

    // The further instances of a row are the offered coupons of the row's own
    // merge key, so a row verifies as many coupons as its count says.
    for (const auto& c : x.showBeans) {
        const std::string key = MCCouponMergeKey(*c);
        // The row's own coupon is already in verifyBeans, hence one less: a selectCount of 3 looks
        // for 2 more alike coupons in the backup, and fewer are added if it runs out.
        std::int32_t wanted = MCCouponCountValue(*c) - 1;
        for (const auto& b : backupInfoList_) {
            if (wanted <= 0) break;
            // The row's own coupon is in the backup too, so it is skipped by pointer or by equal
            // id to keep it from being listed twice.
            if (!b || b == c || (c->id && b->id == c->id) || MCCouponMergeKey(*b) != key) continue;
            x.verifyBeans.push_back(b);
            --wanted;
        }
    }
    x.couponCount = isSingleMode() ? selectCount_ : addClamped(shareSelectCount_, mutableSelectCount_);
    return x;
}

std::string MCCouponChoice::countTitle(std::int32_t count) { return "确定(共" + std::to_string(count) + "张)"; }

std::string MCCouponChoice::confirmTitle() const { return selectCount_ < 1 ? "确定" : countTitle(selectCount_); }
