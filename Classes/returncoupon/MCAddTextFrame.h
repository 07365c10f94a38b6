#pragma once
// The layout of one block of the promotion page and its row height; W is the
// main screen's width.
//
// A text block: T is the height of the text wrapped in the 12-point system
// font within W - 20; the row is S = T + 65 high, with the light box
// (20, 10, W - 40, S - 10), the text (30, 30, W - 66, S - 50) and the arrow
// (W - 36, 30 + (S - 66) / 2, 16, 16).
// A picture block: the picture scaled to the width W - 40 at (20, 10), the row
// 10 higher; without a picture yet (one loaded from the server arrives later,
// see layoutWithImage) the picture is empty and the row 10 high.
// Both: the coloured box (10, 0, W - 20, S) and the delete button
// (W - 35, 6, 22, 22).

#include "Classes/returncoupon/MCNewAddContentInfo.h"
#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/UIImage.h"

#include <memory>
#include <optional>
#include <string>

class MCAddTextFrame {
public:
    static constexpr double kTextFontSize = 12;

    MCAddTextFrame() = default;
    explicit MCAddTextFrame(double cellWidth) : cellWidth_(cellWidth) {}
    static std::shared_ptr<MCAddTextFrame> frameWithCellWidth(double cellWidth) {
        return std::make_shared<MCAddTextFrame>(cellWidth);
    }

    // The width given when made; the layout itself uses the screen's width.
    double cellWidth() const { return cellWidth_; }

    const std::shared_ptr<MCNewAddContentInfo>& info() const { return info_; }
    // Stores the block and computes every rectangle.
    void setInfo(const std::shared_ptr<MCNewAddContentInfo>& info);
    void setupFrames();
    // A picture block once its picture has loaded (nullptr: it failed): the
    // picture scaled to the width, or empty; the box and the row follow.
    // Returns the new row height.
    double layoutWithImage(const UIImagePtr& image);

    CGRect contenViewF{};
    CGRect ruleViewF{};
    CGRect ruleTextF{};
    CGRect deleteF{};
    CGRect nextF{};
    CGRect imageF{};
    double cellHeight = 0;
    std::optional<std::string> rule; // not used by the editor

private:
    double cellWidth_ = 0;
    std::shared_ptr<MCNewAddContentInfo> info_;
};
