/*
 * Builds a table cell whose button carries the store name and whose check image starts hidden.
 * creatCell() supplies a reused or new cell with the name set, and the data source then sets the
 * delegate and the check mark. A touch on the button runs selectCompany(), which passes the cell
 * itself to the delegate so that the receiver can look up its row.
 */
#include "Classes/core/MCCompanySelectCell.h"

#include "Platform/UIKit/UIBezierPath.h"

namespace {
} // namespace

MCCompanySelectCell::MCCompanySelectCell(const std::string& reuseIdentifier)
    : MCBaseCell(UITableViewCellStyle::Default, reuseIdentifier) {
    setBackgroundColor(rgb(240, 240, 240));
    contentView()->setBackgroundColor(rgb(240, 240, 240));
    setSelectionStyle(UITableViewCellSelectionStyle::None);

    companyButton_ = UIButton::buttonWithType(UIButtonType::System);
    companyButton_->setBackgroundColor(UIColor::whiteColor());
    companyButton_->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    companyButton_->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    const auto& layer = companyButton_->layer();
    layer->setCornerRadius(1);
    layer->setBorderWidth(1);
    layer->setBorderColor(rgb(250, 250, 250));
    layer->setShadowColor(UIColor::grayColor());
    layer->setShadowOffset(CGSizeMake(2, 2));
    layer->setShadowOpacity(0.4);
    // The cell owns the button, so the action captures a plain this rather than a shared pointer,
    // which would form a cycle.
    companyButton_->addAction([this](UIControl&) { selectCompany(); }, UIControlEventTouchUpInside);
    contentView()->addSubview(companyButton_);

    checkedImage_ = std::make_shared<UIImageView>(UIImage::imageNamed("use_limit_checked"));
    checkedImage_->setHidden(true);
    contentView()->addSubview(checkedImage_);
}

std::shared_ptr<MCCompanySelectCell> MCCompanySelectCell::creatCell(UITableView& tableView,
                                                                   const std::string& companyName) {
    auto cell = std::dynamic_pointer_cast<MCCompanySelectCell>(
        tableView.dequeueReusableCellWithIdentifier(kMCCompanySelectCellIdentifier));
    if (!cell) cell = std::make_shared<MCCompanySelectCell>(kMCCompanySelectCellIdentifier);
    // Only the title is renewed here. A reused cell still has the delegate and check mark of its
    // former row, so the caller must set both.
    cell->companyButton_->setTitle(companyName, UIControlStateNormal);
    return cell;
}

void MCCompanySelectCell::selectCompany() {
    // The delegate is held weakly; once it is gone, a touch does nothing.
    if (auto d = delegate.lock()) d->didSelectCompanyButtonAtUITableViewCell(*this);
}

void MCCompanySelectCell::layoutSubviews() {
    MCBaseCell::layoutSubviews();
    const CGRect bounds = contentView()->bounds();
    // In a content view of 320 by 68 the button is 260 wide and starts at x 30, y 4.
    const CGRect button = CGRectMake(kButtonInset, (bounds.size.height - kButtonHeight) / 2,
                                     bounds.size.width - 2 * kButtonInset, kButtonHeight);
    companyButton_->setFrame(button);
    // The check mark: at its own size, centred on the button's height, its
    // right edge 10 points beyond the button's.
    CGSize size = checkedImage_->image() ? checkedImage_->image()->size() : CGSizeMake(0, 0);
    // With that 260-point button and a 20-point image, x is 30 + 260 + 10 - 20 = 280, so the mark
    // lies half over the button's right edge. Without an image the frame has no size.
    checkedImage_->setFrame(CGRectMake(button.origin.x + button.size.width + 10 - size.width,
                                       button.origin.y + (kButtonHeight - size.height) / 2, size.width, size.height));
}
