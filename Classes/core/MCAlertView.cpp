/*
 * Builds a fixed-width confirmation card in code and keeps its height in step with an input line
 * that comes and goes. A text set on the field travels through onTextSet to textDidSet and
 * setTextFieldHeight, which resizes the card, recentres it in its parent and lays the subviews out
 * again. The card holds its subviews through weak pointers, so each access locks first. While it
 * lies in a KQPopupView it watches that popup's frame, and it must unregister before it moves or
 * dies.
 */
#include "Classes/core/MCAlertView.h"

#include "Classes/kits/KQPopupView.h"
#include "Platform/UIKit/UIFont.h"

namespace {
constexpr double kPad = 15;
constexpr double kTitleY = 20, kTitleH = 24;
constexpr double kSubTitleY = 50, kSubTitleH = 40;
constexpr double kFieldY = 100;
constexpr double kButtonH = 40;
} // namespace

// The base class stores the text first, so the listener finds the field already holding it.
void MCAlertTextField::setText(const std::string& text) {
    UITextField::setText(text);
    if (onTextSet) onTextSet(text);
}

// The constructor alone gives neither button tags nor the onTextSet hook; both come from
// awakeFromNib, so cards should be made here.
std::shared_ptr<MCAlertView> MCAlertView::alertView() {
    auto card = std::make_shared<MCAlertView>(CGRectMake(0, 0, kWidth, 0));
    card->awakeFromNib();
    return card;
}

MCAlertView::MCAlertView(const CGRect& frame) : UIView(frame) {
    // What the card's layout file holds: the labels, the hidden input line and
    // the two buttons, with their fonts, colours and default texts.
    setBackgroundColor(UIColor::whiteColor());

    auto title = std::make_shared<UILabel>();
    title->setFont(UIFont::boldSystemFontOfSize(17));
    title->setTextColor(UIColor::colorWithWhite(0, 0.95));
    title->setTextAlignment(NSTextAlignment::Center);
    title->setText("提示");
    addSubview(title);
    // Only a weak reference is kept: the label lives as long as the view tree holds it, as do the
    // other subviews.
    titleLabel_ = title;

    auto sub = std::make_shared<UILabel>();
    sub->setFont(UIFont::systemFontOfSize(14));
    sub->setTextColor(UIColor::colorWithWhite(0, 0.56));
    sub->setTextAlignment(NSTextAlignment::Center);
    sub->setNumberOfLines(0);
    addSubview(sub);
    subTitle_ = sub;

    auto field = std::make_shared<MCAlertTextField>();
    field->setFont(UIFont::systemFontOfSize(14));
    field->setHidden(true);
    addSubview(field);
    textField_ = field;

    auto makeButton = [this](const std::string& title, const UIColorPtr& background, const UIColorPtr& titleColor) {
        auto b = std::make_shared<UIButton>();
        b->setTitle(title, UIControlStateNormal);
        b->setTitleColor(titleColor, UIControlStateNormal);
        b->setBackgroundColor(background);
        b->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        b->layer()->setCornerRadius(2);
        // The cast holds because this handler is attached to nothing but the UIButton made here.
        b->addTarget(this, [this](UIControl& c) { btnClick(static_cast<UIButton&>(c)); },
                     UIControlEventTouchUpInside);
        addSubview(b);
        return b;
    };
    auto left = makeButton("取消", UIColor::whiteColor(), UIColor::colorWithWhite(0, 0.95));
    left->layer()->setBorderWidth(0.5);
    left->layer()->setBorderColor(UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1));
    leftBtn_ = left;
    rightBtn_ = makeButton("确定", UIColor::colorWithRed(22 / 255.0, 94 / 255.0, 181 / 255.0, 1), UIColor::whiteColor());

    // The caller's origin is kept, but its size is replaced by the card's own.
    CGRect f = this->frame();
    f.size = CGSizeMake(kWidth, contentHeight());
    setFrame(f);
    MCAlertView::layoutSubviews();
}

MCAlertView::~MCAlertView() {
    // The popup's observer and the field's hook both capture a bare this, so either would call
    // into a destroyed card if the popup or the field outlived it.
    if (auto* popup = dynamic_cast<KQPopupView*>(superview())) popup->removeFrameObserver(this);
    if (auto f = textField_.lock()) f->onTextSet = nullptr;
}

void MCAlertView::awakeFromNib() {
    const auto grey = [](double a) { return UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, a); };
    if (auto r = rightBtn_.lock()) {
        r->layer()->setBorderWidth(0.5);
        r->layer()->setBorderColor(grey(0.56));
    }
    // btnClick passes the tag on as the index, so these values are what the owner's action
    // receives.
    if (auto l = leftBtn_.lock()) l->setTag(MCAlertButton::Left);
    if (auto r = rightBtn_.lock()) r->setTag(MCAlertButton::Right);
    layer()->setCornerRadius(3.0);
    layer()->setMasksToBounds(true);
    setAutoresizingMask(UIViewAutoresizingNone);
    if (auto field = textField_.lock()) {
        field->layer()->setBorderWidth(0.3);
        field->layer()->setBorderColor(grey(1.0));
        field->setLeftView(std::make_shared<UIView>(CGRectMake(0, 0, 10, 1)));
        field->setLeftViewMode(UITextFieldViewMode::Always);
        // The card follows programmatic changes of the field's text.
        field->onTextSet = [this](const std::string& text) { textDidSet(text); };
    }
}

void MCAlertView::btnClick(UIButton& sender) {
    if (!alertBtnAction_) return;
    // The block usually closes the popup, which may release the card.
    auto keep = self();
    // A copy is run because the action may replace alertBtnAction_, which would destroy the
    // function while it executes.
    auto action = alertBtnAction_;
    action(*this, sender, sender.tag());
}

void MCAlertView::reset() {
    if (auto field = textField_.lock()) {
        // The qualified call bypasses onTextSet; hiding and collapsing are done here directly.
        field->UITextField::setText("");
        field->setHidden(true);
    }
    setTextFieldHeight(0);
}

// An empty text leaves the field as it is, shown or hidden; only reset() collapses it.
void MCAlertView::textDidSet(const std::string& text) {
    if (text.empty()) return;
    if (auto field = textField_.lock()) field->setHidden(false);
    setTextFieldHeight(kShownFieldHeight);
}

// Hidden field: 100 + 0 + 5 + 40 + 15 = 160. Shown at 35: 100 + (35 + 15) + 5 + 40 + 15 = 210.
double MCAlertView::contentHeight() const {
    const double fieldBlock = textFieldHeight_ > 0 ? textFieldHeight_ + kPad : 0;
    return kFieldY + fieldBlock + 5 + kButtonH + kPad;
}

// The new height is stored first because contentHeight() reads it, and the frame is set before
// centring, which needs the final size.
void MCAlertView::setTextFieldHeight(double h) {
    if (textFieldHeight_ == h) return;
    textFieldHeight_ = h;
    CGRect f = frame();
    f.size.height = contentHeight();
    setFrame(f);
    if (auto* parent = superview()) KQPopupView::centerContent(*this, parent->frame());
    MCAlertView::layoutSubviews();
}

void MCAlertView::layoutSubviews() {
    const double w = bounds().size.width;
    if (auto t = titleLabel_.lock()) t->setFrame(CGRectMake(kPad, kTitleY, w - 2 * kPad, kTitleH));
    if (auto s = subTitle_.lock()) s->setFrame(CGRectMake(kPad, kSubTitleY, w - 2 * kPad, kSubTitleH));
    if (auto f = textField_.lock()) f->setFrame(CGRectMake(kPad, kFieldY, w - 2 * kPad, textFieldHeight_));
    // Must agree with contentHeight(): the buttons start at 105 without the field and at 155 with
    // it, leaving kPad below them.
    const double y = kFieldY + (textFieldHeight_ > 0 ? textFieldHeight_ + kPad : 0) + 5;
    // Three gaps share the width with two buttons: at 280 each is (280 - 45) / 2 = 117.5 wide, the
    // right one starting at 147.5.
    const double bw = (w - 3 * kPad) / 2;
    if (auto l = leftBtn_.lock()) l->setFrame(CGRectMake(kPad, y, bw, kButtonH));
    if (auto r = rightBtn_.lock()) r->setFrame(CGRectMake(2 * kPad + bw, y, bw, kButtonH));
}

// superview() is still the old parent here, so its observer can be removed before the new one is
// added. A null newSuperview, on removal, registers nothing.
void MCAlertView::willMoveToSuperview(UIView* newSuperview) {
    UIView::willMoveToSuperview(newSuperview);
    if (auto* old = dynamic_cast<KQPopupView*>(superview())) old->removeFrameObserver(this);
    if (auto* popup = dynamic_cast<KQPopupView*>(newSuperview)) {
        popup->addFrameObserver(this, [this](const CGRect& f) { KQPopupView::centerContent(*this, f); });
    }
}
