/*
 * Exercises image lookup by name, stretchable backgrounds, solid colour images, scaling and QR
 * codes, mostly by reading pixels back. The NamedImages tests write PNG files into a folder of
 * their own and point the lookup there through an environment variable. The QR tests draw the
 * generated code onto a white, framed luminance buffer and let ZXing read it, so a code counts as
 * right only when its text comes back. The raw one-pixel-per-module image serves as the reference
 * for the scaled one.
 */
#include "Classes/kits/UIImage+KTExtenstion.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/UIImageView.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

// Has to come before the ZXing include: it makes Result::text() return UTF-8 in a std::string,
// which the comparisons with the source text rely on.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {


// Images named in a resources folder of the test's own.
class NamedImages : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(testenv::dataDirectory()) / "res";
        std::filesystem::create_directories(dir_ / "images");
        setenv("MERCHANT_RESOURCES_DIR", dir_.c_str(), 1);
        // Images cached by an earlier test could otherwise answer for the same names; TearDown
        // clears again so that these files do not leak into later tests.
        UIImage::clearCache();
    }
    void TearDown() override {
        unsetenv("MERCHANT_RESOURCES_DIR");
        UIImage::clearCache();
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& file, const UIImagePtr& img) {
        const Bytes png = img->pngData();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a lookup reads it.
        std::ofstream(dir_ / "images" / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    std::filesystem::path dir_;
};

TEST_F(NamedImages, MissingNamesGiveNoneAndFallBacks) {
    // The plain and _os7 files differ in size, 20 against 24, so the size alone tells which one
    // was picked.
    write("tab_home.png", uitest::solidImage(20, 20, UIColor::redColor()));
    write("tab_home_os7.png", uitest::solidImage(24, 24, UIColor::blueColor()));
    write("tab_me.png", uitest::solidImage(20, 20, UIColor::greenColor()));
    write("fallback@2x.png", uitest::solidImage(40, 40, UIColor::greenColor()));
    EXPECT_EQ(UIImage::imageNamed("nothing"), nullptr);
    // The path leads to tab_me.png, which exists, so the null comes from refusing the name and not
    // from a missing file.
    EXPECT_EQ(UIImage::imageNamed("../images/tab_me"), nullptr) << "names stay inside the images folder";
    EXPECT_EQ(imageFitIosVersionWithName("tab_home")->size(), CGSizeMake(24, 24)) << "the _os7 variant wins";
    EXPECT_EQ(imageFitIosVersionWithName("tab_me")->name(), "tab_me");
    EXPECT_EQ(imageFitIosVersionWithName("neither"), nullptr);
    EXPECT_EQ(imageWithName("nothing", "fallback")->size(), CGSizeMake(20, 20)) << "@2x at scale 2";
    EXPECT_EQ(imageWithName("tab_me", "fallback")->name(), "tab_me");
}

TEST_F(NamedImages, BackgroundStretchesOneRowAndColumnAtTheFractions) {
    write("badge.png", uitest::solidImage(21, 11, UIColor::redColor()));
    auto img = imageFitBackgroundWithName("badge");
    ASSERT_TRUE(img);
    // One point is left to stretch on each axis: with the default fractions the left cap is 21 *
    // 0.5 = 10.5 and the right one 21 - 10.5 - 1 = 9.5, the top 11 * 0.5 = 5.5 and the bottom 4.5.
    EXPECT_EQ(img->capInsets(), UIEdgeInsetsMake(5.5, 10.5, 4.5, 9.5));
    EXPECT_EQ(img->resizingMode(), UIImageResizingMode::Stretch);
    // The first fraction is horizontal and the second vertical: left 21 * 0.2 = 4.2, right 21 -
    // 4.2 - 1 = 15.8, top 0, bottom 11 - 0 - 1 = 10.
    auto custom = imageFitBackgroundWithName("badge", 0.2, 0.0);
    EXPECT_EQ(custom->capInsets(), UIEdgeInsetsMake(0, 4.2, 10, 15.8));
    EXPECT_EQ(imageFitBackgroundWithName("missing"), nullptr);

    // Drawn wider, the caps keep their pixels and the middle stretches.
    UIImageView v(CGRectMake(0, 0, 60, 11));
    v.setImage(img);
    auto drawn = v.renderImage();
    EXPECT_EQ(drawn->pixelARGB(30, 5), 0xFFFF0000u);
    EXPECT_EQ(drawn->pixelARGB(59, 10), 0xFFFF0000u);
}

TEST(UIImageKTExtenstion, ColourImagesAndScaling) {
    auto c = imageWithColor(UIColor::colorWithRGB(0x165EB5), CGSizeMake(1, 64));
    EXPECT_EQ(c->size(), CGSizeMake(1, 64));
    EXPECT_EQ(c->pixelARGB(0, 63), 0xFF165EB5u);
    auto clear = imageWithColor(UIColor::clearColor(), CGSizeMake(1, 0.5));
    ASSERT_TRUE(clear) << "a half-point image still has a pixel (the bar's empty shadow image)";
    EXPECT_EQ(clear->pixelARGB(0, 0), 0u);
    // A zero side gives null instead of an image without pixels.
    EXPECT_EQ(imageWithColor(UIColor::redColor(), CGSizeMake(0, 5)), nullptr);
    auto scaled = image(uitest::solidImage(10, 20, UIColor::redColor()), 1.5f);
    EXPECT_EQ(scaled->size(), CGSizeMake(15, 30));
    EXPECT_EQ(scaled->pixelARGB(14, 29), 0xFFFF0000u);
    EXPECT_EQ(image(nullptr, 2.0f), nullptr);
}

std::string decode(const UIImagePtr& img) {
    // Onto white, as a camera would see it.
    const int w = img->pixelWidth(), h = img->pixelHeight();
    std::vector<std::uint8_t> lum(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = img->pixelARGB(x, y);
            // The lowest byte, blue, stands for the brightness, which is enough for a black code;
            // pixels at most about half opaque count as white paper.
            lum[static_cast<std::size_t>(y * w + x)] = (p >> 24) > 0x80 ? static_cast<std::uint8_t>(p & 0xFF) : 255;
        }
    // A white margin around the code.
    const int m = 20, W = w + 2 * m, H = h + 2 * m;
    std::vector<std::uint8_t> framed(static_cast<std::size_t>(W * H), 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) framed[static_cast<std::size_t>((y + m) * W + x + m)] = lum[static_cast<std::size_t>(y * w + x)];
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    // ImageView only points into the buffer, so framed must stay alive until the read is over. An
    // unreadable code gives an empty string, which then fails the caller's comparison.
    const auto r = ZXing::ReadBarcode(ZXing::ImageView(framed.data(), W, H, ZXing::ImageFormat::Lum), hints);
    return r.isValid() ? r.text() : std::string();
}

TEST(UIImageKTExtenstion, QRCodeIsSquareSharpColouredAndReadable) {
    const std::string shortText = "https://example.org/sdm/web/wx/authUrl.action?a=1";
    // The Chinese characters check that text beyond ASCII survives encoding and decoding as UTF-8.
    const std::string longText = shortText + "&regId=" + std::string(120, '7') + "&中文=是";
    for (const auto& text : {shortText, longText}) {
        auto black = imageWithQRCode(text, UIColor::blackColor(), 200);
        ASSERT_TRUE(black);
        EXPECT_LE(black->pixelWidth(), 200);
        EXPECT_GT(black->pixelWidth(), 170) << "about the side asked for";
        EXPECT_EQ(black->pixelWidth(), black->pixelHeight());
        EXPECT_EQ(decode(black), text);
    }
    // Lower-case letters need byte mode, which ends at 2953 bytes even at the lowest error
    // correction level.
    EXPECT_EQ(imageWithQRCode(std::string(8000, 'x'), UIColor::blackColor(), 200), nullptr)
        << "more than a QR code holds gives no image";
    auto rawShort = createQRForString(shortText), rawLong = createQRForString(longText);
    EXPECT_GT(rawLong->pixelWidth(), rawShort->pixelWidth()) << "longer text, more modules";

    auto grey = imageWithQRCode(shortText, UIColor::lightGrayColor(), 200);
    int ink = 0, clear = 0;
    for (int y = 0; y < grey->pixelHeight(); ++y)
        for (int x = 0; x < grey->pixelWidth(); ++x) {
            const std::uint32_t p = grey->pixelARGB(x, y);
            if ((p >> 24) == 0) {
                ++clear;
            } else {
                ++ink;
                EXPECT_EQ(p, 0xFFAAAAAAu) << "modules take the colour exactly, opaque";
                // Leaves at the first wrong colour, so that one mistake does not report a failure
                // for thousands of pixels.
                if (p != 0xFFAAAAAAu) return;
            }
        }
    // Both counts need a floor, as an image all ink or all clear would pass the colour check
    // above.
    EXPECT_GT(ink, 1000);
    EXPECT_GT(clear, 1000) << "the ground is transparent";
    EXPECT_EQ(grey->pixelARGB(0, 0) >> 24, 0u) << "the quiet zone is transparent";
}

// The decoder's reading of a code drawn onto white with a margin, as a camera would see it.
ZXing::Result readCode(const UIImagePtr& img) {
    const int w = img->pixelWidth(), h = img->pixelHeight();
    const int m = 24, W = w + 2 * m, H = h + 2 * m;
    std::vector<std::uint8_t> framed(static_cast<std::size_t>(W * H), 255);
    // Only alpha decides here, unlike in decode: a pixel more than half opaque becomes black
    // whatever its colour, and the rest keep the white fill.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((img->pixelARGB(x, y) >> 24) > 0x80) framed[static_cast<std::size_t>((y + m) * W + x + m)] = 0;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    return ZXing::ReadBarcode(ZXing::ImageView(framed.data(), W, H, ZXing::ImageFormat::Lum), hints);
}

TEST(UIImageKTExtenstion, QRCodeModulesOfAURLAndOfTheEmptyTextReadBack) {
    struct Case {
        std::string text;
        int modules;  // 0: whatever the text needs
    };
    // The empty text fits the smallest QR symbol, 21 modules a side, so its raw image is 21 + 2 =
    // 23 pixels wide with the quiet zone.
    for (const Case& c : {Case{"http://127.0.0.1:8090/m/E1001", 0}, Case{"", 21}}) {
        SCOPED_TRACE("\"" + c.text + "\"");
        auto raw = createQRForString(c.text);
        ASSERT_TRUE(raw) << "every text a code holds gives a code, the empty one too";
        const int side = raw->pixelWidth();  // modules and a one-module quiet zone
        if (c.modules) {
            EXPECT_EQ(side, c.modules + 2) << "the smallest symbol";
        }
        auto code = imageWithQRCode(c.text, UIColor::blackColor(), 240);
        ASSERT_TRUE(code);
        // Nearest-neighbour scaling to the side asked for: every pixel is ink or clear, nothing in
        // between, and the middle of each module has the raw module's state.
        const int W = code->pixelWidth();
        EXPECT_EQ(W, code->pixelHeight());
        EXPECT_NEAR(W, 240, 1);
        int blurred = 0, wrong = 0;
        for (int y = 0; y < W; ++y)
            for (int x = 0; x < W; ++x) {
                const std::uint32_t p = code->pixelARGB(x, y);
                if (p != 0xFF000000u && (p >> 24) != 0) ++blurred;
            }
        // The loop covers the quiet zone too, so a scaled image shifted by a module shows up as
        // wrong modules at the border.
        for (int my = 0; my < side; ++my)
            for (int mx = 0; mx < side; ++mx) {
                // The raw image tells dark from light by brightness, the scaled one by alpha, so
                // each is reduced to a yes or no before they are compared.
                const bool dark = (raw->pixelARGB(mx, my) & 0xFF) < 0x80;
                // Adding 0.5 samples the centre, away from edges where rounding could pick the
                // neighbour: with 23 modules on 240 pixels, module 1 is read at 1.5 * 240 / 23 =
                // 15.6, so pixel 15.
                const int x = static_cast<int>((mx + 0.5) * W / side), y = static_cast<int>((my + 0.5) * W / side);
                if (((code->pixelARGB(x, y) >> 24) != 0) != dark) ++wrong;
            }
        EXPECT_EQ(blurred, 0) << "black modules on a transparent ground";
        EXPECT_EQ(wrong, 0) << "the modules of the code";
        // The decoder reads the same text back, at error correction level M.
        const auto read = readCode(code);
        ASSERT_TRUE(read.isValid());
        EXPECT_EQ(read.text(), c.text);
        EXPECT_EQ(read.ecLevel(), "M");
    }
}

// Runs outside the NamedImages fixture, so the names resolve against the regular resources and not
// the temporary folder.
TEST(UIImageKTExtenstion, AssetsTheKitsNameExist) {
    for (const char* name : {"back_btn", "orderlist_red_dot"}) {
        auto img = UIImage::imageNamed(name);
        ASSERT_TRUE(img) << name;
        EXPECT_GT(img->size().width, 0);
    }
}

} // namespace
