/*
 * Runs the unit list: reads it, marks the dish's unit, and adds or deletes units through
 * MCDishManager. setup() has to come before the first loadData() because it creates the adapter. A
 * tapped row becomes currentUnit and goes to checkedUnit. Adds and deletes run through the outcome
 * of a record key, with checkUnits() to look up in a new query what became of them, and a change
 * that happened ends in another loadData(). Check marks are worked out for each row as it is
 * shown.
 */
#include "Classes/menu/MCDishUnitVC.h"

#include "Classes/core/MCBottomButtonWrapper.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/core/MCContentKey.h"
#include "Classes/kits/KQChangeRequest.h"
#include "Classes/kits/ProgressHud+LHHud.h"
#include "Classes/menu/MCDishFieldEditVC.h"
#include "Classes/menu/MCDishManager.h"
#include "Platform/UIKit/UINavigationController.h"

#include <algorithm>

namespace {
constexpr double kUnitBarHeight = 60;

// The unit list tells whether a unit was added (a unit that matches is
// listed) or deleted (none is).
MCChangeOutcome::Check checkUnits(std::function<bool(const MCDishUnit&)> matches, bool listedWhenMade) {
    // Both closures take copies of the test and the flag, because the query answers after this
    // function has returned.
    return [matches, listedWhenMade](MCChangeOutcome::Found found) {
        return MCDishManager::sharedInstance()->queryDishUnit(
                   [matches, listedWhenMade, found](const MCDishManager::Code& code, const auto& units) {
                       // An error or a missing list must not pass for an empty one: after a
                       // delete, "not listed" would count as done.
                       if (code != "00" || !units) {
                           found(MCFound::CannotTell, "");
                           return;
                       }
                       const bool listed = std::any_of(units->begin(), units->end(),
                                                       [&](const auto& u) { return u && matches(*u); });
                       // After an add listedWhenMade is true, so a listed unit gives Happened.
                       // After a delete it is false, so a unit still listed gives NotFound.
                       found(listed == listedWhenMade ? MCFound::Happened : MCFound::NotFound, "");
                   }) != nullptr;
    };
}
} // namespace

void MCDishUnitAdapter::loadData() {
    auto screen = actionVC();
    if (!screen) return;
    auto hud = showHud("加载数据中...", screen->view());
    // The HUD tells the outcome whether or not the list still lives; the
    // rows are filled only while it does.
    auto fill = KQWhileAlive(this, [](const auto& self, const auto& units) {
        // A new group replaces the whole data source, so the table has one section even for a
        // missing or empty list. Null units are dropped, and the rows can rely on a unit being
        // there.
        auto group = std::make_shared<KQTableGroupData>();
        if (units)
            for (const auto& unit : *units) {
                if (!unit) continue;
                auto item = std::make_shared<MCDishUnitCellItem>();
                item->setDishUnit(unit);
                group->items.emplace_back(item);
            }
        self->dataSource().clear();
        self->dataSource().push_back(group);
        if (auto table = self->tableView()) table->reloadData();
    });
    MCDishManager::sharedInstance()->queryDishUnit([hud, fill](const MCDishManager::Code& code, const auto& units) {
        // On failure fill is not called, so rows from an earlier load stay as they are.
        if (code != "00") {
            hideWithError(hud, "数据加载失败，请稍候再试...");
            return;
        }
        if (hud) hud->hide(true);
        fill(units);
    });
}

void MCDishUnitVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setup();
    adapter_->loadData();
}

// The order of the tests matters: an id, when there is one, decides alone. A current unit with id
// "7" does not match a listed "8" even if both are named "例", while a current unit "例" without an
// id matches the listed unit of that name.
bool MCDishUnitVC::isChecked(const MCDishUnit& unit) const {
    if (!currentUnit) return unit.dishUnitName == kMCDefaultDishUnitName;
    if (currentUnit->idStr && !currentUnit->idStr->empty()) return unit.idStr == currentUnit->idStr;
    // A stored dish knows only its unit's name: the editor hands that over
    // without an id, and the unit of that name is the dish's unit.
    return currentUnit->dishUnitName && unit.dishUnitName == currentUnit->dishUnitName;
}

void MCDishUnitVC::setup() {
    setTitle(std::string("菜品单位"));
    const CGRect b = view()->bounds();

    // In a view 600 high the table covers 0 to 540 and the bar 540 to 600. The masks keep it so on
    // a resize: the table stretches, the bar keeps its height and follows the bottom edge.
    auto table = std::make_shared<UITableView>(
        CGRectMake(0, 0, b.size.width, b.size.height - kUnitBarHeight), UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    table->setTableFooterView(std::make_shared<UIView>(CGRectMake(0, 0, b.size.width, 0.1)));
    table->setRowHeight(50);
    table->registerCellFactory(MCDishUnitCell::kReuseIdentifier,
                               [](const std::string& id) { return std::make_shared<MCDishUnitCell>(id); });
    view()->addSubview(table);
    // The view tree owns the table; tableView_ is a weak reference to it.
    tableView_ = table;

    auto bar = std::make_shared<MCBottomButtonWrapper>(
        CGRectMake(0, b.size.height - kUnitBarHeight, b.size.width, kUnitBarHeight));
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
    bar->button()->setTitle("添加其他单位", UIControlStateNormal);
    bar->setOnClick(KQWhileAlive(this, [](const auto& self, UIButton&) { self->toAddNewUnit(); }));
    view()->addSubview(bar);

    // One handler serves all cells. The cell passes the item it holds at the press, so the handler
    // stays right when the cell is reused for another row.
    auto onDelete = KQWhileAlive(this, [](const auto& self, MCDishUnitCell&, const std::shared_ptr<MCDishUnitCellItem>& it) {
        if (it) self->doDeleteUnit(it->dishUnit());
    });
    // The screen owns the adapter and the adapter keeps this closure, so the closure holds the
    // screen weakly; a strong pointer would keep both alive in a cycle.
    adapter_ = KQBaseTableViewAdapter::adapter<MCDishUnitAdapter>(
        shared_from_this(), [weak = weak_from_this(), onDelete](UITableView& tableView, const NSIndexPath&, const std::any& any) {
            auto cell = std::static_pointer_cast<MCDishUnitCell>(
                tableView.dequeueReusableCellWithIdentifier(MCDishUnitCell::kReuseIdentifier));
            const auto* item = std::any_cast<std::shared_ptr<MCDishUnitCellItem>>(&any);
            auto me = std::static_pointer_cast<MCDishUnitVC>(weak.lock());
            if (!cell || !item || !*item) return std::static_pointer_cast<UITableViewCell>(cell);
            // The mark is computed here rather than at loading, so a change of currentUnit needs
            // only a reloadData(). dishUnit() returns by value, and the const reference extends
            // the life of that copy.
            const auto& unit = (*item)->dishUnit();
            (*item)->checked = me && unit && me->isChecked(*unit);
            if (!cell->onDeleteBtnClick)
                cell->onDeleteBtnClick = onDelete;
            // Has to follow the assignment of checked, which setItem() reads at once.
            cell->setItem(*item);
            return std::static_pointer_cast<UITableViewCell>(cell);
        });
    adapter_->setTableClickHandler(KQWhileAlive(this, [](const auto& self, KQBaseTableViewAdapter& a, const NSIndexPath&, const std::any& any) {
            const auto* item = std::any_cast<std::shared_ptr<MCDishUnitCellItem>>(&any);
            if (!item || !*item || !(*item)->dishUnit()) return;
            const auto unit = (*item)->dishUnit();
            // A tap on the checked row does nothing, so the opener is not told the same choice
            // twice and a unit cannot be unchecked.
            if (self->isChecked(*unit)) return;
            // Set before the callback, so the opener already finds the new choice in the screen it
            // is handed.
            self->currentUnit = unit;
            if (self->checkedUnit) {
                auto block = self->checkedUnit;
                block(*self, unit);
            }
            // Every visible row works out its mark again, which also clears the former one.
            if (auto table = a.tableView()) table->reloadData();
        }));
}

// The editor stays on the stack after it reports its text; it is popped when the add has happened.
// A failed add therefore leaves the typed name there to be corrected or sent again.
void MCDishUnitVC::toAddNewUnit() {
    auto editor = std::make_shared<MCDishFieldEditVC>();
    editor->param = std::make_shared<MCDishFieldEditVCParam>("添加单位", "单位", 5);
    editor->finishEditHandler =
        KQWhileAlive(this, [](const auto& self, MCDishFieldEditVC& e, const std::string& text,
                              UIBarButtonItem& save) { self->addUnit(e, text, save); });
    if (auto nav = navigationController()) nav->pushViewController(editor, true);
}

void MCDishUnitVC::addUnit(MCDishFieldEditVC& editor, const std::string& text, UIBarButtonItem& saveItem) {
    // Disabled first, so a second tap cannot start another add meanwhile. Each way out has to
    // enable the button again: the empty name below, both end handlers of change(), and a change
    // that was not started.
    saveItem.setEnabled(false);
    const auto unitRecord = MCRecordKey::newUnit(text);
    if (!unitRecord) {
        showTextHud("单位不能为空", editor.view(), 1.5);
        saveItem.setEnabled(true);
        return;
    }
    // The editor is the screen of the change: its busy HUD, and what it
    // holds now when a late add is found after the text was changed.
    std::weak_ptr<MCDishFieldEditVC> weakEditor =
        std::dynamic_pointer_cast<MCDishFieldEditVC>(editor.shared_from_this());
    // The item lives as long as the editor's navigation item holds it.
    UIBarButtonItem* item = &saveItem;
    // However the request ends (a lost answer looked up, a wait stopped),
    // the editor takes the next one.
    auto enable = [item] { item->setEnabled(true); };
    // Pops only while the editor is still the top screen, so a late answer cannot close another
    // screen the user has moved to. The list is read again in either case.
    auto added = KQWhileAlive(this, [](const auto& self, const std::shared_ptr<UIViewController>& editorVC) {
        if (auto nav = self->navigationController(); nav && editorVC && nav->topViewController() == editorVC)
            nav->popViewControllerAnimated(true);
        self->adapter_->loadData();
    });
    // The new unit's record, unless an earlier add of this screen is still
    // unknown or under way: then it goes under that one, which checks first,
    // so a corrected text is not sent while the first may still arrive.
    if (!addRecord_ || !addRecord_->unsettled()) addRecord_ = unitRecord;
    const bool started = addRecord_->outcome().change(
        editor,
        {.busyText = "新增单位中...",
         .kind = MCChangeKind::Creation,
         .content = MCContentKey({{"unit", text}}),
         .contentNow =
             [weakEditor] {
                 // The editor may be gone by now, or have no field; its content then counts as an
                 // empty name.
                 auto e = weakEditor.lock();
                 auto* field = e && e->editor() ? e->editor()->textField() : nullptr;
                 return MCContentKey({{"unit", field ? field->text() : std::string()}});
             },
         .label = text,
         .check = checkUnits([text](const MCDishUnit& u) { return u.dishUnitName == text; }, true),
         .send = [text](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCDishManager::sharedInstance()->addNewDishUnit(reply.permit(), text, [reply](const MCDishManager::Code& code) {
                 // Has to come before the test for "00": a code that unknown() takes is reported
                 // neither as failed nor as done.
                 if (reply.unknown(code)) return;
                 if (code != "00")
                     reply.failed("新增单位失败，请稍后再试...");
                 else
                     reply.happened();
             });
         },
         .happened =
             [weakEditor, added, enable](const MCChangeOutcome::Hud& shown) {
                 // The button is enabled before added() runs, because added() may pop the editor,
                 // whose navigation item holds the button; item is a plain pointer and does not
                 // keep it alive.
                 if (shown) shown->hide(true);
                 enable();
                 added(weakEditor.lock());
             },
         .ended = enable});
    if (!started) enable();
}

void MCDishUnitVC::doDeleteUnit(const std::shared_ptr<MCDishUnit>& unit) {
    if (!unit) return;
    // Copied, because the closures below use the id after the unit's row may have been replaced by
    // a reload.
    const auto id = unit->idStr;
    const auto record = MCRecordKey::unit(id.value_or(""));
    if (!record) {
        showTextHud("删除单位失败，请稍候再试...", view(), 1.5); // no unit to name: nothing is sent
        return;
    }
    // The row is not taken out by hand: it goes with the reload after success, and a refused
    // delete leaves the list as it is.
    record->outcome().change(
        *this,
        {.busyText = "删除菜品单位中...",
         .kind = MCChangeKind::Update,
         .content = MCContentKey({{"unitId", id.value_or("")}}),
         .label = unit->dishUnitName.value_or(""),
         .check = checkUnits([id](const MCDishUnit& u) { return u.idStr == id; }, false),
         .send = [id](const MCChangeOutcome::Reply& reply) -> MCHttpUtil::Operation {
             return MCDishManager::sharedInstance()->deleteDishUnit(reply.permit(), id, [reply](const MCDishManager::Code& code) {
                 if (reply.unknown(code)) return;
                 if (code != "00")
                     reply.failed("删除单位失败，请稍候再试...");
                 else
                     reply.happened();
             });
         },
         .happened =
             [this](const MCChangeOutcome::Hud& shown) {
                 if (shown) shown->hide(true);
                 adapter_->loadData();
             }});
}
