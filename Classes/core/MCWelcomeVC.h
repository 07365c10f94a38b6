#pragma once
// The three introduction pages, swiped sideways, with a row of page dots and
// a finish button on the last page. The initial screen of the storyboard
// "welcome".
//
// At launch it is the window's root while nothing is stored under
// "show_welcome_flag"; finishing stores the application's short version there
// and lets the application delegate install the root screen of the session.
// The about screen shows it with its own finish handler, which replaces that
// default (then nothing is stored).

#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIScrollView.h"

#include <functional>
#include <memory>

class KQSegmentedView;

inline constexpr const char* kMCShowWelcomeFlagKey = "show_welcome_flag";
inline constexpr const char* kMCWelcomeStoryboardName = "welcome";

class MCWelcomeVC : public MCBaseVC, public UIScrollViewDelegate {
public:
    using FinishHandler = std::function<void(MCWelcomeVC& welcome, UIButton& finishBtn)>;

    static constexpr int kPageCount = 3;

    // YES while nothing at all is stored under "show_welcome_flag".
    static bool needShow();
    // Registers the storyboard "welcome" (its initial screen is this one).
    static void registerStoryboard();

    // When set, the finish button calls it instead of the default finish.
    FinishHandler finishBtnClickHandler;

    // ---- the parts of the storyboard ----
    const std::shared_ptr<KQSegmentedView>& pageSplit() const { return pageSplit_; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<UIButton>& finishBtn() const { return finishBtn_; }
    // The constants of the two bottom constraints: the distance of the dots
    // and of the finish button from the bottom of the screen.
    double pageSplitBottom = 0;
    double finishBtnBottom = 0;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool prefersStatusBarHidden() const override { return true; }
    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void finish();
    std::string className() const override { return "MCWelcomeVC"; }

private:
    void setupPageSplit();
    void layoutParts();

    std::shared_ptr<KQSegmentedView> pageSplit_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UIButton> finishBtn_;
    std::vector<std::shared_ptr<UIView>> pages_;
};
