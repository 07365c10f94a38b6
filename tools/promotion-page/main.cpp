// promotion-page: the promotion page's set-up flow in the program's window,
// signed in as the demo boss of the store simulator (13800000001, store
// E1001), for checking it by hand or under Xvfb (tools/xvfb-promotion-check.sh).
// Test equipment, not part of the program.
//
//   promotion-page [--first]
//
// Without --first it opens the preview of the store's page ("推广到微官网");
// with it, the first set-up: the template chooser, the page editor and the
// draft's preview with "发布". The web host (MERCHANT_WEB_HOST) and the mobile
// site (MERCHANT_MOBILE_SITE_HOST) must be the simulator's. Reported on
// standard output: "signed in"; "templates N" once the chooser has its list;
// "editor" when the editor shows; "page URL" each time a preview has loaded
// its page; "published" when the flow came back to the first screen.

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/returncoupon/MCEditeMicroTemplateVC.h"
#include "Classes/returncoupon/MCModifyRuleInTemplateVC.h"
#include "Classes/returncoupon/MCPreviewReturnCouponVC.h"
#include "Classes/returncoupon/MCSelectMicroWebTemplateVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIApplicationMain.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "tools/common/ToolSupport.h"

#include <map>

namespace {

// The activity settings screen the flow starts from.
class StartScreen : public SignInScreen {
public:
    explicit StartScreen(bool first) : SignInScreen("返券活动设置"), first_(first) {}

private:
    void signedIn() override { open(); }
    void open() {
        auto sb = UIStoryboard::storyboardWithName("Setting");
        if (first_) {
            auto chooser = std::dynamic_pointer_cast<MCSelectMicroWebTemplateVC>(
                sb->instantiateViewControllerWithIdentifier(MCSelectMicroWebTemplateVC::kStoryboardIdentifier));
            chooser->from = MCSelectMicroWebTemplateVC::kFromTemplateFirst;
            navigationController()->pushViewController(chooser, true);
        } else {
            auto preview = std::dynamic_pointer_cast<MCPreviewReturnCouponVC>(
                sb->instantiateViewControllerWithIdentifier(MCPreviewReturnCouponVC::kStoryboardIdentifier));
            preview->from = MCPreviewReturnCouponVC::kFromHasExtent;
            navigationController()->pushViewController(preview, true);
        }
        // Reports what the flow shows, as it shows it.
        watch_ = NSTimer::scheduledTimerWithTimeInterval(0.2, true, [this](NSTimer&) { watch(); });
    }
    void watch() {
        auto nav = navigationController();
        if (!nav) return;
        const auto top = nav->topViewController();
        if (auto c = std::dynamic_pointer_cast<MCSelectMicroWebTemplateVC>(top); c && !c->returnTemplates.empty())
            once("templates " + std::to_string(c->returnTemplates.size()));
        if (std::dynamic_pointer_cast<MCEditeMicroTemplateVC>(top)) once("editor");
        if (auto p = std::dynamic_pointer_cast<MCPreviewReturnCouponVC>(top)) {
            auto* web = p->webContent();
            if (web && !web->requestURL().empty() && !web->isLoading()) once("page " + web->requestURL());
        }
        if (top.get() == this && said_.count("page")) once("published");
    }
    void once(const std::string& line) {
        const std::string key = line.substr(0, line.find(' '));
        if (said_.count(key) && said_[key] == line) return;
        said_[key] = line;
        report(line);
    }

    bool first_;
    std::shared_ptr<NSTimer> watch_;
    std::map<std::string, std::string> said_;
};

class Delegate : public UIApplicationDelegate {
public:
    explicit Delegate(bool first) : first_(first) {}
    bool didFinishLaunchingWithOptions(UIApplication&, const Json&) override {
        MCSelectMicroWebTemplateVC::registerStoryboard();
        MCEditeMicroTemplateVC::registerStoryboard();
        MCModifyRuleInTemplateVC::registerStoryboard();
        MCPreviewReturnCouponVC::registerStoryboard();
        showFirstScreen(*this, std::make_shared<StartScreen>(first_));
        return true;
    }

private:
    bool first_;
};

} // namespace

int main(int argc, char** argv) {
    const auto first = flagFromArguments(argc, argv, "promotion-page", "--first");
    if (!first) return 2;
    return UIApplicationMain(argc, argv, [first] { return std::make_shared<Delegate>(*first); });
}
