#pragma once
// "返券使用说明" (scene "MCCouponUseLimitSettingVC" of the storyboard
// "Setting"): the use description of the returned coupons in an editable
// text view, and a check button for whether they may be combined with the
// store's other offers. It opens with the description alone and the button
// unticked when the coupons may not be combined (useLimit "0"), otherwise
// with the text the settings screen shows and the button ticked. Every leave
// by the back button sends both fields (useLimit "1" ticked, "0" not; the
// text as it stands, empty included); on "00" the screen goes back, on any
// other answer it stays with its text and the back button tries again. A
// lost answer is found out from the activity's use description.
//
// The text view ends `textViewBottom` points above the screen's bottom: the
// keyboard's height while one shows, so that the text stays above it.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/returncoupon/MCActivityCheck.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UITextView.h"

#include <memory>
#include <optional>
#include <string>

class MCReturnCouponParam;

class MCCouponUseLimitSettingVC : public MCBaseVC {
public:
    static constexpr const char* kStoryboardIdentifier = "MCCouponUseLimitSettingVC";

    // Registers the screen in the storyboard "Setting" (once).
    static void registerStoryboard();

    ~MCCouponUseLimitSettingVC() override;

    // Given by the settings screen before the push.
    std::optional<std::string> content;        // the description as the settings screen shows it
    std::optional<std::string> useLimit;       // "0": not to be combined with other offers
    std::optional<std::string> useLimitDetail; // the description alone

    // Distance of the text view's bottom from the screen's bottom.
    double textViewBottom = 0;

    UIButton* sharBtn() const { return sharBtn_.get(); }
    UITextView* textView() const { return textView_.get(); }

    void backAndSave();
    // The update backAndSave sends: useLimit and useLimitDetail alone.
    MCReturnCouponParam saveParam() const;
    void notificationHandler(const NSNotification& notification);

    void loadView() override;
    void viewDidLoad() override;
    // A save left unknown by an earlier screen is checked again.
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    bool isSaving() const { return save_.running(); }
    std::string className() const override { return "MCCouponUseLimitSettingVC"; }

    static constexpr double kMargin = 10;
    static constexpr double kButtonHeight = 44;

private:
    void placeViews();

    std::shared_ptr<UIButton> sharBtn_;
    std::shared_ptr<UITextView> textView_;
    bool observing_ = false;
    MCActivitySaveOnBack save_{MCRecordKey::activityUseLimit()};
};
