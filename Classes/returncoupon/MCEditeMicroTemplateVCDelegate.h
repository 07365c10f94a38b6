#pragma once
// Receives the text written in the promotion page's text editor and the kind
// of edit it was opened for: "0" the rule text, "1" a new text block, "2" a
// rewritten text block.

#include <string>

class MCEditeMicroTemplateVCDelegate {
public:
    virtual ~MCEditeMicroTemplateVCDelegate() = default;
    virtual void passValue(const std::string& /*text*/, const std::string& /*type*/) {}
};
