/*
 * Turns pictures from Qt images, image files, encoded bytes or grey pixels into one packed RGBA
 * layout, and back into a QImage. The file and memory loaders let Qt decode, then share
 * videoFrameFromQImage for the copy; the grey path fills its buffer directly. Each buffer is
 * filled while still private and then moved into the frame's pointer to const bytes, after which
 * it is not written again.
 */
#include "Platform/Device/VideoFrame.h"

#include "Platform/Device/VideoFrameQt.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

#include <cstring>

VideoFrame videoFrameFromQImage(const QImage& source) {
    if (source.isNull()) return {};
    QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    VideoFrame frame;
    frame.width = image.width();
    frame.height = image.height();
    // Rows are packed without padding: a picture 3 pixels wide has 12 bytes a row. The copy goes
    // row by row because the QImage keeps its own row spacing.
    frame.bytesPerLine = image.width() * 4;
    // The cast comes before the multiplication, so the byte count is worked out in size_t and not
    // in int.
    auto bytes = std::make_shared<Bytes>(static_cast<std::size_t>(frame.bytesPerLine) * frame.height);
    for (int y = 0; y < frame.height; ++y) {
        std::memcpy(bytes->data() + static_cast<std::size_t>(y) * frame.bytesPerLine,
                    image.constScanLine(y), static_cast<std::size_t>(frame.bytesPerLine));
    }
    frame.pixels = std::move(bytes);
    return frame;
}

QImage qImageFromVideoFrame(const VideoFrame& frame) {
    if (frame.isNull()) return {};
    // The QImage shares the frame's bytes; copy() detaches it so it may
    // outlive the frame.
    QImage view(frame.pixels->data(), frame.width, frame.height, frame.bytesPerLine,
                QImage::Format_RGBA8888);
    return view.copy();
}

VideoFrame VideoFrame::fromImageFile(const std::string& path, std::string* error) {
    QImageReader reader(QString::fromStdString(path));
    QImage image = reader.read();
    if (image.isNull()) {
        if (error) *error = "cannot read image \"" + path + "\": " + reader.errorString().toStdString();
        return {};
    }
    return videoFrameFromQImage(image);
}

VideoFrame VideoFrame::fromEncodedImage(const Bytes& data, std::string* error) {
    QImage image;
    // Empty data is turned away before the decoder is called, and is reported as 0 bytes.
    if (data.empty() ||
        !image.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size()))) {
        if (error) *error = "cannot decode image data (" + std::to_string(data.size()) + " bytes)";
        return {};
    }
    return videoFrameFromQImage(image);
}

VideoFrame VideoFrame::fromGray(int width, int height, const Bytes& gray) {
    // A 4 by 3 picture needs at least 12 grey bytes; with fewer the result is a null frame, and
    // bytes beyond the twelfth are ignored.
    if (width <= 0 || height <= 0 ||
        gray.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return {};
    }
    VideoFrame frame;
    frame.width = width;
    frame.height = height;
    frame.bytesPerLine = width * 4;
    auto bytes = std::make_shared<Bytes>(static_cast<std::size_t>(frame.bytesPerLine) * height);
    std::size_t o = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        // A grey value of 128 becomes the four bytes 128, 128, 128, 255: equal colours, fully
        // opaque.
        const std::uint8_t g = gray[i];
        (*bytes)[o++] = g;
        (*bytes)[o++] = g;
        (*bytes)[o++] = g;
        (*bytes)[o++] = 255;
    }
    frame.pixels = std::move(bytes);
    return frame;
}
