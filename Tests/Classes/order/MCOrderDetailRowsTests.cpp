// The order detail's header, time and remark rows: texts by status and pay
// state, the desk / diner / phone arrangements, counts from the block list,
// the rectangles and heights, and the cells applying a frame.

#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/order/MCOrderBlock.h"
#include "Classes/order/MCOrderDetailInfoCell.h"
#include "Classes/order/MCOrderDetailInfoCellFrame.h"
#include "Classes/order/MCOrderDetailTimeCellFrame.h"
#include "Classes/order/MCOrderRemarkCell.h"
#include "Classes/order/MCOrderRemarkCellFrame.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Feeds hand-built orders to the three row frames and checks the texts and rectangles they
// compute, then hands finished frames to the cells and reads back what their views show. A frame
// is made for a content width of 375 and computes when it gets its order, so its getters are read
// after setOrderInfo. Expected positions are mostly built from neighbouring rectangles or from
// text measured with the frame's own font, which keeps the checks independent of the host's font
// metrics. The order helper fills in a different time for each stage, so a wrong choice of field
// shows up as a wrong text.
constexpr double W = 375;

// Desk, remark, blocks and dish lines stay unset, so a test adds just what it is about. The
// default pay flag "03" is an unpaid order.
std::shared_ptr<MCOrderInfo> orderWithPayState(const std::string& status, const std::string& payFlag = "03") {
    auto o = std::make_shared<MCOrderInfo>();
    o->orderId = "201612140001";
    o->orderNo = "20161214110001";
    o->status = status;
    o->payFlag = payFlag;
    o->userPhone = "13912345678";
    o->receiveOrderTime = "2016-12-13 11:32:05";
    o->userClickSeatedTime = "2016-12-13 11:40:00";
    o->arrivedTime = "2016-12-13 11:45:30";
    o->leaveShopTime = "2016-12-13 13:02:11";
    o->updateTime = "2016-12-13 13:05:00";
    o->operator_ = "1";
    return o;
}

std::shared_ptr<MCOrderBlock> countBlock(const std::string& name, NSUInteger count) {
    auto b = std::make_shared<MCOrderBlock>();
    b->blockName = name;
    b->blockCount = count;
    return b;
}

// The order is shared, not copied: setOrderInfo writes to it (the phone loses its blanks), and the
// caller sees that. The flag test marks the printer sample.
std::shared_ptr<MCOrderDetailInfoCellFrame> info(const std::shared_ptr<MCOrderInfo>& o, bool test = false) {
    auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDetailInfoCellFrame>(W);
    f->setOrderInfo(o, test);
    return f;
}
std::shared_ptr<MCOrderDetailTimeCellFrame> times(const std::shared_ptr<MCOrderInfo>& o) {
    auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDetailTimeCellFrame>(W);
    f->setOrderInfo(o);
    return f;
}
double maxY(const CGRect& r) { return r.origin.y + r.size.height; }
double maxX(const CGRect& r) { return r.origin.x + r.size.width; }

// ---- header row ----

TEST(MCOrderDetailInfoCellFrameTest, TextsByStatus) {
    // The optionals keep two outcomes apart: no text at all (nullopt) and a text that is there but
    // empty.
    struct Case {
        std::string status;
        std::optional<std::string> time, right;
        bool bottom;
    };
    // The status picks the time field: "00" received, "01" seat clicked, "05" arrived, "06" left,
    // "10" updated. For "05", 2016-12-13 11:45:30 becomes 12-13 11:45, the seconds cut and not
    // rounded. The unlisted status "07" gives an empty text and still keeps its bottom row.
    const std::vector<Case> cases = {
        {"00", "12-13 11:32", "入座", true},  {"01", "12-13 11:40", "入座", true},
        {"05", "12-13 11:45", "离店", true},  {"06", "12-13 13:02", std::nullopt, false},
        {"10", "12-13 13:05", std::nullopt, false}, {"07", "", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        auto f = info(orderWithPayState(c.status));
        EXPECT_EQ(f->fTimeTitleText(), c.time);
        EXPECT_EQ(f->fRightBtnTitleText(), c.right);
        EXPECT_EQ(f->showBottomGroup(), c.bottom);
        // Without the bottom row there is no pay state either, so the time moves up from 40 to 15.
        EXPECT_EQ(f->timeLabelFrame().origin.y, c.bottom ? 40 : 15);
        // The width follows the bottom row, not the title: "07" has no right title and its button
        // is still 70 wide.
        EXPECT_EQ(f->rightBtnFrame().size.width, c.bottom ? 70 : 0);
        EXPECT_DOUBLE_EQ(f->height(), maxY(f->bottomSeparatorLineFrame()));
    }
    // An empty stage time gives no time text at all.
    auto o = orderWithPayState("05");
    o->arrivedTime = "";
    // Absent here, unlike the unknown status "07" above, whose time text is present but empty.
    EXPECT_FALSE(info(o)->fTimeTitleText());
}

TEST(MCOrderDetailInfoCellFrameTest, PayStateAndLeftButton) {
    struct Case {
        std::string flag;
        std::optional<std::string> pay, left;
    };
    // Only "01" (paid) takes the collect button away. The unknown flag "09" has no pay text but
    // still offers 收款. The status stays "05" so that the bottom row is there and the pay flag
    // alone decides.
    for (const Case& c : {Case{"01", "已付清", std::nullopt}, Case{"02", "加菜未支付", "收款"},
                          Case{"03", "未支付", "收款"}, Case{"09", std::nullopt, "收款"}}) {
        SCOPED_TRACE(c.flag);
        auto f = info(orderWithPayState("05", c.flag));
        EXPECT_EQ(f->fPayStatusTitleText(), c.pay);
        EXPECT_EQ(f->fLeftBtnTitleText(), c.left);
        EXPECT_EQ(f->leftBtnFrame().size.width, c.left ? 70 : 0);
        const double pw = c.pay ? kt_sizeWithFont(*c.pay, MCOrderDetailInfoCellFrame::boldFont()).width : 0;
        // The label is aligned to the right with a margin of 10; with no pay text its width is 0
        // and x is 375 - 10 - 0 = 365.
        EXPECT_DOUBLE_EQ(f->payStatusFrame().origin.x, W - 10 - pw);
    }
}

TEST(MCOrderDetailInfoCellFrameTest, DeskDinerAndPhoneArrangements) {
    // A desk: the desk is the title, the diner a band of 50 between the lines
    // with the phone right of it; blanks are removed from the stored phone.
    auto withDesk = orderWithPayState("05");
    withDesk->deskNo = "8";
    withDesk->deskType = "2";
    withDesk->userPhone = "139 1234 5678";
    auto f = info(withDesk);
    // The order passed in is itself changed, so whatever else holds it reads the phone without
    // blanks from here on.
    EXPECT_EQ(withDesk->userPhone, "13912345678");
    EXPECT_EQ(f->fMainTitleText(), "大厅 - 8");
    EXPECT_EQ(f->fSubTitleText(), "顾客 139 1234 5678"); // the diner line is made before the blanks go
    EXPECT_EQ(f->subLabelFrame().size.height, 50);
    EXPECT_EQ(f->subLabelFrame().origin.y, maxY(f->midSeparatorLineFrame()));
    EXPECT_EQ(f->midSeparatorLine2Frame().origin.y, maxY(f->subLabelFrame()));
    EXPECT_EQ(f->phoneBtnFrame(), CGRectMake(maxX(f->subLabelFrame()) + 10, f->subLabelFrame().origin.y, 25, 50));
    // The bottom row's buttons hang from the second line, so a change in the band's height moves
    // them too.
    EXPECT_DOUBLE_EQ(f->rightBtnFrame().origin.y, maxY(f->midSeparatorLine2Frame()) + 7.5);

    // No desk: the diner is the title with the phone beside it, no band.
    auto noDesk = orderWithPayState("00");
    f = info(noDesk);
    // A phone stored without blanks is grouped 3-4-4 with dashes; the one above, stored with
    // blanks, was shown with them.
    EXPECT_EQ(f->fMainTitleText(), "顾客 139-1234-5678");
    EXPECT_EQ(f->fSubTitleText(), "");
    EXPECT_EQ(f->phoneBtnFrame(), CGRectMake(maxX(f->mainLabelFrame()) + 10, 15, 25, 25));
    EXPECT_EQ(f->subLabelFrame().size.height, 0);
    // The empty band has no height, so the second line moves up to where the band would start.
    EXPECT_EQ(f->midSeparatorLine2Frame().origin.y, f->subLabelFrame().origin.y);

    // No phone: the order number stands for the diner; no phone button.
    auto noPhone = orderWithPayState("05");
    noPhone->deskNo = "8";
    noPhone->deskType = "2";
    // Only blanks: once they are removed nothing is left, and the phone counts as missing.
    noPhone->userPhone = "  ";
    f = info(noPhone);
    EXPECT_EQ(noPhone->userPhone, "");
    // The number shown is orderNo, not orderId; the helper gives them different values so that a
    // mix-up fails.
    EXPECT_EQ(f->fSubTitleText(), "订单号：20161214110001");
    EXPECT_EQ(f->phoneBtnFrame().size.width, 0);
    EXPECT_EQ(f->phoneBtnFrame().size.height, 0);
}

TEST(MCOrderDetailInfoCellFrameTest, CountsFromBlocksAndAmount) {
    struct Case {
        std::vector<std::shared_ptr<MCOrderBlock>> blocks;
        std::string text;
    };
    // Blocks are matched by name, and 饮料 is ignored. A missing staple count leaves its separator
    // behind, hence the two blanks in the third text and at the end of the fourth. A repeated name
    // replaces the earlier count: 3 then 5 gives 5, not 8.
    const std::vector<Case> cases = {
        {{countBlock("菜品", 3), countBlock("主食", 2), countBlock("餐位", 4)}, "3道菜 2份主食 4份餐位"},
        {{countBlock("餐位", 4)}, "4份餐位"},
        {{countBlock("菜品", 3), countBlock("餐位", 4)}, "3道菜  4份餐位"},
        {{countBlock("菜品", 3), countBlock("饮料", 9), countBlock("菜品", 5)}, "5道菜  "},
    };
    for (const Case& c : cases) {
        auto o = orderWithPayState("05");
        o->block = c.blocks;
        EXPECT_EQ(info(o)->fCountTitleText(), c.text);
    }
    // Without blocks: the portions of the order's lines; the amount in yuan.
    auto o = orderWithPayState("05");
    auto line = [](NSInteger num, long long fen) {
        auto d = std::make_shared<MCOrderDetailDishList>();
        d->num = num;
        d->dishPriceByFen = NSNumber(fen);
        return d;
    };
    // The price is per portion: 2 × 1250 + 1 × 6900 = 9400 fen, shown as ¥94.00. The count adds up
    // portions, 2 + 1 = 3, not lines.
    o->dishList = MCOrderDetailDishListArray{line(2, 1250), line(1, 6900)};
    auto f = info(o);
    EXPECT_EQ(f->fCountTitleText(), "3道菜");
    EXPECT_EQ(f->fPriceTitleText(), "¥94.00");
    EXPECT_DOUBLE_EQ(f->priceLabelFrame().origin.x, maxX(f->countLabelFrame()) + 10);
    EXPECT_DOUBLE_EQ(f->iconImageFrame().size.height, maxY(f->countLabelFrame()) - 15);
}

TEST(MCOrderDetailInfoCellFrameTest, PrinterSampleHasNoBottomRow) {
    // Status "05" with pay flag "02" would normally show a pay state and both buttons, so only the
    // sample flag can be what removes them.
    auto f = info(orderWithPayState("05", "02"), true);
    EXPECT_FALSE(f->showBottomGroup());
    EXPECT_EQ(f->payStatusFrame(), CGRectZero);
    EXPECT_EQ(f->timeLabelFrame().origin.y, 15);
    EXPECT_EQ(f->leftBtnFrame(), CGRectZero);
}

TEST(MCOrderDetailInfoCellTest, AppliesTheFrameAndReportsButtons) {
    // The cell is given this object's address, so it is declared before the cell and outlives it.
    struct Delegate : MCMCOrderDetailInfoCellDelegate {
        std::vector<NSInteger> types;
        void orderDetailInfoCell(MCOrderDetailInfoCell&, UIButton&, NSInteger type) override { types.push_back(type); }
    } delegate;
    auto cell = std::make_shared<MCOrderDetailInfoCell>(UITableViewCellStyle::Default, "");
    cell->setDelegate(&delegate);
    auto history = info(orderWithPayState("06", "01"));
    cell->setFrameData(history);
    EXPECT_TRUE(cell->rightBtn()->isHidden());
    EXPECT_TRUE(cell->midSepartorLine2()->isHidden());
    EXPECT_TRUE(cell->midSepartorLine()->isHidden()); // no diner band and no bottom row
    EXPECT_EQ(cell->wrapperView()->frame().size.height, history->height());

    auto running = orderWithPayState("05");
    running->deskNo = "8";
    running->deskType = "2";
    auto f = info(running);
    // The same cell takes a second frame, as a reused table row does, so what the finished order
    // hid has to be shown again.
    cell->setFrameData(f);
    EXPECT_FALSE(cell->rightBtn()->isHidden());
    EXPECT_EQ(cell->titleLabelMain()->textValue(), "大厅 - 8");
    EXPECT_EQ(cell->timeLabel()->textValue(), "12-13 11:45");
    EXPECT_EQ(cell->leftBtn()->frame(), f->leftBtnFrame());
    for (UIButton* b : {cell->phoneBtn(), cell->rightBtn(), cell->leftBtn()})
        b->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // The codes belong to the buttons: phone 1, right 2, left 3.
    EXPECT_EQ(delegate.types, (std::vector<NSInteger>{1, 2, 3}));
}

// ---- time row ----

TEST(MCOrderDetailTimeCellFrameTest, LinesByStatus) {
    using Opt = std::optional<std::string>;
    struct Case {
        std::string status;
        Opt seated, ended;
    };
    // The seated line uses the seat click (11:40) at "01" and the arrival (11:45) from "05" on.
    // The last line changes both title and field: the leaving time for "06", the update time for
    // "10".
    const std::vector<Case> cases = {
        {"00", std::nullopt, std::nullopt},
        {"01", "入座时间：2016-12-13 11:40", std::nullopt},
        {"05", "入座时间：2016-12-13 11:45", std::nullopt},
        {"06", "入座时间：2016-12-13 11:45", "离店时间：2016-12-13 13:02"},
        {"10", "入座时间：2016-12-13 11:45", "取消时间：2016-12-13 13:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        auto f = times(orderWithPayState(c.status));
        // This row shows orderId, while the header row falls back to orderNo.
        EXPECT_EQ(f->fOrderNoStr(), "订单号码：201612140001");
        EXPECT_EQ(f->fOrderingTimeStr(), "下单时间：2016-12-13 11:32");
        EXPECT_EQ(f->finMerchantStr(), c.seated);
        EXPECT_EQ(f->fFinishTimeStr(), c.ended);
        EXPECT_EQ(f->fOrderTypeStr(), "下单方式：顾客下单");
    }
    auto o = orderWithPayState("06");
    // A missing leaving time drops the whole line, even for a finished order; a time that is too
    // short, as below, keeps its title.
    o->leaveShopTime = std::nullopt;
    o->operator_ = "0";
    o->receiveOrderTime = "2016-12-13 11:3"; // too short: the label shows nothing after its title
    auto f = times(o);
    EXPECT_FALSE(f->fFinishTimeStr());
    EXPECT_EQ(f->fOrderTypeStr(), "下单方式：服务员下单");
    EXPECT_EQ(f->fOrderingTimeStr(), "下单时间：");
}

TEST(MCOrderDetailTimeCellFrameTest, LayoutKeepsTheGapsOfTheOrderTypeLine) {
    const double h = kt_sizeWithFont("订单号码：1", MCOrderDetailTimeCellFrame::font()).height;
    // Only the number and the ordered-at lines.
    auto o = orderWithPayState("00");
    auto f = times(o);
    EXPECT_EQ(f->orderNoLabelFrame(), CGRectMake(15, 15, W - 30, h));
    EXPECT_DOUBLE_EQ(f->orderingTimeLabelFrame().origin.y, 15 + h + 15);
    EXPECT_DOUBLE_EQ(f->inMerchantLabelFrame().size.height, 0);
    // The absent seated and finish lines take neither height nor gap, so the finish frame starts
    // right at the bottom of the ordered-at line.
    EXPECT_DOUBLE_EQ(f->finishLabelFrame().origin.y, maxY(f->orderingTimeLabelFrame()));
    EXPECT_DOUBLE_EQ(f->orderTypeFrame().origin.y, maxY(f->orderingTimeLabelFrame()) + 15);
    EXPECT_DOUBLE_EQ(f->bottomLineFrame().origin.y, maxY(f->orderTypeFrame()) + 15);
    EXPECT_DOUBLE_EQ(f->height(), maxY(f->bottomLineFrame()));
    // An unknown operator: no type line, the gaps stay.
    o->operator_ = "7";
    f = times(o);
    EXPECT_FALSE(f->fOrderTypeStr());
    EXPECT_DOUBLE_EQ(f->orderTypeFrame().size.height, 0);
    // The type line has height 0 here, so the gaps of 15 above and below it add up to 30.
    EXPECT_DOUBLE_EQ(f->bottomLineFrame().origin.y, maxY(f->orderingTimeLabelFrame()) + 30);
}

// ---- remark row ----

TEST(MCOrderRemarkCellFrameTest, TextAndHeightFromTheWrapWidth) {
    auto o = orderWithPayState("05");
    auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderRemarkCellFrame>(W);
    f->setOrderInfo(o);
    EXPECT_EQ(f->fRemarkStr(), "无");
    const double one = kt_sizeWithFont("无", MCOrderRemarkCellFrame::font()).height;
    EXPECT_GE(f->height(), 26);

    auto longer = orderWithPayState("05");
    longer->remark = "少放辣，海蛎煎要脆一点，沙茶面多加一份豆芽和鱿鱼，汤底单独装，打包两份给老人带走";
    longer->servingInfo = "不要香菜";
    longer->note = "客人自带酒水";
    auto g = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderRemarkCellFrame>(W);
    g->setOrderInfo(longer);
    NSTextAttributes attributes;
    attributes.font = MCOrderRemarkCellFrame::font();
    // The text wraps at 375 - 106 = 269, with no limit on height.
    const CGSize measured = kt_sizeWithMaxSize(g->fRemarkStr(), CGSize{W - 106, std::numeric_limits<double>::max()},
                                               attributes);
    EXPECT_GT(measured.height, 2 * one);
    // The 26 is 0.5 above the button, 25 of padding inside it and 0.5 left for the bottom line.
    EXPECT_DOUBLE_EQ(g->height(), measured.height + 26);
    EXPECT_EQ(g->remarkBtnFrame(), CGRectMake(0, 0.5, W, measured.height + 25));
    EXPECT_DOUBLE_EQ(g->bottomLineFrame().origin.y, 0.5 + measured.height + 25);

    // The cell wraps the subtitle at the width the frame measured with.
    auto cell = std::make_shared<MCOrderRemarkCell>(UITableViewCellStyle::Default, MCOrderRemarkCell::kReuseIdentifier);
    cell->setFrame(CGRectMake(0, 0, W, g->height()));
    cell->setFrameData(g);
    // The cell is in no window, so layout is forced before the label's width is read.
    cell->remarkBtn()->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell->remarkBtn()->subTitleLabel()->frame().size.width, W - 106);
    EXPECT_EQ(cell->remarkBtn()->subTitleLabel()->textValue(), g->fRemarkStr());
    // With its touches off, the button lets a tap through to the row, whose selection opens the
    // remarks.
    EXPECT_FALSE(cell->remarkBtn()->isUserInteractionEnabled());
}

} // namespace
