#pragma once
// The fields at the top of the dish and set-meal editors: name, number,
// price (digits with at most two decimals, at most 5 characters as typed), a
// description and the dish picture, picked from the photo library (the
// centred square the picker proposes). The view only collects: its owner
// reads the fields when saving, and uploads choosedImage when one was picked.
//
// The price limit applies to typing: a stored price longer than 5 characters
// that the owner puts in the field is shown whole and saved unchanged. The
// owners write a stored price with storedPriceText, so that a price of 100
// yuan or more reads within the limit where its value allows ("168", 3/5,
// rather than "168.00" with the count 6/5).

#include "Classes/kits/KQPlaceHolderTextView.h"
#include "Classes/menu/MCAddNewDishImageBtn.h"
#include "Classes/menu/MCAdvanceEditField.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIImagePickerController.h"
#include "Platform/UIKit/UIViewController.h"

#include <memory>
#include <string>

class MCAddNewDishHeaderView;

class MCAddNewDishHeaderViewDelegate {
public:
    virtual ~MCAddNewDishHeaderViewDelegate() = default;
    // The screen that presents the image picker.
    virtual std::shared_ptr<UIViewController> context() = 0;
};

class MCAddNewDishHeaderView : public UIView, public UITextFieldDelegate, public UIImagePickerControllerDelegate {
public:
    static constexpr NSInteger kDishPriceMaxLength = 5;

    explicit MCAddNewDishHeaderView(const CGRect& frame = CGRectZero);

    // A stored price in yuan as the price field shows it: with two decimals
    // ("98.00"), or, when that is longer than the field's limit, without the
    // zeros that end its decimals ("168.00" is "168", "168.50" is "168.5").
    static std::string storedPriceText(const NSNumber& yuan);

    MCAdvanceEditField* dishNameEditor() const { return dishNameEditor_.lock().get(); }
    MCAdvanceEditField* dishNoEditor() const { return dishNoEditor_.lock().get(); }
    MCAdvanceEditField* dishPriceEditor() const { return dishPriceEditor_.lock().get(); }
    KQPlaceHolderTextView* dishCommentTextView() const { return dishCommentTextView_.lock().get(); }
    UIImageView* separatorLine0() const { return separatorLine0_.lock().get(); }
    UIImageView* separatorLine1() const { return separatorLine1_.lock().get(); }
    MCAddNewDishImageBtn* addDishImgBtn() const { return addDishImgBtn_.lock().get(); }
    std::shared_ptr<UIViewController> context() const { return context_.lock(); }
    const UIImagePtr& choosedImage() const { return choosedImage_; }

    bool isNeedShowDishNoEditor() const { return needShowDishNoEditor_; }
    void setNeedShowDishNoEditor(bool show);
    void hideUnderLine(bool hide);
    // The stored picture at `url` on the picture button, titled
    // "修改美食图片"; the button keeps its add-a-picture image while the
    // picture loads and when it cannot be loaded.
    void showStoredPicture(const std::string& url);

    void setDelegate(const std::weak_ptr<MCAddNewDishHeaderViewDelegate>& d) { delegate_ = d; }
    std::shared_ptr<MCAddNewDishHeaderViewDelegate> delegate() const { return delegate_.lock(); }

    void chooseImg();
    void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                            const UIImagePickerMediaInfo& info) override;
    bool textFieldShouldChangeCharacters(UITextField& field, NSRange range, const std::string& text) override;

    // The height the layout needs at a width (the smallest that fits).
    CGSize compressedFittingSize(double width) const;
    CGSize sizeThatFits(const CGSize& size) const override { return compressedFittingSize(size.width); }
    void layoutSubviews() override;
    std::string className() const override { return "MCAddNewDishHeaderView"; }

private:
    void setup();
    void showPriceText();

    std::weak_ptr<MCAdvanceEditField> dishNameEditor_, dishNoEditor_, dishPriceEditor_;
    std::weak_ptr<KQPlaceHolderTextView> dishCommentTextView_;
    std::weak_ptr<UIImageView> separatorLine0_, separatorLine1_;
    std::weak_ptr<MCAddNewDishImageBtn> addDishImgBtn_;
    std::weak_ptr<UILabel> dishNameLabel_;
    std::weak_ptr<UIViewController> context_;
    std::weak_ptr<MCAddNewDishHeaderViewDelegate> delegate_;
    UIImagePtr choosedImage_;
    bool needShowDishNoEditor_ = true;
};
