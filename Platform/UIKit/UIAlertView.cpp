/*
 * Builds the card with its labels and buttons once in the constructor, and leaves all the placing
 * to layoutSubviews. show() puts the alert over the key window, and a tap on any button goes
 * through dismissWithClickedButtonIndex, which takes the alert down and then reports the index.
 * Being in a view tree is the only record of being visible.
 */
#include "Platform/UIKit/UIAlertView.h"

#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIWindow.h"

namespace {
constexpr double kCardWidth = 270;
constexpr double kButtonHeight = 44;
} // namespace

UIAlertView::UIAlertView(std::optional<std::string> title, std::optional<std::string> message,
                         std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)) {
    // Without a cancel title the first of the other buttons gets index 0.
    if (cancelButtonTitle) buttonTitles_.push_back(*cancelButtonTitle);
    for (auto& t : otherButtonTitles) buttonTitles_.push_back(std::move(t));
    setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    card_ = std::make_shared<UIView>();
    card_->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    card_->layer()->setCornerRadius(12);
    card_->setClipsToBounds(true);
    addSubview(card_);
    titleLabel_ = std::make_shared<UILabel>();
    titleLabel_->setFont(UIFont::boldSystemFontOfSize(17));
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setText(title_);
    card_->addSubview(titleLabel_);
    messageLabel_ = std::make_shared<UILabel>();
    messageLabel_->setFont(UIFont::systemFontOfSize(13));
    messageLabel_->setTextAlignment(NSTextAlignment::Center);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setText(message_);
    card_->addSubview(messageLabel_);
    for (std::size_t i = 0; i < buttonTitles_.size(); ++i) {
        auto b = UIButton::buttonWithType(UIButtonType::System);
        b->setTitle(buttonTitles_[i], UIControlStateNormal);
        b->setTitleColor(UIColor::colorWithRed(0, 0.48, 1, 1), UIControlStateNormal);
        const auto index = static_cast<NSInteger>(i);
        // Captures a raw pointer because the alert owns the button, and a shared one would make a
        // cycle that keeps both alive.
        b->addAction([this, index](UIControl&) { dismissWithClickedButtonIndex(index); },
                     UIControlEventTouchUpInside);
        card_->addSubview(b);
        buttons_.push_back(b);
    }
}

UIButton* UIAlertView::buttonAtIndex(NSInteger index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= buttons_.size()) return nullptr;
    return buttons_[static_cast<std::size_t>(index)].get();
}

void UIAlertView::show() {
    auto window = UIApplication::sharedApplication().keyWindow();
    if (!window) return;
    setFrame(window->bounds());
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The alert must be owned by a shared_ptr, or shared_from_this() throws.
    window->addSubview(shared_from_this());
    setNeedsLayout();
}

void UIAlertView::dismissWithClickedButtonIndex(NSInteger buttonIndex) {
    // Removal may drop the last outside reference, so this one keeps the alert alive until the
    // handler returns.
    auto keep = shared_from_this();
    removeFromSuperview();
    if (clickedButtonHandler) {
        // Runs a copy, so the handler may replace or clear clickedButtonHandler while it is
        // running. The alert has already left the window by then.
        auto handler = clickedButtonHandler;
        handler(*this, buttonIndex);
    }
}

void UIAlertView::layoutSubviews() {
    UIView::layoutSubviews();
    // Stacks the parts downwards, with y ending as the card's height. With a 20-point title, a
    // 16-point message and two buttons, y goes 20, 46, 82, 170, and in a 568-point-high window the
    // card's top is at 199. The gaps are added even when a text is absent.
    const double inner = kCardWidth - 32;
    double y = 20;
    const double titleH = titleLabel_->sizeThatFits(CGSizeMake(inner, 1000)).height;
    titleLabel_->setFrame(CGRectMake(16, y, inner, titleH));
    y += titleH + 6;
    const double messageH = messageLabel_->sizeThatFits(CGSizeMake(inner, 1000)).height;
    messageLabel_->setFrame(CGRectMake(16, y, inner, messageH));
    y += messageH + 20;
    for (const auto& b : buttons_) {
        b->setFrame(CGRectMake(0, y, kCardWidth, kButtonHeight));
        y += kButtonHeight;
    }
    const CGSize s = bounds().size;
    card_->setFrame(CGRectMake((s.width - kCardWidth) / 2, (s.height - y) / 2, kCardWidth, y));
}
