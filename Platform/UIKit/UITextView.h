#pragma once
// Multi-line text views. As with text fields, typed changes go through the
// delegate's textViewShouldChangeText and are announced by textViewDidChange
// and UITextViewTextDidChangeNotification (object: the text view); setText()
// is silent. The text is drawn by an inner content view, top-left inside
// textContainerInset, so subclasses may draw extra things (a placeholder) in
// drawRect without hiding it.
//
// An attributed text, when set, is drawn in place of the plain text (with its
// own fonts, colours and line spacing) until the plain text is set again; its
// string becomes the text. contentInset moves the text further in, as the
// phone's text view (a scroll view) does with its content.

#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIView.h"

inline const char* const UITextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline const char* const UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
inline const char* const UITextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

class UITextView;

class UITextViewDelegate {
public:
    virtual ~UITextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(UITextView&) { return true; }
    virtual void textViewDidBeginEditing(UITextView&) {}
    virtual bool textViewShouldEndEditing(UITextView&) { return true; }
    virtual void textViewDidEndEditing(UITextView&) {}
    virtual bool textViewShouldChangeText(UITextView&, NSRange, const std::string&) { return true; }
    virtual void textViewDidChange(UITextView&) {}
};

class UITextView : public UIView {
public:
    explicit UITextView(const CGRect& frame = CGRectZero);

    const std::string& text() const { return text_; }
    virtual void setText(const std::string& text);
    UIFontPtr font() const { return font_; }
    void setFont(const UIFontPtr& f);
    UIColorPtr textColor() const { return textColor_; }
    void setTextColor(const UIColorPtr& c);
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment a);
    bool isEditable() const { return editable_; }
    void setEditable(bool e) { editable_ = e; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool s) { selectable_ = s; }
    UIEdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(const UIEdgeInsets& i);
    NSAttributedStringPtr attributedText() const { return attributed_; }
    void setAttributedText(const NSAttributedStringPtr& text);
    UIEdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const UIEdgeInsets& i);
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool v) { scrollEnabled_ = v; }

    void setDelegate(std::weak_ptr<UITextViewDelegate> d);
    void setDelegate(UITextViewDelegate* unowned);
    UITextViewDelegate* delegate() const;

    // Set by the window host while its own editor shows the text over the
    // view: the view then draws none of it (drawn whole or in parts).
    bool textShownByInput() const { return shownByInput_; }
    void setTextShownByInput(bool shown);

    bool isEditing() const { return editing_; }
    NSRange selectedRange() const { return selection_; }
    void setSelectedRange(const NSRange& r);

    bool insertText(const std::string& text);
    bool deleteBackward();
    bool replaceCharactersInRange(const NSRange& range, const std::string& text);

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void touchesEnded(const UITouchList& touches, UIEvent* event) override;
    void layoutSubviews() override;
    CGSize sizeThatFits(const CGSize& size) const override;
    std::string className() const override { return "UITextView"; }

private:
    void didChange();
    std::string text_;
    UIFontPtr font_;
    UIColorPtr textColor_;
    NSTextAlignment alignment_ = NSTextAlignment::Natural;
    bool editable_ = true;
    bool selectable_ = true;
    bool scrollEnabled_ = true;
    UIEdgeInsets inset_{8, 0, 8, 0};
    UIEdgeInsets contentInset_{};
    NSAttributedStringPtr attributed_;
    std::shared_ptr<UIView> content_;
    WeakDelegate<UITextViewDelegate> delegate_;
    bool editing_ = false;
    bool shownByInput_ = false;
    NSRange selection_{0, 0};
};
