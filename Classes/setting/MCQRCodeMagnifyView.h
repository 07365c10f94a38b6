#pragma once
// The store's QR code magnified over the whole window, with a save button
// (the picture goes to the photo album) and a close button. Saving closes the
// view at once; the album's answer reaches the delegate later, with the error
// or nothing. "HideAllAlert" removes the view at once.
//
// Used by the employee's my-store screen and the store information screen.

#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIView.h"

#include <memory>
#include <optional>
#include <string>

class MCQRCodeMagnifyView;

class MCQRCodeMagnifyViewDeleate {
public:
    virtual ~MCQRCodeMagnifyViewDeleate() = default;
    // The album's answer: the error, or nullptr when the picture was saved.
    virtual void viewError(MCQRCodeMagnifyView& /*view*/, const std::shared_ptr<NSError>& /*error*/) {}
};

class MCQRCodeMagnifyView : public UIView {
public:
    // A new view, laid out, already observing "HideAllAlert".
    static std::shared_ptr<MCQRCodeMagnifyView> QRCodeMagnifyView();

    explicit MCQRCodeMagnifyView(const CGRect& frame = CGRectZero);
    ~MCQRCodeMagnifyView() override;

    std::weak_ptr<UIImageView> imageView;
    // The text the code holds; nothing is drawn until it is set (the empty
    // text is a text too).
    std::optional<std::string> qrCodeStr;
    std::weak_ptr<MCQRCodeMagnifyViewDeleate> delegate;

    // Covers `view` (its bounds) after starting a 0.25 s fade on it.
    void showInView(UIView* view);
    bool isDialog() const override { return superview() != nullptr; }
    void saveBtnClick();
    void closeBtnClick();
    void imageDidFinishSavingWithError(const std::shared_ptr<NSError>& error);
    void notificationHandler(const NSNotification& notification);

    UIButton* saveButton() const { return saveButton_.lock().get(); }
    UIButton* closeButton() const { return closeButton_.lock().get(); }

    void layoutSubviews() override;
    std::string className() const override { return "MCQRCodeMagnifyView"; }

    static constexpr double kFadeDuration = 0.25;
    static constexpr double kCodeSide = 240;

private:
    void build();
    void closeWithFade();

    std::weak_ptr<UIView> card_;
    std::weak_ptr<UIButton> saveButton_, closeButton_;
    std::optional<std::string> drawnText_;
    double drawnSide_ = 0;
    bool observing_ = false;
};
