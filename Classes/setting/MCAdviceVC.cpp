/*
 * Builds the feedback screen in code, holds its text to the limit and sends it. loadView creates
 * the views and viewDidLoad connects the delegate, the submit button and the keyboard
 * notifications. The keyboard handlers only change two bottom distances, from which
 * viewDidLayoutSubviews derives the frames. Edits pass textViewShouldChangeText, then
 * textViewDidChange, and both report to showCount. submitAdvice hands the text to an outcome
 * object kept outside the screen, which decides whether a send may start and receives its answer.
 */
#include "Classes/setting/MCAdviceVC.h"

#include "Classes/core/MCAccount.h"
#include "Classes/core/MCAccountManager.h"
#include "Classes/core/MCAppInfo.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/core/MCRecordOutcome.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/setting/MCSendSuggestParam.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"

#include <cmath>

namespace {
constexpr double kCountHeight = 20;
constexpr double kCountWidth = 150;
constexpr double kCountRight = 10;

// An advice belongs to the store's feedback, not to the screen that sent it:
// 意见反馈 opened again after the person stopped waiting and left asks
// before sending, as the screen that lost the answer does. Nothing the
// server offers tells whether an advice arrived (no check): a lost answer is
// said plainly and the next send asks first.
MCChangeOutcome& adviceOutcome() {
    // Every advice sent is a new entry of the store's feedback.
    return MCRecordKey::newFeedback().outcome();
}
} // namespace

MCAdviceVC::~MCAdviceVC() {
    // Observers are registered in viewDidLoad, so a screen whose view never loaded has none to
    // remove.
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

void MCAdviceVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    textView_ = std::make_shared<UITextView>();
    textView_->setFont(UIFont::systemFontOfSize(15));
    textView_->setTextColor(rgb(50, 50, 50));
    // The 30 at the bottom keeps the last line of text clear of the count label, which takes up 5
    // + 20 = 25 there at rest.
    textView_->setTextContainerInset(UIEdgeInsets{10, 10, 30, 10});
    root->addSubview(textView_);
    placeHolder_ = std::make_shared<UILabel>();
    placeHolder_->setText(std::string("请写下您的意见和建议，我们会认真对待每一条反馈"));
    placeHolder_->setFont(UIFont::systemFontOfSize(15));
    placeHolder_->setTextColor(rgb(180, 180, 180));
    // Taps on the hint must reach the text view beneath it.
    placeHolder_->setUserInteractionEnabled(false);
    root->addSubview(placeHolder_);
    countLabel_ = std::make_shared<UILabel>();
    countLabel_->setFont(UIFont::systemFontOfSize(12));
    countLabel_->setTextColor(rgb(150, 150, 150));
    countLabel_->setTextAlignment(NSTextAlignment::Right);
    countLabel_->setText(std::string("只能输入200字"));
    root->addSubview(countLabel_);
    // The public weak pointers name the same views as the owning private members and must be set
    // again if the views are ever recreated.
    textView = textView_;
    placeHolder = placeHolder_;
    countLabel = countLabel_;
    setView(root);
}

void MCAdviceVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("意见反馈"));
    view()->setBackgroundColor(UIColor::whiteColor());
    // Needs the screen to be owned by a shared_ptr already, or shared_from_this throws. The text
    // view gets only a weak pointer, as the screen owns the text view and a strong one would keep
    // both alive.
    auto self = std::static_pointer_cast<MCAdviceVC>(shared_from_this());
    textView_->setDelegate(std::weak_ptr<UITextViewDelegate>(
        std::shared_ptr<UITextViewDelegate>(self, static_cast<UITextViewDelegate*>(self.get()))));

    auto submit = UIButton::buttonWithType(UIButtonType::Custom);
    submit->setFrame(CGRectMake(0, 0, 40, 40));
    submit->setTitle(std::string("提交"), UIControlStateNormal);
    submit->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    submit->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->submitAdvice(); }),
        UIControlEventTouchUpInside);
    submitButton_ = submit;
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::itemWithCustomView(submit));

    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(
        this, UIKeyboardWillShowNotification, nullptr,
        KQWhileAlive(this, [](const auto& self, const NSNotification& n) { self->keyboardWillShow(n); }));
    center.addObserver(
        this, UIKeyboardWillHideNotification, nullptr,
        KQWhileAlive(this, [](const auto& self, const NSNotification& n) { self->keyboardWillHide(n); }));
    // Tells the destructor that there are observers registered under `this`.
    observing_ = true;
}

void MCAdviceVC::viewDidLayoutSubviews() {
    MCBaseVC::viewDidLayoutSubviews();
    const CGSize size = view()->bounds().size;
    // For a view of 320 by 568 and a keyboard of 216, the text view is 352 high and the count
    // label sits at x 160, y 332. The lower bound of 0 keeps a keyboard taller than the view from
    // giving a negative height.
    textView_->setFrame(CGRectMake(0, 0, size.width, std::max(0.0, size.height - textViewBottom)));
    placeHolder_->setFrame(CGRectMake(15, 10, size.width - 30, 20));
    countLabel_->setFrame(CGRectMake(size.width - kCountRight - kCountWidth, size.height - countBottom - kCountHeight,
                                     kCountWidth, kCountHeight));
}

// ---- the keyboard ----------------------------------------------------------------------

void MCAdviceVC::keyboardWillShow(const NSNotification& notification) {
    placeHolder_->setHidden(!textView_->text().empty());
    // Rounded down to whole points; both distances take the same value, so the label sits directly
    // above the keyboard, over the text view's bottom inset.
    const double height = std::floor(UIKeyboardFrame(notification).size.height);
    textViewBottom = height;
    countBottom = height;
    view()->setNeedsLayout();
    // Called directly so that the frames follow at once and do not wait for the next layout pass.
    viewDidLayoutSubviews();
}

void MCAdviceVC::keyboardWillHide(const NSNotification&) {
    placeHolder_->setHidden(!textView_->text().empty());
    // Back to the resting distances the header gives as initial values.
    textViewBottom = 0;
    countBottom = 5;
    viewDidLayoutSubviews();
}

// ---- the 200-character limit -------------------------------------------------------------

bool MCAdviceVC::textViewShouldChangeText(UITextView& tv, NSRange range, const std::string& text) {
    const std::string& old = tv.text();
    const std::size_t oldLength = UTF16::length(old);
    // Clamps the replaced range to the text: with 5 units, a range at 3 of length 10 removes 2,
    // and one starting beyond the end removes 0.
    const std::size_t removed = std::min(range.length, oldLength - std::min(range.location, oldLength));
    const std::size_t newLength = oldLength - removed + UTF16::length(text);
    if (newLength <= kMaxLength) return true;
    // Signed, because keep can drop to 0 or below. With 195 units, 3 of them selected and 20
    // pasted, the result would be 212: overflow is 12, keep is 8, and 195 - 3 + 8 makes 200.
    // Typing into a full text gives keep 0, so nothing changes.
    const long overflow = static_cast<long>(newLength - kMaxLength);
    const long keep = static_cast<long>(UTF16::length(text)) - overflow;
    if (keep >= 1) {
        // Only what still fits goes in (never half of a character made of two units).
        const std::string part = UTF16::prefix(text, static_cast<std::size_t>(keep));
        tv.setText(UTF16::replace(old, range.location, range.length, part));
        // The cursor goes behind the part inserted, which can be shorter than keep if a two-unit
        // character did not fit; the count is therefore taken from the text itself.
        tv.setSelectedRange(NSRange{range.location + UTF16::length(part), 0});
        showCount(UTF16::length(tv.text()));
    }
    // The fitting part has already been written above, so accepting the edit would insert the text
    // a second time.
    return false;
}

void MCAdviceVC::textViewDidChange(UITextView& tv) {
    const std::size_t length = UTF16::length(tv.text());
    // Cuts text that got past the check on single edits. The length passed on is the one before
    // the cut, which showCount turns into 0 left.
    if (length > kMaxLength) tv.setText(UTF16::prefix(tv.text(), kMaxLength));
    showCount(length);
}

void MCAdviceVC::showCount(std::size_t length) {
    if (length == 0) {
        countLabel_->setText(std::string("只能输入200字"));
    } else {
        // Tests before subtracting because the lengths are unsigned and would wrap around. A
        // length of 1 shows 199, and 200 or more shows 0.
        const long left = length >= kMaxLength ? 0 : static_cast<long>(kMaxLength - length);
        countLabel_->setText("还能输入" + std::to_string(left) + "字");
    }
    placeHolder_->setHidden(length != 0);
}

// ---- sending ---------------------------------------------------------------------------

void MCAdviceVC::submitAdvice() {
    // One advice at a time (keys and direct calls: the HUD takes the taps).
    MCChangeOutcome& outcome = adviceOutcome();
    if (outcome.running()) return;
    const std::string content = textView_->text();
    if (content.empty()) {
        showTextHud("请输入意见内容", view(), kEmptyMessageTime);
        return;
    }
    const auto account = MCAccount::currentAccountForReading();
    // Filled before the send and copied into the send callback, so later edits to the field do not
    // alter what goes out.
    MCSendSuggestParam param;
    param.entId = account->entId;
    param.product = std::string(kMCProduct);
    param.content = content;
    param.version = std::string(kMCAppShortVersion);
    param.phone = account->adminNo;
    // `content` is fixed to the text being sent, while `contentNow` reads the field afresh
    // whenever it is called, so the two differ once the text has been edited.
    outcome.change(
        *this,
        {.busyText = "正在提交，请稍候...",
         .kind = MCChangeKind::Creation,
         .content = MCContentKey({{"content", content}}),
         .contentNow = [this] { return MCContentKey({{"content", textView_->text()}}); },
         .label = content,
         .check = MCDeclaredCheck::none("网络异常，无法确认意见是否已提交",
                                        "上次的意见是否已提交无法确认，再次提交可能重复，是否继续？"),
         .send = [param](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCAccountManager::sharedInstance()->sendSuggestWithParam(reply.permit(), param, [reply](const std::string& code) {
                 // Has to come before the other codes: a lost answer that reached the last branch
                 // would be reported as a definite failure, although the advice may have arrived.
                 if (reply.unknown(code)) return;
                 if (code == "00")
                     reply.happened();
                 else
                     reply.failed("提交失败");
             });
         },
         .successText = "感谢您的建议，我们会努力做的更好",
         .happened = [this](const MCChangeOutcome::Hud&) {
             if (auto* nav = navigationController()) nav->popViewControllerAnimated(true);
         }});
    // Drops the keyboard once the send has been handed over; the early returns above leave it up
    // for further typing.
    textView_->resignFirstResponder();
}
