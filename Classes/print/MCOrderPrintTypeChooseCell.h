/*
 * Declares a table row that exposes its label for the list to fill.
 */
#pragma once
// A row of the reprint choice: one centred text.

#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>

inline constexpr const char* kMCOrderPrintTypeChooseCellIdentifier = "MCOrderPrintTypeChooseCell";

class MCOrderPrintTypeChooseCell : public UITableViewCell {
public:
    MCOrderPrintTypeChooseCell();
    UILabel* contentLabel() const { return contentLabel_.lock().get(); }
    void layoutSubviews() override;
    std::string className() const override { return "MCOrderPrintTypeChooseCell"; }

private:
    // Weak because the content view holds the label as its subview; contentLabel() gives null once
    // the label is gone.
    std::weak_ptr<UILabel> contentLabel_;
};
