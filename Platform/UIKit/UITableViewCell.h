#pragma once
// Table cells and section header/footer views.
//
// A cell holds a content view (the screen's own subviews go there), the
// labels and image view of its style (made on first use, inside the content
// view), an accessory at the right (a view of the screen's or one of the
// standard marks), a background view and a selected-background view, and a
// separator line that its table shows or hides. Cells are reused: a table
// keeps cells that scrolled away by their reuse identifier and hands them out
// again (prepareForReuse() runs first).
//
// Touches: a finger on a cell highlights it (setHighlighted(true, false));
// lifting it on the cell asks the table to select the row; a drag that turns
// into scrolling cancels the highlight. Controls inside the cell take their
// own touches. setSelected/setHighlighted/setFrame are virtual so that cells
// can refuse or adjust them.
//
// Layout of the standard parts (in the content view, which is the cell's
// width minus the accessory's room): the image view 15 points from the left,
// vertically centred; the text label 15 points right of it (or 15 from the
// left); in the value-1 style the detail label right-aligned, 15 points from
// the content view's right edge; in the subtitle style the detail label under
// the text label.

#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <string>

class UITableView;

enum class UITableViewCellStyle { Default = 0, Value1 = 1, Value2 = 2, Subtitle = 3 };
enum class UITableViewCellSelectionStyle { None = 0, Blue = 1, Gray = 2, Default = 3 };
enum class UITableViewCellAccessoryType { None = 0, DisclosureIndicator = 1, DetailDisclosureButton = 2, Checkmark = 3,
                                          DetailButton = 4 };

class UITableViewCell : public UIView {
public:
    // A cell 320 x 44 points (its table gives it the row's frame).
    UITableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);
    ~UITableViewCell() override;

    UITableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    const std::shared_ptr<UIView>& contentView() const { return contentView_; }
    // The style's labels and image view, made on first use. The default style
    // has no detail label (nullptr).
    std::shared_ptr<UILabel> textLabel();
    std::shared_ptr<UILabel> detailTextLabel();
    std::shared_ptr<UIImageView> imageView();
    // Without making them.
    bool hasTextLabel() const { return static_cast<bool>(textLabel_); }
    bool hasImageView() const { return static_cast<bool>(imageView_); }

    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<UIView>& v);
    // nil: a grey one is made when the cell first shows a selection.
    std::shared_ptr<UIView> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(const std::shared_ptr<UIView>& v);

    UITableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(UITableViewCellAccessoryType t);
    // A view of the screen's in place of the standard accessory.
    std::shared_ptr<UIView> accessoryView() const { return accessoryView_; }
    void setAccessoryView(const std::shared_ptr<UIView>& v);
    // What sits at the right now (the accessory view, the standard mark or nil).
    std::shared_ptr<UIView> currentAccessoryView() const;

    UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(UITableViewCellSelectionStyle s);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected) { setSelected(selected, false); }
    // Animated deselection fades the selected background out over 0.25 s.
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);
    // Whether the selected background shows now.
    bool showsSelectionBackground() const;

    // The separator: inset from the left and right edges.
    UIEdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const UIEdgeInsets& i);
    // The bottom separator line (shown or hidden by the table).
    const std::shared_ptr<UIView>& separatorView() const { return separator_; }

    // Runs before the table hands the cell out again.
    virtual void prepareForReuse();

    // The table the cell is in (nullptr outside a table).
    UITableView* tableView() const;

    void layoutSubviews() override;
    void touchesBegan(const UITouchList& touches, UIEvent* event) override;
    void touchesMoved(const UITouchList& touches, UIEvent* event) override;
    void touchesEnded(const UITouchList& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchList& touches, UIEvent* event) override;
    std::string className() const override { return "UITableViewCell"; }

    // Called by the table while placing the cell.
    void setSeparatorShown(bool shown, const UIColorPtr& color, double left, double right);

private:
    void updateSelectionBackground(bool animated);
    std::shared_ptr<UIView> standardAccessory();

    UITableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> textLabel_;
    std::shared_ptr<UILabel> detailTextLabel_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UIView> backgroundView_;
    std::shared_ptr<UIView> selectedBackgroundView_;
    UITableViewCellAccessoryType accessoryType_ = UITableViewCellAccessoryType::None;
    std::shared_ptr<UIView> accessoryView_;
    std::shared_ptr<UIView> standardAccessory_;
    UITableViewCellAccessoryType standardAccessoryType_ = UITableViewCellAccessoryType::None;
    UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyle::Default;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;  // a finger went down on the cell and stayed on it
    UIEdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<UIView> separator_;
    bool separatorShown_ = false;
    double separatorLeft_ = 15, separatorRight_ = 0;
};

// A section header or footer that tables reuse by identifier: a content view
// for the screen's subviews, a text label made on first use, a background
// view.
class UITableViewHeaderFooterView : public UIView {
public:
    explicit UITableViewHeaderFooterView(const std::string& reuseIdentifier);
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const std::shared_ptr<UIView>& contentView() const { return contentView_; }
    std::shared_ptr<UILabel> textLabel();
    bool hasTextLabel() const { return static_cast<bool>(textLabel_); }
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<UIView>& v);
    virtual void prepareForReuse() {}
    void layoutSubviews() override;
    std::string className() const override { return "UITableViewHeaderFooterView"; }

private:
    std::string reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> textLabel_;
    std::shared_ptr<UIView> backgroundView_;
};
