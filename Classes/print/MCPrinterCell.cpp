/*
 * Builds and fills the table row for one printer. cellWithTable reuses or makes a row and fixes
 * the width of its tick column, setData stores the record and shows its name and tick, and
 * layoutSubviews places both views from that width.
 */
#include "Classes/print/MCPrinterCell.h"

#include "Classes/print/MCPrintManager.h"
#include "Platform/UIKit/UIImage.h"

namespace {
constexpr const char* kPrinterCellId = "MCPrinterCell";
}

std::shared_ptr<MCPrinterCell> MCPrinterCell::cellWithTable(UITableView& table, bool hasCheckBox) {
    auto cell = std::dynamic_pointer_cast<MCPrinterCell>(table.dequeueReusableCellWithIdentifier(kPrinterCellId));
    if (!cell) cell = std::make_shared<MCPrinterCell>();
    // Set on reused rows too, which may still carry the width of an earlier use.
    cell->checkBoxWidth_ = hasCheckBox ? 43.5 : 0;
    cell->setNeedsLayout();
    return cell;
}

MCPrinterCell::MCPrinterCell() : UITableViewCell(UITableViewCellStyle::Default, kPrinterCellId) {
    auto box = UIButton::buttonWithType(UIButtonType::Custom);
    box->setImage(UIImage::imageNamed("green_normal"), UIControlStateNormal);
    box->setImage(UIImage::imageNamed("green_selected"), UIControlStateSelected);
    box->setUserInteractionEnabled(false);
    // Without clipping, the tick image could still show at column width 0.
    box->setClipsToBounds(true);
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(UIColor::colorWithWhite(0, 0.95));
    contentView()->addSubview(box);
    contentView()->addSubview(label);
    checkBox_ = box;
    deviceNameLabel_ = label;
    setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
}

void MCPrinterCell::setData(const std::shared_ptr<MCPrinterCellData>& data) {
    data_ = data;
    // Null data or a missing connection clears the name a reused row still shows.
    std::string name;
    if (data && data->connection)
        name = MCPrintManager::sharedInstance()->adjustedConnectionName(*data->connection).value_or("");
    deviceNameLabel()->setText(name);
    checkBox()->setSelected(data && data->checked);
}

void MCPrinterCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    checkBox()->setFrame(CGRectMake(0, 0, checkBoxWidth_, b.size.height));
    // With a 300-point content view and a tick column of 43.5, the label runs from 58.5 to 290,
    // leaving 10 points on the right.
    deviceNameLabel()->setFrame(CGRectMake(checkBoxWidth_ + 15, 0, b.size.width - checkBoxWidth_ - 25, b.size.height));
}
