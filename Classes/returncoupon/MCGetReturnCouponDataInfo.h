#pragma once
// The promotion page as the server holds it, from the reply's "data".

#include "Classes/returncoupon/MCNewAddContentInfo.h"

class MCGetReturnCouponDataInfo : public KTObject {
public:
    std::optional<std::string> templateId;
    std::optional<std::string> imageUrl;
    std::optional<std::string> activityRule;
    std::optional<std::vector<std::shared_ptr<MCNewAddContentInfo>>> news;

    KT_RECORD(MCGetReturnCouponDataInfo, KTObject, templateId, imageUrl, activityRule, news)
};
