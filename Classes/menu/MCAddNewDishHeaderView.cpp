/*
 * Builds and runs the form for a dish's name, number, price, description and picture. setup
 * creates the subviews once, in the constructor; the view tree keeps them alive, and later methods
 * lock the member links before use. layoutSubviews stacks the rows from top to bottom, and
 * compressedFittingSize must add up the same heights and gaps. A tap on the picture button runs
 * chooseImg, which presents a picker on the delegate's screen, and the picker's callback stores
 * and shows the chosen image.
 */
#include "Classes/menu/MCAddNewDishHeaderView.h"

#include "Classes/kits/NSNumber+KQExtension.h"
#include "Classes/kits/NSString+KTExtention.h"
#include "Platform/Device/PHPhotoLibrary.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/RemoteImageLoader.h"
#include "Platform/UIKit/UIImage.h"

namespace {

// Row heights shared by compressedFittingSize and layoutSubviews; the gaps between rows are
// written out separately in both.
constexpr double kFieldHeight = 50;
constexpr double kCommentHeight = 85;
constexpr double kImageButtonHeight = 105;
constexpr const char* kAddPictureImage = "new_dish_add_btn";

std::shared_ptr<UILabel> caption(const std::string& text) {
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, 50, 1));
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(UIColor::colorWithRed(0, 0, 0, 0.95));
    return label;
}

// labelOut hands back the caption label so that its text can be changed later, as
// setNeedShowDishNoEditor does with the name row.
std::shared_ptr<MCAdvanceEditField> editor(const std::string& title, std::shared_ptr<UILabel>* labelOut = nullptr) {
    auto field = std::make_shared<MCAdvanceEditField>();
    auto label = caption(title);
    field->setLeftView(label);
    if (labelOut) *labelOut = label;
    return field;
}

UIColorPtr lineColour() { return UIColor::colorWithWhite(230 / 255.0, 1); }

} // namespace

MCAddNewDishHeaderView::MCAddNewDishHeaderView(const CGRect& frame) : UIView(frame) { setup(); }

// Trailing zeros go only when the text is over the length limit: a too long 12345678.00 becomes
// 12345678, and 1234567.50 becomes 1234567.5. Without the check for a point, a whole number such
// as 1000 could lose real zeros. Other digits are never cut, so the result may still exceed the
// limit.
std::string MCAddNewDishHeaderView::storedPriceText(const NSNumber& yuan) {
    std::string text = kq_toDecimalString(yuan);
    if (utf16Length(text) <= static_cast<std::size_t>(kDishPriceMaxLength) || text.find('.') == std::string::npos)
        return text;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

void MCAddNewDishHeaderView::setup() {
    setBackgroundColor(UIColor::whiteColor());

    std::shared_ptr<UILabel> nameLabel;
    auto name = editor("菜名", &nameLabel);
    addSubview(name);
    dishNameEditor_ = name;
    dishNameLabel_ = nameLabel;

    auto number = editor("编号");
    number->textField()->keyboardType = UIKeyboardType::NumberPad;
    addSubview(number);
    dishNoEditor_ = number;

    auto price = editor("价格 ￥");
    price->textField()->keyboardType = UIKeyboardType::DecimalPad;
    price->setMaxLength(kDishPriceMaxLength);
    price->setCutsTextSetByCode(false);
    // A plain pointer is passed because setup runs inside the constructor, where shared_from_this
    // cannot be used yet.
    price->textField()->setDelegate(static_cast<UITextFieldDelegate*>(this));
    addSubview(price);
    dishPriceEditor_ = price;

    auto line0 = std::make_shared<UIImageView>();
    line0->setBackgroundColor(lineColour());
    addSubview(line0);
    separatorLine0_ = line0;

    auto comment = std::make_shared<KQPlaceHolderTextView>();
    comment->setFont(UIFont::systemFontOfSize(15));
    comment->setPlaceholder(std::string("给你的顾客介绍一下这道菜..."));
    comment->setPlaceholderColor(UIColor::colorWithRed(0, 0, 0, 0.56));
    addSubview(comment);
    dishCommentTextView_ = comment;

    auto button = std::make_shared<MCAddNewDishImageBtn>();
    button->setImage(UIImage::imageNamed(kAddPictureImage), UIControlStateNormal);
    button->imageView()->setContentMode(UIViewContentMode::ScaleAspectFill);
    button->imageView()->setClipsToBounds(true);
    button->setTitle(std::string("添加美食图片"), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    button->setTitleColor(UIColor::colorWithRed(0, 0, 0, 0.56), UIControlStateNormal);
    button->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
    // Runs on a tap, after construction, so chooseImg can use shared_from_this.
    button->addAction([this](UIControl&) { chooseImg(); }, UIControlEventTouchUpInside);
    addSubview(button);
    addDishImgBtn_ = button;

    auto line1 = std::make_shared<UIImageView>();
    line1->setBackgroundColor(lineColour());
    // Stays hidden until hideUnderLine(false) is called; its 0.5 points of height are reserved
    // either way.
    line1->setHidden(true);
    addSubview(line1);
    separatorLine1_ = line1;
}

// Hiding the number row also changes the name caption to the set-meal one. The row's height drops
// to 0 in the layout and in compressedFittingSize, hence the new layout pass.
void MCAddNewDishHeaderView::setNeedShowDishNoEditor(bool show) {
    needShowDishNoEditor_ = show;
    if (auto number = dishNoEditor_.lock()) number->setHidden(!show);
    if (!show)
        if (auto label = dishNameLabel_.lock()) label->setText(std::string("套餐名"));
    setNeedsLayout();
}

// The title switches to the change-picture text whether or not the picture loads. choosedImage_ is
// left alone, as this picture was not picked by the user here.
void MCAddNewDishHeaderView::showStoredPicture(const std::string& url) {
    auto button = addDishImgBtn_.lock();
    if (!button) return;
    const auto add = UIImage::imageNamed(kAddPictureImage);
    setImageWithURL(*button, url, UIControlStateNormal, add, add);
    button->setTitle(std::string("修改美食图片"), UIControlStateNormal);
}

void MCAddNewDishHeaderView::hideUnderLine(bool hide) {
    if (auto line = separatorLine1_.lock()) line->setHidden(hide);
}

// With the number row the height is 385.9, without it 335.9. Any change to a row or gap in
// layoutSubviews must be made here too, or the form will not fit the size reported.
CGSize MCAddNewDishHeaderView::compressedFittingSize(double width) const {
    const double number = needShowDishNoEditor_ ? kFieldHeight : 0;
    const double height = 5 + kFieldHeight + number + kFieldHeight + 5 + 0.4 + 5 + kCommentHeight + 5 +
                          kImageButtonHeight + 25 + 0.5;
    return CGSizeMake(width, height);
}

void MCAddNewDishHeaderView::layoutSubviews() {
    UIView::layoutSubviews();
    const double w = bounds().size.width;
    double y = 5;
    // y moves on even when the view is gone, so the rows below keep their places and the total
    // still matches compressedFittingSize.
    auto place = [&](UIView* v, double x, double width, double height) {
        if (v) v->setFrame(CGRectMake(x, y, width, height));
        y += height;
    };
    place(dishNameEditor(), 0, w, kFieldHeight);
    // At height 0 the price row moves up from y 105 to y 55.
    place(dishNoEditor(), 0, w, needShowDishNoEditor_ ? kFieldHeight : 0);
    place(dishPriceEditor(), 0, w, kFieldHeight);
    y += 5;
    place(separatorLine0(), 10, w - 10, 0.4);
    y += 5;
    place(dishCommentTextView(), 10, w - 20, kCommentHeight);
    y += 5;
    place(addDishImgBtn(), 10, w - 20, kImageButtonHeight);
    y += 25;
    place(separatorLine1(), 0, w, 0.5);
}

// Asked before an edit takes effect. Deletions always pass, so the field can be emptied; otherwise
// the whole text as it would become is tested, not just the typed part: typing a after 12 tests
// 12a. The range counts UTF-16 units.
bool MCAddNewDishHeaderView::textFieldShouldChangeCharacters(UITextField& field, NSRange range,
                                                             const std::string& text) {
    if (text.empty()) return true;
    return isNumber(utf16Replace(field.text(), range, text));
}

void MCAddNewDishHeaderView::chooseImg() {
    const PHAuthorizationStatus status = PHPhotoLibrary::authorizationStatus();
    // Only a refusal stops here; a status not yet decided goes on to the picker.
    if (status == PHAuthorizationStatus::Restricted || status == PHAuthorizationStatus::Denied) {
        auto alert = std::make_shared<UIAlertView>(std::string("访问相册授权失败"),
                                                   std::string("请在“设置”->“隐私”->“照片”中开启相册访问权限"),
                                                   std::string("OK"));
        alert->show();
        return;
    }
    auto owner = delegate_.lock();
    auto screen = owner ? owner->context() : nullptr;
    if (!screen) return;
    // Remembered so that the picker's callback can dismiss from the screen that presented it.
    context_ = screen;
    auto picker = std::make_shared<UIImagePickerController>();
    picker->sourceType = UIImagePickerControllerSourceType::PhotoLibrary;
    picker->allowsEditing = true;
    // The aliasing pointer shares this view's ownership but points at its picker-delegate base.
    // Held weakly, it does not keep the view alive and expires together with it.
    picker->setDelegate(std::weak_ptr<UIImagePickerControllerDelegate>(std::shared_ptr<UIImagePickerControllerDelegate>(
        shared_from_this(), static_cast<UIImagePickerControllerDelegate*>(this))));
    screen->presentViewController(picker, true);
}

void MCAddNewDishHeaderView::imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                                               const UIImagePickerMediaInfo& info) {
    // The edited image is expected because chooseImg turns allowsEditing on. A pick without one
    // leaves the current picture and title as they were, but the picker is still dismissed.
    if (info.mediaType == kUTTypeImage && info.editedImage) {
        choosedImage_ = info.editedImage;
        if (auto button = addDishImgBtn_.lock()) {
            button->setImage(choosedImage_, UIControlStateNormal);
            button->setTitle(std::string("修改美食图片"), UIControlStateNormal);
        }
    }
    // If the presenting screen is gone, the picker is asked to dismiss itself instead.
    if (auto screen = context_.lock()) screen->dismissViewControllerAnimated(true);
    else picker.dismissViewControllerAnimated(true);
}
