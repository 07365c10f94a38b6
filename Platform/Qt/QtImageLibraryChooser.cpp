#include "Platform/Qt/QtImageLibraryChooser.h"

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
            auto answered = std::make_shared<bool>(false);
            auto shared = std::make_shared<std::function<void(const std::optional<std::string>&)>>(std::move(answer));
            QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [answered, shared](const QString& file) {
                if (*answered) return;
                *answered = true;
                (*shared)(file.toStdString());
            });
            QObject::connect(dialog, &QDialog::finished, dialog, [answered, shared](int) {
                if (*answered) return;
                *answered = true;
                (*shared)(std::nullopt);
            });
            dialog->setWindowModality(Qt::WindowModal);
            dialog->open();
        });
}
