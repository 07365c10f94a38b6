#pragma once
// "意见反馈": a free text of at most 200 characters (UTF-16 units, as the
// phone counts) sent with the store id, the application version and the
// boss's phone number; a successful send closes the screen, a failed one
// keeps the text for another try. Nothing the server offers tells whether
// an advice whose answer was lost arrived: the screen says so, keeps the
// text, and asks before sending it again (it may arrive twice), on this
// screen or on one opened afresh (the outcome is kept for the store's
// feedback, MCRecordOutcome).
//
// A scene of the storyboard "Setting" (identifier "MCAdviceVC").

#include "Classes/kits/MCBaseVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITextView.h"

#include <memory>
#include <string>

class MCAdviceVC : public MCBaseVC, public UITextViewDelegate {
public:
    static constexpr const char* kStoryboardIdentifier = "MCAdviceVC";
    static constexpr std::size_t kMaxLength = 200;
    static constexpr double kEmptyMessageTime = 0.75;

    ~MCAdviceVC() override;

    // ---- the scene's parts ----
    std::weak_ptr<UITextView> textView;
    std::weak_ptr<UILabel> placeHolder;
    std::weak_ptr<UILabel> countLabel;
    // Distances from the bottom of the view: the text view's bottom and the
    // count label's bottom.
    double textViewBottom = 0;
    double countBottom = 5;
    UIButton* submitButton() const { return submitButton_.lock().get(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void keyboardWillShow(const NSNotification& notification);
    void keyboardWillHide(const NSNotification& notification);
    bool textViewShouldChangeText(UITextView& textView, NSRange range, const std::string& text) override;
    void textViewDidChange(UITextView& textView) override;
    void submitAdvice();

    std::string className() const override { return "MCAdviceVC"; }

private:
    // The count label and the placeholder for a text of that many units.
    void showCount(std::size_t length);

    std::shared_ptr<UITextView> textView_;
    std::shared_ptr<UILabel> placeHolder_, countLabel_;
    std::weak_ptr<UIButton> submitButton_;
    bool observing_ = false;
};
