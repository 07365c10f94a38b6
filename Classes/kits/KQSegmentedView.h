#pragma once
// A row of equal-width segments with a hairline along the bottom and a
// 3-point selection bar that slides (0.25 s spring) under the chosen segment.
// Exactly one segment is selected once the view has drawn (the first draw
// selects segment 0). selectedIndex reports the old index until the bar has
// arrived. Touches are off while a change runs and afterwards follow enable.

#include "Classes/kits/KQSegmentedItemButton.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class KQSegmentedView;

class KQSegmentedViewDelegate {
public:
    virtual ~KQSegmentedViewDelegate() = default;
    // segmentedView:shouldSelectedFrom:to: — NO refuses the change.
    virtual bool segmentedViewShouldSelected(KQSegmentedView&, NSInteger /*from*/, NSInteger /*to*/) { return true; }
    // segmentedView:willSelectedFrom:to: — before the bar moves.
    virtual void segmentedViewWillSelected(KQSegmentedView&, NSInteger /*from*/, NSInteger /*to*/) {}
    // segmentedView:didSelectedFrom:to: — the bar has arrived.
    virtual void segmentedViewDidSelected(KQSegmentedView&, NSInteger /*from*/, NSInteger /*to*/) {}
};

class KQSegmentedView : public UIView {
public:
    explicit KQSegmentedView(const CGRect& frame = CGRectZero);

    // Appends a segment; every argument may be nil.
    void addButton(const std::optional<std::string>& title, const std::optional<std::string>& selected,
                   const UIFontPtr& font, const UIColorPtr& titleNormalColor, const UIColorPtr& selectedColor,
                   const UIImagePtr& normalImage, const UIImagePtr& selectedImage,
                   const UIImagePtr& normalBackground, const UIImagePtr& selectedBackground);

    const std::vector<std::shared_ptr<KQSegmentedItemButton>>& buttonItems() const { return buttonItems_; }
    NSInteger selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(NSInteger index);
    bool enable() const { return enable_; }
    void setEnable(bool e) { enable_ = e; }
    KQSegmentedViewDelegate* delegate() const { return delegate_.lock().get(); }
    void setDelegate(std::weak_ptr<KQSegmentedViewDelegate> d) { delegate_ = std::move(d); }
    UIColorPtr separatorLineColor() const { return separatorLineColor_; }
    void setSeparatorLineColor(const UIColorPtr& c);
    UIColorPtr selectedLineColor() const { return selectedLineColor_; }
    void setSelectedLineColor(const UIColorPtr& c);
    UIView* underDivier() const { return underDivier_.lock().get(); }
    UIView* selectedDivier() const { return selectedDivier_.lock().get(); }

    void tapHandler(UIButton& sender);
    void layoutSubviews() override;
    void drawRect(const CGRect& rect) override;
    std::string className() const override { return "KQSegmentedView"; }

    static constexpr double kBarHeight = 3;
    static constexpr double kSlideDuration = 0.25;

private:
    void setup();
    void finishWithoutAnimation();

    std::vector<std::shared_ptr<KQSegmentedItemButton>> buttonItems_;
    NSInteger selectedIndex_ = -1;
    bool enable_ = true;
    // The first draw selects the first segment; later draws (a host redraws
    // while the bar slides) leave the selection to the change under way.
    bool drawn_ = false;
    NSInteger slidingTo_ = -1; // the index whose slide is under way
    std::weak_ptr<KQSegmentedViewDelegate> delegate_;
    UIColorPtr separatorLineColor_;
    UIColorPtr selectedLineColor_;
    std::weak_ptr<UIView> underDivier_;
    std::weak_ptr<UIView> selectedDivier_;
};
