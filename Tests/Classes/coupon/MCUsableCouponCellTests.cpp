// The ticket row of a coupon that may be chosen: backgrounds, corners and
// colours by kind and state, the number or count text, the value font, and
// the stepper with its bounds.

#include "Classes/coupon/MCUsableCouponCell.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A missing view and a view without a picture both give "", so a case can write "" for "no corner
// badge".
std::string imageName(UIImageView* v) { return v && v->image() ? v->image()->name() : ""; }

// Takes only the fields that pick the ticket's look; the rest are fixed. The value 8801 returns as
// "NO.8801", and prize level "0" is the one that reads "特等奖".
std::shared_ptr<MCCouponQueryResultBean> coupon(const std::string& couponType, const std::string& useStatus,
                                                const std::string& verifyType, const std::string& isMyOwn,
                                                const std::string& count) {
    auto c = std::make_shared<MCCouponQueryResultBean>();
    c->id = "1";
    c->couponType = couponType;
    c->useStatus = useStatus;
    c->verifyType = verifyType;
    c->isMyOwn = isMyOwn;
    c->count = count;
    c->couponDetail = "50";
    c->couponsValue = "8801";
    c->title = "周年庆";
    c->prizeLevel = "0";
    return c;
}

// Notes each call as a sign and the type it was given, so one comparison checks order, direction
// and type together.
struct UsableCouponCellRecorder : MCUsableCouponCellDelegate {
    std::vector<std::pair<char, std::int32_t>> calls;
    void plus(MCUsableCouponCell&, UIButton&, std::int32_t type) override { calls.push_back({'+', type}); }
    void reduce(MCUsableCouponCell&, UIButton&, std::int32_t type) override { calls.push_back({'-', type}); }
};

struct StateCase {
    // The name goes into the trace, so a failure inside the loop tells which case it belongs to.
    const char* name;
    std::string couponType, useStatus, verifyType, isMyOwn, count;
    bool isClick, isGray;
    std::string background, corner;
    bool tickShown, stepperShown;
    std::string countText;
};

TEST(MCUsableCouponCell, BackgroundCornerTickAndStepperFollowKindAndState) {
    // The cases fix which rule wins. A chosen row keeps its kind's colour even when expired.
    // Otherwise a status other than "1" turns the ticket grey, and its corner replaces the net
    // badge, as "not started" shows with verify type "2". The stepper needs a chosen row and a
    // count above 1.
    const std::vector<StateCase> cases = {
        {"usable face voucher", "1", "1", "1", "1", "1", false, false, "yellow_coupon_bg", "", false, false,
         "NO.8801"},
        {"chosen discount of 3", "2", "1", "1", "1", "3", true, false, "green_discount_coupon_checked", "", true, true,
         "共3张"},
        {"chosen goods coupon of 1 has no stepper", "3", "1", "1", "1", "1", true, false,
         "purple_thing_coupon_checked", "", true, false, "NO.8801"},
        {"own net lottery", "4", "1", "2", "1", "2", false, false, "prize_coupon_bg", "verify_coupon_net", false,
         false, "共2张"},
        {"someone else's net coupon", "", "1", "2", "0", "1", false, false, "no_type_coupon_bg",
         "verify_coupon_net_same_desk", false, false, "NO.8801"},
        {"dimmed row", "1", "1", "1", "1", "1", false, true, "grey_coupon_bg", "", false, false, "NO.8801"},
        {"used", "1", "2", "1", "1", "1", false, false, "grey_coupon_bg", "already_use_corner", false, false,
         "NO.8801"},
        {"not started", "1", "3", "2", "1", "1", false, false, "grey_coupon_bg", "no_start_corner", false, false,
         "NO.8801"},
        {"expired", "1", "6", "1", "1", "1", false, false, "grey_coupon_bg", "peridod_pass_corner", false, false,
         "NO.8801"},
        {"rejected", "1", "4", "1", "1", "1", false, false, "grey_coupon_bg", "reject_corner", false, false,
         "NO.8801"},
        {"barred by limits", "1", "5", "1", "1", "1", false, false, "grey_coupon_bg", "use_limit_corner", false,
         false, "NO.8801"},
        {"a chosen row ignores its use status", "1", "6", "2", "1", "2", true, false, "yellow_coupon_bg_checked",
         "verify_coupon_net", true, true, "共2张"},
    };
    auto cell = std::make_shared<MCUsableCouponCell>(UITableViewCellStyle::Default, "MCUsableCouponCell");
    for (const auto& tc : cases) { // one reused cell, as the table does
        SCOPED_TRACE(tc.name);
        auto frame = MCCheckCouponFrame::frameWithCellWidth(375);
        frame->setInfo(coupon(tc.couponType, tc.useStatus, tc.verifyType, tc.isMyOwn, tc.count));
        // The flags are set after setInfo() and before setDataFrame(), because the cell takes its
        // look from the frame at the moment it is handed over.
        frame->isClick = tc.isClick;
        frame->isGray = tc.isGray;
        // A chosen row starts with its full count selected, 3 for the discount of 3, and the
        // others with 0.
        frame->selectCount = tc.isClick ? MCCouponCountValue(*frame->info()) : 0;
        cell->setDataFrame(frame);
        EXPECT_EQ(imageName(cell->bg()), tc.background);
        EXPECT_EQ(imageName(cell->verifyType()), tc.corner);
        // Read in the positive sense. Since the cell is reused, a tick or stepper left over from
        // the previous case would show up here.
        EXPECT_EQ(!cell->select()->isHidden(), tc.tickShown);
        EXPECT_EQ(!cell->reduceAndPlus()->isHidden(), tc.stepperShown);
        EXPECT_EQ(!cell->plusButton()->isHidden(), tc.stepperShown);
        EXPECT_EQ(cell->count()->text(), tc.countText);
        EXPECT_EQ(cell->bg()->frame(), frame->bgF());
        EXPECT_EQ(cell->plusButton()->frame(), frame->plusF());
        // Works out the expected text colour by the same precedence: the chosen coupon with status
        // "6" is not grey, while the dimmed row is grey in spite of status "1".
        const bool grey = tc.isGray || (!tc.isClick && tc.useStatus != "1");
        EXPECT_EQ(cell->type()->textColor()->argb(),
                  (grey ? UIColor::grayColor() : MCUsableCouponCell::colorOfCouponType(tc.couponType))->argb());
    }
}

TEST(MCUsableCouponCell, TextsAndValueFont) {
    auto cell = std::make_shared<MCUsableCouponCell>(UITableViewCellStyle::Default, "MCUsableCouponCell");
    auto frame = MCCheckCouponFrame::frameWithCellWidth(375);
    auto c = coupon("4", "1", "1", "1", "1");
    frame->setInfo(c);
    cell->setDataFrame(frame);
    // A lottery coupon shows its title and its prize on two lines and leaves the detail "50" out.
    EXPECT_EQ(cell->content()->text(), "周年庆\n特等奖");
    EXPECT_EQ(cell->type()->text(), "抽奖券");
    EXPECT_EQ(cell->content()->font()->pointSize(), 24);
    // The frame shares this bean, so changing it and handing the same frame over again is enough;
    // setInfo() is not called a second time.
    c->couponType = "1";
    c->couponDetail = "100";
    cell->setDataFrame(frame);
    EXPECT_EQ(cell->content()->text(), "￥100元");
    // The font size follows the content: it was 24 for the lottery text and has to be set anew
    // when the cell is reused.
    EXPECT_EQ(cell->content()->font()->pointSize(), 21);
}

// Each badge carries the words of its state, so that the three grey badges
// (used, expired, use-limited) read apart.
TEST(MCUsableCouponCell, CornerBadgesReadTheirState) {
    struct Case {
        const char* name;
        std::string useStatus, verifyType, isMyOwn, words;
    };
    // Each entry gives use status, verify type, ownership and the expected words. Ownership
    // matters only for net coupons here: the same verify type "2" reads "网络券" for one's own and
    // "同桌券" for another's.
    const std::vector<Case> cases = {
        {"used", "2", "1", "1", "已使用"},          {"not started", "3", "1", "1", "未开始"},
        {"rejected", "4", "1", "1", "已拒绝"},      {"barred by limits", "5", "1", "1", "限用"},
        {"expired", "6", "1", "1", "已过期"},       {"own net coupon", "1", "2", "1", "网络券"},
        {"a desk-mate's net coupon", "1", "2", "0", "同桌券"}, {"a face coupon", "1", "1", "1", ""},
    };
    auto cell = std::make_shared<MCUsableCouponCell>(UITableViewCellStyle::Default, "MCUsableCouponCell");
    // A set drops duplicates, so two badges with the same words would leave fewer than three
    // entries.
    std::set<std::string> greyWords;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto frame = MCCheckCouponFrame::frameWithCellWidth(375);
        frame->setInfo(coupon("1", tc.useStatus, tc.verifyType, tc.isMyOwn, "1"));
        cell->setDataFrame(frame);
        auto* badge = cell->verifyType();
        UILabel* words = badge->wordsLabel();
        // A hidden label counts as empty, so words left from an earlier case do no harm as long as
        // they are not shown.
        EXPECT_EQ(uitest::isShown(*words) ? words->textValue() : "", tc.words);
        // The label fills the badge, so the words must fit the badge's own size; the check for cut
        // text below relies on that.
        EXPECT_EQ(words->frame(), badge->bounds());
        EXPECT_EQ(badge->frame(), frame->verifyTypeF());
        EXPECT_EQ(uitest::textCutIn(*words), "");
        if (tc.useStatus == "2" || tc.useStatus == "5" || tc.useStatus == "6") greyWords.insert(tc.words);
    }
    EXPECT_EQ(greyWords.size(), 3u) << "used, expired and use-limited read apart";
}

// A value the column cannot hold at its font steps the font down (a
// goods coupon of four characters, a voucher of 1000), and the lottery
// coupon's title and prize stand on two lines inside the ticket; all left of
// the dashed line, nothing cut.
TEST(MCUsableCouponCell, TheValueIsSizedToItsText) {
    struct Case {
        const char* name;
        std::string couponType, couponDetail, title, prizeLevel, value;
    };
    // The last column is the exact text expected, with the line break between a lottery coupon's
    // title and its prize.
    const std::vector<Case> cases = {
        {"voucher of 50", "1", "50", "", "", "￥50元"},
        {"voucher of 1000", "1", "1000", "", "", "￥1000元"},
        {"goods of four characters", "3", "可乐一瓶", "", "", "可乐一瓶"},
        {"lottery", "4", "", "幸运抽奖", "1", "幸运抽奖\n一等奖"},
        {"lottery with a long title", "4", "", "周年庆典幸运大抽奖活动", "0", "周年庆典幸运大抽奖活动\n特等奖"},
    };
    auto cell = std::make_shared<MCUsableCouponCell>(UITableViewCellStyle::Default, "MCUsableCouponCell");
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto c = coupon(tc.couponType, "1", "1", "1", "1");
        // Overwrites the helper's fixed values, also with empty ones, so that text which does not
        // belong to the kind cannot slip in.
        c->couponDetail = tc.couponDetail;
        c->title = tc.title;
        c->prizeLevel = tc.prizeLevel;
        auto frame = MCCheckCouponFrame::frameWithCellWidth(375);
        frame->setInfo(c);
        cell->setDataFrame(frame);
        UILabel& value = *cell->content();
        EXPECT_EQ(value.text(), tc.value);
        EXPECT_EQ(uitest::textCutIn(value), "");
        // The ticket and the value are compared in the same coordinates, those of the cell's
        // frame.
        EXPECT_TRUE(CGRectContainsRect(frame->bgF(), value.frame()));
        EXPECT_LE(CGRectGetMaxX(value.frame()), frame->lineF().origin.x);
        // Shrinking has a floor: a text that does not fit must not be made smaller than 12 points.
        EXPECT_GE(value.font()->pointSize(), 12);
    }
}

// Where the value's ink lies across the cell: the label drawn on its own
// (a clear background), its first and last columns holding a drawn pixel.
std::pair<double, double> inkAcross(UILabel& label) {
    const auto picture = label.renderImage();
    int first = -1, last = -1;
    // Goes column by column and leaves a column at its first pixel with an alpha above 0x80, so
    // the faint rims of smoothed letters do not count as ink.
    for (int x = 0; x < picture->pixelWidth(); ++x)
        for (int y = 0; y < picture->pixelHeight(); ++y)
            if ((picture->pixelARGB(x, y) >> 24) > 0x80) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    const double x0 = label.frame().origin.x;
    // The end is exclusive, one past the last inked column: with the label at x 30 and ink in
    // columns 10 to 19, the result is 40 and 50.
    return {x0 + first, x0 + last + 1};
}

// The right edge of the ticket picture's coloured left edge, across the cell:
// the first white column at the ticket's mid-height.
double colouredEdgeEnd(UIImageView& ticket) {
    const auto picture = ticket.renderImage();
    // One row at mid-height stands for the whole edge.
    const int y = picture->pixelHeight() / 2;
    // Starts at the second column and compares the colour without its alpha.
    for (int x = 1; x < picture->pixelWidth(); ++x)
        if ((picture->pixelARGB(x, y) & 0xFFFFFFu) == 0xFFFFFFu) return ticket.frame().origin.x + x;
    // With no white column the coloured edge spans the whole ticket. The caller's distance then
    // turns negative and its check fails.
    return CGRectGetMaxX(ticket.frame());
}

// The value stands clear of the ticket's coloured left edge and of the
// dashed line, a discount of three characters, a voucher of 100 and the
// lottery coupon's two lines alike.
TEST(MCUsableCouponCell, TheValueKeepsClearOfTheTicketsEdgeAndTheDashedLine) {
    struct Case {
        const char* name;
        std::string couponType, couponDetail, title, prizeLevel;
    };
    // Short and wide values are mixed, since a short one could drift to either side while a wide
    // one comes close to both limits.
    const std::vector<Case> cases = {
        {"discount 8.5", "2", "8.5", "", ""},
        {"discount 9", "2", "9", "", ""},
        {"lottery", "4", "", "幸运抽奖", "1"},
        {"goods of four characters", "3", "可乐一瓶", "", ""},
        {"voucher of 100", "1", "100", "", ""},
    };
    auto cell = std::make_shared<MCUsableCouponCell>(UITableViewCellStyle::Default, "MCUsableCouponCell");
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        auto c = coupon(tc.couponType, "1", "1", "1", "1");
        c->couponDetail = tc.couponDetail;
        c->title = tc.title;
        c->prizeLevel = tc.prizeLevel;
        auto frame = MCCheckCouponFrame::frameWithCellWidth(375);
        frame->setInfo(c);
        cell->setDataFrame(frame);
        const auto [left, right] = inkAcross(*cell->content());
        ASSERT_LT(left, right) << "the value is drawn";
        // Measured from the drawn ink and not from the label's frame, because a frame may have
        // empty room at its sides.
        EXPECT_GE(left - colouredEdgeEnd(*cell->bg()), 6) << "clear of the coloured edge";
        EXPECT_GE(frame->lineF().origin.x - right, 6) << "clear of the dashed line";
    }
}

TEST(MCUsableCouponCell, StepperStaysBetweenOneAndTheCountAndTellsTheDelegate) {
    auto cell = std::make_shared<MCUsableCouponCell>(UITableViewCellStyle::Default, "MCUsableCouponCell");
    auto frame = MCCheckCouponFrame::frameWithCellWidth(375);
    frame->setInfo(coupon("1", "1", "1", "1", "3"));
    // Only a chosen row with a count above 1 shows the stepper, so both are needed before the
    // buttons can be tapped.
    frame->isClick = true;
    frame->selectCount = 3;
    frame->type = 1;
    // No table sizes the cell here, so the cell and its content view get their frames by hand.
    cell->setFrame(CGRectMake(0, 0, 375, 134));
    cell->contentView()->setFrame(CGRectMake(0, 0, 375, 134));
    cell->setDataFrame(frame);

    cell->plusClick(); // no delegate: nothing happens
    // One below 3 would be allowed, so an unchanged 3 shows that without a delegate the stepper
    // does not move at all.
    cell->reduceClick();
    EXPECT_EQ(frame->selectCount, 3);

    UsableCouponCellRecorder recorder;
    // The cell gets a plain pointer, so the recorder has to outlive the last tap.
    cell->setDelegate(&recorder);
    uitest::tap(*cell->plusButton());
    EXPECT_EQ(frame->selectCount, 3) << "at the count already";
    // Three taps from 3 give 2, then 1, and the third stays at the lower bound of 1.
    uitest::tap(*cell->reduceButton());
    uitest::tap(*cell->reduceButton());
    uitest::tap(*cell->reduceButton());
    EXPECT_EQ(frame->selectCount, 1);
    EXPECT_EQ(cell->label()->text(), "1");
    uitest::tap(*cell->plusButton());
    EXPECT_EQ(frame->selectCount, 2);
    // Five taps but three calls: the plus at 3 and the third minus at 1 changed nothing and were
    // not reported. The 1 in each pair is the type set on the frame.
    EXPECT_EQ((std::vector<std::pair<char, std::int32_t>>{{'-', 1}, {'-', 1}, {'+', 1}}), recorder.calls);
}

} // namespace
