#pragma once
// Adding a dish group ("添加类别") or renaming one ("重命名"): one name field
// of at most 15 characters under the caption "类别名", saved with the
// navigation bar's "保存". Without groupInfo a new group is added; with it
// the group is renamed and the delegate hears of it. Any success shows
// "保存成功" and closes the screen; a failure shows "保存失败！" and keeps
// the screen and the typed text. "保存" is disabled while a request runs.
//
// The name field is a limited edit field: typed and stored names are cut to
// 15 UTF-16 units (a stored longer name is shown, and saved, cut), and the
// count shows at the field's right end.
//
// The outcome of a save belongs to the group, not to the screen: after
// 不再等待 and leaving, the same rename (or 添加类别 with the same name)
// from a screen opened again checks the earlier save before it sends.

#include "Classes/core/MCChangeOutcome.h"
#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCAdvanceEditField.h"
#include "Classes/menu/MCDishCategoryGroupInfo.h"
#include "Classes/core/MCRecordKey.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UILabel.h"

#include <memory>
#include <optional>
#include <string>

class MCEditDishCategaryVCDelegate {
public:
    virtual ~MCEditDishCategaryVCDelegate() = default;
    // After a rename answered "00": the record the screen was given and the
    // new name as typed.
    virtual void renameGroup(const std::shared_ptr<MCDishCategoryGroupInfo>& groupInfo, const std::string& newName) {
        (void)groupInfo;
        (void)newName;
    }
};

class MCEditDishCategaryVC : public MCBaseVC {
public:
    static constexpr std::size_t kMaxNameLength = 15;

    MCEditDishCategaryVC() = default;

    // Set by the opener before pushing: the group to rename (nullptr adds one).
    std::shared_ptr<MCDishCategoryGroupInfo> groupInfo;
    std::weak_ptr<MCEditDishCategaryVCDelegate> delegate;

    // The name field (with its count at the right end).
    MCAdvanceEditField* edit() const { return edit_.lock().get(); }
    UIBarButtonItem* saveItem() const { return saveItem_.get(); }

    void viewDidLoad() override;
    void setUpView();
    void saveCategary();

    std::string className() const override { return "MCEditDishCategaryVC"; }

private:
    // The save was made: a rename is told, and the screen closes.
    void saved(const std::string& name);

    std::weak_ptr<MCAdvanceEditField> edit_;
    std::shared_ptr<UIBarButtonItem> saveItem_;
    // The record the last save went under (MCRecordKey): a rename under
    // the group's record, a new group under a new group's record by its name,
    // so a screen opened afresh for the same group after 不再等待 checks the
    // earlier save (looked up in the group list) before it sends. Kept while
    // its outcome is unknown or under way, so a corrected name checks the
    // earlier send first.
    std::optional<MCRecordKey> record_;
};
