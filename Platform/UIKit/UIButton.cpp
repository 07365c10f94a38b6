/*
 * Resolves a button's content from values stored per control state and shows it through a label,
 * an image view and a drawn background. The content setters store a value and call
 * updateContent(), which picks the values for the current state, fills the two subviews and asks
 * for layout. layoutSubviews() then takes both frames from the rectangle methods, which share
 * groupLayout(), where image and title are placed as one group. sizeThatFits() measures the same
 * content without a width limit, and drawRect() paints the background image.
 */
#include "Platform/UIKit/UIButton.h"

#include "Platform/UIKit/CGContext.h"

#include <algorithm>
#include <cmath>

namespace {
// Room above and below a fitted title (the phone's default content padding).
constexpr double kTitlePadding = 6;
} // namespace

// Both subviews have to exist before updateContent() runs, since it returns early while either is
// null. The image view is added first, so the title lies above it where the two overlap.
UIButton::UIButton(const CGRect& frame) : UIControl(frame) {
    titleLabel_ = std::make_shared<UILabel>();
    titleLabel_->setFont(UIFont::systemFontOfSize(15));
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    titleLabel_->setLineBreakMode(NSLineBreakMode::ByTruncatingMiddle);
    imageView_ = std::make_shared<UIImageView>();
    addSubview(imageView_);
    addSubview(titleLabel_);
    setOpaque(false);
    updateContent();
}

// The constructor has already resolved the content as Custom, so it is resolved again once type_
// is set: without a title colour of its own, a Custom button uses white and a System button its
// tint.
std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
    auto b = std::make_shared<UIButton>();
    b->type_ = type;
    b->updateContent();
    return b;
}

void UIButton::setTitle(const std::optional<std::string>& title, unsigned state) {
    // The identity is renewed when the state has no entry yet or a different title. Setting the
    // same title again refreshes the content but keeps the identity.
    if (auto it = titles_.find(state); it == titles_.end() || it->second != title) renewIdentity();
    titles_[state] = title;
    updateContent();
}
// Tries the state's plain title, then the text of its attributed title, then the same two for the
// normal state. An attributed title of the state itself thus comes before the normal state's plain
// one. A stored nullopt counts as absent and falls through.
std::optional<std::string> UIButton::titleForState(unsigned state) const {
    auto it = titles_.find(state);
    if (it != titles_.end() && it->second) return it->second;
    if (auto a = attributedTitles_.find(state); a != attributedTitles_.end() && a->second) return a->second->string();
    it = titles_.find(UIControlStateNormal);
    if (it != titles_.end() && it->second) return it->second;
    if (auto a = attributedTitles_.find(UIControlStateNormal); a != attributedTitles_.end() && a->second)
        return a->second->string();
    return std::nullopt;
}
void UIButton::setAttributedTitle(const NSAttributedStringPtr& title, unsigned state) {
    const auto it = attributedTitles_.find(state);
    const NSAttributedStringPtr before = it == attributedTitles_.end() ? nullptr : it->second;
    // The first test is true when exactly one of the two is null, so title is non-null wherever
    // the strings are compared. Only the characters count: a change of attributes alone keeps the
    // identity.
    if (!before != !title || (before && before->string() != title->string())) renewIdentity();
    attributedTitles_[state] = title;
    updateContent();
}
NSAttributedStringPtr UIButton::attributedTitleForState(unsigned state) const { return lookup(attributedTitles_, state); }
void UIButton::setTitleColor(const UIColorPtr& color, unsigned state) {
    titleColors_[state] = color;
    updateContent();
}
// lookup() has already tried the normal state's colour, so the defaults below apply only when
// neither is set. Disabled is tested before highlighted, so a System button with both bits set
// gets the half-transparent grey.
UIColorPtr UIButton::titleColorForState(unsigned state) const {
    if (UIColorPtr c = lookup(titleColors_, state)) return c;
    if (type_ == UIButtonType::System) {
        UIColorPtr tint = tintColor();
        if (state & UIControlStateDisabled) return UIColor::colorWithWhite(0.5, 0.5);
        if (state & UIControlStateHighlighted) return tint->colorWithAlphaComponent(0.2);
        return tint;
    }
    return UIColor::whiteColor();
}
void UIButton::setImage(const UIImagePtr& image, unsigned state) {
    images_[state] = image;
    updateContent();
}
UIImagePtr UIButton::imageForState(unsigned state) const { return lookup(images_, state); }
void UIButton::setBackgroundImage(const UIImagePtr& image, unsigned state) {
    backgrounds_[state] = image;
    updateContent();
}
UIImagePtr UIButton::backgroundImageForState(unsigned state) const { return lookup(backgrounds_, state); }

// Insets change where content goes, not which content is shown, so a layout pass is enough and
// updateContent() isn't needed.
void UIButton::setContentEdgeInsets(const UIEdgeInsets& i) {
    contentInsets_ = i;
    setNeedsLayout();
}
void UIButton::setTitleEdgeInsets(const UIEdgeInsets& i) {
    titleInsets_ = i;
    setNeedsLayout();
}
void UIButton::setImageEdgeInsets(const UIEdgeInsets& i) {
    imageInsets_ = i;
    setNeedsLayout();
}

// The base class has to store the new flag first, because updateContent() reads state() to choose
// the content.
void UIButton::setEnabled(bool enabled) {
    UIControl::setEnabled(enabled);
    updateContent();
}
void UIButton::setSelected(bool selected) {
    UIControl::setSelected(selected);
    updateContent();
}
void UIButton::setHighlighted(bool highlighted) {
    UIControl::setHighlighted(highlighted);
    updateContent();
}
// A System button without a title colour of its own takes it from the tint, so the label has to be
// coloured again.
void UIButton::tintColorDidChange() { updateContent(); }

void UIButton::updateContent() {
    if (!titleLabel_ || !imageView_) return;
    const unsigned s = state();
    // An attributed title goes before a plain one, and that includes the normal state's attributed
    // title, which attributedTitleForState() falls back to.
    if (auto a = attributedTitleForState(s)) {
        titleLabel_->setAttributedText(a);
    } else {
        titleLabel_->setText(titleForState(s));
    }
    titleLabel_->setTextColor(titleColorForState(s));
    imageView_->setImage(imageForState(s));
    titleLabel_->setHidden(!titleLabel_->text() || titleLabel_->text()->empty());
    imageView_->setHidden(!imageView_->image());
    // A new title or image changes the width of the group and so moves both parts. The display is
    // marked as well, because the background image is drawn by the button and not by a subview.
    setNeedsLayout();
    markDisplayChanged();
}

// A negative maxWidth means no limit. Otherwise only the width is cut, and the label truncates the
// text: a title 120 wide with 80 to spare becomes 80 wide at the same height.
CGSize UIButton::titleSize(double maxWidth) const {
    if (!titleLabel_->text() || titleLabel_->text()->empty()) return CGSizeZero;
    CGSize s = titleLabel_->sizeThatFits(CGSizeZero);
    if (maxWidth >= 0) s.width = std::min(s.width, maxWidth);
    return s;
}

// Puts the image left of the title, aligns the pair as one block and then moves each part by its
// own insets. With content 100 wide at x 0, an image of 20 and a title of 40, the centred block
// starts at (100 - 60) / 2 = 20, so the image is at 20 and the title at 40.
void UIButton::groupLayout(const CGRect& content, CGRect& imageRect, CGRect& titleRect) const {
    // A button without width or height shows neither its image nor its title.
    if (bounds().size.width <= 0 || bounds().size.height <= 0) {
        imageRect = titleRect = CGRect{content.origin, CGSizeZero};
        return;
    }
    const UIImagePtr img = currentImage();
    CGSize is = img ? img->size() : CGSizeZero;
    // Images shrink to the content rectangle; the title gets what is left.
    const double availW = content.size.width - imageInsets_.left - imageInsets_.right;
    const double availH = content.size.height - imageInsets_.top - imageInsets_.bottom;
    // Width and height are capped separately, so proportions can change: a 60 by 20 image in a 40
    // by 40 space becomes 40 by 20.
    if (is.width > availW && availW > 0) is.width = availW;
    if (is.height > availH && availH > 0) is.height = availH;
    // The floor of zero is needed because titleSize() would read a negative limit as no limit at
    // all.
    const double titleMax = std::max(0.0, content.size.width - is.width - titleInsets_.left - titleInsets_.right);
    const CGSize ts = titleSize(titleMax);
    const double total = is.width + ts.width;
    double x;
    switch (contentHorizontalAlignment()) {
    case UIControlContentHorizontalAlignment::Left: x = content.origin.x; break;
    case UIControlContentHorizontalAlignment::Right: x = CGRectGetMaxX(content) - total; break;
    default: x = content.origin.x + (content.size.width - total) / 2; break;
    }
    // Each part is aligned by its own height, so a low title is centred beside a tall image.
    auto yFor = [&](double h) {
        switch (contentVerticalAlignment()) {
        case UIControlContentVerticalAlignment::Top: return content.origin.y;
        case UIControlContentVerticalAlignment::Bottom: return CGRectGetMaxY(content) - h;
        default: return content.origin.y + (content.size.height - h) / 2;
        }
    };
    // Moves a part without resizing it. Left alignment uses only the left inset and right
    // alignment only the right one; otherwise half the difference counts, so left 10 and right 0
    // move the part 5 to the right.
    auto shift = [&](const UIEdgeInsets& in, CGRect r) {
        switch (contentHorizontalAlignment()) {
        case UIControlContentHorizontalAlignment::Left: r.origin.x += in.left; break;
        case UIControlContentHorizontalAlignment::Right: r.origin.x -= in.right; break;
        default: r.origin.x += (in.left - in.right) / 2; break;
        }
        switch (contentVerticalAlignment()) {
        case UIControlContentVerticalAlignment::Top: r.origin.y += in.top; break;
        case UIControlContentVerticalAlignment::Bottom: r.origin.y -= in.bottom; break;
        default: r.origin.y += (in.top - in.bottom) / 2; break;
        }
        return r;
    };
    imageRect = shift(imageInsets_, CGRectMake(x, yFor(is.height), is.width, is.height));
    titleRect = shift(titleInsets_, CGRectMake(x + is.width, yFor(ts.height), ts.width, ts.height));
}

CGRect UIButton::backgroundRectForBounds(const CGRect& bounds) const { return bounds; }
CGRect UIButton::contentRectForBounds(const CGRect& bounds) const { return UIEdgeInsetsInsetRect(bounds, contentInsets_); }
CGRect UIButton::titleRectForContentRect(const CGRect& content) const {
    CGRect i, t;
    groupLayout(content, i, t);
    return t;
}
CGRect UIButton::imageRectForContentRect(const CGRect& content) const {
    CGRect i, t;
    groupLayout(content, i, t);
    return i;
}

// Both frames come from the virtual methods, so a subclass that overrides one of them moves only
// that part.
void UIButton::layoutSubviews() {
    UIControl::layoutSubviews();
    const CGRect content = contentRectForBounds(bounds());
    imageView_->setFrame(imageRectForContentRect(content));
    titleLabel_->setFrame(titleRectForContentRect(content));
}

void UIButton::drawRect(const CGRect&) {
    const UIImagePtr bg = currentBackgroundImage();
    CGContext* ctx = UIGraphicsGetCurrentContext();
    if (bg && ctx) ctx->drawImage(backgroundRectForBounds(bounds()), *bg);
}

// Ignores the offered size and returns the natural size of the content. An image of 20 by 20
// beside a title of 50 by 18, with no insets, gives a width of 70 and a height of max(20, 18 + 12)
// = 30. Title and image insets don't enter the result.
CGSize UIButton::sizeThatFits(const CGSize&) const {
    const UIImagePtr img = currentImage();
    const CGSize is = img ? img->size() : CGSizeZero;
    const CGSize ts = titleSize(-1);
    double w = is.width + ts.width + contentInsets_.left + contentInsets_.right;
    // As on the phone, a title gets 6 points above and below it unless the
    // button has content insets of its own (a 15-point title fits a button
    // 30 points high).
    const bool defaultInsets = contentInsets_ == UIEdgeInsets{};
    const double titleHeight = ts.height > 0 && defaultInsets ? ts.height + 2 * kTitlePadding : ts.height;
    double h = std::max(is.height, titleHeight) + contentInsets_.top + contentInsets_.bottom;
    // The background image sets a minimum size, so a button fitted to its content doesn't shrink
    // it.
    if (const UIImagePtr bg = currentBackgroundImage()) {
        w = std::max(w, bg->size().width);
        h = std::max(h, bg->size().height);
    }
    if (type_ == UIButtonType::System) h = std::max(h, 30.0);
    // Rounding up keeps a fractional text width from being cut off, which would truncate the
    // title.
    return CGSize{std::ceil(w), std::ceil(h)};
}
