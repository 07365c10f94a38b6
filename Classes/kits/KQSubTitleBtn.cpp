/*
 * Adds a subtitle label to the bordered button and places image, title and subtitle by hand on
 * each layout pass, working inwards from both edges.
 */
#include "Classes/kits/KQSubTitleBtn.h"

KQSubTitleBtn::KQSubTitleBtn(const CGRect& frame) : KQBorderBtn(frame) {
    imageView()->setContentMode(UIViewContentMode::Center);
    setupContent();
}

void KQSubTitleBtn::setupContent() {
    auto label = std::make_shared<UILabel>();
    label->setNumberOfLines(0);
    label->setTextAlignment(NSTextAlignment::Right);
    addSubview(label);
    subTitleLabel_ = label;
    titleLabelWidth_ = 60;
    imageView()->setContentMode(UIViewContentMode::Center);
}

void KQSubTitleBtn::layoutSubviews() {
    // The base lays out first; the frames set below then override its placing of image and title.
    KQBorderBtn::layoutSubviews();
    const double W = bounds().size.width, H = bounds().size.height;
    const auto image = currentImage();
    const double w = image ? image->size().width : 0;
    const double imageX = W - w - contentEdgeInsets().right - imageEdgeInsets().right;
    imageView()->setFrame(CGRectMake(imageX, 0, w, H));
    const double titleX = contentEdgeInsets().left + titleEdgeInsets().left;
    titleLabel()->setFrame(CGRectMake(titleX, 0, titleLabelWidth_, H));
    if (auto sub = subTitleLabel_.lock()) {
        const double subX = titleX + titleLabelWidth_ + 10;
        // With W = 300, a 20-point image and no insets, imageX is 280 and subX is 70, leaving 280
        // - 70 - 10 = 200 points.
        sub->setFrame(CGRectMake(subX, 0, imageX - subX - 10, H));
    }
}
