#pragma once
// One order of today: the desk and the time on the first line, the diner's
// phone and the order's fee ("+12.34") on the second.

#include "Classes/report/MCSummaryDetailOrderRecordInfo.h"
#include "Classes/report/MCTodaySummaryCell.h"

#include <memory>

class MCTodayOrderCell : public MCTodaySummaryCell {
public:
    static constexpr const char* kReuseIdentifier = "MCTodayOrderCell";
    static constexpr double kRowHeight = 64;

    MCTodayOrderCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    std::weak_ptr<UILabel> deskNoLabel, timeLabel, amountLabel, phoneLabel;
    const std::shared_ptr<MCSummaryDetailOrderRecordInfo>& data() const { return data_; }
    void setData(const std::shared_ptr<MCSummaryDetailOrderRecordInfo>& data);

    void layoutSubviews() override;
    std::string className() const override { return "MCTodayOrderCell"; }

private:
    std::shared_ptr<MCSummaryDetailOrderRecordInfo> data_;
};
