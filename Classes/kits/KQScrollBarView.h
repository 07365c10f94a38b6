#pragma once
// A horizontal, scrollable strip of category titles, each with an optional
// count badge, a blue underline under the chosen title, and an "extend"
// arrow button at the right end. The owner fills it with records (the title
// and the count are read from each by key) and is told of selections. The
// badges follow their records live: each cell observes its record's count
// (NSObject+KTKeyValueObserving.h).
//
// The extend button lets the owner show a full category chooser: tapped, the
// arrow turns over and the strip fades out while "全部分类" fades in (0.25 s);
// tapped again, the reverse.

#include "Classes/kits/KQBorderBtn.h"
#include "Classes/kits/KQScrollBarViewCollectionCell.h"
#include "Classes/kits/KQScrollBarViewCollectionViewLayout.h"
#include "Classes/kits/KTTopBarGradientColorView.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIViewController.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class KQScrollBarView;

class KQScrollBarViewDelegate {
public:
    virtual ~KQScrollBarViewDelegate() = default;
    virtual void scrollBar(KQScrollBarView& bar, std::uint64_t didSelectedAtIndex, const std::shared_ptr<NSObject>& data) {
        (void)bar;
        (void)didSelectedAtIndex;
        (void)data;
    }
};

class KQScrollBarView : public UIView, public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    using ExtendAction =
        std::function<void(const std::shared_ptr<UIViewController>& extendVC, const std::shared_ptr<UIButton>& button)>;
    static constexpr std::uint64_t kNoSelection = std::numeric_limits<std::uint64_t>::max();
    static constexpr const char* kCellIdentifier = "scrollTopBarCell";
    static constexpr const char* kExtendText = "全部分类";
    static constexpr double kExtendDuration = 0.25;

    explicit KQScrollBarView(const CGRect& frame = CGRectZero);
    ~KQScrollBarView() override;

    // One item per object, in order.
    std::vector<std::shared_ptr<NSObject>> dataSource;
    std::string itemTitleKeyPath;
    std::string itemCountKeyPath;
    std::weak_ptr<KQScrollBarViewDelegate> delegate;
    std::shared_ptr<UIViewController> extendVC;
    ExtendAction extendAction;
    double extendBtnWidth = 40;

    // Forgets the selection and reloads the strip.
    void reloadData();
    // The strip's last selected item when there is one, else the stored
    // value (kNoSelection for none).
    std::uint64_t selectedIndex();
    // Selects an item from code and tells the delegate; an index not below
    // the number of objects is ignored.
    void setSelectedIndex(std::uint64_t index);
    std::size_t totalCount() const { return dataSource.size(); }

    void btnClick(UIButton& sender);
    void layoutSubviews() override;

    // ---- parts ----
    const std::shared_ptr<UICollectionView>& collectionView() const { return collectionView_; }
    const std::shared_ptr<KQScrollBarViewCollectionViewLayout>& layout() const { return layout_; }
    const std::shared_ptr<KQBorderBtn>& extendBtn() const { return extendBtn_; }
    const std::shared_ptr<UILabel>& extendLabel() const { return extendLabel_; }
    const std::shared_ptr<UIImageView>& underLine() const { return underLine_; }
    const std::shared_ptr<KTTopBarGradientColorView>& rightPaddingView() const { return rightPaddingView_; }
    const std::shared_ptr<KQScrollBarViewCollectionCell>& cacheCell() const { return cacheCell_; }

    // ---- the strip's data source and delegate ----
    NSInteger numberOfItemsInSection(UICollectionView& collectionView, NSInteger section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                 const NSIndexPath& indexPath) override;
    std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView& collectionView, UICollectionViewLayout& layout,
                                                 const NSIndexPath& indexPath) override;
    void didSelectItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) override;

    std::string className() const override { return "KQScrollBarView"; }

private:
    void setup();

    std::uint64_t selectedIndex_ = kNoSelection;
    std::shared_ptr<KQScrollBarViewCollectionViewLayout> layout_;
    std::shared_ptr<UICollectionView> collectionView_;
    std::shared_ptr<KQBorderBtn> extendBtn_;
    std::shared_ptr<UILabel> extendLabel_;
    std::shared_ptr<UIImageView> underLine_;
    std::shared_ptr<KTTopBarGradientColorView> rightPaddingView_;
    std::shared_ptr<KQScrollBarViewCollectionCell> cacheCell_;
};
