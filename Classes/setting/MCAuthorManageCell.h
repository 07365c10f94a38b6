#pragma once
// One authorised device in the boss's device list: a phone icon, the device's
// name, the icons of the rights it holds packed from the left (verify, return,
// orders), and the "修改" and "踢出" buttons, which tell the delegate.

#include "Classes/core/MCBaseCell.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class MCAuthorManageCell;

class MCAuthorManageCellDelegate {
public:
    virtual ~MCAuthorManageCellDelegate() = default;
    virtual void didSelectModifyButtonAtUITableViewCell(MCAuthorManageCell& cell) = 0;
    virtual void didSelectRemoveButtonAtUITableViewCell(MCAuthorManageCell& cell) = 0;
};

class MCAuthorManageCell : public MCBaseCell {
public:
    MCAuthorManageCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    std::weak_ptr<MCAuthorManageCellDelegate> delegate;
    std::shared_ptr<UIImageView> phoneIconImageView;
    std::shared_ptr<UILabel> deviceNameLabel;
    std::shared_ptr<UIButton> modifyButton;
    std::shared_ptr<UIButton> removeButton;
    // The icons of verify coupons, return coupons and orders, in that order.
    std::vector<UIImagePtr> rightsImageArray;
    // Three image views, left to right.
    std::vector<std::shared_ptr<UIImageView>> rightsImageViewArray;

    void setDeviceName(const std::optional<std::string>& name);
    // [verify, return, orders]: the granted ones fill the views from the left.
    void setRightsStatusWithArray(const std::array<bool, 3>& rights);
    void setVerifyVoucherHidden(bool hidden);
    void setReturnVoucherHidden(bool hidden);
    void setOrderHidden(bool hidden);
    void modifyBtnAction();
    void removeBtnAction();

    void layoutSubviews() override;
    std::string className() const override { return "MCAuthorManageCell"; }

    static constexpr double kRightIconSide = 20;
};
