#pragma once
// One side dish on the side-dish detail page: its name at the left, its count
// ("x3") and its price at the right. The screen fills the three labels.

#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>
#include <string>

class MCSubDishDetailCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCSubDishDetailCell";

    MCSubDishDetailCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    UILabel* dishName() const { return dishName_.lock().get(); }
    UILabel* count() const { return count_.lock().get(); }
    UILabel* price() const { return price_.lock().get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCSubDishDetailCell"; }

private:
    std::weak_ptr<UILabel> dishName_, count_, price_;
};
