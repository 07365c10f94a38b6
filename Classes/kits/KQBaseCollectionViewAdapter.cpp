/*
 * Asks the controller for its collection view through the support interface; a controller that
 * does not implement it passes nullptr to attach().
 */
#include "Classes/kits/KQBaseCollectionViewAdapter.h"

void KQBaseCollectionViewAdapter::initWithViewController(const std::shared_ptr<UIViewController>& actionVC,
                                                         CellConfiger cellConfig) {
    auto* support = dynamic_cast<KQBaseCollectionViewAdapterSupport*>(actionVC.get());
    attach(actionVC, std::move(cellConfig), support ? support->collectionView() : nullptr);
}
