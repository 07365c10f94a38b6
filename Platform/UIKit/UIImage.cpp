#include "Platform/Foundation/BuildPaths.h"
#include "Platform/UIKit/UIImage.h"

#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/QtBridge.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <cstdlib>
#include <map>

namespace {

std::map<std::string, UIImagePtr>& cache() {
    static std::map<std::string, UIImagePtr> c;
    return c;
}

std::shared_ptr<const QImage> loadRaster(const QString& path) {
    QImage img(path);
    if (img.isNull()) return nullptr;
    if (img.format() != QImage::Format_ARGB32_Premultiplied)
        img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return std::make_shared<const QImage>(std::move(img));
}

// SVG artwork is drawn at twice its nominal size (scale 2) so it stays sharp
// when the window is magnified.
std::shared_ptr<const QImage> loadSvg(const QString& path) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return nullptr;
    const QSize nominal = renderer.defaultSize();
    if (nominal.isEmpty()) return nullptr;
    QImage img(nominal * 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    renderer.render(&p);
    p.end();
    return std::make_shared<const QImage>(std::move(img));
}

int scaleFromFileName(const QString& base) {
    if (base.endsWith("@3x")) return 3;
    if (base.endsWith("@2x")) return 2;
    return 1;
}

} // namespace

UIImage::UIImage(std::shared_ptr<const QImage> pixels, double scale)
    : pixels_(pixels ? std::move(pixels) : std::make_shared<const QImage>()), scale_(scale > 0 ? scale : 1.0) {}

std::string UIImage::imagesDirectory() {
    if (const char* env = std::getenv("MERCHANT_RESOURCES_DIR"); env && *env)
        return std::string(env) + "/images";
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + "/Resources/images";
        if (QFileInfo(beside).isDir()) return beside.toStdString();
    }
    return std::string(buildpaths::sourceDir()) + "/Resources/images";
}

UIImagePtr UIImageNamedImpl(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos) return nullptr;
    auto it = cache().find(name);
    if (it != cache().end()) return it->second;
    const QDir dir(QString::fromStdString(UIImage::imagesDirectory()));
    const QString n = QString::fromStdString(name);
    std::shared_ptr<const QImage> pixels;
    double scale = 1;
    auto tryRaster = [&](const QString& file) {
        if (pixels) return;
        const QString path = dir.filePath(file);
        if (!QFileInfo(path).isFile()) return;
        pixels = loadRaster(path);
        scale = scaleFromFileName(QFileInfo(file).completeBaseName());
    };
    auto trySvg = [&](const QString& file) {
        if (pixels) return;
        const QString path = dir.filePath(file);
        if (!QFileInfo(path).isFile()) return;
        pixels = loadSvg(path);
        scale = 2;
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
    if (!pixels) return nullptr;
    auto img = std::make_shared<UIImage>(pixels, scale);
    img->name_ = name;
    cache()[name] = img;
    return img;
}

UIImagePtr UIImage::imageNamed(const std::string& name) { return UIImageNamedImpl(name); }

void UIImage::clearCache() { cache().clear(); }

UIImagePtr UIImage::imageWithContentsOfFile(const std::string& path) {
    const QString p = QString::fromStdString(path);
    auto pixels = p.endsWith(".svg", Qt::CaseInsensitive) ? loadSvg(p) : loadRaster(p);
    if (!pixels) return nullptr;
    return std::make_shared<UIImage>(pixels, p.endsWith(".svg", Qt::CaseInsensitive)
                                                 ? 2.0
                                                 : scaleFromFileName(QFileInfo(p).completeBaseName()));
}

UIImagePtr UIImage::imageWithData(const Bytes& data, double scale) {
    if (data.empty()) return nullptr;
    QImage img;
    if (!img.loadFromData(data.data(), static_cast<int>(data.size()))) return nullptr;
    return std::make_shared<UIImage>(
        std::make_shared<const QImage>(img.convertToFormat(QImage::Format_ARGB32_Premultiplied)), scale);
}

CGSize UIImage::size() const { return {pixels_->width() / scale_, pixels_->height() / scale_}; }
int UIImage::pixelWidth() const { return pixels_->width(); }
int UIImage::pixelHeight() const { return pixels_->height(); }

UIImagePtr UIImage::resizableImageWithCapInsets(const UIEdgeInsets& insets, UIImageResizingMode mode) const {
    auto img = std::make_shared<UIImage>(*this);
    img->capInsets_ = insets;
    img->resizable_ = true;
    img->resizingMode_ = mode;
    return img;
}

UIImagePtr UIImage::stretchableImageWithLeftCapWidth(int leftCap, int topCap) const {
    const CGSize s = size();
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
    if (x < 0 || y < 0 || x >= pixels_->width() || y >= pixels_->height()) return 0;
    const QColor c = pixels_->pixelColor(x, y);  // un-premultiplied
    return (static_cast<std::uint32_t>(c.alpha()) << 24) | (static_cast<std::uint32_t>(c.red()) << 16) |
           (static_cast<std::uint32_t>(c.green()) << 8) | static_cast<std::uint32_t>(c.blue());
}

bool UIImage::hasAlpha() const { return pixels_->hasAlphaChannel(); }

Bytes UIImage::pngData() const {
    QByteArray ba;
    QBuffer buf(&ba);
    buf.open(QIODevice::WriteOnly);
    pixels_->save(&buf, "PNG");
    return Bytes(ba.begin(), ba.end());
}

Bytes UIImage::jpegData(double quality) const {
    QByteArray ba;
    QBuffer buf(&ba);
    buf.open(QIODevice::WriteOnly);
    pixels_->save(&buf, "JPG", static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
    return Bytes(ba.begin(), ba.end());
}

void UIImage::drawInRect(const CGRect& rect) const {
    if (CGContext* ctx = UIGraphicsGetCurrentContext()) ctx->drawImage(rect, *this);
}

void UIImage::drawAtPoint(const CGPoint& p) const {
    const CGSize s = size();
    drawInRect(CGRectMake(p.x, p.y, s.width, s.height));
}

namespace qtbridge {
const QImage& qImage(const UIImage& image) { return image.qImage(); }
} // namespace qtbridge
