#pragma once
// A table whose rows the user reorders by pressing and holding a row and
// dragging it. While sorting is on (setTableViewSort(true)), a long press
// lifts a picture of the row; the picture follows the finger up and down,
// the rows make way as it passes over them, and the table scrolls by itself
// (4 points a display frame) while the picture reaches past its visible top
// or bottom. After every single step of a move the table hands its delegate
// the reordered array, so the owner's array always matches the screen. When
// the finger lifts, the picture settles into the row's place (0.2 s) and the
// table reloads.
//
// The array the table shows is either flat (element i is row i of the only
// section) or nested: element s is section s's own mutable array of rows
// (a ReorderSectionArrayPtr). It counts as nested when any element is such an
// array. In a nested array the section arrays are changed in place; the
// outer array handed back is always a new one.

#include "Platform/Foundation/NSTimer.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UITableView.h"

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

using ReorderSectionArray = std::vector<std::any>;
using ReorderSectionArrayPtr = std::shared_ptr<ReorderSectionArray>;
using ReorderArray = std::vector<std::any>;

class ReorderTableView;

class ReorderTableViewDataSource : public UITableViewDataSource {
public:
    // The array the table shows now.
    virtual ReorderArray originalArrayDataForTableView(ReorderTableView& tableView) = 0;
};

class ReorderTableViewDelegate : public UITableViewDelegate {
public:
    // The reordered array, after every step of a move; the owner keeps it.
    virtual void newArrayDataForDataSource(ReorderTableView& tableView, const ReorderArray& array) = 0;
};

class ReorderTableView : public UITableView {
public:
    explicit ReorderTableView(const CGRect& frame = CGRectZero, UITableViewStyle style = UITableViewStyle::Plain);
    ~ReorderTableView() override;

    // On: the long press is attached; off: removed (a drag under way ends
    // there and its picture is dropped).
    void setTableViewSort(bool sort);

    // The data source and delegate when they speak the reorder protocols.
    ReorderTableViewDataSource* reorderDataSource() const;
    ReorderTableViewDelegate* reorderDelegate() const;

    // ---- the drag (driven by the long press; public for tests and owners) ----
    const std::shared_ptr<UILongPressGestureRecognizer>& longPress();
    void longPressGestureRecognized(UIGestureRecognizer& gesture);
    void cellSelectedAtIndexPath(const NSIndexPath& indexPath);
    void cellRelocatedToNewIndexPath(const NSIndexPath& indexPath);
    // Moves the row's element in the data and hands the new array to the
    // delegate; false (nothing changed) when the array has no such rows.
    bool updateDataSource(const NSIndexPath& from, const NSIndexPath& to);
    void startAutoScroll();
    void didEndDraging();
    static std::shared_ptr<UIImageView> customSnapshotFromView(UIView& view);

    std::shared_ptr<UIView> snapshot() const { return snapshot_.lock(); }
    const std::optional<NSIndexPath>& originalIndexPath() const { return originalIndexPath_; }
    const std::optional<NSIndexPath>& relocatedIndexPath() const { return relocatedIndexPath_; }
    CGPoint fingerLocation() const { return fingerLocation_; }
    const std::shared_ptr<CADisplayLink>& autoScrollTimer() const { return autoScrollTimer_; }
    std::int32_t autoScrollDirection() const { return autoScrollDirection_; }

    static constexpr double kAutoScrollStep = 4;
    static constexpr double kLiftDuration = 0.2;
    static constexpr double kDropDuration = 0.2;

    std::string className() const override { return "ReorderTableView"; }

private:
    void startAutoScrollTimer();
    void stopAutoScrollTimer();
    bool dragUnderWay() const { return dragging_; }

    std::shared_ptr<UILongPressGestureRecognizer> longPress_;
    std::weak_ptr<UIView> snapshot_;
    std::optional<NSIndexPath> originalIndexPath_;
    std::optional<NSIndexPath> relocatedIndexPath_;
    CGPoint fingerLocation_{};
    std::shared_ptr<CADisplayLink> autoScrollTimer_;
    std::int32_t autoScrollDirection_ = 0;
    // A gesture between Began and its end (whether or not it found a row),
    // and a number that tells each drag's drop from a later drag's.
    bool dragging_ = false;
    std::uint64_t dragSerial_ = 0;
};
