#pragma once
// A row of the sold-out confirm screen: the dish's name and a tick button.
// The tick starts on; a press takes the dish off the list to send (the
// button is then selected) or puts it back.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>

class MCSureChooseDisheCell;

class MCSureChooseDisheCellDelegate {
public:
    virtual ~MCSureChooseDisheCellDelegate() = default;
    // state: 1 the button is now selected (the dish left out), 0 not.
    virtual void chooseTagForBtnWithIndexPath(MCSureChooseDisheCell& cell, long state) = 0;
};

class MCSureChooseDisheCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCSureChooseDisheCell";
    MCSureChooseDisheCell();

    void setDelegate(std::weak_ptr<MCSureChooseDisheCellDelegate> d) { delegate_ = std::move(d); }
    UIButton* sureBtn() const { return sureBtn_.get(); }
    UILabel* soldOutDisheName() const { return soldOutDisheName_.get(); }

    // The button's action.
    void chlikBtn(UIButton& sender);

    void layoutSubviews() override;
    std::string className() const override { return "MCSureChooseDisheCell"; }

private:
    std::weak_ptr<MCSureChooseDisheCellDelegate> delegate_;
    std::shared_ptr<UIButton> sureBtn_;
    std::shared_ptr<UILabel> soldOutDisheName_;
    std::shared_ptr<UIView> line_;
};
