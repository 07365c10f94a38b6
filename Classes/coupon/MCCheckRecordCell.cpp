/*
 * Fills a reusable row from a precomputed frame object, which supplies both the record's texts and
 * the label positions. The labels are held weakly, so they live only as long as something else,
 * such as the view tree, owns them.
 */
#include "Classes/coupon/MCCheckRecordCell.h"

MCCheckRecordCell::MCCheckRecordCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : MCCouponRecordCell(style, reuseIdentifier) {
    desk_ = addLabel();
    phone_ = addLabel();
    time_ = addLabel();
    addContentAndLine();
}

std::shared_ptr<MCCheckRecordCell> MCCheckRecordCell::cellWithTabelView(UITableView& tableView) {
    return dequeue<MCCheckRecordCell>(tableView);
}

void MCCheckRecordCell::setDataFrame(const std::shared_ptr<MCCheckRecordFrame>& dataFrame) {
    dataFrame_ = dataFrame;
    if (!dataFrame || !dataFrame->info()) return;
    const auto& info = *dataFrame->info();
    const std::string phone = info.phone.value_or("");
    const std::size_t diners = info.phoneList ? info.phoneList->size() : 0;
    if (info.deskNo && !info.deskNo->empty()) {
        desk()->setText(*info.deskNo);
        phone_.lock()->setText(diners >= 2 ? phone + "等" + std::to_string(diners) + "位顾客" : phone);
        phone_.lock()->setFrame(dataFrame->phoneF());
    } else {
        desk()->setText(phone);
        // A reused row may still show the phone of an earlier record with a desk, so text and
        // frame are both cleared.
        phone_.lock()->setText(std::string());
        phone_.lock()->setFrame(CGRectZero);
    }
    desk()->setFrame(dataFrame->deskF());
    showFrame(*dataFrame);
}
