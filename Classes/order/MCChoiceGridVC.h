#pragma once
// What the order's choice grids share (the desk choice, the remarks): a grid
// on a light grey page, its items in sections under plain title headers, the
// screen as its data source and delegate, and a grid that ends above the
// keyboard while one shows (a drag on the grid ends the typing).

#include "Classes/kits/MCBaseVC.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class MCChoiceGridVC : public MCBaseVC, public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    ~MCChoiceGridVC() override;

    // A section's header, titled sectionTitle(), 14 pt, black at 56%.
    std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(UICollectionView& collectionView,
                                                                               const std::string& kind,
                                                                               const NSIndexPath& indexPath) override;
    void scrollViewWillBeginDragging(UIScrollView&) override;

protected:
    using CellFactory = UICollectionView::CellFactory;
    // The root view with the grid filling it: the layout, the cells of one
    // kind and section headers registered under headerIdentifier.
    void loadGrid(std::shared_ptr<UICollectionViewLayout> layout, const std::string& cellIdentifier,
                  CellFactory cellFactory, const std::string& headerIdentifier);
    // The title of a section's header (asked only of the sections there are).
    virtual std::optional<std::string> sectionTitle(NSInteger section) const = 0;
    // The grid over the view's whole width, its height less `bottom`.
    void layoutGrid(double bottom);
    // keyboardWillChangeFrame() hears each change of the keyboard's frame
    // from now until the screen ends.
    void observeKeyboard();
    virtual void keyboardWillChangeFrame(const NSNotification& notification) = 0;
    // How far the keyboard of the notification covers the screen from its foot.
    static double keyboardCover(const NSNotification& notification);

    std::shared_ptr<UICollectionView> collectionView_;

private:
    std::string headerIdentifier_;
    bool observing_ = false;
};
