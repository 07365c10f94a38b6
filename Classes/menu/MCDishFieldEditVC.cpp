/*
 * Builds its whole view in code from param once the view has loaded, and on a tap passes the
 * field's text out through finishEditHandler. setup reads param a single time, so it has to be set
 * before the view loads; a later change shows nowhere. The view hierarchy owns the field and
 * editor_ only observes it.
 */
#include "Classes/menu/MCDishFieldEditVC.h"

#include "Classes/kits/KQWhileAlive.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

void MCDishFieldEditVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setup();
}

void MCDishFieldEditVC::setup() {
    const MCDishFieldEditVCParam p = param ? *param : MCDishFieldEditVCParam();
    setTitle(p.title);
    view()->setBackgroundColor(UIColor::colorWithWhite(245 / 255.0, 1));
    const double width = view()->bounds().size.width;

    auto editor = std::make_shared<MCAdvanceEditField>(CGRectMake(0, 0, width, 50));
    editor->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    editor->setBackgroundColor(UIColor::whiteColor());
    // The param says 0 for no limit while the field is given -1 for it; a limit of 20 passes
    // through as 20.
    editor->setMaxLength(p.editFieldMaxLength == 0 ? -1 : static_cast<NSInteger>(p.editFieldMaxLength));
    auto caption = std::make_shared<UILabel>(CGRectMake(0, 0, 50, 1));
    caption->setText(p.editLabelTitle);
    caption->setFont(UIFont::systemFontOfSize(14));
    caption->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    caption->setAdjustsFontSizeToFitWidth(true);
    caption->setMinimumScaleFactor(0.5);
    editor->setLeftView(caption);
    view()->addSubview(editor);
    editor_ = editor;

    auto line = std::make_shared<UIImageView>(CGRectMake(0, 50, width, 0.5));
    line->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    line->setBackgroundColor(UIColor::colorWithWhite(216 / 255.0, 1));
    view()->addSubview(line);

    saveItem_ = UIBarButtonItem::itemWithTitle(
        "保存", UIBarButtonItemStyle::Plain,
        KQWhileAlive(this, [](const auto& self, UIBarButtonItem&) { self->doSave(); }));
    navigationItem()->setRightBarButtonItem(saveItem_);
}

void MCDishFieldEditVC::doSave() {
    auto editor = editor_.lock();
    if (!finishEditHandler || !editor || !saveItem_) return;
    // The handler may pop (and so release) this screen.
    auto keep = shared_from_this();
    // Local copies, so the handler may replace finishEditHandler or drop the item while it is
    // still running.
    auto item = saveItem_;
    auto handler = finishEditHandler;
    handler(*this, editor->textField()->text(), *item);
}
