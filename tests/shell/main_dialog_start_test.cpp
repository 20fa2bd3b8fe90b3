// The main dialog's whole start-up from the default skin: the user-data store made under the
// machine's key with its creation date, the first run's picture choice stored at once, the
// warnings of parts the skin lacks, the timers, and the welcome screen shown.
#include "main_dialog_fixture.h"

#include "foundation/app_globals.h"
#include "foundation/crypt_ini_file.h"
#include "foundation/registry.h"
#include "foundation/system_info.h"
#include "shell/app_values.h"
#include "shell/machine_info.h"
#include "shell/picture_choice.h"
#include "skin/default_skin.h"
#include "skin/splash_dlg_thread.h"

#include <QTimer>

namespace {

using namespace shelltest;

struct Start : skintest::DefaultSkin {
    testsupport::TempDir home;
    ScreenLog log;
    std::unique_ptr<TestDialog> dlg;

    void SetUp() override {
        DefaultSkin::SetUp();
        setenv("XDG_CONFIG_HOME", home.Path().c_str(), 1);
        g_strAccount = "alice";
        for (int screen = kScreenWelcome; screen <= kScreenTable; ++screen)
            RegisterScreenMaker(
                screen, [this, screen] { return std::make_unique<FakeScreen>(screen, log); });
        g_pMainDlg = nullptr;
    }
    void TearDown() override {
        std::unique_ptr<BoxAnswerer> none;
        EndDialog(dlg, none);
        testsupport::PumpFor(30);
        g_strAccount.clear();
        g_pMainDlg = &main;
        DefaultSkin::TearDown();
    }
    void StartDialog() {
        dlg = std::make_unique<TestDialog>();
        dlg->fullStart = true;
        ASSERT_TRUE(dlg->Create());
    }
};

TEST_F(Start, FirstRunMakesTheStoreStoresThePictureAndShowsTheWelcomeScreen) {
    StartDialog();
    EXPECT_EQ(dlg->CurrentScreen(), kScreenWelcome);
    EXPECT_EQ(log.created, (std::vector<int>{kScreenWelcome}));
    // Shown at once at start-up: the fade from black is for the way back from the lobby.
    EXPECT_EQ(static_cast<FakeScreen*>(dlg->Screens().Screen())->StartParameter(), 0);

    // The user-data store, under the first adapter's address or the fixed key, with the date
    // it was made.
    std::vector<std::string> adapters;
    GetAdapterAddressList(adapters, kAdapterTypeEthernet);
    const std::string key = UserStoreKey(adapters);
    CCryptIniFile store;
    ASSERT_EQ(store.Load(key, g_strProgramDir + "Qinvar16.dat"), 1);
    const std::string created = store.GetString("alice", "CreateDate", "");
    EXPECT_EQ(created.size(), 19u) << created; // "%Y-%m-%d %H:%M:%S"

    // The first run's mark became a stock icon and was stored.
    const int stored = g_Registry.GetInt("User", "alice_IconType", -99);
    EXPECT_EQ(stored, dlg->LoginPart().OwnPicture().iconType);
    EXPECT_NE(stored, kIconTypeFirstRun);
    EXPECT_GE(stored, 0);
    EXPECT_FALSE(dlg->LoginPart().OwnPicture().avatarCode.empty()); // a new random avatar code

    // The machine texts of the login record.
    EXPECT_EQ(dlg->LoginPart().Record().operatingSystem, g_strOSVersion);
    EXPECT_FALSE(dlg->LoginPart().Record().processor.empty());

    // The store is not made again on the next start: its date stays.
    dlg.reset();
    testsupport::PumpFor(20);
    StartDialog();
    ASSERT_EQ(store.Load(key, g_strProgramDir + "Qinvar16.dat"), 1);
    EXPECT_EQ(store.GetString("alice", "CreateDate", ""), created);
}

TEST_F(Start, AStoredPictureChoiceThatCannotBeShownIsReplaced) {
    g_Registry.WriteInt("User", "alice_IconType", kIconTypeJpeg); // but no picture file
    StartDialog();
    const int type = dlg->LoginPart().OwnPicture().iconType;
    EXPECT_NE(type, kIconTypeJpeg);
    EXPECT_EQ(g_Registry.GetInt("User", "alice_IconType", -99), type);
}

TEST_F(Start, TheSplashStaysInFrontUntilTheStartHasFinished) {
    CSplashDlgThread splash;
    ASSERT_TRUE(splash.Start());
    g_pSplashThread = &splash;
    // Looked at while the start waits with the splash still up.
    bool looked = false, splashUp = false, dialogShown = true;
    QTimer::singleShot(100, [&] {
        looked = true;
        splashUp = splash.IsRunning() && splash.GetDialog()->IsVisible();
        dialogShown = dlg && dlg->IsVisible();
    });
    StartDialog();
    g_pSplashThread = nullptr;
    ASSERT_TRUE(looked);
    EXPECT_TRUE(splashUp);
    // Nothing of the dialog covers the splash: it shows only once its start is over.
    EXPECT_FALSE(dialogShown);
    EXPECT_FALSE(splash.IsRunning());
}

} // namespace
