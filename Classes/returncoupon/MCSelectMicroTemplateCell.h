#pragma once
// A cell of the template grid: the template's thumbnail, its theme name below
// it and a check mark over the chosen one.

#include "Classes/returncoupon/MCReturnTemplateInfo.h"
#include "Platform/UIKit/UICollectionView.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>
#include <optional>
#include <string>

class MCSelectMicroTemplateCell : public UICollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCSelectMicroTemplateCell";
    static constexpr double kWidth = 116;
    static constexpr double kHeight = 94;

    explicit MCSelectMicroTemplateCell(const CGRect& frame = CGRectMake(0, 0, kWidth, kHeight));

    // Shows the template: the thumbnail from the store server (appNodeUrl
    // joined with its iconImageUrl), its name, the check mark when selected.
    void showTemplate(const std::shared_ptr<MCReturnTemplateInfo>& info, const std::optional<std::string>& appNodeUrl);

    UIImageView* imageView() const { return imageView_.get(); }
    UIImageView* selectImage() const { return selectImage_.get(); }
    UILabel* label() const { return label_.get(); }

    void prepareForReuse() override;
    void layoutSubviews() override;
    std::string className() const override { return "MCSelectMicroTemplateCell"; }

private:
    std::shared_ptr<UIImageView> imageView_, selectImage_;
    std::shared_ptr<UILabel> label_;
};
