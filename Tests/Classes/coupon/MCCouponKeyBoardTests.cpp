// The coupon keypad. Type "4": each key press reaches the delegate with the
// key's text, the keypad keeps nothing, and the keys sit in the 3 x 4 grid.
// Types "1" to "3": the entry line, its length limits, delete and clear, and
// the bottom-right key that hands the text over and empties the line.

#include "Classes/coupon/MCCouponKeyBoard.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

// Keeps the two callbacks in separate lists, so a test can show that a key went to one of them and
// not to the other. Both calls take the text by reference, and the lists hold copies that outlive
// the call.
class Recorder : public KeyBoardDelegate {
public:
    std::vector<std::string> texts;
    void btnClick(MCCouponKeyBoard&, UIButton&, const std::string& text) override { texts.push_back(text); }
    void nextClick(MCCouponKeyBoard& view, UIButton&, const std::string& amount) override {
        handed.push_back(amount);
        // Read during the call, because after the tap the line is empty whether it was cleared
        // before or after the delegate heard.
        lineWhenHanded = view.input()->text();
    }
    std::vector<std::string> handed;
    // Differs from an empty line, so a check for "" fails if nextClick never ran.
    std::string lineWhenHanded = "unset";
};

// Takes neither operation.
class Bystander : public KeyBoardDelegate {
public:
    // The click methods themselves are left to the base class, so only these two answers tell the
    // pad that nobody is listening.
    bool implementsNextClick() const override { return false; }
    bool implementsBtnClick() const override { return false; }
};

// Presses the digit keys of a text ("0" is tag 11).
void type(MCCouponKeyBoard& pad, const std::string& digits) {
    pad.layoutIfNeeded();
    // Digits 1 to 9 are their own tags, so "9051" presses tags 9, 11, 5 and 1. The key is
    // dereferenced unchecked, so the text must hold digits only.
    for (char c : digits) uitest::tap(*pad.keyWithTag(c == '0' ? 11 : c - '0'));
}

TEST(MCCouponKeyBoard, TypeFourReportsEveryKeyWithItsText) {
    auto pad = MCCouponKeyBoard::initWithFrameType(CGRectMake(0, 0, 375, 232), "4");
    Recorder recorder;
    pad->setDelegate(&recorder);
    pad->layoutIfNeeded();
    // The tags are out of order on purpose: the texts must follow the presses, not the grid. Tags
    // 10, 11 and 12 stand for "-1", "0" and ".".
    for (NSInteger tag : {1, 2, 12, 5, 10, 11, 9})
        uitest::tap(*pad->keyWithTag(tag));
    EXPECT_EQ(recorder.texts, (std::vector<std::string>{"1", "2", ".", "5", "-1", "0", "9"}));

    // Without a delegate the keys do nothing.
    pad->setDelegate(nullptr);
    uitest::tap(*pad->keyWithTag(1));
    EXPECT_EQ(recorder.texts.size(), 7u);
}

TEST(MCCouponKeyBoard, KeysFillAThreeByFourGridWithHalfPointLines) {
    auto pad = MCCouponKeyBoard::initWithFrameType(CGRectMake(0, 0, 301, 200), "4");
    pad->layoutIfNeeded();
    // A width of 301 less two half-point dividers leaves 300, so each column is exactly 100 wide
    // and the third starts at 201. Rows step by 50.5 below the top line, which puts the fourth at
    // 0.5 + 151.5 = 152.
    const double w = 100, h = 50;
    const struct {
        NSInteger tag;
        double x, y;
    } places[] = {{1, 0, 0.5}, {3, 2 * w + 1, 0.5}, {5, w + 0.5, 0.5 + h + 0.5}, {10, 0, 0.5 + 3 * (h + 0.5)},
                  {11, w + 0.5, 0.5 + 3 * (h + 0.5)}, {12, 2 * w + 1, 0.5 + 3 * (h + 0.5)}};
    for (const auto& p : places) {
        const CGRect f = pad->keyWithTag(p.tag)->frame();
        EXPECT_DOUBLE_EQ(f.origin.x, p.x) << p.tag;
        EXPECT_DOUBLE_EQ(f.origin.y, p.y) << p.tag;
        EXPECT_DOUBLE_EQ(f.size.width, w) << p.tag;
        EXPECT_DOUBLE_EQ(f.size.height, h) << p.tag;
    }
    // Valid tags run from 1 to 12, and the neighbours on either side give null. The key that shows
    // "0" is tag 11, not tag 0.
    EXPECT_EQ(pad->keyWithTag(0), nullptr);
    EXPECT_EQ(pad->keyWithTag(13), nullptr);
}

TEST(MCCouponKeyBoard, EntryLineKeepsDigitsUpToTheTypesLimit) {
    // What is kept is the front of what was typed: presses past the limit are dropped and do not
    // push older digits out. The thirteen digits of the last case lose their final "12".
    const struct {
        const char* type;
        const char* caption;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"1", "消费金额", "123456789", "12345678"},       // an amount: 8 digits
        {"1", "消费金额", "0007", "0007"},                // leading zeros stay
        {"2", "券码或手机号", "138000000019", "13800000001"}, // a code or number: 11
        {"2", "券码或手机号", "00123", "00123"},
        {"3", "手机号码", "1390000000012", "13900000000"}, // a phone: 11
    };
    for (const auto& c : cases) {
        auto pad = MCCouponKeyBoard::initWithFrameType(CGRectMake(0, 0, 375, 337), c.type);
        Recorder recorder;
        pad->setDelegate(&recorder);
        ASSERT_TRUE(pad->input()) << c.type;
        EXPECT_EQ(pad->title()->text(), c.caption);
        EXPECT_EQ(pad->lable() != nullptr, std::string(c.type) == "1") << "the ￥ sign is type 1's";
        type(*pad, c.typed);
        EXPECT_EQ(pad->input()->text(), c.kept) << c.type << " " << c.typed;
        uitest::tap(*pad->keyWithTag(12));
        EXPECT_EQ(recorder.handed, std::vector<std::string>{c.kept}) << c.type;
        EXPECT_EQ(recorder.lineWhenHanded, "") << "the line is empty before the delegate hears";
        EXPECT_EQ(pad->input()->text(), "");
        EXPECT_TRUE(recorder.texts.empty()) << "the key texts are type 4's";
    }
}

TEST(MCCouponKeyBoard, DeleteClearAndAnEmptyHandOver) {
    auto pad = MCCouponKeyBoard::initWithFrameType(CGRectMake(0, 0, 375, 337), "2");
    Recorder recorder;
    pad->setDelegate(&recorder);
    uitest::tap(*pad->keyWithTag(10));
    EXPECT_EQ(pad->input()->text(), "") << "delete on an empty line changes nothing";
    // The delete key takes one digit from the end, so "9051" becomes "905", while the clear button
    // pressed next empties the whole line at once.
    type(*pad, "9051");
    uitest::tap(*pad->keyWithTag(10));
    EXPECT_EQ(pad->input()->text(), "905");
    uitest::tap(*pad->deleteBtn());
    EXPECT_EQ(pad->input()->text(), "");
    uitest::tap(*pad->keyWithTag(12));
    EXPECT_EQ(recorder.handed, std::vector<std::string>{""}) << "an empty line is handed over as it is";

    // A delegate that does not take the text: the line keeps it.
    Bystander bystander;
    pad->setDelegate(&bystander);
    // The hand-over above left the line empty, so these two digits are all it can hold afterwards.
    type(*pad, "12");
    uitest::tap(*pad->keyWithTag(12));
    EXPECT_EQ(pad->input()->text(), "12");

    auto four = MCCouponKeyBoard::initWithFrameType(CGRectMake(0, 0, 375, 232), "4");
    four->setDelegate(&bystander);
    uitest::tap(*four->keyWithTag(1)); // reaches no one, and nothing breaks
    EXPECT_EQ(four->input(), nullptr);
}

TEST(MCCouponKeyBoard, EntryLineSitsAboveTheKeys) {
    auto pad = MCCouponKeyBoard::initWithFrameType(CGRectMake(0, 0, 301, 272), "1");
    pad->layoutIfNeeded();
    // The entry line is laid out from 375 although the pad is 301 wide, while the keys divide the
    // pad's own width. The height of 272 less 70 for the entry line and 2 for four half-point
    // lines leaves 200, or 50 a row.
    const double S = 375, w = 100, h = (272.0 - 70 - 2) / 4; // 50
    EXPECT_EQ(pad->input()->frame(), CGRectMake(40, 20, S - 77, 40));
    EXPECT_EQ(pad->deleteBtn()->frame(), CGRectMake(40 + S - 77, 32, 17, 17));
    EXPECT_EQ(pad->lineAt(0)->frame(), CGRectMake(0, 70, S, 0.5));
    EXPECT_EQ(pad->keyWithTag(1)->frame(), CGRectMake(0, 70.5, w, h));
    EXPECT_EQ(pad->keyWithTag(12)->frame(), CGRectMake(2 * w + 1, 70.5 + 3 * (h + 0.5), w, h));
    // This one is upright: it stands at the right edge of the first column and runs past four rows
    // and their lines, 202 points in all.
    EXPECT_EQ(pad->lineAt(4)->frame(), CGRectMake(w, 70, 0.5, 4 * h + 2));

    auto code = MCCouponKeyBoard::initWithFrameType(CGRectMake(0, 0, 301, 272), "2");
    code->layoutIfNeeded();
    // Without the ￥ sign the line starts 20 points further left and is 20 wider, so both kinds end
    // at 338, where type 1 has its clear button.
    EXPECT_EQ(code->input()->frame(), CGRectMake(20, 20, S - 57, 40));
}

} // namespace
