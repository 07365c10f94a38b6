// Remote pictures: the memory and disk caches, hashed cache names, the
// placeholder and failure images, and a reused view whose old load is
// cancelled so that its late answer never shows.

#include "Platform/UIKit/RemoteImageLoader.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <QImage>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace {

// A source that keeps each fetch until the test answers it.
class FakeSource : public RemoteImageSource {
public:
    // The completion stays in the entry after a cancel, so a test can still call it directly to
    // play an answer that was already on its way.
    struct Fetch {
        std::string url;
        Completion completion;
        bool cancelled = false;
    };
    // Answers nothing itself: the completion is stored until the test calls answer(), and the
    // function returned only marks this one fetch as cancelled.
    std::function<void()> fetch(const std::string& url, Completion completion) override {
        fetches.push_back(std::make_shared<Fetch>(Fetch{url, std::move(completion)}));
        // The loader may keep the cancel function longer than this source lives, since install()
        // replaces the source. The weak pointer makes a late cancel do nothing then.
        std::weak_ptr<Fetch> weak = fetches.back();
        return [weak] {
            if (auto f = weak.lock()) f->cancelled = true;
        };
    }
    // Answers the latest fetch of the address (unless cancelled).
    void answer(const std::string& url, const std::optional<Bytes>& data) {
        // Searches from the newest back, because one address can be fetched several times in a
        // test. Answered fetches stay in the list, so a second answer for the same address would
        // run the same completion again.
        for (auto it = fetches.rbegin(); it != fetches.rend(); ++it)
            if ((*it)->url == url) {
                // A cancelled fetch still counts as found: its completion is not called, the
                // search stops, and the test does not fail here.
                if (!(*it)->cancelled) (*it)->completion(data);
                return;
            }
        ADD_FAILURE() << "no fetch of " << url;
    }
    // Counts answered and cancelled fetches too.
    int fetchesOf(const std::string& url) const {
        int n = 0;
        for (const auto& f : fetches) n += f->url == url;
        return n;
    }
    // In the order they were asked for and never shortened, so tests can pick a fetch by its
    // distance from the end.
    std::vector<std::shared_ptr<Fetch>> fetches;
};

Bytes png(const UIColorPtr& colour, int side = 8) { return uitest::solidImage(side, side, colour)->pngData(); }

// The pictures are of one colour, so a single pixel stands for the whole. Without an image it
// gives 0, which equals none of the opaque colours compared here, such as 0xFFFF0000 for red.
std::uint32_t colourOf(const UIImagePtr& image) { return image ? image->pixelARGB(0, 0) : 0; }

class RemoteImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(RemoteImageLoader::cacheDirectory());
        install();
    }
    void install() {
        // Each new source begins with an empty list, so the counts after restart() cover only what
        // was fetched since then.
        source = std::make_shared<FakeSource>();
        RemoteImageLoader::sharedInstance().setSource(source);
    }
    // A new start of the program: nothing in memory, the disk cache kept.
    void restart() {
        RemoteImageLoader::resetForTesting();
        install();
    }
    std::shared_ptr<FakeSource> source;
};

// The "../" parts and the query would make this address unfit as a file name, which is why the
// tests of the cache's names use it.
constexpr const char* kDish = "http://img.example.com/upload/../../etc/dish.png?size=big";

TEST_F(RemoteImageLoaderTest, ASecondLoadComesFromMemoryAndAfterARestartFromDisk) {
    auto& loader = RemoteImageLoader::sharedInstance();
    UIImagePtr got;
    loader.loadImage(kDish, [&](const UIImagePtr& image) { got = image; });
    ASSERT_EQ(source->fetchesOf(kDish), 1);
    EXPECT_EQ(got, nullptr);
    source->answer(kDish, png(UIColor::redColor()));
    ASSERT_TRUE(got);
    EXPECT_EQ(colourOf(got), 0xFFFF0000u);

    // Memory: at once, without a fetch.
    UIImagePtr again;
    // Found in memory, the picture reaches the callback before loadImage returns, and the return
    // value is 0. The next check compares pointers: it is the same image object, not another one
    // decoded from the same bytes.
    EXPECT_EQ(loader.loadImage(kDish, [&](const UIImagePtr& image) { again = image; }), 0u);
    EXPECT_EQ(again, got);
    EXPECT_EQ(source->fetchesOf(kDish), 1);

    // Disk, under the hashed name only.
    const auto dir = RemoteImageLoader::cacheDirectory();
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{RemoteImageLoader::cacheFileName(kDish)});
    // 64 characters, all lowercase hex digits: no slash or dot of the address can get into the
    // path.
    EXPECT_EQ(names[0].size(), 64u);
    EXPECT_EQ(names[0].find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(RemoteImageLoader::cacheFileName(kDish), RemoteImageLoader::cacheFileName("http://img.example.com/x"));

    restart();
    UIImagePtr fromDisk;
    RemoteImageLoader::sharedInstance().loadImage(kDish, [&](const UIImagePtr& image) { fromDisk = image; });
    ASSERT_TRUE(fromDisk);
    // Compared by colour, not by pointer, as the picture was read anew from its file.
    EXPECT_EQ(colourOf(fromDisk), 0xFFFF0000u);
    EXPECT_EQ(source->fetchesOf(kDish), 0);
}

TEST_F(RemoteImageLoaderTest, ADamagedCacheFileOrABadAnswerIsNeverShownNorKept) {
    const auto file = RemoteImageLoader::cacheDirectory() / RemoteImageLoader::cacheFileName(kDish);
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the load looks for it.
    std::ofstream(file) << "not a picture";
    auto view = std::make_shared<UIImageView>(CGRectMake(0, 0, 40, 40));
    const auto placeholder = uitest::solidImage(4, 4, UIColor::grayColor());
    const auto failure = uitest::solidImage(4, 4, UIColor::blackColor());
    setImageWithURL(*view, kDish, placeholder, failure);
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_EQ(source->fetchesOf(kDish), 1) << "a damaged file is fetched again";

    const Bytes garbage{'<', 'h', 't', 'm', 'l', '>'};
    // Bytes did arrive, but they are no picture. The failure image must show, and neither the
    // damaged file nor this answer may be left in a cache.
    source->answer(kDish, garbage);
    EXPECT_EQ(view->image(), failure);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(RemoteImageLoader::sharedInstance().imageFromMemory(kDish), nullptr);

    // A failed fetch without a failure image leaves the placeholder.
    setImageWithURL(*view, kDish, placeholder);
    // Two fetches of this address are listed by now; the newer one, made without a failure image,
    // gets this answer.
    source->answer(kDish, std::nullopt);
    EXPECT_EQ(view->image(), placeholder);

    // No address: the placeholder, nothing fetched.
    const auto before = source->fetches.size();
    setImageWithURL(*view, std::nullopt, placeholder);
    setImageWithURL(*view, std::string(), placeholder);
    EXPECT_EQ(source->fetches.size(), before);
}

TEST_F(RemoteImageLoaderTest, AReusedViewShowsItsNewPictureWhateverOrderTheAnswersComeIn) {
    struct Case {
        const char* name;
        bool oldAnswersFirst;
    };
    for (const Case c : {Case{"old answer first", true}, Case{"old answer last", false}}) {
        SCOPED_TRACE(c.name);
        // Both caches are emptied in each round; otherwise row 7, kept from the first round, would
        // show without a fetch in the second.
        RemoteImageLoader::sharedInstance().clearMemory();
        std::filesystem::remove_all(RemoteImageLoader::cacheDirectory());
        auto cell = std::make_shared<UIImageView>(CGRectMake(0, 0, 40, 40));
        setImageWithURL(*cell, std::string("http://img/row1.png"));
        setImageWithURL(*cell, std::string("http://img/row7.png")); // the cell now shows row 7
        // Each round adds exactly two fetches, row 1 and then row 7, so the old one is second from
        // the end: index 0 in the first round, 2 in the second.
        ASSERT_EQ(source->fetches.size() % 2, 0u);
        EXPECT_TRUE(source->fetches[source->fetches.size() - 2]->cancelled);
        // Calls the completion directly, as answer() would hold it back for a cancelled fetch. The
        // view must stay right even if a source answers after the cancel.
        auto answerOld = [&] { source->fetches[source->fetches.size() - 2]->completion(png(UIColor::redColor())); };
        if (c.oldAnswersFirst) answerOld();
        source->answer("http://img/row7.png", png(UIColor::blueColor()));
        if (!c.oldAnswersFirst) answerOld();
        EXPECT_EQ(colourOf(cell->image()), 0xFF0000FFu);
    }

    // A button's image of a state goes the same way.
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    setImageWithURL(*button, std::string("http://img/a.png"), UIControlStateNormal);
    cancelImageLoad(*button);
    EXPECT_TRUE(source->fetches.back()->cancelled);
    setImageWithURL(*button, std::string("http://img/b.png"), UIControlStateNormal);
    source->answer("http://img/b.png", png(UIColor::greenColor()));
    EXPECT_EQ(colourOf(button->imageForState(UIControlStateNormal)), 0xFF00FF00u);
}

// The program's source: the HTTP client against a real server on loopback.
TEST(RemoteImageLoaderOverHTTP, LoadsPicturesAndFailsOnPagesAndMissingFiles) {
    std::filesystem::remove_all(RemoteImageLoader::cacheDirectory());
    const Bytes picture = png(UIColor::redColor());
    // Atomic because the handler counts on a server thread while the test reads on its own.
    std::atomic<int> pictureHits{0};
    httplib::Server server;
    server.Get("/img/dish.png", [&](const httplib::Request&, httplib::Response& res) {
        ++pictureHits;
        res.set_content(std::string(picture.begin(), picture.end()), "image/png");
    });
    server.Get("/img/page.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>登录已过期</html>", "text/html");
    });
    // Declared as a PNG, so only the bytes can show that it is no picture.
    server.Get("/img/lying.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("not a picture", "image/png");
    });
    server.set_keep_alive_max_count(1); // no idle connection for stop() to wait out
    // Bound before the thread starts, so the port is known here without waiting for it.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    const auto placeholder = uitest::solidImage(4, 4, UIColor::grayColor());
    const auto failure = uitest::solidImage(4, 4, UIColor::blackColor());
    struct Case {
        const char* path;
        bool shows;
    };
    // No handler is set for missing.png, so the server answers it with 404.
    for (const Case c : {Case{"/img/dish.png", true}, Case{"/img/page.png", false}, Case{"/img/lying.png", false},
                         Case{"/img/missing.png", false}}) {
        SCOPED_TRACE(c.path);
        auto view = std::make_shared<UIImageView>(CGRectMake(0, 0, 40, 40));
        setImageWithURL(*view, base + c.path, placeholder, failure);
        // The placeholder gives way to the picture or to the failure image, so the wait ends in
        // all four cases.
        ASSERT_TRUE(testenv::runUntil([&] { return view->image() != placeholder; }));
        if (c.shows) EXPECT_EQ(colourOf(view->image()), 0xFFFF0000u);
        else EXPECT_EQ(view->image(), failure);
        EXPECT_EQ(std::filesystem::exists(RemoteImageLoader::cacheDirectory() /
                                          RemoteImageLoader::cacheFileName(base + c.path)),
                  c.shows);
    }
    // Shown again from memory: the server is not asked twice.
    auto again = std::make_shared<UIImageView>(CGRectMake(0, 0, 40, 40));
    setImageWithURL(*again, base + "/img/dish.png", placeholder, failure);
    // Checked without waiting: a picture in memory is set during the call itself.
    EXPECT_EQ(colourOf(again->image()), 0xFFFF0000u);
    EXPECT_EQ(pictureHits.load(), 1);

    // stop() lets listen_after_bind() return, so that join() can finish. The thread must have
    // ended before the server, the picture and the counter its handlers use go out of scope.
    server.stop();
    serving.join();
}

} // namespace
