#pragma once
// Picker wheels: one or more components of rows, asked of a data source and
// a delegate (titles or row views, row height, component width). A vertical
// drag on a component turns its wheel (one row per row height), a tap on a
// row above or below the middle moves to it; when a wheel settles on a new
// row the delegate hears pickerViewDidSelectRow. selectRow() sets a row from
// code without telling the delegate. The middle row of each component is the
// selected one; two thin lines mark it (subviews under 2 points high, as on
// the phone). The drawing backend's mouse wheel turns the component under the
// pointer one row per notch (a touchpad: one row per row height of travel).

#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIPickerView;

class UIPickerViewDataSource {
public:
    virtual ~UIPickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(UIPickerView&) = 0;
    virtual int pickerViewNumberOfRowsInComponent(UIPickerView&, int component) = 0;
};

class UIPickerViewDelegate {
public:
    virtual ~UIPickerViewDelegate() = default;
    virtual double pickerViewRowHeightForComponent(UIPickerView&, int /*component*/) { return 0; }  // 0: default
    virtual double pickerViewWidthForComponent(UIPickerView&, int /*component*/) { return 0; }      // 0: shared
    virtual std::optional<std::string> pickerViewTitleForRow(UIPickerView&, int /*row*/, int /*component*/) {
        return std::nullopt;
    }
    virtual NSAttributedStringPtr pickerViewAttributedTitleForRow(UIPickerView&, int /*row*/, int /*component*/) {
        return nullptr;
    }
    // A view for the row (reusing may be the view given before for that row).
    virtual std::shared_ptr<UIView> pickerViewViewForRow(UIPickerView&, int /*row*/, int /*component*/,
                                                        const std::shared_ptr<UIView>& /*reusing*/) {
        return nullptr;
    }
    virtual void pickerViewDidSelectRow(UIPickerView&, int /*row*/, int /*component*/) {}
};

class UIPickerView : public UIView {
public:
    explicit UIPickerView(const CGRect& frame = CGRectMake(0, 0, 320, 216));

    // Held weakly; a plain pointer for an owner that holds the picker.
    void setDataSource(std::weak_ptr<UIPickerViewDataSource> d);
    void setDataSource(UIPickerViewDataSource* unowned);
    void setDelegate(std::weak_ptr<UIPickerViewDelegate> d);
    void setDelegate(UIPickerViewDelegate* unowned);
    UIPickerViewDataSource* dataSource() const;
    UIPickerViewDelegate* delegate() const;

    int numberOfComponents() const;
    int numberOfRowsInComponent(int component) const;
    double rowHeightForComponent(int component) const;
    // -1 when the component has no rows.
    int selectedRowInComponent(int component) const;
    void selectRow(int row, int component, bool animated);
    void reloadAllComponents();
    void reloadComponent(int component);
    // The view shown for a row (nullptr when not in view or drawn as a title).
    std::shared_ptr<UIView> viewForRow(int row, int component) const;
    // The title of a row as shown (from the delegate).
    std::string titleForRow(int row, int component) const;
    bool showsSelectionIndicator = true;

    // Turns a component by a number of rows (positive: towards later rows),
    // as a finished drag does; tells the delegate when the row changed.
    void scrollComponentByRows(int component, int rows);

    // ---- the drawing backend's mouse wheel ----
    // Turns the component under the point (in the picker's coordinates) by
    // `rows` rows, positive towards later rows (a wheel turned towards the
    // user); parts of a row add up until they make a whole one, so a
    // high-resolution wheel's part notches turn it too. Returns whether the
    // picker took the turn: false outside the components, while a finger
    // drags, or when the wheel already stands at the end the turn goes
    // towards (the backend may pass it on).
    bool scrollByWheelRows(const CGPoint& point, double rows);
    // The same for a touchpad's travel in points: one row per row height.
    bool scrollByWheel(const CGPoint& point, double dy);

    void layoutSubviews() override;
    void drawRect(const CGRect& rect) override;
    void touchesBegan(const UITouchList& touches, UIEvent* event) override;
    void touchesMoved(const UITouchList& touches, UIEvent* event) override;
    void touchesEnded(const UITouchList& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchList& touches, UIEvent* event) override;
    CGSize sizeThatFits(const CGSize& size) const override;
    std::string className() const override { return "UIPickerView"; }

    static constexpr double kDefaultRowHeight = 32;

protected:
    CGRect componentRect(int component) const;

private:
    int componentAt(double x) const;
    void ensureSelections();
    WeakDelegate<UIPickerViewDataSource> dataSource_;
    WeakDelegate<UIPickerViewDelegate> delegate_;
    std::vector<int> selected_;
    std::vector<std::vector<std::shared_ptr<UIView>>> rowViews_;  // per component, per row (nullptr: none)
    std::shared_ptr<UIView> topLine_, bottomLine_;
    // Drag state.
    int dragComponent_ = -1;
    double dragStartY_ = 0;
    double dragOffset_ = 0;  // points the wheel is turned during a drag
    bool dragged_ = false;
    // Wheel state: the component last turned and the part of a row not yet turned.
    int wheelComponent_ = -1;
    double wheelRemainder_ = 0;
};
