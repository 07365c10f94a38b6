#pragma once
// Texts of a coupon ticket sized to what they hold, so that a value or a date
// a user must read is never cut: the value left of the dashed line and the
// validity under the kind.

#include "Platform/UIKit/UILabel.h"

namespace MCCouponTicketLayout {

// The smallest size the value's font steps down to.
inline constexpr double kMinValueFontSize = 12;

// The value text in its column, centred across it: the font steps down from the label's own
// size, a point at a time and not below kMinValueFontSize, until the widest
// of its lines fits the column's width (text still too wide then wraps); the
// label takes one line per line of the text and is as high as they are (at
// least the column's height), centred on the column's middle and kept inside
// the ticket.
void fitValue(UILabel& label, const CGRect& column, const CGRect& ticket);

// A text laid out on as many lines as it needs within the box's width; the
// box grows downwards from its top, at most to `bottom`.
void fitLines(UILabel& label, const CGRect& box, double bottom);

} // namespace MCCouponTicketLayout
