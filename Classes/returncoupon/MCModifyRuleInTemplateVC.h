#pragma once
// The text editor of the promotion page: the rule text, a new text block or a
// rewritten one. "编辑活动规则" when it starts from a text, "编辑文字" when it
// starts empty. "完成" refuses an empty text ("文本不能为空!") and one longer
// than 500 UTF-16 units ("文本不能超过500字!"), each shown 0.75 s; otherwise
// the delegate receives the text with the kind of edit (`type`, handed back
// unchanged) and the screen goes back. White space alone is a text.
//
// The text view ends `textViewBottom` points above the screen's bottom: the
// keyboard's height while one shows, so that the text stays above it.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/returncoupon/MCEditeMicroTemplateVCDelegate.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UITextView.h"

#include <memory>
#include <optional>
#include <string>

class MCModifyRuleInTemplateVC : public MCBaseVC {
public:
    static constexpr const char* kStoryboardIdentifier = "MCModifyRuleInTemplateVC";
    static constexpr std::size_t kMaxLength = 500; // UTF-16 units
    static constexpr double kMessageTime = 0.75;

    // Registers the screen in the storyboard "Setting" (once).
    static void registerStoryboard();

    ~MCModifyRuleInTemplateVC() override;

    // Set by the opener before the screen loads.
    std::optional<std::string> rule; // the text to start from (nothing for a new block)
    std::string type;                // "0" rule text, "1" new block, "2" rewritten block
    std::weak_ptr<MCEditeMicroTemplateVCDelegate> delegate;

    // Distance of the text view's bottom from the screen's bottom.
    double textViewBottom = 0;

    UITextView* textView() const { return textView_.get(); }
    UIBarButtonItem* doneItem() const { return doneItem_.get(); }

    void saveRule();
    void notificationHandler(const NSNotification& notification);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    std::string className() const override { return "MCModifyRuleInTemplateVC"; }

private:
    void placeTextView();

    std::shared_ptr<UITextView> textView_;
    std::shared_ptr<UIBarButtonItem> doneItem_;
    bool observing_ = false;
};
