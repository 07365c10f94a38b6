/*
 * Shows one coupon verification as a settings-style table. viewDidLoad runs setup once, which
 * reads data, builds the table header and fills two setting groups, so data has to be set before
 * the view loads. The base class turns the groups into cells, while the overrides here adjust the
 * row height and the separator. The group order matters, because heightForRowAtIndexPath finds the
 * phone row by its position.
 */
#include "Classes/report/MCTodaySummaryCheckDetailVC.h"

#include "Classes/kits/MCFigure.h"

#include "Classes/coupon/MCCouponQueryResultBean.h"
#include "Classes/kits/KTSettingLabelItem.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIScreen.h"

#include <algorithm>
#include <limits>

void MCTodaySummaryCheckDetailVC::viewDidLoad() {
    KTBaseSettingVC::viewDidLoad();
    setTitle(std::string("验券详情"));
    setup();
}

// Kinds 1 to 4 have a marker each; any other number, 0 included, falls back to the no-type marker.
std::string MCTodaySummaryCheckDetailVC::markerOfCouponType(NSInteger couponType) {
    switch (couponType) {
    case 1: return "return_right_marker";
    case 2: return "discount_marker";
    case 3: return "entity_maker";
    case 4: return "prize_marker";
    default: return "no_type_marker";
    }
}

void MCTodaySummaryCheckDetailVC::setup() {
    const MCVerifyCouponRecordInfoSummaryDetail none;
    // With no data the screen is built from an empty record instead. The reference copies nothing,
    // so none must live as long as d does.
    const auto& d = data ? *data : none;
    const double width = UIScreen::mainScreen().bounds().size.width;
    const auto grey = UIColor::colorWithWhite(0, 0.56);
    auto table = tableView();
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::SingleLine);

    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, 44));
    // The label's 43.5 and the 0.5 line drawn below it fill the header's 44.
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, width, 43.5));
    label->setBackgroundColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    NSTextAttributes desk, count;
    desk.font = UIFont::boldSystemFontOfSize(25);
    desk.foregroundColor = grey;
    count.font = UIFont::systemFontOfSize(15);
    count.foregroundColor = grey;
    // One attributed string carries two styles: the desk number in bold 25, then the coupon count
    // in plain 15. A missing desk number leaves just the two blanks in front of the count.
    auto text = NSAttributedString::make(d.deskNo.value_or("") + "  ", desk);
    text->appendString("共使用" + figureText(d.couponCount) + "张券", count);
    label->setAttributedText(text);
    header->addSubview(label);
    auto line = std::make_shared<UIView>(CGRectMake(0, 43.5, width, 0.5));
    line->setBackgroundColor(UIColor::colorWithRed(214 / 255.0, 214 / 255.0, 214 / 255.0, 1));
    header->addSubview(line);
    table->setTableHeaderView(header);
    headerLabel_ = label;

    // Emptied first, so that running setup again replaces the groups instead of adding to them.
    settingGroups().clear();
    auto coupons = std::make_shared<KTSettingGroup>();
    for (const auto& c : d.couponDesc.value_or(std::vector<std::shared_ptr<MCSummaryDetailCouponDesc>>{})) {
        if (!c) continue;
        // A coupon without a name of its own shows its kind's name.
        const std::string title = c->title.value_or("");
        auto item = KTSettingLabelItem::itemWithIcon(
            markerOfCouponType(c->couponType), title.empty() ? MCCouponKindName(std::to_string(c->couponType)) : title);
        item->labelText = "x" + figureText(c->count);
        item->titleFont = item->labelFont = UIFont::boldSystemFontOfSize(15);
        item->titleColor = item->labelTextColor = grey;
        item->labelTextAligment = NSTextAlignment::Right;
        coupons->settingItems.push_back(item);
    }
    // Pushed even when it has no rows, which keeps the phone and time group at section 1.
    settingGroups().push_back(coupons);

    auto more = std::make_shared<KTSettingGroup>();
    // The text opens with a blank line and every number ends its own line, so two numbers take a
    // line each with blank space above and below. Empty numbers are skipped.
    std::string phones = " \r\n ";
    for (const auto& p : d.phoneList.value_or(std::vector<std::string>{}))
        if (!p.empty()) phones += " " + p + "\r\n ";
    NSTextAttributes small;
    small.font = UIFont::systemFontOfSize(13);
    // Measured at the label's width of 150 with no limit on height, and never lower than an
    // ordinary row of 44. The font must match the one given to phoneItem below, or the height
    // would not fit the text.
    phoneLabelHeight = std::max(
        44.0, kt_sizeWithMaxSize(phones, CGSizeMake(150, std::numeric_limits<double>::max()), small).height);
    auto phoneItem = KTSettingLabelItem::itemWithTitle("顾客手机号码");
    phoneItem->labelText = phones;
    phoneItem->labelLineNumber = 0;
    // The same 150 as in the measurement, so lines wrap where the height assumed they would.
    phoneItem->labelFrame = CGRectMake(0, 0, 150, phoneLabelHeight);
    auto timeItem = KTSettingLabelItem::itemWithTitle("验券时间");
    const std::string useTime = d.useTime().value_or("");
    // Cutting at the last colon drops the seconds: "2016-05-12 12:30:45" shows as "2016-05-12
    // 12:30". A text without a colon is shown whole.
    const auto colon = useTime.rfind(':');
    timeItem->labelText = colon == std::string::npos ? useTime : useTime.substr(0, colon);
    for (const auto& item : {phoneItem, timeItem}) {
        item->titleFont = item->labelFont = UIFont::systemFontOfSize(13);
        item->titleColor = item->labelTextColor = grey;
        item->labelTextAligment = NSTextAlignment::Right;
        more->settingItems.push_back(item);
    }
    settingGroups().push_back(more);
    table->reloadData();
}

std::optional<double> MCTodaySummaryCheckDetailVC::heightForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    return indexPath.section == 1 && indexPath.row == 0 ? phoneLabelHeight : 44.0;
}

std::shared_ptr<UITableViewCell> MCTodaySummaryCheckDetailVC::cellForRowAtIndexPath(UITableView& tableView,
                                                                                  const NSIndexPath& indexPath) {
    auto cell = KTBaseSettingVC::cellForRowAtIndexPath(tableView, indexPath);
    // The pointer form of dynamic_cast gives null for a cell of another class, which is then
    // returned unchanged.
    if (auto* setting = dynamic_cast<KTSettingCell*>(cell.get())) setting->separatorLineType = 0;
    return cell;
}
