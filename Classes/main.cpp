#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIApplicationMain.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UIWindow.h"

#include <string>

namespace {

// The first screen until the start-up screens exist: the app's name, a text
// field and a button that counts its taps.
class WelcomeViewController : public UIViewController {
public:
    void viewDidLoad() override {
        const auto& root = view();
        root->setBackgroundColor(UIColor::whiteColor());
        const double width = root->bounds().size.width;

        auto name = std::make_shared<UILabel>(CGRectMake(0, 180, width, 44));
        name->setText(std::string(kApplicationDisplayName));
        name->setFont(UIFont::boldSystemFontOfSize(30));
        name->setTextAlignment(NSTextAlignment::Center);
        root->addSubview(name);

        auto field = std::make_shared<UITextField>(CGRectMake(40, 260, width - 80, 40));
        field->setBorderStyle(UITextBorderStyle::RoundedRect);
        field->setPlaceholder(std::string("输入文字"));
        field->setFont(UIFont::systemFontOfSize(16));
        root->addSubview(field);

        count_ = std::make_shared<UILabel>(CGRectMake(0, 380, width, 24));
        count_->setTextAlignment(NSTextAlignment::Center);
        count_->setTextColor(UIColor::grayColor());
        count_->setFont(UIFont::systemFontOfSize(14));
        root->addSubview(count_);

        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setFrame(CGRectMake(40, 320, width - 80, 44));
        button->setTitle(std::string("开始"), UIControlStateNormal);
        button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        button->setBackgroundColor(UIColor::colorWithRGB(0x2e8b57));
        button->layer()->setCornerRadius(6);
        button->addAction(
            [this](UIControl&) {
                ++taps_;
                count_->setText("已点击 " + std::to_string(taps_) + " 次");
            },
            UIControlEventTouchUpInside);
        root->addSubview(button);
    }

private:
    std::shared_ptr<UILabel> count_;
    int taps_ = 0;
};

class AppDelegate : public UIApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(UIApplication&, const Json&) override {
        window = std::make_shared<UIWindow>();
        window->setBackgroundColor(UIColor::whiteColor());
        window->setRootViewController(std::make_shared<WelcomeViewController>());
        window->makeKeyAndVisible();
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    return UIApplicationMain(argc, argv, [] { return std::make_shared<AppDelegate>(); });
}
