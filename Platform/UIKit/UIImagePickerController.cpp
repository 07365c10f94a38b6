/*
 * Carries one pick from appearance to result. The first viewDidAppear asks the chooser shared by
 * all pickers; its answer arrives in pickFile, which loads the file and reports to the delegate.
 * asked_ and answered_ let each half run once per picker, and without a delegate the picker
 * dismisses itself.
 */
#include "Platform/UIKit/UIImagePickerController.h"

#include "Platform/UIKit/UIColor.h"

#include <QImage>

#include <algorithm>

namespace {
// A function-local static is built on first use, so a chooser can be installed even during another
// source file's static initialisation.
UIImagePickerController::LibraryChooser& chooserSlot() {
    static UIImagePickerController::LibraryChooser chooser;
    return chooser;
}
} // namespace

void UIImagePickerControllerDelegate::imagePickerControllerDidCancel(UIImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
}

void UIImagePickerController::setLibraryChooser(LibraryChooser chooser) { chooserSlot() = std::move(chooser); }
const UIImagePickerController::LibraryChooser& UIImagePickerController::libraryChooser() { return chooserSlot(); }

bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType type) {
    return type != UIImagePickerControllerSourceType::Camera;
}

UIImagePtr UIImagePickerController::centredSquareCrop(const UIImagePtr& image) {
    if (!image) return nullptr;
    const QImage& pixels = image->qImage();
    const int side = std::min(pixels.width(), pixels.height());
    if (side <= 0) return nullptr;
    // Integer halving puts an odd spare pixel on the right or bottom: 101 x 60 gives side 60 and x
    // = 41 / 2 = 20, cutting 20 columns on the left and 21 on the right.
    const int x = (pixels.width() - side) / 2;
    const int y = (pixels.height() - side) / 2;
    return std::make_shared<UIImage>(std::make_shared<const QImage>(pixels.copy(x, y, side, side)), image->scale());
}

void UIImagePickerController::viewDidLoad() {
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor());
}

void UIImagePickerController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    if (asked_) return;
    asked_ = true;
    // The answer may come after the picker is gone, so the callback holds it weakly and a late
    // answer does nothing.
    std::weak_ptr<UIViewController> weak = weak_from_this();
    auto answer = [weak](const std::optional<std::string>& path) {
        if (auto me = std::static_pointer_cast<UIImagePickerController>(weak.lock())) me->pickFile(path);
    };
    const auto& chooser = libraryChooser();
    if (chooser && sourceType != UIImagePickerControllerSourceType::Camera) chooser(answer);
    else answer(std::nullopt);
}

void UIImagePickerController::pickFile(const std::optional<std::string>& path) {
    if (answered_) return;
    answered_ = true;
    // Keeps the picker alive until this returns, as the delegate may drop the last other reference
    // to it.
    auto keep = shared_from_this();
    auto* d = delegate();
    if (!path) {
        if (d) d->imagePickerControllerDidCancel(*this);
        else dismissViewControllerAnimated(true);
        return;
    }
    UIImagePickerMediaInfo info;
    info.referencePath = *path;
    info.originalImage = UIImage::imageWithContentsOfFile(*path);
    info.mediaType = info.originalImage ? kUTTypeImage : kUTTypeData;
    if (info.originalImage && allowsEditing) info.editedImage = centredSquareCrop(info.originalImage);
    if (d) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
    else dismissViewControllerAnimated(true);
}
