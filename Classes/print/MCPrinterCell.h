#pragma once
// A connected printer in the role printer screen: its name (alias, else its
// own name) and a tick, set when it serves the screen's role. The tick
// column is shown only when the list has two or more printers.

#include "Classes/print/KQBLEConnection.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <memory>

class MCPrinterCellData {
public:
    std::shared_ptr<KQBLEConnection> connection;
    bool checked = false;
};

class MCPrinterCell : public UITableViewCell {
public:
    static std::shared_ptr<MCPrinterCell> cellWithTable(UITableView& table, bool hasCheckBox);
    MCPrinterCell();

    const std::shared_ptr<MCPrinterCellData>& data() const { return data_; }
    void setData(const std::shared_ptr<MCPrinterCellData>& data);

    UILabel* deviceNameLabel() const { return deviceNameLabel_.lock().get(); }
    UIButton* checkBox() const { return checkBox_.lock().get(); }
    double checkBoxWidth() const { return checkBoxWidth_; }

    void layoutSubviews() override;
    std::string className() const override { return "MCPrinterCell"; }

private:
    std::weak_ptr<UILabel> deviceNameLabel_;
    std::weak_ptr<UIButton> checkBox_;
    double checkBoxWidth_ = 0;
    std::shared_ptr<MCPrinterCellData> data_;
};
