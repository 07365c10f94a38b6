// The host's own windows (the picture chooser's file dialog, any other) go
// with the screens that asked for them when the window gets a new root, and
// what they report on closing reaches none of those screens.

#include "Platform/Qt/QtImageLibraryChooser.h"
#include "Platform/Qt/QtNativeWindows.h"

#include "Platform/UIKit/UIImagePickerController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A screen's picture choice: counts what the picker tells it.
struct PictureScreen : UIImagePickerControllerDelegate {
    int picked = 0;
    int cancelled = 0;
    void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController&,
                                                            const UIImagePickerMediaInfo&) override {
        ++picked;
    }
    void imagePickerControllerDidCancel(UIImagePickerController&) override { ++cancelled; }
};

class QtNativeWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        main = std::make_unique<QWidget>();
        main->resize(375, 667);
        main->show();
        installQtImageLibraryChooser(main.get());
        window = std::make_shared<UIWindow>();
        window->setRootViewController(std::make_shared<UIViewController>());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        installQtNativeWindowsTeardown(nullptr);
        UIImagePickerController::setLibraryChooser(nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main.get() && w->isVisible()) w->close();
        QCoreApplication::processEvents();
        window->setRootViewController(nullptr);
        window.reset();
        main.reset();
        testenv::runUntilIdle();
    }

    // The root presents a picker for the screen; its chooser opens.
    std::shared_ptr<UIImagePickerController> choosePicture(const std::shared_ptr<PictureScreen>& screen) {
        auto picker = std::make_shared<UIImagePickerController>();
        picker->setDelegate(std::weak_ptr<UIImagePickerControllerDelegate>(screen));
        window->rootViewController()->presentViewController(picker, false);
        testenv::advance(1);
        testenv::runUntilIdle();
        QCoreApplication::processEvents();
        return picker;
    }
    QFileDialog* openChooser() const {
        for (auto* d : main->findChildren<QFileDialog*>(QStringLiteral("imageLibraryChooser")))
            if (d->isVisible()) return d;
        return nullptr;
    }

    std::unique_ptr<QWidget> main;
    std::shared_ptr<UIWindow> window;
};

TEST_F(QtNativeWindowsTest, ANewRootClosesTheOldScreensChooserAndItsAnswerReachesNobody) {
    installQtNativeWindowsTeardown(main.get());
    auto oldScreen = std::make_shared<PictureScreen>();
    // Kept alive (as a screen keeping its picker would): the answer must
    // still not reach it.
    auto oldPicker = choosePicture(oldScreen);
    QPointer<QFileDialog> chooser = openChooser();
    ASSERT_TRUE(chooser) << "the chooser is open over the window";
    EXPECT_EQ(chooser->windowModality(), Qt::WindowModal);
    // Another window of the host's own, outside the view tree.
    QPointer<QWidget> other = new QWidget(nullptr, Qt::Window);
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->show();
    ASSERT_TRUE(other->isVisible());

    // The session ends: the window's new root.
    auto next = std::make_shared<UIViewController>();
    window->setRootViewController(next);
    QCoreApplication::processEvents();
    testenv::advance(1);
    testenv::runUntilIdle();
    EXPECT_TRUE(!chooser || !chooser->isVisible()) << "the chooser stays over the new root";
    EXPECT_TRUE(!other || !other->isVisible());
    EXPECT_EQ(oldScreen->cancelled, 0) << "its \"no file\" reached the old screen";
    EXPECT_EQ(oldScreen->picked, 0);
    EXPECT_FALSE(next->presentedViewController());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing blocks the new root";

    // The new session's own chooser answers its screen as before.
    auto newScreen = std::make_shared<PictureScreen>();
    auto newPicker = choosePicture(newScreen);
    QPointer<QFileDialog> again = openChooser();
    ASSERT_TRUE(again);
    again->reject();
    QCoreApplication::processEvents();
    testenv::runUntilIdle();
    EXPECT_EQ(newScreen->cancelled, 1);
    EXPECT_EQ(oldScreen->cancelled, 0);
}

} // namespace
