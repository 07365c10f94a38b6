// What a label draws: the lines it counts (displayedLines, isTruncated) are
// the lines on screen, whatever the fonts of its styled text. With no line
// limit the bounds' height decides how many lines show, each line as high as
// the fonts on it.

#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UILabel.h"
#include "Tests/support/WindowPicture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// "国" has ink from near the top of its line to near the bottom, and its
// right edge is a full-height stroke, so a line of them reads as one band of
// ink whose last glyph is tall; "…" ends a line with a low dot.
std::string repeatedGuo(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "国";
    return s;
}

double guoLineHeight(double pointSize) { return sizeWithFont("国", UIFont::systemFontOfSize(pointSize)).height; }

NSAttributedStringPtr styledGuo(const std::vector<std::pair<int, double>>& pieces) {
    auto s = std::make_shared<NSAttributedString>();
    for (const auto& [count, size] : pieces) {
        NSTextAttributes a;
        a.font = UIFont::systemFontOfSize(size);
        s->appendString(repeatedGuo(count), a);
    }
    return s;
}

bool isInk(QRgb p) { return qGray(p) < 150; }

// The drawn lines of a label, read from the picture: bands of rows holding
// ink, top to bottom.
struct InkBand {
    int top;
    int bottom; // last row
    int right;  // last column with ink
};

std::vector<InkBand> inkBands(const QImage& picture, const QRect& area) {
    std::vector<InkBand> bands;
    bool inBand = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int right = -1;
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(picture.pixel(x, y))) right = x;
        if (right >= 0) {
            if (!inBand) bands.push_back(InkBand{y, y, right});
            bands.back().bottom = y;
            bands.back().right = std::max(bands.back().right, right);
            inBand = true;
        } else {
            inBand = false;
        }
    }
    return bands;
}

// Whether the band's last glyph is low (the dots of "…") rather than a tall
// "国": the ink of its last two columns covers under half the band's height.
bool endsWithEllipsis(const QImage& picture, const InkBand& band) {
    int top = band.bottom + 1, bottom = band.top - 1;
    for (int x = band.right - 1; x <= band.right; ++x)
        for (int y = band.top; y <= band.bottom; ++y)
            if (isInk(picture.pixel(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom - top + 1 < (band.bottom - band.top + 1) / 2;
}

int inkOutside(const QImage& picture, const QRect& area) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (!area.contains(x, y) && isInk(picture.pixel(x, y))) ++count;
    return count;
}

TEST(UILabelDrawing, DrawsTheLinesItCountsWhateverTheFontsOfItsText) {
    // 115 points hold 5 glyphs of 20 points, 8 of 14 and 9 of 12.
    const double width = 115;
    const double h12 = guoLineHeight(12), h14 = guoLineHeight(14), h20 = guoLineHeight(20);
    ASSERT_LT(h12, h14);
    ASSERT_LT(h14, h20);
    struct Case {
        const char* what;
        std::vector<std::pair<int, double>> styled; // glyphs and their size; empty: plain text
        int plainGlyphs;                            // of the label's font, for plain text
        double labelFont;
        int numberOfLines;
        double height;  // of the bounds; 0: as sizeThatFits says
        std::size_t lines;
        bool cut;
    };
    const std::vector<Case> cases = {
        {"plain, as many lines as it needs", {}, 20, 14, 0, 0, 3, false},
        {"plain, a height cutting the third line", {}, 20, 14, 0, 2 * h14 + h14 / 2, 2, true},
        {"plain, two lines at most", {}, 20, 14, 2, 200, 2, true},
        {"plain, one line", {}, 20, 14, 1, 200, 1, true},
        {"styled smaller than the label's font", {{20, 12}}, 0, 20, 0, 0, 3, false},
        {"styled smaller, in a tall label", {{20, 12}}, 0, 20, 0, 200, 3, false},
        {"styled smaller, a height cutting the third line", {{20, 12}}, 0, 20, 0, 2 * h12 + h12 / 2, 2, true},
        {"styled smaller, two lines at most", {{20, 12}}, 0, 20, 2, 200, 2, true},
        {"styled smaller, one line", {{20, 12}}, 0, 20, 1, 200, 1, true},
        {"styled larger than the label's font", {{12, 20}}, 0, 12, 0, 0, 3, false},
        {"styled larger, a height cutting the second line", {{12, 20}}, 0, 12, 0, h20 + h20 / 2, 1, true},
        {"styled larger, a height cutting the third line", {{12, 20}}, 0, 12, 0, 2 * h20 + h20 / 2, 2, true},
        {"styled larger, two lines at most", {{12, 20}}, 0, 12, 2, 200, 2, true},
        // Lines of 20, 20, 12 and 12 points: the height holds the first three.
        {"mixed sizes, each line as high as its glyphs", {{10, 20}, {16, 12}}, 0, 12, 0, 2 * h20 + h12 + 2, 3, true},
        {"mixed sizes, all of them", {{10, 20}, {16, 12}}, 0, 12, 0, 2 * h20 + 2 * h12 + 1, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = std::make_shared<UIView>(CGRectMake(0, 0, 160, 260));
        root->setBackgroundColor(UIColor::whiteColor());
        auto label = std::make_shared<UILabel>(CGRectMake(20, 20, width, 10));
        root->addSubview(label);
        label->setFont(UIFont::systemFontOfSize(c.labelFont));
        label->setNumberOfLines(c.numberOfLines);
        if (c.styled.empty()) label->setText(repeatedGuo(c.plainGlyphs));
        else label->setAttributedText(styledGuo(c.styled));
        const double height = c.height > 0 ? c.height : label->sizeThatFits(CGSizeMake(width, 0)).height;
        label->setFrame(CGRectMake(20, 20, width, height));

        // What the label says it shows.
        const auto lines = label->displayedLines();
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(label->isTruncated(), c.cut);
        if (lines.empty()) continue;
        const std::string ellipsis = "…";
        EXPECT_EQ(lines.back().size() >= ellipsis.size() &&
                      lines.back().compare(lines.back().size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0,
                  c.cut)
            << lines.back();

        // What it draws: as many lines, the last one cut as said, and
        // nothing past its bounds.
        const QImage picture = uitest::windowPicture(root);
        const QRect area(20, 20, static_cast<int>(width), static_cast<int>(height));
        const auto bands = inkBands(picture, area);
        EXPECT_EQ(bands.size(), c.lines);
        EXPECT_EQ(inkOutside(picture, area), 0);
        if (bands.empty()) continue;
        EXPECT_EQ(endsWithEllipsis(picture, bands.back()), c.cut);
        for (std::size_t i = 0; i + 1 < bands.size(); ++i)
            EXPECT_FALSE(endsWithEllipsis(picture, bands[i])) << "line " << i + 1 << " is whole";
    }
}

} // namespace
