#pragma once
// The remark row of the order detail: "备注" with the order's remark block
// (remarkFormatStr: the diner's message, the serving label and the store's
// note; "无" when all are empty), measured in 14 points wrapped within
// W - 106. Height: measured height + 25 (0 for a text of no width) + 1 for
// the two hairlines.

#include "Classes/kits/KQBaseCellFrame.h"
#include "Classes/order/MCOrderInfo.h"
#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/UIFont.h"

#include <memory>
#include <string>

class MCOrderRemarkCellFrame : public KQBaseCellFrame {
public:
    static UIFontPtr font();
    // The width the remark text wraps within for a content width.
    static double wrapWidth(double contentWidth) { return contentWidth - 106; }

    const std::shared_ptr<MCOrderInfo>& orderInfo() const { return orderInfo_; }
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& orderInfo);

    const std::string& fRemarkStr() const { return fRemarkStr_; }
    const CGRect& remarkBtnFrame() const { return remarkBtnFrame_; }
    const CGRect& topLineFrame() const { return topLineFrame_; }
    const CGRect& bottomLineFrame() const { return bottomLineFrame_; }

private:
    std::shared_ptr<MCOrderInfo> orderInfo_;
    std::string fRemarkStr_;
    CGRect remarkBtnFrame_{}, topLineFrame_{}, bottomLineFrame_{};
};
