#pragma once
// The image picker: the user picks a picture from the photo library (on this
// machine, a picture file chosen in the user's Pictures folder through the
// host's file chooser). With editing allowed, the edited picture is the
// centred square crop, the one the phone's editor proposes untouched.
//
// Presented modally, it asks the library chooser for a file once it has
// appeared. A file that decodes as a picture is handed to the delegate with
// the media type "public.image"; one that does not is handed with
// "public.data" and no picture. Choosing nothing cancels: the delegate's
// imagePickerControllerDidCancel, whose default dismisses the picker.
//
// The chooser is the host's (Platform/Qt sets a file dialog); tests set a
// double. Without a chooser the picker cancels.

#include "Platform/Foundation/WeakDelegate.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIViewController.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

inline const char* const kUTTypeImage = "public.image";
inline const char* const kUTTypeData = "public.data";

enum class UIImagePickerControllerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

struct UIImagePickerMediaInfo {
    std::string mediaType;        // UIImagePickerControllerMediaType
    UIImagePtr originalImage;     // UIImagePickerControllerOriginalImage
    UIImagePtr editedImage;       // UIImagePickerControllerEditedImage (editing allowed)
    std::string referencePath;    // the file picked
};

class UIImagePickerController;

class UIImagePickerControllerDelegate {
public:
    virtual ~UIImagePickerControllerDelegate() = default;
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                                    const UIImagePickerMediaInfo& info) = 0;
    virtual void imagePickerControllerDidCancel(UIImagePickerController& picker);
};

class UIImagePickerController : public UIViewController {
public:
    // The host's chooser: calls back (on the main thread, now or later) with
    // the path of the file chosen, or nullopt when the user chose nothing.
    using LibraryChooser = std::function<void(std::function<void(const std::optional<std::string>& path)>)>;
    static void setLibraryChooser(LibraryChooser chooser);
    static const LibraryChooser& libraryChooser();

    static bool isSourceTypeAvailable(UIImagePickerControllerSourceType type);

    UIImagePickerController() = default;

    UIImagePickerControllerSourceType sourceType = UIImagePickerControllerSourceType::PhotoLibrary;
    bool allowsEditing = false;
    std::vector<std::string> mediaTypes{kUTTypeImage};

    void setDelegate(UIImagePickerControllerDelegate* unowned) { delegate_.set(unowned); }
    void setDelegate(std::weak_ptr<UIImagePickerControllerDelegate> d) { delegate_.set(std::move(d)); }
    UIImagePickerControllerDelegate* delegate() const { return delegate_.get(); }

    // What the chooser's answer does (also for tests that pick directly).
    void pickFile(const std::optional<std::string>& path);

    // The centred square of the picture, as large as its shorter side.
    static UIImagePtr centredSquareCrop(const UIImagePtr& image);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    std::string className() const override { return "UIImagePickerController"; }

private:
    WeakDelegate<UIImagePickerControllerDelegate> delegate_;
    bool asked_ = false;
    bool answered_ = false;
};
