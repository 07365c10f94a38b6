#pragma once
// One part of a multipart upload: its bytes, form field name, content type and
// file name.

#include "Platform/Foundation/Types.h"

#include <memory>
#include <string>

class LHUploadData {
public:
    std::shared_ptr<const Bytes> data;
    std::string fieldName;
    std::string mimeType;
    std::string fileName;
};
