#include "Classes/core/MCRightImageBtn.h"

MCRightImageBtn::MCRightImageBtn(const CGRect& frame) : KQBorderBtn(frame) {
    imageView()->setContentMode(UIViewContentMode::Center);
}

void MCRightImageBtn::layoutSubviews() {
    KQBorderBtn::layoutSubviews();
    const double W = bounds().size.width, H = bounds().size.height;
    const auto image = currentImage();
    const double w = image ? image->size().width : 0;
    const double right = contentEdgeInsets().right + imageEdgeInsets().right;
    const double imageX = W - w - right;
    imageView()->setFrame(CGRectMake(imageX, 0, w, H));
    const double titleX = contentEdgeInsets().left + titleEdgeInsets().left;
    titleLabel()->setFrame(CGRectMake(titleX, 0, W - titleX - w - right, H));
}
