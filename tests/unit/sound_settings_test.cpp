// The sound settings file: what it accepts, and a damaged file giving the
// defaults while it is kept aside. Each test has its own configuration folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "process.h"
#include "scoped_env.h"
#include "sound/settings.h"

using namespace rerador::sound;
namespace fs = std::filesystem;

namespace {

class SoundSettingsFile : public testing::Test {
protected:
    // Googletest builds a new fixture for each test, so this is made before the test body runs and
    // destroyed after it.
    const PrivateFolder config_home_{"XDG_CONFIG_HOME"};
};

}  // namespace

TEST(SoundSettingsText, AcceptsOnlyWhatCouldHaveBeenWritten)
{
    // Both settings must be there exactly once, in either order. Comments, blank lines and a
    // missing last newline are fine, while an unknown name, another value or a trailing word
    // refuses the whole text.
    struct Case {
        const char* text;
        bool ok;
        // For refused rows these only choose the starting values below.
        bool sound_on, music_on;
    } const table[] = {
        {"sound on\nmusic on\n", true, true, true},
        {"# comment\nmusic off\nsound on\n", true, true, false},
        {"sound off\nmusic off", true, false, false},
        {"sound off\n\nmusic on\n", true, false, true},
        {"", false, true, true},
        {"sound on\n", false, true, true},
        {"sound on\nmusic on\nsound off\n", false, true, true},
        {"sound on\nmusic maybe\n", false, true, true},
        {"sound on\nmusic on now\n", false, true, true},
        {"volume on\nmusic on\n", false, true, true},
        {"\x01\x02 binary", false, true, true},
    };
    for (const Case& c : table) {
        Settings s;
        // For "sound off, music off" both start as true, so a parser that left one untouched would
        // be caught.
        s.sound_on = !c.sound_on;  // to see that a success sets both
        s.music_on = !c.music_on;
        ASSERT_EQ(parse_settings(c.text, s), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(s.sound_on, c.sound_on) << c.text;
            EXPECT_EQ(s.music_on, c.music_on) << c.text;
        }
    }
    // All four combinations must survive being written and read back.
    for (bool sound_on : {false, true}) {
        for (bool music_on : {false, true}) {
            Settings back;
            ASSERT_TRUE(parse_settings(format_settings({sound_on, music_on}), back));
            EXPECT_EQ(back.sound_on, sound_on);
            EXPECT_EQ(back.music_on, music_on);
        }
    }
}

TEST_F(SoundSettingsFile, LivesInTheConfigurationFolderAndIsRememberedWhole)
{
    EXPECT_EQ(settings_path(), config_home_.dir() + "/rerador/sound.conf");
    const Settings fresh = load_settings();
    EXPECT_TRUE(fresh.sound_on && fresh.music_on) << "no file: the defaults";
    // Checked after the load, so a load that created the file would show.
    EXPECT_FALSE(fs::exists(settings_path())) << "reading writes nothing";

    // The two values differ, so swapped settings would show, and so would falling back to the
    // defaults.
    save_settings({false, true});
    const Settings back = load_settings();
    EXPECT_FALSE(back.sound_on);
    EXPECT_TRUE(back.music_on);
}

TEST_F(SoundSettingsFile, ADamagedFileGivesTheDefaultsAndIsKeptAside)
{
    // A misspelt value, and 5000 bytes without a line end.
    const std::string damaged[] = {"sound of\n", std::string(5000, 'x')};
    for (const std::string& text : damaged) {
        fs::create_directories(config_home_.dir() + "/rerador");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is loaded. Binary mode keeps the bytes exact for the comparison below.
        std::ofstream(settings_path(), std::ios::binary) << text;
        // Only the load is captured, so the one line counted below is its own.
        testing::internal::CaptureStderr();
        const Settings s = load_settings();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(s.sound_on && s.music_on);
        EXPECT_EQ(test_process::count_lines(err), 1) << err;
        EXPECT_NE(err.find(settings_path()), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(settings_path()));
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(config_home_.dir() + "/rerador")) {
            // Both the start of the name and the full contents must match, since a renamed but
            // emptied file would have lost the player's text.
            kept = kept || (entry.path().filename().string().find("sound.conf.damaged-") == 0 &&
                            test_process::read_file(entry.path()) == text);
            // Leaves the folder empty for the next damaged text.
            fs::remove(entry.path());
        }
        EXPECT_TRUE(kept) << "the damaged file is kept under a new name";
    }
}
