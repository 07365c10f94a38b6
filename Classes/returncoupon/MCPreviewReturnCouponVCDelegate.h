#pragma once
// Told by the promotion page screens opened from the preview that the page
// changed: `from` is the preview mode to show next ("has_extent").

#include <string>

class MCPreviewReturnCouponVCDelegate {
public:
    virtual ~MCPreviewReturnCouponVCDelegate() = default;
    virtual void reloadviewFromChange(const std::string& /*from*/) {}
};
