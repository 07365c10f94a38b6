#pragma once
// A row of the set meal list: picture (hidden without one), name, price and
// "原价:￥" with four buttons - delete (1), take off sale (2), put on sale (3)
// and move to top (4) - that report to the delegate with their type; each
// button's tag is the row.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>

class MCSetMealCellDelegate {
public:
    virtual ~MCSetMealCellDelegate() = default;
    virtual void clickBtn(UIButton& button, NSInteger type) = 0;
};

class MCSetMealCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCSetMealCell";
    enum ButtonType : NSInteger { kDelete = 1, kUndercarriage = 2, kGrounding = 3, kTop = 4 };

    explicit MCSetMealCell(const std::string& reuseIdentifier = kReuseIdentifier);

    UIImageView* image() const { return image_.get(); }
    UILabel* Name() const { return name_.get(); }
    UILabel* price() const { return price_.get(); }
    UILabel* oldPrice() const { return oldPrice_.get(); }
    UIButton* DeleteBtn() const { return deleteBtn_.get(); }
    UIButton* undercarriageBtn() const { return undercarriageBtn_.get(); }
    UIButton* groundingBtn() const { return groundingBtn_.get(); }
    UIButton* topBtn() const { return topBtn_.get(); }
    // The left distance of the texts (15 without a picture, 83 with one).
    double leading = 83;
    double selfleading = 83;

    void setDelegate(MCSetMealCellDelegate* d) { delegate_ = d; }
    void click(UIButton& button);

    void layoutSubviews() override;
    std::string className() const override { return "MCSetMealCell"; }

private:
    std::shared_ptr<UIButton> makeButton(const std::string& title);

    std::shared_ptr<UIImageView> image_;
    std::shared_ptr<UILabel> name_, price_, oldPrice_;
    std::shared_ptr<UIButton> deleteBtn_, undercarriageBtn_, groundingBtn_, topBtn_;
    MCSetMealCellDelegate* delegate_ = nullptr;
};
