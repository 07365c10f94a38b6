#pragma once
// The program's host: UIApplicationMain (Platform/UIKit/UIApplicationMain.h)
// is implemented here. It also follows the window's activation: the
// application is active while its window is, inactive while another window
// is, and in the background while the window is hidden or minimised.

#include <Qt>

#include <string>

class QCoreApplication;
class QTranslator;

// Moves the shared application to the state that Qt reports, through the
// life-cycle calls (each tells the delegate and posts its notification).
void followQtApplicationState(Qt::ApplicationState state);

// Gives the program a private runtime directory when the session names none
// (XDG_RUNTIME_DIR unset, as under xvfb-run or a bare login), the one Qt
// would fall back to, /tmp/runtime-<user> (owner-only), but without Qt's
// warning at every start. A directory there that is not the user's own is
// left alone (Qt then says so). Call before the QApplication is made.
void ensureRuntimeDirectory();

// Names typed with emoji (a group "面食🍜") are drawn: characters the fixed
// font lacks come from the colour emoji font (Noto Color Emoji) when the
// machine has it. Only the program does this; tests keep the one fixed font.
// Answers whether the emoji font was found.
bool installEmojiFallback();

// Qt's own texts (the buttons of the picture chooser's file dialog) in the
// program's locale (an ICU or Qt locale name, e.g. "zh_Hans_CN"), from Qt's
// translations folder, and Qt's default locale to it (the dialogs' dates).
// Answers the translator installed (owned by the
// application), or nullptr when Qt has none for that locale (English too).
QTranslator* installQtTranslations(QCoreApplication& app, const std::string& localeId);
