#pragma once
// A table section header or footer with a title at the left and a subtitle
// at the right (at its natural width), both grey 14-point text, kept
// titleLabelPadding from the edges and from each other.

#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UITableView.h"
#include "Platform/UIKit/UITableViewCell.h"

#include <functional>

inline const char* const kMCSimpleTableViewHeaderFooterViewIdentifier = "MCSimpleTableViewHeaderFooterView";

class MCSimpleTableViewHeaderFooterView : public UITableViewHeaderFooterView {
public:
    explicit MCSimpleTableViewHeaderFooterView(const std::string& reuseIdentifier);

    // A reused view of the table, or a new one of class T; the block runs
    // only for a new view (configuration once per view).
    template <class T = MCSimpleTableViewHeaderFooterView>
    static std::shared_ptr<T> headerFooterWithTableView(UITableView& tableView,
                                                        const std::function<void(T&)>& config = {}) {
        auto reused = std::dynamic_pointer_cast<T>(
            tableView.dequeueReusableHeaderFooterViewWithIdentifier(kMCSimpleTableViewHeaderFooterViewIdentifier));
        if (reused) return reused;
        auto made = std::make_shared<T>(kMCSimpleTableViewHeaderFooterViewIdentifier);
        if (config) config(*made);
        return made;
    }

    UILabel* titleLabel() const { return titleLabel_.lock().get(); }
    UILabel* subTitleLabel() const { return subTitleLabel_.lock().get(); }
    double titleLabelPadding() const { return titleLabelPadding_; }
    void setTitleLabelPadding(double p) { titleLabelPadding_ = p; }

    void layoutSubviews() override;
    std::string className() const override { return "MCSimpleTableViewHeaderFooterView"; }

private:
    std::weak_ptr<UILabel> titleLabel_;
    std::weak_ptr<UILabel> subTitleLabel_;
    double titleLabelPadding_ = 0;
};
