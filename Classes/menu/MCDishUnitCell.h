/*
 * Pairs a table row with the state it shows: the item holds a unit and two flags, the cell
 * displays them and reports presses. The list sets the unit when it loads, and the checked flag
 * just before it hands the item to the cell.
 */
#pragma once
// A row of the unit list: the unit's name, a check mark (the radio box's
// selected state) and a delete button. The default unit "份" has no delete
// button.

#include "Classes/menu/MCDishUnit.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <functional>
#include <memory>

inline constexpr const char* kMCDefaultDishUnitName = "份";

class MCDishUnitCellItem {
public:
    std::shared_ptr<MCDishUnit> dishUnit() const { return dishUnit_; }
    // The flag is cleared here but not set again, so an item that once held the default unit stays
    // without a button. A unit without a name does not equal the default and keeps its button.
    void setDishUnit(const std::shared_ptr<MCDishUnit>& unit) {
        dishUnit_ = unit;
        if (unit && unit->dishUnitName == kMCDefaultDishUnitName) needShowDeleteButton = false;
    }
    bool checked = false;
    bool needShowDeleteButton = true;

private:
    std::shared_ptr<MCDishUnit> dishUnit_;
};

class MCDishUnitCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCDishUnitCell";
    using DeleteHandler = std::function<void(MCDishUnitCell& cell, const std::shared_ptr<MCDishUnitCellItem>& item)>;

    explicit MCDishUnitCell(const std::string& reuseIdentifier = kReuseIdentifier);

    std::shared_ptr<MCDishUnitCellItem> item() const { return item_; }
    void setItem(const std::shared_ptr<MCDishUnitCellItem>& item);
    // May stay in place when the cell is reused, since the item is passed as an argument.
    DeleteHandler onDeleteBtnClick;

    UILabel* dishUnitLabel() const { return dishUnitLabel_.get(); }
    UIButton* radioBox() const { return radioBox_.get(); }
    UIButton* deleteBtn() const { return deleteBtn_.get(); }

    void deleteBtnClick();
    void layoutSubviews() override;
    std::string className() const override { return "MCDishUnitCell"; }

private:
    std::shared_ptr<MCDishUnitCellItem> item_;
    std::shared_ptr<UILabel> dishUnitLabel_;
    std::shared_ptr<UIButton> radioBox_;
    std::shared_ptr<UIButton> deleteBtn_;
};
