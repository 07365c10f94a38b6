/*
 * Turns record times into day keys and row texts, and builds the views the record lists have in
 * common. Times are cut by position, not parsed, so another time format would give wrong pieces.
 * dayText() shortens a key from dayKey() when its year matches the one from currentYear(). The
 * views are returned without a superview, for the caller to add.
 */
#include "Classes/coupon/MCCouponRecordLayout.h"

#include "Classes/kits/MCDateUtil.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UINavigationBar.h"
#include "Platform/UIKit/UIScreen.h"

#include <cmath>

namespace MCCouponRecordLayout {

namespace {

// Units [location, location + length) of the text; nullopt when the text is
// too short for them.
std::optional<std::string> range(const std::string& text, std::size_t location, std::size_t length) {
    return UTF16::substring(text, location, length);
}
} // namespace

UIFontPtr textFont() { return UIFont::systemFontOfSize(13); }
UIColorPtr textColor() { return rgb(146, 146, 146); }
UIColorPtr headerColor() { return rgb(244, 244, 244); }
UIColorPtr lineColor() { return rgb(224, 224, 224); }

std::string dayKey(const std::string& time) { return UTF16::prefix(time, 10); }

std::string currentYear() { return UTF16::prefix(MCDateUtil::sharedInstance()->currentDateWithLineFormat(), 4); }

std::string dayText(const std::string& dayKey, const std::string& currentYear) {
    // A key shorter than four units gives nullopt, which equals no string, so it is returned
    // whole. "2024-03-05" with the year "2024" gives "03-05".
    if (range(dayKey, 0, 4) == currentYear) {
        if (auto monthDay = range(dayKey, 5, 5)) return *monthDay;
    }
    return dayKey;
}

std::string timeText(const std::string& time, const std::string& today) {
    // This check is what allows the dereferences below: their ranges all end at unit 16 (11 + 5, 5
    // + 11, 0 + 16).
    if (UTF16::length(time) < 16) return time;
    if (range(time, 0, 4) == range(today, 0, 4)) {
        if (range(time, 0, 10) == range(today, 0, 10)) return *range(time, 11, 5);
        return *range(time, 5, 11);
    }
    return *range(time, 0, 16);
}

double contentHeight(double textWidth, double availableWidth) {
    // Written as a negation so that NaN is caught along with zero and negative widths, before the
    // division.
    if (!(availableWidth > 0) || textWidth <= availableWidth) return kLineHeight;
    // Rounds up in two steps: 250 in a width of 100 gives 2 full lines (32), and since 250 exceeds
    // 200 a third is added (48). Exactly 200 stays at 32.
    const double lines = std::floor(textWidth / availableWidth);
    double height = kLineHeight * lines;
    if (textWidth > availableWidth * lines) height += kLineHeight;
    return height;
}

std::shared_ptr<UIView> dayHeaderView(double width, const std::vector<std::string>& texts,
                                      const std::vector<double>& gaps) {
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(headerColor());
    double x = 10;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // A missing gap counts as 0, so the labels then touch. Texts 60 and 40 wide with a gap of
        // 15 start at x 10 and 85.
        if (i > 0) x += i - 1 < gaps.size() ? gaps[i - 1] : 0;
        const double w = kt_sizeWithFont(texts[i], textFont()).width;
        auto label = std::make_shared<UILabel>(CGRectMake(x, 5, w, 20));
        label->setFont(textFont());
        label->setTextColor(textColor());
        label->setText(texts[i]);
        header->addSubview(label);
        x += w;
    }
    return header;
}

EmptyState makeEmptyState(double labelWidth, NSTextAlignment alignment) {
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    const double bars = UINavigationBar::kStatusBarHeight + UINavigationBar::kHeight;
    EmptyState state;
    state.imageView = std::make_shared<UIImageView>(UIImage::imageNamed("no_data_img"));
    // The y is the middle of the whole screen less the bars, for a parent view whose top lies
    // below them.
    state.imageView->setFrame(CGRectMake((screen.width - 91) / 2, (screen.height - 91) / 2 - bars, 91, 91));
    state.label = std::make_shared<UILabel>(
        CGRectMake((screen.width - 120) / 2, (screen.height - 91) / 2 + 91 + 20 - bars, labelWidth, 20));
    state.label->setText(std::string("没有此类记录"));
    state.label->setFont(textFont());
    state.label->setTextAlignment(alignment);
    return state;
}

} // namespace MCCouponRecordLayout
