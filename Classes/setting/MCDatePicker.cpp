/*
 * Builds a pop-up panel with two time wheels and slides it in and out over a dimmed cover. Loading
 * makes a clear root view, then the cover, the panel inside it and the panel's contents, and
 * leaves the root hidden. show() is a toggle steered by the showing flag, and a tap on the cover
 * goes through it too. The confirm button passes both wheels' dates to the delegate and leaves the
 * panel open.
 */
#include "Classes/setting/MCDatePicker.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIScreen.h"

namespace {


std::shared_ptr<UILabel> greyLabel(const std::string& text) {
    auto label = std::make_shared<UILabel>();
    label->setText(text);
    label->setTextColor(UIColor::grayColor());
    label->setFont(UIFont::systemFontOfSize(14));
    return label;
}

std::shared_ptr<UIDatePicker> timeWheel() {
    auto wheel = std::make_shared<UIDatePicker>();
    wheel->setDatePickerMode(UIDatePickerMode::Time);
    wheel->locale = "zh_Hans_CN";
    return wheel;
}

// The white panel keeps the touches that land on it: only the dimmed cover
// around it closes the picker.
class MCDatePickerPanel : public UIView {
public:
    using UIView::UIView;
    // In UIKit an unhandled touch passes up the responder chain, and this panel's parent is the
    // cover button, so the empty bodies end the touch here.
    void touchesBegan(const UITouchList&, UIEvent*) override {}
    void touchesMoved(const UITouchList&, UIEvent*) override {}
    void touchesEnded(const UITouchList&, UIEvent*) override {}
    void touchesCancelled(const UITouchList&, UIEvent*) override {}
    std::string className() const override { return "UIView"; }
};

} // namespace

std::shared_ptr<MCDatePicker> MCDatePicker::initWithDatePickerFrame(const CGRect& frame) {
    return std::make_shared<MCDatePicker>(frame);
}

// The size is used twice: viewDidLoad lays out the contents from it once, while show() recomputes
// the panel's frame from it on each call. Changing it after loading resizes the panel but not what
// is in it.
MCDatePicker::MCDatePicker(const CGRect& frame)
    : label_time_width(frame.size.width), label_time_height(frame.size.height) {}

// The root is clear so that the owner's view shows through; the dimming comes from the cover
// alone.
void MCDatePicker::loadView() {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(UIColor::clearColor());
    setView(root);
}

// Centred across the cover, with the bottom edge 65 points above the screen's. On a 320 x 568
// screen a 300 x 200 panel gets x = 10 and y = 568 - 200 - 65 = 303.
CGRect MCDatePicker::panelFrame() const {
    const CGRect screen = UIScreen::mainScreen().bounds();
    const double coverWidth = coverBtn ? coverBtn->frame().size.width : screen.size.width;
    return CGRectMake((coverWidth - label_time_width) / 2, screen.size.height - label_time_height - 65,
                      label_time_width, label_time_height);
}

// The order matters: the panel goes into the cover, the first divider is placed from the title and
// the second from the button, and the wheels fill what is left. A part that is already set is
// neither replaced nor added to a parent here.
void MCDatePicker::viewDidLoad() {
    UIViewController::viewDidLoad();
    const double W = label_time_width, H = label_time_height;

    if (!coverBtn) {
        coverBtn = UIButton::buttonWithType(UIButtonType::Custom);
        coverBtn->setFrame(UIScreen::mainScreen().bounds());
        coverBtn->setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
        coverBtn->setAdjustsImageWhenHighlighted(false);
        coverBtn->addAction(KQWhileAlive(this,
                                         [](const auto& self, UIControl& sender) {
                                             // The cast holds because this action is registered on
                                             // coverBtn alone, which is a UIButton.
                                             self->coverBtnTouched(static_cast<UIButton&>(sender));
                                         }),
                            UIControlEventTouchUpInside);
        view()->addSubview(coverBtn);
    }
    if (!backContainerView) {
        backContainerView = std::make_shared<MCDatePickerPanel>(panelFrame());
        backContainerView->setBackgroundColor(UIColor::whiteColor());
        coverBtn->addSubview(backContainerView);
    }
    if (!titleLabel) {
        titleLabel = greyLabel("  营业时间");
        titleLabel->setFrame(CGRectMake(0, 0, W, 45));
        titleLabel->setBackgroundColor(UIColor::whiteColor());
        backContainerView->addSubview(titleLabel);
    }
    if (!splitLineView_1) {
        splitLineView_1 = std::make_shared<UIView>(CGRectMake(0, CGRectGetMaxY(titleLabel->frame()), W, 1));
        splitLineView_1->setBackgroundColor(rgb(228, 228, 228));
        backContainerView->addSubview(splitLineView_1);
    }
    if (!okButton) {
        okButton = UIButton::buttonWithType(UIButtonType::Custom);
        okButton->setFrame(CGRectMake(0, H - 42, W, 42));
        okButton->setBackgroundColor(rgb(44, 165, 89));
        okButton->setTitle(std::string("确定"), UIControlStateNormal);
        okButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        okButton->titleLabel()->setFont(UIFont::systemFontOfSize(16));
        okButton->addAction(
            KQWhileAlive(this, [](const auto& self, UIControl&) { self->okButtonClicked(); }),
            UIControlEventTouchUpInside);
        backContainerView->addSubview(okButton);
    }
    if (!splitLineView_2) {
        splitLineView_2 = std::make_shared<UIView>(CGRectMake(0, okButton->frame().origin.y - 5, W, 1));
        splitLineView_2->setBackgroundColor(rgb(228, 228, 228));
        backContainerView->addSubview(splitLineView_2);
    }

    // The wheel area lies between the two dividers.
    start_end_time_top_space_to_edge = 0 + CGRectGetMaxY(splitLineView_1->frame());
    start_end_time_bottom_space_to_edge = 0 + (H - splitLineView_2->frame().origin.y);
    const double top = start_end_time_top_space_to_edge;
    const double area = H - top - start_end_time_bottom_space_to_edge;
    const double labelY = top + (area - start_end_label_height) / 2;
    const double labelToWheel = start_end_label_left_space + start_end_label_width + start_end_time_left_space_to_label;
    // Each half of the panel holds one label and one wheel. With W = 300 and the default spaces,
    // labelToWheel is 20 and the wheel 130 wide, so the wheels span 20 to 150 and 170 to 300.
    const double wheelWidth = W / 2 - (labelToWheel + start_end_time_right_space_to_edge);

    if (!startLabel) {
        startLabel = greyLabel("从");
        startLabel->setFrame(CGRectMake(start_end_label_left_space, labelY, start_end_label_width, start_end_label_height));
        backContainerView->addSubview(startLabel);
    }
    if (!startTime) {
        startTime = timeWheel();
        startTime->setFrame(CGRectMake(labelToWheel, top, wheelWidth, area));
        backContainerView->addSubview(startTime);
    }
    if (!endLabel) {
        endLabel = greyLabel("至");
        endLabel->setFrame(
            CGRectMake(W / 2 + start_end_label_left_space, labelY, start_end_label_width, start_end_label_height));
        backContainerView->addSubview(endLabel);
    }
    if (!endTime) {
        endTime = timeWheel();
        endTime->setFrame(CGRectMake(W / 2 + labelToWheel, top, wheelWidth, area));
        backContainerView->addSubview(endTime);
    }

    // The flag and the hidden root must agree, or the first show() would run the closing slide.
    showing = false;
    view()->setHidden(true);
}

void MCDatePicker::show() {
    auto panel = backContainerView;
    auto root = view();
    // The panel is made in viewDidLoad, so a call before the view has loaded shows nothing.
    if (!panel) return;
    const CGRect place = panelFrame();
    CGRect below = place;
    below.origin.y += place.size.height;
    if (!showing) {
        // Moved one panel height down before the root is unhidden, so that the panel does not
        // appear at its final place first.
        panel->setFrame(below);
        root->setHidden(false);
        panel->setAlpha(1);
        UIView::animateWithDuration(
            kSlideDuration, [panel, place] { panel->setFrame(place); },
            KQWhileAlive(this, [](const auto& self, bool) { self->showing = true; }));
    } else {
        UIView::animateWithDuration(
            kSlideDuration, [panel, below] { panel->setFrame(below); },
            KQWhileAlive(this, [panel, place](const auto& self, bool) {
                // A closed panel rests at its open frame under the hidden root; the next opening
                // lowers it again itself.
                panel->setFrame(place);
                self->view()->setHidden(true);
                self->showing = false;
            }));
    }
}

void MCDatePicker::coverBtnTouched(UIButton&) { show(); }

// Nothing is reported once the delegate is gone. The two times are not compared: 22:00 and 02:00
// go out just as picked.
void MCDatePicker::okButtonClicked() {
    auto d = delegate.lock();
    if (!d || !startTime || !endTime) return;
    d->didDateSlectedWithStartDate(startTime->date(), endTime->date());
}
