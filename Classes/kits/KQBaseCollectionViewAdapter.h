#pragma once
// The collection view counterpart of KQBaseTableViewAdapter: sections of
// KQTableGroupData, a block making each item's cell and one hearing taps.

#include "Classes/kits/KQTableGroupData.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "Platform/UIKit/UIViewController.h"

#include <any>
#include <functional>
#include <memory>
#include <vector>

class KQBaseCollectionViewAdapterSupport {
public:
    virtual ~KQBaseCollectionViewAdapterSupport() = default;
    virtual std::shared_ptr<UICollectionView> collectionView() = 0;
};

class KQBaseCollectionViewAdapter : public UICollectionViewDataSource,
                                    public UICollectionViewDelegateFlowLayout,
                                    public std::enable_shared_from_this<KQBaseCollectionViewAdapter> {
public:
    using CellConfiger =
        std::function<std::shared_ptr<UICollectionViewCell>(UICollectionView&, const NSIndexPath&, const std::any& item)>;
    using ClickHandler = std::function<void(KQBaseCollectionViewAdapter&, const NSIndexPath&, const std::any& item)>;

    KQBaseCollectionViewAdapter() = default;

    template <class T = KQBaseCollectionViewAdapter>
    static std::shared_ptr<T> adapter(const std::shared_ptr<UIViewController>& actionVC, CellConfiger cellConfig) {
        auto a = std::make_shared<T>();
        a->initWithViewController(actionVC, std::move(cellConfig));
        return a;
    }
    virtual void initWithViewController(const std::shared_ptr<UIViewController>& actionVC, CellConfiger cellConfig);

    std::vector<std::shared_ptr<KQTableGroupData>>& dataSource() { return dataSource_; }
    std::shared_ptr<UICollectionView> collectionView() const { return collectionView_.lock(); }
    std::shared_ptr<UIViewController> actionVC() const { return actionVC_.lock(); }
    const ClickHandler& collectionViewItemClickHandler() const { return clickHandler_; }
    void setCollectionViewItemClickHandler(ClickHandler h) { clickHandler_ = std::move(h); }
    const CellConfiger& cellConfiger() const { return cellConfiger_; }
    void setCellConfiger(CellConfiger c) { cellConfiger_ = std::move(c); }
    std::any itemAtIndexPath(const NSIndexPath& indexPath) const;

    NSInteger numberOfSectionsInCollectionView(UICollectionView& collectionView) override;
    NSInteger numberOfItemsInSection(UICollectionView& collectionView, NSInteger section) override;
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                 const NSIndexPath& indexPath) override;
    void didSelectItemAtIndexPath(UICollectionView& collectionView, const NSIndexPath& indexPath) override;

private:
    std::vector<std::shared_ptr<KQTableGroupData>> dataSource_;
    std::weak_ptr<UIViewController> actionVC_;
    std::weak_ptr<UICollectionView> collectionView_;
    ClickHandler clickHandler_;
    CellConfiger cellConfiger_;
};
