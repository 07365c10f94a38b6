/*
 * Fills one row from an already computed layout: the constructor adds the labels, and setDataFrame
 * gives them the record's texts and the frame's rectangles, leaving the shared parts to showFrame.
 */
#include "Classes/coupon/MCReturnRecordCell.h"

#include "Platform/Foundation/Json.h"

MCReturnRecordCell::MCReturnRecordCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : MCCouponRecordCell(style, reuseIdentifier) {
    phone_ = addLabel();
    time_ = addLabel();
    cost_ = addLabel(12);
    addContentAndLine();
}

std::shared_ptr<MCReturnRecordCell> MCReturnRecordCell::cellWithTabelView(UITableView& tableView) {
    return dequeue<MCReturnRecordCell>(tableView);
}

void MCReturnRecordCell::setDataFrame(const std::shared_ptr<MCReturnRecordFrame>& dataFrame) {
    dataFrame_ = dataFrame;
    if (!dataFrame) return;
    const auto& info = dataFrame->info();
    if (UILabel* l = phone()) {
        l->setText(info ? info->linkmanTel : std::nullopt);
        l->setFrame(dataFrame->phoneF());
    }
    if (UILabel* l = cost()) {
        // The stored text is shown uncut, so "35.5" stays "35.5" here while the day's total counts
        // it as 35.
        l->setText("消费: ￥" + (info ? info->consumeCount.value_or("") : std::string()));
        l->setFrame(dataFrame->costF());
    }
    showFrame(*dataFrame);
}
