/*
 * Lays out a static page once, when the view loads: a picture, a headline and a hint, centred and
 * stacked at fixed heights from the top. Only the horizontal sizes follow the root view's width,
 * and nothing here is kept in a member or answers a tap.
 */
#include "Classes/setting/MCScanErrorVC.h"

#include "Classes/setting/MCScanSuccessVC.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UILabel.h"

void MCScanErrorVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string(kMCScanAuthTitle));
    auto root = view();
    root->setBackgroundColor(UIColor::colorWithRed(244 / 255.0, 244 / 255.0, 244 / 255.0, 1));
    const double width = root->bounds().size.width;

    auto icon = std::make_shared<UIImageView>(UIImage::imageNamed("scan_error"));
    icon->setContentMode(UIViewContentMode::ScaleAspectFit);
    // At a width of 320 the 80-point icon starts at x = 120.
    icon->setFrame(CGRectMake((width - 80) / 2, 60, 80, 80));
    root->addSubview(icon);

    auto title = std::make_shared<UILabel>(CGRectMake(0, 160, width, 24));
    title->setText(std::string("无法识别的授权二维码"));
    title->setFont(UIFont::systemFontOfSize(18));
    title->setTextAlignment(NSTextAlignment::Center);
    root->addSubview(title);

    auto hint = std::make_shared<UILabel>(CGRectMake(20, 194, width - 40, 44));
    hint->setText(std::string("请扫描员工手机登录页上的二维码"));
    hint->setFont(UIFont::systemFontOfSize(14));
    hint->setTextColor(UIColor::grayColor());
    hint->setTextAlignment(NSTextAlignment::Center);
    // Zero means no line limit, so a long hint wraps inside its 44 points.
    hint->setNumberOfLines(0);
    root->addSubview(hint);
}
