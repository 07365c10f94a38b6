#pragma once
// The system alert: a title, a message and buttons on a white card over a
// dimmed key window. A button's tap closes it and tells clickedButtonHandler
// the button's index (the cancel button is 0). show() without a key window
// shows nothing.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIAlertView : public UIView {
public:
    using ClickedButtonHandler = std::function<void(UIAlertView& alert, NSInteger buttonIndex)>;

    UIAlertView(std::optional<std::string> title, std::optional<std::string> message,
                std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});

    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::string>& message() const { return message_; }
    // Cancel first, then the others.
    const std::vector<std::string>& buttonTitles() const { return buttonTitles_; }
    ClickedButtonHandler clickedButtonHandler;

    void show();
    bool isVisible() const { return superview() != nullptr; }
    bool isDialog() const override { return isVisible(); }
    void dismissWithClickedButtonIndex(NSInteger buttonIndex);
    // The button of an index (nullptr when out of range).
    UIButton* buttonAtIndex(NSInteger index) const;

    void layoutSubviews() override;
    std::string className() const override { return "UIAlertView"; }

private:
    std::optional<std::string> title_, message_;
    std::vector<std::string> buttonTitles_;
    std::shared_ptr<UIView> card_;
    std::shared_ptr<UILabel> titleLabel_, messageLabel_;
    std::vector<std::shared_ptr<UIButton>> buttons_;
};
