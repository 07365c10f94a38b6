/*
 * Tells the user which functions a device was granted, then leads back to the root screen. The
 * alias and the three right flags must be set before the view loads, because the texts are made
 * once in viewDidLoad. The back button is hidden and the pan gesture switched off here, which
 * leaves the OK button as the way out; it restores the gesture before popping.
 */
#include "Classes/setting/MCScanConfirmVC.h"

#include "Classes/kits/KQNavigationController.h"
#include "Classes/kits/KQWhileAlive.h"
#include "Classes/setting/MCScanSuccessVC.h"
#include "Platform/UIKit/NSAttributedString.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIScreen.h"

namespace {


bool isSmallScreen() {
    const CGSize s = UIScreen::mainScreen().bounds().size;
    // True for a screen of 320 by 480 points in portrait; the factor of 2 is fixed and does not
    // come from the screen's scale.
    return s.width * 2 == 640 && s.height * 2 == 960;
}

void setPanEnabled(UIViewController& vc, bool enabled) {
    // Does nothing when there is no navigation controller or it is of another class.
    if (auto* nav = dynamic_cast<KQNavigationController*>(vc.navigationController()))
        if (const auto& pan = nav->panGestireRecognizer()) pan->setEnabled(enabled);
}

std::shared_ptr<UILabel> centredLabel(double y, double width) {
    auto label = std::make_shared<UILabel>(CGRectMake(10, y, width - 20, 22));
    label->setFont(UIFont::systemFontOfSize(16));
    label->setTextAlignment(NSTextAlignment::Center);
    label->setTextColor(UIColor::grayColor());
    return label;
}

} // namespace

void MCScanConfirmVC::viewDidLoad() {
    MCBaseVC::viewDidLoad();
    setTitle(std::string(kMCScanAuthTitle));
    auto root = view();
    root->setBackgroundColor(UIColor::whiteColor());
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setLeftBarButtonItems({});
    const CGRect bounds = root->bounds();
    const double width = bounds.size.width;

    authorSuccessIcon = std::make_shared<UIImageView>(UIImage::imageNamed("auth_success_2"));
    authorSuccessIcon->setContentMode(UIViewContentMode::ScaleAspectFit);
    // A missing picture counts as 80 by 80, so everything placed below it still gets a sensible
    // position.
    const CGSize picture = authorSuccessIcon->image() ? authorSuccessIcon->image()->size() : CGSizeMake(80, 80);
    authorSuccessIcon->setFrame(CGRectMake((width - picture.width) / 2,
                                           UIScreen::mainScreen().bounds().size.height / 7, picture.width,
                                           picture.height));
    root->addSubview(authorSuccessIcon);
    const double pictureBottom = CGRectGetMaxY(authorSuccessIcon->frame());

    authorSuccessLabel = std::make_shared<UILabel>(CGRectMake(0, pictureBottom + 5, width, 26));
    authorSuccessLabel->setText(std::string("授权成功"));
    authorSuccessLabel->setFont(UIFont::systemFontOfSize(20));
    authorSuccessLabel->setTextColor(UIColor::blackColor());
    authorSuccessLabel->setTextAlignment(NSTextAlignment::Center);
    root->addSubview(authorSuccessLabel);

    const std::string alias = deviceAlias.value_or("");
    // An empty alias is treated like a missing one.
    generateLogicalLabelsWithDeviceName(alias.empty() ? std::string("全功能终端") : alias);
    // Both labels stay null when no right was granted, and the screen then shows only the picture
    // and the heading.
    if (authorDescripLabel_1) {
        authorDescripLabel_1->setFrame(CGRectMake(10, pictureBottom + 50, width - 20, 22));
        root->addSubview(authorDescripLabel_1);
    }
    if (authorDescripLabel_2) {
        authorDescripLabel_2->setFrame(CGRectMake(10, pictureBottom + 50 + 22 + 5, width - 20, 22));
        root->addSubview(authorDescripLabel_2);
    }

    okButton = UIButton::buttonWithType(UIButtonType::Custom);
    // On the small screen the button is placed from the bottom edge: at a view height of 480 its
    // top is 425. Elsewhere it is fixed at 410.
    const double top = isSmallScreen() ? bounds.size.height - 10 - 45 : 410;
    okButton->setFrame(CGRectMake(20, top, width - 40, 45));
    okButton->setBackgroundColor(rgb(44, 165, 89));
    okButton->setTitle(std::string("确定"), UIControlStateNormal);
    okButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    okButton->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    okButton->addAction(
        KQWhileAlive(this, [](const auto& self, UIControl&) { self->okBtnClicked(); }),
        UIControlEventTouchUpInside);
    root->addSubview(okButton);
}

void MCScanConfirmVC::viewWillAppear(bool animated) {
    MCBaseVC::viewWillAppear(animated);
    setPanEnabled(*this, false);
}

void MCScanConfirmVC::generateLogicalLabelsWithDeviceName(const std::string& name) {
    if (!isVetifyCoupon && !isReturnCoupon && !isOrder) return;
    // Made at y 0; viewDidLoad sets the real position once the picture's bottom is known.
    authorDescripLabel_1 = centredLabel(0, view()->bounds().size.width);
    authorDescripLabel_1->setText("授权\"" + name + "\"");

    std::string list;
    auto add = [&list](bool granted, const char* function) {
        if (!granted) return;
        // The separator goes in only before a second or later entry, so verify plus order gives
        // "验券、订单".
        if (!list.empty()) list += "、";
        list += function;
    };
    add(isVetifyCoupon, "验券");
    add(isReturnCoupon, "返券");
    add(isOrder, "订单");
    const std::string line = "使用" + list + "功能";
    NSTextAttributes grey;
    grey.font = UIFont::systemFontOfSize(16);
    grey.foregroundColor = UIColor::grayColor();
    auto styled = std::make_shared<NSMutableAttributedString>(line, grey);
    // The list sits right after "使用" (2 UTF-16 units); its UTF-16 length
    // is that of the whole line less the four fixed characters.
    const std::size_t listLength = styled->length() - 4;
    NSTextAttributes blue;
    blue.foregroundColor = UIColor::blueColor();
    // Only the colour is added; the font set for the whole line stays.
    styled->addAttributes(blue, NSMakeRange(2, listLength));
    authorDescripLabel_2 = centredLabel(0, view()->bounds().size.width);
    authorDescripLabel_2->setAttributedText(styled);
}

void MCScanConfirmVC::okBtnClicked() {
    // The gesture belongs to the navigation controller, which outlives this screen, so it must be
    // switched on again while that controller can still be reached, before the pop.
    setPanEnabled(*this, true);
    if (auto* nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}
