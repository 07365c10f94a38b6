/*
 * Lays out a table row as three equal text columns above a thin separator. The constructor creates
 * the views once, setCellData refills them each time the cell is used, and layoutSubviews sizes
 * them to the current content view.
 */
#include "Classes/report/MCReportHistoryCell.h"

namespace {

std::shared_ptr<UILabel> addLabel(UIView& parent, NSTextAlignment alignment) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFontOfSize(14));
    label->setTextColor(UIColor::colorWithWhite(0, 0.8));
    label->setTextAlignment(alignment);
    parent.addSubview(label);
    return label;
}

} // namespace

MCReportHistoryCell::MCReportHistoryCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    UIView& parent = *contentView();
    dateLabel_ = addLabel(parent, NSTextAlignment::Left);
    infoLabel1_ = addLabel(parent, NSTextAlignment::Center);
    infoLabel2_ = addLabel(parent, NSTextAlignment::Right);
    auto line = std::make_shared<UIView>();
    line->setBackgroundColor(UIColor::colorWithRed(230 / 255.0, 230 / 255.0, 230 / 255.0, 1));
    parent.addSubview(line);
    line_ = line;
    setSelectionStyle(UITableViewCellSelectionStyle::None);
}

std::shared_ptr<MCReportHistoryCell> MCReportHistoryCell::cellWithTableView(UITableView& tableView) {
    // The cast fails for an empty reuse queue as well as for a cell of another type; both cases
    // fall through to a new cell.
    if (auto cell =
            std::dynamic_pointer_cast<MCReportHistoryCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return std::make_shared<MCReportHistoryCell>(UITableViewCellStyle::Default, kReuseIdentifier);
}

void MCReportHistoryCell::setCellData(const std::shared_ptr<MCReportHistoryCellData>& data) {
    cellData_ = data;
    // Null data clears the texts, so a reused cell does not keep showing its previous row.
    dateLabel()->setText(data ? data->dateTime : std::string());
    infoLabel1()->setText(data ? data->infoMsg1 : std::string());
    infoLabel2()->setText(data ? data->infoMsg2 : std::string());
}

void MCReportHistoryCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const CGRect b = contentView()->bounds();
    const double w = b.size.width, h = b.size.height;
    // Margins of 15 are taken off first: a width of 330 gives columns of 100 starting at 15, 115
    // and 215.
    const double third = (w - 30) / 3;
    dateLabel()->setFrame(CGRectMake(15, 0, third, h));
    infoLabel1()->setFrame(CGRectMake(15 + third, 0, third, h));
    infoLabel2()->setFrame(CGRectMake(15 + 2 * third, 0, third, h));
    if (auto line = line_.lock()) line->setFrame(CGRectMake(0, h - 0.5, w, 0.5));
}
