/*
 * Draws a view to PNG, loads that back as a grey image, reduces it to pure black and white and
 * lets the barcode decoder look for QR codes in it.
 */
#include "Tests/support/ScreenCodes.h"

#include "Platform/Device/AVMetadataObject.h"
#include "Platform/Device/BarcodeDecoder.h"
#include "Platform/Device/VideoFrame.h"
#include "Platform/UIKit/UIImage.h"

#include <QImage>

namespace screencodes {

std::vector<std::string> codesOnScreen(UIView& view) {
    const Bytes png = UIImagePNGRepresentation(view.renderImage(2.0));
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()))) return {};
    image = image.convertToFormat(QImage::Format_Grayscale8);
    // Packed without gaps, while QImage may pad its rows, hence the copy row by row: in a
    // 100-pixel-wide image, pixel (3, 2) lands at index 203.
    Bytes gray(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            gray[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width()) + static_cast<std::size_t>(x)] =
                line[x] < 230 ? 0 : 255;
    }
    const auto frame = VideoFrame::fromGray(image.width(), image.height(), gray);
    std::vector<std::string> out;
    // A code without a string value is left out.
    for (const auto& code : BarcodeDecoder::decode(frame, {AVMetadataObjectTypeQRCode}))
        if (code->stringValue()) out.push_back(*code->stringValue());
    return out;
}

} // namespace screencodes
