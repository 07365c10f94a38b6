// qr-image: writes a picture of a QR code, for showing the program's camera a
// code (MERCHANT_CAMERA_IMAGE) in the Xvfb scripts.
//
//   qr-image TEXT OUT.png [SCALE]
//
// The code sits on a white camera-sized picture (640 x 480 at least), as a
// camera would see it held up.

#include "Tests/support/QrImage.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: qr-image TEXT OUT.png [SCALE]\n");
        return 2;
    }
    const int scale = argc == 4 ? std::atoi(argv[3]) : 6;
    if (scale < 1 || scale > 40) {
        std::fprintf(stderr, "qr-image: SCALE is 1 to 40 pixels a module\n");
        return 2;
    }
    try {
        const QImage code = qrimage::qr(argv[1], scale);
        QImage picture(std::max(640, code.width() + 80), std::max(480, code.height() + 80), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.drawImage((picture.width() - code.width()) / 2, (picture.height() - code.height()) / 2, code);
        painter.end();
        if (!picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
            std::fprintf(stderr, "qr-image: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qr-image: %s\n", e.what());
        return 1;
    }
    return 0;
}
