#pragma once
// A small screen asking for one line of text: a title, one captioned field
// with an optional length limit, and "保存". It checks and stores nothing:
// "保存" hands the screen, the text as typed (untrimmed, possibly empty) and
// the "保存" item to finishEditHandler, and the caller decides (and pops the
// screen). Without a handler "保存" does nothing.

#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCAdvanceEditField.h"
#include "Classes/menu/MCDishFieldEditVCParam.h"
#include "Platform/UIKit/UIBarButtonItem.h"

#include <functional>
#include <memory>
#include <string>

class MCDishFieldEditVC : public MCBaseVC {
public:
    using FinishEditHandler =
        std::function<void(MCDishFieldEditVC& screen, const std::string& text, UIBarButtonItem& saveItem)>;

    MCDishFieldEditVC() = default;

    std::shared_ptr<MCDishFieldEditVCParam> param;
    FinishEditHandler finishEditHandler;
    MCAdvanceEditField* editor() const { return editor_.lock().get(); }

    void doSave();

    void viewDidLoad() override;
    std::string className() const override { return "MCDishFieldEditVC"; }

private:
    void setup();
    std::weak_ptr<MCAdvanceEditField> editor_;
    std::shared_ptr<UIBarButtonItem> saveItem_;
};
