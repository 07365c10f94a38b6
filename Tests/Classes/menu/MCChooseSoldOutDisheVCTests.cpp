// The sold-out chooser and its confirm screen through the screens against
// the store simulator: the strip and one page per group, swiping and tapping
// between pages, choosing dishes in several groups, confirming (with the
// set-meal question answered both ways) and the reset after a sell-out.

#include "Classes/core/MCAlertView.h"
#include "Classes/menu/MCChooseSoldOutDisheCategoryFlowLayout.h"
#include "Classes/menu/MCChooseSoldOutDisheVC.h"
#include "Classes/menu/MCSoldOutDisheCategoryCell.h"
#include "Classes/core/MCChangeOutcome.h"
#include "Classes/menu/MCSureChooseDishe.h"
#include "Platform/UIKit/UIScreen.h"
#include "Tests/Classes/menu/SelectDishTestFixture.h"
#include "Tests/support/WayOut.h"

namespace {

using Names = std::vector<std::string>;

constexpr const char* kSoldOutPath = "/helpdesk/dishManage/initDishesSoldOut.action";
const Names kGroups = {"特色菜推荐", "热菜", "凉菜", "汤品饮品", "精选套餐", "主食", "餐位", "餐具"};

class MCChooseSoldOutDisheVCTest : public SelectDishTest {
protected:
    void SetUp() override {
        SelectDishTest::SetUp();
        MCChooseSoldOutDisheVC::registerStoryboard();
    }

    void openChooser() {
        chooser = std::dynamic_pointer_cast<MCChooseSoldOutDisheVC>(
            UIStoryboard::storyboardWithName("dish")->instantiateViewControllerWithIdentifier("MCChooseSoldOutDisheVC"));
        ASSERT_TRUE(chooser);
        nav->pushViewController(chooser, false);
        settle();
        layout();
    }
    void layout() {
        chooser->view()->layoutIfNeeded();
        chooser->dishCategory()->layoutIfNeeded();
        if (auto* pvc = chooser->soldOutDishePageVC()) pvc->view()->layoutIfNeeded();
    }
    MCChooseSoldOutDisheContentVC& page(std::size_t i) const { return *chooser->allSoldOutDisheContents().at(i); }
    // The page shown now.
    long shownPage() const {
        auto* pvc = chooser->soldOutDishePageVC();
        if (!pvc || pvc->viewControllers().empty()) return -1;
        return static_cast<long>(static_cast<MCChooseSoldOutDisheContentVC&>(*pvc->viewControllers().front()).index);
    }
    std::shared_ptr<MCSoldOutDisheCategoryCell> stripCell(NSInteger i) {
        layout();
        return std::dynamic_pointer_cast<MCSoldOutDisheCategoryCell>(
            chooser->dishCategory()->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(i, 0)));
    }
    // The badge of a group as the strip shows it ("" when hidden).
    std::string badge(NSInteger i) {
        auto cell = stripCell(i);
        if (!cell) return "?";
        return cell->takeCategory()->isHidden() ? "" : cell->takeCategory()->textValue();
    }
    // The first five badges, the strip at its start.
    std::vector<std::string> badges() {
        chooser->dishCategory()->setContentOffset(CGPointZero);
        std::vector<std::string> out;
        for (NSInteger i = 0; i < 5; ++i) out.push_back(badge(i)); // the ones in sight
        return out;
    }
    void tapGroup(NSInteger i) {
        chooser->dishCategory()->scrollToItemAtIndexPath(NSIndexPath::indexPathForItem(i, 0),
                                                         UICollectionViewScrollPositionCenteredHorizontally, false);
        auto cell = stripCell(i);
        ASSERT_TRUE(cell);
        uitest::tap(*cell);
        testenv::advance(1);
        layout();
    }
    // Taps a dish's tile on the page shown.
    void tapTile(const std::string& dishId) {
        const long p = shownPage();
        ASSERT_GE(p, 0);
        auto& pg = page(static_cast<std::size_t>(p));
        for (std::size_t i = 0; i < pg.menuDish.size(); ++i) {
            if (pg.menuDish[i]->dishId != dishId) continue;
            const auto path = NSIndexPath::indexPathForItem(static_cast<NSInteger>(i), 0);
            UICollectionView* grid = pg.SoldOutDisheContentCollection();
            grid->scrollToItemAtIndexPath(path, UICollectionViewScrollPositionTop, false);
            grid->layoutIfNeeded();
            auto cell = std::dynamic_pointer_cast<MCChooseSoldOutDisheContentCell>(grid->cellForItemAtIndexPath(path));
            ASSERT_TRUE(cell);
            uitest::tap(*cell);
            testenv::runUntilIdle();
            return;
        }
        FAIL() << dishId << " is not on page " << p;
    }
    // A finger across the pages from right to left (next) or back.
    void swipePages(bool toNext) {
        UIView& pages = *chooser->soldOutDishePageVC()->view();
        const double y = pages.bounds().size.height / 2;
        const double from = toNext ? 320 : 40, to = toNext ? 40 : 320;
        uitest::Finger f(*window, uitest::rootPoint(pages, CGPoint{from, y}));
        for (int i = 1; i <= 10; ++i) f.moveTo(uitest::rootPoint(pages, CGPoint{from + (to - from) * i / 10, y}));
        f.lift();
        testenv::advance(1);
        layout();
    }
    std::shared_ptr<MCSureChooseDishe> confirm() {
        uitest::tap(*chooser->sureBtn());
        testenv::advance(1);
        auto sure = std::dynamic_pointer_cast<MCSureChooseDishe>(nav->topViewController());
        if (sure) {
            sure->view()->layoutIfNeeded();
            sure->SoldOutList()->layoutIfNeeded();
        }
        return sure;
    }
    static Names rowNames(MCSureChooseDishe& sure) {
        Names out;
        for (NSInteger r = 0; r < sure.SoldOutList()->numberOfRowsInSection(0); ++r) {
            auto cell = std::dynamic_pointer_cast<MCSureChooseDisheCell>(
                sure.SoldOutList()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(r, 0)));
            out.push_back(cell ? cell->soldOutDisheName()->textValue() : "?");
        }
        return out;
    }
    static void tapRowButton(MCSureChooseDishe& sure, NSInteger row) {
        auto cell = std::dynamic_pointer_cast<MCSureChooseDisheCell>(
            sure.SoldOutList()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0)));
        ASSERT_TRUE(cell);
        uitest::tap(*cell->sureBtn());
    }
    static std::string soldOut(const std::string& id) {
        const Json state = sim->state(); // a range-for over a temporary's member would dangle
        for (const auto& d : state["menuStores"]["E1001"]["dishes"])
            if (d.value("dishId", "") == id) return d.value("isSoldOut", "?");
        return "missing";
    }
    std::size_t menuRequests() const { return sim->requestsTo(kMenuPath).size(); }

    std::shared_ptr<MCChooseSoldOutDisheVC> chooser;
};

TEST_F(MCChooseSoldOutDisheVCTest, ShowsTheGroupsInAStripOverOnePagePerGroup) {
    serveBackOfficeMenu();
    openChooser();
    EXPECT_EQ(chooser->title(), std::optional<std::string>("请选择菜品"));
    EXPECT_EQ(chooser->sureBtn()->currentTitle(), std::optional<std::string>("选好了（0）"));
    EXPECT_TRUE(uitest::isShown(*chooser->dishCategory()));
    EXPECT_TRUE(uitest::isShown(*chooser->showPanel()));
    EXPECT_EQ(uitest::lastHudText(), "加载中，请稍候...");

    Names names;
    for (const auto& g : chooser->groups()) names.push_back(g->dishGroupName.value_or("?"));
    EXPECT_EQ(names, kGroups);
    ASSERT_EQ(chooser->allSoldOutDisheContents().size(), kGroups.size());
    for (std::size_t i = 0; i < kGroups.size(); ++i) {
        EXPECT_EQ(page(i).index, static_cast<std::int64_t>(i));
        EXPECT_EQ(ids(page(i).menuDish), ids(*chooser->groups()[i]->dishes())) << kGroups[i];
    }
    EXPECT_EQ(ids(page(0).menuDish), (Names{"M001", "M002", "M003", "M013"}));

    // The strip: 80 x 51 side by side, every item whatever is asked.
    auto& strip = *chooser->dishCategory();
    auto* stripLayout = strip.collectionViewLayout().get();
    EXPECT_EQ(stripLayout->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(3, 0))->frame,
              CGRectMake(240, 0, 80, 51));
    EXPECT_EQ(stripLayout->layoutAttributesForElementsInRect(CGRectMake(0, 0, 10, 10)).size(), kGroups.size());
    EXPECT_EQ(stripLayout->collectionViewContentSize(), CGSizeMake(640, 51));
    EXPECT_EQ(stripCell(2)->categoryName()->textValue(), "凉菜");
    EXPECT_FALSE(stripCell(0)->underLine()->isHidden());
    EXPECT_TRUE(stripCell(1)->underLine()->isHidden());
    EXPECT_EQ(badges(), (Names{"", "", "", "", ""}));

    // The grid: two tiles to a row, 70 high.
    EXPECT_EQ(shownPage(), 0);
    const double half = UIScreen::mainScreen().bounds().size.width * 0.5;
    EXPECT_EQ(page(0).SoldOutDisheContentCollection()->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(3, 0))->frame,
              CGRectMake(half, 70, half, 70));
    // The pages: from 2 above the strip's bottom to 8 above the confirm button.
    const CGRect pages = chooser->soldOutDishePageVC()->view()->frame();
    EXPECT_EQ(CGRectGetMinY(pages), 49);
    EXPECT_EQ(CGRectGetMaxY(pages), CGRectGetMinY(chooser->sureBtn()->frame()) - 8);

    uitest::tap(*chooser->showBtn());
    EXPECT_TRUE(chooser->showBtn()->isSelected());
    uitest::tap(*chooser->showBtn());
    EXPECT_FALSE(chooser->showBtn()->isSelected());
    EXPECT_EQ(menuRequests(), 1u);
}

TEST_F(MCChooseSoldOutDisheVCTest, ChoicesOnSeveralPagesAreCountedAndConfirmedInGroupOrder) {
    serveBackOfficeMenu();
    openChooser();
    tapTile("M003");
    tapTile("M001");
    EXPECT_EQ(badges(), (Names{"2", "", "", "", ""}));
    EXPECT_EQ(chooser->sureBtn()->currentTitle(), std::optional<std::string>("选好了（2)"));

    swipePages(true);
    EXPECT_EQ(shownPage(), 1);
    EXPECT_EQ(chooser->currentIndex(), 1);
    EXPECT_FALSE(stripCell(1)->underLine()->isHidden());
    EXPECT_TRUE(stripCell(0)->underLine()->isHidden());

    // Chosen and given up: the badge hides again.
    tapTile("M004");
    EXPECT_EQ(badge(1), "1");
    tapTile("M004");
    EXPECT_EQ(badge(1), "");
    EXPECT_EQ(chooser->sureBtn()->currentTitle(), std::optional<std::string>("选好了（2)"));
    tapTile("M006");
    tapTile("M035");
    EXPECT_EQ(badges(), (Names{"2", "2", "", "", ""}));
    EXPECT_EQ(chooser->totalSoldOutDishe(), 4);
    EXPECT_EQ(chooser->sureBtn()->currentTitle(), std::optional<std::string>("选好了（4)"));

    // A strip scrolled to its end and back keeps each group's own count.
    chooser->dishCategory()->setContentOffset(CGPointMake(chooser->dishCategory()->maximumContentOffset().x, 0));
    layout();
    EXPECT_EQ(badge(7), "");
    chooser->dishCategory()->setContentOffset(CGPointMake(0, 0));
    EXPECT_EQ(badges(), (Names{"2", "2", "", "", ""}));

    // Tapping an earlier group slides its page in from the right.
    uitest::tap(*stripCell(0));
    testenv::advance(0.1);
    const double x = page(0).view()->convertPointToView(CGPointZero, chooser->view().get()).x;
    EXPECT_GT(x, 0);
    testenv::advance(1);
    EXPECT_EQ(shownPage(), 0);
    EXPECT_EQ(chooser->currentIndex(), 0);
    swipePages(false); // nothing before the first page
    EXPECT_EQ(shownPage(), 0);

    auto sure = confirm();
    ASSERT_TRUE(sure);
    EXPECT_EQ(sure->title(), std::optional<std::string>("已选择菜品"));
    EXPECT_EQ(rowNames(*sure), (Names{"土笋冻", "沙茶面", "海蛎煎", "炸枣"}));
    EXPECT_EQ(sure->num, 4);
    EXPECT_EQ(sure->sureChoose()->currentTitle(), std::optional<std::string>("已选好(4)"));
    EXPECT_EQ(sure->getDishId(), "M003,M001,M006,M035");

    // Back without confirming: the choices are still there.
    nav->popViewControllerAnimated(false);
    testenv::advance(1);
    EXPECT_EQ(page(0).chooseTagMarr(), (std::vector<NSInteger>{2, 0}));
    EXPECT_EQ(chooser->totalSoldOutDishe(), 4);
    EXPECT_TRUE(sim->requestsTo(kSoldOutPath).empty());
}

TEST_F(MCChooseSoldOutDisheVCTest, ConfirmingSellsOutTheTickedRowsAndResetsTheChooser) {
    serveBackOfficeMenu();
    openChooser();
    tapGroup(2); // 凉菜
    EXPECT_EQ(shownPage(), 2);
    for (const char* id : {"M014", "M015", "M017"}) tapTile(id);
    tapGroup(3); // 汤品饮品
    tapTile("M019");
    auto sure = confirm();
    ASSERT_TRUE(sure);
    EXPECT_EQ(rowNames(*sure), (Names{"拍黄瓜", "皮蛋豆腐", "凉拌木耳", "四果汤"}));

    tapRowButton(*sure, 1); // 皮蛋豆腐 stays on sale
    EXPECT_EQ(sure->sureChoose()->currentTitle(), std::optional<std::string>("确定（3)"));
    tapRowButton(*sure, 3);
    tapRowButton(*sure, 3); // and back
    EXPECT_EQ(sure->sureChoose()->currentTitle(), std::optional<std::string>("确定（3)"));
    EXPECT_EQ(sure->chooseTagMarr(), std::vector<NSInteger>{1});
    sure->SoldOutList()->reloadData();
    sure->SoldOutList()->layoutIfNeeded();
    auto row1 = std::dynamic_pointer_cast<MCSureChooseDisheCell>(
        sure->SoldOutList()->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0)));
    ASSERT_TRUE(row1);
    EXPECT_TRUE(row1->sureBtn()->isSelected()) << "a reloaded row keeps its state";

    uitest::tap(*sure->sureChoose());
    settle();
    const auto sent = sim->requestsTo(kSoldOutPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"], (Json{{"type", "1"}, {"dishId", "M014,M017,M019"}}));
    for (const char* id : {"M014", "M017", "M019"}) EXPECT_EQ(soldOut(id), "1") << id;
    EXPECT_EQ(soldOut("M015"), "0");

    // Back at the chooser with nothing chosen and the menu loaded again.
    EXPECT_EQ(nav->topViewController(), chooser);
    EXPECT_EQ(chooser->totalSoldOutDishe(), 0);
    EXPECT_EQ(chooser->sureBtn()->currentTitle(), std::optional<std::string>("选好了（0）"));
    for (const auto& p : chooser->allSoldOutDisheContents()) EXPECT_TRUE(p->chooseTagMarr().empty());
    EXPECT_EQ(badges(), (Names{"", "", "", "", ""}));
    EXPECT_EQ(menuRequests(), 2u);
    EXPECT_EQ(shownPage(), 0);
    EXPECT_FALSE(stripCell(0)->underLine()->isHidden());

    // A choice after the reset counts from 0.
    tapTile("M002");
    EXPECT_EQ(chooser->sureBtn()->currentTitle(), std::optional<std::string>("选好了（1)"));
    EXPECT_EQ(badge(0), "1");
}

// A sell-out whose answer is lost is looked up in the sold-out list before
// anything is sent again. Made: the chooser resets once, nothing more is
// sent. Made late after 未查到 while the person left a dish out: the earlier
// choice is said to be saved and what the screen holds now is sent as its
// own change (selling out sets a state: the dish left out is put on sale
// by nothing, so the server holds both choices' dishes sold out).
TEST_F(MCChooseSoldOutDisheVCTest, ALostSellOutIsLookedUpAndACorrectedChoiceIsSentAsItsOwn) {
    struct Case {
        const char* what;
        bool late;  // held, 不再等待, not found, then made; else made with its answer lost
    };
    // HUDs that said `text` at some point.
    const auto said = [](const std::string& text) {
        int n = 0;
        for (const auto& e : ProgressHud::log()) n += static_cast<int>(std::count(e->texts.begin(), e->texts.end(), text));
        return n;
    };
    for (const Case& c : {Case{"made, its answer lost", false}, Case{"made late, the choice corrected", true}}) {
        SCOPED_TRACE(c.what);
        sim->reset();
        ASSERT_TRUE(signInOneStoreBoss());
        serveBackOfficeMenu();
        ProgressHud::resetLogForTesting();
        openChooser();
        tapGroup(2); // 凉菜
        for (const char* id : {"M014", "M015"}) tapTile(id);
        auto sure = confirm();
        ASSERT_TRUE(sure);
        sim->clearRequests();
        if (c.late) {
            sim->overridePath(kSoldOutPath, {{"delayMs", 600000}, {"times", 1}});
            uitest::tap(*sure->sureChoose());
            ASSERT_TRUE(testenv::runUntil([] { return sim->held() > 0; })) << "the server holds the sell-out";
            ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
            settle();
            EXPECT_EQ(said(MCChangeOutcome::kNotFound), 1);
            sim->release();
            settle();
            ASSERT_EQ(soldOut("M015"), "1") << "the held sell-out was made late";
            tapRowButton(*sure, 1); // 皮蛋豆腐 left out
            uitest::tap(*sure->sureChoose());
            // The correction goes once the note that the earlier choice was saved has had its time.
            ASSERT_TRUE(testenv::runNetworkUntilQuiet());
            testenv::advance(MCChangeOutcome::kMessageSeconds);
            settle();
            const auto sent = sim->requestsTo(kSoldOutPath);
            ASSERT_EQ(sent.size(), 2u) << "the corrected choice is sent once";
            EXPECT_EQ(sent[1]["params"], (Json{{"type", "1"}, {"dishId", "M014"}}));
            EXPECT_EQ(said(MCChangeOutcome::kEarlierSaved + "\n正在保存，请稍候..."), 1);
        } else {
            sim->overridePath(kSoldOutPath, {{"loseReply", "reset"}, {"times", 1}});
            uitest::tap(*sure->sureChoose());
            settle();
            EXPECT_EQ(sim->requestsTo(kSoldOutPath).size(), 1u) << "looked up, not sent again";
            EXPECT_EQ(said(MCChangeOutcome::kNotFound), 0);
        }
        for (const char* id : {"M014", "M015"}) EXPECT_EQ(soldOut(id), "1") << id;
        EXPECT_EQ(nav->topViewController(), chooser) << "back at the chooser once";
        EXPECT_EQ(chooser->totalSoldOutDishe(), 0);
        nav->popToRootViewControllerAnimated(false);
        testenv::runUntilIdle();
    }
}

// A sell-out belongs to its dishes, not to the confirm screen: held by the
// server, its wait stopped (not found yet), the chooser left; the chooser
// opened afresh, the held sell-out landing meanwhile, the same dish chosen
// and confirmed: the earlier sell-out is looked up first and found, so the
// server gets it once.
TEST_F(MCChooseSoldOutDisheVCTest, ASellOutLeftAfterAStoppedWaitIsLookedUpByTheNextChooser) {
    serveBackOfficeMenu();
    const auto chooseM014 = [this] {
        openChooser();
        tapGroup(2); // 凉菜
        tapTile("M014");
    };
    chooseM014();
    auto sure = confirm();
    ASSERT_TRUE(sure);
    sim->clearRequests();
    sim->overridePath(kSoldOutPath, {{"delayMs", 600000}, {"times", 1}});
    uitest::tap(*sure->sureChoose());
    ASSERT_TRUE(testenv::runUntil([] { return sim->held() > 0; })) << "the server holds the sell-out";
    ASSERT_NO_FATAL_FAILURE(wayout::stopWaiting(*window));
    settle();
    EXPECT_EQ(soldOut("M014"), "0");
    nav->popToRootViewControllerAnimated(false);
    testenv::advance(5);
    testenv::runUntilIdle();

    chooseM014();
    sim->release();
    settle();
    ASSERT_EQ(soldOut("M014"), "1") << "the held sell-out was made late";
    sure = confirm();
    ASSERT_TRUE(sure);
    uitest::tap(*sure->sureChoose());
    settle();
    EXPECT_EQ(sim->requestsTo(kSoldOutPath).size(), 1u) << "looked up first, not sent again";
    EXPECT_EQ(nav->topViewController(), chooser) << "back at the chooser once";
    EXPECT_EQ(chooser->totalSoldOutDishe(), 0);
}

TEST_F(MCChooseSoldOutDisheVCTest, SetMealsHoldingAChosenDishAreAskedAbout) {
    serveBackOfficeMenu();
    openChooser();
    tapTile("M001"); // in 双人闽南套餐
    tapGroup(5);     // 主食
    tapTile("M024"); // in 单人工作餐
    tapTile("M026");
    auto sure = confirm();
    ASSERT_TRUE(sure);
    uitest::tap(*sure->sureChoose());
    settle();
    MCAlertView* alert = sure->openAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleLabel()->textValue(), "套餐沽清");
    EXPECT_EQ(alert->subTitle()->textValue(), "双人闽南套餐、单人工作餐中包含已沽清菜品，您要将套餐也沽清吗？");
    EXPECT_EQ(alert->leftBtn()->currentTitle(), std::optional<std::string>("沽清套餐"));
    EXPECT_EQ(alert->rightBtn()->currentTitle(), std::optional<std::string>("不沽清套餐"));

    // "不沽清套餐": nothing sold out, the screen stays.
    uitest::tap(*alert->rightBtn());
    settle();
    EXPECT_FALSE(sure->openAlert());
    EXPECT_EQ(nav->topViewController(), sure);
    for (const char* id : {"M001", "M024", "M026", "M036", "M037"}) EXPECT_EQ(soldOut(id), "0") << id;

    // Asked again, "沽清套餐": the set meals with the dishes, forced.
    uitest::tap(*sure->sureChoose());
    settle();
    ASSERT_TRUE(sure->openAlert());
    uitest::tap(*sure->openAlert()->leftBtn());
    settle();
    const auto sent = sim->requestsTo(kSoldOutPath);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2]["params"], (Json{{"dishId", "M036,M037,M001,M024,M026"}, {"type", "1"}, {"forceUpdate", "1"}}));
    for (const char* id : {"M001", "M024", "M026", "M036", "M037"}) EXPECT_EQ(soldOut(id), "1") << id;
    EXPECT_EQ(nav->topViewController(), chooser);
    EXPECT_EQ(chooser->totalSoldOutDishe(), 0);
}

// 确定 on a slow network, refused because set meals hold a chosen dish
// ("10"): while the sell-out is held for 3 s, a second tap and the back arrow
// do nothing (the busy HUD covers the whole window), so the refusal's
// question shows on the screen that sent it.
TEST_F(MCChooseSoldOutDisheVCTest, ASlowRefusedSellOutCannotBeLeftAndItsQuestionShows) {
    serveBackOfficeMenu();
    openChooser();
    tapTile("M001"); // in 双人闽南套餐
    auto sure = confirm();
    ASSERT_TRUE(sure);
    sim->clearRequests();
    sim->overridePath(kSoldOutPath, {{"delayMs", 3000}, {"times", 1}});
    uitest::tap(*sure->sureChoose());
    EXPECT_EQ(uitest::lastHudText(), "正在保存，请稍候...");
    testenv::advance(1);
    EXPECT_NE(uitest::tap(*sure->sureChoose()), sure->sureChoose()) << "the HUD takes the second tap";
    UIButton* back = uitest::barButton(*nav, true);
    ASSERT_TRUE(back);
    EXPECT_NE(uitest::tap(*back), back);
    ASSERT_TRUE(testenv::runUntil([&] { return !sim->requestsTo(kSoldOutPath).empty(); }));
    testenv::advance(0.5);
    EXPECT_EQ(nav->topViewController(), sure);

    sim->release();
    settle();
    EXPECT_EQ(sim->requestsTo(kSoldOutPath).size(), 1u);
    EXPECT_EQ(nav->topViewController(), sure);
    MCAlertView* alert = sure->openAlert();
    ASSERT_TRUE(alert) << "the refusal shows";
    EXPECT_EQ(alert->titleLabel()->textValue(), "套餐沽清");
    EXPECT_EQ(soldOut("M001"), "0");
}

TEST_F(MCChooseSoldOutDisheVCTest, FailuresAreToldAndAnEmptyChoiceSendsNothing) {
    serveBackOfficeMenu();
    openChooser();
    auto sure = confirm();
    ASSERT_TRUE(sure);
    EXPECT_EQ(rowNames(*sure), Names{});
    EXPECT_EQ(sure->sureChoose()->currentTitle(), std::optional<std::string>("已选好(0)"));
    uitest::tap(*sure->sureChoose());
    settle();
    EXPECT_EQ(uitest::lastHudText(), "您还没有选任何菜哦！");
    EXPECT_TRUE(sim->requestsTo(kSoldOutPath).empty());
    nav->popViewControllerAnimated(false);
    testenv::advance(1);

    tapTile("M002");
    sure = confirm();
    ASSERT_TRUE(sure);
    tapRowButton(*sure, 0); // the only dish left out
    uitest::tap(*sure->sureChoose());
    settle();
    EXPECT_EQ(uitest::lastHudText(), "您还没有选任何菜哦！");
    EXPECT_TRUE(sim->requestsTo(kSoldOutPath).empty());
    tapRowButton(*sure, 0);

    // A reply that cannot be read may come from a server that acted: the
    // sold-out list is asked, and as M002 is not in it, 未查到.
    for (const Json& failure : {Json{{"returnCode", "99"}}, Json{{"returnCode", "99999"}}, Json{{"status", 500}, {"body", "x"}},
                                Json{{"body", "not json"}}}) {
        SCOPED_TRACE(failure.dump());
        const bool unreadable = failure.contains("body") && !failure.contains("status");
        Json o = failure;
        o["times"] = 1;
        sim->overridePath(kSoldOutPath, o);
        uitest::tap(*sure->sureChoose());
        settle();
        EXPECT_EQ(uitest::lastHudText(), unreadable ? MCChangeOutcome::kNotFound : "沽清失败");
        EXPECT_EQ(nav->topViewController(), sure);
        EXPECT_FALSE(sure->openAlert());
        testenv::advance(MCChangeOutcome::kMessageSeconds);
    }
    EXPECT_EQ(soldOut("M002"), "0");
    EXPECT_EQ(chooser->totalSoldOutDishe(), 1);
    EXPECT_EQ(menuRequests(), 1u);
}

TEST_F(MCChooseSoldOutDisheVCTest, AMenuThatFailsOrIsEmptyShowsThePlaceholder) {
    sim->overridePath(kMenuPath, {{"returnCode", "99"}, {"times", 1}});
    openChooser();
    EXPECT_EQ(chooser->loadHud()->status(), 5);
    EXPECT_FALSE(uitest::isShown(*chooser->dishCategory()));
    EXPECT_FALSE(uitest::isShown(*chooser->showPanel()));
    EXPECT_TRUE(chooser->allSoldOutDisheContents().empty());

    serveMenu({{"returnCode", "00"}, {"groupInfo", Json::array()}, {"allDishJa", Json::array()}});
    uitest::tap(*chooser->loadHud()->reloadBtn());
    settle();
    EXPECT_EQ(chooser->loadHud()->status(), 4);
    EXPECT_EQ(chooser->loadHud()->textLabel()->textValue(), "商家好像忘记上菜了呢");
    EXPECT_FALSE(uitest::isShown(*chooser->dishCategory()));

    serveBackOfficeMenu();
    chooser->loadDatas();
    settle();
    layout();
    EXPECT_EQ(chooser->loadHud()->status(), 1);
    EXPECT_TRUE(uitest::isShown(*chooser->dishCategory()));
    EXPECT_EQ(chooser->allSoldOutDisheContents().size(), kGroups.size());
    EXPECT_EQ(shownPage(), 0);
}

TEST_F(MCChooseSoldOutDisheVCTest, ThePagesFollowAChangedMenuAndKeepTheChoicesStillThere) {
    serveBackOfficeMenu();
    openChooser();
    tapTile("M002"); // 特色菜推荐
    tapGroup(2);
    tapTile("M017"); // 凉菜
    tapTile("M014");
    EXPECT_EQ(chooser->totalSoldOutDishe(), 3);

    // The special group is gone and 凉菜 lost 凉拌木耳.
    Json menu = backOfficeMenuReply();
    menu["groupInfo"].erase(0);
    menu["groupInfo"][1]["dishIds"] = "M013,M014,M015";
    serveMenu(menu);
    chooser->loadDatas();
    settle();
    layout();
    ASSERT_EQ(chooser->allSoldOutDisheContents().size(), kGroups.size() - 1);
    EXPECT_EQ(chooser->groups()[1]->dishGroupName, std::optional<std::string>("凉菜"));
    EXPECT_EQ(ids(page(1).menuDish), (Names{"M013", "M014", "M015"}));
    EXPECT_EQ(page(1).index, 1);
    EXPECT_EQ(page(1).chooseTagMarr(), std::vector<NSInteger>{1});
    EXPECT_EQ(chooser->totalSoldOutDishe(), 1);
    EXPECT_EQ(chooser->sureBtn()->currentTitle(), std::optional<std::string>("选好了（1)"));
    EXPECT_EQ(badge(1), "1");
    EXPECT_EQ(badge(0), "");
    auto sure = confirm();
    ASSERT_TRUE(sure);
    EXPECT_EQ(sure->getDishId(), "M014");
}

} // namespace
