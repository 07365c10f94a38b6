/*
 * Sets the magnifier and clear button up once, at construction, and defines the one rectangle
 * shared by text, editing and placeholder.
 */
#include "Classes/kits/KQSearchTextField.h"

#include "Platform/UIKit/UIImageView.h"

KQSearchTextField::KQSearchTextField(const CGRect& frame) : UITextField(frame) { setupView(); }

void KQSearchTextField::setupView() {
    auto magnifier = std::make_shared<UIImageView>(UIImage::imageNamed("search"));
    magnifier->setContentMode(UIViewContentMode::Center);
    setLeftView(magnifier);
    setLeftViewMode(UITextFieldViewMode::Always);
    setClearButtonMode(UITextFieldViewMode::WhileEditing);
}

CGRect KQSearchTextField::textRectForBounds(const CGRect& bounds) const {
    // 35 points left plus 5 right make 40: a 200-point field has text from 35 to 195.
    return CGRectMake(35, 0, bounds.size.width - 40, bounds.size.height);
}
