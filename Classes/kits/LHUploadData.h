#pragma once
// One part of a multipart upload: the content (a picture's encoded bytes,
// shared) and the form field name, content type and file name sent with it.

#include "Platform/Foundation/Types.h"

#include <memory>
#include <optional>
#include <string>

class LHUploadData {
public:
    std::shared_ptr<const Bytes> data;
    std::optional<std::string> fieldName;
    std::optional<std::string> mimeType;
    std::optional<std::string> fileName;
};
