// dish-header: the dish header of the menu editors alone in the program's
// window, for checking the picture choice by hand or under Xvfb
// (tools/xvfb-dishheader-check.sh). Test equipment, not part of the program.
//
//   dish-header [--set-meal]
//
// Each picture the header takes is reported on standard output as
// "picture WIDTHxHEIGHT" (pixels).

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCAddNewDishHeaderView.h"
#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIApplicationMain.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "tools/common/ToolSupport.h"

#include <cstdio>

namespace {

// The delegate half supplies only context(); a chosen picture is found by polling the header from
// a timer.
class HeaderScreen : public MCBaseVC, public MCAddNewDishHeaderViewDelegate {
public:
    explicit HeaderScreen(bool setMeal) : setMeal_(setMeal) {}
    std::shared_ptr<UIViewController> context() override { return shared_from_this(); }

    void viewDidLoad() override {
        MCBaseVC::viewDidLoad();
        setTitle(std::string(setMeal_ ? "新增套餐" : "新增菜品"));
        const double width = view()->bounds().size.width;
        header_ = std::make_shared<MCAddNewDishHeaderView>();
        header_->setNeedShowDishNoEditor(!setMeal_);
        header_->hideUnderLine(!setMeal_);
        // Measured after the two settings above, so that whatever they change in the layout counts
        // towards the height.
        header_->setFrame(CGRectMake(0, 0, width, header_->compressedFittingSize(width).height));
        // Shares this controller's ownership but points at its delegate base; kept weak, it
        // expires with the screen.
        header_->setDelegate(std::weak_ptr<MCAddNewDishHeaderViewDelegate>(
            std::shared_ptr<MCAddNewDishHeaderViewDelegate>(shared_from_this(), this)));
        view()->addSubview(header_);
        std::weak_ptr<UIViewController> weak = weak_from_this();
        // The screen holds the timer in watch_, so a strong capture here would form a cycle and
        // keep both alive.
        watch_ = NSTimer::scheduledTimerWithTimeInterval(0.2, true, [weak](NSTimer&) {
            auto me = std::static_pointer_cast<HeaderScreen>(weak.lock());
            if (!me) return;
            const UIImagePtr& picked = me->header_->choosedImage();
            // Compares image objects, not pixels: two different 640x480 pictures print two lines,
            // one picture left in place prints one.
            if (!picked || picked == me->reported_) return;
            me->reported_ = picked;
            std::printf("picture %dx%d\n", picked->pixelWidth(), picked->pixelHeight());
            // Piped output is block-buffered, so without the flush a script reading it would get
            // the line late.
            std::fflush(stdout);
        });
    }

private:
    bool setMeal_;
    std::shared_ptr<MCAddNewDishHeaderView> header_;
    std::shared_ptr<NSTimer> watch_;
    // Holding the last reported picture keeps its address from being reused by a new one, which
    // would then go unreported.
    UIImagePtr reported_;
};

class Delegate : public UIApplicationDelegate {
public:
    explicit Delegate(bool setMeal) : setMeal_(setMeal) {}
    bool didFinishLaunchingWithOptions(UIApplication&, const Json&) override {
        showFirstScreen(*this, std::make_shared<HeaderScreen>(setMeal_));
        return true;
    }

private:
    bool setMeal_;
};

} // namespace

int main(int argc, char** argv) {
    const auto setMeal = flagFromArguments(argc, argv, "dish-header", "--set-meal");
    // Tests whether there is a result, not the flag: a held false goes on and shows the plain dish
    // header.
    if (!setMeal) return 2;
    return UIApplicationMain(argc, argv, [setMeal] { return std::make_shared<Delegate>(*setMeal); });
}
