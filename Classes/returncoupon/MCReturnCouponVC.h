#pragma once
// "返券" (scene "MCReturnCouponVC" of the storyboard "returncoupon"): where the
// staff start returning coupons to a diner. Every appearance refreshes the
// store's activity from the server, stores it, reads the stored rules back
// and lays the screen out for the status:
// - "1" (running): a picture with the rules box ("消费满100元返10元", one line
//   per rule in force) over the amount keypad (type "1"); the typed amount
//   opens the returning screen (MCSendCouponVC) with the rules.
// - anything else: the closed-activity view, whose button opens the activity
//   settings ("MCReturnCouponSettingVC" of the storyboard "Setting").
// A failed fetch leaves the screen as it was, without a message.
//
// The keypad fills the lower part of the screen (screen height x 0.4 + 70
// high), 49 points higher for an employee, whose screen sits in the tab bar.
// Each layout replaces the keypad, picture and rules box of the one before,
// so a screen shown again never holds two sets; a status that changes from
// running to anything else removes them and shows the closed view.

#include "Classes/coupon/MCCouponKeyBoard.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/returncoupon/MCCouponRuleInfo.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UITextView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MCReturnCouponVC : public MCBaseVC, public KeyBoardDelegate {
public:
    using Rules = std::vector<std::shared_ptr<MCCouponRuleInfo>>;

    static constexpr const char* kStoryboardName = "returncoupon";
    static constexpr const char* kStoryboardIdentifier = "MCReturnCouponVC";
    static constexpr double kTabBarAllowance = 49;
    static constexpr double kRulesFontSize = 20;
    static constexpr double kRulesLineSpacing = 10;

    // Registers "MCReturnCouponVC" in the storyboard "returncoupon" (once).
    static void registerStoryboard();

    // The rules shown and handed on, as read from the local database.
    Rules sendRules;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "MCReturnCouponVC"; }

    // Refreshes the activity and lays the screen out for what was stored.
    void initData();
    // Lays the screen out for the status and the rules.
    void setIsOpenView(const std::string& status, const Rules& rules);
    // Centres the rules text vertically in its box.
    void contentSizeToFit(UITextView& textView);

    void toRecord();
    void back();
    void openCouponBtn();

    // The rules box's text: "消费满%@元返%@元" for each rule in force, lines
    // joined by "\n" (none after the last).
    static std::string rulesText(const Rules& rules);

    // KeyBoardDelegate
    void nextClick(MCCouponKeyBoard& view, UIButton& btn, const std::string& amount) override;
    bool implementsBtnClick() const override { return false; }

    // ---- state, for tests ----
    UIView* closeCouponView() const { return closeCouponView_.lock().get(); }
    UIButton* openCouponButton() const { return openButton_.get(); }
    MCCouponKeyBoard* keyBoard() const { return keyBoard_.get(); }
    UIImageView* pictureView() const { return picture_.get(); }
    UITextView* rulesView() const { return rulesView_.get(); }
    // How many activity fetches have been laid out (answered "00" and read).
    std::uint64_t layouts() const { return layouts_; }

private:
    void setNavigation();
    void removeOpenView();
    std::shared_ptr<MCReturnCouponVC> strongSelf();

    std::weak_ptr<UIView> closeCouponView_;
    std::shared_ptr<UIButton> openButton_;
    std::shared_ptr<MCCouponKeyBoard> keyBoard_;
    std::shared_ptr<UIImageView> picture_;
    std::shared_ptr<UITextView> rulesView_;
    std::uint64_t layouts_ = 0;
};
