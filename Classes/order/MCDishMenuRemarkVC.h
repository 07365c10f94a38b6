#pragma once
// A plain full-screen text editor titled "备注" for the remark of added
// dishes. "保存" hands the typed text (possibly empty) to finishEditAction;
// the editor neither closes itself nor sends anything, and without a block
// "保存" does nothing. Every opening starts empty, and the field takes the
// focus once the screen has appeared.

#include "Classes/kits/KQPlaceHolderTextView.h"
#include "Classes/kits/MCBaseVC.h"

#include <functional>
#include <memory>
#include <string>

class MCDishMenuRemarkVC : public MCBaseVC {
public:
    using FinishEditAction = std::function<void(MCDishMenuRemarkVC& editor, const std::string& text)>;

    MCDishMenuRemarkVC() = default;

    FinishEditAction finishEditAction;
    KQPlaceHolderTextView* remarkEditTextView() const { return remarkEditTextView_.get(); }

    void finishEdit();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "MCDishMenuRemarkVC"; }

private:
    std::shared_ptr<KQPlaceHolderTextView> remarkEditTextView_;
};
