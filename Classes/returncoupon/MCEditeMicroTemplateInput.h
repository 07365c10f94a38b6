#pragma once
// What the promotion page editor takes from the screen that opens it: in the
// first set-up the template chooser hands over the rule text, the chosen
// template's id and record (nullptr when no template has that id) and the
// mode; the preview screen hands over the mode and itself as delegate. The
// openers make the editor through the storyboard "Setting" and the editor
// implements all of it (nothing here has a default that would drop a value
// without a word).

#include "Classes/returncoupon/MCPreviewReturnCouponVCDelegate.h"
#include "Classes/returncoupon/MCReturnTemplateInfo.h"

#include <memory>
#include <optional>
#include <string>

class MCEditeMicroTemplateInput {
public:
    virtual ~MCEditeMicroTemplateInput() = default;
    virtual void setActivityRule(const std::optional<std::string>& activityRule) = 0;
    virtual void setCurrentTemplateId(const std::optional<std::string>& templateId) = 0;
    virtual void setCurrentTemplate(const std::shared_ptr<MCReturnTemplateInfo>& currentTemplate) = 0;
    virtual void setFrom(const std::string& from) = 0;
    virtual void setDelegate(const std::weak_ptr<MCPreviewReturnCouponVCDelegate>& delegate) = 0;
};
