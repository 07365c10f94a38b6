#pragma once
// Pictures of real codes for the camera tests, made at run time: QR codes with
// libqrencode, one-dimensional codes with ZXing-cpp's writer.

#include "Tests/support/QrImage.h"
#include "Tests/support/TestEnvironment.h"

#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace codeimages {

// A QR code of the UTF-8 bytes of `text`, `scale` pixels a module, with the
// standard quiet zone of four modules.
inline QImage qr(const std::string& text, int scale = 4) { return qrimage::qr(text, scale); }

// A one-dimensional code drawn by ZXing's writer.
inline QImage barcode(ZXing::BarcodeFormat format, const std::string& text, int width = 400, int height = 120) {
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(20);
    const ZXing::BitMatrix bits = writer.encode(text, width, height);
    QImage image(bits.width(), bits.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < bits.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < bits.width(); ++x) line[x] = bits.get(x, y) ? 0 : 255;
    }
    return image;
}

// `inner` placed on a white camera-sized picture at (x, y).
inline QImage scene(const QImage& inner, int x = 40, int y = 60, int width = 640, int height = 480) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.drawImage(x, y, inner);
    p.end();
    return picture;
}

// Saves a picture as PNG in the test's data directory; returns the path.
inline std::string savePng(const QImage& image, const std::string& name) {
    const auto path = std::filesystem::path(testenv::dataDirectory()) / (name + ".png");
    if (!image.save(QString::fromStdString(path.string()), "PNG")) {
        throw std::runtime_error("could not save " + path.string());
    }
    return path.string();
}

} // namespace codeimages
