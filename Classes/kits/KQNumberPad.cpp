/*
 * Builds a keypad from a list of items, lays it out as a grid and reports taps to the delegate.
 * setNumberPadItems makes the buttons and separator lines without placing them; layoutSubviews
 * then gives them their frames. A button's tag is its index in the item list, which is how
 * btnClick gets from a tap back to its item. Both building and layout work out columns and rows
 * with the same formula, so a change to one has to be made in the other.
 */
#include "Classes/kits/KQNumberPad.h"

#include <algorithm>

KQNumberPad::KQNumberPad(const CGRect& frame) : UIView(frame) {
    maxRowItemCount_ = 3;
    separatorLineWidth_ = 1.0;
    separatorLineColor_ = UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1);
    setBackgroundColor(UIColor::whiteColor());
}

// Filled on the first call and then kept by this pad. The items get no title, so a key shows only
// its pictures.
const KQNumberPad::ItemList& KQNumberPad::defaultPadItems() {
    if (defaultPadItems_.empty()) {
        static const char* const keys[12][3] = {
            {"1", "one1", "one"},       {"2", "two1", "two"},     {"3", "three1", "three"},
            {"4", "four1", "four"},     {"5", "five1", "five"},   {"6", "six1", "six"},
            {"7", "seven1", "seven"},   {"8", "eight1", "eight"}, {"9", "nine1", "nine"},
            {".", "point1", "point"},   {"0", "zero1", "zero"},   {"", "keyboard_delete1", "keyboard_delete"},
        };
        // Each entry holds the value, the normal picture and the highlighted one. Their order is
        // the order on screen, left to right and top to bottom.
        for (const auto& k : keys)
            defaultPadItems_.push_back(KQNumberPadItem::padItemWithKey(std::nullopt, k[0], UIImage::imageNamed(k[1]),
                                                                       UIImage::imageNamed(k[2])));
    }
    return defaultPadItems_;
}

void KQNumberPad::setNumberPadItems(const ItemList& items) {
    if (items.empty()) return;
    numberPadItems_ = items;
    numberBtns_.clear();
    separatorVLines_.clear();
    separatorHLines_.clear();
    // The loop walks a copy, because each removal changes the view's own list of subviews.
    const auto old = subviews();
    for (const auto& v : old) v->removeFromSuperview();

    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        auto btn = std::make_shared<UIButton>();
        if (item->key()) btn->setTitle(item->key(), UIControlStateNormal);
        if (item->normalImage()) btn->setImage(item->normalImage(), UIControlStateNormal);
        if (item->highlightImage()) btn->setImage(item->highlightImage(), UIControlStateHighlighted);
        // The tag has to stay equal to the index in numberPadItems_, since btnClick looks the item
        // up by it.
        btn->setTag(static_cast<NSInteger>(i));
        btn->imageView()->setContentMode(UIViewContentMode::ScaleAspectFill);
        btn->imageView()->setClipsToBounds(true);
        btn->addTarget(this, [this](UIControl& c) { btnClick(static_cast<UIButton&>(c)); },
                       UIControlEventTouchUpInside);
        addSubview(btn);
        numberBtns_.push_back(btn);
    }

    const auto n = static_cast<NSInteger>(items.size());
    if (n >= 2 && maxRowItemCount_ > 0) {
        const NSInteger c = std::min(n, maxRowItemCount_);
        // Rounds up so that a partly filled last row counts: 10 keys in 3 columns give (10 + 2) /
        // 3 = 4 rows, the last with one key. The lines lie between cells only, here 2 vertical and
        // 3 horizontal.
        const NSInteger r = (n + c - 1) / c;
        auto makeLine = [this] {
            auto line = std::make_shared<UIImageView>();
            line->setBackgroundColor(separatorLineColor_);
            addSubview(line);
            return line;
        };
        if (c >= 2)
            for (NSInteger j = 0; j < c - 1; ++j) separatorVLines_.push_back(makeLine());
        if (r >= 2)
            for (NSInteger j = 0; j < r - 1; ++j) separatorHLines_.push_back(makeLine());
    }

    // A pad already on screen is laid out at once; outside a window the frames wait for a later
    // layout pass.
    if (window()) {
        setNeedsLayout();
        layoutIfNeeded();
    }
}

void KQNumberPad::layoutSubviews() {
    UIView::layoutSubviews();
    // No columns (or a negative count, which makes no grid): nothing to place.
    if (maxRowItemCount_ <= 0) return;
    if (numberBtns_.empty()) {
        if (numberPadItems_.empty()) {
            setNumberPadItems(ItemList(defaultPadItems()));
            // The keys are placed by the following layout pass.
            setNeedsLayout();
        }
        return;
    }
    const double W = bounds().size.width, H = bounds().size.height, w = separatorLineWidth_;
    const auto n = static_cast<NSInteger>(numberBtns_.size());
    const NSInteger c = std::min(n, maxRowItemCount_);
    const NSInteger r = (n + c - 1) / c;
    const double V = static_cast<double>(separatorVLines_.size());
    const double L = static_cast<double>(separatorHLines_.size());
    // What the lines leave over is shared equally. With W = 320, w = 1 and 3 columns, kw is (320 -
    // 2) / 3 = 106: keys start at 0, 107 and 214, the lines at 106 and 213.
    const double kw = (W - w * V) / static_cast<double>(c);
    const double kh = (H - w * L) / static_cast<double>(r);
    for (NSInteger i = 0; i < n; ++i) {
        // Row by row: in 3 columns key 7 lands in row 2, column 1.
        const NSInteger row = i / c, col = i - row * c;
        numberBtns_[i]->setFrame(CGRectMake(col * (kw + w), row * (kh + w), kw, kh));
    }
    for (std::size_t j = 0; j < separatorVLines_.size(); ++j)
        separatorVLines_[j]->setFrame(CGRectMake(kw + j * (kw + w), 0, w, H));
    for (std::size_t j = 0; j < separatorHLines_.size(); ++j)
        separatorHLines_[j]->setFrame(CGRectMake(0, kh + j * (kh + w), W, w));
}

void KQNumberPad::btnClick(UIButton& sender) {
    // Holds the pad until the end of the method, even if the delegate lets go of it during the
    // call.
    auto keep = self();
    sender.setEnabled(false);
    const auto tag = sender.tag();
    if (tag >= 0 && static_cast<std::size_t>(tag) < numberPadItems_.size()) {
        // A shared copy, so the item outlives a change of keys made by the delegate.
        auto item = numberPadItems_[static_cast<std::size_t>(tag)];
        if (auto d = delegate_.lock()) d->numberPad(*this, item);
    }
    sender.setEnabled(true);
}
