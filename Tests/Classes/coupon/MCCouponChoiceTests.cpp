// The coupon choice: merging alike coupons into rows, the split into
// combinable and one-of rows, the rows chosen in advance, taps and steps, the
// single row, the expansion of the chosen rows into coupon instances, and the
// layout of a ticket row.

#include "Classes/coupon/MCCheckCouponFrame.h"
#include "Classes/coupon/MCCouponChoice.h"
#include "Platform/UIKit/UIScreen.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using Coupon = std::shared_ptr<MCCouponQueryResultBean>;
using Coupons = std::vector<Coupon>;

// A coupon by its fields; "" in `verifyType` etc. means the field is missing.
struct C {
    // The only field without a default. The defaults describe a usable one-of face coupon keyed by
    // its activity, so a case names just what sets it apart. Designated initialisers must follow
    // the order of declaration, so moving a field here breaks the cases that name it.
    std::string id;
    // "2" makes a net coupon; any other value used here, or none, makes a face coupon.
    std::string verifyType = "1";
    // Splits net coupons into own and other; for face coupons it has no part in the merge key.
    std::string isMyOwn = "1";
    // Picks the value alike coupons are found by: the activity for "1", the coupon detail for "2".
    std::string actKeyType = "1";
    // "4" is the lottery kind, the one whose key by activity also takes in the prize level.
    std::string couponType = "1";
    std::string detail = "50";
    std::string activity = "A";
    std::string prize = "";
    // "0" makes a coupon combinable with others, "1" makes it one-of.
    std::string useLimit = "1";
    std::string endTime = "2026-12-31 00:00:00";
    // With "6" the single row no longer takes taps.
    std::string useStatus = "1";
};

std::optional<std::string> opt(const std::string& s) {
    if (s.empty()) return std::nullopt;
    return s;
}

// Fills a bean from the short form. The id is set as it stands, while the other fields go through
// opt(), so "" there becomes an absent value and not an empty text.
Coupon make(const C& c) {
    auto b = std::make_shared<MCCouponQueryResultBean>();
    b->id = c.id;
    b->verifyType = opt(c.verifyType);
    b->isMyOwn = opt(c.isMyOwn);
    b->actKeyType = opt(c.actKeyType);
    b->couponType = opt(c.couponType);
    b->couponDetail = opt(c.detail);
    b->marketingActivityId = opt(c.activity);
    b->prizeLevel = opt(c.prize);
    b->useLimit = opt(c.useLimit);
    b->endTime = opt(c.endTime);
    b->useStatus = opt(c.useStatus);
    return b;
}

Coupons makeAll(std::initializer_list<C> list) {
    Coupons out;
    for (const auto& c : list) out.push_back(make(c));
    return out;
}

// Groups as the result screen does for a mobile number's usable coupons.
MCCouponChoice grouped(const Coupons& coupons) {
    // The full list is given twice because grouping cuts couponInfoList() down to one coupon per
    // row. The backup keeps each coupon, and expand() needs them to hand on the merged ones.
    MCCouponChoice choice;
    choice.setCouponInfoList(coupons);
    choice.backUp(coupons);
    choice.groupNow();
    return choice;
}

// "id×count" per row, "*" for a chosen row, "~" for a greyed one.
std::string rows(const MCCouponChoice::Frames& frames) {
    std::string s;
    for (const auto& f : frames) {
        if (!s.empty()) s += " ";
        // The number after "x" is the coupon's own count field, written when a grouping is
        // installed; "?" would mean it never was. "ax2*1" reads as two merged coupons of which one
        // is chosen.
        s += f->info()->id.value_or("?") + "x" + f->info()->count.value_or("?");
        if (f->isClick) s += "*" + std::to_string(f->selectCount);
        if (f->isGray) s += "~";
    }
    return s;
}

std::string couponChoiceIds(const Coupons& coupons) {
    std::string s;
    for (const auto& c : coupons) s += (s.empty() ? "" : " ") + c->id.value_or("?");
    return s;
}

// Sets the screen's width for a scope and puts the old size back at its end. Two may be alive at
// once: they end in reverse order, so the first one's saved size is restored last.
struct ScreenWidth {
    explicit ScreenWidth(double w) : saved(UIScreen::mainScreen().bounds().size) {
        UIScreen::mainScreen().setSize(CGSizeMake(w, 667));
    }
    ~ScreenWidth() { UIScreen::mainScreen().setSize(saved); }
    CGSize saved;
};

// ---- grouping ---------------------------------------------------------------------

struct GroupingCase {
    const char* name;
    Coupons coupons;
    const char* oneOf;  // the one-of rows
    const char* share;  // the combinable rows
    // Counts coupons, not rows: one chosen row of two merged coupons gives 2.
    std::int32_t selectCount;
    // Two when both kinds have rows, otherwise one.
    std::int32_t sections;
};

TEST(MCCouponChoice, GroupsAlikeCouponsSplitsKindsAndChoosesNetCouponsInAdvance) {
    // Rows are chosen in advance by kind: each net row among the combinable ones, but among the
    // one-of rows only the first, and only if it is net. With equal end times verifyType 3 comes
    // before 2 and 2 before 1, so a face coupon of type 3 takes first place and leaves that list
    // unchosen. Own net coupons come before the others.
    const std::vector<GroupingCase> cases = {
        {"alike face vouchers by detail merge into one row of 2",
         makeAll({{.id = "a", .actKeyType = "2", .activity = "X"}, {.id = "b", .actKeyType = "2", .activity = "Y"}}),
         "ax2", "", 0, 1},
        {"face coupons differing only in isMyOwn still merge",
         makeAll({{.id = "a", .isMyOwn = "1", .actKeyType = "2"}, {.id = "b", .isMyOwn = "0", .actKeyType = "2"}}),
         "ax2", "", 0, 1},
        {"different details by detail key stay apart",
         makeAll({{.id = "a", .actKeyType = "2", .detail = "50"}, {.id = "b", .actKeyType = "2", .detail = "100"}}),
         "ax1 bx1", "", 0, 1},
        {"net and face of one activity split; net row first and chosen in advance",
         makeAll({{.id = "f", .verifyType = "1"}, {.id = "n", .verifyType = "2"}}), "nx1*1 fx1", "", 1, 1},
        {"a face kind sorting before net leaves the one-of list unchosen",
         makeAll({{.id = "n", .verifyType = "2"}, {.id = "f", .verifyType = "3"}}), "fx1 nx1", "", 0, 1},
        {"netown and net split; both combinable rows chosen in advance, own first",
         makeAll({{.id = "o", .verifyType = "2", .isMyOwn = "0", .useLimit = "0"},
                  {.id = "m", .verifyType = "2", .isMyOwn = "1", .useLimit = "0"},
                  {.id = "o2", .verifyType = "2", .isMyOwn = "0", .useLimit = "0"}}),
         "", "mx1*1 ox2*2", 3, 1},
        {"lottery coupons merge by activity and prize level",
         makeAll({{.id = "p1", .couponType = "4", .prize = "1", .useLimit = "0"},
                  {.id = "p2", .couponType = "4", .prize = "2", .useLimit = "0"},
                  {.id = "p1b", .couponType = "4", .prize = "1", .useLimit = "0"}}),
         "", "p1x2 p2x1", 0, 1},
        {"prize level is no part of the key of other kinds",
         makeAll({{.id = "a", .prize = "1"}, {.id = "b", .prize = "2"}}), "ax2", "", 0, 1},
        {"a combinable coupon alike to a one-of coupon only adds to its count",
         makeAll({{.id = "s", .useLimit = "0"}, {.id = "u", .useLimit = "1"}}), "ux2", "", 0, 1},
        {"both kinds give two sections; net combinable rows chosen, net first one-of chosen",
         makeAll({{.id = "s1", .verifyType = "2", .activity = "S", .useLimit = "0"},
                  {.id = "s2", .verifyType = "1", .activity = "T", .useLimit = "0"},
                  {.id = "u1", .verifyType = "2", .activity = "U", .useLimit = "1"},
                  {.id = "u2", .verifyType = "2", .activity = "U", .useLimit = "1"},
                  {.id = "u3", .verifyType = "1", .activity = "V", .useLimit = "1"}}),
         "u1x2*2 u3x1", "s1x1*1 s2x1", 3, 2},
        {"rows follow the end time, earliest first; equal times keep their order",
         makeAll({{.id = "late", .activity = "L", .endTime = "2027-01-01 00:00:00"},
                  {.id = "early", .activity = "E", .endTime = "2026-01-01 00:00:00"},
                  {.id = "same", .activity = "S", .endTime = "2027-01-01 00:00:00"}}),
         "earlyx1 latex1 samex1", "", 0, 1},
        {"coupons lacking the same value merge",
         makeAll({{.id = "a", .activity = ""}, {.id = "b", .activity = ""}, {.id = "c", .activity = "(x)"}}),
         "ax2 cx1", "", 0, 1},
        {"one coupon is single mode with one section", makeAll({{.id = "a", .verifyType = "2"}}), "ax1*1", "", 1, 1},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto choice = grouped(tc.coupons);
        // useLimit is no part of the key. In the case of "s" and "u" both coupons therefore share
        // one row, and it is the one-of coupon that represents it although "s" came first.
        EXPECT_EQ(rows(choice.mutableInfos()), tc.oneOf);
        EXPECT_EQ(rows(choice.shareInfos()), tc.share);
        EXPECT_EQ(choice.selectCount(), tc.selectCount);
        EXPECT_EQ(choice.shareSelectCount() + choice.mutableSelectCount(), tc.selectCount);
        EXPECT_EQ(choice.numberOfSections(), tc.sections);
        // After grouping the list holds one coupon per row, while the backup below still has all
        // of them.
        EXPECT_EQ(choice.couponInfoList().size(), choice.mutableInfos().size() + choice.shareInfos().size());
        EXPECT_EQ(choice.backupInfoList().size(), tc.coupons.size());
        // The frame's type tells the kinds apart: 0 for combinable rows, 1 for one-of rows.
        for (const auto& f : choice.shareInfos()) EXPECT_EQ(f->type, 0);
        for (const auto& f : choice.mutableInfos()) EXPECT_EQ(f->type, 1);
    }
}

// The key is the kind, then the activity or the detail, then the prize level for lottery coupons,
// joined without separators: "netown" + "77" + "3". Each step below changes the same coupon, so
// the later expectations build on the earlier values.
TEST(MCCouponChoice, MergeKeyNamesTheKindAndTheValues) {
    auto c = make({.id = "a", .verifyType = "2", .isMyOwn = "1", .couponType = "4", .activity = "77", .prize = "3"});
    EXPECT_EQ(MCCouponMergeKey(*c), "netown773");
    c->isMyOwn = "0";
    EXPECT_EQ(MCCouponMergeKey(*c), "net773");
    // Without a verifyType the coupon counts as face. An absent value enters the key as "(null)",
    // which is why two coupons lacking the same value merge.
    c->verifyType = std::nullopt;
    c->prizeLevel = std::nullopt;
    EXPECT_EQ(MCCouponMergeKey(*c), "face77(null)");
    // Keyed by detail, the coupon drops both activity and prize level from its key, even though
    // its type is still "4".
    c->actKeyType = "2";
    c->couponDetail = "9.5";
    EXPECT_EQ(MCCouponMergeKey(*c), "face9.5");
}

// Grouping runs in three steps: snapshot() reads the coupons, group() works on that alone, and
// install() puts the result into a choice. Only the last writes to the coupons, which are shared
// with whoever else holds them.
TEST(MCCouponChoice, GroupingWorksOnASnapshotAndWritesCountsOnlyOnInstall) {
    const auto coupons = makeAll({{.id = "a"}, {.id = "b"}});
    const auto snap = MCCouponChoice::snapshot(coupons);
    const auto result = MCCouponChoice::group(snap);
    EXPECT_FALSE(coupons[0]->count) << "the grouping itself writes no shared coupon";
    ASSERT_EQ(result.coupons.size(), 1u);
    // The counts run parallel to the coupons of the result: entry i is the size of the row that
    // coupon i stands for.
    EXPECT_EQ(result.counts, std::vector<std::int32_t>{2});
    MCCouponChoice choice;
    choice.install(result);
    EXPECT_EQ(coupons[0]->count, "2");
}

// ---- taps and steps ---------------------------------------------------------------------

TEST(MCCouponChoice, OneOfRowsExcludeEachOtherButCombineWithShareableRows) {
    // All four are face coupons, so nothing is chosen in advance and each count below comes from a
    // tap. With both kinds present, section 0 holds the combinable rows and section 1 the one-of
    // rows.
    auto choice = grouped(makeAll({{.id = "s", .activity = "S", .useLimit = "0"},
                                   {.id = "a", .activity = "A"},
                                   {.id = "a2", .activity = "A"},
                                   {.id = "b", .activity = "B"}}));
    ASSERT_EQ(choice.numberOfSections(), 2);
    EXPECT_EQ(choice.confirmTitle(), "确定");

    // A tap chooses the whole row, here both coupons, and greys the other one-of rows.
    ASSERT_TRUE(choice.tapRow(1, 0)); // a (count 2)
    EXPECT_EQ(rows(choice.mutableInfos()), "ax2*2 bx1~");
    EXPECT_EQ(choice.selectCount(), 2);
    EXPECT_EQ(choice.confirmTitle(), "确定(共2张)");

    // The second argument is the change, not the new count: 2 - 1 = 1.
    choice.stepped(1, -1); // the stepper took a down to 1
    EXPECT_EQ(choice.tempCount(), 1);
    EXPECT_EQ(choice.selectCount(), 1);

    // The new choice replaces the old one's part of the total: a's remaining 1 goes and b's 1
    // comes, so the one-of count is 1 and not 2. Row a gives up its chosen mark and turns grey.
    ASSERT_TRUE(choice.tapRow(1, 1)); // a greyed row becomes the choice
    EXPECT_EQ(rows(choice.mutableInfos()), "ax2~ bx1*1");
    EXPECT_EQ(choice.mutableSelectCount(), 1);

    ASSERT_TRUE(choice.tapRow(0, 0)); // the shareable row adds to it
    EXPECT_EQ(rows(choice.shareInfos()), "sx1*1");
    EXPECT_EQ(choice.selectCount(), 2);

    ASSERT_TRUE(choice.tapRow(1, 1)); // unchoosing the one-of row clears every grey
    EXPECT_EQ(rows(choice.mutableInfos()), "ax2 bx1");
    // What remains is the combinable row; the two kinds are counted apart and added up.
    EXPECT_EQ(choice.selectCount(), 1);

    ASSERT_TRUE(choice.tapRow(0, 0));
    EXPECT_EQ(choice.selectCount(), 0);
    EXPECT_EQ(choice.confirmTitle(), "确定");
    // With nothing chosen there is no expansion at all, rather than an empty one.
    EXPECT_FALSE(choice.expand());

    // Positions outside the rows are refused: there is no section 2, and section 1 has only rows 0
    // and 1.
    EXPECT_FALSE(choice.tapRow(2, 0));
    EXPECT_FALSE(choice.tapRow(1, 2));
}

TEST(MCCouponChoice, ShareableRowsStepAndUnchooseByTheirChosenCount) {
    auto choice = grouped(makeAll({{.id = "s", .verifyType = "2", .useLimit = "0"},
                                   {.id = "s2", .verifyType = "2", .useLimit = "0"},
                                   {.id = "s3", .verifyType = "2", .useLimit = "0"},
                                   {.id = "t", .activity = "T", .useLimit = "0"}}));
    EXPECT_EQ(rows(choice.shareInfos()), "sx3*3 tx1");
    // For a combinable row the count on the frame is changed first, and stepped() then brings the
    // totals into line, from 3 to 2.
    choice.shareInfos()[0]->selectCount = 2; // as the stepper does
    choice.stepped(0, -1);
    EXPECT_EQ(choice.selectCount(), 2);
    // Unchoosing takes off the 2 still chosen, not the 3 the row holds; otherwise the total would
    // end at -1.
    choice.tapRow(0, 0);
    EXPECT_EQ(choice.shareSelectCount(), 0);
    EXPECT_EQ(choice.selectCount(), 0);
}

struct SingleCase {
    const char* name;
    C coupon;
    bool startsChosen;
    // Whether tapSingle() reports a change, which depends on the use status and not on the kind.
    bool tapChanges;
    std::string titleAfterTap;
};

TEST(MCCouponChoice, SingleRowStartsChosenForNetCouponsAndTakesTapsOnlyWhenUsable) {
    // The two properties are independent: a net coupon starts chosen whatever its status, and
    // status "6" refuses taps whatever the kind. The last case combines them, so its row stays
    // chosen and the title still counts one coupon.
    const std::vector<SingleCase> cases = {
        {"net coupon", {.id = "n", .verifyType = "2"}, true, true, "确定"},
        {"face coupon", {.id = "f", .verifyType = "1"}, false, true, "确定(共1张)"},
        {"expired face coupon", {.id = "x", .useStatus = "6"}, false, false, "确定"},
        {"expired net coupon", {.id = "y", .verifyType = "2", .useStatus = "6"}, true, false, "确定(共1张)"},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto coupon = make(tc.coupon);
        // No grouping runs here, so nothing else would write the count.
        coupon->count = "1";
        MCCouponChoice choice;
        choice.setCouponInfoList({coupon});
        choice.backUp({coupon});
        ASSERT_TRUE(choice.isSingleMode());
        const auto frame = choice.singleFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(choice.singleFrame(), frame) << "made once";
        EXPECT_EQ(frame->isClick, tc.startsChosen);
        EXPECT_EQ(choice.selectCount(), tc.startsChosen ? 1 : 0);
        EXPECT_EQ(choice.tapSingle(), tc.tapChanges);
        EXPECT_EQ(choice.confirmTitle(), tc.titleAfterTap);
    }
}

// ---- expansion ---------------------------------------------------------------------

TEST(MCCouponChoice, ExpansionHandsOnAsManyInstancesAsEachRowCounts) {
    // The three "a" coupons are face coupons with the same detail and make one combinable row. The
    // two "n" coupons are own net coupons of one activity and make a one-of row chosen in advance.
    // "other" has that activity too but is not own, so its key differs and it gets a row of its
    // own.
    auto coupons = makeAll({{.id = "a1", .isMyOwn = "1", .actKeyType = "2", .useLimit = "0"},
                            {.id = "a2", .isMyOwn = "0", .actKeyType = "2", .useLimit = "0"},
                            {.id = "a3", .isMyOwn = "1", .actKeyType = "2", .useLimit = "0"},
                            {.id = "n1", .verifyType = "2", .activity = "N"},
                            {.id = "n2", .verifyType = "2", .activity = "N"},
                            {.id = "other", .verifyType = "2", .isMyOwn = "0", .activity = "N"}});
    auto choice = grouped(coupons);
    EXPECT_EQ(rows(choice.shareInfos()), "a1x3");
    EXPECT_EQ(rows(choice.mutableInfos()), "n1x2*2 otherx1");
    // Adds the three "a" coupons to the two "n" ones already chosen, which gives the 5 below.
    choice.tapRow(0, 0);
    auto x = choice.expand();
    ASSERT_TRUE(x);
    EXPECT_EQ(couponChoiceIds(x->showBeans), "a1 n1");
    // One coupon per chosen row comes first, the same as showBeans; the rest are then filled in
    // from the backup in its order: a2, a3, n2. "other" is left out because its row was not
    // chosen.
    EXPECT_EQ(couponChoiceIds(x->verifyBeans), "a1 n1 a2 a3 n2");
    EXPECT_EQ(x->couponCount, 5);
    EXPECT_EQ(x->verifyBeans.size(), static_cast<std::size_t>(x->couponCount));

    // Stepping a row down hands on fewer instances, and the row's coupon
    // keeps the chosen count.
    choice.shareInfos()[0]->selectCount = 2;
    choice.stepped(0, -1);
    x = choice.expand();
    ASSERT_TRUE(x);
    // Row a now counts two, a1 itself and one more from the backup. The first alike one, a2, is
    // taken and a3 stays behind.
    EXPECT_EQ(couponChoiceIds(x->verifyBeans), "a1 n1 a2 n2");
    EXPECT_EQ(x->couponCount, 4);
    EXPECT_EQ(coupons[0]->count, "2");
}

// The single row goes through the same expand(), without any grouping: the one coupon is both the
// row and its only instance.
TEST(MCCouponChoice, ExpansionOfTheSingleRowAndOfNothing) {
    auto coupon = make({.id = "c", .verifyType = "1"});
    coupon->count = "1";
    MCCouponChoice choice;
    choice.setCouponInfoList({coupon});
    choice.backUp({coupon});
    EXPECT_FALSE(choice.expand()) << "a face coupon starts unchosen";
    choice.tapSingle();
    auto x = choice.expand();
    ASSERT_TRUE(x);
    EXPECT_EQ(couponChoiceIds(x->verifyBeans), "c");
    EXPECT_EQ(x->couponCount, 1);
}

// ---- the ticket row's layout ---------------------------------------------------------------------

TEST(MCCheckCouponFrame, TicketIsCentredOnTheScreen) {
    for (double width : {320.0, 375.0}) {
        SCOPED_TRACE(width);
        ScreenWidth screen(width);
        auto frame = MCCheckCouponFrame::frameWithCellWidth(width);
        frame->setInfo(make({.id = "a"}));
        // The ticket is 280 wide, so x0 is 20 on a screen of 320 and 47.5 on one of 375. The other
        // frames are set off from x0 and move with the ticket.
        const double x0 = (width - 280) / 2;
        EXPECT_EQ(frame->bgF(), CGRectMake(x0, 10, 280, 93));
        EXPECT_EQ(frame->selectF(), CGRectMake(x0 - 6, 3, 28, 28));
        EXPECT_EQ(frame->contentF(), CGRectMake(x0 + 10, 32, 83, 29));
        EXPECT_EQ(frame->lineF(), CGRectMake(x0 + 103, 25, 1, 63));
        EXPECT_EQ(frame->typeF(), CGRectMake(x0 + 124, 28, 156, 22));
        EXPECT_EQ(frame->countF(), CGRectMake(x0 + 124, 54, 156, 16));
        EXPECT_EQ(frame->verifyTypeF(), CGRectMake(x0 + 233, 18, 43, 14));
        EXPECT_EQ(frame->plusAndReduceF(), CGRectMake(x0 + 214, 113, 66, 21));
        // The three parts of the stepper join without gaps: 213.5 + 20 = 233.5 for the label, and
        // 233.5 + 25 = 258.5 for the plus.
        EXPECT_EQ(frame->reduceF(), CGRectMake(x0 + 213.5, 112.5, 20, 20));
        EXPECT_EQ(frame->labelF(), CGRectMake(x0 + 233.5, 112.5, 25, 20));
        EXPECT_EQ(frame->plusF(), CGRectMake(x0 + 258.5, 112.5, 20, 20));
        // The ticket ends at 10 + 93 = 103, and 10 more gives the height. The stepper starts at
        // about that height, so it lies below the row as measured here.
        EXPECT_EQ(frame->cellHeight(), 113);
    }
    ScreenWidth narrow(320);
    auto f = MCCheckCouponFrame::frameWithCellWidth(320);
    f->setInfo(make({.id = "a"}));
    EXPECT_EQ(f->bgF().origin.x, 20);
    ScreenWidth wide(375);
    // Setting the same info again works out the frames anew. The frame was made for a cell of 320,
    // yet x becomes (375 - 280) / 2 = 47.5: the screen's width at the time of setInfo() decides.
    f->setInfo(f->info());
    EXPECT_EQ(f->bgF().origin.x, 47.5);
}

TEST(MCCheckCouponFrame, CountValueReadsTheLeadingWholeNumber) {
    auto c = make({.id = "a"});
    // Digits are read up to the first other character, so "12x" gives 12. Absent, empty or
    // non-numeric text gives 0, and a number too large for 32 bits stops at the largest value,
    // 2147483647, instead of wrapping round.
    const std::vector<std::pair<std::optional<std::string>, std::int32_t>> cases = {
        {std::nullopt, 0}, {"", 0}, {"abc", 0}, {"3", 3}, {"12x", 12}, {"99999999999", 2147483647}};
    for (const auto& [text, value] : cases) {
        c->count = text;
        EXPECT_EQ(MCCouponCountValue(*c), value) << text.value_or("nil");
    }
}

} // namespace
