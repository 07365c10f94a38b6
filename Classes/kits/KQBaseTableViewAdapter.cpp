/*
 * Asks the controller for its table through the support interface; a controller without it passes
 * nullptr to attach().
 */
#include "Classes/kits/KQBaseTableViewAdapter.h"

void KQBaseTableViewAdapter::initWithViewController(const std::shared_ptr<UIViewController>& actionVC,
                                                    CellConfiger cellConfig) {
    auto* support = dynamic_cast<KQBaseTableViewAdapterSupport*>(actionVC.get());
    attach(actionVC, std::move(cellConfig), support ? support->tableView() : nullptr);
}
