/*
 * Wraps the row picker in a full-screen pop-up. popView builds the pair and installs the slide
 * animation; afterwards the sheet hands a selection down to the picker and passes the confirmed
 * text up to its own delegate. The rows are set on picker() directly.
 */
#include "Classes/print/MCPrinterPrinterPopView.h"

#include "Platform/UIKit/UIScreen.h"

std::shared_ptr<MCPrinterPrinterPopView> MCPrinterPrinterPopView::popView() {
    auto picker = MCPrinterPrinterRowPicker::printNumberPickView();
    auto pop = std::make_shared<MCPrinterPrinterPopView>();
    pop->initWithContentView(picker);
    pop->setBackgroundColor(UIColor::colorWithWhite(0, 0.6));
    pop->setFrame(UIScreen::mainScreen().bounds());
    // Below the bottom edge before showing and while hiding; in place once
    // shown and after hiding.
    pop->setContentViewAnimation([](int stage, UIView* content, const CGRect&) {
        if (!content) return;
        if (stage == 0 || stage == 4)
            content->setTransform(CGAffineTransformMakeTranslation(0, content->bounds().size.height));
        else if (stage == 1 || stage == 5)
            content->setTransform(CGAffineTransformIdentity);
    });
    return pop;
}

MCPrinterPrinterRowPicker* MCPrinterPrinterPopView::picker() const {
    return dynamic_cast<MCPrinterPrinterRowPicker*>(contentView().get());
}

void MCPrinterPrinterPopView::setFrame(const CGRect& frame) {
    KQPopupView::setFrame(frame);
    auto content = contentView();
    if (!content) return;
    const double h = content->bounds().size.height;
    // Centre and bounds are set instead of the frame, which UIKit leaves undefined while the slide
    // transform is on. In a 667-point-high pop-up a 260-point sheet gets its centre at 537 and
    // spans 407 to 667.
    content->setCenter(CGPointMake(frame.size.width / 2, frame.size.height - h / 2));
    content->setBounds(CGRectMake(0, 0, frame.size.width, h));
}

void MCPrinterPrinterPopView::setDelegate(MCPrinterPrinterRowPickerDelegate* d) {
    delegate_ = d;
    // The sheet makes itself the picker's delegate here; before this call no confirmed text
    // reaches it.
    if (auto* p = picker()) p->setDelegate(this);
}

void MCPrinterPrinterPopView::setSelectedIndex(NSInteger index) {
    selectedIndex_ = index;
    // The picker turns its wheel only for an index within its rows, so the rows have to be set
    // first.
    if (auto* p = picker()) p->setSelecedIndex(index);
}

void MCPrinterPrinterPopView::printerPrinterRowPicker(MCPrinterPrinterRowPicker& picker, const std::string& didCheck) {
    if (delegate_) delegate_->printerPrinterRowPicker(picker, didCheck);
}
