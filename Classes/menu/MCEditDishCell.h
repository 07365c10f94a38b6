#pragma once
// A row of the edit dish table: title on the left, subtitle on the right, a
// disclosure arrow and two separator lines whose left insets (and whether
// the top one shows) come from the row's item.

#include "Classes/menu/MCEditDishCellItem.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>

class MCEditDishCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "addNewDishSettingCell";

    explicit MCEditDishCell(const std::string& reuseIdentifier = kReuseIdentifier);

    void setItem(const std::shared_ptr<MCEditDishCellItem>& item);
    const std::shared_ptr<MCEditDishCellItem>& item() const { return item_; }
    UIImageView* topLine() const { return topLine_.lock().get(); }
    UIImageView* underLine() const { return underLine_.lock().get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCEditDishCell"; }

private:
    void setup();
    void placeLines();

    std::weak_ptr<UIImageView> topLine_, underLine_;
    std::shared_ptr<MCEditDishCellItem> item_;
};
