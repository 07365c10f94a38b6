#pragma once
// The cell of the settings table (value-1 style: main text left, detail
// right). It draws its own hairlines: a top line on the first row of a
// section and a bottom line by separatorLineType (0 none, and no top line
// either; 1 from the main text's left edge, full width on the last row of a
// section; 2 full width), 0.3 points thick, one point above the bottom. A
// touched row shows no highlight. The accessory follows the item's kind.

#include "Classes/kits/KTSettingItem.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"
#include "Platform/UIKit/UISwitch.h"
#include "Platform/UIKit/UITableView.h"

#include <memory>

class KTSettingCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "settingCell";
    // A reused cell of the table, or a new one.
    static std::shared_ptr<KTSettingCell> cellWithTableView(UITableView& tableView);

    KTSettingCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    const std::shared_ptr<KTSettingItem>& item() const { return item_; }
    void setItem(const std::shared_ptr<KTSettingItem>& item);
    bool isFirstRow() const { return firstRow_; }
    void setFirstRow(bool first);
    bool isLastRow() const { return lastRow_; }
    void setLastRow(bool last);
    int separatorLineType = 0;
    UIColorPtr separatorLineColor() const { return separatorLineColor_; }
    void setSeparatorLineColor(const UIColorPtr& color);
    UIView* underDivider() const { return underDivider_.lock().get(); }
    UIView* topDivider() const { return topDivider_.lock().get(); }

    // The accessories, made on first use and kept.
    const std::shared_ptr<UIImageView>& arrowView();
    const std::shared_ptr<UISwitch>& swithView();
    const std::shared_ptr<UILabel>& labelView();

    void setHighlighted(bool highlighted, bool animated) override;
    void switchValueChange(UISwitch& sender);
    // Widens the frame by 10 points a side on system version 7.0 (not 7.1
    // and later).
    void setFrame(const CGRect& frame) override;
    void layoutSubviews() override;
    std::string className() const override { return "KTSettingCell"; }

private:
    void setupData();
    void setupRightContent();

    std::shared_ptr<KTSettingItem> item_;
    bool firstRow_ = false;
    bool lastRow_ = false;
    UIColorPtr separatorLineColor_;
    std::weak_ptr<UIView> underDivider_, topDivider_;
    std::shared_ptr<UIImageView> arrowView_;
    std::shared_ptr<UISwitch> swithView_;
    std::shared_ptr<UILabel> labelView_;
};
