/*
 * Measures the remark text and stacks line, button and line from the top down.
 */
#include "Classes/order/MCOrderRemarkCellFrame.h"

#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/UIKit/NSAttributedString.h"

#include <limits>

UIFontPtr MCOrderRemarkCellFrame::font() { return UIFont::systemFontOfSize(14); }

void MCOrderRemarkCellFrame::setOrderInfo(const std::shared_ptr<MCOrderInfo>& orderInfo) {
    orderInfo_ = orderInfo;
    fRemarkStr_ = orderInfo_ ? orderInfo_->remarkFormatStr() : "";
    // The owner must set the width in contentSize beforehand; the height is replaced below.
    const double W = contentSize.width;
    topLineFrame_ = CGRectMake(0, 0, W, 0.5);
    NSTextAttributes attributes;
    attributes.font = font();
    const CGSize measured =
        kt_sizeWithMaxSize(fRemarkStr_, CGSize{wrapWidth(W), std::numeric_limits<double>::max()}, attributes);
    // A text 17 points high gives h = 42, the lower line at 42.5 and a row of 43.
    const double h = measured.width != 0 ? measured.height + 25 : 0;
    remarkBtnFrame_ = CGRectMake(0, 0.5, W, h);
    bottomLineFrame_ = CGRectMake(0, 0.5 + h, W, 0.5);
    contentSize = CGSize{W, h + 1};
}
