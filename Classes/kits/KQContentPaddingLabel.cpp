/*
 * Shrinks the bounds before UILabel measures: width 100 with left and right insets of 8 leaves 84,
 * starting 8 further in.
 */
#include "Classes/kits/KQContentPaddingLabel.h"

CGRect KQContentPaddingLabel::textRectForBounds(const CGRect& bounds, int numberOfLines) const {
    const auto& i = contentInsets_;
    return UILabel::textRectForBounds(CGRectMake(i.left, i.top, bounds.size.width - i.left - i.right,
                                                 bounds.size.height - i.top - i.bottom),
                                      numberOfLines);
}
