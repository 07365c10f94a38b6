/*
 * Builds a section header from subviews that the view hierarchy owns, while the class keeps just
 * weak references. The constructor runs setup(), which creates the title and both lines and places
 * them. Later layout passes repeat the placement from the current bounds, and
 * dequeueSectionHeader() restyles a header taken from the grid.
 */
#include "Classes/core/MCCollectionReusableSimpleView.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"

MCCollectionReusableSimpleView::MCCollectionReusableSimpleView(const CGRect& frame)
    : UICollectionReusableView(frame) {
    setup();
}

std::shared_ptr<MCCollectionReusableSimpleView> MCCollectionReusableSimpleView::dequeueSectionHeader(
    UICollectionView& grid, const std::string& kind, const std::string& identifier, const NSIndexPath& path,
    double fontSize) {
    auto header = std::dynamic_pointer_cast<MCCollectionReusableSimpleView>(
        grid.dequeueReusableSupplementaryViewOfKind(kind, identifier, path));
    // Also reached when the grid returns a view of another class, because the cast then yields
    // null.
    if (!header) return nullptr;
    header->titleLabel()->setFont(UIFont::systemFontOfSize(fontSize));
    header->titleLabel()->setTextColor(UIColor::colorWithWhite(0, 0.56));
    return header;
}

void MCCollectionReusableSimpleView::setup() {
    auto title = std::make_shared<UILabel>();
    addSubview(title);
    // From the end of setup() the superview is what keeps the label alive, so titleLabel() gives
    // null once the label is gone.
    titleLabel_ = title;
    auto makeLine = [this] {
        auto line = std::make_shared<UIImageView>();
        line->setBackgroundColor(UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1));
        line->setHidden(true);
        addSubview(line);
        return line;
    };
    topLine_ = makeLine();
    underLine_ = makeLine();
    layoutSubviews();
}

void MCCollectionReusableSimpleView::layoutSubviews() {
    UICollectionReusableView::layoutSubviews();
    const double W = bounds().size.width, H = bounds().size.height;
    if (auto t = titleLabel_.lock()) t->setFrame(CGRectMake(15, 0, W - 15, H));
    if (auto l = topLine_.lock()) l->setFrame(CGRectMake(0, 0, W, 0.5));
    // With H = 30 the line covers y 29.5 to 30, just inside the bottom edge.
    if (auto l = underLine_.lock()) l->setFrame(CGRectMake(0, H - 0.5, W, 0.5));
}
