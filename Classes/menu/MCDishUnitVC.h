#pragma once
// The store's dish units ("菜品单位"): pick the unit of the dish being edited,
// add a unit through the one-field editor, delete one. The default unit "份"
// is checked for a dish without a unit and cannot be deleted here; without a
// "份" unit in the list nothing is checked for such a dish. The current unit
// is matched by its id; one handed over by name alone (a stored dish knows
// no unit id) is matched by its name. A choice reaches
// the opener at once through checkedUnit; the screen stays open. The list is
// read from the server when the screen opens and after every add or delete.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/KQBaseTableViewAdapter.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCDishUnit.h"
#include "Classes/menu/MCDishUnitCell.h"
#include "Classes/core/MCRecordKey.h"
#include "Platform/UIKit/ProgressHud.h"

#include <functional>
#include <memory>
#include <optional>

class MCDishUnitVC;
class MCDishFieldEditVC;

class MCDishUnitAdapter : public KQBaseTableViewAdapter {
public:
    // Reads the units and shows them (a HUD over the screen meanwhile).
    void loadData();
};

class MCDishUnitVC : public MCBaseVC, public KQBaseTableViewAdapterSupport {
public:
    using CheckedUnit = std::function<void(MCDishUnitVC& screen, const std::shared_ptr<MCDishUnit>& unit)>;

    MCDishUnitVC() = default;

    std::shared_ptr<MCDishUnit> currentUnit;
    CheckedUnit checkedUnit;

    std::shared_ptr<UITableView> tableView() override { return tableView_.lock(); }
    const std::shared_ptr<MCDishUnitAdapter>& adapter() const { return adapter_; }

    void toAddNewUnit();
    void doDeleteUnit(const std::shared_ptr<MCDishUnit>& unit);

    void viewDidLoad() override;
    std::string className() const override { return "MCDishUnitVC"; }

private:
    void setup();
    bool isChecked(const MCDishUnit& unit) const;
    void addUnit(MCDishFieldEditVC& editor, const std::string& text, UIBarButtonItem& saveItem);

    std::weak_ptr<UITableView> tableView_;
    std::shared_ptr<MCDishUnitAdapter> adapter_;
    // Lost answers are looked up in the unit list. An add belongs to the new
    // unit's record (MCRecordKey::newUnit), not to this screen: a screen
    // opened afresh after 不再等待 checks the earlier add of that name before
    // it sends, and asks while it may still arrive. The record the last add
    // went under is kept while its outcome is unknown or under way. A delete
    // belongs to the unit's record (MCRecordKey::unit) the same way.
    std::optional<MCRecordKey> addRecord_;
};
