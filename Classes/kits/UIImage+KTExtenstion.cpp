/*
 * Finds named images with fallbacks, scales and fills bitmaps, and makes coloured QR codes. The
 * drawing functions open a bitmap context, draw if there is one, take the image and close the
 * context again, so a missing context ends in nullptr. imageWithQRCode chains three of them: a
 * code at one pixel a module, an enlargement without smoothing, and a repainting of the dark
 * pixels on a transparent ground. A nullptr from one stage passes through the following ones.
 */
#include "Classes/kits/UIImage+KTExtenstion.h"

#include "Platform/UIKit/CGContext.h"

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>

UIImagePtr imageWithName(const std::string& name, const std::string& defaultName) {
    if (auto img = UIImage::imageNamed(name)) return img;
    return UIImage::imageNamed(defaultName);
}

UIImagePtr imageFitIosVersionWithName(const std::string& name) {
    if (auto img = UIImage::imageNamed(name + "_os7")) return img;
    return UIImage::imageNamed(name);
}

UIImagePtr imageFitBackgroundWithName(const std::string& name, double adjustLeft, double adjustTop) {
    auto img = imageFitIosVersionWithName(name);
    if (!img) return nullptr;
    const CGSize s = img->size();
    const double top = s.height * adjustTop;
    const double left = s.width * adjustLeft;
    // The insets leave a single point to stretch: a 40 by 20 image at 0.5 gets left 20, right 19,
    // top 10 and bottom 9.
    return img->resizableImageWithCapInsets(UIEdgeInsetsMake(top, left, s.height - top - 1, s.width - left - 1));
}

UIImagePtr imageFitBackgroundWithName(const std::string& name) { return imageFitBackgroundWithName(name, 0.5, 0.5); }

UIImagePtr image(const UIImagePtr& img, float toScale) {
    // Written as a negation so that NaN is turned away too; toScale <= 0 would let it through.
    if (!img || !(toScale > 0)) return nullptr;
    const CGSize s = img->size();
    const CGSize target{s.width * toScale, s.height * toScale};
    UIGraphicsBeginImageContextWithOptions(target, false, 1);
    UIImagePtr out;
    if (CGContext* ctx = UIGraphicsGetCurrentContext()) {
        ctx->drawImage(CGRect{{0, 0}, target}, *img);
        out = UIGraphicsGetImageFromCurrentImageContext();
    }
    UIGraphicsEndImageContext();
    return out;
}

UIImagePtr imageWithColor(const UIColorPtr& color, const CGSize& size) {
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    UIImagePtr out;
    if (CGContext* ctx = UIGraphicsGetCurrentContext()) {
        ctx->setFillColor(color ? color : UIColor::clearColor());
        // Copy replaces the pixels, alpha included, so a translucent colour is stored as it is and
        // not blended.
        ctx->setBlendMode(CGBlendMode::Copy);
        ctx->fillRect(CGRect{{0, 0}, size});
        out = UIGraphicsGetImageFromCurrentImageContext();
    }
    UIGraphicsEndImageContext();
    return out;
}

namespace {
// The code of the bytes; the empty text is a code holding no data (the
// smallest symbol, read back as the empty text).
QRcode* encodeQR(const std::string& text) {
    // The library refuses data of length zero, so the empty text takes the other way, through an
    // input object with nothing appended. Version 0 leaves the symbol's size to the library.
    if (!text.empty())
        return QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                                 QR_ECLEVEL_M);
    // The input is freed here on every path; the returned code belongs to the caller, which frees
    // it with QRcode_free.
    std::unique_ptr<QRinput, void (*)(QRinput*)> input(QRinput_new2(0, QR_ECLEVEL_M), QRinput_free);
    return input ? QRcode_encodeInput(input.get()) : nullptr;
}
} // namespace

UIImagePtr createQRForString(const std::string& text) {
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(encodeQR(text), QRcode_free);
    if (!code) return nullptr;
    const int modules = code->width;
    const int side = modules + 2;  // one module of quiet zone on each side
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(side, side), true, 1);
    UIImagePtr out;
    if (CGContext* ctx = UIGraphicsGetCurrentContext()) {
        ctx->setShouldAntialias(false);
        ctx->setFillColor(UIColor::whiteColor());
        ctx->fillRect(CGRectMake(0, 0, side, side));
        ctx->setFillColor(UIColor::blackColor());
        // The library stores one byte a module, row by row, with the lowest bit set for dark.
        // Adding 1 to x and y steps over the quiet zone.
        for (int y = 0; y < modules; ++y)
            for (int x = 0; x < modules; ++x)
                if (code->data[y * modules + x] & 1) ctx->fillRect(CGRectMake(x + 1, y + 1, 1, 1));
        out = UIGraphicsGetImageFromCurrentImageContext();
    }
    UIGraphicsEndImageContext();
    return out;
}

UIImagePtr createNonInterpolatedUIImageFormCIImage(const UIImagePtr& raw, double size) {
    if (!raw || size <= 0) return nullptr;
    const double w = std::ceil(raw->size().width), h = std::ceil(raw->size().height);
    if (w <= 0 || h <= 0) return nullptr;
    // The smaller ratio keeps the proportions and fits both sides: 50 by 25 into 100 gives a scale
    // of 2 and a 100 by 50 image.
    const double scale = std::min(size / w, size / h);
    const int pw = static_cast<int>(w * scale), ph = static_cast<int>(h * scale);
    // Very flat images can round down to zero pixels on one side.
    if (pw <= 0 || ph <= 0) return nullptr;
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(pw, ph), true, 1);
    UIImagePtr out;
    if (CGContext* ctx = UIGraphicsGetCurrentContext()) {
        // Smoothing would put grey pixels along the module edges, and the later dark-or-light test
        // would shift those edges.
        ctx->setInterpolationQualityNone(true);
        ctx->setShouldAntialias(false);
        // From here on drawing is in the source's own units, so a w by h rectangle fills the whole
        // bitmap.
        ctx->scaleCTM(scale, scale);
        ctx->drawImage(CGRectMake(0, 0, w, h), *raw);
        out = UIGraphicsGetImageFromCurrentImageContext();
    }
    UIGraphicsEndImageContext();
    return out;
}

// Works in two passes: the image is first laid on white, so that transparent places count as
// light, and its dark pixels are then painted in the colour on a second, clear bitmap.
UIImagePtr imageBlackToTransparentWithForecColor(const UIImagePtr& img, const UIColorPtr& color) {
    if (!img) return nullptr;
    const int w = static_cast<int>(img->size().width), h = static_cast<int>(img->size().height);
    if (w <= 0 || h <= 0) return nullptr;
    // Drawn at whole-point size onto white, then recoloured pixel by pixel.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(w, h), true, 1);
    UIImagePtr flat;
    if (CGContext* ctx = UIGraphicsGetCurrentContext()) {
        ctx->setInterpolationQualityNone(true);
        ctx->setFillColor(UIColor::whiteColor());
        ctx->fillRect(CGRectMake(0, 0, w, h));
        ctx->drawImage(CGRectMake(0, 0, w, h), *img);
        flat = UIGraphicsGetImageFromCurrentImageContext();
    }
    UIGraphicsEndImageContext();
    if (!flat) return nullptr;
    const UIColorPtr c = color ? color : UIColor::blackColor();
    // Clamping keeps the conversion within 0 to 255, and fractions are cut off: 0.5 becomes 127.
    // The colour's own alpha is not used.
    const auto comp = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255); };
    const std::uint32_t ink = (comp(c->red()) << 16) | (comp(c->green()) << 8) | comp(c->blue());
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(w, h), false, 1);
    UIImagePtr out;
    if (CGContext* ctx = UIGraphicsGetCurrentContext()) {
        ctx->setShouldAntialias(false);
        ctx->setBlendMode(CGBlendMode::Copy);
        ctx->setFillColor(UIColor::colorWithRGB(ink, 1.0));
        for (int y = 0; y < h; ++y) {
            int runStart = -1;
            // Dark neighbours are filled as one rectangle. The loop goes one step past the row to
            // close a run at the right edge: with w = 5 and pixels 3 and 4 dark, x = 5 fills two
            // pixels from 3.
            for (int x = 0; x <= w; ++x) {
                // Alpha is masked off and the rest compared as one number, so red weighs most:
                // 0x98FFFF is dark and 0x9A0000 is not. x < w comes first so that no pixel outside
                // the row is read.
                const bool dark = x < w && (flat->pixelARGB(x, y) & 0xFFFFFFu) < 0x999999u;
                if (dark && runStart < 0) runStart = x;
                if (!dark && runStart >= 0) {
                    ctx->fillRect(CGRectMake(runStart, y, x - runStart, 1));
                    runStart = -1;
                }
            }
        }
        out = UIGraphicsGetImageFromCurrentImageContext();
    }
    UIGraphicsEndImageContext();
    return out;
}

UIImagePtr imageWithQRCode(const std::string& text, const UIColorPtr& color, double widthAndHeight) {
    auto raw = createQRForString(text);
    auto big = createNonInterpolatedUIImageFormCIImage(raw, widthAndHeight);
    // Recolouring has to come last, because the enlargement draws into an opaque bitmap and would
    // lose the transparency.
    return imageBlackToTransparentWithForecColor(big, color);
}
