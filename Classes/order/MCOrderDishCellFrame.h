#pragma once
// Everything one dish row of the order detail (and of the member price-change
// screen) shows, worked out once when the line is set: the name block
// (attributed: name, attributes "（…）", kind tag; or, for a side dish added
// in a later batch, "配菜: " with its name over its main dish's name), the
// count "xN", the unit price with the current side dishes as currency text
// (not multiplied by the count), the side dishes or set-meal members, and
// every rectangle and the height for the content width the frame was made
// for. MCOrderDishCell only copies these values; nothing is measured while
// scrolling.
//
//   auto f = KQBaseCellFrame::cellFrameWithWillDisplayContentWidth<MCOrderDishCellFrame>(375);
//   f->setIsCancelDish(cancelled);        // strike line (section of cancelled lines)
//   f->setDish(line, cancelled);          // texts, then the layout
//   f->setShowSeparatorLine(isLastRow);   // separator under the row
//   table height: f->height()
//
// Layout, W the content width: the name block at (10, 0), at most W - 170
// wide; count (W - 145, 0, 35, h) and price (W - 90, 0, 75, h) as tall as the
// name block (h); the side text from (25, h + 5) wrapped within W - 50; the
// separator (15, below the side text + 5, W - 20, 0.5); the strike line
// (20, h / 2, W - 40, 1). Height h + side text height + 10.5.

#include "Classes/kits/KQBaseCellFrame.h"
#include "Classes/order/MCOrderDetailDishList.h"
#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

#include <memory>
#include <optional>
#include <string>

class MCOrderDishCellFrame : public KQBaseCellFrame {
public:
    // Colours of the dish rows.
    static UIColorPtr primaryTextColor();   // black at 95 %
    static UIColorPtr secondaryTextColor(); // black at 56 %

    // ---- inputs ----
    // Draw the separator under this row (the last row of a section).
    bool showSeparatorLine() const { return showSeparatorLine_; }
    void setShowSeparatorLine(bool show) { showSeparatorLine_ = show; }
    // Draw the strike line (the section of cancelled lines); set before
    // setDish with the same value.
    bool isCancelDish() const { return isCancelDish_; }
    void setIsCancelDish(bool cancel) { isCancelDish_ = cancel; }

    const std::shared_ptr<MCOrderDetailDishList>& dish() const { return dish_; }
    // Keeps the line and computes every text, rectangle and the height.
    // `isCanceled` greys the name. A side line shows its main dish through
    // its parent link (set by the grouping or the detail screen).
    void setDish(const std::shared_ptr<MCOrderDetailDishList>& dish, bool isCanceled);
    void setDish(const std::shared_ptr<MCOrderDetailDishList>& dish) { setDish(dish, false); }
    // The rectangles and contentSize from the texts (setDish calls it).
    void setupContentFrame();

    // ---- outputs ----
    const CGRect& dishNameFrame() const { return dishNameFrame_; }
    const CGRect& dishCountFrame() const { return dishCountFrame_; }
    const CGRect& dishPriceFrame() const { return dishPriceFrame_; }
    const CGRect& subDishFrame() const { return subDishFrame_; }
    const CGRect& showSeparatorLineFrame() const { return showSeparatorLineFrame_; }
    const CGRect& cancelLineFrame() const { return cancelLineFrame_; }
    const NSAttributedStringPtr& fDishName() const { return fDishName_; }
    const std::optional<std::string>& fDishCount() const { return fDishCount_; }
    const std::optional<std::string>& fDishPrice() const { return fDishPrice_; }
    // nullopt when the line has no side dishes or set-meal members.
    const std::optional<std::string>& fSubDish() const { return fSubDish_; }

private:
    void setupTexts(bool isCanceled);

    bool showSeparatorLine_ = false;
    std::shared_ptr<MCOrderDetailDishList> dish_;
    bool isCancelDish_ = false;
    bool hasParent_ = false;

    CGRect dishNameFrame_{}, dishCountFrame_{}, dishPriceFrame_{}, subDishFrame_{}, showSeparatorLineFrame_{},
        cancelLineFrame_{};
    NSAttributedStringPtr fDishName_;
    std::optional<std::string> fDishCount_, fDishPrice_, fSubDish_;
};
