#pragma once
// "用户协议": the user agreement, the page "lhmc.html" shipped with the
// application's resources, shown in a web view as large as the screen.

#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UIWebView.h"

#include <memory>

class MCProtocolVC : public MCBaseVC {
public:
    void viewDidLoad() override;
    UIWebView* webView() const { return webView_.lock().get(); }
    std::string className() const override { return "MCProtocolVC"; }

private:
    std::weak_ptr<UIWebView> webView_;
};
