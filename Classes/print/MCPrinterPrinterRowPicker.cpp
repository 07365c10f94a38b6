/*
 * Lays out a title, a wheel between two captions and a confirm button, and feeds the wheel from a
 * list of texts. The view is the wheel's data source and delegate, so row count, row views and the
 * confirmed text all come from dataSource_. Rows have to be set before a selection, and a delegate
 * before a confirm has any effect. The subviews are kept alive by the view tree, while the fields
 * only refer to them weakly.
 */
#include "Classes/print/MCPrinterPrinterRowPicker.h"

#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIScreen.h"

namespace {
constexpr double kTopHeight = 44;
constexpr double kButtonHeight = 44;
} // namespace

MCPrinterPrinterRowPicker::MCPrinterPrinterRowPicker(const CGRect& frame) : UIView(frame) {}

std::shared_ptr<MCPrinterPrinterRowPicker> MCPrinterPrinterRowPicker::printNumberPickView() {
    const double width = UIScreen::mainScreen().bounds().size.width;
    auto picker = std::make_shared<MCPrinterPrinterRowPicker>(CGRectMake(0, 0, width, kHeight));
    // topLine() and underLine() return null until build() has added the lines, so it runs before
    // the loop below.
    picker->build();
    for (UIImageView* line : {picker->topLine(), picker->underLine()}) {
        line->layer()->setCornerRadius(2);
        line->layer()->setMasksToBounds(true);
    }
    return picker;
}

void MCPrinterPrinterRowPicker::build() {
    setBackgroundColor(UIColor::whiteColor());
    const double width = bounds().size.width;

    auto wrapper = std::make_shared<UIView>(CGRectMake(0, 0, width, kTopHeight));
    auto top = std::make_shared<UILabel>(CGRectMake(15, 0, width - 30, kTopHeight));
    top->setFont(UIFont::systemFontOfSize(15));
    top->setTextColor(UIColor::colorWithWhite(0, 0.95));
    top->setTextAlignment(NSTextAlignment::Center);
    top->setText(std::string("小票打印联数"));
    wrapper->addSubview(top);
    addSubview(wrapper);
    topLabelWrapper_ = wrapper;
    topLabel_ = top;

    const double wheelTop = kTopHeight;
    // The wheel takes what title and button leave: 260 - 44 - 44 = 172 points.
    const double wheelHeight = kHeight - kTopHeight - kButtonHeight;
    auto wheel = std::make_shared<UIPickerView>(CGRectMake(width / 2 - 60, wheelTop, 120, wheelHeight));
    wheel->setDataSource(static_cast<UIPickerViewDataSource*>(this));
    wheel->setDelegate(static_cast<UIPickerViewDelegate*>(this));
    addSubview(wheel);
    numberPicker_ = wheel;

    // A third of the wheel, about 57.3 points, matching pickerViewRowHeightForComponent. The
    // captions sit at the height of the middle row, which is the selected one, so both divisions
    // must change together.
    const double rowHeight = wheelHeight / 3;
    auto left = std::make_shared<UILabel>(CGRectMake(0, wheelTop + rowHeight, width / 2 - 60, rowHeight));
    left->setText(std::string("每单打印"));
    left->setTextAlignment(NSTextAlignment::Right);
    auto right = std::make_shared<UILabel>(CGRectMake(width / 2 + 60, wheelTop + rowHeight, width / 2 - 60, rowHeight));
    right->setText(std::string("联"));
    for (const auto& l : {left, right}) {
        l->setFont(UIFont::systemFontOfSize(15));
        l->setTextColor(UIColor::colorWithWhite(0, 0.56));
        addSubview(l);
    }
    leftLabel_ = left;
    rightLabel_ = right;

    auto topLine = std::make_shared<UIImageView>(CGRectMake(width / 2 - 60, wheelTop + rowHeight, 120, 2));
    // Shifted up by its own thickness of 2, so that both lines lie inside the middle row: the
    // upper one starts at its top edge, this one ends at its bottom edge.
    auto underLine = std::make_shared<UIImageView>(CGRectMake(width / 2 - 60, wheelTop + 2 * rowHeight - 2, 120, 2));
    for (const auto& l : {topLine, underLine}) {
        l->setBackgroundColor(rgb(50, 177, 108));
        addSubview(l);
    }
    topLine_ = topLine;
    underLine_ = underLine;

    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setFrame(CGRectMake(0, kHeight - kButtonHeight, width, kButtonHeight));
    button->setBackgroundColor(rgb(50, 177, 108));
    button->setTitle(std::string("确定"), UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->addAction([this](UIControl&) { confirm(); }, UIControlEventTouchUpInside);
    addSubview(button);
    confirmBtn_ = button;
}

void MCPrinterPrinterRowPicker::setDataSource(const std::vector<std::string>& rows) {
    dataSource_ = rows;
    // Reloading does not apply selecedIndex_ again; a caller who wants a certain row selects it
    // after setting the rows.
    if (auto wheel = numberPicker_.lock()) wheel->reloadAllComponents();
}

void MCPrinterPrinterRowPicker::setSelecedIndex(NSInteger index) {
    selecedIndex_ = index;
    // An index outside the rows leaves the wheel where it is. With three rows, 0 to 2 move it,
    // while -1 and 3 are merely remembered.
    if (index >= 0 && static_cast<std::size_t>(index) < dataSource_.size())
        if (auto wheel = numberPicker_.lock()) wheel->selectRow(static_cast<int>(index), 0, true);
}

// Reads the row from the wheel, not from selecedIndex_, which may hold an index that names no row.
// Without a delegate, or when the wheel's row has no text (an empty list, for example), nothing is
// reported.
void MCPrinterPrinterRowPicker::confirm() {
    auto wheel = numberPicker_.lock();
    if (!wheel || !delegate_) return;
    const int row = wheel->selectedRowInComponent(0);
    if (row < 0 || static_cast<std::size_t>(row) >= dataSource_.size()) return;
    delegate_->printerPrinterRowPicker(*this, dataSource_[static_cast<std::size_t>(row)]);
}

double MCPrinterPrinterRowPicker::pickerViewRowHeightForComponent(UIPickerView& picker, int) {
    return picker.bounds().size.height / 3;
}

std::shared_ptr<UIView> MCPrinterPrinterRowPicker::pickerViewViewForRow(UIPickerView& picker, int row, int,
                                                                       const std::shared_ptr<UIView>& reusing) {
    // A view handed back by the wheel is used again if it is a label. Its style and text are set
    // anew below either way, so nothing of its former row remains.
    auto label = std::dynamic_pointer_cast<UILabel>(reusing);
    if (!label) label = std::make_shared<UILabel>(CGRectMake(0, 0, picker.bounds().size.width, picker.bounds().size.height / 3));
    label->setFont(UIFont::boldSystemFontOfSize(17));
    label->setTextColor(UIColor::colorWithWhite(0, 0.95));
    label->setTextAlignment(NSTextAlignment::Center);
    // A row outside the list gets an empty label instead of reading past the end.
    label->setText(row >= 0 && static_cast<std::size_t>(row) < dataSource_.size()
                       ? dataSource_[static_cast<std::size_t>(row)]
                       : std::string());
    return label;
}

void MCPrinterPrinterRowPicker::layoutSubviews() {
    // The base layout runs first, then the wheel's current subviews are searched. Parts less than
    // 2 points high count as selection lines; this is repeated at each layout because the wheel
    // may have made new ones.
    UIView::layoutSubviews();
    // The wheel's own thin selection lines are painted over: the two lines of
    // this view mark the selected row.
    if (auto wheel = numberPicker_.lock())
        for (const auto& part : wheel->subviews())
            if (part && part->frame().size.height < 2) part->setBackgroundColor(UIColor::whiteColor());
}
