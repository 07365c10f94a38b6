#pragma once
// "返券活动" (scene "MCReturnCouponSettingVC" of the storyboard "Setting"): the
// store's return-coupon activity as the server holds it, fetched anew each
// time the screen appears (nothing of it is stored then; a store that never
// set one up, status "0", is shown the default activity). Rows, top to
// bottom: the rules ("满100元返10元(任意消费可用)", one line each), the
// validity ("收到券后15天内有效"), the use description (with the note
// "*使用本券不再同时享受本店其他优惠" before it when the coupons may not be
// combined), and, while the activity runs, its promotion on the store's micro
// website; below them the start or the stop button.
//
// A failed fetch shows "亲，您的网络不太顺畅哦~", disables the stop button and
// leaves the earlier content; the next successful fetch enables it again.
// Starting and stopping ask nothing and run under a busy HUD over the whole
// window ("正在提交，请稍候...", as does a new validity); the first start of an activity (the
// shown record has no status) asks whether to promote it on the micro
// website: "不推广,开始返券" opens the return-coupon entry, "立即推广" the
// template chooser. The rows open the rule list, the validity picker, the
// use-limit screen and the promotion flow (the template chooser until the
// activity was ever promoted, then the preview). A new validity is sent at
// once; after "00" the label shows it and the activity is fetched again and
// stored in the local database.
//
// Heights: the rules row is 50 + 18 per rule; the use description row 56 + 20
// per line, a line at least as wide as the text (system font 14) counting as
// more; the content is the rows + 84 for the button, + 45 for the micro
// website row while "activity_status" holds "1".

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/returncoupon/MCReturnCouponInfo.h"
#include "Classes/returncoupon/MCSelectDeadLineView.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UITextView.h"

#include <memory>
#include <string>
#include <vector>

class MCReturnCouponSettingVC : public MCBaseVC, public MCSelectDeadLineViewDelegate {
public:
    using Rules = std::vector<std::shared_ptr<MCCouponRuleInfo>>;

    static constexpr const char* kStoryboardIdentifier = "MCReturnCouponSettingVC";
    static constexpr double kDeadlineRowHeight = 50;
    static constexpr double kMirWebRowHeight = 45;
    static constexpr double kButtonArea = 84;
    static constexpr double kMessageTime = 0.75;

    // Registers the screen in the storyboard "Setting" (once).
    static void registerStoryboard();

    // The record shown and its rules.
    std::shared_ptr<MCReturnCouponInfo> returnCoponInfo;
    Rules couponRulesInfos;
    // Whether the micro website row leads to the first promotion (the
    // template chooser) rather than to the preview.
    bool isFirstOpenReturnCouponVc = false;

    // The heights the layout follows.
    double scrollViewHeight = 0;
    double rulesViewHeight = 50;
    double useLimitHeight = 56;

    // ---- the screen's views ----
    UIScrollView* scrollView() const { return scrollView_.get(); }
    UIView* rulesView() const { return rulesView_.get(); }
    UITextView* rulesText() const { return rulesText_.get(); }
    UIView* deadlineView() const { return deadlineView_.get(); }
    UILabel* deadlineLabel() const { return deadlineLabel_.get(); }
    UIView* useLimitView() const { return useLimitView_.get(); }
    UITextView* useLimitText() const { return useLimitText_.get(); }
    UILabel* useLimitStatusLabel() const { return useLimitStatusLabel_.get(); }
    UIView* mirWebView() const { return mirWebView_.get(); }
    UILabel* mirWebLabel() const { return mirWebLabel_.get(); }
    UIButton* startMirWebBtn() const { return startMirWebBtn_.get(); }
    UIButton* stopMirWebBtn() const { return stopMirWebBtn_.get(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // Sizes the rows and the scrolled content from the heights.
    void updateViewConstraints();
    std::string className() const override { return "MCReturnCouponSettingVC"; }

    // Fetches the activity and shows it (the default one for status "0").
    void loadData();
    // Shows a record.
    void initView();
    void startWeb(UIButton& sender);
    void stopWeb(UIButton& sender);
    void switchActivity(bool start);
    // A start or stop is under way (sent, or its outcome being found out).
    bool isSwitching() const;

    // Row taps.
    void showDeadLineView();
    void toUseLimitSetting();
    void toRuleSetting();
    void toSelectMircoTemplate();

    // MCSelectDeadLineViewDelegate: the validity picker confirmed.
    void view(MCSelectDeadLineView& view, UIButton& sureBtn, const std::string& deadLine) override;
    // The validity shown (and kept with the activity) as the server holds it.
    void showDeadline(const std::string& deadLine);
    using UIViewController::view;

    // The rules row's text: "满%@元返%@元" and the least spending for each
    // rule in force, lines joined by "\n" (an absent least spending becomes
    // "0" on the rule). Also gives the number of lines.
    static std::string rulesDescription(const Rules& rules, std::size_t* lines = nullptr);
    // The use description row's height for a text in a view `width` wide.
    static double useLimitHeightFor(const std::string& text, double width);

private:
    std::shared_ptr<MCReturnCouponSettingVC> strongSelf();
    void addViewClick();
    void showStartQuestion();
    void push(const std::shared_ptr<UIViewController>& screen);
    // The template chooser of a first promotion ("template_first").
    void openFirstPromotion();
    void setRunningButtons(bool running);

    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UIView> rulesView_, deadlineView_, useLimitView_, mirWebView_;
    std::shared_ptr<UITextView> rulesText_, useLimitText_;
    std::shared_ptr<UILabel> deadlineLabel_, useLimitStatusLabel_, mirWebLabel_;
    std::shared_ptr<UIButton> startMirWebBtn_, stopMirWebBtn_;
    // Lost answers: found out from the activity's status and its validity.
    // The activity's status and validity changes belong to the activity
    // (activityStatusOutcome, activityDeadlineOutcome), not to this screen:
    // opened afresh after 不再等待, it checks the earlier change as it shows
    // and before its own.
};
