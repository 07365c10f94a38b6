/*
 * Reads the bundled agreement page whole and hands it to a web view; without the page, the web
 * view gets no content.
 */
#include "Classes/setting/MCProtocolVC.h"

#include "Platform/Foundation/NSBundle.h"

#include <fstream>
#include <sstream>

void MCProtocolVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("用户协议"));
    auto web = std::make_shared<UIWebView>(view()->bounds());
    web->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view()->addSubview(web);
    webView_ = web;
    const auto path = NSBundle::mainBundle()->pathForResource("lhmc", "html");
    if (!path) return;
    std::ifstream in(*path, std::ios::binary);
    std::ostringstream html;
    html << in.rdbuf();
    // The page's own path as base URL lets its relative references resolve.
    web->loadHTMLString(html.str(), "file://" + *path);
}
