#pragma once
// An on-screen keypad: a grid of image buttons, one per KQNumberPadItem,
// separated by thin lines. A tap hands the item to the delegate, which edits
// its own text (a non-empty value is appended, the empty value deletes).
// A pad that nobody configures fills itself with the default twelve keys
// (1-9, ".", 0, delete) on its first layout.

#include "Classes/kits/KQNumberPadItem.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <vector>

class KQNumberPad;

class KQNumberPadDelegate {
public:
    virtual ~KQNumberPadDelegate() = default;
    // numberPad:didClickItem:
    virtual void numberPad(KQNumberPad& /*pad*/, const std::shared_ptr<KQNumberPadItem>& /*item*/) {}
};

class KQNumberPad : public UIView {
public:
    using ItemList = std::vector<std::shared_ptr<KQNumberPadItem>>;

    explicit KQNumberPad(const CGRect& frame = CGRectZero);

    const ItemList& numberPadItems() const { return numberPadItems_; }
    // Replaces the keys and rebuilds the pad; an empty list is ignored.
    void setNumberPadItems(const ItemList& items);
    NSInteger MaxRowItemCount() const { return maxRowItemCount_; }
    void setMaxRowItemCount(NSInteger n) { maxRowItemCount_ = n; }
    double separatorLineWidth() const { return separatorLineWidth_; }
    void setSeparatorLineWidth(double w) { separatorLineWidth_ = w; }
    UIColorPtr separatorLineColor() const { return separatorLineColor_; }
    void setSeparatorLineColor(const UIColorPtr& c) { separatorLineColor_ = c; }
    KQNumberPadDelegate* delegate() const { return delegate_.lock().get(); }
    void setDelegate(std::weak_ptr<KQNumberPadDelegate> d) { delegate_ = std::move(d); }

    const std::vector<std::shared_ptr<UIButton>>& numberBtns() const { return numberBtns_; }
    const std::vector<std::shared_ptr<UIImageView>>& separatorVLines() const { return separatorVLines_; }
    const std::vector<std::shared_ptr<UIImageView>>& separatorHLines() const { return separatorHLines_; }

    // The twelve default keys (made once, kept).
    const ItemList& defaultPadItems();

    void btnClick(UIButton& sender);
    void layoutSubviews() override;
    std::string className() const override { return "KQNumberPad"; }

private:
    ItemList numberPadItems_;
    NSInteger maxRowItemCount_ = 3;
    double separatorLineWidth_ = 1.0;
    UIColorPtr separatorLineColor_;
    std::weak_ptr<KQNumberPadDelegate> delegate_;
    std::vector<std::shared_ptr<UIButton>> numberBtns_;
    std::vector<std::shared_ptr<UIImageView>> separatorVLines_;
    std::vector<std::shared_ptr<UIImageView>> separatorHLines_;
    ItemList defaultPadItems_;
};
