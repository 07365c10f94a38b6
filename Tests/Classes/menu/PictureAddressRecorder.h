#pragma once
// While it lives, the picture loader starts empty (no memory or disk cache)
// and asks a source that only writes down the addresses it is asked for and
// never answers: a screen's picture address can be read without a server.

#include "Platform/UIKit/RemoteImageLoader.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class PictureAddressRecorder {
public:
    PictureAddressRecorder() {
        RemoteImageLoader::resetForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(RemoteImageLoader::cacheDirectory(), ignored);
        RemoteImageLoader::sharedInstance().setSource(source_);
    }
    ~PictureAddressRecorder() { RemoteImageLoader::resetForTesting(); }
    PictureAddressRecorder(const PictureAddressRecorder&) = delete;
    PictureAddressRecorder& operator=(const PictureAddressRecorder&) = delete;

    const std::vector<std::string>& addresses() const { return source_->asked; }
    bool asked(const std::string& address) const {
        return std::find(addresses().begin(), addresses().end(), address) != addresses().end();
    }

private:
    struct Source : RemoteImageSource {
        std::vector<std::string> asked;
        std::function<void()> fetch(const std::string& url, Completion) override {
            asked.push_back(url);
            return [] {};
        }
    };
    std::shared_ptr<Source> source_ = std::make_shared<Source>();
};
