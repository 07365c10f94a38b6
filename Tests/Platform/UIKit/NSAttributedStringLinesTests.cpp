// Line feeds in texts laid out on several lines start new lines, as on the
// phone; a single-line layout keeps one line.

#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UILabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

NSAttributedString text14(const std::string& s) {
    NSTextAttributes a;
    a.font = UIFont::systemFontOfSize(14);
    return NSAttributedString(s, a);
}

TEST(NSAttributedStringLinesTest, ALineFeedStartsANewLineWhereSeveralLinesMayShow) {
    const double one = UITextLayoutText(text14("满100元返10元"), 300, 0, NSLineBreakMode::ByWordWrapping).size.height;
    ASSERT_GT(one, 0);
    struct Case {
        const char* what;
        std::string text;
        double width;
        int maxLines;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"two rules", "满100元返10元\n满200元返20元", 300, 0, {"满100元返10元", "满200元返20元"}},
        {"without a width", "满100元返10元\n满200元返20元", 0, 0, {"满100元返10元", "满200元返20元"}},
        {"an empty line between", "周末可用\n\n每桌限用一张", 300, 0, {"周末可用", "", "每桌限用一张"}},
        {"at most two lines", "一\n二\n三", 300, 2, {"一", "二"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto laid = UITextLayoutText(text14(c.text), c.width, c.maxLines, NSLineBreakMode::ByWordWrapping);
        EXPECT_EQ(laid.lines, c.lines);
        EXPECT_NEAR(laid.size.height, one * static_cast<double>(c.lines.size()), 0.01);
    }
    // The measures follow: two lines are twice as high as one.
    NSTextAttributes a;
    a.font = UIFont::systemFontOfSize(14);
    EXPECT_NEAR(sizeWithAttributes("一\n二", a).height, 2 * sizeWithAttributes("一", a).height, 0.01);

    // A single-line layout stays on one line.
    const auto single = UITextLayoutText(text14("两行\n文字"), 300, 1, NSLineBreakMode::ByTruncatingTail);
    EXPECT_EQ(single.lines.size(), 1u);
    EXPECT_NEAR(single.size.height, one, 0.01);

    // A label of any number of lines shows them.
    UILabel label(CGRectMake(0, 0, 300, 100));
    label.setFont(UIFont::systemFontOfSize(14));
    label.setNumberOfLines(0);
    label.setText(std::string("满100元返10元\n满200元返20元"));
    EXPECT_NEAR(label.sizeThatFits(CGSizeMake(300, 1000)).height, 2 * one, 0.01);
}

} // namespace
