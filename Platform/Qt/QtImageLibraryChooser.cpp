#include "Platform/Qt/QtImageLibraryChooser.h"

#include "Platform/Foundation/AnswerOnce.h"
#include "Platform/Qt/QtNativeWindows.h"
#include "Platform/UIKit/UIImagePickerController.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include <memory>

void installQtImageLibraryChooser(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    UIImagePickerController::setLibraryChooser(
        [owner](std::function<void(const std::optional<std::string>&)> answer) {
            QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
            if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
            auto* dialog = new QFileDialog(owner.data(), QStringLiteral("选择图片"), folder,
                                           QStringLiteral("图片 (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)"));
            dialog->setObjectName(QStringLiteral("imageLibraryChooser"));
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setFileMode(QFileDialog::ExistingFile);
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            // The same dialog on every desktop (and under Xvfb).
            dialog->setOption(QFileDialog::DontUseNativeDialog, true);
            // The dialog reports the file chosen, then that it closed: the
            // first is the answer. Closed by a new root of the window, it
            // answers nobody: the screens that asked have gone.
            const std::uint64_t era = nativeWindowsEra();
            const auto once = AnswerOnce().wrap([era, answer = std::move(answer)](const std::optional<std::string>& file) {
                if (era == nativeWindowsEra() && answer) answer(file);
            });
            QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                             [once](const QString& file) { once(std::optional<std::string>(file.toStdString())); });
            QObject::connect(dialog, &QDialog::finished, dialog,
                             [once](int) { once(std::optional<std::string>()); });
            dialog->setWindowModality(Qt::WindowModal);
            dialog->open();
        });
}
