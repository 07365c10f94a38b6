#pragma once
// One key of the number pad: its title (none when nil), the value it stands
// for (the empty value is the delete key) and its two images. Immutable.

#include "Platform/UIKit/UIImage.h"

#include <memory>
#include <optional>
#include <string>

class KQNumberPadItem {
public:
    KQNumberPadItem(std::optional<std::string> key, std::string value, UIImagePtr normalImage,
                    UIImagePtr highlightImage)
        : key_(std::move(key)), value_(std::move(value)), normalImage_(std::move(normalImage)),
          highlightImage_(std::move(highlightImage)) {}

    static std::shared_ptr<KQNumberPadItem> padItemWithKey(std::optional<std::string> key, std::string value,
                                                           UIImagePtr normalImage, UIImagePtr highlightImage) {
        return std::make_shared<KQNumberPadItem>(std::move(key), std::move(value), std::move(normalImage),
                                                 std::move(highlightImage));
    }

    const std::optional<std::string>& key() const { return key_; }
    const std::string& value() const { return value_; }
    const UIImagePtr& normalImage() const { return normalImage_; }
    const UIImagePtr& highlightImage() const { return highlightImage_; }

private:
    std::optional<std::string> key_;
    std::string value_;
    UIImagePtr normalImage_;
    UIImagePtr highlightImage_;
};
