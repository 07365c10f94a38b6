#pragma once
// Images. Pixels are held by the raster engine; size() is in points
// (pixels / scale). Images are immutable and shared (std::shared_ptr); the
// resizable and rendering-mode variants are new images sharing the pixels.
// SVG artwork is drawn into pixels when they are first needed (drawn, read
// or encoded), once for an image and its variants, from any thread; its size
// is known from the start.
//
// imageNamed("x") looks in the resources' images folder for "x" as given,
// then "x.png", "x@2x.png", "x@3x.png", "x.svg", "x.jpg"; a missing name gives
// nullptr. Loaded images are cached by name.

#include "Platform/Foundation/Types.h"
#include "Platform/UIKit/CGGeometry.h"
#include "Platform/UIKit/UIColor.h"

#include <cstdint>
#include <memory>
#include <string>

class QImage;
class UIImage;
using UIImagePtr = std::shared_ptr<UIImage>;

enum class UIImageResizingMode { Tile = 0, Stretch = 1 };
enum class UIImageRenderingMode { Automatic = 0, AlwaysOriginal = 1, AlwaysTemplate = 2 };

class UIImage {
public:
    UIImage(std::shared_ptr<const QImage> pixels, double scale);

    static UIImagePtr imageNamed(const std::string& name);
    static UIImagePtr imageWithContentsOfFile(const std::string& path);
    static UIImagePtr imageWithData(const Bytes& data, double scale = 1.0);

    // The folder imageNamed() reads: $MERCHANT_RESOURCES_DIR/images, else
    // Resources/images beside the program, else the source tree's.
    static std::string imagesDirectory();
    // Test-only: forgets cached images.
    static void clearCache();

    CGSize size() const;
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;

    UIEdgeInsets capInsets() const { return capInsets_; }
    UIImageResizingMode resizingMode() const { return resizingMode_; }
    bool isResizable() const { return resizable_; }
    UIImagePtr resizableImageWithCapInsets(const UIEdgeInsets& insets,
                                           UIImageResizingMode mode = UIImageResizingMode::Stretch) const;
    // Old form: left and top caps; right = width - left - 1, bottom = height - top - 1.
    UIImagePtr stretchableImageWithLeftCapWidth(int leftCap, int topCap) const;

    UIImageRenderingMode renderingMode() const { return renderingMode_; }
    UIImagePtr imageWithRenderingMode(UIImageRenderingMode mode) const;

    // The name it was loaded by ("" for images made in code).
    const std::string& name() const { return name_; }

    // The pixel at (x, y) as 0xAARRGGBB (not premultiplied); 0 outside.
    std::uint32_t pixelARGB(int x, int y) const;
    bool hasAlpha() const;

    Bytes pngData() const;
    Bytes jpegData(double quality) const;

    // Draws into the current graphics context.
    void drawInRect(const CGRect& rect) const;
    void drawAtPoint(const CGPoint& p) const;

    const QImage& qImage() const;

private:
    struct Pixels;
    UIImage(std::shared_ptr<Pixels> pixels, double scale);
    static UIImagePtr lazySvg(const std::string& path);
    std::shared_ptr<Pixels> pixels_;
    double scale_ = 1.0;
    UIEdgeInsets capInsets_;
    bool resizable_ = false;
    UIImageResizingMode resizingMode_ = UIImageResizingMode::Tile;
    UIImageRenderingMode renderingMode_ = UIImageRenderingMode::Automatic;
    std::string name_;
    friend UIImagePtr UIImageNamedImpl(const std::string&);
};

inline Bytes UIImagePNGRepresentation(const UIImagePtr& image) { return image ? image->pngData() : Bytes{}; }
inline Bytes UIImageJPEGRepresentation(const UIImagePtr& image, double quality) {
    return image ? image->jpegData(quality) : Bytes{};
}
