#pragma once
// What a metadata output reports: machine-readable codes found in a frame.

#include <optional>
#include <string>
#include <vector>

using AVMetadataObjectType = std::string;

inline const AVMetadataObjectType AVMetadataObjectTypeQRCode = "org.iso.QRCode";
inline const AVMetadataObjectType AVMetadataObjectTypeEAN13Code = "org.gs1.EAN-13";
inline const AVMetadataObjectType AVMetadataObjectTypeEAN8Code = "org.gs1.EAN-8";
inline const AVMetadataObjectType AVMetadataObjectTypeUPCECode = "org.gs1.UPC-E";
inline const AVMetadataObjectType AVMetadataObjectTypeCode128Code = "org.iso.Code128";
inline const AVMetadataObjectType AVMetadataObjectTypeCode39Code = "org.iso.Code39";
inline const AVMetadataObjectType AVMetadataObjectTypeCode93Code = "com.intermec.Code93";
inline const AVMetadataObjectType AVMetadataObjectTypePDF417Code = "org.iso.PDF417";
inline const AVMetadataObjectType AVMetadataObjectTypeAztecCode = "org.iso.Aztec";
inline const AVMetadataObjectType AVMetadataObjectTypeDataMatrixCode = "org.iso.DataMatrix";

// A point in the frame, in pixels.
struct AVMetadataPoint {
    double x = 0;
    double y = 0;
    bool operator==(const AVMetadataPoint&) const = default;
};

class AVMetadataObject {
public:
    explicit AVMetadataObject(AVMetadataObjectType type) : type_(std::move(type)) {}
    virtual ~AVMetadataObject() = default;
    const AVMetadataObjectType& type() const { return type_; }

private:
    AVMetadataObjectType type_;
};

class AVMetadataMachineReadableCodeObject : public AVMetadataObject {
public:
    AVMetadataMachineReadableCodeObject(AVMetadataObjectType type, std::optional<std::string> stringValue,
                                        std::vector<AVMetadataPoint> corners = {})
        : AVMetadataObject(std::move(type)), stringValue_(std::move(stringValue)), corners_(std::move(corners)) {}

    // The code's text (UTF-8); nil when the code holds no text.
    const std::optional<std::string>& stringValue() const { return stringValue_; }
    // The code's corners in the frame, clockwise from top left (four points).
    const std::vector<AVMetadataPoint>& corners() const { return corners_; }

private:
    std::optional<std::string> stringValue_;
    std::vector<AVMetadataPoint> corners_;
};
