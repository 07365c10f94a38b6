/*
 * Loads images from files, named resources or memory, and hands out their pixels, sizes, encoded
 * bytes and drawing. Raster files are decoded at once, while an SVG is only checked and measured,
 * then drawn when its pixels are first needed. Variants with cap insets or another rendering mode
 * are copies that share one Pixels object, so an SVG is drawn once for all of them. Sizes are in
 * points, meaning pixels divided by the scale. Images found by name stay in a cache until
 * clearCache.
 */
#include "Platform/Foundation/BuildPaths.h"
#include "Platform/UIKit/UIImage.h"

#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/QtBridge.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

// Keyed by the name as requested, so "icon" and "icon.png" are separate entries. The map has no
// lock of its own.
std::map<std::string, UIImagePtr>& cache() {
    static std::map<std::string, UIImagePtr> c;
    return c;
}

std::shared_ptr<const QImage> loadRaster(const QString& path) {
    QImage img(path);
    if (img.isNull()) return nullptr;
    // Brings every loaded raster to the same premultiplied format that SVG drawings use.
    if (img.format() != QImage::Format_ARGB32_Premultiplied)
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return std::make_shared<const QImage>(std::move(img));
}

// SVG artwork is drawn at twice its nominal size (scale 2) so it stays sharp
// when the window is magnified.
QImage drawSvg(const QByteArray& content, const QSize& size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QSvgRenderer renderer(content);
    QPainter p(&img);
    renderer.render(&p);
    p.end();
    return img;
}

int scaleFromFileName(const QString& base) {
    if (base.endsWith("@3x")) return 3;
    if (base.endsWith("@2x")) return 2;
    return 1;
}

} // namespace

// The pixels of an image and its variants: ready, or an SVG text drawn on
// first use (a picture not yet shown costs no memory or drawing: the welcome
// pages after the first, say).
struct UIImage::Pixels {
    // size reads from ready before image moves it away. That works because members are initialised
    // in declaration order, so size must stay declared above image.
    explicit Pixels(std::shared_ptr<const QImage> ready) : size(ready->size()), image(std::move(ready)) {}
    Pixels(QSize svgSize, QByteArray svg) : size(svgSize), svg_(std::move(svg)) {}

    const QImage& get() {
        // call_once lets several threads ask at the same time: one draws and the others wait for
        // its result. Images that were ready from the start skip this.
        if (!image) std::call_once(drawn_, [this] { drawn = std::make_shared<const QImage>(drawSvg(svg_, size)); });
        return image ? *image : *drawn;
    }

    const QSize size;
    const std::shared_ptr<const QImage> image;  // ready from the start
    std::shared_ptr<const QImage> drawn;        // drawn from svg_ on first use

private:
    const QByteArray svg_;
    std::once_flag drawn_;
};

// Null pixels become an empty image of size 0 by 0, and a scale that is not positive becomes 1, so
// size() never divides by zero.
UIImage::UIImage(std::shared_ptr<const QImage> pixels, double scale)
    : pixels_(std::make_shared<Pixels>(pixels ? std::move(pixels) : std::make_shared<const QImage>())),
      scale_(scale > 0 ? scale : 1.0) {}

UIImage::UIImage(std::shared_ptr<Pixels> pixels, double scale) : pixels_(std::move(pixels)), scale_(scale) {}

// An SVG file's image: checked and measured now, drawn on first use.
UIImagePtr UIImage::lazySvg(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    QByteArray content = file.readAll();
    QSize nominal;
    {
        // This renderer only validates and measures, and is gone before the text is moved into
        // Pixels; drawing parses the text again.
        QSvgRenderer renderer(content);
        if (!renderer.isValid()) return nullptr;
        nominal = renderer.defaultSize();
    }
    if (nominal.isEmpty()) return nullptr;
    // A 24 by 24 SVG gets 48 by 48 pixels at scale 2, so size() still reports 24 by 24 points.
    return UIImagePtr(new UIImage(std::make_shared<Pixels>(nominal * 2, std::move(content)), 2.0));
}

// The first call on an SVG image does the drawing. The reference points into the shared pixels, so
// some image that uses them must outlive it.
const QImage& UIImage::qImage() const { return pixels_->get(); }

std::string UIImage::imagesDirectory() {
    // The environment variable wins without a check that the folder exists. Next comes a folder
    // beside the application, whose path needs a running QCoreApplication, and last the source
    // tree.
    if (const char* env = std::getenv("MERCHANT_RESOURCES_DIR"); env && *env)
        return std::string(env) + "/images";
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + "/Resources/images";
        if (QFileInfo(beside).isDir()) return beside.toStdString();
    }
    return std::string(buildpaths::sourceDir()) + "/Resources/images";
}

UIImagePtr UIImageNamedImpl(const std::string& name) {
    // Any name containing two dots in a row is refused, even a harmless one such as "a..b".
    if (name.empty() || name.find("..") != std::string::npos) return nullptr;
    auto it = cache().find(name);
    if (it != cache().end()) return it->second;
    const QDir dir(QString::fromStdString(UIImage::imagesDirectory()));
    const QString n = QString::fromStdString(name);
    UIImagePtr img;
    auto tryRaster = [&](const QString& file) {
        // The first file that loads wins and later attempts do nothing. A file that exists but
        // cannot be decoded leaves img empty, so the search goes on.
        if (img) return;
        const QString path = dir.filePath(file);
        if (!QFileInfo(path).isFile()) return;
        if (auto pixels = loadRaster(path))
            img = std::make_shared<UIImage>(pixels, scaleFromFileName(QFileInfo(file).completeBaseName()));
    };
    auto trySvg = [&](const QString& file) {
        if (img) return;
        const QString path = dir.filePath(file);
        if (!QFileInfo(path).isFile()) return;
        img = UIImage::lazySvg(path.toStdString());
    };
    const QString suffix = QFileInfo(n).suffix().toLower();
    if (suffix == "svg")
        trySvg(n);
    else if (suffix == "png" || suffix == "jpg" || suffix == "jpeg")
        tryRaster(n);
    tryRaster(n + ".png");
    tryRaster(n + "@2x.png");
    tryRaster(n + "@3x.png");
    trySvg(n + ".svg");
    tryRaster(n + ".jpg");
    // A miss is not remembered, so the next request for the name searches the disk again.
    if (!img) return nullptr;
    img->name_ = name;
    cache()[name] = img;
    return img;
}

UIImagePtr UIImage::imageNamed(const std::string& name) { return UIImageNamedImpl(name); }

// Images still held elsewhere stay valid; only the cache's own references go.
void UIImage::clearCache() { cache().clear(); }

UIImagePtr UIImage::imageWithContentsOfFile(const std::string& path) {
    const QString p = QString::fromStdString(path);
    if (p.endsWith(".svg", Qt::CaseInsensitive)) return lazySvg(path);
    auto pixels = loadRaster(p);
    if (!pixels) return nullptr;
    return std::make_shared<UIImage>(pixels, scaleFromFileName(QFileInfo(p).completeBaseName()));
}

UIImagePtr UIImage::imageWithData(const Bytes& data, double scale) {
    if (data.empty()) return nullptr;
    QImage img;
    if (!img.loadFromData(data.data(), static_cast<int>(data.size()))) return nullptr;
    return std::make_shared<UIImage>(
        std::make_shared<const QImage>(img.convertToFormat(QImage::Format_ARGB32_Premultiplied)), scale);
}

CGSize UIImage::size() const { return {pixels_->size.width() / scale_, pixels_->size.height() / scale_}; }
int UIImage::pixelWidth() const { return pixels_->size.width(); }
int UIImage::pixelHeight() const { return pixels_->size.height(); }

UIImagePtr UIImage::resizableImageWithCapInsets(const UIEdgeInsets& insets, UIImageResizingMode mode) const {
    // The copy shares the pixels and leaves the original unchanged, which matters because the
    // original may be the cached image.
    auto img = std::make_shared<UIImage>(*this);
    img->capInsets_ = insets;
    img->resizable_ = true;
    img->resizingMode_ = mode;
    return img;
}

UIImagePtr UIImage::stretchableImageWithLeftCapWidth(int leftCap, int topCap) const {
    const CGSize s = size();
    // Leaves a single point to stretch between the caps: a width of 21 with a left cap of 10 gives
    // a right cap of 10. A cap of 0 means the whole length stretches. The cap must be smaller than
    // the size, or the opposite inset turns negative.
    const double right = leftCap > 0 ? s.width - leftCap - 1 : 0;
    const double bottom = topCap > 0 ? s.height - topCap - 1 : 0;
    return resizableImageWithCapInsets(UIEdgeInsetsMake(topCap, leftCap, bottom, right), UIImageResizingMode::Stretch);
}

UIImagePtr UIImage::imageWithRenderingMode(UIImageRenderingMode mode) const {
    auto img = std::make_shared<UIImage>(*this);
    img->renderingMode_ = mode;
    return img;
}

std::uint32_t UIImage::pixelARGB(int x, int y) const {
    // Outside the image the result is 0, the same value as a fully transparent black pixel.
    // Inside, opaque red gives 0xFFFF0000.
    if (x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return 0;
    const QColor c = qImage().pixelColor(x, y);  // un-premultiplied
    return (static_cast<std::uint32_t>(c.alpha()) << 24) | (static_cast<std::uint32_t>(c.red()) << 16) |
           (static_cast<std::uint32_t>(c.green()) << 8) | static_cast<std::uint32_t>(c.blue());
}

bool UIImage::hasAlpha() const { return qImage().hasAlphaChannel(); }

// Encodes the pixels alone. The scale is not passed on, so a caller that loads the bytes again has
// to supply it.
Bytes UIImage::pngData() const {
    QByteArray ba;
    QBuffer buf(&ba);
    buf.open(QIODevice::WriteOnly);
    qImage().save(&buf, "PNG");
    return Bytes(ba.begin(), ba.end());
}

Bytes UIImage::jpegData(double quality) const {
    QByteArray ba;
    QBuffer buf(&ba);
    buf.open(QIODevice::WriteOnly);
    // Quality runs from 0 to 1 and is clamped before it becomes a percentage: 0.8 gives 80, and
    // 1.7 gives 100.
    qImage().save(&buf, "JPG", static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
    return Bytes(ba.begin(), ba.end());
}

void UIImage::drawInRect(const CGRect& rect) const {
    // Without a current graphics context nothing is drawn.
    if (CGContext* ctx = UIGraphicsGetCurrentContext()) ctx->drawImage(rect, *this);
}

void UIImage::drawAtPoint(const CGPoint& p) const {
    const CGSize s = size();
    drawInRect(CGRectMake(p.x, p.y, s.width, s.height));
}

namespace qtbridge {
const QImage& qImage(const UIImage& image) { return image.qImage(); }
} // namespace qtbridge
