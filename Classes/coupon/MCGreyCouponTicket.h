#pragma once
// The grey ticket both rows of coupons out of use are drawn on (used ones and
// ones that cannot be used now): a 280 × 93 background centred in the row,
// 10 from its top, with grey labels placed relative to it.

#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

#include <memory>

namespace MCGreyCouponTicket {
// Adds the background to the row's content view; returns the ticket's left edge.
double addBackground(UIView& contentView);
// A grey label of the system font at that size.
std::shared_ptr<UILabel> addLabel(UIView& parent, const CGRect& frame, double size);
} // namespace MCGreyCouponTicket
