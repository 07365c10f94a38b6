#pragma once
// Collection views: items (and section headers/footers) placed by a layout
// object in a scroll view.
//
// The layout is asked in three steps, as on the phone: prepareLayout() once
// after each reload or invalidation, layoutAttributesForElementsInRect() for
// the part in sight, and collectionViewContentSize(). Layouts hand out
// attributes as shared objects; a layout that adjusts its base class's
// attributes copies them first (copy()).
//
// Data source and delegate work as the table's (UITableView.h): the phone's
// collectionView:numberOfItemsInSection: is
// numberOfItemsInSection(collectionView, section), and so on. Cells and
// supplementary views come from factories registered under a reuse
// identifier (the phone's registerClass:) and are reused: only the items in
// sight have cells.
//
// A finger lifted on a cell selects its item (shouldSelect / didSelect);
// selectItemAtIndexPath() with a scroll position also scrolls the item into
// place, e.g. centred.

#include "Platform/UIKit/CellScrollView.h"
#include "Platform/UIKit/NSIndexPath.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UICollectionView;

inline const char* const UICollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline const char* const UICollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

enum class UICollectionElementCategory { Cell = 0, SupplementaryView = 1 };

enum UICollectionViewScrollPosition : unsigned {
    UICollectionViewScrollPositionNone = 0,
    UICollectionViewScrollPositionTop = 1 << 0,
    UICollectionViewScrollPositionCenteredVertically = 1 << 1,
    UICollectionViewScrollPositionBottom = 1 << 2,
    UICollectionViewScrollPositionLeft = 1 << 3,
    UICollectionViewScrollPositionCenteredHorizontally = 1 << 4,
    UICollectionViewScrollPositionRight = 1 << 5,
};

class UICollectionViewLayoutAttributes {
public:
    static std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForCellWithIndexPath(
        const NSIndexPath& path);
    static std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const NSIndexPath& path);
    std::shared_ptr<UICollectionViewLayoutAttributes> copy() const {
        return std::make_shared<UICollectionViewLayoutAttributes>(*this);
    }

    CGRect frame{};
    NSIndexPath indexPath{};
    UICollectionElementCategory representedElementCategory = UICollectionElementCategory::Cell;
    std::string representedElementKind;  // "" for cells
    double alpha = 1;
    bool hidden = false;
    NSInteger zIndex = 0;

    CGPoint center() const { return {CGRectGetMidX(frame), CGRectGetMidY(frame)}; }
    void setCenter(const CGPoint& c) {
        frame.origin = {c.x - frame.size.width / 2, c.y - frame.size.height / 2};
    }
    CGSize size() const { return frame.size; }
    void setSize(const CGSize& s) {
        const CGPoint c = center();
        frame.size = s;
        setCenter(c);
    }
};
using UICollectionViewLayoutAttributesPtr = std::shared_ptr<UICollectionViewLayoutAttributes>;

class UICollectionViewLayout {
public:
    virtual ~UICollectionViewLayout() = default;
    // The collection view using this layout (nullptr before it is given one).
    UICollectionView* collectionView() const { return collectionView_; }

    virtual void prepareLayout() {}
    virtual std::vector<UICollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(const CGRect&) {
        return {};
    }
    // By default: found among the elements of the whole content.
    virtual UICollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(const NSIndexPath& path);
    virtual UICollectionViewLayoutAttributesPtr layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                                          const NSIndexPath& path);
    virtual CGSize collectionViewContentSize() { return CGSizeZero; }
    // Whether a change of the collection view's bounds (size or offset)
    // needs a new preparation.
    virtual bool shouldInvalidateLayoutForBoundsChange(const CGRect& /*newBounds*/) { return false; }
    // The next layout pass prepares the layout again.
    void invalidateLayout();

private:
    friend class UICollectionView;
    UICollectionView* collectionView_ = nullptr;
    bool invalidated_ = false;
};

class UICollectionReusableView : public UIView {
public:
    explicit UICollectionReusableView(const CGRect& frame = CGRectZero) : UIView(frame) {}
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    virtual void prepareForReuse() {}
    virtual void applyLayoutAttributes(const UICollectionViewLayoutAttributes&) {}
    std::string className() const override { return "UICollectionReusableView"; }

private:
    friend class UICollectionView;
    std::string reuseIdentifier_;
};

class UICollectionViewCell : public UICollectionReusableView {
public:
    explicit UICollectionViewCell(const CGRect& frame = CGRectZero);
    const std::shared_ptr<UIView>& contentView() const { return contentView_; }
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<UIView>& v);
    std::shared_ptr<UIView> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(const std::shared_ptr<UIView>& v);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    void prepareForReuse() override;

    UICollectionView* collectionView() const;
    void layoutSubviews() override;
    void touchesBegan(const UITouchList& touches, UIEvent* event) override;
    void touchesMoved(const UITouchList& touches, UIEvent* event) override;
    void touchesEnded(const UITouchList& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchList& touches, UIEvent* event) override;
    std::string className() const override { return "UICollectionViewCell"; }

private:
    void updateBackground();
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UIView> backgroundView_;
    std::shared_ptr<UIView> selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;  // a finger went down on the cell and stayed on it
};

class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;
    virtual NSInteger numberOfSectionsInCollectionView(UICollectionView&) { return 1; }
    virtual NSInteger numberOfItemsInSection(UICollectionView& collectionView, NSInteger section) = 0;
    virtual std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                         const NSIndexPath& indexPath) = 0;
    virtual std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(UICollectionView&,
                                                                                       const std::string& /*kind*/,
                                                                                       const NSIndexPath&) {
        return nullptr;
    }
};

class UICollectionViewDelegate : public UIScrollViewDelegate {
public:
    virtual bool shouldSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) { return true; }
    virtual void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath&) {}
    virtual bool shouldDeselectItemAtIndexPath(UICollectionView&, const NSIndexPath&) { return true; }
    virtual void didDeselectItemAtIndexPath(UICollectionView&, const NSIndexPath&) {}
    virtual bool shouldHighlightItemAtIndexPath(UICollectionView&, const NSIndexPath&) { return true; }
    virtual void willDisplayCell(UICollectionView&, UICollectionViewCell&, const NSIndexPath&) {}
    virtual void didEndDisplayingCell(UICollectionView&, UICollectionViewCell&, const NSIndexPath&) {}
};

class UICollectionView : public CellScrollView<UICollectionView, UICollectionViewCell, UICollectionViewDataSource,
                                               UICollectionViewDelegate> {
public:
    UICollectionView(const CGRect& frame, std::shared_ptr<UICollectionViewLayout> layout);
    ~UICollectionView() override;

    const std::shared_ptr<UICollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout);

    // Data source and delegate: setDataSource(), setDelegate(), dataSource(),
    // delegate() (CellScrollView).

    // ---- reuse ----
    using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<UICollectionReusableView>()>;
    void registerCellFactory(const std::string& identifier, CellFactory factory);
    void registerSupplementaryFactory(const std::string& kind, const std::string& identifier,
                                      SupplementaryFactory factory);
    // A waiting cell of the identifier, else a new one from its factory
    // (nullptr for an identifier never registered).
    std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                                const NSIndexPath& path);
    std::shared_ptr<UICollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& kind,
                                                                                     const std::string& identifier,
                                                                                     const NSIndexPath& path);

    // ---- data ----
    void reloadData();
    void reloadItemsAtIndexPaths(const std::vector<NSIndexPath>& paths);
    void reloadSections(const std::vector<NSInteger>& sections);
    NSInteger numberOfSections();
    NSInteger numberOfItemsInSection(NSInteger section);

    // ---- what is shown ----
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const NSIndexPath& path) { return visibleCell(path); }
    // visibleCells() and indexPathForCell(): CellScrollView.
    std::vector<NSIndexPath> indexPathsForVisibleItems() { return visiblePaths(); }
    std::optional<NSIndexPath> indexPathForItemAtPoint(const CGPoint& point);
    UICollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(const NSIndexPath& path);
    std::shared_ptr<UICollectionReusableView> supplementaryViewForElementKind(const std::string& kind,
                                                                             const NSIndexPath& path) const;

    // ---- scrolling and selection ----
    void scrollToItemAtIndexPath(const NSIndexPath& path, unsigned scrollPosition, bool animated);
    // allowsSelection(), allowsMultipleSelection(): CellScrollView.
    void setAllowsSelection(bool v) { allowsSelection_ = v; }
    std::vector<NSIndexPath> indexPathsForSelectedItems() const { return sortedSelection(); }
    // Without asking or telling the delegate.
    void selectItemAtIndexPath(const std::optional<NSIndexPath>& path, bool animated, unsigned scrollPosition);
    void deselectItemAtIndexPath(const NSIndexPath& path, bool animated);

    void layoutSubviews() override;
    void setBounds(const CGRect& bounds) override;
    std::string className() const override { return "UICollectionView"; }

    // Called by a cell when a finger lifted on it.
    void userDidTapCell(UICollectionViewCell& cell);

protected:
    void contentOffsetDidChange() override;
    void ensureContent() override { ensureLayout(); }
    void delegateDidChange() override { needsPrepare_ = true; }

private:
    using SupplementaryKey = std::pair<std::string, NSIndexPath>;
    struct Supplementary {
        std::shared_ptr<UICollectionReusableView> view;
    };
    void ensureLayout();
    void prepare();
    void tile();
    void enqueueSupplementary(const std::shared_ptr<UICollectionReusableView>& v);

    std::shared_ptr<UICollectionViewLayout> layout_;

    bool needsPrepare_ = true;
    std::vector<NSInteger> counts_;
    std::map<SupplementaryKey, std::shared_ptr<UICollectionReusableView>> visibleSupplementary_;
    ReusePool<UICollectionReusableView> supplementaryPool_;
    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::string, SupplementaryFactory> supplementaryFactories_;  // key: kind + "\n" + identifier
};
