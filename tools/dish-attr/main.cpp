// dish-attr: the dish editor's new attribute group dialog and its pricing
// screen alone in the program's window, for checks by hand or under Xvfb
// (tools/xvfb-dishattr-check.sh). Test equipment, not part of the program.
//
// "添加属性" shows the dialog. This desktop has no on-screen keyboard, so
// when the dialog's name field starts editing a stand-in keyboard (260
// high, grey) comes up at the bottom of the window and the platform's
// keyboard notice is posted, as the phone's keyboard would. "单独定价" opens
// the pricing of [大, 小] x [麻辣, 香辣]; its back button hands the prices
// back. Reported on standard output:
//
//   lift dialog-bottom=Y keyboard-top=Y      once the dialog has moved
//   group NAME                               "确定" in the dialog
//   prices OPTIONS=FEN ...                   the prices handed back

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQPopupView.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCDishAttrPricingVC.h"
#include "Classes/menu/MCDishNewAttrGroupAlert.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIApplicationMain.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIKeyboard.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "tools/common/ToolSupport.h"

#include <cstdio>

namespace {

constexpr double kKeyboardHeight = 260;

// Makes an attribute group in memory, with its options in the order given and each marked not
// available, so the pricing screen has something to show without asking a server.
std::shared_ptr<MCMerchantMenuDishSubProperty> group(const std::string& name, const std::vector<std::string>& options) {
    auto g = std::make_shared<MCMerchantMenuDishSubProperty>();
    g->name = name;
    std::vector<std::shared_ptr<MCMerchantMenuDishSubPropertyItem>> list;
    for (const auto& o : options) {
        auto item = std::make_shared<MCMerchantMenuDishSubPropertyItem>();
        item->optionName = o;
        item->isAvailable = false;
        list.push_back(item);
    }
    g->list = list;
    return g;
}

// The tool's home with its two buttons, which also plays the part of the phone's keyboard. Focus
// in the dialog's name field leads to showKeyboard(), which posts the frame change and later
// prints where the dialog ended up; a button in the dialog leads to hideKeyboard() and closes the
// popup. The dialog is kept between openings, the keyboard label is made anew each time.
class HomeScreen : public MCBaseVC {
public:
    void viewDidLoad() override {
        MCBaseVC::viewDidLoad();
        setTitle(std::string("属性与定价"));
        view()->setBackgroundColor(UIColor::colorWithWhite(245 / 255.0, 1));
        // The buttons belong to this screen's view, so a strong pointer in their actions would
        // keep the screen alive through its own buttons. Each action locks the weak one and does
        // nothing once the screen is gone.
        std::weak_ptr<UIViewController> weak = weak_from_this();
        addButton("添加属性", 40, [weak] {
            if (auto me = std::static_pointer_cast<HomeScreen>(weak.lock())) me->showDialog();
        });
        addButton("单独定价", 120, [weak] {
            if (auto me = std::static_pointer_cast<HomeScreen>(weak.lock())) me->openPricing();
        });
    }

private:
    void addButton(const char* title, double y, std::function<void()> action) {
        auto b = UIButton::buttonWithType(UIButtonType::Custom);
        b->setFrame(CGRectMake(40, y, view()->bounds().size.width - 80, 50));
        b->setTitle(std::string(title), UIControlStateNormal);
        b->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        b->setBackgroundColor(UIColor::colorWithRed(91 / 255.0, 175 / 255.0, 114 / 255.0, 1));
        b->addAction([action](UIControl&) { action(); }, UIControlEventTouchUpInside);
        view()->addSubview(b);
    }

    void showDialog() {
        auto window = UIApplication::sharedApplication().keyWindow();
        if (!window) return;
        // Built on the first opening and used again afterwards. The editing action is added in
        // here for the same reason: adding it on each opening would pile up actions on the one
        // text field.
        if (!alert_) {
            alert_ = std::make_shared<MCDishNewAttrGroupAlert>();
            popup_ = KQPopupView::popupViewWithConentView(alert_);
            popup_->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.65));
            std::weak_ptr<UIViewController> weak = weak_from_this();
            alert_->clickHandler = [weak](MCDishNewAttrGroupAlert& a, UIButton&, NSInteger tag) {
                auto me = std::static_pointer_cast<HomeScreen>(weak.lock());
                if (!me) return;
                // Only the confirm button prints the name; the steps after this block run for the
                // dialog's other buttons too, so each of them closes the dialog.
                if (tag == MCDishNewAttrGroupAlert::kConfirmTag) {
                    std::printf("group %s\n", a.text().c_str());
                    std::fflush(stdout);
                }
                // The keyboard goes down first, so its notice is posted while the dialog is still
                // up.
                me->hideKeyboard();
                me->popup_->hideAnimation(true);
            };
            alert_->nameEditor()->textField()->addAction([weak](UIControl&) {
                if (auto me = std::static_pointer_cast<HomeScreen>(weak.lock())) me->showKeyboard();
            }, UIControlEventEditingDidBegin);
        }
        // The same dialog is shown again, so the name typed last time has to be cleared.
        alert_->nameEditor()->textField()->setText(std::string());
        popup_->showInView(window.get());
    }

    // The keyboard's frame when up or down; only the top edge changes. On a screen 667 high it is
    // at 667 - 260 = 407 when shown and at 667, just under the bottom edge, when hidden.
    CGRect keyboardFrame(bool shown) const {
        const CGRect screen = UIScreen::mainScreen().bounds();
        return CGRectMake(0, screen.size.height - (shown ? kKeyboardHeight : 0), screen.size.width, kKeyboardHeight);
    }

    void showKeyboard() {
        auto window = UIApplication::sharedApplication().keyWindow();
        // A label already there means the keyboard is up, so a second start of editing adds no
        // second label and posts no second notice.
        if (!window || keyboard_) return;
        keyboard_ = std::make_shared<UILabel>(keyboardFrame(true));
        keyboard_->setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
        keyboard_->setText(std::string("键盘"));
        keyboard_->setTextAlignment(NSTextAlignment::Center);
        window->addSubview(keyboard_);
        // The notice carries the start frame, the end frame and the duration, so going up runs
        // from the hidden frame to the shown one; hideKeyboard() passes them the other way round.
        postKeyboardFrameChange(keyboardFrame(false), keyboardFrame(true), 0.25);
        std::weak_ptr<UIViewController> weak = weak_from_this();
        // The wait of 0.5 s is longer than the 0.25 s given in the notice, so the frame is read
        // after a move of that length has ended. A dialog at y 100 and 200 high would print
        // dialog-bottom=300.0.
        MainQueue::after(0.5, [weak] {
            auto me = std::static_pointer_cast<HomeScreen>(weak.lock());
            if (!me || !me->alert_) return;
            const CGRect f = me->alert_->frame();
            std::printf("lift dialog-bottom=%.1f keyboard-top=%.1f\n", f.origin.y + f.size.height,
                        me->keyboardFrame(true).origin.y);
            std::fflush(stdout);
        });
    }

    void hideKeyboard() {
        // Closing the dialog without having touched the name field comes through here too; with no
        // keyboard up, no notice is posted.
        if (!keyboard_) return;
        keyboard_->removeFromSuperview();
        // Emptying the pointer is what lets showKeyboard() bring the keyboard up again.
        keyboard_.reset();
        postKeyboardFrameChange(keyboardFrame(true), keyboardFrame(false), 0.25);
    }

    void openPricing() {
        auto vc = std::make_shared<MCDishAttrPricingVC>();
        vc->setCurrentAttrGroups({group("规格", {"大", "小"}), group("口味", {"麻辣", "香辣"})});
        vc->setDishOriginalPrice(NSNumber(1500));
        // The handler captures nothing and finds the navigation controller through the screen it
        // is given. A record without options prints an empty name and one without a price prints
        // "nil", so "prices 大=1500 小=nil" would be one priced and one unpriced record.
        vc->finishChooseHandler = [](MCDishAttrPricingVC& screen, const MCPricePropertyList& records) {
            std::string line = "prices";
            for (const auto& r : records)
                line += " " + r->options.value_or("") + "=" + (r->price ? r->price->stringValue() : std::string("nil"));
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
            // The line is printed before going back, and this pop is what takes the tool back to
            // its home screen.
            if (auto* nav = screen.navigationController()) nav->popViewControllerAnimated(true);
        };
        if (auto* nav = navigationController()) nav->pushViewController(vc, true);
    }

    // Null until the dialog is first opened; the delayed print in showKeyboard() checks it before
    // reading the frame.
    std::shared_ptr<MCDishNewAttrGroupAlert> alert_;
    std::shared_ptr<KQPopupView> popup_;
    // Doubles as the state of the keyboard: set while it is up, null while it is down.
    std::shared_ptr<UILabel> keyboard_;
};

class Delegate : public UIApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(UIApplication&, const Json&) override {
        // The navigation controller returned is not kept here, since the window holds it as its
        // root. Nothing signs in: this tool's home needs no session.
        showFirstScreen(*this, std::make_shared<HomeScreen>());
        return true;
    }
};

} // namespace

int main(int argc, char** argv) {
    return UIApplicationMain(argc, argv, [] { return std::make_shared<Delegate>(); });
}
