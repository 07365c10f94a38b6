#pragma once
// A row of the store information: a grey title on the left and an editable
// text field after it. Each typed change goes to onTextChanged, so the
// screen keeps the values in its own model.

#include "Classes/core/MCBaseCell.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITextField.h"

#include <functional>
#include <memory>
#include <string>

class MCCompanyInfoCell : public MCBaseCell {
public:
    MCCompanyInfoCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    std::shared_ptr<UILabel> myTitleLabel;
    std::shared_ptr<UITextField> mySubTextField;
    // Called with the field's text after each change made by typing.
    std::function<void(const std::string& text)> onTextChanged;

    void layoutSubviews() override;
    std::string className() const override { return "MCCompanyInfoCell"; }
};
