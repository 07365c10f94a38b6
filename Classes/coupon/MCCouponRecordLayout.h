#pragma once
// The look that the day-grouped record lists share (verification records,
// returned-coupon records): day keys, the day header, time texts, the height
// of the coupon-line text and the empty state.
//
// Record times are "yyyy-MM-dd HH:mm:ss". The fixed ranges cut out of them
// (counted in UTF-16 units) never run past a shorter text: a text too short
// for its range is shown whole.

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <string>
#include <vector>

namespace MCCouponRecordLayout {

inline constexpr double kHeaderHeight = 30;
inline constexpr double kFooterHeight = 0.1;
inline constexpr double kLineHeight = 16; // one line of coupon-line text

// 13 pt system font and RGB 146/146/146: the texts of the rows and headers.
UIFontPtr textFont();
UIColorPtr textColor();
// RGB 244/244/244 (day header), RGB 224/224/224 (row line).
UIColorPtr headerColor();
UIColorPtr lineColor();

// The day of a time: its first 10 units (the whole text when shorter).
std::string dayKey(const std::string& time);
// The first 4 units of today's "yyyy-MM-dd".
std::string currentYear();
// A day as its header shows it: "MM-dd" in the current year, else the whole key.
std::string dayText(const std::string& dayKey, const std::string& currentYear);
// A time as a row shows it, against today's "yyyy-MM-dd": "HH:mm" today,
// "MM-dd HH:mm" on another day of this year, else "yyyy-MM-dd HH:mm" (the
// first 16 units). A text shorter than 16 units is shown whole.
std::string timeText(const std::string& time, const std::string& today);
// Height of a text of width `textWidth` in lines of `availableWidth`: 16 per
// line, lines = textWidth / availableWidth rounded up, at least one.
double contentHeight(double textWidth, double availableWidth);

// The day header: a 30 pt view in the header colour holding one label per
// text (13 pt, text colour, 20 high at y 5, each as wide as its text): the
// first at x 10, each further one `gaps[i - 1]` right of the one before.
std::shared_ptr<UIView> dayHeaderView(double width, const std::vector<std::string>& texts,
                                      const std::vector<double>& gaps);

// The empty state: the image "no_data_img" (91 x 91) centred above a label
// "没有此类记录" (13 pt, 120 wide, centred), placed as in a screen under the
// status and navigation bars.
struct EmptyState {
    std::shared_ptr<UIImageView> imageView;
    std::shared_ptr<UILabel> label;
};
EmptyState makeEmptyState(double labelWidth = 120, NSTextAlignment alignment = NSTextAlignment::Center);

} // namespace MCCouponRecordLayout
