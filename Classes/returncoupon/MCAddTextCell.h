#pragma once
// A block of the promotion page in the editor's table, in the template's
// colours: the coloured box, and for a text block the light box with the text
// and an arrow, for a picture block the picture; a delete button on both.
//
// A picture block without a local picture loads it from the mobile site
// (the base joined with the block's path). When it arrives (or fails) the
// frame is laid out again; when that changes the row's height the cell tells
// its delegate (view(cell, height)) so that the table reloads. The next load
// comes from the cache with the same height, and a failed load keeps the
// 10-point row, so reloading never loops.

#include "Classes/returncoupon/MCAddTextFrame.h"
#include "Classes/returncoupon/MCReturnTemplateInfo.h"
#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>
#include <string>

class MCAddTextCell;

class MCAddTextCellDelegate {
public:
    virtual ~MCAddTextCellDelegate() = default;
    // The user tapped delete on the block.
    virtual void view(MCAddTextCell& /*cell*/, UIButton& /*deleteButton*/,
                      const std::shared_ptr<MCAddTextFrame>& /*frame*/) {}
    // The block's picture loaded and its row needs this height.
    virtual void view(MCAddTextCell& /*cell*/, double /*height*/) {}
};

class MCAddTextCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCAddTextCell";

    explicit MCAddTextCell(const std::string& reuseIdentifier = kReuseIdentifier);
    ~MCAddTextCell() override;

    // A waiting cell of the table, else a new one, with the template.
    static std::shared_ptr<MCAddTextCell> cellWithTabelView(UITableView& tableView,
                                                           const std::shared_ptr<MCReturnTemplateInfo>& templateInfo);

    std::weak_ptr<MCAddTextCellDelegate> delegate;
    std::shared_ptr<MCReturnTemplateInfo> templateInfo;
    // The height this cell last reported (0 at first).
    double cellHeight = 0;

    const std::shared_ptr<MCAddTextFrame>& dataFrame() const { return dataFrame_; }
    // Shows the block of the frame.
    void setDataFrame(const std::shared_ptr<MCAddTextFrame>& frame);

    // The delete button's action.
    void deleteCell();
    // Tells the delegate the row's new height (cellHeight).
    void refreshImage();

    UIView* cellView() const { return cellView_.get(); }
    UIView* ruleView() const { return ruleView_.get(); }
    UILabel* ruleLabel() const { return ruleLabel_.get(); }
    UIImageView* nextImage() const { return nextImage_.get(); }
    UIButton* deleteBtn() const { return deleteBtn_.get(); }
    UIImageView* addImageView() const { return addImageView_.get(); }

    void prepareForReuse() override;
    std::string className() const override { return "MCAddTextCell"; }

private:
    void setupSubView();
    void applyColours();
    void placeSubviews();
    void pictureArrived(const std::shared_ptr<MCAddTextFrame>& frame, const UIImagePtr& image);
    void cancelPictureLoad();

    std::shared_ptr<MCAddTextFrame> dataFrame_;
    std::shared_ptr<UIView> cellView_, ruleView_;
    std::shared_ptr<UILabel> ruleLabel_;
    std::shared_ptr<UIImageView> nextImage_, addImageView_;
    std::shared_ptr<UIButton> deleteBtn_;
    RemoteImageLoader::LoadId loadId_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
