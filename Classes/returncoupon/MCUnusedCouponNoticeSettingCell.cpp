/*
 * Builds one table row, a boxed title with a tick over the box's right end, and fills it from a
 * choice object. The constructor creates both subviews once; cellWithTableView hands out a reused
 * row or a new one, setData writes the choice into it, and layoutSubviews places the views from
 * the current width. The content view keeps the subviews alive, while the cell holds them only by
 * weak pointers.
 */
#include "Classes/returncoupon/MCUnusedCouponNoticeSettingCell.h"

#include "Classes/kits/KQContentPaddingLabel.h"

namespace {
// The title's room inside its box: off the box's left edge, and clear of the
// tick over the box's right end.
constexpr double kTitleInset = 12;
constexpr double kTickWidth = 40;
} // namespace

MCUnusedCouponNoticeSettingCell::MCUnusedCouponNoticeSettingCell(UITableViewCellStyle style,
                                                                 const std::string& reuseIdentifier)
    : UITableViewCell(style, reuseIdentifier) {
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    auto title = std::make_shared<KQContentPaddingLabel>();
    // The right inset comes to 50, the tick's 40 plus a gap of 10, so a long title stops short of
    // the tick.
    title->setContentInsets(UIEdgeInsets{0, kTitleInset, 0, kTickWidth + 10});
    title->setFont(UIFont::systemFontOfSize(15));
    title->setTextColor(UIColor::colorWithWhite(0, 0.95));
    title->setBackgroundColor(UIColor::whiteColor());
    title->layer()->setCornerRadius(1);
    title->layer()->setBorderWidth(1);
    title->layer()->setBorderColor(UIColor::colorWithRed(250 / 255.0, 250 / 255.0, 250 / 255.0, 1));
    title->layer()->setShadowColor(UIColor::grayColor());
    title->layer()->setShadowOffset(CGSizeMake(1, 1));
    title->layer()->setShadowOpacity(0.5);
    contentView()->addSubview(title);
    titleLabel_ = title;
    auto check = std::make_shared<UIImageView>(UIImage::imageNamed("green_selected"));
    check->setContentMode(UIViewContentMode::Center);
    contentView()->addSubview(check);
    selectedImage_ = check;
}

std::shared_ptr<MCUnusedCouponNoticeSettingCell> MCUnusedCouponNoticeSettingCell::cellWithTableView(
    UITableView& tableView) {
    // The cast gives null for an empty queue as well as for a row of another class, so both cases
    // fall through to a new row.
    if (auto cell = std::dynamic_pointer_cast<MCUnusedCouponNoticeSettingCell>(
            tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier)))
        return cell;
    return std::make_shared<MCUnusedCouponNoticeSettingCell>(UITableViewCellStyle::Default, kReuseIdentifier);
}

// Title and tick are both written on every call, because a reused row still shows its former
// choice. Null data gives an empty title and no tick.
void MCUnusedCouponNoticeSettingCell::setData(const std::shared_ptr<MCUnusedCouponNoticeSettingCellData>& data) {
    data_ = data;
    titleLabel()->setText(data ? data->title : std::string());
    selectedImage()->setHidden(!(data && data->selected));
}

void MCUnusedCouponNoticeSettingCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    const double w = contentView()->bounds().size.width;
    // Box and tick share the right edge w - 30: at a width of 320 the box spans 30 to 290 and the
    // tick 250 to 290.
    titleLabel()->setFrame(CGRectMake(30, 5, w - 60, kHeight - 10));
    selectedImage()->setFrame(CGRectMake(w - 30 - kTickWidth, 5, kTickWidth, kHeight - 10));
}
