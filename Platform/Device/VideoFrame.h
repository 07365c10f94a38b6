#pragma once
// One picture from a camera: what the code decoder reads and what the preview
// layer shows. Pixels are 8-bit RGBA, rows `bytesPerLine` apart, shared and
// immutable so a frame can be handed between threads without copying.

#include "Platform/Foundation/Types.h"

#include <memory>
#include <string>

struct VideoFrame {
    int width = 0;
    int height = 0;
    int bytesPerLine = 0;
    std::shared_ptr<const Bytes> pixels;   // RGBA8888, height * bytesPerLine bytes

    bool isNull() const { return !pixels || width <= 0 || height <= 0; }

    // Reads an image file (PNG, JPEG, BMP, ...). On failure returns a null
    // frame and, when `error` is given, says why.
    static VideoFrame fromImageFile(const std::string& path, std::string* error = nullptr);
    // Decodes an encoded image held in memory.
    static VideoFrame fromEncodedImage(const Bytes& data, std::string* error = nullptr);
    // A frame from 8-bit grey pixels (one byte a pixel, rows packed).
    static VideoFrame fromGray(int width, int height, const Bytes& gray);
};
