#pragma once
// The template list, from the whole reply of the template request.

#include "Classes/returncoupon/MCReturnTemplateInfo.h"

class MCGetReturnTemplates : public KTObject {
public:
    std::optional<std::string> activityRule;
    std::optional<std::string> templateId;
    std::optional<std::vector<std::shared_ptr<MCReturnTemplateInfo>>> data;

    KT_RECORD(MCGetReturnTemplates, KTObject, activityRule, templateId, data)
};
