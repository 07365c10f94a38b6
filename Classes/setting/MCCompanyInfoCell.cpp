/*
 * Lays out a table row with a title of fixed width and an editable field, and reports each edit
 * through onTextChanged. The constructor sets the sizes once; layoutSubviews then only moves the
 * two views to suit the row.
 */
#include "Classes/setting/MCCompanyInfoCell.h"

#include "Platform/UIKit/UIScreen.h"

MCCompanyInfoCell::MCCompanyInfoCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : MCBaseCell(style, reuseIdentifier) {
    myTitleLabel = std::make_shared<UILabel>(CGRectMake(20, 0, 60, 30));
    myTitleLabel->setTextColor(UIColor::lightGrayColor());
    myTitleLabel->setFont(UIFont::systemFontOfSize(14));
    myTitleLabel->setTextAlignment(NSTextAlignment::Left);
    contentView()->addSubview(myTitleLabel);

    const double width = UIScreen::mainScreen().bounds().size.width;
    // On a screen 320 points wide the field is 210 wide and ends at 310, 10 short of the edge.
    mySubTextField = std::make_shared<UITextField>(CGRectMake(100, 0, width - 110, 25));
    mySubTextField->setTextColor(UIColor::blackColor());
    mySubTextField->setFont(UIFont::systemFontOfSize(14));
    mySubTextField->setTextAlignment(NSTextAlignment::Left);
    mySubTextField->adjustsFontSizeToFitWidth = true;
    // The field lives inside this cell: the cell outlives what the field sends.
    mySubTextField->addAction(
        [this](UIControl& sender) {
            // Looked up at each edit, so the handler may be set or replaced after construction.
            if (onTextChanged) onTextChanged(static_cast<UITextField&>(sender).text());
        },
        UIControlEventEditingChanged);
    contentView()->addSubview(mySubTextField);
}

void MCCompanyInfoCell::layoutSubviews() {
    MCBaseCell::layoutSubviews();
    const double h = contentView()->bounds().size.height;
    CGRect title = myTitleLabel->frame();
    title.origin.y = (h - title.size.height) / 2;
    myTitleLabel->setFrame(title);
    CGRect field = mySubTextField->frame();
    // With the initial title this is 20 + 60 + 20 = 100, the constructor's value; a title of
    // another width moves the field along.
    field.origin.x = CGRectGetMaxX(title) + 20;
    field.origin.y = (h - field.size.height) / 2;
    mySubTextField->setFrame(field);
}
