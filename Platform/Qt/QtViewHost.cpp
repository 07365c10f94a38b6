#include "Platform/Qt/QtViewHost.h"

#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIBezierPath.h"
#include "Platform/UIKit/CGContext.h"
#include "Platform/UIKit/QtBridge.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIPickerView.h"
#include "Platform/UIKit/UIRenderer.h"
#include "Platform/UIKit/UIScrollView.h"
#include "Platform/UIKit/UITextField.h"
#include "Platform/UIKit/UITextView.h"
#include "Platform/UIKit/UITouch.h"
#include "Platform/UIKit/UIView.h"
#include "Platform/UIKit/UIWebView.h"
#include "Platform/UIKit/UIWindow.h"
#include "Platform/Qt/QtWebEngineHost.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyleHints>
#include <QTextBlock>
#include <QTextCursor>
#include <QTime>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>
#include <vector>

// ============================================================================
// Geometry of drawn (presentation) values
// ============================================================================
namespace {

bool isDrawn(const UIView& v) { return !v.isHidden() && v.presentationAlpha() > 0; }

// A rectangle of the view's bounds coordinates in its superview's bounds
// coordinates (the bounding box when the view is transformed).
CGRect toSuperview(const UIView& v, const CGRect& r) {
    const CGRect b = v.presentationBounds();
    const CGPoint c = v.presentationCenter();
    const CGAffineTransform t = v.presentationTransform();
    CGRect local = CGRectOffset(r, -b.origin.x - b.size.width / 2, -b.origin.y - b.size.height / 2);
    if (!CGAffineTransformIsIdentity(t)) local = CGRectApplyAffineTransform(local, t);
    return CGRectOffset(local, c.x, c.y);
}

bool layerTreeAnimating(const CALayer& layer) {
    if (layer.hasAnimations()) return true;
    for (const auto& s : layer.sublayers())
        if (layerTreeAnimating(*s)) return true;
    return false;
}

bool hasShadow(const UIView& v) { return v.layer()->shadowOpacity() > 0 && v.layer()->shadowColor(); }

// How far a view that does not clip may draw outside its bounds: text a
// little taller than its label (the fixed font's lines are taller than the
// phone's) still shows whole. A view without width or height draws nothing
// of its own, so it gets no margin.
constexpr double kOverflow = 8;

// What the view itself draws, in its bounds coordinates: its bounds and its
// shadow (drawn outside even when the view clips), plus, unless it clips, its
// free-standing sublayers and a margin for drawing that overflows.
CGRect ownExtent(const UIView& v) {
    const CGRect b = v.presentationBounds();
    CGRect e = b;
    const CALayer& layer = *v.layer();
    if (hasShadow(v)) {
        const UIBezierPathPtr shape = layer.shadowPath();
        const CGRect base = shape ? shape->bounds() : b;
        const double grow = std::max(0.0, layer.shadowRadius()) + 1;
        CGRect s = CGRectInset(base, -grow, -grow);
        s = CGRectOffset(s, layer.shadowOffset().width, layer.shadowOffset().height);
        e = CGRectUnion(e, s);
    }
    if (v.clipsToBounds()) return e;
    if (b.size.width > 0 && b.size.height > 0) e = CGRectUnion(e, CGRectInset(b, -kOverflow, -kOverflow));
    for (const auto& sub : layer.sublayers())
        if (!sub->isHidden()) e = CGRectUnion(e, sub->frame());
    return e;
}

// What the view draws with its subtree, in its bounds coordinates.
CGRect subtreeExtent(const UIView& v) {
    CGRect e = ownExtent(v);
    if (v.clipsToBounds()) return e;
    for (const auto& s : v.subviews())
        if (isDrawn(*s)) e = CGRectUnion(e, toSuperview(*s, subtreeExtent(*s)));
    return e;
}

// Sum of the display versions of a subtree: changes whenever any view in it
// changed what it draws.
std::uint64_t subtreeSignature(const UIView& v) {
    std::uint64_t sum = v.displayVersion();
    for (const auto& s : v.subviews()) sum += subtreeSignature(*s);
    return sum;
}

// Views whose subtree cannot be drawn as separate upright rectangles: the
// mirror draws them whole.
bool drawsWhole(const UIView& v) {
    if (!CGAffineTransformIsIdentity(v.presentationTransform())) return true;
    if (auto tr = v.layer()->activeTransition(); tr && tr->before) return true;
    if (v.subviews().empty()) return false;
    // Qt clips children to the mirror's rectangle: right for a square clip
    // around the bounds only.
    if (v.clipsToBounds() && (v.layer()->cornerRadius() > 0 || hasShadow(v))) return true;
    return static_cast<bool>(v.layer()->mask());
}

// Whether the view draws anything beyond its background, corners and
// border (which a plain view fills as cheaply as a kept picture is shown):
// any view class but the plain view (a label, a button, an image view, a view
// of its own drawing), layer contents, sublayers or a shadow.
bool drawsOwnContent(const UIView& v) {
    if (typeid(v) != typeid(UIView)) return true;
    const CALayer& layer = *v.layer();
    return layer.contents() || !layer.sublayers().empty() || hasShadow(v);
}

QRect outward(const CGRect& r) {
    if (CGRectIsNull(r)) return QRect();
    const int x0 = static_cast<int>(std::floor(r.origin.x + 1e-6));
    const int y0 = static_cast<int>(std::floor(r.origin.y + 1e-6));
    const int x1 = static_cast<int>(std::ceil(r.origin.x + r.size.width - 1e-6));
    const int y1 = static_cast<int>(std::ceil(r.origin.y + r.size.height - 1e-6));
    return QRect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

QRect nearest(const CGRect& r) {
    const int x0 = static_cast<int>(std::lround(r.origin.x));
    const int y0 = static_cast<int>(std::lround(r.origin.y));
    const int x1 = static_cast<int>(std::lround(r.origin.x + r.size.width));
    const int y1 = static_cast<int>(std::lround(r.origin.y + r.size.height));
    return QRect(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

bool isShownInTree(const UIView& v) {
    for (const UIView* cur = &v; cur; cur = cur->superview())
        if (!isDrawn(*cur)) return false;
    return true;
}

struct Placement {
    CGRect rect;     // in the root's drawn frame (the host's coordinates)
    CGRect visible;  // the part not clipped away by ancestors (null: none)
};

// Where a rectangle of the view's bounds coordinates is drawn in the host,
// and how much of it its clipping ancestors leave visible.
Placement placeInHost(const UIView& v, const CGRect& local) {
    CGRect r = local, vis = local;
    const UIView* cur = &v;
    for (; cur; cur = cur->superview()) {
        if (cur != &v && cur->clipsToBounds() && !CGRectIsNull(vis))
            vis = CGRectIntersection(vis, cur->presentationBounds());
        r = toSuperview(*cur, r);
        if (!CGRectIsNull(vis)) vis = toSuperview(*cur, vis);
        if (!cur->superview()) break;
    }
    const CGPoint o = cur ? cur->presentationFrame().origin : CGPoint{0, 0};
    r = CGRectOffset(r, -o.x, -o.y);
    if (!CGRectIsNull(vis)) vis = CGRectOffset(vis, -o.x, -o.y);
    return {r, vis};
}

// The part of the rectangle (host coordinates) where a touch would reach the
// view: the views laid over it that take touches (those after the view or one
// of its ancestors among their superview's subviews) are cut out.
QRegion visibleForInput(const UIView& v, const QRect& rect) {
    QRegion region(rect);
    for (const UIView* cur = &v; cur && cur->superview() && !region.isEmpty(); cur = cur->superview()) {
        bool after = false;
        for (const auto& s : cur->superview()->subviews()) {
            if (s.get() == cur) {
                after = true;
                continue;
            }
            if (!after || s->isHidden() || s->alpha() < 0.01 || !s->isUserInteractionEnabled()) continue;
            const CGRect over = placeInHost(*s, s->bounds()).visible;
            if (CGRectIsNull(over) || CGRectIsEmpty(over)) continue;
            region -= nearest(over);
        }
    }
    return region;
}

// The replaced range (UTF-16 units of the old text) and its replacement that
// turn old into new, with the edit ending at the new cursor position (so
// typing "a" into "aa" at the start is an insertion at 0). Never splits a
// surrogate pair.
std::pair<NSRange, QString> textEdit(const QString& oldText, const QString& newText, int cursor) {
    const int oldLen = static_cast<int>(oldText.size()), newLen = static_cast<int>(newText.size());
    cursor = std::clamp(cursor, 0, newLen);
    int pre = 0;
    while (pre < oldLen && pre < newLen && oldText[pre] == newText[pre]) ++pre;
    pre = std::min(pre, cursor);
    int suf = 0;
    const int maxSuf = std::min(oldLen - pre, newLen - std::max(pre, cursor));
    while (suf < maxSuf && oldText[oldLen - 1 - suf] == newText[newLen - 1 - suf]) ++suf;
    if (pre > 0 && oldText[pre - 1].isHighSurrogate()) --pre;
    if (suf > 0 && oldText[oldLen - suf].isLowSurrogate()) --suf;
    const NSRange range{static_cast<std::size_t>(pre), static_cast<std::size_t>(oldLen - pre - suf)};
    return {range, newText.mid(pre, newLen - pre - suf)};
}

// Whether the phone's keyboard of this type could type the text.
bool keyboardCanType(UIKeyboardType type, const QString& text) {
    QString allowed;
    switch (type) {
    case UIKeyboardType::NumberPad: allowed = QStringLiteral("0123456789"); break;
    case UIKeyboardType::DecimalPad: allowed = QStringLiteral("0123456789."); break;
    case UIKeyboardType::PhonePad: allowed = QStringLiteral("0123456789+*#"); break;
    default: return true;
    }
    for (QChar c : text)
        if (!allowed.contains(c)) return false;
    return true;
}

Qt::Alignment qAlignment(NSTextAlignment a) {
    switch (a) {
    case NSTextAlignment::Center: return Qt::AlignHCenter;
    case NSTextAlignment::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

QString qString(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::vector<QtViewHost*>& liveHosts() {
    static std::vector<QtViewHost*> hosts;
    return hosts;
}

} // namespace

// ============================================================================
// Mirror widgets
// ============================================================================
namespace qthost {

struct PaintKey {
    std::uint64_t version = 0;
    QPointF offset;
    QSize size;
    double opacity = -1;
    CGRect bounds{};
    std::uint32_t background = 0;
    bool whole = false;
    bool ownBorder = true;
    bool operator==(const PaintKey&) const = default;
};

class MirrorWidget;

// What a widget painted, kept as a picture of the widget's own pixels, so
// that a widget that only moves (a scrolled list's rows, labels and
// buttons) is shown again from its picture instead of drawing its view again
// (laying out text, stroking paths). Source-over drawing into a clear picture
// that is then put over what lies below gives what drawing directly would,
// opacity included, to a rounding of antialiased edges; a widget is always
// shown one way or the other, so its pixels do not change with a move. Only
// widgets up to kMaxCachedArea points keep a picture: bigger ones (a whole
// screen's image or scroll view) draw directly, so a first frame does not
// pay for big pictures and a few big views cannot hold much memory.
class PaintCache {
public:
    static constexpr double kMaxCachedArea = 64.0 * 1024.0;

    void invalidate() { valid_ = false; }
    void release() {
        image_ = QImage();
        valid_ = false;
    }
    // Paints the widget through draw (a function of a QPainter) into the
    // picture when it is out of date, then shows the picture.
    template <class Draw>
    void paint(QWidget& widget, QPainter& p, Draw&& draw) {
        const qreal dpr = widget.devicePixelRatioF();
        const QSize px(static_cast<int>(std::ceil(widget.width() * dpr)), static_cast<int>(std::ceil(widget.height() * dpr)));
        if (px.isEmpty()) return;
        if (image_.size() != px || image_.devicePixelRatio() != dpr) {
            image_ = QImage(px, QImage::Format_ARGB32_Premultiplied);
            image_.setDevicePixelRatio(dpr);
            valid_ = false;
        }
        if (!valid_) {
            image_.fill(Qt::transparent);
            QPainter ip(&image_);
            draw(ip);
            valid_ = true;
        }
        p.drawImage(QPointF(0, 0), image_);
    }

private:
    QImage image_;
    bool valid_ = false;
};

// Draws a view's border over its subviews' mirrors.
class BorderWidget : public QWidget {
public:
    BorderWidget(MirrorWidget* owner);
    PaintCache cache;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    MirrorWidget* owner_;
};

class MirrorWidget : public QWidget {
public:
    MirrorWidget(QWidget* parent, const std::shared_ptr<UIView>& v) : QWidget(parent), view(v), raw(v.get()) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QString::fromStdString(v->className()));
    }
    ~MirrorWidget() override { releaseNative(); }

    // A browser engine's widget shown over this (web) view, if any; it
    // belongs to the view's page, so a mirror going away lets it go first.
    QPointer<QWidget> native;
    void releaseNative() {
        if (!native) return;
        native->hide();
        native->setParent(nullptr);
        native = nullptr;
    }

    bool mirrors(const std::shared_ptr<UIView>& v) const { return raw == v.get() && view.lock() == v; }

    std::weak_ptr<UIView> view;
    const UIView* raw;
    bool whole = false;       // draws its subtree itself
    QPointF offset;           // where the painter's origin goes
    double opacity = 1;
    PaintKey painted;
    bool animatedLast = false;  // painted an animation frame last time
    std::vector<MirrorWidget*> children;
    BorderWidget* border = nullptr;

    void paintWith(QPainter& p, bool borderOnly) {
        auto v = view.lock();
        if (!v) return;
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setOpacity(opacity);
        p.translate(offset);
        CGContext ctx(&p);
        if (borderOnly) {
            UIRenderer::drawViewBorder(*v, ctx);
        } else if (whole) {
            UIRenderer::drawViewPlaced(*v, ctx, true);
        } else {
            UIRenderer::drawViewContent(*v, ctx, true);
            if (!border) UIRenderer::drawViewBorder(*v, ctx);
        }
    }

    // Whether the mirror shows its painting from a kept picture (see
    // PaintCache; set by each sync).
    bool cached = false;
    PaintCache cache;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (cached) cache.paint(*this, p, [this](QPainter& ip) { paintWith(ip, false); });
        else paintWith(p, false);
    }
};

BorderWidget::BorderWidget(MirrorWidget* owner) : QWidget(owner), owner_(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void BorderWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (owner_->cached) cache.paint(*this, p, [this](QPainter& ip) { owner_->paintWith(ip, true); });
    else owner_->paintWith(p, true);
}

// A multi-line editor with the text view's side margins.
class TextViewEditor : public QPlainTextEdit {
public:
    explicit TextViewEditor(QWidget* parent) : QPlainTextEdit(parent) {
        setFrameShape(QFrame::NoFrame);
        setViewportMargins(5, 0, 5, 0);
        document()->setDocumentMargin(0);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    }
};

// The phone's status bar: the time in the middle, a battery on the right,
// dark or light as the application's style says.
class StatusBarWidget : public QWidget {
public:
    explicit StatusBarWidget(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        clock_.setInterval(15000);
        connect(&clock_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        clock_.start();
    }
    void follow() {
        const UIApplication& app = UIApplication::sharedApplication();
        const bool hidden = app.isStatusBarHidden();
        const bool light = app.statusBarStyle() == UIStatusBarStyle::LightContent;
        if (hidden != isHidden()) setVisible(!hidden);
        if (light != light_) {
            light_ = light;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QColor ink = light_ ? QColor(Qt::white) : QColor(Qt::black);
        p.setPen(ink);
        QFont f = qtbridge::qFont(UIFont::boldSystemFontOfSize(12));
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, QTime::currentTime().toString(QStringLiteral("HH:mm")));
        // The battery: an outline, its knob and a full charge.
        const QRectF body(width() - 32.5, 6.5, 22, 10);
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body, 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRect(QRectF(body.right() + 1, body.top() + 3, 1.5, 4));
        p.drawRoundedRect(body.adjusted(1.5, 1.5, -1.5, -1.5), 1, 1);
    }

private:
    QTimer clock_;
    bool light_ = false;
};

struct SyncContext {
    std::unordered_map<const UIView*, MirrorWidget*>* map;
    bool animating;
    bool hasNative = false;  // a browser engine's widget is shown
};

void dropChildren(MirrorWidget* w) {
    for (MirrorWidget* c : w->children) delete c;
    w->children.clear();
    delete w->border;
    w->border = nullptr;
}

QRect syncMirror(MirrorWidget* w, UIView& v, const QPointF& parentOrigin, double parentOpacity, SyncContext& cx);

// The mirrors of v's drawn subviews, in order, each brought up to date: a
// subview keeps its mirror, a new one gets one, the mirrors of subviews gone
// are deleted. Returns each mirror with its rectangle in the host; `extent`
// grows by the subviews' unless v clips them.
std::vector<std::pair<MirrorWidget*, QRect>> syncChildMirrors(MirrorWidget* w, UIView& v, const QPointF& origin,
                                                              CGRect& extent, SyncContext& cx) {
    std::vector<std::pair<MirrorWidget*, QRect>> placed;
    std::vector<MirrorWidget*> next;
    std::vector<MirrorWidget*> old = std::move(w->children);
    for (const auto& s : v.subviews()) {
        if (!isDrawn(*s)) continue;
        MirrorWidget* cw = nullptr;
        for (auto& o : old)
            if (o && o->mirrors(s)) {
                cw = o;
                o = nullptr;
                break;
            }
        if (!cw) cw = new MirrorWidget(w, s);
        const QRect r = syncMirror(cw, *s, origin, w->opacity, cx);
        placed.emplace_back(cw, r);
        next.push_back(cw);
        if (!v.clipsToBounds() && !r.isEmpty()) extent = CGRectUnion(extent, CGRectMake(r.x(), r.y(), r.width(), r.height()));
    }
    for (MirrorWidget* o : old) delete o;
    w->children = std::move(next);
    return placed;
}

// Places the child mirrors inside w's rectangle R and stacks them as the
// subviews are (the last on top), with the border over all when the view has
// one and children to draw it over.
void placeChildMirrors(MirrorWidget* w, UIView& v, const QRect& R, bool whole,
                       const std::vector<std::pair<MirrorWidget*, QRect>>& placed, bool& overlayBorder) {
    for (auto& [cw, r] : placed) {
        const QRect g = r.translated(-R.topLeft());
        if (cw->geometry() != g) cw->setGeometry(g);
        if (cw->isHidden()) cw->show();
    }
    std::vector<QWidget*> current;
    for (QObject* o : w->QObject::children())
        if (auto* m = dynamic_cast<MirrorWidget*>(o)) current.push_back(m);
    if (!std::equal(current.begin(), current.end(), w->children.begin(), w->children.end()))
        for (MirrorWidget* cw : w->children) cw->raise();
    overlayBorder = !whole && v.layer()->borderWidth() > 0 && !w->children.empty();
    if (overlayBorder) {
        if (!w->border) w->border = new BorderWidget(w);
        if (w->border->geometry() != QRect(QPoint(0, 0), R.size())) w->border->setGeometry(QRect(QPoint(0, 0), R.size()));
        w->border->raise();
        if (w->border->isHidden()) w->border->show();
    } else if (w->border) {
        delete w->border;
        w->border = nullptr;
    }
}

// Asks for a repaint of w when what it draws changed (its paint key), or
// while an animation runs and the frame after it; keeps or drops its picture.
void repaintMirrorIfChanged(MirrorWidget* w, UIView& v, const QRect& R, const CGRect& b, bool whole, bool overlayBorder,
                            const SyncContext& cx) {
    PaintKey key;
    key.version = whole ? subtreeSignature(v) : v.displayVersion();
    key.offset = w->offset;
    key.size = R.size();
    key.opacity = w->opacity;
    key.bounds = b;
    const UIColorPtr bg = v.presentationBackgroundColor();
    key.background = bg ? bg->argb() : 0;
    key.whole = whole;
    key.ownBorder = !overlayBorder;
    const bool animated = cx.animating && (whole || v.hasRunningAnimations() || layerTreeAnimating(*v.layer()));
    // An animation's frames change what is drawn without a new version; the
    // frame after the last one draws the end state.
    const bool repaint = !(key == w->painted) || animated || w->animatedLast;
    w->animatedLast = animated;
    // A picture is kept of what draws more than a plain filled rectangle,
    // unless it changes every frame (an animation) or is too big.
    const bool cache = !animated && R.width() * R.height() <= PaintCache::kMaxCachedArea &&
                       (whole || drawsOwnContent(v));
    if (cache != w->cached) {
        w->cached = cache;
        w->cache.release();
        if (w->border) w->border->cache.release();
    }
    if (repaint) {
        w->painted = key;
        w->cache.invalidate();
        w->update();
        if (w->border) {
            w->border->cache.invalidate();
            w->border->update();
        }
    }
}

// A web view's page in the browser engine: its widget over the view's
// bounds, under the mirrors of the view's own subviews.
void placeWebPage(MirrorWidget* w, UIView& v, const CGRect& b, bool whole, SyncContext& cx) {
    QWidget* page = nullptr;
    if (auto* web = dynamic_cast<UIWebView*>(&v); web && !whole) page = qtWebEngineWidget(*web);
    if (page != w->native) w->releaseNative();
    if (!page) return;
    if (page->parentWidget() != w) page->setParent(w);
    w->native = page;
    const QRect g = outward(CGRectMake(w->offset.x() + b.origin.x, w->offset.y() + b.origin.y, b.size.width, b.size.height));
    if (page->geometry() != g) page->setGeometry(g);
    page->setProperty("merchantWebPage", true);
    page->lower();
    if (page->isHidden()) page->show();
    cx.hasNative = true;
}

// Brings one mirror (and its subtree) up to date. parentOrigin: the host
// position of the superview's bounds origin. Returns the mirror's rectangle
// in the host (the caller places it inside its own). A view drawn whole (its
// subtree painted as one picture) has no child mirrors.
QRect syncMirror(MirrorWidget* w, UIView& v, const QPointF& parentOrigin, double parentOpacity, SyncContext& cx) {
    const CGRect b = v.presentationBounds();
    // Qt clips children at whole pixels: a clip edge between pixels needs the
    // view drawn whole.
    auto between = [](double x) { return std::abs(x - std::round(x)) > 1e-6; };
    const CGRect frameInHost = CGRectOffset(toSuperview(v, b), parentOrigin.x(), parentOrigin.y());
    const bool clipBetweenPixels =
        v.clipsToBounds() && !v.subviews().empty() &&
        (between(frameInHost.origin.x) || between(frameInHost.origin.y) ||
         between(frameInHost.origin.x + frameInHost.size.width) || between(frameInHost.origin.y + frameInHost.size.height));
    const bool whole = clipBetweenPixels || drawsWhole(v);
    CGRect extent;
    QPointF origin;
    std::vector<std::pair<MirrorWidget*, QRect>> placed;
    if (whole) {
        dropChildren(w);
        extent = CGRectOffset(toSuperview(v, subtreeExtent(v)), parentOrigin.x(), parentOrigin.y());
        origin = parentOrigin;
        w->opacity = parentOpacity;
    } else {
        const CGRect frame = toSuperview(v, b);
        origin = QPointF(parentOrigin.x() + frame.origin.x - b.origin.x, parentOrigin.y() + frame.origin.y - b.origin.y);
        extent = CGRectOffset(ownExtent(v), origin.x(), origin.y());
        w->opacity = parentOpacity * v.presentationAlpha();
        placed = syncChildMirrors(w, v, origin, extent, cx);
    }
    const QRect R = outward(extent);
    bool overlayBorder = false;
    placeChildMirrors(w, v, R, whole, placed, overlayBorder);
    w->offset = origin - QPointF(R.topLeft());
    w->whole = whole;
    repaintMirrorIfChanged(w, v, R, b, whole, overlayBorder, cx);
    placeWebPage(w, v, b, whole, cx);
    (*cx.map)[&v] = w;
    return R;
}

} // namespace qthost

using qthost::MirrorWidget;

// ============================================================================
// The host
// ============================================================================
QtViewHost::QtViewHost(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setMouseTracking(false);
    syncTimer_.setSingleShot(true);
    syncTimer_.setTimerType(Qt::PreciseTimer);
    connect(&syncTimer_, &QTimer::timeout, this, &QtViewHost::syncNow);
    liveHosts().push_back(this);
    // One change handler for every host: each coalesces its own sync.
    UIView::setDisplayChangeHandler([] {
        for (QtViewHost* h : liveHosts()) h->scheduleSync();
    });
}

QtViewHost::~QtViewHost() {
    auto& hosts = liveHosts();
    hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
    if (hosts.empty()) UIView::setDisplayChangeHandler(nullptr);
    endTextInput();
    cancelTouch();
}

void QtViewHost::setRootView(const std::shared_ptr<UIView>& root) {
    if (root == root_) return;
    cancelTouch();
    endTextInput();
    delete rootMirror_;
    rootMirror_ = nullptr;
    mirrors_.clear();
    treeChanged_ = true;
    root_ = root;
    if (root_) {
        const CGRect f = root_->frame();
        if (!testAttribute(Qt::WA_Resized) || size().isEmpty())
            resize(static_cast<int>(std::ceil(f.size.width)), static_cast<int>(std::ceil(f.size.height)));
    }
    syncNow();
}

void QtViewHost::setFollowsKeyWindow(bool follow) {
    followsKeyWindow_ = follow;
    if (follow) scheduleSync();
}

void QtViewHost::setShowsStatusBar(bool show) {
    if (show && !statusBar_) {
        statusBar_ = new qthost::StatusBarWidget(this);
        statusBar_->setGeometry(0, 0, width(), 20);
        statusBar_->follow();
        statusBar_->raise();
    } else if (!show && statusBar_) {
        delete statusBar_;
        statusBar_ = nullptr;
    }
}

void QtViewHost::scheduleSync() {
    if (syncing_) return;
    if (!syncTimer_.isActive() || syncTimer_.remainingTime() > 0) syncTimer_.start(0);
}

void QtViewHost::syncNow() {
    if (syncing_) return;
    syncing_ = true;
    syncTimer_.stop();
    if (followsKeyWindow_) {
        std::shared_ptr<UIView> key = UIApplication::sharedApplication().keyWindow();
        if (key != root_) {
            syncing_ = false;
            setRootView(key);  // syncs again
            return;
        }
    }
    UIView::runLayoutPass();
    if (statusBar_) {
        if (statusBar_->width() != width()) statusBar_->setGeometry(0, 0, width(), 20);
        statusBar_->follow();
    }
    // Nothing to do when no view changed, nothing animates (or has just
    // stopped) and the first responder is the same.
    const bool animating = UIView::isAnyAnimationRunning();
    const std::uint64_t generation = UIView::displayGeneration();
    const UIResponder* first = UIResponder::currentFirstResponder();
    if (!treeChanged_ && generation == syncedGeneration_ && first == syncedFirstResponder_ && !animating &&
        !syncedAnimating_) {
        syncing_ = false;
        emit synced();
        return;
    }
    syncTextInput();

    auto& map = mirrors_;
    map.clear();
    if (root_ && isDrawn(*root_)) {
        if (!rootMirror_) rootMirror_ = new MirrorWidget(this, root_);
        const CGPoint o = root_->presentationFrame().origin;
        qthost::SyncContext cx{&map, animating};
        const QRect r = qthost::syncMirror(rootMirror_, *root_, QPointF(-o.x, -o.y), 1.0, cx);
        if (rootMirror_->geometry() != r) rootMirror_->setGeometry(r);
        if (rootMirror_->isHidden()) rootMirror_->show();
        if (cx.hasNative && !gatesWebPages_) {
            // From now on the mouse over a page goes to it only where no
            // view lies over it (see gateWebPageInput).
            gatesWebPages_ = true;
            qApp->installEventFilter(this);
        }
    } else if (rootMirror_) {
        rootMirror_->hide();
    }
    if (lineEdit_ && lineEdit_->isVisible()) lineEdit_->raise();
    if (textEdit_ && textEdit_->isVisible()) textEdit_->raise();
    if (statusBar_) statusBar_->raise();
    // The text input may have changed the field's look: the next sync
    // compares from here.
    treeChanged_ = false;
    syncedGeneration_ = UIView::displayGeneration();
    syncedFirstResponder_ = UIResponder::currentFirstResponder();
    syncedAnimating_ = animating;
    syncing_ = false;
    // Changes made while syncing (layout, the text field's flag) are in; a
    // running animation needs the next frame.
    if (animating || UIView::isAnyAnimationRunning()) syncTimer_.start(16);
    emit synced();
}

QWidget* QtViewHost::mirrorOf(const UIView* view) const {
    auto it = mirrors_.find(view);
    return it == mirrors_.end() ? nullptr : it->second;
}

QLineEdit* QtViewHost::lineEdit() const { return lineEdit_ && !lineEdit_->isHidden() ? lineEdit_ : nullptr; }
QPlainTextEdit* QtViewHost::plainTextEdit() const { return textEdit_ && !textEdit_->isHidden() ? textEdit_ : nullptr; }

void QtViewHost::paintEvent(QPaintEvent*) {
    // What no view covers is the phone's black.
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

// ---- text input ----------------------------------------------------------------
void QtViewHost::endTextInput() {
    if (auto v = editedView_.lock()) {
        if (auto* field = dynamic_cast<UITextField*>(v.get()); field && field->textShownByInput) {
            field->textShownByInput = false;
            field->setNeedsDisplay();
        }
        if (auto* textView = dynamic_cast<UITextView*>(v.get())) textView->setTextShownByInput(false);
    }
    editedView_.reset();
    inputCovered_ = false;
    applyingText_ = true;
    if (lineEdit_ && !lineEdit_->isHidden()) lineEdit_->hide();
    if (textEdit_ && !textEdit_->isHidden()) textEdit_->hide();
    applyingText_ = false;
}

void QtViewHost::setInputCovered(UIView& view, bool covered) {
    if (covered == inputCovered_) return;
    inputCovered_ = covered;
    if (auto* field = dynamic_cast<UITextField*>(&view)) field->textShownByInput = !covered;
    if (auto* textView = dynamic_cast<UITextView*>(&view)) textView->setTextShownByInput(!covered);
    view.setNeedsDisplay();
}

// Each frame: the Qt input follows the first responder. A text field is
// edited in a QLineEdit, a text view in a QPlainTextEdit, each made once and
// kept; the one in use takes the view's look and text and lies over its
// editing rectangle.
void QtViewHost::syncTextInput() {
    UIResponder* first = UIResponder::currentFirstResponder();
    auto* field = dynamic_cast<UITextField*>(first);
    auto* textView = dynamic_cast<UITextView*>(first);
    UIView* view = field ? static_cast<UIView*>(field) : static_cast<UIView*>(textView);
    if (!view || !root_ || view->rootView() != root_.get() || !isShownInTree(*view)) {
        endTextInput();
        return;
    }
    std::shared_ptr<UIView> shared = view->weak_from_this().lock();
    if (!shared) {
        endTextInput();
        return;
    }
    if (editedView_.lock() != shared) {
        endTextInput();
        editedView_ = shared;
        if (field) {
            field->textShownByInput = true;
            field->setNeedsDisplay();
        }
        // The editor draws the text from now on, the view none of it.
        if (textView) textView->setTextShownByInput(true);
    }
    if (field) {
        syncLineEdit(*field);
        if (textEdit_ && !textEdit_->isHidden()) textEdit_->hide();
        placeTextInput(*view, lineEdit_, field->editingRectForBounds(field->bounds()));
    } else {
        syncPlainTextEdit(*textView);
        if (lineEdit_ && !lineEdit_->isHidden()) lineEdit_->hide();
        placeTextInput(*view, textEdit_, UIEdgeInsetsInsetRect(textView->bounds(), textView->textContainerInset()));
    }
}

void QtViewHost::makeLineEdit() {
    lineEdit_ = new QLineEdit(this);
    lineEdit_->setFrame(false);
    lineEdit_->setAutoFillBackground(false);
    lineEdit_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    lineEdit_->setContextMenuPolicy(Qt::NoContextMenu);
    lineEdit_->installEventFilter(this);
    lineEdit_->setAcceptDrops(false);  // no text dragged in from elsewhere, as on the phone
    connect(lineEdit_, &QLineEdit::textEdited, this, &QtViewHost::onLineEdited);
    connect(lineEdit_, &QLineEdit::returnPressed, this, [this] {
        auto v = editedView_.lock();
        if (auto* f = dynamic_cast<UITextField*>(v.get())) f->returnKey();
        scheduleSync();
    });
    auto selectionToView = [this] {
        if (applyingText_) return;
        auto v = editedView_.lock();
        auto* f = dynamic_cast<UITextField*>(v.get());
        if (!f) return;
        if (lineEdit_->hasSelectedText())
            f->setSelectedRange(NSRange{static_cast<std::size_t>(lineEdit_->selectionStart()),
                                        static_cast<std::size_t>(lineEdit_->selectionLength())});
        else
            f->setSelectedRange(NSRange{static_cast<std::size_t>(lineEdit_->cursorPosition()), 0});
    };
    connect(lineEdit_, &QLineEdit::cursorPositionChanged, this, selectionToView);
    connect(lineEdit_, &QLineEdit::selectionChanged, this, selectionToView);
}

// The line edit takes the field's font, colours, alignment, echo mode,
// placeholder, keyboard (as input method hints) and text; each is set only
// when it differs, so a frame with nothing new costs no Qt update.
void QtViewHost::syncLineEdit(UITextField& field) {
    if (!lineEdit_) makeLineEdit();
    const QFont font = qtbridge::qFont(field.font());
    if (lineEdit_->font() != font) lineEdit_->setFont(font);
    QPalette pal = lineEdit_->palette();
    const QColor text = qtbridge::qColor(field.textColor());
    const QColor placeholderColor = QColor::fromRgbF(0.7f, 0.7f, 0.7f);
    if (pal.color(QPalette::Text) != text || pal.color(QPalette::PlaceholderText) != placeholderColor) {
        pal.setColor(QPalette::Text, text);
        pal.setColor(QPalette::PlaceholderText, placeholderColor);
        lineEdit_->setPalette(pal);
    }
    const Qt::Alignment align = qAlignment(field.textAlignment()) | Qt::AlignVCenter;
    if (lineEdit_->alignment() != align) lineEdit_->setAlignment(align);
    const QLineEdit::EchoMode echo = field.secureTextEntry ? QLineEdit::Password : QLineEdit::Normal;
    if (lineEdit_->echoMode() != echo) lineEdit_->setEchoMode(echo);
    const QString placeholder = field.placeholder() ? qString(*field.placeholder()) : QString();
    if (lineEdit_->placeholderText() != placeholder) lineEdit_->setPlaceholderText(placeholder);
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (field.keyboardType) {
    case UIKeyboardType::NumberPad: hints = Qt::ImhDigitsOnly; break;
    case UIKeyboardType::DecimalPad: hints = Qt::ImhFormattedNumbersOnly; break;
    case UIKeyboardType::PhonePad: hints = Qt::ImhDialableCharactersOnly; break;
    case UIKeyboardType::EmailAddress: hints = Qt::ImhEmailCharactersOnly; break;
    case UIKeyboardType::URL: hints = Qt::ImhUrlCharactersOnly; break;
    default: break;
    }
    if (field.secureTextEntry) hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    if (lineEdit_->inputMethodHints() != hints) lineEdit_->setInputMethodHints(hints);
    const QString want = qString(field.text());
    if (lineEdit_->text() != want) {
        applyingText_ = true;
        lineEdit_->setText(want);
        const NSRange sel = field.selectedRange();
        lineEdit_->setSelection(static_cast<int>(sel.location), static_cast<int>(sel.length));
        if (sel.length == 0) lineEdit_->setCursorPosition(static_cast<int>(sel.location));
        applyingText_ = false;
    }
}

void QtViewHost::makePlainTextEdit() {
    textEdit_ = new qthost::TextViewEditor(this);
    textEdit_->installEventFilter(this);
    textEdit_->setAcceptDrops(false);  // no text dragged in from elsewhere, as on the phone
    connect(textEdit_, &QPlainTextEdit::textChanged, this, &QtViewHost::onPlainTextChanged);
    connect(textEdit_, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (applyingText_) return;
        auto v = editedView_.lock();
        auto* tv = dynamic_cast<UITextView*>(v.get());
        if (!tv) return;
        const QTextCursor c = textEdit_->textCursor();
        tv->setSelectedRange(NSRange{static_cast<std::size_t>(c.selectionStart()),
                                     static_cast<std::size_t>(c.selectionEnd() - c.selectionStart())});
    });
}

// The plain text edit takes the text view's font, colour and text.
void QtViewHost::syncPlainTextEdit(UITextView& textView) {
    if (!textEdit_) makePlainTextEdit();
    const QFont font = qtbridge::qFont(textView.font());
    if (textEdit_->font() != font) textEdit_->setFont(font);
    QPalette pal = textEdit_->palette();
    const QColor text = qtbridge::qColor(textView.textColor());
    if (pal.color(QPalette::Text) != text) {
        pal.setColor(QPalette::Text, text);
        textEdit_->setPalette(pal);
    }
    const QString want = qString(textView.text());
    if (textEdit_->toPlainText() != want) {
        applyingText_ = true;
        textEdit_->setPlainText(want);
        QTextCursor c = textEdit_->textCursor();
        const NSRange sel = textView.selectedRange();
        c.setPosition(static_cast<int>(sel.location));
        c.setPosition(static_cast<int>(sel.location + sel.length), QTextCursor::KeepAnchor);
        textEdit_->setTextCursor(c);
        applyingText_ = false;
    }
}

// The input lies over `local` (the view's editing rectangle), cut to what of
// it is visible: hidden when nothing is, masked where views that take
// touches lie over it; shown, raised and focused otherwise.
void QtViewHost::placeTextInput(UIView& view, QWidget* editor, const CGRect& local) {
    const Placement place = placeInHost(view, local);
    const QRect g = nearest(place.rect);
    if (CGRectIsNull(place.visible) || CGRectIsEmpty(place.visible) || g.isEmpty()) {
        editor->hide();
        return;
    }
    if (editor->geometry() != g) editor->setGeometry(g);
    const QRegion vis = visibleForInput(view, nearest(place.visible).intersected(g));
    // Wholly under a view that takes touches (a HUD over the screen): no
    // input, and the view draws its own text meanwhile.
    setInputCovered(view, vis.isEmpty());
    if (vis.isEmpty()) {
        editor->hide();
        return;
    }
    if (vis != QRegion(g)) editor->setMask(vis.translated(-g.topLeft()));
    else if (!editor->mask().isEmpty()) editor->clearMask();
    if (editor->isHidden()) editor->show();
    editor->raise();
    if (!editor->hasFocus()) editor->setFocus(Qt::OtherFocusReason);
}

void QtViewHost::onLineEdited(const QString& text) {
    if (applyingText_) return;
    auto v = editedView_.lock();
    auto* field = dynamic_cast<UITextField*>(v.get());
    if (!field) return;
    const auto [range, replacement] = textEdit(qString(field->text()), text, lineEdit_->cursorPosition());
    if (!field->inputView && keyboardCanType(field->keyboardType, replacement)) {
        applyingText_ = true;
        field->replaceCharactersInRange(range, replacement.toStdString());
        applyingText_ = false;
    }
    // The editor shows the view's text again: a refused edit does not stick.
    if (editedView_.lock() == v) {
        const QString now = qString(field->text());
        if (lineEdit_->text() != now) {
            applyingText_ = true;
            lineEdit_->setText(now);
            lineEdit_->setCursorPosition(static_cast<int>(field->selectedRange().location));
            applyingText_ = false;
        }
    }
    scheduleSync();
}

namespace {
// Keys a phone field has no use for: Tab and Backtab (a phone's keyboard has
// no Tab, focus stays in the field), Escape, and undo and redo (the input's
// own history would bring back texts the field never had).
bool keyUnusedByPhoneField(QKeyEvent* key) {
    const int k = key->key();
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Escape) return true;
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
}
} // namespace

// A browser engine's widget is a real widget over its web view: the mouse
// over it reaches the page directly, with the page's own scrolling and
// links. Views drawn over the web view (an alert, a HUD, a menu) are mirrors
// that take no mouse themselves, so a press there would reach the page under
// them: the press goes to the page only when the web view is what the touch
// would hit; otherwise it (and its moves and release) is the host's, as
// anywhere else in the window.
bool QtViewHost::gateWebPageInput(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool follow = type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if (!press && !follow && type != QEvent::Wheel) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !root_) return false;
    QWidget* page = nullptr;
    for (QWidget* x = widget; x && x != this; x = x->parentWidget())
        if (x->property("merchantWebPage").toBool()) {
            page = x;
            break;
        }
    if (!page || !isAncestorOf(page)) return false;
    auto* pe = static_cast<QSinglePointEvent*>(event);
    const QPointF hostPos = mapFromGlobal(pe->globalPosition());
    if (follow) {
        if (!redirectingFromPage_) return false;
    } else {
        const QPointF p = rootPoint(hostPos);
        UIView* hit = root_->hitTest(CGPoint{p.x(), p.y()}, nullptr);
        bool onPage = false;
        for (UIView* v = hit; v && !onPage; v = v->superview())
            if (auto* web = dynamic_cast<UIWebView*>(v)) onPage = qtWebEngineWidget(*web) == page;
        if (onPage && type != QEvent::Wheel) {
            // The page takes the press, unless it is the second press of a
            // double click whose first went elsewhere: then nothing does.
            if (admitPress(*static_cast<QMouseEvent*>(event), hostPos, hit)) return false;
            cancelTouch();
            redirectingFromPage_ = true;
            return true;
        }
        if (onPage) return false;
        if (type == QEvent::Wheel) {
            auto* we = static_cast<QWheelEvent*>(event);
            QWheelEvent moved(hostPos, we->globalPosition(), we->pixelDelta(), we->angleDelta(), we->buttons(),
                              we->modifiers(), we->phase(), we->inverted());
            wheelEvent(&moved);
            return true;
        }
        redirectingFromPage_ = true;
    }
    auto* me = static_cast<QMouseEvent*>(event);
    QMouseEvent moved(type, hostPos, me->globalPosition(), me->button(), me->buttons(), me->modifiers());
    moved.setTimestamp(me->timestamp());
    switch (type) {
    case QEvent::MouseButtonPress: mousePressEvent(&moved); break;
    case QEvent::MouseButtonDblClick: mouseDoubleClickEvent(&moved); break;
    case QEvent::MouseMove: mouseMoveEvent(&moved); break;
    default:
        redirectingFromPage_ = false;
        mouseReleaseEvent(&moved);
        break;
    }
    return true;
}

bool QtViewHost::eventFilter(QObject* watched, QEvent* event) {
    if (gatesWebPages_ && watched != lineEdit_ && watched != textEdit_ && watched != this &&
        gateWebPageInput(watched, event))
        return true;
    if (watched != lineEdit_ && watched != textEdit_) return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Escape, Tab and Backtab leave a text view: the desktop's keys for
        // what the phone's keyboard does with its hide key. A text view
        // takes Return as a line break, so without them nothing but a touch
        // elsewhere would end its editing.
        const int k = key->key();
        if (watched == textEdit_ && (k == Qt::Key_Escape || k == Qt::Key_Tab || k == Qt::Key_Backtab)) {
            key->accept();
            if (type == QEvent::KeyPress) {
                if (auto v = editedView_.lock()) v->resignFirstResponder();
                scheduleSync();
            }
            return true;
        }
        if (keyUnusedByPhoneField(key)) {
            // Taken and dropped: it neither reaches the input nor goes on
            // to the window (no focus change, no dialog's Escape).
            key->accept();
            return type == QEvent::KeyPress;
        }
    }
    // A field with its own input view takes no typing (nor a paste, a cut or
    // a deletion): only its keypad changes the text.
    if (watched == lineEdit_ && (type == QEvent::KeyPress || type == QEvent::InputMethod)) {
        auto v = editedView_.lock();
        auto* field = dynamic_cast<UITextField*>(v.get());
        if (field && field->inputView) {
            event->accept();
            return true;
        }
    }
    // An input method's composition goes into the field as its marked text,
    // and the input shows the field's text (composition included) as it is;
    // the commit ends the composition. A plain commit with nothing composing
    // takes the input's own editing path (textEdited).
    if (watched == lineEdit_ && type == QEvent::InputMethod) {
        auto v = editedView_.lock();
        auto* field = dynamic_cast<UITextField*>(v.get());
        auto* ime = static_cast<QInputMethodEvent*>(event);
        if (field && (!ime->preeditString().isEmpty() || field->hasMarkedText())) {
            QString commit = ime->commitString();
            if (!keyboardCanType(field->keyboardType, commit)) commit.clear();
            const QString preedit = ime->preeditString();
            applyingText_ = true;
            if (field->hasMarkedText() || !commit.isEmpty()) field->commitMarkedText(commit.toStdString());
            if (!preedit.isEmpty() && keyboardCanType(field->keyboardType, preedit) && editedView_.lock() == v)
                field->setMarkedText(preedit.toStdString());
            if (editedView_.lock() == v) {
                lineEdit_->setText(qString(field->text()));
                lineEdit_->setCursorPosition(static_cast<int>(field->selectedRange().location));
            }
            applyingText_ = false;
            scheduleSync();
            event->accept();
            return true;
        }
    }
    // The input takes its key here, and a key it has no use for (Return once
    // it has said so, a combination it does not know) ends with it: Qt would
    // otherwise hand an ignored key on to the window, which hands keys to the
    // input.
    if (type == QEvent::KeyPress) {
        static_cast<QObject*>(watched)->event(event);
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void QtViewHost::onPlainTextChanged() {
    if (applyingText_) return;
    auto v = editedView_.lock();
    auto* tv = dynamic_cast<UITextView*>(v.get());
    if (!tv) return;
    const QString text = textEdit_->toPlainText();
    const QString old = qString(tv->text());
    if (text == old) return;
    const auto [range, replacement] = textEdit(old, text, textEdit_->textCursor().position());
    applyingText_ = true;
    tv->replaceCharactersInRange(range, replacement.toStdString());
    applyingText_ = false;
    if (editedView_.lock() == v) {
        const QString now = qString(tv->text());
        if (textEdit_->toPlainText() != now) {
            applyingText_ = true;
            textEdit_->setPlainText(now);
            QTextCursor c = textEdit_->textCursor();
            c.setPosition(std::min(static_cast<int>(tv->selectedRange().location), static_cast<int>(now.size())));
            textEdit_->setTextCursor(c);
            applyingText_ = false;
        }
    }
    scheduleSync();
}

// ---- touches, wheel and keys -----------------------------------------------------------
QPointF QtViewHost::rootPoint(const QPointF& hostPoint) const {
    // The root's drawn frame sits at the host's origin.
    if (!root_) return hostPoint;
    const CGRect b = root_->bounds();
    return QPointF(hostPoint.x() + b.origin.x, hostPoint.y() + b.origin.y);
}

void QtViewHost::cancelTouch() {
    if (!touch_) return;
    auto t = std::move(touch_);
    touch_.reset();
    UITouchRouter::cancel(t);
}

namespace {
// How near the press before a second press of a double click lands: the
// system's double-click distance, 10 points at least (a hurried second click
// lands a little beside the first).
double doubleClickReach() { return std::max(10, QGuiApplication::styleHints()->mouseDoubleClickDistance()); }
} // namespace

bool QtViewHost::admitPress(const QMouseEvent& event, const QPointF& hostPoint, UIView* hit) {
    const QStyleHints* hints = QGuiApplication::styleHints();
    const double reach = doubleClickReach();
    const quint64 time = event.timestamp();
    bool second = false;
    if (lastPress_.valid && QLineF(lastPress_.at, hostPoint).length() <= reach) {
        // Events made without a time (0) are told apart by their type alone.
        second = event.type() == QEvent::MouseButtonDblClick ||
                 (time != 0 && lastPress_.time != 0 && time >= lastPress_.time &&
                  time - lastPress_.time <= static_cast<quint64>(std::max(0, hints->mouseDoubleClickInterval())));
    }
    if (second) {
        // A third quick press still belongs to the view of the first.
        lastPress_.time = time;
        lastPress_.at = hostPoint;
        UIView* expected = hit;
        for (const auto& [weak, identity] : lastPress_.taker) {
            auto v = weak.lock();
            if (!v || v.get() != expected || v->identityGeneration() != identity) return false;
            expected = v->superview();
        }
        return expected == nullptr;  // the same views, up to the same root
    }
    lastPress_.valid = true;
    lastPress_.time = time;
    lastPress_.at = hostPoint;
    lastPress_.taker.clear();
    for (UIView* v = hit; v; v = v->superview()) lastPress_.taker.emplace_back(v->self(), v->identityGeneration());
    return true;
}

void QtViewHost::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !root_) {
        QWidget::mousePressEvent(event);
        return;
    }
    cancelTouch();
    const QPointF p = rootPoint(event->position());
    auto keep = root_;
    const CGPoint at{p.x(), p.y()};
    UIView* hit = UITouchRouter::ignoringEvents() ? nullptr : keep->hitTest(keep->convertPointFromView(at, nullptr), nullptr);
    event->accept();
    if (!admitPress(*event, event->position(), hit)) return;  // its moves and release find no touch
    touch_ = UITouchRouter::begin(keep.get(), at);
    scheduleSync();
}

void QtViewHost::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click: a second tap on the view of the
    // first, if it is still there (admitPress).
    mousePressEvent(event);
}

void QtViewHost::mouseMoveEvent(QMouseEvent* event) {
    if (!touch_ || !(event->buttons() & Qt::LeftButton)) return;
    // A drag is no click: the press after it is a tap of its own.
    if (lastPress_.valid && QLineF(lastPress_.at, event->position()).length() > doubleClickReach())
        lastPress_.valid = false;
    const QPointF p = rootPoint(event->position());
    UITouchRouter::move(touch_, CGPoint{p.x(), p.y()});
    event->accept();
    scheduleSync();
}

void QtViewHost::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !touch_) return;
    const QPointF p = rootPoint(event->position());
    auto t = std::move(touch_);
    touch_.reset();
    UITouchRouter::end(t, CGPoint{p.x(), p.y()});
    event->accept();
    scheduleSync();
}

void QtViewHost::wheelEvent(QWheelEvent* event) {
    if (!root_) {
        event->ignore();
        return;
    }
    // A touchpad reports pixels; a wheel reports notches of 120.
    constexpr double kPointsPerNotch = 40;
    QPointF d = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 120.0 * kPointsPerNotch
                                             : QPointF(event->pixelDelta());
    // Shift turns a plain wheel sideways (for pagers and wide content).
    if ((event->modifiers() & Qt::ShiftModifier) && d.x() == 0) d = QPointF(d.y(), 0);
    // Qt's positive delta turns the wheel away from the user: the content
    // moves towards its start.
    const double dx = -d.x(), dy = -d.y();
    const QPointF p = rootPoint(event->position());
    auto keep = root_;
    for (UIView* v = keep->hitTest(CGPoint{p.x(), p.y()}, nullptr); v; v = v->superview()) {
        // A picker wheel turns one row per notch of a mouse wheel, or by its
        // row height of a touchpad's travel.
        if (auto* picker = dynamic_cast<UIPickerView*>(v)) {
            const CGPoint at = picker->convertPointFromView(CGPoint{p.x(), p.y()}, keep.get());
            const bool notches = event->pixelDelta().isNull();
            const bool turned = notches ? picker->scrollByWheelRows(at, dy / kPointsPerNotch) : picker->scrollByWheel(at, dy);
            if (turned) {
                event->accept();
                scheduleSync();
                return;
            }
            continue;
        }
        if (auto* scroll = dynamic_cast<UIScrollView*>(v); scroll && scroll->scrollByWheel(dx, dy)) {
            event->accept();
            scheduleSync();
            return;
        }
    }
    event->ignore();
}

void QtViewHost::keyPressEvent(QKeyEvent* event) {
    // Keys that reach the window while a text input is shown belong to it
    // (the input takes them whole: see eventFilter).
    QWidget* editor = lineEdit() ? static_cast<QWidget*>(lineEdit_) : static_cast<QWidget*>(plainTextEdit());
    if (editor && !forwardingKey_) {
        forwardingKey_ = true;
        QCoreApplication::sendEvent(editor, event);
        forwardingKey_ = false;
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void QtViewHost::hideEvent(QHideEvent* event) {
    cancelTouch();
    QWidget::hideEvent(event);
}
