#pragma once
// The base of the settings screens: a grouped table built from
// settingGroups() (sections of KTSettingItem rows), one KTSettingCell per row
// with the controller's line type and colour (by default full-width lines in
// grey 214; the table's own separators are off). A tap deselects the row
// (animated), then runs the item's `option`, or for an arrow row pushes a new
// screen of its destination, titled with the row's title, on the navigation
// controller. Subclasses append their groups and reload tableView().

#include "Classes/kits/KTSettingCell.h"
#include "Classes/kits/KTSettingGroup.h"
#include "Classes/kits/MCBaseVC.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>
#include <vector>

class KTBaseSettingVC : public MCBaseVC, public UITableViewDataSource, public UITableViewDelegate {
public:
    KTBaseSettingVC() = default;

    void viewDidLoad() override;
    std::vector<std::shared_ptr<KTSettingGroup>>& settingGroups() { return settingGroups_; }
    // Made on first use: grouped, the view's bounds at that moment, this
    // controller as data source and delegate, added to the view.
    std::shared_ptr<UITableView> tableView();
    std::shared_ptr<KTSettingGroup> settingGroup(NSInteger section) const;

    int cellSeparatorLineType = 0;
    UIColorPtr cellSeparatorLineColor;

    NSInteger numberOfSectionsInTableView(UITableView& tableView) override;
    NSInteger numberOfRowsInSection(UITableView& tableView, NSInteger section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(UITableView& tableView, NSInteger section) override;
    std::optional<std::string> titleForFooterInSection(UITableView& tableView, NSInteger section) override;

    std::string className() const override { return "KTBaseSettingVC"; }

private:
    std::vector<std::shared_ptr<KTSettingGroup>> settingGroups_;
    std::weak_ptr<UITableView> tableView_;
};
