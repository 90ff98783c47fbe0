// The sound settings file: what it accepts, and a damaged file giving the
// defaults while it is kept aside. Each test has its own configuration folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sound/settings.h"

using namespace rerador::sound;
namespace fs = std::filesystem;

namespace {

class SoundSettingsFile : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/rerador-sound-settings.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        const char* old = std::getenv("XDG_CONFIG_HOME");
        had_old_ = old != nullptr;
        old_ = had_old_ ? old : "";
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override
    {
        if (had_old_) {
            setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        fs::remove_all(dir_);
    }
    static std::string read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string dir_;

private:
    bool had_old_ = false;
    std::string old_;
};

}  // namespace

TEST(SoundSettingsText, AcceptsOnlyWhatCouldHaveBeenWritten)
{
    struct Case {
        const char* text;
        bool ok;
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
        s.sound_on = !c.sound_on;  // to see that a success sets both
        s.music_on = !c.music_on;
        ASSERT_EQ(parse_settings(c.text, s), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(s.sound_on, c.sound_on) << c.text;
            EXPECT_EQ(s.music_on, c.music_on) << c.text;
        }
    }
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
    EXPECT_EQ(settings_path(), dir_ + "/rerador/sound.conf");
    const Settings fresh = load_settings();
    EXPECT_TRUE(fresh.sound_on && fresh.music_on) << "no file: the defaults";
    EXPECT_FALSE(fs::exists(settings_path())) << "reading writes nothing";

    save_settings({false, true});
    const Settings back = load_settings();
    EXPECT_FALSE(back.sound_on);
    EXPECT_TRUE(back.music_on);
}

TEST_F(SoundSettingsFile, ADamagedFileGivesTheDefaultsAndIsKeptAside)
{
    const std::string damaged[] = {"sound of\n", std::string(5000, 'x')};
    for (const std::string& text : damaged) {
        fs::create_directories(dir_ + "/rerador");
        std::ofstream(settings_path(), std::ios::binary) << text;
        testing::internal::CaptureStderr();
        const Settings s = load_settings();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(s.sound_on && s.music_on);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(settings_path()), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(settings_path()));
        bool kept = false;
        for (const auto& entry : fs::directory_iterator(dir_ + "/rerador")) {
            kept = kept || (entry.path().filename().string().find("sound.conf.damaged-") == 0 &&
                            read(entry.path()) == text);
            fs::remove(entry.path());
        }
        EXPECT_TRUE(kept) << "the damaged file is kept under a new name";
    }
}
