/*
 * Translates between metadata type names and ZXing formats and runs the ZXing reader over a
 * frame's pixels. One table drives the list of supported types, the choice of formats to search
 * for and the naming of results. decode checks the frame, builds the format set, reads, and turns
 * each usable result into a metadata object.
 */
#include "Platform/Device/BarcodeDecoder.h"

// Must stand before the ZXing header: it makes text() return a UTF-8 std::string, as the metadata
// objects need.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <utility>

namespace BarcodeDecoder {
namespace {

struct Mapping {
    const AVMetadataObjectType* type;
    ZXing::BarcodeFormat format;
};

// UPC-A is a subset of EAN-13: a phone reports it as EAN-13 with a leading 0,
// so reading EAN-13 also looks for UPC-A (see toMetadataType below).
const std::vector<Mapping>& mappings() {
    // The row order is the order supportedTypes reports. A new code type needs a row here to be
    // both requested and reported.
    static const std::vector<Mapping> m = {
        {&AVMetadataObjectTypeQRCode, ZXing::BarcodeFormat::QRCode},
        {&AVMetadataObjectTypeEAN13Code, ZXing::BarcodeFormat::EAN13},
        {&AVMetadataObjectTypeEAN8Code, ZXing::BarcodeFormat::EAN8},
        {&AVMetadataObjectTypeUPCECode, ZXing::BarcodeFormat::UPCE},
        {&AVMetadataObjectTypeCode128Code, ZXing::BarcodeFormat::Code128},
        {&AVMetadataObjectTypeCode39Code, ZXing::BarcodeFormat::Code39},
        {&AVMetadataObjectTypeCode93Code, ZXing::BarcodeFormat::Code93},
        {&AVMetadataObjectTypePDF417Code, ZXing::BarcodeFormat::PDF417},
        {&AVMetadataObjectTypeAztecCode, ZXing::BarcodeFormat::Aztec},
        {&AVMetadataObjectTypeDataMatrixCode, ZXing::BarcodeFormat::DataMatrix},
    };
    return m;
}

std::optional<std::pair<AVMetadataObjectType, std::string>> toMetadata(const ZXing::Result& r) {
    // UPC-A has no row in the table, so it is handled first: "012345678905" becomes the EAN-13
    // text "0012345678905".
    if (r.format() == ZXing::BarcodeFormat::UPCA) {
        return std::make_pair(AVMetadataObjectTypeEAN13Code, "0" + r.text());
    }
    for (const auto& m : mappings()) {
        if (m.format == r.format()) return std::make_pair(*m.type, r.text());
    }
    return std::nullopt;
}

} // namespace

const std::vector<AVMetadataObjectType>& supportedTypes() {
    static const std::vector<AVMetadataObjectType> types = [] {
        std::vector<AVMetadataObjectType> t;
        for (const auto& m : mappings()) t.push_back(*m.type);
        return t;
    }();
    return types;
}

bool isSupported(const AVMetadataObjectType& type) {
    const auto& t = supportedTypes();
    return std::find(t.begin(), t.end(), type) != t.end();
}

std::vector<std::shared_ptr<AVMetadataMachineReadableCodeObject>> decode(
    const VideoFrame& frame, const std::vector<AVMetadataObjectType>& types) {
    std::vector<std::shared_ptr<AVMetadataMachineReadableCodeObject>> found;
    if (frame.isNull() || types.empty()) return found;
    // Rows may be padded but not short, and the buffer must hold them all, or ZXing would read
    // past its end. A width of 3 needs at least 12 bytes per line; with 16 bytes and 2 rows the
    // buffer needs 32.
    if (frame.pixels->size() < static_cast<std::size_t>(frame.bytesPerLine) * frame.height ||
        frame.bytesPerLine < frame.width * 4) {
        return found;
    }

    ZXing::BarcodeFormats formats;
    for (const auto& m : mappings()) {
        if (std::find(types.begin(), types.end(), *m.type) == types.end()) continue;
        formats |= m.format;
        if (m.format == ZXing::BarcodeFormat::EAN13) formats |= ZXing::BarcodeFormat::UPCA;
    }
    // Requested types without a row leave the set empty, which ZXing takes as a search for all
    // formats.
    if (formats.empty()) return found;

    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    hints.setTryRotate(true);

    // The view borrows the pixels without copying, so the frame must outlive the read. RGBX means
    // four bytes per pixel with the last one ignored.
    const ZXing::ImageView view(frame.pixels->data(), frame.width, frame.height, ZXing::ImageFormat::RGBX,
                                frame.bytesPerLine);
    for (const auto& r : ZXing::ReadBarcodes(view, hints)) {
        if (!r.isValid()) continue;
        auto meta = toMetadata(r);
        if (!meta) continue;
        std::vector<AVMetadataPoint> corners;
        const auto& p = r.position();
        for (int i = 0; i < 4; ++i) corners.push_back({double(p[i].x), double(p[i].y)});
        found.push_back(std::make_shared<AVMetadataMachineReadableCodeObject>(
            std::move(meta->first), std::move(meta->second), std::move(corners)));
    }
    return found;
}

} // namespace BarcodeDecoder
