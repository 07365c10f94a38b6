/*
 * Shows the remark row from a frame object that has already measured it, so no geometry is worked
 * out here. The constructor builds the button and the two lines once; setFrameData then writes the
 * text and the frames for whichever order the row stands for.
 */
#include "Classes/order/MCOrderRemarkCell.h"

#include "Platform/UIKit/UIColor.h"

MCOrderRemarkCell::MCOrderRemarkCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    UIView& content = *contentView();
    auto btn = std::make_shared<KQSubTitleBtn>();
    btn->setTitle(std::string("备注"), UIControlStateNormal);
    btn->setTitleColor(UIColor::colorWithRed(0, 0, 0, 0.95), UIControlStateNormal);
    btn->titleLabel()->setFont(MCOrderRemarkCellFrame::font());
    btn->subTitleLabel()->setFont(MCOrderRemarkCellFrame::font());
    btn->setTitleEdgeInsets(UIEdgeInsets{0, 10, 0, 0});
    btn->setImageEdgeInsets(UIEdgeInsets{0, 0, 0, 10});
    // A missing image counts as width 0 below, which gives the title the full 66 points. With an
    // arrow 8 points wide the title gets 58, and 58 + 8 plus four gaps of 10 make the 106.
    const UIImagePtr arrow = UIImage::imageNamed("arrow_right_gray");
    btn->setImage(arrow, UIControlStateNormal);
    // The subtitle wraps exactly within the frame's wrap width (W - 106):
    // 10 + title + 10 on its left, 10 + the arrow + 10 on its right.
    btn->setTitleLabelWidth(66 - (arrow ? arrow->size().width : 0));
    btn->setBorderType(0);
    btn->setUserInteractionEnabled(false);
    content.addSubview(btn);
    // Held weakly: the content view owns the button, and the accessor gives null once it is gone.
    remarkBtn_ = btn;
    for (auto* slot : {&topLine_, &bottomLine_}) {
        auto line = std::make_shared<UIView>();
        line->setBackgroundColor(UIColor::colorWithRed(216 / 255.0, 216 / 255.0, 216 / 255.0, 1));
        content.addSubview(line);
        *slot = line;
    }
}

std::shared_ptr<MCOrderRemarkCell> MCOrderRemarkCell::cellWithTableView(UITableView& tableView) {
    auto cell = std::dynamic_pointer_cast<MCOrderRemarkCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) cell = std::make_shared<MCOrderRemarkCell>(UITableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

void MCOrderRemarkCell::setFrameData(const std::shared_ptr<MCOrderRemarkCellFrame>& frameData) {
    frameData_ = frameData;
    // Without a frame the views keep their earlier text and places.
    if (!frameData) return;
    remarkBtn()->subTitleLabel()->setText(frameData->fRemarkStr());
    remarkBtn()->setFrame(frameData->remarkBtnFrame());
    topLine()->setFrame(frameData->topLineFrame());
    bottomLine()->setFrame(frameData->bottomLineFrame());
}
