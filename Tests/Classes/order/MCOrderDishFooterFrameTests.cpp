// The totals footer of the order detail: which rows a reply gets (discount
// either way, paid and refund only with the "pay" function and never for the
// printer test, coupons), their texts, colours by status, rectangles and
// heights; and the footer view that copies a frame.

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCCompanyFunction.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/order/MCOrderDishFooter.h"
#include "Classes/order/MCOrderDishFooterFrame.h"
#include "Tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Width of the footer frames. Rows start at 10 and are 25 narrower than this, so they span 10 to
// 360.
constexpr double kOrderDishFooterFrameWidth = 375;

// Saves an account with or without the "pay" function. The frame's setter takes no account, so
// this must run before the frame is filled, and each test signs in for itself instead of relying
// on the one before. The ASSERT needs a void function and leaves only this helper when it fails.
void signIn(bool pay) {
    auto account = std::make_shared<MCAccount>();
    account->loginType = MCLoginTypeBoss;
    std::vector<std::shared_ptr<MCCompanyFunction>> functions;
    for (const char* type : {"order", "electronicMenu", "pay"}) {
        // The conversion to std::string makes this a comparison of characters; two const char
        // pointers would be compared by address.
        if (!pay && std::string(type) == "pay") continue;
        auto f = std::make_shared<MCCompanyFunction>();
        f->funType = type;
        functions.push_back(f);
    }
    account->companyFunctionsRight = functions;
    ASSERT_TRUE(account->save());
}

// Builds one coupon entry. A num of 0 is expected to show no count suffix, while 1 does show x1,
// unlike the side dishes of a dish row.
std::shared_ptr<MCOrderCouponItem> coupon(const std::string& type, const std::string& content, NSInteger num) {
    auto c = std::make_shared<MCOrderCouponItem>();
    c->privilegeType = type;
    c->content = content;
    c->num = num;
    return c;
}

// One reply and the footer it must give. Absent expected texts mean that the row is not shown. The
// red flag covers the paid and refund colours together, and they are checked even when neither row
// appears.
struct FooterCase {
    const char* name;
    bool payFunction, printTest;
    std::optional<NSNumber> discount, paid, refund;
    std::string status;
    std::vector<std::shared_ptr<MCOrderCouponItem>> coupons;
    // expected
    std::optional<std::string> discountText, payText, refundText, couponText;
    bool red;
};

// False when either colour is missing, so an unset colour can't pass as a match.
bool orderDishFooterFrameSameColor(const UIColorPtr& a, const UIColorPtr& b) { return a && b && a->isEqual(*b); }

// Height of one 14 point line, measured from the total's text and used as the expected height of
// the other text rows too.
double lineHeight() { return kt_sizeWithFont("合计金额 ¥94.00", UIFont::systemFontOfSize(14)).height; }

TEST(MCOrderDishFooterFrameTest, RowsTextsColoursAndHeights) {
    const std::vector<FooterCase> cases = {
        {"total only: no discount, no pay function", false, false, NSNumber(0), NSNumber(9400), NSNumber(0), "05", {},
         std::nullopt, std::nullopt, std::nullopt, std::nullopt, true},
        {"positive discount", false, false, NSNumber(500), NSNumber(8900), NSNumber(0), "05", {},
         "优惠金额 ￥-5.00", std::nullopt, std::nullopt, std::nullopt, true},
        {"negative discount has no minus sign", false, false, NSNumber(-500), std::nullopt, std::nullopt, "05", {},
         "优惠金额 ￥5.00", std::nullopt, std::nullopt, std::nullopt, true},
        {"absent discount is none", false, false, std::nullopt, std::nullopt, std::nullopt, "05", {}, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt, true},
        {"paid, no refund row for 0, red while dining", true, false, NSNumber(0), NSNumber(9400), NSNumber(0), "05", {},
         std::nullopt, "顾客实付 ¥94.00", std::nullopt, std::nullopt, true},
        {"paid and refunded, black once finished", true, false, NSNumber(500), NSNumber(8900), NSNumber(300), "06", {},
         "优惠金额 ￥-5.00", "顾客实付 ¥89.00", "退款金额 ￥-3.00", std::nullopt, false},
        {"cancelled is black too; large amounts grouped in currency text only", true, false, NSNumber(0),
         NSNumber(123456), NSNumber(123456), "10", {}, std::nullopt, "顾客实付 ¥1,234.56", "退款金额 ￥-1234.56",
         std::nullopt, false},
        {"printer test: no paid or refund rows even with the pay function", true, true, NSNumber(0), NSNumber(9400),
         NSNumber(300), "05", {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true},
        {"member price coupons without the pay function", false, false, NSNumber(0), std::nullopt, std::nullopt, "05",
         {coupon("3", "会员折扣", 0), coupon("1", "满100减10", 2)}, std::nullopt, std::nullopt, std::nullopt,
         "会员价：会员折扣满100减10x2 ", true},
        {"unknown privilege type has no title", false, false, NSNumber(0), std::nullopt, std::nullopt, "05",
         {coupon("9", "其他", 1)}, std::nullopt, std::nullopt, std::nullopt, "其他x1 ", true},
        {"direct collection", false, false, NSNumber(0), std::nullopt, std::nullopt, "00", {coupon("4", "", 0)},
         std::nullopt, std::nullopt, std::nullopt, "直接收款", true},
    };
    const double h = lineHeight();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Signs in anew for every case, since the saved account would otherwise carry the previous
        // case's functions into this one.
        signIn(c.payFunction);
        auto reply = std::make_shared<MCGetOrderDetailResult>();
        reply->orderInfo = std::make_shared<MCOrderInfo>();
        reply->orderInfo->summaryPriceByFen = NSNumber(9400);
        reply->orderInfo->payDiscount = c.discount;
        reply->orderInfo->payAmount = c.paid;
        reply->orderInfo->refundAmount = c.refund;
        reply->orderInfo->status = c.status;
        // Without coupons the field stays unset, so these cases cover an absent list and not an
        // empty one.
        if (!c.coupons.empty()) reply->orderCoupon = c.coupons;
        auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDishFooterFrame>(kOrderDishFooterFrameWidth);
        // Texts, colours and rectangles all come from this one call, so the reply has to be
        // complete before it.
        f->setOrderDetailResult(reply, c.printTest);

        EXPECT_EQ(f->fTotalAmountText(), "合计金额 ¥94.00");
        // The sign is turned round: a discount of 500 reads -5.00 and one of -500 reads 5.00,
        // while 0 and absent give no row. The yen signs differ as well: discount and refund use
        // the full-width ￥ without grouping, total and paid use ¥ with it, so 123456 becomes
        // ￥-1234.56 or ¥1,234.56.
        EXPECT_EQ(f->fDiscountAmountText(), c.discountText);
        EXPECT_EQ(f->fPayAmountText(), c.payText);
        EXPECT_EQ(f->fRefundAmountText(), c.refundText);
        // Only the plain characters are compared here. In the case with two coupons the title 会员价：
        // comes from the first one, and the second adds just its content and count. The suffix for
        // a count ends in a space, which is why 直接收款 with count 0 has none.
        EXPECT_EQ(f->fCouponText() ? std::optional<std::string>(f->fCouponText()->string()) : std::nullopt,
                  c.couponText);
        const UIColorPtr expected =
            c.red ? UIColor::colorWithRed(229 / 255.0, 6 / 255.0, 7 / 255.0, 1) : UIColor::colorWithRed(0, 0, 0, 0.95);
        // The cases expect red for status "05" and "00" and black for "06" and "10".
        EXPECT_TRUE(orderDishFooterFrameSameColor(f->fPayAmountColor(), expected));
        EXPECT_TRUE(orderDishFooterFrameSameColor(f->fRefundAmountColor(), expected));

        // Rows from the top, each 10 below the last shown one; hidden rows
        // take no room.
        double y = 10;
        // Checks one row and moves y on when it is shown, so the calls must follow the order on
        // screen. For the total, y goes from 10 to 20 + h.
        auto expectRow = [&](const CGRect& r, bool isShown, double height, const char* what) {
            SCOPED_TRACE(what);
            EXPECT_DOUBLE_EQ(r.origin.x, 10);
            EXPECT_DOUBLE_EQ(r.size.width, kOrderDishFooterFrameWidth - 25);
            if (isShown) {
                EXPECT_DOUBLE_EQ(r.origin.y, y);
                EXPECT_DOUBLE_EQ(r.size.height, height);
                y += height + 10;
            } else {
                // A hidden row collapses onto the bottom edge of the last shown row. After the
                // total y is 20 + h, so a missing discount is expected at 10 + h with height 0.
                EXPECT_DOUBLE_EQ(r.origin.y, y - 10);
                EXPECT_DOUBLE_EQ(r.size.height, 0);
            }
        };
        expectRow(f->fTotalAmountRect(), true, h, "total");
        expectRow(f->fDiscountAmountRect(), c.discountText.has_value(), h, "discount");
        expectRow(f->fPayAmountRect(), c.payText.has_value(), h, "paid");
        expectRow(f->fRefundAmountRect(), c.refundText.has_value(), h, "refund");
        // The coupon line is a row of its own, 0.5 high with the usual gap of 10 after it. It
        // comes and goes with the coupon text.
        expectRow(f->fCouponLineRect(), c.couponText.has_value(), 0.5, "coupon line");
        expectRow(f->fCouponRect(), c.couponText.has_value(), h, "coupon");
        // The closing line spans the full width, unlike the rows, and its 0.5 is the last part of
        // the height.
        EXPECT_EQ(f->fBottomLineRect(), CGRectMake(0, y, kOrderDishFooterFrameWidth, 0.5));
        EXPECT_DOUBLE_EQ(f->height(), y + 0.5);
        if (!c.discountText && !c.payText && !c.refundText && !c.couponText) {
            // A fixed figure that doesn't depend on the running y: 10 above the total, h for it,
            // 10 below and 0.5 for the line.
            EXPECT_DOUBLE_EQ(f->height(), 20.5 + h);
        }
    }
}

TEST(MCOrderDishFooterFrameTest, CouponTextStyles) {
    signIn(false);
    auto reply = std::make_shared<MCGetOrderDetailResult>();
    reply->orderInfo = std::make_shared<MCOrderInfo>();
    reply->orderCoupon = std::vector<std::shared_ptr<MCOrderCouponItem>>{coupon("2", "在线点菜9折", 3)};
    auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDishFooterFrame>(kOrderDishFooterFrameWidth);
    f->setOrderDetailResult(reply);
    EXPECT_EQ(f->fTotalAmountText(), "合计金额 ¥0.00"); // absent amounts count 0
    ASSERT_TRUE(f->fCouponText());
    const auto& runs = f->fCouponText()->runs();
    // Title, content and count are separate runs. The number is asserted first because the lines
    // below index all three.
    ASSERT_EQ(runs.size(), 3u);
    const std::string& s = f->fCouponText()->string();
    // Run ranges are in UTF-16 units, so the text is cut with the matching helper and not by
    // bytes.
    EXPECT_EQ(utf16Substring(s, runs[0].range), "在线点菜：");
    EXPECT_EQ(runs[0].attributes.font->pointSize(), 14);
    EXPECT_NEAR(runs[0].attributes.foregroundColor->alpha(), 0.56, 1e-9);
    EXPECT_EQ(utf16Substring(s, runs[1].range), "在线点菜9折");
    EXPECT_NEAR(runs[1].attributes.foregroundColor->alpha(), 0.95, 1e-9);
    // The trailing space belongs to the small count run, not to the content before it.
    EXPECT_EQ(utf16Substring(s, runs[2].range), "x3 ");
    EXPECT_EQ(runs[2].attributes.font->pointSize(), 11);

    // A reply without an order still gives the total row.
    auto empty = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDishFooterFrame>(kOrderDishFooterFrameWidth);
    // Here orderInfo itself is null, not just its amounts. The frame must cope with that and fall
    // back to a total of 0 and the height of a footer with one row.
    empty->setOrderDetailResult(std::make_shared<MCGetOrderDetailResult>());
    EXPECT_EQ(empty->fTotalAmountText(), "合计金额 ¥0.00");
    EXPECT_DOUBLE_EQ(empty->height(), 20.5 + lineHeight());
}

TEST(MCOrderDishFooterTest, CopiesTheFrame) {
    // The "pay" function, a discount, a refund above 0 and a coupon together make every row
    // appear, so no label is compared with an empty rectangle.
    signIn(true);
    auto reply = std::make_shared<MCGetOrderDetailResult>();
    reply->orderInfo = std::make_shared<MCOrderInfo>();
    reply->orderInfo->summaryPriceByFen = NSNumber(9400);
    reply->orderInfo->payDiscount = NSNumber(500);
    reply->orderInfo->payAmount = NSNumber(8900);
    reply->orderInfo->refundAmount = NSNumber(100);
    reply->orderInfo->status = "06";
    reply->orderCoupon = std::vector<std::shared_ptr<MCOrderCouponItem>>{coupon("1", std::string(60, 'C'), 1)};
    auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDishFooterFrame>(kOrderDishFooterFrameWidth);
    // The printer test argument is left out, and the paid and refund rows are still expected, so
    // the default has to mean an ordinary order.
    f->setOrderDetailResult(reply);

    UITableView table(CGRectMake(0, 0, kOrderDishFooterFrameWidth, 600));
    auto footer = MCOrderDishFooter::viewWithTableView(table);
    // Two calls on the same table must give two different views.
    EXPECT_NE(footer, MCOrderDishFooter::viewWithTableView(table));
    EXPECT_EQ(footer->reuseIdentifier(), "MCOrderDishFooter");
    // The footer does no measuring of its own in these checks: after this call its labels must
    // hold exactly the frame's texts, colours and rectangles.
    footer->setFrameData(f);
    EXPECT_EQ(footer->frameData(), f);
    EXPECT_EQ(footer->totalAmountLabel()->text(), "合计金额 ¥94.00");
    EXPECT_EQ(footer->totalAmountLabel()->frame(), f->fTotalAmountRect());
    EXPECT_EQ(footer->totalAmountLabel()->textAlignment(), NSTextAlignment::Right);
    EXPECT_EQ(footer->discountLabel()->text(), "优惠金额 ￥-5.00");
    EXPECT_EQ(footer->discountLabel()->frame(), f->fDiscountAmountRect());
    EXPECT_EQ(footer->payLabel()->text(), "顾客实付 ¥89.00");
    EXPECT_EQ(footer->payLabel()->frame(), f->fPayAmountRect());
    // Status "06" makes this black, which shows that the label's colour follows the frame.
    EXPECT_TRUE(orderDishFooterFrameSameColor(footer->payLabel()->textColor(), UIColor::colorWithRed(0, 0, 0, 0.95)));
    EXPECT_EQ(footer->refundLabel()->text(), "退款金额 ￥-1.00");
    EXPECT_EQ(footer->refundLabel()->frame(), f->fRefundAmountRect());
    EXPECT_TRUE(orderDishFooterFrameSameColor(footer->refundLabel()->textColor(), UIColor::colorWithRed(0, 0, 0, 0.95)));
    EXPECT_EQ(footer->couponLabel()->attributedText()->string(), "优惠券：" + std::string(60, 'C') + "x1 ");
    EXPECT_EQ(footer->couponLabel()->frame(), f->fCouponRect());
    EXPECT_EQ(footer->couponLabel()->textAlignment(), NSTextAlignment::Left);
    // One line only, in contrast to the dish name label, which allows any number. Sixty letters
    // therefore can't push the bottom line down.
    EXPECT_EQ(footer->couponLabel()->numberOfLines(), 1);
    // A coupon text wider than its row keeps one line high.
    EXPECT_DOUBLE_EQ(f->fCouponRect().size.height, lineHeight());
    // Both lines take their rectangles from the frame, so they move with the rows that are shown
    // above them.
    EXPECT_EQ(footer->couponLine()->frame(), f->fCouponLineRect());
    EXPECT_EQ(footer->bottomLine()->frame(), f->fBottomLineRect());
    EXPECT_TRUE(orderDishFooterFrameSameColor(footer->bottomLine()->backgroundColor(),
                          UIColor::colorWithRed(216 / 255.0, 216 / 255.0, 216 / 255.0, 1)));
}

} // namespace
