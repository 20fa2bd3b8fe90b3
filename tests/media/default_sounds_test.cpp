// The default skin's sounds and music as the program gets them from the built package: every
// sound the skin names plays through the effects engine and is heard, and every song of the
// playlist opens in the music player, lasts a while and is heard.
#include "foundation/ini_file.h"
#include "foundation/pack.h"
#include "media/mci_player.h"
#include "media/sound_player.h"
#include "platform/audio/audio.h"
#include "support/message_recorder.h"
#include "support/rendered_mix.h"
#include "support/sound_font.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using mixtest::RenderedRms;

std::string ProgramFolder() {
    const char* bin = std::getenv("QINVAR_BIN_DIR");
    return std::string(bin ? bin : "bin") + "/../Qinvar16/";
}

class DefaultSoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetAudioOutputPulled(true);
        setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        pack.SetTempFolder("QinvarSoundTest");
        ASSERT_TRUE(pack.Open(ProgramFolder() + "Qinvar16.pkg", "")) << ProgramFolder();
        skin.SetFileName(pack.GetFile("Qinvar16.ini"));
        ASSERT_TRUE(testsupport::LoadSoundFontFirst());
    }
    void TearDown() override { pack.Close(); }

    testsupport::TempDir config;
    CPackEx pack;
    CIniFile skin;
};

} // namespace

TEST_F(DefaultSoundsTest, EverySoundTheSkinNamesIsHeard) {
    testsupport::MessageRecorder window;
    CSoundPlayer engine;
    ASSERT_TRUE(engine.Init(window.Handle(), 0));
    for (const char* key : {"ButtonClick", "ButtonOver", "Exit", "Error"}) {
        const std::string name = skin.GetString("Sound", key, "");
        ASSERT_FALSE(name.empty()) << key;
        EXPECT_EQ(engine.PlayFile({pack.GetFile(name), 100, 0, 0}), 1) << key;
        EXPECT_GT(RenderedRms(441), 0.01) << key;
        engine.StopFile(pack.GetFile(name));
    }
    // The engine's first sound at start-up exists and is silent.
    EXPECT_EQ(engine.PlayFile({pack.GetFile("Stop.wav"), 100, 0, 0}), 1);
    EXPECT_EQ(RenderedRms(441), 0.0);
    engine.Shutdown();
}

TEST_F(DefaultSoundsTest, EverySongOfThePlaylistPlays) {
    ASSERT_TRUE(CanMciDevicePlay("Sequencer"));
    const int count = skin.GetInt("Midi", "Count", 0);
    ASSERT_GE(count, 1);
    // The opening song, then the [Midi] keys 1 to Count and 0, each its own song.
    std::set<std::string> songs{"1.mid"};
    for (int key = 0; key <= count; ++key) {
        const std::string name = skin.GetString("Midi", std::to_string(key), "");
        ASSERT_FALSE(name.empty()) << "key " << key;
        songs.insert(name);
    }
    EXPECT_EQ(songs.size(), static_cast<std::size_t>(count + 1))
        << "the playlist repeats as a whole";
    testsupport::MessageRecorder parent;
    for (const std::string& name : songs) {
        CMCIPlayer player;
        ASSERT_TRUE(player.Open(parent.Handle(), pack.GetFile(name, true))) << name;
        EXPECT_GT(player.GetLength(), 10000) << name;
        player.Play();
        EXPECT_GT(RenderedRms(44100), 0.01) << name;
    }
}
