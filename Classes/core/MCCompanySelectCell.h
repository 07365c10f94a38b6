#pragma once
// A row of the store choice: the store's name on a white card button and a
// check mark on the current store. Only the button acts; the row itself does
// nothing when tapped.

#include "Classes/core/MCBaseCell.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>
#include <string>

class MCCompanySelectCell;

class MCCompanySelectCellDelegate {
public:
    virtual ~MCCompanySelectCellDelegate() = default;
    virtual void didSelectCompanyButtonAtUITableViewCell(MCCompanySelectCell& cell) = 0;
};

inline constexpr const char* kMCCompanySelectCellIdentifier = "MCCompanySelectCell_Identifier";

class MCCompanySelectCell : public MCBaseCell {
public:
    explicit MCCompanySelectCell(const std::string& reuseIdentifier = kMCCompanySelectCellIdentifier);

    // A cell from the table's reuse pool (or a new one) showing the name.
    static std::shared_ptr<MCCompanySelectCell> creatCell(UITableView& tableView, const std::string& companyName);

    const std::shared_ptr<UIButton>& companyButton() const { return companyButton_; }
    const std::shared_ptr<UIImageView>& checkedImage() const { return checkedImage_; }
    std::weak_ptr<MCCompanySelectCellDelegate> delegate;

    // The button's action: tells the delegate.
    void selectCompany();

    void layoutSubviews() override;
    std::string className() const override { return "MCCompanySelectCell"; }

    static constexpr double kButtonInset = 30;
    static constexpr double kButtonHeight = 60;

private:
    std::shared_ptr<UIButton> companyButton_;
    std::shared_ptr<UIImageView> checkedImage_;
};
