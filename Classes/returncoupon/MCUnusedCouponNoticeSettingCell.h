#pragma once
// A choice of the SMS reminder, 50 high: its title in a lightly shadowed box
// and the check mark, shown only while the choice is selected.

#include "Classes/returncoupon/MCUnusedCouponNoticeSettingCellData.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <string>

class MCUnusedCouponNoticeSettingCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCUnusedCouponNoticeSettingCell";
    static constexpr double kHeight = 50;

    MCUnusedCouponNoticeSettingCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    static std::shared_ptr<MCUnusedCouponNoticeSettingCell> cellWithTableView(UITableView& tableView);

    void setData(const std::shared_ptr<MCUnusedCouponNoticeSettingCellData>& data);
    const std::shared_ptr<MCUnusedCouponNoticeSettingCellData>& data() const { return data_; }

    UILabel* titleLabel() const { return titleLabel_.lock().get(); }
    UIImageView* selectedImage() const { return selectedImage_.lock().get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCUnusedCouponNoticeSettingCell"; }

private:
    std::weak_ptr<UILabel> titleLabel_;
    std::weak_ptr<UIImageView> selectedImage_;
    std::shared_ptr<MCUnusedCouponNoticeSettingCellData> data_;
};
