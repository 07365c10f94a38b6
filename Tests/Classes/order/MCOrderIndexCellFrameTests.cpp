// The order cell's precomputed frame: which texts, buttons, notice and badge
// an order gets by status, pay state, price change and print marks; the
// widths and places of the head lines, buttons and body; the heights; and the
// cell that copies a frame (also after reuse).

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCCompanyFunction.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/order/MCOrderIndexCell.h"
#include "Classes/order/MCOrderIndexCellFrame.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds order records, lets MCOrderIndexCellFrame turn each into finished texts, images, colours
// and rectangles, and compares those with expected values; the last tests hand such frames to a
// cell. The frame also depends on the signed-in account, which setStore saves as shared state, so
// a test has to call setStore before frameFor. Many rectangles are checked against their
// neighbours, with text sizes measured through the kt_ functions, so a shifted part shows as a
// broken chain. Frames are built at the width below, and distances from the right edge are taken
// from it.
constexpr double kOrderIndexCellFrameWidth = 375;

// Sets the type only; a caller that needs nested functions adds them itself.
std::shared_ptr<MCCompanyFunction> function(const std::string& type) {
    auto f = std::make_shared<MCCompanyFunction>();
    f->funType = type;
    return f;
}

// Signs a boss in with the store functions the frame reads.
void setStore(bool kitchenPrinting, bool pay) {
    // Kitchen printing is a "smallTicket" function nested in "order", while "pay" stands beside
    // "order" at the top level. Either is switched off by leaving it out of the account.
    auto account = std::make_shared<MCAccount>();
    account->loginType = MCLoginTypeBoss;
    auto order = function("order");
    if (kitchenPrinting) order->subFunction = std::vector<std::shared_ptr<MCCompanyFunction>>{function("smallTicket")};
    std::vector<std::shared_ptr<MCCompanyFunction>> functions{order, function("electronicMenu")};
    if (pay) functions.push_back(function("pay"));
    account->companyFunctionsRight = functions;
    // Later frames see the functions only once the account is saved. ASSERT_TRUE ends just this
    // helper, not the test that called it.
    ASSERT_TRUE(account->save());
}

std::shared_ptr<MCOrderDetailDishList> dish(const std::string& name, NSInteger num, const std::string& attr = "") {
    auto d = std::make_shared<MCOrderDetailDishList>();
    d->dishName = name;
    d->num = num;
    // An empty attr leaves attrCombo absent, so a plain dish appears in the summary without
    // brackets.
    if (!attr.empty()) d->attrCombo = attr;
    d->dishPriceByFen = NSNumber(1000);
    return d;
}

// A complete record of a diner's order (operator "1"), unpaid (flag "03") and already printed, so
// that a test changes only the fields it is about. The amounts are in fen and fit together: 5000 +
// 4400 = 9400, shown as ¥94.00. The times of the steps all differ, so a time text reveals which
// field it came from.
std::shared_ptr<MCOrderInfo> orderWithStatus(const std::string& status, const std::string& op = "1",
                                   const std::string& payFlag = "03") {
    auto o = std::make_shared<MCOrderInfo>();
    o->orderId = "O1";
    o->orderNo = "20161214110001";
    o->status = status;
    o->operator_ = op;
    o->payFlag = payFlag;
    o->print = "1";
    // Type "5" with number "8" is shown as "08"; type "1" with the same number gives "包间 - 8".
    o->deskType = "5";
    o->deskNo = "8";
    o->userPhone = "13912345678";
    o->summaryPriceByFen = NSNumber(9400);
    o->payAmount = NSNumber(5000);
    o->unPayAmount = NSNumber(4400);
    o->createTime = "2016-12-10 11:32:05";
    o->userClickSeatedTime = "2016-12-10 11:40:00";
    o->arrivedTime = "2016-12-10 11:45:00";
    o->leaveShopTime = "2016-12-10 12:45:00";
    o->updateTime = "2016-12-10 12:50:00";
    o->remark = "少放辣";
    o->dishList = MCOrderDetailDishListArray{dish("沙茶面", 2), dish("海蛎煎", 1)};
    return o;
}

// The keyword goes in before the order, and setOrderInfo comes last, because the tests read the
// finished texts and rectangles straight after it. The record is shared with the frame, not
// copied: a phone number with blanks is changed in the caller's own object.
std::shared_ptr<MCOrderIndexCellFrame> frameFor(const std::shared_ptr<MCOrderInfo>& o,
                                                const std::optional<std::string>& keyWord = std::nullopt) {
    auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderIndexCellFrame>(kOrderIndexCellFrameWidth);
    f->setPhoneKeyWord(keyWord);
    f->setOrderInfo(o);
    return f;
}

// Keeps an absent text apart from an empty one: an unknown status gives "", a missing button title
// "<nil>".
std::string str(const std::optional<std::string>& s) { return s.value_or("<nil>"); }
std::string str(const NSAttributedStringPtr& s) { return s ? s->string() : "<nil>"; }

// CGRect holds an origin and a size, so the far edge has to be added up before the next part can
// be placed from it.
double orderIndexCellFrameMaxY(const CGRect& r) { return r.origin.y + r.size.height; }
double orderIndexCellFrameMaxX(const CGRect& r) { return r.origin.x + r.size.width; }

class MCOrderIndexCellFrameTest : public ::testing::Test {
protected:
    // Each test starts with kitchen printing and payment on, whatever an earlier one saved; a test
    // that needs less calls setStore again. If saving fails here, GoogleTest does not run the test
    // body.
    void SetUp() override { setStore(true, true); }
};

// ---- status, pay and price-change matrix ----

struct LookCase {
    // An order described by its status, operator, pay flag, grant status and print marks, with the
    // look expected of it. Empty subPrints stands for no sub-order list, and "<nil>" for an absent
    // text.
    const char* name;
    std::string status, op, payFlag, grant, ownPrint;
    std::vector<std::string> subPrints;
    bool kitchenPrinting;
    // expected
    std::string statusText, left, right, notice;
    bool bottom, remark;
    const char* badge; // image name or nullptr
};

TEST_F(MCOrderIndexCellFrameTest, StatusPayAndPrintMatrix) {
    // A grant status of "1" or "4" overrides the status, even on a finished or cancelled order.
    // Otherwise the buttons at "05" depend on the operator: a staff order ("0") gets 加菜 and 收款,
    // while a diner's order ("1") gets 收款 when partly paid ("02") and 离店 with the other flags. An
    // unprinted mark turns 加菜 into 打印厨房单 and adds the notice, but only on a diner's order in a
    // store with kitchen printing.
    const std::vector<LookCase> cases = {
        {"waiting", "00", "1", "03", "", "0", {}, true, "未入座", "<nil>", "入座", "<nil>", true, true, "noPay"},
        {"not eating yet", "01", "1", "03", "", "0", {}, true, "未就餐", "<nil>", "入座", "<nil>", true, true, "noPay"},
        {"staff order eating", "05", "0", "01", "", "0", {"0"}, true, "就餐中", "加菜", "收款", "<nil>", true, true,
         "payAll"},
        {"diner paid, sub-order unprinted", "05", "1", "01", "", "1", {"1", "0"}, true, "就餐中", "打印厨房单", "离店",
         "未打印厨房单", true, true, "payAll"},
        {"diner paid, all printed", "05", "1", "01", "", "1", {"1"}, true, "就餐中", "加菜", "离店", "<nil>", true, true,
         "payAll"},
        {"diner partly paid", "05", "1", "02", "", "1", {}, true, "就餐中", "加菜", "收款", "<nil>", true, true,
         "noPayAll"},
        {"diner unpaid shows leave", "05", "1", "03", "", "1", {}, true, "就餐中", "加菜", "离店", "<nil>", true, true,
         "noPay"},
        {"diner unknown pay flag", "05", "1", "", "", "1", {}, true, "就餐中", "加菜", "离店", "<nil>", true, true,
         nullptr},
        {"no kitchen printing", "05", "1", "01", "", "0", {}, false, "就餐中", "加菜", "离店", "<nil>", true, true,
         "payAll"},
        {"unknown operator", "05", "7", "01", "", "0", {}, true, "就餐中", "<nil>", "<nil>", "<nil>", true, true,
         "payAll"},
        {"finished", "06", "1", "01", "", "1", {}, true, "已完成", "<nil>", "<nil>", "<nil>", false, false, nullptr},
        {"cancelled", "10", "1", "03", "", "0", {}, true, "已取消", "<nil>", "<nil>", "<nil>", false, false, nullptr},
        {"unknown status", "42", "1", "03", "", "0", {}, true, "", "<nil>", "<nil>", "<nil>", true, true, "noPay"},
        {"price change waits", "00", "1", "03", "1", "0", {}, true, "会员等待改价", "不是会员,原价支付", "改价",
         "<nil>", true, false, nullptr},
        {"price change on finished order", "06", "1", "01", "4", "1", {}, true, "会员等待改价",
         "不是会员,原价支付", "改价", "<nil>", true, false, nullptr},
        {"price change on cancelled order", "10", "1", "03", "4", "1", {}, true, "会员等待改价",
         "不是会员,原价支付", "改价", "<nil>", true, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setStore(c.kitchenPrinting, true);
        auto o = orderWithStatus(c.status, c.op, c.payFlag);
        o->grantStatus = c.grant;
        o->print = c.ownPrint;
        // An order without sub-orders keeps an absent list instead of getting an empty one.
        if (!c.subPrints.empty()) {
            std::vector<std::shared_ptr<MCOrderInfo>> subs;
            for (const auto& p : c.subPrints) {
                auto s = std::make_shared<MCOrderInfo>();
                s->print = p;
                subs.push_back(s);
            }
            o->subOrderList = subs;
        }
        auto f = frameFor(o);
        EXPECT_EQ(str(f->fStatusTitleText()), c.statusText);
        EXPECT_EQ(str(f->fLeftBtnTitleText()), c.left);
        EXPECT_EQ(str(f->fRightBtnTitleText()), c.right);
        EXPECT_EQ(str(f->fNoticeTitleText()), c.notice);
        EXPECT_EQ(f->showBottomGroup(), c.bottom);
        EXPECT_EQ(f->showRemarkBtn(), c.remark);
        // Compared as pointers, so imageNamed has to return the same object each time it is given
        // the same name.
        EXPECT_EQ(f->fPayImage(), c.badge ? UIImage::imageNamed(c.badge) : nullptr);
        if (c.notice != "<nil>") {
            EXPECT_TRUE(f->fNoticeTitleColor()->isEqual(*MCOrderIndexCellFrame::alertRedColor()));
        }
        // Without the bottom group the height ends 10 below the middle line, with it 10 below the
        // bottom line. The cell leaves this 10 free under its card.
        if (!c.bottom) {
            EXPECT_EQ(f->leftBtnFrame(), CGRectZero);
            EXPECT_EQ(f->noticeLabelFrame(), CGRectZero);
            EXPECT_EQ(f->bottomSeparatorLineFrame(), CGRectZero);
            EXPECT_DOUBLE_EQ(f->height(), orderIndexCellFrameMaxY(f->midSeparatorLineFrame()) + 10);
        } else {
            EXPECT_DOUBLE_EQ(f->height(), orderIndexCellFrameMaxY(f->bottomSeparatorLineFrame()) + 10);
        }
    }
}

// The order is at "05", but grant status "4" wins. The price reads 未下单, the amount moves behind
// the dish count, and the dish summary, payment line and remark are absent rather than empty. The
// time is createTime, 11:32, although "05" alone would show arrivedTime, 11:45.
TEST_F(MCOrderIndexCellFrameTest, PriceChangeLookTextsAndColours) {
    auto o = orderWithStatus("05", "1", "01");
    o->grantStatus = "4";
    auto f = frameFor(o);
    EXPECT_EQ(f->fIconImage(), UIImage::imageNamed("changPrice_orderList"));
    EXPECT_EQ(str(f->fPriceTitleText()), "未下单");
    EXPECT_EQ(str(f->fBlockTitleText()), "3道菜 ¥94.00");
    EXPECT_EQ(str(f->fTimeTitleText()), "12-10 11:32"); // of createTime
    EXPECT_EQ(f->fDishsTitleText(), std::nullopt);
    EXPECT_EQ(f->fPayLabelTitleText(), nullptr);
    EXPECT_EQ(f->fRemarkTitleText(), std::nullopt);
    EXPECT_TRUE(f->fLeftBtnBgColor()->isEqual(*UIColor::whiteColor()));
    EXPECT_TRUE(f->fLeftBtnborderColor()->isEqual(*MCOrderIndexCellFrame::mutedBorderColor()));
    EXPECT_TRUE(f->fLeftBtnTextColor()->isEqual(*UIColor::blackColor()));
    EXPECT_DOUBLE_EQ(f->leftBtnFrame().size.width, 140);
    // No badge room in the head line for a price change.
    const double L = f->statusLabelFrame().origin.x - 10;
    EXPECT_LE(orderIndexCellFrameMaxX(f->mainLabelFrame()), L);

    // The same order without a grant status, which shows that the icon, colours and time above
    // come from the price change alone.
    auto normal = frameFor(orderWithStatus("05", "1", "01"));
    EXPECT_EQ(normal->fIconImage(), UIImage::imageNamed("dish_icon"));
    EXPECT_TRUE(normal->fLeftBtnBgColor()->isEqual(*MCOrderIndexCellFrame::actionGreenColor()));
    EXPECT_TRUE(normal->fLeftBtnTextColor()->isEqual(*UIColor::whiteColor()));
    EXPECT_EQ(str(normal->fTimeTitleText()), "12-10 11:45"); // of arrivedTime
    EXPECT_EQ(str(normal->fPriceTitleText()), "¥94.00");
}

// Each known status picks the time of its own step: "00" createTime, "01" userClickSeatedTime,
// "05" arrivedTime, "06" leaveShopTime, "10" updateTime. The text keeps month to minute, so
// "2016-12-10 11:32:05" becomes "12-10 11:32".
TEST_F(MCOrderIndexCellFrameTest, TimeTextByStatus) {
    struct Case {
        std::string status;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{{"00", "12-10 11:32"}, {"01", "12-10 11:40"}, {"05", "12-10 11:45"},
                                           {"06", "12-10 12:45"}, {"10", "12-10 12:50"}, {"42", "<nil>"}}) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(str(frameFor(orderWithStatus(c.status))->fTimeTitleText()), c.expected);
    }
    // An absent time gives an absent text, with no fallback to another step's time. A time too
    // short to cut, such as "2016-12", gives an empty text instead.
    auto missing = orderWithStatus("01");
    missing->userClickSeatedTime = std::nullopt;
    EXPECT_EQ(frameFor(missing)->fTimeTitleText(), std::nullopt);
    auto shortText = orderWithStatus("00");
    shortText->createTime = "2016-12";
    EXPECT_EQ(str(frameFor(shortText)->fTimeTitleText()), "");
}

// ---- buttons, notice and bottom group ----

TEST_F(MCOrderIndexCellFrameTest, KitchenTicketButtonsAndTheirPlaces) {
    // The order's own mark is "1" from orderWithStatus, so the single sub-order marked "0" is
    // enough to ask for the kitchen ticket.
    auto o = orderWithStatus("05", "1", "01");
    auto sub = std::make_shared<MCOrderInfo>();
    sub->print = "0";
    o->subOrderList = std::vector<std::shared_ptr<MCOrderInfo>>{sub};
    auto f = frameFor(o);
    const double mid = orderIndexCellFrameMaxY(f->midSeparatorLineFrame());
    // Buttons are laid out from the right edge: the right one spans 375 - 70 = 305 to 365, and the
    // left one, 80 wide for its longer title, 215 to 295. With 7.5 above and below, the 30 high
    // buttons fill the strip of 45.
    EXPECT_EQ(f->rightBtnFrame(), CGRectMake(kOrderIndexCellFrameWidth - 70, mid + 7.5, 60, 30));
    EXPECT_EQ(f->leftBtnFrame(), CGRectMake(kOrderIndexCellFrameWidth - 80 - 80, mid + 7.5, 80, 30));
    EXPECT_DOUBLE_EQ(f->rightBtnFrame().origin.x - orderIndexCellFrameMaxX(f->leftBtnFrame()), 10);
    const CGSize notice = kt_sizeWithFont("未打印厨房单", UIFont::systemFontOfSize(13));
    EXPECT_EQ(f->noticeLabelFrame(), CGRectMake(10, mid, notice.width, 45));
    EXPECT_EQ(f->bottomSeparatorLineFrame(), CGRectMake(0, mid + 45, kOrderIndexCellFrameWidth, 0.5));
    // The strip of 45, the line of 0.5 and the 10 under the card add up to 55.5 below the middle
    // line.
    EXPECT_DOUBLE_EQ(f->height(), mid + 45 + 0.5 + 10);

    // Placed by the staff: "加菜" and "收款" whatever the print marks.
    auto staff = frameFor([&] {
        auto s = orderWithStatus("05", "0", "01");
        // This mark would bring up the ticket button and the notice on a diner's order; with the
        // staff as operator it changes nothing.
        s->print = "0";
        return s;
    }());
    EXPECT_EQ(str(staff->fLeftBtnTitleText()), "加菜");
    EXPECT_EQ(str(staff->fRightBtnTitleText()), "收款");
    EXPECT_EQ(staff->fNoticeTitleText(), std::nullopt);
    EXPECT_DOUBLE_EQ(staff->leftBtnFrame().size.width, 60);

    // Waiting order: only a right button; the left one has no width.
    auto waiting = frameFor(orderWithStatus("00"));
    EXPECT_DOUBLE_EQ(waiting->leftBtnFrame().size.width, 0);
    // Even at zero width the left button keeps its place, starting and ending at 295, 10 before
    // the right button.
    EXPECT_DOUBLE_EQ(orderIndexCellFrameMaxX(waiting->leftBtnFrame()), waiting->rightBtnFrame().origin.x - 10);
}

// ---- head lines ----

TEST_F(MCOrderIndexCellFrameTest, NoDeskNoPhoneShowsOrderNumber) {
    // Empty strings, not absent values, have to count as "no desk" and "no phone" for the order
    // number to take over the first line.
    auto o = orderWithStatus("00");
    o->deskType = "";
    o->deskNo = "";
    o->userPhone = "";
    auto f = frameFor(o);
    EXPECT_EQ(str(f->fMainTitleText()), "订单号：20161214110001");
    EXPECT_EQ(str(f->fSubTitleText()), "");
    EXPECT_TRUE(UIFontEqual(f->fMainTitleText()->attributesAtIndex(0).font, UIFont::boldSystemFontOfSize(16)));
    // A single head line puts the icon at 20.5; with a phone line below the title it moves up to
    // 10.5, as the next test shows.
    EXPECT_DOUBLE_EQ(f->iconImageFrame().origin.y, 20.5);
    EXPECT_DOUBLE_EQ(f->remindImageFrame().origin.y, 19.5);
    const double measured = kt_sizeWithFont("订单号：20161214110001", UIFont::boldSystemFontOfSize(16)).width;
    const double limit = f->statusLabelFrame().origin.x - 45 - 60 - 45;
    // The text is cut to the limit first and the 20 is added afterwards, so a long title may end
    // up 20 wider than the limit itself.
    EXPECT_DOUBLE_EQ(f->mainLabelFrame().size.width, std::min(measured, limit) + 20);
    EXPECT_EQ(f->phoneBtnFrame().size, CGSizeZero);
    // The phone button has no size but still gets a position, because the badge is placed from its
    // right edge in this layout.
    EXPECT_DOUBLE_EQ(f->phoneBtnFrame().origin.x, orderIndexCellFrameMaxX(f->mainLabelFrame()) + 10);
    EXPECT_EQ(f->subLabelFrame().size, CGSizeZero);
    EXPECT_TRUE(CGAffineTransformIsIdentity(f->phoneTransiform()));
    // The badge follows the (empty) phone button.
    EXPECT_EQ(f->payImageFrame(), CGRectMake(orderIndexCellFrameMaxX(f->phoneBtnFrame()) + 10, 23.5, 50, 18));
}

TEST_F(MCOrderIndexCellFrameTest, PhoneWithBlanksIsShownAsWrittenAndStoredClean) {
    auto o = orderWithStatus("00");
    o->userPhone = "139 1234 5678";
    auto f = frameFor(o);
    EXPECT_EQ(str(f->fMainTitleText()), "08");
    EXPECT_EQ(str(f->fSubTitleText()), "顾客 139 1234 5678");
    // The shown text keeps the blanks, but the record passed in is itself changed: whoever reads o
    // later finds the number without them.
    EXPECT_EQ(o->userPhone, "13912345678");
    EXPECT_DOUBLE_EQ(f->iconImageFrame().origin.y, 10.5);
    EXPECT_EQ(f->phoneBtnFrame(), CGRectMake(orderIndexCellFrameMaxX(f->subLabelFrame()) + 10, 35.5, 25, 25));
    EXPECT_EQ(f->phoneTransiform(), CGAffineTransformMakeScale(0.8, 0.8));
    // With a desk title the badge follows the main label on the first line, not the phone button,
    // which now sits behind the second line's text.
    EXPECT_EQ(f->payImageFrame(), CGRectMake(orderIndexCellFrameMaxX(f->mainLabelFrame()) + 10, 13.5, 50, 18));
}

TEST_F(MCOrderIndexCellFrameTest, KeywordTurnsOnlyItsFirstOccurrenceRed) {
    auto o = orderWithStatus("00");
    o->deskType = "1";
    o->deskNo = "8";
    auto f = frameFor(o, std::string("8"));
    ASSERT_EQ(str(f->fMainTitleText()), "包间 - 8");
    NSRange range{};
    // Index 5 counts UTF-16 units in "包间 - 8": two characters, a blank, the hyphen, another blank,
    // then the 8. range returns the run of equal attributes, so length 1 shows that the red covers
    // the digit alone.
    auto attrs = f->fMainTitleText()->attributesAtIndex(5, &range);
    EXPECT_TRUE(attrs.foregroundColor->isEqual(*MCOrderIndexCellFrame::alertRedColor()));
    EXPECT_TRUE(UIFontEqual(attrs.font, UIFont::boldSystemFontOfSize(16)));
    EXPECT_EQ(range.location, 5u);
    EXPECT_EQ(range.length, 1u);
    EXPECT_TRUE(f->fMainTitleText()->attributesAtIndex(0).foregroundColor->isEqual(
        *MCOrderIndexCellFrame::textBlackColor()));
    // "顾客 139-1234-5678" holds an 8 too: the second line's first 8 is red.
    auto sub = f->fSubTitleText();
    const std::string s = sub->string();
    // find gives a byte offset in UTF-8, while attributes are indexed in UTF-16 units. The prefix
    // "顾客 139-1234-567" takes 19 bytes but 15 units, and the whole text has just 16 units, so the
    // byte offset would lie past its end.
    const size_t at = utf16Length(s.substr(0, s.find('8')));
    EXPECT_TRUE(sub->attributesAtIndex(at).foregroundColor->isEqual(*MCOrderIndexCellFrame::alertRedColor()));

    // Neither head line contains this keyword, so each unit of the second line has to stay black.
    auto noMatch = frameFor(orderWithStatus("00"), std::string("包间"));
    for (size_t i = 0; i < noMatch->fSubTitleText()->length(); ++i)
        EXPECT_TRUE(noMatch->fSubTitleText()->attributesAtIndex(i).foregroundColor->isEqual(
            *MCOrderIndexCellFrame::textBlackColor()));
}

// ---- counts, payment line and dish summary ----

TEST_F(MCOrderIndexCellFrameTest, CountsTextFromBlocks) {
    auto block = [](const std::string& name, NSUInteger count) {
        auto b = std::make_shared<MCOrderBlock>();
        b->blockName = name;
        b->blockCount = count;
        return b;
    };
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<MCOrderBlock>> blocks;
        std::string expected;
    };
    // The counts come out as dishes, staple food, seats, whatever order the records have. Blanks
    // belong to the expected text: the dish part brings one of its own, and another stands between
    // staple food and seats even when both are missing, hence the two after "6道菜". A second 菜品
    // record replaces the first, giving 6 and not 1 + 6 = 7, and 酒水 is left out.
    const std::vector<Case> cases = {
        {"no blocks: dish count", {}, "3道菜"},
        {"staple only keeps a trailing blank", {block("主食", 2)}, "2份主食 "},
        {"all three", {block("餐位", 4), block("菜品", 5), block("主食", 1)}, "5道菜 1份主食 4份餐位"},
        {"later record replaces, others ignored", {block("菜品", 1), block("酒水", 9), block("菜品", 6)}, "6道菜  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = orderWithStatus("00");
        // Without blocks the field stays absent, and the text falls back to the portions of the
        // dish lines, 2 + 1 = 3.
        if (!c.blocks.empty()) o->block = c.blocks;
        EXPECT_EQ(str(frameFor(o)->fBlockTitleText()), c.expected);
    }
}

TEST_F(MCOrderIndexCellFrameTest, PaymentLineByPayFlagAndStoreFunction) {
    // Flag "02" writes both amounts into one line, 5000 fen from payAmount and 4400 from
    // unPayAmount.
    auto partly = frameFor(orderWithStatus("05", "1", "02"));
    ASSERT_NE(partly->fPayLabelTitleText(), nullptr);
    EXPECT_EQ(partly->fPayLabelTitleText()->string(), "顾客实付：¥50.00  仍需支付：¥44.00");
    EXPECT_TRUE(partly->fPayLabelTitleText()->attributesAtIndex(0).foregroundColor->isEqual(
        *MCOrderIndexCellFrame::textBlackColor()));
    // The line has two colours. The index just past the first part, again in UTF-16 units, is
    // where the amount still due begins, and red has to start there.
    EXPECT_TRUE(partly->fPayLabelTitleText()
                    ->attributesAtIndex(utf16Length("顾客实付：¥50.00  "))
                    .foregroundColor->isEqual(*MCOrderIndexCellFrame::alertRedColor()));
    const CGSize measured = kt_sizeWithFont(partly->fPayLabelTitleText()->string(), UIFont::systemFontOfSize(14));
    // The label is as wide as its text, but at most 375 - 10 - 45 = 320, and it is aligned to the
    // right so that it ends at 365 in either case.
    EXPECT_DOUBLE_EQ(partly->payLabelFrame().size.width, std::min(measured.width, kOrderIndexCellFrameWidth - 10 - 45));
    EXPECT_DOUBLE_EQ(orderIndexCellFrameMaxX(partly->payLabelFrame()), kOrderIndexCellFrameWidth - 10);

    // An unpaid order that was cancelled has its line in black, one that is still waiting in red,
    // so the colour follows the status as well as the pay flag.
    auto unpaidFinished = frameFor(orderWithStatus("10", "1", "03"));
    EXPECT_EQ(unpaidFinished->fPayLabelTitleText()->string(), "顾客未支付");
    EXPECT_TRUE(unpaidFinished->fPayLabelTitleText()->attributesAtIndex(0).foregroundColor->isEqual(
        *MCOrderIndexCellFrame::textBlackColor()));
    auto unpaid = frameFor(orderWithStatus("00", "1", "03"));
    EXPECT_TRUE(unpaid->fPayLabelTitleText()->attributesAtIndex(0).foregroundColor->isEqual(
        *MCOrderIndexCellFrame::alertRedColor()));
    // A partly paid order that is finished gets an empty line, not an absent one; absent is the
    // result for a store without the "pay" function.
    EXPECT_EQ(frameFor(orderWithStatus("06", "1", "02"))->fPayLabelTitleText()->string(), "");

    // Without the "pay" function: no line and no gap for it.
    setStore(true, false);
    auto none = frameFor(orderWithStatus("05", "1", "02"));
    EXPECT_EQ(none->fPayLabelTitleText(), nullptr);
    EXPECT_EQ(none->payLabelFrame().size, CGSizeZero);
    EXPECT_DOUBLE_EQ(none->midSeparatorLineFrame().origin.y, orderIndexCellFrameMaxY(none->remarkBtnFrame()) + 5);
    // partly was built while "pay" was on and keeps its rectangles after setStore, so both layouts
    // can be compared: the middle line lies 5 below the remark without a payment line and 10 below
    // the payment line with one.
    EXPECT_DOUBLE_EQ(partly->midSeparatorLineFrame().origin.y, orderIndexCellFrameMaxY(partly->payLabelFrame()) + 10);
}

// With kitchen printing off, the summary covers the order and its sub-order together. Equal dishes
// are added up across both, 3 + 1 giving 海蛎煎x4, and a count of 1 is not written out, as 米饭(大碗)
// shows.
TEST_F(MCOrderIndexCellFrameTest, DishSummaryWithoutKitchenPrinting) {
    setStore(false, true);
    auto o = orderWithStatus("00");
    auto noodles = dish("沙茶面", 2, "大份|微辣");
    noodles->dishListId = "L1";
    noodles->subDishList = MCOrderDetailDishListArray{dish("加卤蛋", 1), dish("加大肠", 2)};
    auto set = dish("双人套餐", 2);
    set->dishType = 1;
    // Members are listed in brackets with their own counts and attributes, and the meal's count
    // follows the bracket: 可乐x2 belongs to one meal, the x2 at the end to the two meals.
    set->setMealDishList = MCOrderDetailDishListArray{dish("可乐", 2), dish("炒饭", 1, "少油")};
    auto later = std::make_shared<MCOrderInfo>();
    auto laterSide = dish("加青菜", 1);
    // The id ties this side dish to the noodles, whose dishListId is "L1". It therefore appears
    // inside their brackets as 加青菜, not as a dish of its own, although it comes from the
    // sub-order.
    laterSide->orderDishListId = "L1";
    later->dishList = MCOrderDetailDishListArray{laterSide, dish("海蛎煎", 1)};
    o->dishList = MCOrderDetailDishListArray{noodles, set, dish("海蛎煎", 3), dish("米饭", 1, "大碗")};
    o->subOrderList = std::vector<std::shared_ptr<MCOrderInfo>>{later};
    auto f = frameFor(o);
    EXPECT_EQ(str(f->fDishsTitleText()),
              "沙茶面(大份|微辣 配菜:加卤蛋 加大肠x2 加青菜) 双人套餐(可乐x2 炒饭(少油))x2 海蛎煎x4 米饭(大碗)");
    // Wrapped within the body's width: the grey panel grows with it.
    const double A = kOrderIndexCellFrameWidth - 10 - 45;
    EXPECT_LE(f->dishsLabelFrame().size.width, A);
    // More than one and a half times the height of one line means that the text wrapped to at
    // least two.
    EXPECT_GT(f->dishsLabelFrame().size.height, kt_sizeWithFont("菜", UIFont::systemFontOfSize(12)).height * 1.5);
    EXPECT_DOUBLE_EQ(orderIndexCellFrameMaxY(f->blockAndDishFrame()), orderIndexCellFrameMaxY(f->dishsLabelFrame()) + 10);
    EXPECT_EQ(o->dishList->front()->subDishList->size(), 2u); // the record keeps its own lines
}

TEST_F(MCOrderIndexCellFrameTest, DishSummaryWithKitchenPrintingShowsTheBatchDue) {
    auto withSubs = [](const std::string& own, const std::vector<std::string>& subPrints) {
        // Builds an order with its own print mark and one sub-order for each mark in subPrints.
        // The sub-orders' dishes are numbered 加菜1, 加菜2 and so on, so the expected text tells which
        // of them supplied a dish.
        auto o = orderWithStatus("05");
        o->print = own;
        // The first two lines are equal in name and attribute on purpose; they have to merge into
        // 沙茶面(大份)x2.
        o->dishList = MCOrderDetailDishListArray{dish("沙茶面", 1, "大份"), dish("沙茶面", 1, "大份"), dish("可乐", 2)};
        std::vector<std::shared_ptr<MCOrderInfo>> subs;
        int n = 0;
        for (const auto& p : subPrints) {
            auto s = std::make_shared<MCOrderInfo>();
            s->print = p;
            s->dishList = MCOrderDetailDishListArray{dish("加菜" + std::to_string(++n), 1)};
            subs.push_back(s);
        }
        if (!subs.empty()) o->subOrderList = subs;
        return o;
    };
    EXPECT_EQ(str(frameFor(withSubs("0", {}))->fDishsTitleText()), "沙茶面(大份)x2 可乐x2");
    // While the order itself is unprinted, its own dishes are followed by those of the sub-order,
    // even though that one is marked "1".
    EXPECT_EQ(str(frameFor(withSubs("0", {"1"}))->fDishsTitleText()), "沙茶面(大份)x2 可乐x2 加菜1");
    // With the order and the first sub-order printed, only the second sub-order's dish is left in
    // the text.
    EXPECT_EQ(str(frameFor(withSubs("1", {"1", "0"}))->fDishsTitleText()), "加菜2");
    EXPECT_EQ(str(frameFor(withSubs("1", {"0"}))->fDishsTitleText()), "");
    // One line: the summary is cut to the body's width, one line high.
    auto f = frameFor(withSubs("0", {}));
    // The expected height is measured without a width limit, so it is that of a single line
    // however long the text is.
    EXPECT_DOUBLE_EQ(f->dishsLabelFrame().size.height,
                     kt_sizeWithFont(*f->fDishsTitleText(), UIFont::systemFontOfSize(12)).height);
}

TEST_F(MCOrderIndexCellFrameTest, BodyRectangles) {
    auto f = frameFor(orderWithStatus("00"));
    EXPECT_EQ(f->topSeparatorLineFrame(), CGRectMake(0, 0, kOrderIndexCellFrameWidth, 0.5));
    // The status label is as wide as its text at size 13 and ends 10 before the right edge, so its
    // left edge moves with the wording.
    const double sw = kt_sizeWithFont("未入座", UIFont::systemFontOfSize(13)).width;
    EXPECT_EQ(f->statusLabelFrame(), CGRectMake(kOrderIndexCellFrameWidth - 10 - sw, 10, sw, 25));
    EXPECT_DOUBLE_EQ(f->timeLabelFrame().origin.y, 40);
    // The heights add up downwards: 40 + 15.5 + 10 = 65.5 is the top of the grey panel, and 10
    // more inside it gives 75.5 for the price.
    EXPECT_DOUBLE_EQ(f->timeLabelFrame().size.height, 15.5);
    EXPECT_DOUBLE_EQ(orderIndexCellFrameMaxX(f->timeLabelFrame()), kOrderIndexCellFrameWidth - 10);
    EXPECT_DOUBLE_EQ(f->priceLabelFrame().origin.y, 75.5);
    EXPECT_DOUBLE_EQ(f->blockLabelFrame().origin.x, 45);
    EXPECT_DOUBLE_EQ(f->blockAndDishFrame().origin.y, 65.5);
    EXPECT_DOUBLE_EQ(f->dishsLabelFrame().origin.y, orderIndexCellFrameMaxY(f->blockLabelFrame()) + 2);
    // The remark may wrap, so its height is measured with a width limit of 375 - 106 = 269 and a
    // height limit too large to matter. The button adds 25 to the result.
    const CGSize remark = kt_sizeWithMaxSize(frameFor(orderWithStatus("00"))->fRemarkTitleText().value(), CGSize{kOrderIndexCellFrameWidth - 106, 1e7},
                                             [] {
                                                 NSTextAttributes a;
                                                 a.font = UIFont::systemFontOfSize(14);
                                                 return a;
                                             }());
    EXPECT_EQ(f->remarkBtnFrame(), CGRectMake(0, orderIndexCellFrameMaxY(f->blockAndDishFrame()) + 3, kOrderIndexCellFrameWidth, remark.height + 25));

    // Without dishes, no summary: the panel ends 10 below the counts.
    auto empty = orderWithStatus("42");
    auto g = frameFor(empty);
    // Parts without content still take their place in the chain: the summary starts right where
    // the counts end, without the gap of 2, and the remark button right where the panel ends,
    // without the gap of 3.
    EXPECT_EQ(g->dishsLabelFrame(), CGRectMake(45, orderIndexCellFrameMaxY(g->blockLabelFrame()), 0, 0));
    EXPECT_EQ(g->remarkBtnFrame(), CGRectMake(0, orderIndexCellFrameMaxY(g->blockAndDishFrame()), kOrderIndexCellFrameWidth, 0));
}

// ---- the cell ----

class MCOrderIndexCellTest : public MCOrderIndexCellFrameTest {};

// One cell takes three frames in a row, as a table view reuses its cells. Whatever setFrameData
// did not set anew would be left over from the order before.
TEST_F(MCOrderIndexCellTest, CopiesTheFrameAndForgetsTheLastOrderOnReuse) {
    auto cell = std::make_shared<MCOrderIndexCell>(UITableViewCellStyle::Default, MCOrderIndexCell::kReuseIdentifier);
    auto eating = orderWithStatus("05", "1", "01");
    eating->print = "0";
    auto f = frameFor(eating);
    // The mark is set on a finished frame, but before setFrameData, which is the moment the cell
    // copies it.
    f->setIsRemind(true);
    cell->setFrameData(f);
    // The card is 10 less in height than the row, and that strip separates it from the next card.
    EXPECT_EQ(cell->wrapperView()->frame(), CGRectMake(0, 0, kOrderIndexCellFrameWidth, f->height() - 10));
    EXPECT_EQ(cell->leftBtn()->currentTitleText(), "打印厨房单");
    EXPECT_EQ(cell->rightBtn()->currentTitleText(), "离店");
    EXPECT_EQ(cell->noticeLabel()->text().value_or(""), "未打印厨房单");
    EXPECT_EQ(cell->remindImage()->image(), UIImage::imageNamed("orderlist_red_dot"));
    EXPECT_EQ(cell->rightBtn()->frame(), f->rightBtnFrame());
    EXPECT_EQ(cell->dishsLabel()->frame(), f->dishsLabelFrame());
    EXPECT_EQ(cell->remarkBtn()->subTitleLabel()->text().value_or(""), eating->remarkFormatStr());
    // Each text of the row is the one its frame made for it.
    const struct {
        // The expected texts come from the frame itself, so this table checks that each label is
        // paired with the right text, not the wording.
        const char* name;
        UILabel* label;
        std::optional<std::string> text;
    } texts[] = {{"status", cell->statusLabel(), f->fStatusTitleText()}, {"time", cell->timeLabel(), f->fTimeTitleText()},
                 {"block", cell->blockLabel(), f->fBlockTitleText()},    {"price", cell->priceLabel(), f->fPriceTitleText()},
                 {"dishes", cell->dishsLabel(), f->fDishsTitleText()}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        // Two blank texts would compare equal, so a text has to have content for the next
        // comparison to prove anything.
        EXPECT_FALSE(t.text.value_or("").empty());
        EXPECT_EQ(t.label->text(), t.text);
    }
    ASSERT_TRUE(f->fMainTitleText() && cell->titleLabelMain()->attributedText());
    EXPECT_EQ(cell->titleLabelMain()->attributedText()->string(), f->fMainTitleText()->string());
    EXPECT_TRUE(cell->leftBtn()->backgroundColor()->isEqual(*MCOrderIndexCellFrame::actionGreenColor()));
    EXPECT_FALSE(cell->leftBtn()->isHidden());

    // Reused for a finished order without the mark.
    cell->setFrameData(frameFor(orderWithStatus("06", "1", "01")));
    EXPECT_EQ(cell->remindImage()->image(), nullptr);
    EXPECT_TRUE(cell->leftBtn()->isHidden());
    EXPECT_TRUE(cell->rightBtn()->isHidden());
    EXPECT_TRUE(cell->noticeLabel()->isHidden());
    EXPECT_TRUE(cell->bottomSepartorLine()->isHidden());
    EXPECT_TRUE(cell->remarkBtn()->isHidden());
    // Hiding the views is not enough: their texts are emptied too, so nothing of the last order
    // comes back when they are shown again.
    EXPECT_EQ(cell->noticeLabel()->text().value_or(""), "");
    EXPECT_EQ(cell->leftBtn()->currentTitleText(), "");
    // With no bottom group the row is the end of the middle line plus 10, and the card is 10 less,
    // so it closes exactly on that line.
    EXPECT_DOUBLE_EQ(orderIndexCellFrameMaxY(cell->wrapperView()->frame()), orderIndexCellFrameMaxY(cell->midSepartorLine()->frame()));

    // The price-change look.
    auto grant = orderWithStatus("00");
    grant->grantStatus = "1";
    cell->setFrameData(frameFor(grant));
    // The first frame painted this button green and the second hid it; white with a border of 1
    // shows that the colours are applied afresh from the frame.
    EXPECT_TRUE(cell->leftBtn()->backgroundColor()->isEqual(*UIColor::whiteColor()));
    EXPECT_TRUE(cell->leftBtn()->currentTitleColor()->isEqual(*UIColor::blackColor()));
    EXPECT_DOUBLE_EQ(cell->leftBtn()->layer()->borderWidth(), 1);
    EXPECT_EQ(cell->leftBtn()->currentTitleText(), "不是会员,原价支付");
}

// Stores each tap as its type and the title of the button passed in, in the order received, so a
// wrong number and a wrong button both show.
struct RecordingDelegate : MCOrderIndexCellDelegate {
    std::vector<std::pair<NSInteger, std::string>> taps;
    void orderIndexCell(MCOrderIndexCell&, UIButton& button, NSInteger type) override {
        taps.emplace_back(type, button.currentTitleText());
    }
};

TEST_F(MCOrderIndexCellTest, ButtonsReportTheirTypeAndHighlightTintsTheCard) {
    auto cell = std::make_shared<MCOrderIndexCell>(UITableViewCellStyle::Default, MCOrderIndexCell::kReuseIdentifier);
    cell->setFrameData(frameFor(orderWithStatus("05", "0", "01")));
    // No delegate: taps do nothing.
    cell->leftBtn()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    RecordingDelegate delegate;
    // The delegate is handed over by address, so it has to stay in scope for as long as buttons
    // are tapped.
    cell->setDelegate(&delegate);
    // A braced list needs a single element type, hence the casts for the two buttons with types of
    // their own. The order phone, left, right, remark corresponds to types 1 to 4.
    for (UIButton* b : {static_cast<UIButton*>(cell->phoneBtn()), cell->leftBtn(), cell->rightBtn(),
                        static_cast<UIButton*>(cell->remarkBtn())})
        b->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // Ends the test before taps is indexed if one is missing. Exactly four also means that the
    // earlier tap without a delegate was dropped, not kept for later.
    ASSERT_EQ(delegate.taps.size(), 4u);
    EXPECT_EQ(delegate.taps[0].first, 1);
    EXPECT_EQ(delegate.taps[1], (std::pair<NSInteger, std::string>{2, "加菜"}));
    EXPECT_EQ(delegate.taps[2], (std::pair<NSInteger, std::string>{3, "收款"}));
    EXPECT_EQ(delegate.taps[3].first, 4);

    // The tint goes on the card, not on the whole cell, and taking the highlight away has to bring
    // the card back to white.
    cell->setHighlighted(true, false);
    EXPECT_TRUE(cell->wrapperView()->backgroundColor()->isEqual(
        *UIColor::colorWithRed(248 / 255.0, 248 / 255.0, 248 / 255.0, 1)));
    cell->setHighlighted(false, false);
    EXPECT_TRUE(cell->wrapperView()->backgroundColor()->isEqual(*UIColor::whiteColor()));
}

} // namespace
