#pragma once
// A picker's row: one centred label showing str. Pickers make a new row per
// call of their view-for-row callback.

#include "Platform/UIKit/UILabel.h"

#include <optional>
#include <string>

class MCPickerRowView : public UIView {
public:
    explicit MCPickerRowView(const CGRect& frame = CGRectMake(0, 0, 320, 40));
    // A new row (the picker view is not used).
    static std::shared_ptr<MCPickerRowView> rowWithPickerView(const void* pickerView = nullptr);

    UILabel* rowLabel() const { return rowLabel_.lock().get(); }
    const std::optional<std::string>& str() const { return str_; }
    void setStr(const std::optional<std::string>& s);

    std::string className() const override { return "MCPickerRowView"; }

private:
    std::weak_ptr<UILabel> rowLabel_;
    std::optional<std::string> str_;
};
