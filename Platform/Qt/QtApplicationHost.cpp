#include "Platform/UIKit/UIApplicationMain.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/RunLoopQtDriver.h"

#include <QApplication>
#include <QWidget>

int UIApplicationMain(int argc, char** argv, std::function<void()> didFinishLaunching) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("merchant");
    QApplication::setApplicationDisplayName(QString::fromUtf8(kApplicationDisplayName));
    RunLoopQtDriver driver;

    QWidget window;
    window.setWindowTitle(QString::fromUtf8(kApplicationDisplayName));
    window.setFixedSize(375, 667);
    window.setStyleSheet("background: white;");
    window.show();

    if (didFinishLaunching) RunLoop::main().async(std::move(didFinishLaunching));
    return app.exec();
}
