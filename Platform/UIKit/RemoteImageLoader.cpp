/*
 * Serves pictures by address and ties each load to the view that wants it. setImage applies the
 * placeholder, calls loadImage, and applies the outcome if the view is still alive. loadImage
 * tries the memory map, then the cache file, and only then registers an entry in loads_ and starts
 * a fetch. That entry is what makes a load live: cancel removes it, and an answer that finds no
 * entry is dropped. viewLoads_ records which load belongs to which view, so a new request can
 * cancel the previous one first.
 */
#include "Platform/UIKit/RemoteImageLoader.h"

#include "Platform/Foundation/AnswerOnce.h"
#include "Platform/Foundation/DataDirectory.h"
#include "Platform/Foundation/HTTPClient.h"
#include "Platform/Foundation/Json.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unistd.h>

namespace {

// Returns the owning pointer by reference so that resetForTesting can empty it and sharedInstance
// can fill it again.
std::unique_ptr<RemoteImageLoader>& instance() {
    static std::unique_ptr<RemoteImageLoader> loader;
    return loader;
}

// Gives nullopt when the file can't be opened, which loadImage treats as a cache miss. An empty
// file gives empty Bytes instead and goes on to the decoder.
std::optional<Bytes> remoteImageLoaderReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

// Written aside and renamed, so a cut write never leaves half a picture.
void writeFile(const std::filesystem::path& path, const Bytes& data) {
    std::error_code ec;
    // The error is not checked here: if the directory is unusable, opening the temporary file
    // fails and the write is given up.
    std::filesystem::create_directories(path.parent_path(), ec);
    // The process id and the counter together keep two writes, or two running processes, from
    // sharing a temporary name. The temporary file sits beside its target, so the rename stays
    // inside one directory.
    static unsigned counter = 0;
    const std::filesystem::path tmp =
        path.parent_path() / (".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Flushing first brings a buffered write error, such as a full disk, into the stream state
        // tested next. The enclosing block closes the stream before the rename.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
}

} // namespace

// ---- the HTTP source ---------------------------------------------------------------------
std::function<void()> HTTPRemoteImageSource::fetch(const std::string& url, Completion completion) {
    HTTPClient client;
    client.responseKind = HTTPResponseKind::Data;
    client.timeoutInterval = timeoutInterval;
    client.acceptableContentTypes = {"image/jpeg", "image/png", "image/gif", "image/webp", "image/bmp",
                                     "image/svg+xml", "application/octet-stream"};
    // Both the success and the failure handler need the completion, so they share one copy. A
    // successful response whose body is not binary counts as a failure too.
    auto shared = std::make_shared<Completion>(std::move(completion));
    auto op = client.GET(
        url, Json(),
        [shared](const HTTPURLResponse&, const Json& body) {
            if (body.is_binary()) (*shared)(Bytes(body.get_binary().begin(), body.get_binary().end()));
            else (*shared)(std::nullopt);
        },
        [shared](const std::shared_ptr<NSError>&) { (*shared)(std::nullopt); });
    // The returned function holds the operation weakly, so keeping it around doesn't keep the
    // operation alive, and calling it once the operation is gone does nothing.
    std::weak_ptr<HTTPRequestOperation> weak = op;
    return [weak] {
        if (auto o = weak.lock()) o->cancel();
    };
}

// ---- the loader --------------------------------------------------------------------------
RemoteImageLoader& RemoteImageLoader::sharedInstance() {
    auto& loader = instance();
    if (!loader) {
        loader = std::make_unique<RemoteImageLoader>();
        loader->source_ = std::make_shared<HTTPRemoteImageSource>();
    }
    return *loader;
}

// Cancels the pending fetches before destroying the loader, because their completions hold a raw
// pointer to it. References taken earlier from sharedInstance() are invalid afterwards.
void RemoteImageLoader::resetForTesting() {
    if (auto& loader = instance())
        for (auto& [id, load] : loader->loads_)
            if (load.cancel) load.cancel();
    instance().reset();
}

std::filesystem::path RemoteImageLoader::cacheDirectory() { return DataDirectory::path() / "Caches" / "images"; }

// The result is 64 hex digits whatever the address holds, so slashes and very long queries can't
// affect the path.
std::string RemoteImageLoader::cacheFileName(const std::string& url) {
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(url), QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}

UIImagePtr RemoteImageLoader::imageFromMemory(const std::string& url) const {
    auto it = memory_.find(url);
    return it == memory_.end() ? nullptr : it->second;
}

// Both containers are emptied together, because memoryOrder_ must list each key of memory_ exactly
// once.
void RemoteImageLoader::clearMemory() {
    memory_.clear();
    memoryOrder_.clear();
}

// Eviction follows first insertion, not last use: storing a known address again replaces the
// picture but keeps its place in the queue. With a limit of 2 and a, b held, adding c makes the
// size 3, so a is dropped. A limit of 0 acts as 1, so the newest picture stays.
void RemoteImageLoader::remember(const std::string& url, const UIImagePtr& image) {
    if (!memory_.count(url)) memoryOrder_.push_back(url);
    memory_[url] = image;
    while (memory_.size() > std::max<std::size_t>(memoryLimit, 1) && !memoryOrder_.empty()) {
        memory_.erase(memoryOrder_.front());
        memoryOrder_.pop_front();
    }
}

RemoteImageLoader::LoadId RemoteImageLoader::loadImage(const std::string& url, Completion completion) {
    if (auto image = imageFromMemory(url)) {
        if (completion) completion(image);
        return 0;
    }
    const std::filesystem::path file = cacheDirectory() / cacheFileName(url);
    if (auto data = remoteImageLoaderReadFile(file)) {
        if (auto image = UIImage::imageWithData(*data)) {
            remember(url, image);
            if (completion) completion(image);
            return 0;
        }
        std::error_code ec;
        std::filesystem::remove(file, ec); // damaged: fetched again
    }
    const LoadId id = nextId_++;
    // Registered before fetch starts, so that an answer arriving during the call still finds its
    // entry.
    loads_[id] = Load{};
    auto shared = std::make_shared<Completion>(std::move(completion));
    auto source = source_;
    auto cancel = source ? source->fetch(url,
                                         [this, id, url, file, shared](const std::optional<Bytes>& data) {
                                             auto it = loads_.find(id);
                                             if (it == loads_.end()) return; // cancelled
                                             // Erased before the completion runs, so the load
                                             // already counts as finished if the completion starts
                                             // or cancels others.
                                             loads_.erase(it);
                                             UIImagePtr image = data ? UIImage::imageWithData(*data) : nullptr;
                                             if (image) {
                                                 remember(url, image);
                                                 writeFile(file, *data);
                                             }
                                             if (*shared) (*shared)(image);
                                         })
                         : std::function<void()>();
    // If the answer has already come, the entry is gone and the cancel function is discarded. The
    // return below then gives 0.
    if (auto it = loads_.find(id); it != loads_.end()) it->second.cancel = std::move(cancel);
    if (!source) {
        loads_.erase(id);
        MainQueue::async([shared] {
            if (*shared) (*shared)(nullptr);
        });
    }
    return loads_.count(id) ? id : 0;
}

void RemoteImageLoader::cancel(LoadId id) {
    auto it = loads_.find(id);
    if (it == loads_.end()) return;
    // The function is moved out and the entry erased before it is called, so an answer triggered
    // by cancelling finds nothing to deliver to. Ids start at 1, so 0 is ignored like any unknown
    // id.
    auto cancel = std::move(it->second.cancel);
    loads_.erase(it);
    if (cancel) cancel();
}

void RemoteImageLoader::cancelViewLoad(const UIView& view) {
    auto it = viewLoads_.find(&view);
    if (it == viewLoads_.end()) return;
    const LoadId id = it->second;
    viewLoads_.erase(it);
    cancel(id);
}

void RemoteImageLoader::setImage(UIView& view, const std::optional<std::string>& url, const UIImagePtr& placeholder,
                                 const UIImagePtr& failureImage, std::function<void(const UIImagePtr&)> apply) {
    cancelViewLoad(view);
    // Must come before loadImage: a picture from memory or disk is applied inside that call, and
    // the placeholder would otherwise cover it.
    apply(placeholder);
    if (!url || url->empty()) return;
    // The view must be owned by a shared_ptr. Otherwise this pointer is empty and nothing after
    // the placeholder is applied.
    std::weak_ptr<UIView> weakView = view.weak_from_this();
    const UIView* key = &view;
    auto applyShared = std::make_shared<std::function<void(const UIImagePtr&)>>(std::move(apply));
    AnswerOnce once;
    const LoadId id = loadImage(*url, once.wrap([this, weakView, key, applyShared, placeholder, failureImage](
                                                    const UIImagePtr& image) {
        // Clears the record even when the view has died. The raw pointer serves only as a map key
        // here and is not dereferenced.
        auto it = viewLoads_.find(key);
        if (it != viewLoads_.end()) viewLoads_.erase(it);
        auto v = weakView.lock();
        if (!v) return;
        if (image) (*applyShared)(image);
        else if (failureImage) (*applyShared)(failureImage);
    }));
    // A picture from memory has answered already: no load to cancel.
    if (id != 0 && !once.came()) viewLoads_[key] = id;
}

void setImageWithURL(UIImageView& view, const std::optional<std::string>& url, const UIImagePtr& placeholder,
                     const UIImagePtr& failureImage) {
    // The raw pointer is enough: setImage calls the closure either at once or after locking its
    // weak reference to the view.
    UIImageView* target = &view;
    RemoteImageLoader::sharedInstance().setImage(view, url, placeholder, failureImage,
                                                 [target](const UIImagePtr& image) { target->setImage(image); });
}

void setImageWithURL(UIButton& button, const std::optional<std::string>& url, UIControlState state,
                     const UIImagePtr& placeholder, const UIImagePtr& failureImage) {
    UIButton* target = &button;
    RemoteImageLoader::sharedInstance().setImage(
        button, url, placeholder, failureImage,
        [target, state](const UIImagePtr& image) { target->setImage(image, state); });
}

void cancelImageLoad(const UIView& view) { RemoteImageLoader::sharedInstance().cancelViewLoad(view); }
