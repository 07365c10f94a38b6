#pragma once
// The program's browser engine for web views (see UIWebView.h): installs an
// engine factory that loads the merchant-webengine plugin on first use. When
// the plugin cannot be loaded (not built, or the engine's libraries are
// missing), web views draw pages themselves, as in the tests.

#include "Platform/UIKit/UIWebView.h"

#include <functional>

class QWidget;

namespace webplugin {
class Page;
class PageEvents;
}

// Whatever makes the engine's pages; by default the plugin's function.
using QtWebPageMaker = std::function<webplugin::Page*(webplugin::PageEvents*)>;

// Call before the QApplication is made. The engine's sandbox cannot run for
// root: the engine runs unsandboxed only when the program runs as root.
void prepareQtWebEngine();
// Installs the factory; maker: tests give their own page maker.
void installQtWebEngine(QtWebPageMaker maker = {});

// The widget showing a web view's engine page, or nullptr when the view's
// page is not in the engine. The host places it over the view.
QWidget* qtWebEngineWidget(const UIWebView& view);
