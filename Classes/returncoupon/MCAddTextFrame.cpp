/*
 * Turns one content block into the rectangles and row height that a table cell copies onto its
 * views. Storing a block lays everything out at once; a picture that arrives later goes through
 * layoutWithImage, which redoes the picture, the box and the height. Both paths scale with the
 * same helper, so a local picture and a loaded one get the same row.
 */
#include "Classes/returncoupon/MCAddTextFrame.h"
#include "Classes/kits/MCCommon.h"

#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIScreen.h"

namespace {


// The picture's rectangle scaled to the block's width (empty without a
// picture, or for one with no area).
CGRect pictureRect(const UIImagePtr& image, double W) {
    if (!image) return CGRectMake(20, 10, 0, 0);
    const CGSize size = image->size();
    if (size.width <= 0 || size.height <= 0) return CGRectMake(20, 10, 0, 0);
    // Keeps the proportions: with W = 320 a 560 x 280 picture becomes 280 wide and 280 * 280 / 560
    // = 140 high, so its row is 150.
    return CGRectMake(20, 10, W - 40, size.height * (W - 40) / size.width);
}

} // namespace

void MCAddTextFrame::setInfo(const std::shared_ptr<MCNewAddContentInfo>& info) {
    info_ = info;
    setupFrames();
}

void MCAddTextFrame::setupFrames() {
    const double W = screenWidth();
    double S = 10;
    // Cleared first because a block of the other type may have been laid out before, and the cell
    // hides a part by its empty rectangle.
    ruleViewF = ruleTextF = nextF = imageF = CGRectZero;
    if (info_ && info_->isText()) {
        NSTextAttributes attributes;
        attributes.font = UIFont::systemFontOfSize(kTextFontSize);
        const double T = boundingRectWithSize(info_->content.value_or(""), CGSizeMake(W - 20, 2000),
                                              NSStringDrawingUsesLineFragmentOrigin, attributes)
                             .size.height;
        S = T + 65;
        ruleViewF = CGRectMake(20, 10, W - 40, S - 10);
        ruleTextF = CGRectMake(30, 30, W - 66, S - 50);
        // Centres the arrow on the light box: for S = 80 the box spans 10 to 80 and the arrow 37
        // to 53, both around 45.
        nextF = CGRectMake(W - 36, 30 + (S - 66) / 2, 16, 16);
    } else {
        imageF = pictureRect(info_ ? info_->image : nullptr, W);
        S = imageF.size.height + 10;
    }
    contenViewF = CGRectMake(10, 0, W - 20, S);
    deleteF = CGRectMake(W - 35, 6, 22, 22);
    cellHeight = S;
}

double MCAddTextFrame::layoutWithImage(const UIImagePtr& image) {
    const double W = screenWidth();
    imageF = pictureRect(image, W);
    contenViewF = CGRectMake(10, 0, W - 20, imageF.size.height + 10);
    cellHeight = CGRectGetMaxY(contenViewF);
    return cellHeight;
}
