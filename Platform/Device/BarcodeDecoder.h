#pragma once
// Finds and reads machine-readable codes in a frame (ZXing-cpp underneath).
// Pure function of its inputs: safe to call from any thread.

#include "Platform/Device/AVMetadataObject.h"
#include "Platform/Device/VideoFrame.h"

#include <memory>
#include <vector>

namespace BarcodeDecoder {

// The code types the decoder can read, in a fixed order.
const std::vector<AVMetadataObjectType>& supportedTypes();
bool isSupported(const AVMetadataObjectType& type);

// Every code of the given types found in the frame, in the order the decoder
// finds them. Codes that fail their checks are left out. A null frame or an
// empty type list finds nothing.
std::vector<std::shared_ptr<AVMetadataMachineReadableCodeObject>> decode(
    const VideoFrame& frame, const std::vector<AVMetadataObjectType>& types);

} // namespace BarcodeDecoder
