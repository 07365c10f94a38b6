#pragma once
// What the promotion page preview takes from the screen that opens it: the
// mode to show (`from`, "has_extent" from the activity settings). The opener
// makes the preview through the storyboard "Setting"; the preview implements
// what it takes.

#include <string>

class MCPreviewReturnCouponInput {
public:
    virtual ~MCPreviewReturnCouponInput() = default;
    virtual void setFrom(const std::string& /*from*/) {}
};
