// The dish header: its fields and layout (dish and set meal), the price
// rules, and picking the picture through the image picker with every photo
// authorisation state, cancel and a file that is no picture (a chooser
// double stands in for the desktop's file dialog).

#include "Classes/kits/MCBaseVC.h"
#include "Classes/menu/MCAddNewDishHeaderView.h"
#include "Platform/Device/PHPhotoLibrary.h"
#include "Platform/UIKit/UIAlertView.h"
#include "Platform/UIKit/UIImagePickerController.h"
#include "Platform/UIKit/UIWindow.h"
#include "Tests/support/TestEnvironment.h"
#include "Tests/support/UITestDriver.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <filesystem>
#include <fstream>

namespace {

// Stands in for whoever owns the header and answers with the screen to present from. A test may
// set `screen` to null while the header is in use, which makes "no screen" a case of its own
// beside "no delegate".
class Owner : public MCAddNewDishHeaderViewDelegate {
public:
    std::shared_ptr<UIViewController> screen;
    std::shared_ptr<UIViewController> context() override { return screen; }
};

class DishHeaderTest : public ::testing::Test {
protected:
    // The screen is put in a key window before anything is tapped, since the picker is presented
    // on that screen and the alert is looked for in that window.
    void SetUp() override {
        screen = std::make_shared<MCBaseVC>();
        window = std::make_shared<UIWindow>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        header = std::make_shared<MCAddNewDishHeaderView>(CGRectMake(0, 0, 375, 400));
        owner = std::make_shared<Owner>();
        owner->screen = screen;
        header->setDelegate(owner);
        screen->view()->addSubview(header);
        header->layoutIfNeeded();
        testenv::runUntilIdle();
        // The double does not answer at once. It counts the opening and parks the callback, so a
        // test can inspect the presented picker before choose() ends it.
        UIImagePickerController::setLibraryChooser([this](auto answer) {
            ++chooserOpened;
            pendingAnswer = answer;
        });
    }
    // The screen is taken out of the window before the window goes, and the run loop is drained so
    // that nothing queued by the test runs in the next one.
    void TearDown() override {
        window->setRootViewController(nullptr);
        window.reset();
        testenv::runUntilIdle();
    }
    // A picture file: w x h, its left third red, the middle green, the rest blue.
    std::string pictureFile(const std::string& name, int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        // The bounds are whole-number thirds: with w = 300, x 0 to 99 is red, 100 to 199 green and
        // 200 to 299 blue. The colour of a pixel thus tells which part of the width a crop came
        // from.
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                image.setPixel(x, y, x < w / 3 ? qRgb(255, 0, 0) : x < 2 * w / 3 ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
        const std::string path = testenv::dataDirectory() + "/" + name;
        // QImage picks the format from the name's ending, so a ".jpg" name yields a real JPEG and
        // a ".png" name a real PNG.
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    // Moves the clock on after the tap so that the picker or the alert has finished coming up
    // before the test looks at it.
    void tapPictureButton() {
        uitest::tap(*header->addDishImgBtn());
        testenv::advance(1);
        testenv::runUntilIdle();
    }
    // Plays the person's answer in the file dialog: a path for a chosen file, nullopt for cancel.
    // It needs a tap that opened the chooser first and fails when no answer is pending.
    void choose(const std::optional<std::string>& path) {
        ASSERT_TRUE(pendingAnswer);
        // The parked callback is taken out before it is called, so one opening can be answered
        // only once and a later choose() cannot reuse a stale callback.
        auto answer = pendingAnswer;
        pendingAnswer = nullptr;
        answer(path);
        testenv::advance(1);
        testenv::runUntilIdle();
    }
    // Searches the window afresh on each call, so it turns to nullptr once the alert is dismissed.
    // The pointer is not owned and should not be kept across a dismissal.
    UIAlertView* alert() { return uitest::findFirst<UIAlertView>(*window); }

    std::shared_ptr<MCBaseVC> screen;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<MCAddNewDishHeaderView> header;
    std::shared_ptr<Owner> owner;
    int chooserOpened = 0;
    std::function<void(const std::optional<std::string>&)> pendingAnswer;
};

// Stored prices keep two decimals while they fit the field's five
// characters, else drop the zeros that end them.
TEST(MCAddNewDishHeaderViewPrice, StoredPricesReadWithinTheLimitWhereTheirValueAllows) {
    // The limit counts the point too. 9800 gives "98.00", five characters, and stays. 16800 would
    // be "168.00", six, so its zeros go and "168" is left. 16855 has no zero to drop and stays at
    // six characters, because the value is never cut.
    const struct {
        std::int64_t fen;
        const char* text;
    } cases[] = {{9800, "98.00"}, {1250, "12.50"}, {0, "0.00"},       {16800, "168"},
                 {16850, "168.5"}, {16855, "168.55"}, {100000, "1000"}, {168050, "1680.5"}};
    // The amount in fen is scaled by a decimal power of ten, so 16855 becomes exactly 168.55
    // without passing through a binary fraction.
    for (const auto& c : cases)
        EXPECT_EQ(MCAddNewDishHeaderView::storedPriceText(NSNumber(NSDecimalNumber(c.fen).multiplyingByPowerOf10(-2))),
                  c.text)
            << c.fen;
}

TEST_F(DishHeaderTest, OnlyARestrictedOrDeniedLibraryIsRefusedWithTheSystemAlert) {
    struct Case {
        PHAuthorizationStatus status;
        bool opens;
    };
    // A status not yet determined counts as allowed here: the picker opens just as it does for an
    // authorised library.
    const Case cases[] = {
        {PHAuthorizationStatus::NotDetermined, true},
        {PHAuthorizationStatus::Authorized, true},
        {PHAuthorizationStatus::Restricted, false},
        {PHAuthorizationStatus::Denied, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        PHPhotoLibrary::setAuthorizationStatusForTesting(c.status);
        // The count lives in the fixture and would otherwise carry over from the case before.
        chooserOpened = 0;
        tapPictureButton();
        // The cast gives null both when nothing is presented and when something other than the
        // picker is, so each branch below can test this one pointer.
        auto picker = std::dynamic_pointer_cast<UIImagePickerController>(screen->presentedViewController());
        if (c.opens) {
            ASSERT_TRUE(picker);
            EXPECT_EQ(picker->sourceType, UIImagePickerControllerSourceType::PhotoLibrary);
            EXPECT_TRUE(picker->allowsEditing);
            EXPECT_EQ(chooserOpened, 1);
            EXPECT_EQ(alert(), nullptr);
            EXPECT_EQ(header->context(), screen);
            // Cancelling also clears the stage for the next case, which must start with no screen
            // presented and no answer pending.
            choose(std::nullopt);
            EXPECT_EQ(screen->presentedViewController(), nullptr) << "cancel closes the picker";
        } else {
            EXPECT_EQ(picker, nullptr);
            EXPECT_EQ(chooserOpened, 0);
            ASSERT_NE(alert(), nullptr);
            EXPECT_EQ(alert()->title(), "访问相册授权失败");
            EXPECT_EQ(alert()->message(), "请在“设置”->“隐私”->“照片”中开启相册访问权限");
            EXPECT_EQ(alert()->buttonTitles(), std::vector<std::string>{"OK"});
            // The alert has to be dismissed here, or the next refused case would find this one and
            // pass without raising its own.
            uitest::tap(*alert()->buttonAtIndex(0));
            testenv::runUntilIdle();
            EXPECT_EQ(alert(), nullptr);
        }
        // Holds for both branches: neither a cancel nor a refusal may leave a picture or change
        // the button's title.
        EXPECT_EQ(header->choosedImage(), nullptr);
        EXPECT_EQ(header->addDishImgBtn()->titleForState(UIControlStateNormal), "添加美食图片");
    }
}

// Follows one header through four picks, so each step starts from the picture the step before left
// behind.
TEST_F(DishHeaderTest, APickedPictureIsItsCentredSquareAndReplacesTheButtonsImage) {
    const auto wide = pictureFile("wide.png", 300, 100);
    tapPictureButton();
    choose(wide);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    auto picked = header->choosedImage();
    ASSERT_TRUE(picked);
    // The square's side is the shorter edge, 100. Centred in a width of 300 it starts at (300 -
    // 100) / 2 = 100 and ends at 199, exactly the green third.
    EXPECT_EQ(picked->pixelWidth(), 100);
    EXPECT_EQ(picked->pixelHeight(), 100);
    // Both edge columns are read because a crop shifted by a single pixel would bring red into
    // column 0 or blue into column 99.
    EXPECT_EQ(picked->pixelARGB(0, 50), 0xFF00FF00u) << "the middle third of the picture";
    EXPECT_EQ(picked->pixelARGB(99, 50), 0xFF00FF00u);
    // Compares pointers: the button shows the very image object the header hands out, not an equal
    // copy.
    EXPECT_EQ(header->addDishImgBtn()->imageForState(UIControlStateNormal), picked);
    EXPECT_EQ(header->addDishImgBtn()->titleForState(UIControlStateNormal), "修改美食图片");

    // Picking again replaces it; a cancel or a file that is no picture keeps it.
    const auto tall = pictureFile("tall.jpg", 60, 90);
    // This picture is taller than wide, so the crop now works on the height: 60 x 90 becomes 60 x
    // 60.
    tapPictureButton();
    choose(tall);
    auto second = header->choosedImage();
    ASSERT_TRUE(second);
    EXPECT_NE(second, picked);
    EXPECT_EQ(second->pixelWidth(), 60);
    EXPECT_EQ(second->pixelHeight(), 60);

    tapPictureButton();
    choose(std::nullopt);
    EXPECT_EQ(header->choosedImage(), second);

    // The name ends in ".png" but the content is plain text, so the refusal has to come from
    // reading the file and not from its name.
    const std::string notAPicture = testenv::dataDirectory() + "/menu.png";
    std::ofstream(notAPicture) << "菜单";
    tapPictureButton();
    choose(notAPicture);
    EXPECT_EQ(header->choosedImage(), second);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// Only a picture is taken: anything else the picker hands back (a film with
// its frame, some other file) closes the picker and keeps what was there,
// no picture before the first one.
TEST_F(DishHeaderTest, WhatIsNoPictureClosesThePickerAndKeepsThePreviousPicture) {
    // Calls the header's picker callback directly, because the chooser double can only hand over a
    // path and not a media type. The ASSERT inside leaves only this lambda, so callers must check
    // for a fatal failure themselves.
    auto handBack = [&](const char* mediaType) {
        tapPictureButton();
        auto picker = std::dynamic_pointer_cast<UIImagePickerController>(screen->presentedViewController());
        ASSERT_TRUE(picker);
        UIImagePickerMediaInfo info;
        info.mediaType = mediaType;
        // Both image fields hold a valid picture, which leaves the media type as the only ground
        // for refusing it.
        info.originalImage = info.editedImage = uitest::solidImage(40, 40);
        header->imagePickerControllerDidFinishPickingMediaWithInfo(*picker, info);
        // The picker was finished without the chooser's answer, so the parked callback is dropped.
        pendingAnswer = nullptr;
        testenv::advance(1);
        testenv::runUntilIdle();
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    };
    // Stays null through the first round, so the same comparison means "still no picture" there
    // and "still the same picture" in the second.
    UIImagePtr kept;
    // The order matters: once a picture has been chosen, this header is not brought back to having
    // none.
    for (const char* step : {"before any picture", "after a picture"}) {
        SCOPED_TRACE(step);
        if (std::string(step) == "after a picture") {
            tapPictureButton();
            choose(pictureFile("kept.png", 90, 90));
            kept = header->choosedImage();
            ASSERT_TRUE(kept);
        }
        const UIImagePtr shown = header->addDishImgBtn()->imageForState(UIControlStateNormal);
        const auto title = header->addDishImgBtn()->titleForState(UIControlStateNormal);
        for (const char* type : {"public.movie", kUTTypeData}) {
            SCOPED_TRACE(type);
            ASSERT_NO_FATAL_FAILURE(handBack(type));
            EXPECT_EQ(header->choosedImage(), kept);
            EXPECT_EQ(header->addDishImgBtn()->imageForState(UIControlStateNormal), shown);
            EXPECT_EQ(header->addDishImgBtn()->titleForState(UIControlStateNormal), title);
        }
    }
}

// Covers both ways to lack a screen: a delegate that answers null, then no delegate at all.
TEST_F(DishHeaderTest, WithoutAScreenToPresentFromTheButtonDoesNothing) {
    owner->screen = nullptr;
    tapPictureButton();
    EXPECT_EQ(chooserOpened, 0);
    header->setDelegate({});
    tapPictureButton();
    EXPECT_EQ(chooserOpened, 0);
}

TEST_F(DishHeaderTest, ThePriceTakesAmountsOfFiveCharactersAsTypedAndKeepsALongerStoredOne) {
    UITextField& price = *header->dishPriceEditor()->textField();
    struct Case {
        const char* typed;
        const char* kept;
    };
    // "123456" loses its sixth character. The other refusals fall within the limit: the letter in
    // "8a.5", a point with no digit before it in ".5" and the second point in "1.2.".
    const Case cases[] = {{"12.345", "12.34"}, {"123456", "12345"}, {"8a.5", "8.5"}, {".5", "5"}, {"1.2.", "1.2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The limit applies to the whole text, so each case has to begin with an empty field.
        price.setText("");
        uitest::typeText(price, c.typed);
        EXPECT_EQ(price.text(), c.kept);
    }
    // A stored price longer than five characters is shown and kept whole;
    // deleting from it keeps the rest, typing cannot lengthen it.
    price.setText("1288.50");
    EXPECT_EQ(price.text(), "1288.50");
    // Deleting must work even while the text is too long: "1288.50" has seven characters and
    // "1288.5" still has six, one over the limit.
    uitest::deleteBackward(price);
    EXPECT_EQ(price.text(), "1288.5");
    EXPECT_EQ(uitest::typeText(price, "5"), 1) << "the keyboard's change is made, then undone";
    EXPECT_EQ(price.text(), "1288.5");
}

TEST_F(DishHeaderTest, TheSetMealVariantHidesTheNumberAndShowsTheBottomLine) {
    // Nothing has been switched yet, so this first half describes the header's default, the single
    // dish.
    EXPECT_TRUE(header->isNeedShowDishNoEditor());
    EXPECT_NE(uitest::findViewWithText(*header, "菜名"), nullptr);
    EXPECT_DOUBLE_EQ(header->compressedFittingSize(375).height, 385.9);
    // The number row is 50 high and sits between the name and the price. Hiding it below therefore
    // moves the price from 105 up to 55 and shortens the header from 385.9 to 335.9.
    EXPECT_EQ(header->dishNoEditor()->frame(), CGRectMake(0, 55, 375, 50));
    EXPECT_EQ(header->dishPriceEditor()->frame(), CGRectMake(0, 105, 375, 50));
    EXPECT_DOUBLE_EQ(header->dishCommentTextView()->frame().origin.y, 165.4);
    EXPECT_DOUBLE_EQ(header->addDishImgBtn()->frame().origin.y, 255.4);
    EXPECT_EQ(header->addDishImgBtn()->frame().size, CGSizeMake(355, 105));
    EXPECT_TRUE(header->separatorLine1()->isHidden());
    EXPECT_EQ(header->dishNoEditor()->textField()->keyboardType, UIKeyboardType::NumberPad);
    EXPECT_EQ(header->dishPriceEditor()->textField()->keyboardType, UIKeyboardType::DecimalPad);
    EXPECT_EQ(header->dishCommentTextView()->placeholder(), "给你的顾客介绍一下这道菜...");

    header->setNeedShowDishNoEditor(false);
    header->hideUnderLine(false);
    // The fitting height is asked for after both switches, so the frame already allows for the
    // missing row when the layout runs.
    header->setFrame(CGRectMake(0, 0, 375, header->compressedFittingSize(375).height));
    header->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(header->frame().size.height, 335.9);
    EXPECT_EQ(header->dishNoEditor()->frame().size.height, 0);
    EXPECT_EQ(header->dishPriceEditor()->frame().origin.y, 55);
    EXPECT_NE(uitest::findViewWithText(*header, "套餐名"), nullptr);
    EXPECT_FALSE(header->separatorLine1()->isHidden());
    EXPECT_DOUBLE_EQ(CGRectGetMaxY(header->separatorLine1()->frame()), 335.9);

    // The picture button: a square picture at the left, the title beside it.
    header->addDishImgBtn()->layoutIfNeeded();
    // The picture's side is the button's height, 105, and the title starts 20 further right, at
    // 125.
    EXPECT_EQ(header->addDishImgBtn()->imageView()->frame(), CGRectMake(0, 0, 105, 105));
    EXPECT_EQ(header->addDishImgBtn()->titleLabel()->frame(), CGRectMake(125, 0, 231, 105));
}

} // namespace
