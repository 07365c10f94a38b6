// The HUD drawn over a picture: its panel hides what lies under it, so its
// text reads the same over a QR code as over a blank page.

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/ProgressHud.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIRenderer.h"
#include "Tests/support/QrImage.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// A page showing `picture` under a HUD with a note, drawn at twice the points.
QImage drawnOver(const QImage& picture, std::shared_ptr<ProgressHud>* hudOut = nullptr) {
    auto page = std::make_shared<UIView>(CGRectMake(0, 0, 375, 400));
    page->setBackgroundColor(UIColor::whiteColor());
    auto shown = std::make_shared<UIImageView>(CGRectMake(60, 60, 260, 260));
    shown->setImage(std::make_shared<UIImage>(std::make_shared<const QImage>(picture), 1.0));
    page->addSubview(shown);
    auto hud = ProgressHud::showHUDAddedTo(page, false);
    hud->setLabelText("上次提交已保存");
    RunLoop::main().advance(1);
    if (hudOut) *hudOut = hud;
    return UIRenderer::renderView(*page, 2, true)->qImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ProgressHudDrawing, ThePanelHidesThePictureUnderIt) {
    const QImage qr = qrimage::qr("https://example.com/store/E1001/qrcode-of-the-store", 6);
    QImage blank(qr.size(), QImage::Format_ARGB32);
    blank.fill(Qt::white);
    std::shared_ptr<ProgressHud> hud;
    const QImage overQr = drawnOver(qr, &hud);
    const QImage overBlank = drawnOver(blank);
    ASSERT_EQ(overQr.size(), overBlank.size());
    const CGRect panel = hud->panelFrame();
    ASSERT_GT(panel.size.width, 0);
    // Every pixel of the panel (text and spinner included) is drawn alike
    // whatever lies under it; the rounded corners are left out.
    long differing = 0, counted = 0;
    for (int y = static_cast<int>(panel.origin.y * 2) + 20; y < static_cast<int>((panel.origin.y + panel.size.height) * 2) - 20; ++y)
        for (int x = static_cast<int>(panel.origin.x * 2) + 20; x < static_cast<int>((panel.origin.x + panel.size.width) * 2) - 20; ++x) {
            const QRgb a = overQr.pixel(x, y), b = overBlank.pixel(x, y);
            ++counted;
            if (std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 || std::abs(qBlue(a) - qBlue(b)) > 8)
                ++differing;
        }
    ASSERT_GT(counted, 1000);
    EXPECT_EQ(differing, 0) << "of " << counted << " pixels of the panel, the picture under it changed " << differing;
    if (const char* dir = std::getenv("MC_SHOTS")) overQr.save(QString::fromUtf8(dir) + "/hud-over-qr.png");
}

} // namespace
