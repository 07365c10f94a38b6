// template-chooser: the promotion page's theme chooser in the program's
// window, signed in as the demo boss of the store simulator (13800000001,
// store E1001), for checking the choice by hand or under Xvfb
// (tools/xvfb-templates-check.sh). Test equipment, not part of the program.
//
//   template-chooser [--first]
//
// Without --first the chooser changes the page's template ("更换主题" /
// "确定"); with it, it is the first set-up ("选择主题" / "下一步"). The web host
// (MERCHANT_WEB_HOST) must be the simulator. Reported on standard output:
// "signed in", "templates N" once the list arrived, "changed FROM" when the
// chooser told the screen below that the template changed, and
// "editor ID" when "下一步" opened the page editor with that template.

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/returncoupon/MCEditeMicroTemplateInput.h"
#include "Classes/returncoupon/MCSelectMicroWebTemplateVC.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIApplicationMain.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"
#include "Platform/UIKit/UIWindow.h"
#include "tools/common/ToolSupport.h"


namespace {

// The page editor the first set-up opens: shows what it was handed.
class EditorStandIn : public MCBaseVC, public MCEditeMicroTemplateInput {
public:
    void setCurrentTemplateId(const std::optional<std::string>& id) override { id_ = id.value_or("<none>"); }
    void setActivityRule(const std::optional<std::string>&) override {}
    void setCurrentTemplate(const std::shared_ptr<MCReturnTemplateInfo>&) override {}
    void setFrom(const std::string&) override {}
    void setDelegate(const std::weak_ptr<MCPreviewReturnCouponVCDelegate>&) override {}
    void viewDidLoad() override {
        MCBaseVC::viewDidLoad();
        setTitle(std::string("返券广告页"));
        auto label = std::make_shared<UILabel>(CGRectMake(20, 40, 335, 30));
        label->setText("模板 " + id_);
        view()->addSubview(label);
        report("editor " + id_);
    }

private:
    std::string id_;
};

// The screen below the chooser (the preview), told when the template changed.
class PreviewScreen : public SignInScreen, public MCPreviewReturnCouponVCDelegate {
public:
    explicit PreviewScreen(bool first) : SignInScreen("推广到微官网"), first_(first) {}
    void reloadviewFromChange(const std::string& from) override {
        status().setText("模板已更换 (" + from + ")");
        report("changed " + from);
    }

private:
    void signedIn() override { openChooser(); }
    void openChooser() {
        auto chooser = std::dynamic_pointer_cast<MCSelectMicroWebTemplateVC>(
            UIStoryboard::storyboardWithName("Setting")->instantiateViewControllerWithIdentifier(
                MCSelectMicroWebTemplateVC::kStoryboardIdentifier));
        if (!chooser) return failed("no chooser");
        chooser->from = first_ ? MCSelectMicroWebTemplateVC::kFromTemplateFirst
                               : MCSelectMicroWebTemplateVC::kFromChangeTemplate;
        if (!first_)
            chooser->delegate = std::static_pointer_cast<PreviewScreen>(shared_from_this());
        std::weak_ptr<MCSelectMicroWebTemplateVC> weakChooser = chooser;
        watch_ = NSTimer::scheduledTimerWithTimeInterval(0.2, true, [weakChooser, this](NSTimer& timer) {
            auto c = weakChooser.lock();
            if (!c) return timer.invalidate();
            if (c->returnTemplates.empty()) return;
            report("templates " + std::to_string(c->returnTemplates.size()));
            timer.invalidate();
        });
        navigationController()->pushViewController(chooser, true);
    }

    bool first_;
    std::shared_ptr<NSTimer> watch_;
};

class Delegate : public UIApplicationDelegate {
public:
    explicit Delegate(bool first) : first_(first) {}
    bool didFinishLaunchingWithOptions(UIApplication&, const Json&) override {
        MCSelectMicroWebTemplateVC::registerStoryboard();
        UIStoryboard::storyboardWithName("Setting")->registerViewController(
            MCSelectMicroWebTemplateVC::kEditorIdentifier, [] { return std::make_shared<EditorStandIn>(); });
        showFirstScreen(*this, std::make_shared<PreviewScreen>(first_));
        return true;
    }

private:
    bool first_;
};

} // namespace

int main(int argc, char** argv) {
    const auto first = flagFromArguments(argc, argv, "template-chooser", "--first");
    if (!first) return 2;
    return UIApplicationMain(argc, argv, [first] { return std::make_shared<Delegate>(*first); });
}
