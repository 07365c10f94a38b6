/*
 * Declares a control that keeps its content in maps keyed by state and resolves it whenever the
 * state or a value changes. The current... getters pass the live state() to the matching
 * ...ForState getters; images, backgrounds, colours and attributed titles go through lookup(),
 * while plain titles have a search of their own that also considers attributed text.
 * updateContent() carries the results into the two subviews, and the virtual rectangle methods
 * decide where those go.
 */
#pragma once
// Buttons: per-state titles, attributed titles, title colours, images and
// background images (a state without its own value shows the normal state's),
// content/title/image edge insets, and overridable rectangles for the
// background, content, title and image. The title label and the image view
// are subviews placed by layoutSubviews() from those rectangles; the
// background image is drawn by the button itself.

#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

#include <map>

// The button's own code tests only for System, which gives tint-coloured titles and a fitted
// height of at least 30. The other values behave like Custom there.
enum class UIButtonType { Custom = 0, System = 1, DetailDisclosure = 2, InfoLight = 3, InfoDark = 4, ContactAdd = 5 };

// State arguments are bit masks used as exact map keys. A value stored for highlighted isn't found
// while the button is both highlighted and selected; the normal state's value is used then.
class UIButton : public UIControl {
public:
    explicit UIButton(const CGRect& frame = CGRectZero);
    // The way to get a type other than Custom: the constructor takes none, and there is no setter.
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);

    UIButtonType buttonType() const { return type_; }

    void setTitle(const std::optional<std::string>& title, unsigned state);
    std::optional<std::string> titleForState(unsigned state) const;
    void setAttributedTitle(const NSAttributedStringPtr& title, unsigned state);
    NSAttributedStringPtr attributedTitleForState(unsigned state) const;
    void setTitleColor(const UIColorPtr& color, unsigned state);
    UIColorPtr titleColorForState(unsigned state) const;
    void setImage(const UIImagePtr& image, unsigned state);
    UIImagePtr imageForState(unsigned state) const;
    void setBackgroundImage(const UIImagePtr& image, unsigned state);
    UIImagePtr backgroundImageForState(unsigned state) const;

    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    // Gives an empty string both for a missing title and for an empty one; use currentTitle() to
    // tell them apart.
    std::string currentTitleText() const { return currentTitle().value_or(""); }
    NSAttributedStringPtr currentAttributedTitle() const { return attributedTitleForState(state()); }
    UIColorPtr currentTitleColor() const { return titleColorForState(state()); }
    UIImagePtr currentImage() const { return imageForState(state()); }
    UIImagePtr currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Text, text colour, image and hidden flag set directly on these subviews last only until the
    // next updateContent(), which writes them from the maps.
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }

    UIEdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const UIEdgeInsets& i);
    UIEdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const UIEdgeInsets& i);
    UIEdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const UIEdgeInsets& i);
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool v) { adjustsImageWhenHighlighted_ = v; }
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool v) { adjustsImageWhenDisabled_ = v; }
    bool showsTouchWhenHighlighted() const { return showsTouch_; }
    void setShowsTouchWhenHighlighted(bool v) { showsTouch_ = v; }

    // These form a chain: the content rectangle comes from the bounds, and the title and image
    // rectangles come from the content rectangle. sizeThatFits() doesn't call them, so a subclass
    // that changes them may have to override it too.
    virtual CGRect backgroundRectForBounds(const CGRect& bounds) const;
    virtual CGRect contentRectForBounds(const CGRect& bounds) const;
    virtual CGRect titleRectForContentRect(const CGRect& contentRect) const;
    virtual CGRect imageRectForContentRect(const CGRect& contentRect) const;

    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    void drawRect(const CGRect& rect) override;
    CGSize sizeThatFits(const CGSize& size) const override;
    void tintColorDidChange() override;
    std::string className() const override { return "UIButton"; }

private:
    // A null stored for a state counts as not set, so setting null brings back the normal state's
    // value and doesn't hide the content. T has to be testable as a condition, as the pointer
    // types used here are, and T{} is the answer when the normal state has no entry either.
    template <class T>
    static T lookup(const std::map<unsigned, T>& m, unsigned state) {
        auto it = m.find(state);
        if (it != m.end() && it->second) return it->second;
        it = m.find(UIControlStateNormal);
        return it != m.end() ? it->second : T{};
    }
    // Puts the current state's content into the label and image view.
    void updateContent();
    CGSize titleSize(double maxWidth) const;
    // x of the image+title group and of each part within the content rect.
    void groupLayout(const CGRect& content, CGRect& imageRect, CGRect& titleRect) const;

    UIButtonType type_ = UIButtonType::Custom;
    // An entry may hold nullopt, which titleForState() treats like a missing entry.
    std::map<unsigned, std::optional<std::string>> titles_;
    std::map<unsigned, NSAttributedStringPtr> attributedTitles_;
    std::map<unsigned, UIColorPtr> titleColors_;
    std::map<unsigned, UIImagePtr> images_;
    std::map<unsigned, UIImagePtr> backgrounds_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> imageView_;
    // contentInsets_ has a second effect: sizeThatFits() adds its own title padding only while
    // these insets equal the default value.
    UIEdgeInsets contentInsets_, titleInsets_, imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
    bool showsTouch_ = false;
};
