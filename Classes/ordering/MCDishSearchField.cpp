/*
 * Builds a dish search's text field, installs it as the given screen's title view and returns the
 * same field. Each edit goes from the field to the caller's function, with the screen registered
 * as the target.
 */
#include "Classes/ordering/MCDishSearchField.h"

#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIBarButtonItem.h"
#include "Platform/UIKit/UIScreen.h"

std::shared_ptr<UITextField> MCSetupDishSearchField(UIViewController& screen, std::function<void(UITextField&)> changed) {
    const double screenWidth = UIScreen::mainScreen().bounds().size.width;
    auto field = std::make_shared<UITextField>(CGRectMake(0, 0, screenWidth, 30));
    field->setClearButtonMode(UITextFieldViewMode::WhileEditing);
    field->layer()->setBorderColor(UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1));
    field->layer()->setBorderWidth(0.4);
    field->setBackgroundColor(UIColor::whiteColor());
    field->setTextColor(UIColor::colorWithWhite(0, 0.56));
    auto icon = std::make_shared<UIImageView>(UIImage::imageNamed("search_textfield"));
    icon->setFrame(CGRectMake(0, 0, 30, 30));
    icon->setContentMode(UIViewContentMode::Center);
    field->setLeftView(icon);
    field->setLeftViewMode(UITextFieldViewMode::Always);
    field->setPlaceholder(std::string("输入菜名"));
    // The handler belongs to the field, so it captures a plain pointer. Capturing the shared
    // pointer would make the field own itself and never be freed.
    UITextField* edited = field.get();
    field->addTarget(&screen, [edited, changed = std::move(changed)](UIControl&) {
        // An empty function is allowed; edits then call nothing.
        if (changed) changed(*edited);
    }, UIControlEventEditingChanged);
    screen.navigationItem()->setTitleView(field);
    return field;
}
