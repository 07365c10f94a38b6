/*
 * Builds three subviews once in the constructor, places them from the content view's size at each
 * layout pass and refills them through showTemplate. Since a grid hands the same cell to different
 * items, showTemplate sets picture, text and check mark anew on each call, also for a null
 * template. prepareForReuse stops the former item's picture load in between.
 */
#include "Classes/returncoupon/MCSelectMicroTemplateCell.h"

#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

MCSelectMicroTemplateCell::MCSelectMicroTemplateCell(const CGRect& frame) : UICollectionViewCell(frame) {
    imageView_ = std::make_shared<UIImageView>();
    imageView_->setContentMode(UIViewContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    imageView_->setBackgroundColor(UIColor::colorWithRed(0.93, 0.93, 0.93, 1));
    label_ = std::make_shared<UILabel>();
    label_->setFont(UIFont::systemFontOfSize(12));
    label_->setTextColor(UIColor::colorWithRed(0.2, 0.2, 0.2, 1));
    label_->setTextAlignment(NSTextAlignment::Center);
    selectImage_ = std::make_shared<UIImageView>(UIImage::imageNamed("template_selected"));
    selectImage_->setHidden(true);
    contentView()->addSubview(imageView_);
    contentView()->addSubview(label_);
    // Added last, so the check mark is drawn over the thumbnail.
    contentView()->addSubview(selectImage_);
}

void MCSelectMicroTemplateCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    const CGSize size = contentView()->bounds().size;
    // At 116 x 94 the picture is 100 x 68 and ends at y 70, and the name starts at y 72.
    imageView_->setFrame(CGRectMake(8, 2, size.width - 16, size.height - 26));
    label_->setFrame(CGRectMake(0, size.height - 22, size.width, 20));
    selectImage_->setFrame(CGRectMake(size.width - 30, 4, 20, 20));
}

void MCSelectMicroTemplateCell::prepareForReuse() {
    UICollectionViewCell::prepareForReuse();
    // A load still under way could otherwise put the former template's picture into the next item.
    cancelImageLoad(*imageView_);
}

void MCSelectMicroTemplateCell::showTemplate(const std::shared_ptr<MCReturnTemplateInfo>& info,
                                             const std::optional<std::string>& appNodeUrl) {
    setImageWithURL(*imageView_, info ? MCReturnTemplateInfo::nodePictureURL(appNodeUrl, info->iconImageUrl)
                                      : std::nullopt);
    label_->setText(info ? info->themeName.value_or("") : std::string());
    selectImage_->setHidden(!(info && info->isSelected));
}
