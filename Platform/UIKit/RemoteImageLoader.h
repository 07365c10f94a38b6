#pragma once
// Pictures from the network for image views and buttons: a placeholder while
// loading, a failure image when the load fails, a memory cache and a disk
// cache in the app's caches directory.
//
// A load looks in memory (the answer comes at once), then on disk (read on
// the main thread), then asks its source; a decoded answer goes to both
// caches. Cache files are named by the SHA-256 of the address (hex), never by
// anything the server's path says. An image view or button has at most one
// load under way: a new one (or cancelImageLoad) cancels the old one, so a
// late answer for a reused table cell never lands in the wrong row.
//
// The program's source is the HTTP client (GET, any image content type);
// tests set a fake source. Main thread only.

#include "Platform/UIKit/UIButton.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

// Where the bytes of a picture come from.
class RemoteImageSource {
public:
    virtual ~RemoteImageSource() = default;
    // nullopt: the load failed.
    using Completion = std::function<void(const std::optional<Bytes>& data)>;
    // Starts fetching; the returned function cancels it (the completion is
    // then never called). The completion runs later, on the main thread.
    virtual std::function<void()> fetch(const std::string& url, Completion completion) = 0;
};

// The HTTP client as the source.
class HTTPRemoteImageSource : public RemoteImageSource {
public:
    double timeoutInterval = 30.0;
    std::function<void()> fetch(const std::string& url, Completion completion) override;
};

class RemoteImageLoader {
public:
    using Completion = std::function<void(const UIImagePtr& image)>; // nullptr: failed
    using LoadId = std::uint64_t;

    static RemoteImageLoader& sharedInstance();
    // Test-only: a fresh loader (empty memory cache, the HTTP source); the disk
    // cache stays.
    static void resetForTesting();

    void setSource(std::shared_ptr<RemoteImageSource> source) { source_ = std::move(source); }
    // <caches directory>/images; the caches directory is "Caches" in the data
    // directory.
    static std::filesystem::path cacheDirectory();
    static std::string cacheFileName(const std::string& url);

    // Memory, disk, then the source. A memory hit calls the completion before
    // returning (and returns 0).
    LoadId loadImage(const std::string& url, Completion completion);
    void cancel(LoadId id);

    UIImagePtr imageFromMemory(const std::string& url) const;
    void clearMemory();
    // How many pictures the memory cache keeps at most (the oldest go first).
    std::size_t memoryLimit = 100;

    // ---- per view ----
    void setImage(UIView& view, const std::optional<std::string>& url, const UIImagePtr& placeholder,
                  const UIImagePtr& failureImage, std::function<void(const UIImagePtr&)> apply);
    void cancelViewLoad(const UIView& view);

private:
    void remember(const std::string& url, const UIImagePtr& image);
    struct Load {
        std::function<void()> cancel;
    };
    std::shared_ptr<RemoteImageSource> source_;
    std::unordered_map<std::string, UIImagePtr> memory_;
    std::list<std::string> memoryOrder_;
    std::unordered_map<LoadId, Load> loads_;
    std::unordered_map<const UIView*, LoadId> viewLoads_;
    LoadId nextId_ = 1;
};

// The image view shows the placeholder, then the picture (or the failure
// image, when given; else the placeholder stays). A nil or empty address
// shows the placeholder and loads nothing.
void setImageWithURL(UIImageView& view, const std::optional<std::string>& url, const UIImagePtr& placeholder = nullptr,
                     const UIImagePtr& failureImage = nullptr);
// The same for a button's image of one state.
void setImageWithURL(UIButton& button, const std::optional<std::string>& url, UIControlState state,
                     const UIImagePtr& placeholder = nullptr, const UIImagePtr& failureImage = nullptr);
void cancelImageLoad(const UIView& view);
