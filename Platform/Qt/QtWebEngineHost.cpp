#include "Platform/Qt/QtWebEngineHost.h"

#include "Platform/Qt/WebPagePlugin.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QOpenGLContext>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// Qt's own, exported by QtGui (declared in its private headers): the context
// every GL context of the program shares with.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();

namespace {

// The engine draws through GL contexts shared with one global context. Qt
// makes that context while the application starts when asked to
// (Qt::AA_ShareOpenGLContexts), which loads the GL drivers (hundreds of
// milliseconds on a machine drawing GL in software) for every start; it is
// made here instead, before the engine is first loaded.
void ensureSharedGLContext() {
    if (qt_gl_global_share_context()) return;
    auto* context = new QOpenGLContext();  // lives as long as the program
    if (!context->create()) {
        std::fprintf(stderr, "merchant: no OpenGL context for the browser engine\n");
        delete context;
        return;
    }
    qt_gl_set_global_share_context(context);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

// Loads the plugin once; its function, or nullptr (told once on stderr).
webplugin::CreatePage pluginFunction() {
    static webplugin::CreatePage create = [] () -> webplugin::CreatePage {
        ensureSharedGLContext();
        if (!qt_gl_global_share_context()) return nullptr;
        QLibrary lib(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(webplugin::kPluginName)));
        auto fn = reinterpret_cast<webplugin::CreatePage>(lib.resolve(webplugin::kCreatePageSymbol));
        if (!fn)
            std::fprintf(stderr, "merchant: no browser engine (%s); web pages are drawn as plain pages\n",
                         lib.errorString().toLocal8Bit().constData());
        return fn;  // the library stays loaded
    }();
    return create;
}

class QtWebPage final : public UIWebViewEngine, public webplugin::PageEvents {
public:
    explicit QtWebPage(UIWebView& view) : view_(&view) {}
    ~QtWebPage() override { delete page_; }
    // Makes the engine's page; false when there is none.
    bool make(const QtWebPageMaker& maker) {
        page_ = maker(this);
        if (!page_) return false;
        page_->widget()->hide();
        return true;
    }

    void load(const std::string& url) override { page_->load(QUrl(QString::fromStdString(url))); }
    void stop() override { page_->stop(); }
    void reload() override { page_->reload(); }

    void pageFinished(bool ok, const QString& error) override { view_->engineDidFinish(ok, error.toStdString()); }
    bool pageWantsNavigation(const QUrl& url, webplugin::NavigationKind kind) override {
        return view_->engineShouldNavigate(url.toString().toStdString(), static_cast<UIWebViewNavigationType>(kind));
    }
    QWidget* widget() const { return page_->widget(); }

private:
    UIWebView* view_;  // owns this page
    webplugin::Page* page_ = nullptr;
};

} // namespace

void prepareQtWebEngine() {
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX")) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
}

void installQtWebEngine(QtWebPageMaker maker) {
    if (!maker)
        maker = [](webplugin::PageEvents* events) -> webplugin::Page* {
            const webplugin::CreatePage fn = pluginFunction();
            return fn ? fn(events) : nullptr;
        };
    UIWebView::setEngineFactory([maker](UIWebView& view) -> std::unique_ptr<UIWebViewEngine> {
        auto page = std::make_unique<QtWebPage>(view);
        if (!page->make(maker)) return nullptr;
        return page;
    });
}

QWidget* qtWebEngineWidget(const UIWebView& view) {
    auto* page = dynamic_cast<QtWebPage*>(view.engine());
    return page ? page->widget() : nullptr;
}
