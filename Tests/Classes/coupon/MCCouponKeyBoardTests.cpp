// The coupon keypad of type "4": each key press reaches the delegate with the
// key's text, the keypad keeps nothing, and the keys sit in the 3 x 4 grid.

#include "Classes/coupon/MCCouponKeyBoard.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

class Recorder : public KeyBoardDelegate {
public:
    std::vector<std::string> texts;
    void btnClick(MCCouponKeyBoard&, UIButton&, const std::string& text) override { texts.push_back(text); }
};

TEST(MCCouponKeyBoard, TypeFourReportsEveryKeyWithItsText) {
    auto pad = MCCouponKeyBoard::initWithFrameType(CGRectMake(0, 0, 375, 232), "4");
    Recorder recorder;
    pad->setDelegate(&recorder);
    pad->layoutIfNeeded();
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
    EXPECT_EQ(pad->keyWithTag(0), nullptr);
    EXPECT_EQ(pad->keyWithTag(13), nullptr);
}

} // namespace
