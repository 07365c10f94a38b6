#pragma once
// The first row of the order detail, worked out once when the order is given:
// the desk (or, without a desk, the diner) as the main title, the diner line
// with the phone button, the dish counts and the amount, the time of the
// order's current stage, its pay state and the bottom row with "收款" and
// "入座" / "离店". MCOrderDetailInfoCell only applies these values.
//
//   auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDetailInfoCellFrame>(375);
//   f->setOrderInfo(order, isPrinterTest);   // texts, then the layout
//   row height: f->height()
//
// Giving the order writes its phone number back without blanks, so that later
// uses of the record (dialling) see the digits only.

#include "Classes/kits/KQBaseCellFrame.h"
#include "Classes/order/MCOrderInfo.h"
#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

#include <memory>
#include <optional>
#include <string>

class MCOrderDetailInfoCellFrame : public KQBaseCellFrame {
public:
    static UIFontPtr smallFont(); // the time, counts, amount and diner line
    static UIFontPtr boldFont();  // the main title and the pay state

    const std::shared_ptr<MCOrderInfo>& orderInfo() const { return orderInfo_; }
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& orderInfo) { setOrderInfo(orderInfo, false); }
    // `forTestPrint`: the printer's sample order (no bottom row).
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& orderInfo, bool forTestPrint);

    bool showBottomGroup() const { return showBottomGroup_; }

    const UIImagePtr& fIconImage() const { return fIconImage_; }
    // nullopt: no rule set the text (it measures 0 wide).
    const std::optional<std::string>& fMainTitleText() const { return fMainTitleText_; }
    const std::optional<std::string>& fSubTitleText() const { return fSubTitleText_; }
    const std::optional<std::string>& fTimeTitleText() const { return fTimeTitleText_; }
    const std::optional<std::string>& fPayStatusTitleText() const { return fPayStatusTitleText_; }
    const std::optional<std::string>& fCountTitleText() const { return fCountTitleText_; }
    const std::optional<std::string>& fPriceTitleText() const { return fPriceTitleText_; }
    const std::optional<std::string>& fLeftBtnTitleText() const { return fLeftBtnTitleText_; }
    const std::optional<std::string>& fRightBtnTitleText() const { return fRightBtnTitleText_; }

    const CGRect& iconImageFrame() const { return iconImageFrame_; }
    const CGRect& mainLabelFrame() const { return mainLabelFrame_; }
    const CGRect& subLabelFrame() const { return subLabelFrame_; }
    const CGRect& phoneBtnFrame() const { return phoneBtnFrame_; }
    const CGRect& payStatusFrame() const { return payStatusFrame_; }
    const CGRect& timeLabelFrame() const { return timeLabelFrame_; }
    const CGRect& countLabelFrame() const { return countLabelFrame_; }
    const CGRect& priceLabelFrame() const { return priceLabelFrame_; }
    const CGRect& rightBtnFrame() const { return rightBtnFrame_; }
    const CGRect& leftBtnFrame() const { return leftBtnFrame_; }
    const CGRect& topSeparatorLineFrame() const { return topSeparatorLineFrame_; }
    const CGRect& midSeparatorLineFrame() const { return midSeparatorLineFrame_; }
    const CGRect& midSeparatorLine2Frame() const { return midSeparatorLine2Frame_; }
    const CGRect& bottomSeparatorLineFrame() const { return bottomSeparatorLineFrame_; }

private:
    void setupContentFrameAndFormatStringForTest(bool forTest);
    void adjustFrame();

    std::shared_ptr<MCOrderInfo> orderInfo_;
    bool showBottomGroup_ = false;
    UIImagePtr fIconImage_;
    std::optional<std::string> fMainTitleText_, fSubTitleText_, fTimeTitleText_, fPayStatusTitleText_,
        fCountTitleText_, fPriceTitleText_, fLeftBtnTitleText_, fRightBtnTitleText_;
    CGRect iconImageFrame_{}, mainLabelFrame_{}, subLabelFrame_{}, phoneBtnFrame_{}, payStatusFrame_{},
        timeLabelFrame_{}, countLabelFrame_{}, priceLabelFrame_{}, rightBtnFrame_{}, leftBtnFrame_{},
        topSeparatorLineFrame_{}, midSeparatorLineFrame_{}, midSeparatorLine2Frame_{}, bottomSeparatorLineFrame_{};
};
