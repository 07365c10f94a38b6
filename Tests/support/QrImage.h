#pragma once
// A picture of a real QR code, made with libqrencode: for the camera tests
// and for tools/qr-image (the pictures the Xvfb scripts show the program's
// camera). Needs only Qt Gui and libqrencode.

#include <qrencode.h>

#include <QImage>

#include <stdexcept>
#include <string>

namespace qrimage {

// A QR code of the UTF-8 bytes of `text`, `scale` pixels a module, with the
// standard quiet zone of four modules.
inline QImage qr(const std::string& text, int scale = 4) {
    QRcode* code = QRcode_encodeData(static_cast<int>(text.size()),
                                     reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M);
    if (!code) throw std::runtime_error("libqrencode could not encode the text");
    const int quiet = 4;
    const int side = (code->width + 2 * quiet) * scale;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (!(code->data[y * code->width + x] & 1)) continue;
            for (int dy = 0; dy < scale; ++dy) {
                uchar* line = image.scanLine((y + quiet) * scale + dy);
                for (int dx = 0; dx < scale; ++dx) line[(x + quiet) * scale + dx] = 0;
            }
        }
    }
    QRcode_free(code);
    return image;
}

} // namespace qrimage
