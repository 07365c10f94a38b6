/*
 * Builds a form of three number fields, fills it from an existing rule when one is being changed,
 * and turns the input into a new rule object on saving. Typing is filtered as it happens, but
 * saving parses and range-checks the texts again, because prefilled text has not passed that
 * filter. The threshold is then compared with the other rules, and the result goes to the delegate
 * before the screen is popped. The keyboard handlers change only the vertical offset `top`; one
 * placement method turns it into the form's frame, for layout passes as well. The opener's
 * properties must be set before the view loads, since they are read there.
 */
#include "Classes/returncoupon/MCEditeRuleVC.h"
#include "Classes/kits/MCCommon.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Classes/kits/MCRegisterScreen.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/Foundation/UTF16.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UINavigationController.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIStoryboard.h"

#include <algorithm>

namespace {

constexpr double kStatusBarHeight = 20;
constexpr double kNavigationBarHeight = 44;
constexpr double kRowHeight = 60;
constexpr double kMessageTime = 0.75;


// A 640 x 960-pixel phone (320 x 480 points at the phone's scale of 2).
bool isSmallScreen() {
    const CGSize s = UIScreen::mainScreen().bounds().size;
    return s.width * 2 == 640 && s.height * 2 == 960;
}

// True for an empty string too, which is why callers handle emptiness themselves.
bool allDigits(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char ch) { return ch >= '0' && ch <= '9'; });
}

// The field's whole number; nullopt for an empty text or one that is not
// digits only (the fields take digits only, but a rule from the server may
// hold anything).
std::optional<long long> wholeNumber(const std::string& s) {
    // Eighteen digits always fit in a long long, so std::stoll cannot throw for a value out of
    // range.
    if (s.empty() || s.size() > 18 || !allDigits(s)) return std::nullopt;
    return std::stoll(s);
}

// A missing amount equals nothing. Two digit texts compare by value, so "0100" matches "100"; if
// either is not a plain number, the texts must be identical.
bool sameNumber(const std::optional<std::string>& a, const std::string& b) {
    if (!a) return false;
    const auto x = wholeNumber(*a), y = wholeNumber(b);
    return x && y ? *x == *y : *a == b;
}

std::shared_ptr<UITextField> amountField(const std::string& placeholder) {
    auto f = std::make_shared<UITextField>();
    f->setPlaceholder(placeholder);
    f->setFont(UIFont::systemFontOfSize(16));
    f->setTextAlignment(NSTextAlignment::Center);
    f->setBorderStyle(UITextBorderStyle::RoundedRect);
    f->keyboardType = UIKeyboardType::NumberPad;
    return f;
}

} // namespace

void MCEditeRuleVC::registerStoryboard() {
    MCRegisterScreen<MCEditeRuleVC>(kSettingStoryboard, kStoryboardIdentifier);
}

// A screen whose view never loaded has registered no observers, so there is nothing to remove.
MCEditeRuleVC::~MCEditeRuleVC() {
    if (observing_) NSNotificationCenter::defaultCenter().removeObserver(this);
}

void MCEditeRuleVC::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(rgb(245, 245, 245));
    form_ = std::make_shared<UIView>();
    form_->setBackgroundColor(UIColor::whiteColor());
    cost_ = amountField("消费金额");
    content_ = amountField("返券金额");
    use_ = amountField("满用金额");
    const std::pair<const char*, const char*> captions[] = {
        {"消费满", "元"}, {"返", "元代金券"}, {"满", "元可使用，0为任意消费可用"}};
    const std::shared_ptr<UITextField> fields[] = {cost_, content_, use_};
    // Rows are 60 points apart: the third one (i = 2) has its labels at y = 135 and its field at y
    // = 132, inside the form's height of 180.
    for (int i = 0; i < 3; ++i) {
        auto before = std::make_shared<UILabel>();
        before->setFont(UIFont::systemFontOfSize(15));
        before->setText(std::string(captions[i].first));
        before->setFrame(CGRectMake(15, i * kRowHeight + 15, 60, 30));
        auto after = std::make_shared<UILabel>();
        after->setFont(UIFont::systemFontOfSize(13));
        after->setTextColor(rgb(102, 102, 102));
        after->setText(std::string(captions[i].second));
        after->setFrame(CGRectMake(175, i * kRowHeight + 15, 190, 30));
        fields[i]->setFrame(CGRectMake(75, i * kRowHeight + 12, 95, 36));
        fields[i]->setDelegate(static_cast<UITextFieldDelegate*>(this));
        form_->addSubview(before);
        form_->addSubview(fields[i]);
        form_->addSubview(after);
    }
    root->addSubview(form_);
    setView(root);
}

void MCEditeRuleVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string("编辑返券规则"));
    saveItem_ = UIBarButtonItem::itemWithTitle(
        "保存", UIBarButtonItemStyle::Done,
        KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->saveRule(); }));
    navigationItem()->setRightBarButtonItem(saveItem_);

    hasAmount = false;
    oldAmount.clear();
    // Stays empty when no rule was passed in; saving uses this id to leave the edited rule out of
    // the duplicate check.
    selectId = modifyRuleInfo ? modifyRuleInfo->ruleId.value_or("") : std::string();
    if (type == "modify" && modifyRuleInfo) {
        cost_->setText(modifyRuleInfo->amount.value_or(""));
        content_->setText(modifyRuleInfo->couponContent.value_or(""));
        use_->setText(modifyRuleInfo->consumeAmountLimit.value_or(""));
        oldAmount = modifyRuleInfo->amount.value_or("");
    }

    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIKeyboardWillShowNotification, nullptr,
                       KQWhileAlive(this, [](const auto& self, const NSNotification& n) { self->keyboardWillShow(n); }));
    center.addObserver(this, UIKeyboardWillHideNotification, nullptr,
                       KQWhileAlive(this, [](const auto& self, const NSNotification& n) { self->keyboardWillHide(n); }));
    observing_ = true;
}

void MCEditeRuleVC::viewDidLayoutSubviews() { placeForm(); }

void MCEditeRuleVC::placeForm() {
    const double width = view()->bounds().size.width;
    // `top` is part of the frame, so a layout pass while the keyboard is up keeps the form shifted
    // instead of dropping it back.
    form_->setFrame(CGRectMake(0, 20 + top, width, 3 * kRowHeight));
}

bool MCEditeRuleVC::textFieldShouldChangeCharacters(UITextField& field, NSRange range, const std::string& replacement) {
    // Digits only: anything else would be read as 0 and sent.
    if (!allDigits(replacement)) return false;
    // An empty replacement has passed the digit check above and must be let through here, or an
    // over-long prefilled text could not be shortened.
    if (replacement.empty()) return true; // deleting is always possible
    if (range.location >= kMaxFieldLength) return false;
    const std::size_t length = UTF16::length(field.text());
    // The range is clamped to the text, so the unsigned subtraction cannot wrap. Replacing two
    // characters of "12345" with "678" gives 5 - 2 + 3 = 6, which is still accepted.
    const std::size_t removed = std::min<std::size_t>(range.length, length - std::min<std::size_t>(range.location, length));
    return length - removed + replacement.size() <= kMaxFieldLength;
}

bool MCEditeRuleVC::textFieldShouldReturn(UITextField& field) {
    field.resignFirstResponder();
    return true;
}

void MCEditeRuleVC::refuse(const std::string& message) {
    auto hud = ProgressHud::showHUDAddedTo(view(), true);
    hud->setMode(ProgressHudMode::Text);
    hud->setLabelText("");
    hud->setDetailsLabelText(message);
    hud->removeFromSuperViewOnHide = true;
    hud->hide(true, kMessageTime);
}

void MCEditeRuleVC::saveRule() {
    view()->endEditing(true);
    const std::string cost = cost_->text(), content = content_->text(), use = use_->text();
    if (cost.empty()) return showTextHud("消费数为空，请填写", view(), kMessageTime);
    if (content.empty()) return showTextHud("返券金额为空，请填写", view(), kMessageTime);
    if (use.empty()) return showTextHud("满用金额为空，请填写", view(), kMessageTime);

    const auto costValue = wholeNumber(cost), contentValue = wholeNumber(content), useValue = wholeNumber(use);
    // The field lets six digits through, so 100000 can be typed and is refused only here; 99999 is
    // the largest amount accepted. "000000" parses to 0 and is refused as well.
    if (!costValue || *costValue < 1 || *costValue > kMaxAmount)
        return refuse("消费金额不能是0或者大于100000，请修改");
    if (!contentValue || *contentValue < 1 || *contentValue > kMaxAmount)
        return refuse("返券金额不能是0或者大于100000，请修改");
    if (!useValue || *useValue > kMaxAmount) return refuse("满用金额不能是0或者大于100000，请修改");

    for (const auto& rule : rules) {
        // The rule being changed is skipped, since its own threshold is no duplicate.
        if (!rule || rule->ruleId.value_or("") == selectId) continue;
        if (sameNumber(rule->amount, cost)) hasAmount = true;
    }
    // A threshold left as it was is accepted even if another rule already shares it, so the other
    // two amounts of such a rule can still be changed. For a new rule `oldAmount` is empty and
    // matches no input.
    if (hasAmount && !sameNumber(std::optional<std::string>(oldAmount), cost)) {
        // The flag is a member, so it is cleared on both ways out; otherwise the next attempt
        // would still count as a duplicate after the threshold was corrected.
        hasAmount = false;
        return refuse("对不起，不能设置相同消费额的返券规则");
    }
    hasAmount = false;

    auto rule = std::make_shared<MCCouponRuleInfo>();
    rule->amount = std::to_string(*costValue);
    rule->couponContent = std::to_string(*contentValue);
    rule->consumeAmountLimit = std::to_string(*useValue);
    rule->isDeleted = std::string("0"); // GCC 12 warns wrongly (-Wrestrict) of the literal's copy
    // The delegate can recognise a changed rule by its kept id, because the rule handed over is a
    // new object and `modifyRuleInfo` itself is not altered.
    rule->ruleId = type == "modify" ? selectId : getUUID();
    if (auto d = delegate.lock()) d->passValue(rule, type);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void MCEditeRuleVC::keyboardWillShow(const NSNotification& n) {
    // Only the lowest field needs the shift, and only on the small screen.
    if (!isSmallScreen() || !use_->isFirstResponder()) return;
    const double screenHeight = UIScreen::mainScreen().bounds().size.height;
    const double space =
        screenHeight - UIKeyboardFrame(n).size.height - kStatusBarHeight - kNavigationBarHeight;
    if (space >= kFormSpace) return;
    // With a keyboard 216 points high on a 480-point screen, space is 480 - 216 - 20 - 44 = 200,
    // so `top` becomes -10 and the form starts at y = 10 instead of 20.
    top = space - kFormSpace;
    UIView::animateWithDuration(UIKeyboardAnimationDuration(n), [this] { placeForm(); });
}

void MCEditeRuleVC::keyboardWillHide(const NSNotification& n) {
    // Nothing was shifted, so no animation is started.
    if (top == 0) return;
    top = 0;
    UIView::animateWithDuration(UIKeyboardAnimationDuration(n), [this] { placeForm(); });
}
