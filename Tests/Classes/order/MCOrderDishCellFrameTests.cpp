// The dish rows of the order detail: texts, colours, rectangles and heights
// of the precomputed frame for a table of lines (kinds, attributes, side
// dishes, set meals, side dishes added later, cancelled lines, long names),
// the cell that copies a frame (also when reused), and the section header.

#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/order/MCOrderDishCell.h"
#include "Classes/order/MCOrderDishCellFrame.h"
#include "Classes/order/MCOrderDishHeader.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Total width handed to the frames in most checks below. With 375 the name column is at most 205
// wide (375 - 170), the count sits at x 230 and the price at x 285.
constexpr double kWidth = 375;

using LinePtr = std::shared_ptr<MCOrderDetailDishList>;

// Builds one order line. The same price goes into both price fields, and passing nullopt leaves
// both absent. An empty attr leaves attrCombo unset, so a line without attributes differs from one
// holding an empty text.
LinePtr dishLine(const std::string& name, NSInteger num, std::optional<NSNumber> msp = NSNumber(1000),
             const std::string& attr = "", NSInteger groupType = 0) {
    auto d = std::make_shared<MCOrderDetailDishList>();
    d->dishName = name;
    d->num = num;
    d->groupType = groupType;
    d->mainAndCurrentSubPrice = msp;
    d->dishPriceByFen = msp;
    if (!attr.empty()) d->attrCombo = attr;
    return d;
}

// Makes a frame for kWidth and fills it from the line. The cancelled flag is given both through
// the setter and as an argument of setDish, so the two can't disagree within a case.
std::shared_ptr<MCOrderDishCellFrame> frameFor(const LinePtr& d, bool cancelled = false) {
    auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDishCellFrame>(kWidth);
    f->setIsCancelDish(cancelled);
    f->setDish(d, cancelled);
    return f;
}

// A null on either side gives false, so two missing colours don't count as equal and a colour that
// was never set fails the check.
bool sameColor(const UIColorPtr& a, const UIColorPtr& b) { return a && b && a->isEqual(*b); }
UIColorPtr black(double alpha) { return UIColor::colorWithRed(0, 0, 0, alpha); }

// Uses the non-fatal EXPECT form, so one wrong rectangle reports all of its differing sides at
// once.
void expectRect(const CGRect& r, double x, double y, double w, double h) {
    EXPECT_DOUBLE_EQ(r.origin.x, x);
    EXPECT_DOUBLE_EQ(r.origin.y, y);
    EXPECT_DOUBLE_EQ(r.size.width, w);
    EXPECT_DOUBLE_EQ(r.size.height, h);
}

// The size the text system's layout gives a text wrapped within a width.
CGSize wrappedByLayout(const std::string& text, double size, double width) {
    // The height limit of 1e7 is in effect unbounded, so only the width makes the text wrap and
    // the returned height covers all of its lines.
    NSTextAttributes a;
    a.font = UIFont::systemFontOfSize(size);
    return kt_sizeWithMaxSize(text, CGSize{width, 1e7}, a);
}

// Height of a single line at a point size, measured from a short sample text. It serves as the
// unit for the row heights expected below.
double oneLine(double size) { return kt_sizeWithFont("配菜", UIFont::systemFontOfSize(size)).height; }

// One run of the name block: its text, point size and colour alpha.
struct Run {
    std::string text;
    double size;
    double alpha;
};

// Flattens an attributed string into comparable runs. Ranges count UTF-16 units while std::string
// counts bytes: 沙茶面 is 3 units but 9 bytes in UTF-8, so a plain substr would cut at the wrong
// place. A missing font gives size 0 and a missing colour gives alpha -1, values no expected run
// uses.
std::vector<Run> runsOf(const NSAttributedString& s) {
    std::vector<Run> out;
    for (const auto& r : s.runs())
        out.push_back({utf16Substring(s.string(), r.range), r.attributes.font ? r.attributes.font->pointSize() : 0,
                       r.attributes.foregroundColor ? r.attributes.foregroundColor->alpha() : -1});
    return out;
}

// One row of the table: how to build the line, then what its frame must hold. The line comes from
// a function, so it is built only when its case runs. An empty side means no side text at all,
// which is not the same as an empty string. The default of twoLineName lets ordinary rows leave it
// out.
struct RowCase {
    const char* name;
    std::function<LinePtr()> make;
    bool cancelled;
    std::vector<Run> nameRuns;
    std::string count, price;
    std::optional<std::string> side;
    bool twoLineName = false;
};

TEST(MCOrderDishCellFrameTest, RowsOfEveryKind) {
    const std::vector<RowCase> cases = {
        {"dish with two attribute values, no tag",
         [] { return dishLine("沙茶面", 2, NSNumber(2900), "大份|微辣"); }, false,
         {{"沙茶面", 15, 0.95}, {"（大份|微辣）", 13, 0.95}}, "x2", "¥29.00", std::nullopt},
        {"staple with attributes and its tag", [] { return dishLine("米饭", 1, NSNumber(200), "小碗|香米", 1); }, false,
         {{"米饭", 15, 0.95}, {"（小碗|香米）", 13, 0.95}, {"[主食]", 12, 0.56}}, "x1", "¥2.00", std::nullopt},
        {"seat fee", [] { return dishLine("餐位费", 4, NSNumber(200), "", 2); }, false,
         {{"餐位费", 15, 0.95}, {"[餐位]", 12, 0.56}}, "x4", "¥2.00", std::nullopt},
        {"tableware", [] { return dishLine("餐具", 3, NSNumber(100), "", 4); }, false,
         {{"餐具", 15, 0.95}, {"[餐具]", 12, 0.56}}, "x3", "¥1.00", std::nullopt},
        {"featured dish has no tag", [] { return dishLine("招牌鸭", 1, NSNumber(6800), "", 3); }, false,
         {{"招牌鸭", 15, 0.95}}, "x1", "¥68.00", std::nullopt},
        {"cancelled: grey name, counts unchanged", [] { return dishLine("海蛎煎", 3, NSNumber(2800), "脆"); }, true,
         {{"海蛎煎", 15, 0.56}, {"（脆）", 13, 0.56}}, "x3", "¥28.00", std::nullopt},
        {"side dishes sorted by name under the dish; the unit price with them, not times the count",
         [] {
             auto d = dishLine("沙茶面", 2, NSNumber(3700));
             // Given as 加大肠, 加卤蛋 but expected the other way round, which matches code point order:
             // 卤 is U+5364 and 大 is U+5927. A count of 1 gets no suffix, a count of 2 gets x2. The
             // price stays ¥37.00 for 3700 fen although two are ordered.
             d->subDishList = MCOrderDetailDishListArray{dishLine("加大肠", 2, NSNumber(800)), dishLine("加卤蛋", 1, NSNumber(300))};
             return d;
         },
         false, {{"沙茶面", 15, 0.95}}, "x2", "¥37.00", std::string("加卤蛋 加大肠x2")},
        {"cancelled section still shows the ordered side counts",
         [] {
             auto d = dishLine("沙茶面", 1, NSNumber(2100));
             auto egg = dishLine("加卤蛋", 2, NSNumber(300));
             // A cancelled count of 0 beside an ordered count of 2. The expected x2 shows that the
             // side text takes num even when the row belongs to the cancelled section.
             egg->cancellNum = 0;
             d->subDishList = MCOrderDetailDishListArray{egg};
             return d;
         },
         true, {{"沙茶面", 15, 0.56}}, "x1", "¥21.00", std::string("加卤蛋x2")},
        {"set meal lists its members",
         [] {
             auto d = dishLine("双人套餐", 1, NSNumber(12800));
             // With dishType 1 the side text comes from setMealDishList. The next case fills
             // subDishList instead and expects no side text.
             d->dishType = 1;
             d->setMealDishList = MCOrderDetailDishListArray{dishLine("海蛎煎", 1, NSNumber(0)), dishLine("米饭", 2, NSNumber(0))};
             return d;
         },
         false, {{"双人套餐", 15, 0.95}}, "x1", "¥128.00", std::string("海蛎煎 米饭x2")},
        {"set meal without members: no side text (its side dishes are not shown)",
         [] {
             auto d = dishLine("空套餐", 1, NSNumber(100));
             d->dishType = 1;
             d->subDishList = MCOrderDetailDishListArray{dishLine("配", 1)};
             return d;
         },
         false, {{"空套餐", 15, 0.95}}, "x1", "¥1.00", std::nullopt},
        {"the price is the whole fen of mainAndCurrentSubPrice", [] { return dishLine("面", 1, NSNumber(*NSDecimalNumber::fromString("2900.7"))); },
         false, {{"面", 15, 0.95}}, "x1", "¥29.00", std::nullopt},
        {"no price, no name: still one line high for the count and price", [] {
             auto d = dishLine("", 0, std::nullopt);
             // The helper stores even an empty name, so the reset is needed to make the name truly
             // absent. The frame must still supply a name string, only one without runs.
             d->dishName.reset();
             return d;
         },
         false, {}, "x0", "¥0.00", std::nullopt},
        {"side dish added later: its name over its main dish's name and attributes",
         [] {
             // The static pointer keeps the main dish alive after the function returns, whether or
             // not the side dish itself holds on to it. It is assigned in a separate statement
             // because a static initializer would run only on the first call.
             static LinePtr parent;
             parent = dishLine("沙茶面", 1, NSNumber(2100), "大份|微辣");
             auto side = dishLine("加大肠", 2, NSNumber(800));
             side->orderDishListId = "L1";
             side->parentDishList = parent;
             return side;
         },
         false, {{"配菜: 加大肠\n", 15, 0.95}, {"沙茶面", 13, 0.56}, {"（大份|微辣）", 12, 0.56}}, "x2", "¥8.00",
         std::nullopt, true},
    };
    const double line15 = oneLine(15);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto f = frameFor(c.make(), c.cancelled);
        // The pointer is dereferenced next, so a missing name must stop here. A failing ASSERT
        // leaves the whole test, which means the remaining cases are not run either.
        ASSERT_TRUE(f->fDishName());
        const auto runs = runsOf(*f->fDishName());
        // The counts must agree before the loop, since it indexes both vectors with the same i.
        ASSERT_EQ(runs.size(), c.nameRuns.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.nameRuns[i].text);
            EXPECT_EQ(runs[i].size, c.nameRuns[i].size);
            EXPECT_NEAR(runs[i].alpha, c.nameRuns[i].alpha, 1e-9);
        }
        EXPECT_EQ(f->fDishCount(), c.count);
        // Amounts are in fen and shown with two decimals. The case with 2900.7 expects ¥29.00: the
        // fraction of a fen is dropped, where rounding up to 2901 would show ¥29.01.
        EXPECT_EQ(f->fDishPrice(), c.price);
        EXPECT_EQ(f->fSubDish(), c.side);

        const CGRect& n = f->dishNameFrame();
        const double h = n.size.height;
        if (c.twoLineName) {
            // One and a half lines is a threshold that a single line can't reach, so this proves
            // that the line break in the name took effect before the exact size is compared.
            EXPECT_GT(h, 1.5 * line15);
            // The two-line block measures as the text system lays it out.
            const CGSize laidOut = wrappedByLayout(f->fDishName()->string(), 15, kWidth - 170);
            // The expected size comes from the plain string measured at 15 points throughout,
            // although the runs of the second line are 13 and 12 points. Measuring by the smaller
            // fonts would give a different block.
            EXPECT_DOUBLE_EQ(h, laidOut.height);
            EXPECT_DOUBLE_EQ(n.size.width, laidOut.width);
        } else {
            // Smaller attribute and tag runs don't change the height, and neither does an empty
            // name: the row stays one 15 point line high.
            EXPECT_DOUBLE_EQ(h, line15);
        }
        EXPECT_DOUBLE_EQ(n.origin.x, 10);
        EXPECT_DOUBLE_EQ(n.origin.y, 0);
        // A nameless line may have width 0, so the bound drops to -1 for it. A line with a name
        // must have a real width.
        EXPECT_GT(n.size.width, c.nameRuns.empty() ? -1 : 0);
        EXPECT_LE(n.size.width, kWidth - 170);
        // Price and count take the height of the name block, whatever their own text needs. At 375
        // the name ends at 215 or before, the count spans 230 to 265 and the price 285 to 360, so
        // the columns don't overlap.
        expectRect(f->dishPriceFrame(), kWidth - 90, 0, 75, h);
        expectRect(f->dishCountFrame(), kWidth - 145, 0, 35, h);
        // The strike rectangle is computed for running lines as well. Whether it is seen is
        // decided in the cell, not by its size.
        expectRect(f->cancelLineFrame(), 20, h / 2, kWidth - 40, 1);
        const CGRect& s = f->subDishFrame();
        EXPECT_DOUBLE_EQ(s.origin.x, 25);
        // The side block keeps its origin 5 below the name even when it has no text; only its size
        // becomes zero.
        EXPECT_DOUBLE_EQ(s.origin.y, h + 5);
        if (c.side) {
            EXPECT_DOUBLE_EQ(s.size.height, oneLine(13));
            EXPECT_GT(s.size.width, 0);
            EXPECT_EQ(s.size, wrappedByLayout(*c.side, 13, kWidth - 50));
        } else {
            EXPECT_DOUBLE_EQ(s.size.width, 0);
            EXPECT_DOUBLE_EQ(s.size.height, 0);
        }
        // Both gaps of 5 remain when there is no side text, so the separator then lies 10 below
        // the name. Its thickness of 0.5 brings the total to h + side height + 10.5, the height
        // checked next.
        expectRect(f->showSeparatorLineFrame(), 15, h + 5 + s.size.height + 5, kWidth - 20, 0.5);
        EXPECT_DOUBLE_EQ(f->height(), h + s.size.height + 10.5);
        EXPECT_DOUBLE_EQ(f->contentSize.width, kWidth);
    }
}

TEST(MCOrderDishCellFrameTest, LongNamesAreCutAndLongSideTextsWrap) {
    // Forty wide letters alone overflow the 205 point column, so the name must be cut at the
    // column width. The height check below still expects a single line for it.
    auto d = dishLine(std::string(40, 'W') + "特别长的菜名特别长的菜名", 1);
    MCOrderDetailDishListArray sides;
    for (int i = 0; i < 12; ++i) sides.push_back(dishLine("配菜名字" + std::to_string(i), 2));
    d->subDishList = sides;
    const auto f = frameFor(d);
    EXPECT_DOUBLE_EQ(f->dishNameFrame().size.width, kWidth - 170);
    EXPECT_LE(f->subDishFrame().size.width, kWidth - 50);
    // More than two lines means the twelve side dishes wrap to at least three, and the row height
    // has to grow by all of them.
    EXPECT_GT(f->subDishFrame().size.height, 2 * oneLine(13));
    EXPECT_DOUBLE_EQ(f->height(), oneLine(15) + f->subDishFrame().size.height + 10.5);
    EXPECT_EQ(f->subDishFrame().size, wrappedByLayout(*f->fSubDish(), 13, kWidth - 50));

    // Side dishes added later, under a main dish without a name and under
    // one whose name and attributes are longer than the name column.
    for (const std::string& parentName : {std::string(), std::string("招牌沙茶面加料特别版本") + std::string(30, 'M')}) {
        SCOPED_TRACE(parentName);
        auto parent = dishLine(parentName, 1, NSNumber(100), parentName.empty() ? "" : "大份|微辣|加辣|加葱|加香菜");
        // The empty loop value stands for a main dish with neither name nor attributes: the helper
        // already left attrCombo unset, and the reset removes the empty name.
        if (parentName.empty()) parent->dishName.reset();
        auto side = dishLine("加大肠", 1, NSNumber(800));
        side->parentDishList = parent;
        const auto sf = frameFor(side);
        const CGSize laidOut = wrappedByLayout(sf->fDishName()->string(), 15, kWidth - 170);
        EXPECT_DOUBLE_EQ(sf->dishNameFrame().size.height, laidOut.height);
        // The expected width is capped at the column, so the check also holds if the layout
        // reports a width beyond its limit.
        EXPECT_DOUBLE_EQ(sf->dishNameFrame().size.width, std::min(laidOut.width, kWidth - 170));
    }

    // The frame is made for its own width.
    auto narrow = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDishCellFrame>(320);
    // The same line in a 320 wide frame: the name gets 150, the price starts at 320 - 90 = 230,
    // and the side text has 270 instead of 325, so it needs more height.
    narrow->setDish(d);
    EXPECT_DOUBLE_EQ(narrow->dishNameFrame().size.width, 320 - 170);
    expectRect(narrow->dishPriceFrame(), 230, 0, 75, oneLine(15));
    EXPECT_GT(narrow->subDishFrame().size.height, f->subDishFrame().size.height);
}

TEST(MCOrderDishCellTest, CopiesTheFrameAndIsReusable) {
    UITableView table(CGRectMake(0, 0, kWidth, 600));
    auto cell = MCOrderDishCell::cellWithTableView(table);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "MCOrderDishCell");

    auto withSides = dishLine("沙茶面", 2, NSNumber(3700), "大份");
    withSides->subDishList = MCOrderDetailDishListArray{dishLine("加卤蛋", 1, NSNumber(300))};
    const auto cancelled = frameFor(withSides, true);
    // The separator is a flag of the frame, set here before the frame is given to the cell, which
    // shows or hides its bottom line accordingly.
    cancelled->setShowSeparatorLine(true);
    cell->setFrameData(cancelled);
    // Compares pointers: the cell keeps the very frame it was given, while its labels take over
    // the texts and rectangles.
    EXPECT_EQ(cell->frameData(), cancelled);
    EXPECT_EQ(cell->dishNameLabel()->attributedText()->string(), "沙茶面（大份）");
    // Zero means no limit on lines, which the two-line name of a side dish added later depends on.
    EXPECT_EQ(cell->dishNameLabel()->numberOfLines(), 0);
    EXPECT_EQ(cell->dishNameLabel()->frame(), cancelled->dishNameFrame());
    EXPECT_EQ(cell->dishCountLabel()->text(), "x2");
    EXPECT_EQ(cell->dishCountLabel()->frame(), cancelled->dishCountFrame());
    EXPECT_EQ(cell->dishCountLabel()->textAlignment(), NSTextAlignment::Right);
    EXPECT_EQ(cell->dishPriceLabel()->text(), "¥37.00");
    EXPECT_EQ(cell->dishPriceLabel()->frame(), cancelled->dishPriceFrame());
    EXPECT_EQ(cell->subDishLabel()->text(), "加卤蛋");
    EXPECT_EQ(cell->subDishLabel()->frame(), cancelled->subDishFrame());
    EXPECT_FALSE(cell->cancelLine()->isHidden());
    EXPECT_EQ(cell->cancelLine()->frame(), cancelled->cancelLineFrame());
    EXPECT_TRUE(sameColor(cell->cancelLine()->backgroundColor(), UIColor::lightGrayColor()));
    EXPECT_FALSE(cell->bottomLine()->isHidden());
    EXPECT_EQ(cell->bottomLine()->frame(), cancelled->showSeparatorLineFrame());
    EXPECT_TRUE(sameColor(cell->bottomLine()->backgroundColor(),
                          UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 0.6)));
    EXPECT_EQ(cell->wrapperView()->frame(), CGRectMake(0, 0, kWidth, cancelled->height()));
    EXPECT_TRUE(sameColor(cell->wrapperView()->backgroundColor(), UIColor::whiteColor()));

    // Reused for a plain running line: no strike, no separator, no side text.
    const auto plain = frameFor(dishLine("米饭", 1, NSNumber(200), "", 1));
    // The second frame differs in everything optional, so each thing the first one turned on has
    // to be undone. A setter that acted only on present values would leave 加卤蛋, the strike and the
    // separator on the reused cell.
    cell->setFrameData(plain);
    EXPECT_EQ(cell->dishNameLabel()->attributedText()->string(), "米饭[主食]");
    EXPECT_TRUE(cell->cancelLine()->isHidden());
    EXPECT_TRUE(cell->bottomLine()->isHidden());
    // The text must be absent again, not merely squeezed into a rectangle without height.
    EXPECT_FALSE(cell->subDishLabel()->text().has_value());
    EXPECT_EQ(cell->subDishLabel()->frame().size.height, 0);
    EXPECT_EQ(cell->wrapperView()->frame().size.height, plain->height());
}

TEST(MCOrderDishHeaderTest, TitleSubtitleAndTopLine) {
    UITableView table(CGRectMake(0, 0, kWidth, 600));
    auto header = MCOrderDishHeader::viewWithTableView(table);
    EXPECT_NE(header, MCOrderDishHeader::viewWithTableView(table)); // always a new one
    EXPECT_EQ(header->reuseIdentifier(), "MCOrderDishHeader");
    header->headerLabel()->setText(std::string("菜品"));
    header->subTitleLabel()->setText(std::string("共3份"));
    header->setFrame(CGRectMake(0, 0, kWidth, 30));
    // Forces the layout pass now, because the rectangles below are read straight after the size is
    // set.
    header->layoutIfNeeded();
    // Half of 375 is 187.5, so the title spans 10 to 182.5 and the subtitle goes on from there to
    // 355. Both are 0.5 lower than the header's height of 30.
    expectRect(header->headerLabel()->frame(), 10, 0, kWidth / 2 - 15, 29.5);
    expectRect(header->subTitleLabel()->frame(), kWidth / 2 - 5, 0, kWidth / 2 - 15, 29.5);
    expectRect(header->topLine()->frame(), 0, 0, kWidth, 0.5);
    EXPECT_EQ(header->subTitleLabel()->textAlignment(), NSTextAlignment::Right);
    EXPECT_TRUE(sameColor(header->subTitleLabel()->textColor(),
                          UIColor::colorWithRed(217 / 255.0, 54 / 255.0, 69 / 255.0, 1)));
    EXPECT_TRUE(sameColor(header->headerLabel()->textColor(), black(0.56)));
    // The line starts hidden although its rectangle is already laid out, so showing it needs
    // nothing but the flag.
    EXPECT_TRUE(header->topLine()->isHidden());
    header->setShowTopLine(true);
    EXPECT_FALSE(header->topLine()->isHidden());
    header->setShowTopLine(false);
    EXPECT_TRUE(header->topLine()->isHidden());
}

} // namespace
