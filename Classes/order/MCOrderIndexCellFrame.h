#pragma once
// Everything one order cell of the order list, search and history shows,
// worked out once when the order is set: the texts (attributed where parts
// are coloured), the colours of the left button and of the notice, the
// images, which parts are shown, every subview's rectangle and the row's
// height. The cell (MCOrderIndexCell) only copies these values; the table
// reads the height from here, so scrolling measures nothing.
//
// The button titles chosen here are the keys on which the screens act:
//   left  "打印厨房单" print the kitchen ticket, "加菜" add dishes,
//         "不是会员,原价支付" decline the member price change
//   right "入座" seat, "收款" collect payment, "离店" the diner left,
//         "改价" answer the member price change
// Every text is measured in the font of the cell's label that shows it.
//
// Setting the order changes one thing outside the frame: the record's
// userPhone loses its blanks.

#include "Classes/kits/KQBaseCellFrame.h"
#include "Classes/order/MCOrderInfo.h"
#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"

#include <memory>
#include <optional>
#include <string>

inline constexpr const char* kMCOrderBtnPrintKitchen = "打印厨房单";
inline constexpr const char* kMCOrderBtnAddDish = "加菜";
inline constexpr const char* kMCOrderBtnNotMember = "不是会员,原价支付";
inline constexpr const char* kMCOrderBtnSeat = "入座";
inline constexpr const char* kMCOrderBtnGathering = "收款";
inline constexpr const char* kMCOrderBtnLeave = "离店";
inline constexpr const char* kMCOrderBtnChangePrice = "改价";

class MCOrderIndexCellFrame : public KQBaseCellFrame {
public:
    // The fonts of the cell's labels; the frame measures in the same ones.
    static UIFontPtr mainTitleFont();  // bold 16
    static UIFontPtr subTitleFont();   // system 14 (also counts, amount, payment line, remark)
    static UIFontPtr statusFont();     // system 13 (also time and notice)
    static UIFontPtr dishsFont();      // system 12
    // Colours of the order cells.
    static UIColorPtr textBlackColor();   // black at 95 %
    static UIColorPtr alertRedColor();    // 217/54/69
    static UIColorPtr actionGreenColor(); // 50/177/108
    static UIColorPtr mutedBorderColor(); // 214/214/214 at 56 %

    // ---- inputs ----
    const std::shared_ptr<MCOrderInfo>& orderInfo() const { return orderInfo_; }
    // Stores the order and computes every output.
    void setOrderInfo(const std::shared_ptr<MCOrderInfo>& orderInfo);
    // Text to highlight in red in the head lines; set before the order.
    const std::optional<std::string>& phoneKeyWord() const { return phoneKeyWord_; }
    void setPhoneKeyWord(const std::optional<std::string>& keyWord) { phoneKeyWord_ = keyWord; }
    // The new-order mark (red dot); read by the cell only.
    bool isRemind() const { return isRemind_; }
    void setIsRemind(bool remind) { isRemind_ = remind; }

    // ---- outputs ----
    bool showBottomGroup() const { return showBottomGroup_; }
    bool showRemarkBtn() const { return showRemarkBtn_; }
    const UIImagePtr& fIconImage() const { return fIconImage_; }
    const UIImagePtr& remindImage() const { return remindImage_; }
    const UIImagePtr& fPayImage() const { return fPayImage_; }
    const NSAttributedStringPtr& fMainTitleText() const { return fMainTitleText_; }
    const NSAttributedStringPtr& fSubTitleText() const { return fSubTitleText_; }
    const std::optional<std::string>& fStatusTitleText() const { return fStatusTitleText_; }
    const std::optional<std::string>& fTimeTitleText() const { return fTimeTitleText_; }
    const std::optional<std::string>& fBlockTitleText() const { return fBlockTitleText_; }
    const std::optional<std::string>& fPriceTitleText() const { return fPriceTitleText_; }
    const std::optional<std::string>& fDishsTitleText() const { return fDishsTitleText_; }
    const NSAttributedStringPtr& fPayLabelTitleText() const { return fPayLabelTitleText_; }
    const std::optional<std::string>& fRemarkTitleText() const { return fRemarkTitleText_; }
    const std::optional<std::string>& fNoticeTitleText() const { return fNoticeTitleText_; }
    const UIColorPtr& fNoticeTitleColor() const { return fNoticeTitleColor_; }
    const std::optional<std::string>& fLeftBtnTitleText() const { return fLeftBtnTitleText_; }
    const std::optional<std::string>& fRightBtnTitleText() const { return fRightBtnTitleText_; }
    const UIColorPtr& fLeftBtnBgColor() const { return fLeftBtnBgColor_; }
    const UIColorPtr& fLeftBtnborderColor() const { return fLeftBtnborderColor_; }
    const UIColorPtr& fLeftBtnTextColor() const { return fLeftBtnTextColor_; }

    const CGRect& iconImageFrame() const { return iconImageFrame_; }
    const CGRect& remindImageFrame() const { return remindImageFrame_; }
    const CGRect& mainLabelFrame() const { return mainLabelFrame_; }
    const CGRect& subLabelFrame() const { return subLabelFrame_; }
    const CGRect& phoneBtnFrame() const { return phoneBtnFrame_; }
    const CGRect& statusLabelFrame() const { return statusLabelFrame_; }
    const CGRect& timeLabelFrame() const { return timeLabelFrame_; }
    const CGRect& blockLabelFrame() const { return blockLabelFrame_; }
    const CGRect& blockAndDishFrame() const { return blockAndDishFrame_; }
    const CGRect& priceLabelFrame() const { return priceLabelFrame_; }
    const CGRect& dishsLabelFrame() const { return dishsLabelFrame_; }
    const CGRect& payLabelFrame() const { return payLabelFrame_; }
    const CGRect& noticeLabelFrame() const { return noticeLabelFrame_; }
    const CGRect& leftBtnFrame() const { return leftBtnFrame_; }
    const CGRect& rightBtnFrame() const { return rightBtnFrame_; }
    const CGRect& remarkBtnFrame() const { return remarkBtnFrame_; }
    const CGRect& topSeparatorLineFrame() const { return topSeparatorLineFrame_; }
    const CGRect& midSeparatorLineFrame() const { return midSeparatorLineFrame_; }
    const CGRect& bottomSeparatorLineFrame() const { return bottomSeparatorLineFrame_; }
    const CGRect& payImageFrame() const { return payImageFrame_; }
    const CGAffineTransform& phoneTransiform() const { return phoneTransiform_; }

private:
    void setupContentFrameAndFormatString();
    void setMainFrame();
    CGRect adjustStatusLabelFrame();
    void adjustMainLabelSubLabelPhoneBtnFrame();
    void layoutBodyAndBottom();
    std::string blockText() const;
    void setPriceChangeTexts();
    void setStatusTexts();
    void setEatingButtons();
    void setPayBadgeAndLine();
    void setHeadLines();
    std::string dishNames() const;

    std::shared_ptr<MCOrderInfo> orderInfo_;
    std::optional<std::string> phoneKeyWord_;
    bool isRemind_ = false;

    // Worked out while computing.
    double width_ = 0;
    bool isPriceChange_ = false;
    bool hasSecondLine_ = false;
    bool hasPhone_ = false;
    bool hasPrintFunc_ = false;
    bool hasPayFunc_ = false;
    std::string deskText_;

    bool showBottomGroup_ = false;
    bool showRemarkBtn_ = false;
    UIImagePtr fIconImage_, remindImage_, fPayImage_;
    NSAttributedStringPtr fMainTitleText_, fSubTitleText_, fPayLabelTitleText_;
    std::optional<std::string> fStatusTitleText_, fTimeTitleText_, fBlockTitleText_, fPriceTitleText_,
        fDishsTitleText_, fRemarkTitleText_, fNoticeTitleText_, fLeftBtnTitleText_, fRightBtnTitleText_;
    UIColorPtr fNoticeTitleColor_, fLeftBtnBgColor_, fLeftBtnborderColor_, fLeftBtnTextColor_;
    CGRect iconImageFrame_{}, remindImageFrame_{}, mainLabelFrame_{}, subLabelFrame_{}, phoneBtnFrame_{},
        statusLabelFrame_{}, timeLabelFrame_{}, blockLabelFrame_{}, blockAndDishFrame_{}, priceLabelFrame_{},
        dishsLabelFrame_{}, payLabelFrame_{}, noticeLabelFrame_{}, leftBtnFrame_{}, rightBtnFrame_{},
        remarkBtnFrame_{}, topSeparatorLineFrame_{}, midSeparatorLineFrame_{}, bottomSeparatorLineFrame_{},
        payImageFrame_{};
    CGAffineTransform phoneTransiform_ = CGAffineTransformIdentity;
};
