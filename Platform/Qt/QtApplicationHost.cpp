#include "Platform/UIKit/UIApplicationMain.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/RunLoopQtDriver.h"
#include "Platform/UIKit/UIApplication.h"

#include <QApplication>
#include <QWidget>

int UIApplicationMain(int argc, char** argv, UIApplicationDelegateFactory makeDelegate) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("merchant");
    QApplication::setApplicationDisplayName(QString::fromUtf8(kApplicationDisplayName));
    RunLoopQtDriver driver;

    QWidget window;
    window.setWindowTitle(QString::fromUtf8(kApplicationDisplayName));
    window.setFixedSize(375, 667);
    window.setStyleSheet("background: white;");
    window.show();

    RunLoop::main().async([makeDelegate] {
        UIApplication& application = UIApplication::sharedApplication();
        if (makeDelegate) application.setDelegate(makeDelegate());
        application.launch();
        application.becomeActive();
    });
    const int rc = app.exec();
    UIApplication::sharedApplication().terminate();
    return rc;
}
