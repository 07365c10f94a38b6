#pragma once
// The rows of the dish group list, one kind per mode of the list:
// MCCategaryCell (normal: title, introduction, arrow, bottom line, laid out
// from a precomputed MCCategaryFrame), MCSortCategaryCell (sort mode: the
// name and a move-to-top button) and MCEditeCategaryCell (edit mode: the name
// with a rename and a delete button). A button's tag holds the row it was
// configured for; the cells only tell their delegates.

#include "Classes/core/MCBaseCell.h"
#include "Classes/menu/MCCategaryFrame.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>

class MCCategaryCell : public MCBaseCell {
public:
    static constexpr const char* kReuseIdentifier = "MCCategaryCell";

    static std::shared_ptr<MCCategaryCell> cellWithTableView(UITableView& tableView);
    MCCategaryCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    UIImageView* wrapperView() const { return wrapperView_.lock().get(); }
    UILabel* titleLabel() const { return titleLabel_.lock().get(); }
    UILabel* introLabel() const { return introLabel_.lock().get(); }
    UIImageView* nextImage() const { return nextImage_.lock().get(); }
    UIView* lineView() const { return lineView_.lock().get(); }
    const std::shared_ptr<MCCategaryFrame>& frameData() const { return frameData_; }
    void setFrameData(const std::shared_ptr<MCCategaryFrame>& frameData);

    std::string className() const override { return "MCCategaryCell"; }

private:
    void setup();

    std::weak_ptr<UIImageView> wrapperView_;
    std::weak_ptr<UILabel> titleLabel_;
    std::weak_ptr<UILabel> introLabel_;
    std::weak_ptr<UIImageView> nextImage_;
    std::weak_ptr<UIView> lineView_;
    std::shared_ptr<MCCategaryFrame> frameData_;
};

class MCSortCategaryCellDelegate {
public:
    virtual ~MCSortCategaryCellDelegate() = default;
    // The move-to-top button was tapped.
    virtual void clickTopBtn(UIButton& button) { (void)button; }
};

class MCSortCategaryCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCSortCategaryCell";
    static constexpr double kRowHeight = 50;

    MCSortCategaryCell();

    UILabel* groupName() const { return groupName_.get(); }
    UIButton* toTop() const { return toTop_.get(); }
    std::weak_ptr<MCSortCategaryCellDelegate> delegate;

    void toTopAction(UIButton& sender);
    void layoutSubviews() override;
    std::string className() const override { return "MCSortCategaryCell"; }

private:
    std::shared_ptr<UILabel> groupName_;
    std::shared_ptr<UIButton> toTop_;
    std::shared_ptr<UIView> line_;
};

class MCEditeCategaryCellDelegate {
public:
    virtual ~MCEditeCategaryCellDelegate() = default;
    // type 1: rename (editeBtn), 2: delete (deleteBtn).
    virtual void clickBtn(UIButton& button, std::int64_t type) {
        (void)button;
        (void)type;
    }
};

class MCEditeCategaryCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MCEditeCategaryCell";

    MCEditeCategaryCell();

    UILabel* groupName() const { return groupName_.get(); }
    UIButton* editeBtn() const { return editeBtn_.get(); }
    UIButton* deleteBtn() const { return deleteBtn_.get(); }
    std::weak_ptr<MCEditeCategaryCellDelegate> delegate;

    // Tells the delegate of editeBtn (1) or deleteBtn (2); nothing for any
    // other sender.
    void editeCategaryCellClick(UIButton& sender);
    void layoutSubviews() override;
    std::string className() const override { return "MCEditeCategaryCell"; }

private:
    std::shared_ptr<UILabel> groupName_;
    std::shared_ptr<UIButton> editeBtn_;
    std::shared_ptr<UIButton> deleteBtn_;
    std::shared_ptr<UIView> line_;
};
