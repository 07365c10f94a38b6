#pragma once
// Date pickers: wheels for the time of day (hours 0-23, minutes in steps of
// minuteInterval) or for the date (year, month, day), in the device's time
// zone. Turning a wheel changes date() and sends ValueChanged; setDate()
// changes it silently (minutes round down to the interval).

#include "Platform/Foundation/NSDate.h"
#include "Platform/UIKit/UIControl.h"
#include "Platform/UIKit/UIPickerView.h"

#include <optional>
#include <string>

enum class UIDatePickerMode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

class UIDatePicker : public UIControl, private UIPickerViewDataSource, private UIPickerViewDelegate {
public:
    explicit UIDatePicker(const CGRect& frame = CGRectMake(0, 0, 320, 216));

    NSDate date() const { return date_; }
    void setDate(const NSDate& date, bool animated = false);
    UIDatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(UIDatePickerMode mode);
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int minutes);
    // Locale identifier (accepted; the wheels show numbers).
    std::string locale;
    std::optional<NSDate> minimumDate, maximumDate;

    // The wheels (for tests and the backend).
    const std::shared_ptr<UIPickerView>& pickerView() const { return picker_; }

    void layoutSubviews() override;
    std::string className() const override { return "UIDatePicker"; }

private:
    int numberOfComponentsInPickerView(UIPickerView&) override;
    int pickerViewNumberOfRowsInComponent(UIPickerView&, int component) override;
    std::optional<std::string> pickerViewTitleForRow(UIPickerView&, int row, int component) override;
    void pickerViewDidSelectRow(UIPickerView&, int row, int component) override;
    void syncWheels();
    NSDate dateFromWheels() const;

    NSDate date_;
    UIDatePickerMode mode_ = UIDatePickerMode::DateAndTime;
    int minuteInterval_ = 1;
    std::shared_ptr<UIPickerView> picker_;
};
