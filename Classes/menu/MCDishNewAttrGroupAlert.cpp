/*
 * Builds a small fixed-size dialog with one name field and two buttons, and keeps it clear of the
 * keyboard. Construction lays out the views and then subscribes to keyboard frame changes, which
 * shift the dialog until it is destroyed. Both buttons lead to one shared handler that passes the
 * tapped button and its tag to the caller's callback. The dialog neither checks the name nor
 * closes itself on a tap; the typed name is read separately.
 */
#include "Classes/menu/MCDishNewAttrGroupAlert.h"

#include "Classes/kits/UIView+KTBorderCorner.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIKeyboard.h"

namespace {
UIColorPtr textBlack() { return UIColor::colorWithRed(0, 0, 0, 0.95); }
} // namespace

// The frame passed in is ignored; the size is always kWidth by kHeight.
MCDishNewAttrGroupAlert::MCDishNewAttrGroupAlert(const CGRect&)
    : KQBaseAlertContentView(CGRectMake(0, 0, kWidth, kHeight)) {
    setup();
    NSNotificationCenter::defaultCenter().addObserver(this, UIKeyboardWillChangeFrameNotification, nullptr,
                                                      [this](const NSNotification& n) { notificationHandler(n); });
}

// The observer's closure holds a raw `this`, so it must be removed before the object goes away.
MCDishNewAttrGroupAlert::~MCDishNewAttrGroupAlert() { NSNotificationCenter::defaultCenter().removeObserver(this); }

void MCDishNewAttrGroupAlert::setup() {
    setBackgroundColor(UIColor::whiteColor());
    setKt_corner(*this, 2);

    auto title = std::make_shared<UILabel>(CGRectMake(10, 0, kWidth - 20, 50));
    title->setFont(UIFont::systemFontOfSize(14));
    title->setText(std::string("添加属性"));
    title->setTextColor(textBlack());
    addSubview(title);
    titleLabel_ = title;

    auto editor = std::make_shared<MCAdvanceEditField>(CGRectMake(0, 50, kWidth, 50));
    editor->setMaxLength(-1);
    auto caption = std::make_shared<UILabel>(CGRectMake(0, 0, 60, 50));
    caption->setText(std::string("属性名"));
    caption->setFont(UIFont::systemFontOfSize(14));
    caption->setTextColor(textBlack());
    editor->setLeftView(caption);
    addSubview(editor);
    nameEditor_ = editor;

    const double lineY = 50 + 50 + 15;
    auto line = std::make_shared<UIImageView>(CGRectMake(10, lineY, kWidth - 20, 0.5));
    line->setBackgroundColor(rgb(216, 216, 216));
    addSubview(line);

    const double top = lineY + 0.5 + 10;
    const double height = kHeight - 15 - top;
    // Margins of 10 on both sides and a gap of 15 leave two equal widths: 10 + width + 15 + width
    // + 10 = kWidth.
    const double width = (kWidth - 20 - 15) / 2;
    auto makeButton = [&](const char* titleText, NSInteger tag, double x) {
        auto b = UIButton::buttonWithType(UIButtonType::Custom);
        b->setFrame(CGRectMake(x, top, width, height));
        b->setTitle(std::string(titleText), UIControlStateNormal);
        b->titleLabel()->setFont(UIFont::systemFontOfSize(15));
        setKt_corner(*b, 2);
        b->setTag(tag);
        // This closure outlives setup(), so it captures only `this`, not the layout locals that
        // makeButton takes by reference.
        b->addAction([this](UIControl& sender) { onClick(static_cast<UIButton&>(sender)); }, UIControlEventTouchUpInside);
        addSubview(b);
        return b;
    };
    auto cancel = makeButton("取消", kCancelTag, 10);
    cancel->setTitleColor(textBlack(), UIControlStateNormal);
    cancel->setBackgroundColor(UIColor::whiteColor());
    setKt_borderWidth(*cancel, 0.4);
    setKt_borderColor(*cancel, rgb(216, 216, 216));
    cancelButton_ = cancel;

    auto confirm = makeButton("确定", kConfirmTag, 10 + width + 15);
    confirm->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    confirm->setBackgroundColor(rgb(91, 175, 114));
    confirmButton_ = confirm;
}

// Gives the text as typed, untrimmed, or an empty string once the editor is gone.
std::string MCDishNewAttrGroupAlert::text() const {
    auto editor = nameEditor_.lock();
    return editor && editor->textField() ? editor->textField()->text() : std::string();
}

void MCDishNewAttrGroupAlert::onClick(UIButton& button) {
    if (!clickHandler) return;
    // The copy keeps the closure alive if the callback replaces or clears clickHandler while
    // running.
    auto handler = clickHandler;
    handler(*this, button, button.tag());
}

void MCDishNewAttrGroupAlert::notificationHandler(const NSNotification& notification) {
    const double duration = UIKeyboardAnimationDuration(notification);
    const CGRect keyboard = UIKeyboardFrame(notification, UIKeyboardFrameEndUserInfoKey);
    // A zero frame would put the keyboard's top at 0 and throw the dialog far upwards.
    if (CGRectEqualToRect(keyboard, CGRectZero)) return; // a notice without the keyboard's frame
    // Where the dialog stands without any lift, in screen points.
    const CGSize size = bounds().size;
    // Built from center and bounds, which a transform leaves unchanged, so repeated notices don't
    // add up their lifts.
    CGRect resting = CGRectMake(center().x - size.width / 2, center().y - size.height / 2, size.width, size.height);
    if (UIView* parent = superview()) resting = parent->convertRectToView(resting, nullptr);
    const double d = keyboard.origin.y - (resting.origin.y + resting.size.height);
    // With the keyboard's top at 400 and the dialog's bottom at 450, d is -50 and the lift -60,
    // leaving 10 points between them. When nothing overlaps, identity brings the dialog back down.
    const CGAffineTransform lift = d < 0 ? CGAffineTransformMakeTranslation(0, d - 10) : CGAffineTransformIdentity;
    UIView::animateWithDuration(duration, [this, lift] { setTransform(lift); });
}
