/*
 * Runs each selection change as one sequence: a tap or the first draw calls setSelectedIndex, the
 * delegate may refuse, the bar slides, and the completion commits the new index and reports it.
 * Until then selectedIndex_ holds the old index and slidingTo_ the coming one. Layout places the
 * bar from selectedIndex_, so it follows the committed selection.
 */
#include "Classes/kits/KQSegmentedView.h"
#include "Classes/kits/KQWhileAlive.h"

KQSegmentedView::KQSegmentedView(const CGRect& frame) : UIView(frame) { setup(); }

void KQSegmentedView::setup() {
    enable_ = true;
    selectedIndex_ = -1;
    auto under = std::make_shared<UIView>();
    addSubview(under);
    // The subview list owns both lines; the members are weak, hence the lock() before each use.
    underDivier_ = under;
    auto bar = std::make_shared<UIView>();
    addSubview(bar);
    selectedDivier_ = bar;
}

void KQSegmentedView::setSeparatorLineColor(const UIColorPtr& c) {
    separatorLineColor_ = c;
    if (auto v = underDivier_.lock()) v->setBackgroundColor(c);
}

void KQSegmentedView::setSelectedLineColor(const UIColorPtr& c) {
    selectedLineColor_ = c;
    if (auto v = selectedDivier_.lock()) v->setBackgroundColor(c);
}

void KQSegmentedView::addButton(const std::optional<std::string>& title, const std::optional<std::string>& selected,
                                const UIFontPtr& font, const UIColorPtr& titleNormalColor,
                                const UIColorPtr& selectedColor, const UIImagePtr& normalImage,
                                const UIImagePtr& selectedImage, const UIImagePtr& normalBackground,
                                const UIImagePtr& selectedBackground) {
    auto btn = std::make_shared<KQSegmentedItemButton>();
    btn->setTitle(title, UIControlStateNormal);
    btn->setTitle(selected, UIControlStateSelected);
    if (font) btn->titleLabel()->setFont(font);
    btn->setTitleColor(titleNormalColor, UIControlStateNormal);
    btn->setTitleColor(selectedColor, UIControlStateSelected);
    btn->setImage(normalImage, UIControlStateNormal);
    btn->setImage(selectedImage, UIControlStateSelected);
    btn->setBackgroundImage(normalBackground, UIControlStateNormal);
    btn->setBackgroundImage(selectedBackground, UIControlStateSelected);
    btn->addTarget(this, [this](UIControl& c) { tapHandler(static_cast<UIButton&>(c)); }, UIControlEventTouchDown);
    addSubview(btn);
    buttonItems_.push_back(btn);
    // Tags equal positions in buttonItems_; tapHandler and setSelectedIndex identify a segment by
    // its tag alone.
    for (std::size_t i = 0; i < buttonItems_.size(); ++i) buttonItems_[i]->setTag(static_cast<NSInteger>(i));
    setNeedsLayout();
}

void KQSegmentedView::tapHandler(UIButton& sender) {
    if (sender.tag() != selectedIndex_) setSelectedIndex(sender.tag());
}

void KQSegmentedView::finishWithoutAnimation() {
    // Ends a change that never reached the slide. Touches come back only if enable_ is set, so a
    // disabled view stays untouchable.
    if (enable_) setUserInteractionEnabled(true);
}

void KQSegmentedView::setSelectedIndex(NSInteger index) {
    const NSInteger from = selectedIndex_;
    // The index under way is not selected again: an owner's selection and
    // the first draw during its slide make one change, not two.
    if (index == from || index == slidingTo_) return;
    // Holds the view through the delegate calls, which might drop its last other owner;
    // KQWhileAlive receives it for the completion.
    auto keep = self();
    // Switched off before the delegate is asked, so each way out from here has to restore touches:
    // the early returns through finishWithoutAnimation, the slide in its completion.
    setUserInteractionEnabled(false);
    auto delegate = delegate_.lock();
    if (delegate && !delegate->segmentedViewShouldSelected(*this, from, index)) {
        finishWithoutAnimation();
        return;
    }
    for (const auto& b : buttonItems_)
        if (b->isSelected()) b->setSelected(false);

    std::shared_ptr<KQSegmentedItemButton> target;
    for (const auto& b : buttonItems_)
        if (b->tag() == index) target = b;
    if (!target) {
        finishWithoutAnimation();
        return;
    }
    if (delegate) delegate->segmentedViewWillSelected(*this, from, index);
    std::weak_ptr<KQSegmentedItemButton> weakTarget = target;
    // Set only after the delegate has agreed and the segment was found, so a refused index can be
    // tried again.
    slidingTo_ = index;
    UIView::animateWithDuration(
        kSlideDuration, 0, 1.0, 0.2, UIViewAnimationOptionNone,
        [this, target] {
            if (auto bar = selectedDivier_.lock()) {
                CGRect f = bar->frame();
                // Only x is animated; the bar's width, height and y stay as layoutSubviews set
                // them.
                f.origin.x = target->frame().origin.x;
                bar->setFrame(f);
            }
        },
        KQWhileAlive(keep, [this, weakTarget, from, index](const auto&, bool) {
            // The segment takes its selected look only when the slide ends; during it no segment
            // is selected.
            if (auto t = weakTarget.lock()) t->setSelected(true);
            if (enable_) setUserInteractionEnabled(true);
            // Committed before the delegate hears of it, so selectedIndex() already gives the new
            // value inside segmentedViewDidSelected.
            selectedIndex_ = index;
            // Cleared only if it still names this slide, so a change started meanwhile keeps its
            // own mark.
            if (slidingTo_ == index) slidingTo_ = -1;
            if (auto d = delegate_.lock()) d->segmentedViewDidSelected(*this, from, index);
        }));
}

void KQSegmentedView::layoutSubviews() {
    UIView::layoutSubviews();
    if (buttonItems_.empty()) return;
    const double W = bounds().size.width, H = bounds().size.height;
    const double w = W / static_cast<double>(buttonItems_.size());
    for (std::size_t i = 0; i < buttonItems_.size(); ++i)
        buttonItems_[i]->setFrame(CGRectMake(static_cast<double>(i) * w, 0, w, H));
    if (auto under = underDivier_.lock()) under->setFrame(CGRectMake(0, H - 0.5, W, 0.5));
    // With nothing selected the index is -1 and the bar waits one segment left of the view. At 320
    // points and four segments w is 80, so it starts at x = -80 and the first selection slides it
    // in.
    if (auto bar = selectedDivier_.lock())
        bar->setFrame(CGRectMake(static_cast<double>(selectedIndex_) * w, H - kBarHeight, w, kBarHeight));
}

void KQSegmentedView::drawRect(const CGRect& rect) {
    UIView::drawRect(rect);
    const bool first = !drawn_;
    drawn_ = true;
    // An index chosen before the first draw wins. If its slide is still running, selectedIndex_ is
    // -1 here and setSelectedIndex(0) starts a change only when 0 is not already under way.
    if (first && !buttonItems_.empty() && selectedIndex_ == -1) setSelectedIndex(0);
}
