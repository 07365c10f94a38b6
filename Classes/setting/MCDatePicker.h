#pragma once
// The business-hours panel: a title, two time-of-day wheels ("从" and "至")
// and a "确定" button on a white panel that slides in from the bottom over a
// dimmed cover of the whole screen. The owner adds the view over its own,
// sets the wheels, calls show() and hears the two chosen times through the
// delegate; closing after a choice is the owner's business (show() again).
// A tap on the cover closes the panel without reporting anything.

#include "Platform/Foundation/NSDate.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIDatePicker.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIViewController.h"

#include <memory>

class MCDatePicker;

class MCDatePickerDelegate {
public:
    virtual ~MCDatePickerDelegate() = default;
    // Optional: a delegate that does not override it hears nothing.
    virtual void didDateSlectedWithStartDate(const NSDate& /*startDate*/, const NSDate& /*endDate*/) {}
};

class MCDatePicker : public UIViewController {
public:
    // Only the rectangle's size is used: the panel's width and height.
    static std::shared_ptr<MCDatePicker> initWithDatePickerFrame(const CGRect& frame);
    explicit MCDatePicker(const CGRect& frame);

    std::shared_ptr<UIButton> coverBtn;
    std::shared_ptr<UIView> backContainerView;
    bool showing = false;
    double label_time_width = 0;
    double label_time_height = 0;
    double start_end_label_left_space = 5;
    double start_end_time_left_space_to_label = 0;
    double start_end_time_right_space_to_edge = 0;
    double start_end_time_top_space_to_edge = 0;
    double start_end_time_bottom_space_to_edge = 0;
    double start_end_label_width = 15;
    double start_end_label_height = 15;
    std::shared_ptr<UILabel> titleLabel;
    std::shared_ptr<UIView> splitLineView_1;
    std::shared_ptr<UIView> splitLineView_2;
    std::shared_ptr<UIButton> okButton;
    std::shared_ptr<UILabel> startLabel;
    std::shared_ptr<UILabel> endLabel;
    std::shared_ptr<UIDatePicker> startTime;
    std::shared_ptr<UIDatePicker> endTime;
    std::weak_ptr<MCDatePickerDelegate> delegate;

    void loadView() override;
    void viewDidLoad() override;
    // Opens the closed panel, closes the open one (0.3 s each way); `showing`
    // changes when the slide ends.
    void show();
    void coverBtnTouched(UIButton& sender);
    void okButtonClicked();

    std::string className() const override { return "MCDatePicker"; }

    static constexpr double kSlideDuration = 0.3;

private:
    CGRect panelFrame() const;
};
