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
    // Size and centre rather than frame: a turned image (an arrow pointing
    // up) keeps its transform, and a frame would not size it.
    imageView()->setBounds(CGRect{imageView()->bounds().origin, CGSizeMake(w, H)});
    imageView()->setCenter(CGPoint{imageX + w / 2, H / 2});
    const double titleX = contentEdgeInsets().left + titleEdgeInsets().left;
    titleLabel()->setFrame(CGRectMake(titleX, 0, W - titleX - w - right, H));
}
