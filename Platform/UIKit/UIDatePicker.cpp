/*
 * Keeps one date and shows it on the wheels of an inner picker view, for which this control is
 * both data source and delegate. date_ is the master copy: syncWheels() writes it to the wheels,
 * and after a turn pickerViewDidSelectRow() reads it back through dateFromWheels(), limits it and
 * syncs again. A change of mode or interval is stored first, then the wheels are reloaded, then
 * their rows are selected, because row counts and titles are computed from the stored values.
 */
#include "Platform/UIKit/UIDatePicker.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kFirstYear = 1970;
constexpr int kYears = 131;  // 1970 ... 2100

QDateTime local(const NSDate& d) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(d.timeIntervalSince1970() * 1000)));
}
NSDate fromLocal(const QDateTime& t) { return NSDate::dateWithTimeIntervalSince1970(t.toMSecsSinceEpoch() / 1000.0); }
} // namespace

UIDatePicker::UIDatePicker(const CGRect& frame) : UIControl(frame) {
    date_ = NSDate::now();
    picker_ = std::make_shared<UIPickerView>(CGRect{{0, 0}, frame.size});
    picker_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(picker_);
    picker_->setDataSource(static_cast<UIPickerViewDataSource*>(this));
    picker_->setDelegate(static_cast<UIPickerViewDelegate*>(this));
    syncWheels();
}

void UIDatePicker::setDatePickerMode(UIDatePickerMode mode) {
    mode_ = mode;
    picker_->reloadAllComponents();
    syncWheels();
}

void UIDatePicker::setMinuteInterval(int minutes) {
    // Only divisors of 60 up to 30 are kept, so the steps fill the hour exactly: 15 gives 0, 15,
    // 30 and 45, while 7 or 0 falls back to 1.
    minuteInterval_ = (minutes >= 1 && minutes <= 30 && 60 % minutes == 0) ? minutes : 1;
    picker_->reloadAllComponents();
    syncWheels();
}

void UIDatePicker::setDate(const NSDate& date, bool) {
    NSDate d = date;
    if (minimumDate && d < *minimumDate) d = *minimumDate;
    if (maximumDate && d > *maximumDate) d = *maximumDate;
    // Whole minutes, rounded down to the interval.
    QDateTime t = local(d);
    // With an interval of 15, 10:37:20 becomes 10:30:00, because 37 % 15 is 7.
    t.setTime(QTime(t.time().hour(), t.time().minute() - t.time().minute() % minuteInterval_, 0));
    date_ = fromLocal(t);
    syncWheels();
    markDisplayChanged();
}

int UIDatePicker::numberOfComponentsInPickerView(UIPickerView&) {
    switch (mode_) {
    case UIDatePickerMode::Time:
    case UIDatePickerMode::CountDownTimer: return 2;
    case UIDatePickerMode::Date: return 3;
    case UIDatePickerMode::DateAndTime: return 5;
    }
    return 0;
}

int UIDatePicker::pickerViewNumberOfRowsInComponent(UIPickerView&, int component) {
    const bool timeOnly = mode_ == UIDatePickerMode::Time || mode_ == UIDatePickerMode::CountDownTimer;
    // Time-only modes have just the hour and minute wheels, so their components 0 and 1 become
    // cases 3 and 4.
    const int c = timeOnly ? component + 3 : component;  // 0 year, 1 month, 2 day, 3 hour, 4 minute
    switch (c) {
    case 0: return kYears;
    case 1: return 12;
    // Counted from date_, not from the wheels, so after a turn date_ must be stored before the
    // reload; February 2024 gives 29 rows.
    case 2: return local(date_).date().daysInMonth();
    case 3: return 24;
    case 4: return 60 / minuteInterval_;
    default: return 0;
    }
}

std::optional<std::string> UIDatePicker::pickerViewTitleForRow(UIPickerView&, int row, int component) {
    const bool timeOnly = mode_ == UIDatePickerMode::Time || mode_ == UIDatePickerMode::CountDownTimer;
    const int c = timeOnly ? component + 3 : component;
    switch (c) {
    case 0: return std::to_string(kFirstYear + row) + "年";
    case 1: return std::to_string(row + 1) + "月";
    case 2: return std::to_string(row + 1) + "日";
    case 3: return (row < 10 ? "0" : "") + std::to_string(row);
    case 4: {
        const int m = row * minuteInterval_;
        return (m < 10 ? "0" : "") + std::to_string(m);
    }
    default: return std::nullopt;
    }
}

// Starts from date_ so that the parts without a wheel survive: time-only modes keep the day, Date
// mode keeps the time of day.
NSDate UIDatePicker::dateFromWheels() const {
    const bool timeOnly = mode_ == UIDatePickerMode::Time || mode_ == UIDatePickerMode::CountDownTimer;
    QDateTime t = local(date_);
    QDate day = t.date();
    QTime time = t.time();
    auto sel = [this](int c) { return std::max(0, picker_->selectedRowInComponent(c)); };
    if (!timeOnly) {
        const int y = kFirstYear + sel(0), m = sel(1) + 1;
        // Turning January 31 to February 2023 leaves the day wheel at 31; limiting it to 28 keeps
        // the QDate valid.
        const int maxDay = QDate(y, m, 1).daysInMonth();
        day = QDate(y, m, std::min(sel(2) + 1, maxDay));
    }
    if (mode_ != UIDatePickerMode::Date) {
        const int base = timeOnly ? 0 : 3;
        time = QTime(sel(base), sel(base + 1) * minuteInterval_, 0);
    }
    return fromLocal(QDateTime(day, time));
}

// Ignores which wheel moved and rereads them all, as a new month can also change the day. date_ is
// final before ValueChanged goes out, so a handler calling date() gets the new value.
void UIDatePicker::pickerViewDidSelectRow(UIPickerView&, int, int) {
    NSDate d = dateFromWheels();
    if (minimumDate && d < *minimumDate) d = *minimumDate;
    if (maximumDate && d > *maximumDate) d = *maximumDate;
    date_ = d;
    picker_->reloadAllComponents();  // the day wheel follows the month
    syncWheels();
    auto keep = self();
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void UIDatePicker::syncWheels() {
    const QDateTime t = local(date_);
    const bool timeOnly = mode_ == UIDatePickerMode::Time || mode_ == UIDatePickerMode::CountDownTimer;
    if (!timeOnly) {
        picker_->selectRow(t.date().year() - kFirstYear, 0, false);
        picker_->selectRow(t.date().month() - 1, 1, false);
        picker_->selectRow(t.date().day() - 1, 2, false);
    }
    if (mode_ != UIDatePickerMode::Date) {
        const int base = timeOnly ? 0 : 3;
        picker_->selectRow(t.time().hour(), base, false);
        // Integer division picks the step at or below the minute: 44 with an interval of 15
        // selects row 2, shown as 30.
        picker_->selectRow(t.time().minute() / minuteInterval_, base + 1, false);
    }
}

void UIDatePicker::layoutSubviews() {
    UIControl::layoutSubviews();
    picker_->setFrame(CGRect{{0, 0}, bounds().size});
}
