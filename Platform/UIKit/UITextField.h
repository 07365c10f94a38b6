#pragma once
// One-line text fields. The text changes only through the keyboard path
// (insertText, deleteBackward, replaceCharactersInRange — used by the drawing
// backend's text input and by tests), which asks the delegate's
// textFieldShouldChangeCharacters first and, when the change is made, sends
// EditingChanged and posts UITextFieldTextDidChangeNotification; setText()
// changes it silently, as on the phone.
//
// Editing: becomeFirstResponder asks textFieldShouldBeginEditing, then
// EditingDidBegin; resignFirstResponder asks textFieldShouldEndEditing, then
// EditingDidEnd. A tap on an enabled field begins editing. The return key
// asks textFieldShouldReturn and sends EditingDidEndOnExit.

#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIControl.h"

#include <optional>

inline const char* const UITextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline const char* const UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline const char* const UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

enum class UITextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class UITextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };
enum class UIKeyboardType { Default = 0, ASCIICapable = 1, NumbersAndPunctuation = 2, URL = 3, NumberPad = 4,
                            PhonePad = 5, NamePhonePad = 6, EmailAddress = 7, DecimalPad = 8 };
enum class UIReturnKeyType { Default = 0, Go = 1, Google = 2, Join = 3, Next = 4, Route = 5, Search = 6, Send = 7,
                             Yahoo = 8, Done = 9 };

class UITextField;

class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(UITextField&) { return true; }
    virtual void textFieldDidBeginEditing(UITextField&) {}
    virtual bool textFieldShouldEndEditing(UITextField&) { return true; }
    virtual void textFieldDidEndEditing(UITextField&) {}
    // range in UTF-16 units of the current text; replacement "" deletes.
    virtual bool textFieldShouldChangeCharacters(UITextField&, NSRange, const std::string&) { return true; }
    virtual bool textFieldShouldClear(UITextField&) { return true; }
    virtual bool textFieldShouldReturn(UITextField&) { return true; }
};

class UITextField : public UIControl {
public:
    explicit UITextField(const CGRect& frame = CGRectZero);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::optional<std::string>& p);
    NSAttributedStringPtr attributedPlaceholder() const { return attributedPlaceholder_; }
    void setAttributedPlaceholder(const NSAttributedStringPtr& p);
    UIFontPtr font() const { return font_; }
    void setFont(const UIFontPtr& f);
    UIColorPtr textColor() const { return textColor_; }
    void setTextColor(const UIColorPtr& c);
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment a);
    UITextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(UITextBorderStyle s);
    UIImagePtr background() const { return background_; }
    void setBackground(const UIImagePtr& i);

    UITextFieldViewMode clearButtonMode() const { return clearMode_; }
    void setClearButtonMode(UITextFieldViewMode m);
    std::shared_ptr<UIView> leftView() const { return leftView_; }
    void setLeftView(const std::shared_ptr<UIView>& v);
    UITextFieldViewMode leftViewMode() const { return leftMode_; }
    void setLeftViewMode(UITextFieldViewMode m);
    std::shared_ptr<UIView> rightView() const { return rightView_; }
    void setRightView(const std::shared_ptr<UIView>& v);
    UITextFieldViewMode rightViewMode() const { return rightMode_; }
    void setRightViewMode(UITextFieldViewMode m);
    // The clear button (shown as the mode says while there is text).
    const std::shared_ptr<UIButton>& clearButton() const { return clearButton_; }
    bool isClearButtonShown() const;

    UIKeyboardType keyboardType = UIKeyboardType::Default;
    UIReturnKeyType returnKeyType = UIReturnKeyType::Default;
    bool secureTextEntry = false;
    bool clearsOnBeginEditing = false;
    bool adjustsFontSizeToFitWidth = false;
    double minimumFontSize = 0;
    std::shared_ptr<UIView> inputView;
    std::shared_ptr<UIView> inputAccessoryView;
    // Set by the drawing backend while its own text input shows and edits
    // the text over the field: drawRect then leaves text and placeholder to it.
    bool textShownByInput = false;

    void setDelegate(std::weak_ptr<UITextFieldDelegate> d);
    void setDelegate(UITextFieldDelegate* unowned);
    UITextFieldDelegate* delegate() const;

    bool isEditing() const { return editing_; }
    NSRange selectedRange() const { return selection_; }
    void setSelectedRange(const NSRange& r);

    // ---- the keyboard path ----
    // Each returns whether the change was made.
    bool insertText(const std::string& text);
    bool deleteBackward();
    bool replaceCharactersInRange(const NSRange& range, const std::string& text);
    // The clear button's tap.
    bool clearText();

    // ---- input-method composition ----
    // While an input method composes (pinyin letters before the characters
    // are chosen), the composing text stands in the field's text as marked
    // text. setMarkedText puts it in place of the marked range (or of the
    // selection when nothing is marked) without asking the delegate and sends
    // EditingChanged; an empty text ends the composition with nothing.
    // commitMarkedText ends it with `commit` in place of the marked text (the
    // delegate is asked about that insertion; when it refuses, the marked
    // text goes) and sends EditingChanged; with nothing marked it is a plain
    // insertion at the selection. Any other change of the text ends the
    // composition.
    NSRange markedTextRange() const { return marked_; }
    bool hasMarkedText() const { return marked_.length > 0; }
    void setMarkedText(const std::string& text);
    bool commitMarkedText(const std::string& commit);
    // The return key.
    bool returnKey();

    // ---- rectangles ----
    virtual CGRect borderRectForBounds(const CGRect& bounds) const;
    virtual CGRect textRectForBounds(const CGRect& bounds) const;
    virtual CGRect placeholderRectForBounds(const CGRect& bounds) const;
    virtual CGRect editingRectForBounds(const CGRect& bounds) const;
    virtual CGRect clearButtonRectForBounds(const CGRect& bounds) const;
    virtual CGRect leftViewRectForBounds(const CGRect& bounds) const;
    virtual CGRect rightViewRectForBounds(const CGRect& bounds) const;
    // The text (dots when secure) as drawn.
    std::string displayedText() const;

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void layoutSubviews() override;
    void drawRect(const CGRect& rect) override;
    CGSize sizeThatFits(const CGSize& size) const override;
    void touchesEnded(const UITouchList& touches, UIEvent* event) override;
    std::string className() const override { return "UITextField"; }

private:
    bool modeShows(UITextFieldViewMode m) const;
    void didChange();
    std::string text_;
    std::optional<std::string> placeholder_;
    NSAttributedStringPtr attributedPlaceholder_;
    UIFontPtr font_;
    UIColorPtr textColor_;
    NSTextAlignment alignment_ = NSTextAlignment::Natural;
    UITextBorderStyle borderStyle_ = UITextBorderStyle::None;
    UIImagePtr background_;
    UITextFieldViewMode clearMode_ = UITextFieldViewMode::Never;
    std::shared_ptr<UIView> leftView_, rightView_;
    UITextFieldViewMode leftMode_ = UITextFieldViewMode::Never, rightMode_ = UITextFieldViewMode::Never;
    std::shared_ptr<UIButton> clearButton_;
    WeakDelegate<UITextFieldDelegate> delegate_;
    bool editing_ = false;
    NSRange selection_{0, 0};
    NSRange marked_{0, 0};
};
