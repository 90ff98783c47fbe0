// The player's online files: the identity key made once and kept private,
// a damaged key never replaced, and the remembered server and name.
#include "online/player_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "process.h"
#include "protocol/leaderboard.h"
#include "scoped_env.h"

using namespace rerador::online;

namespace {

// The temporary stream is flushed and closed at the semicolon, so the file is whole before the
// next statement reads it or the process leaves. An existing file is truncated.
void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(OnlineNames, OnlyWhatTheLeaderboardTakes)
{
    struct Case {
        const char* name;
        bool valid;
    };
    // The limit lies between the third and fourth rows, 16 and 17 characters. A space may stand
    // inside a name but not at either end. Bytes outside printable ASCII fail (the tab, 0x7f, the
    // two UTF-8 bytes of an accented letter), while angle brackets are plain printable characters
    // and pass.
    const Case cases[] = {
        {"a", true},
        {"Ana Maria", true},
        {"sixteen chars ok", true},
        {"seventeen chars!!", false},
        {"", false},
        {" lead", false},
        {"trail ", false},
        {"tab\there", false},
        {"caf\xc3\xa9", false},
        {"del\x7f", false},
        {"<script>", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rerador::protocol::is_valid_name(c.name), c.valid) << "'" << c.name << "'";
    }
}

TEST(OnlineServers, OnlyWebAddressesWithAHost)
{
    struct Case {
        const char* server;
        bool valid;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", true},
        {"https://scores.example.org/rerador/", true},
        {"http://", false},
        {"http:///path", false},
        {"ftp://host", false},
        {"127.0.0.1:8080", false},
        {"file:///etc/passwd", false},
        {"http://host name", false},
        {"http://host\n", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_valid_server(c.server), c.valid) << "'" << c.server << "'";
    }
}

TEST(IdentityKey, MadeOnceKeptPrivateAndReadBack)
{
    // Both calls below run under this one folder: the first finds no key and makes it, the second
    // has to read that same file back.
    const PrivateFolder config("XDG_CONFIG_HOME");
    std::string key, again, error;
    ASSERT_TRUE(load_or_make_key(key, error)) << error;
    EXPECT_EQ(key.size(), rerador::protocol::KEY_HEX_DIGITS);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;

    const std::string path = config.dir() + "/rerador/identity";
    EXPECT_EQ(identity_path(), path);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries; what is left must be read and
    // write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(test_process::read_file(path), key + "\n");

    ASSERT_TRUE(load_or_make_key(again, error)) << error;
    EXPECT_EQ(again, key);
}

TEST(IdentityKey, TwoPlayersDrawDifferentKeys)
{
    std::set<std::string> keys;
    for (int i = 0; i < 2; ++i) {
        // A new folder for each round, so the second round finds no key either. With one folder
        // outside the loop it would read the first key back and the set would hold one entry.
        const PrivateFolder config("XDG_CONFIG_HOME");
        std::string key, error;
        ASSERT_TRUE(load_or_make_key(key, error)) << error;
        keys.insert(key);
    }
    EXPECT_EQ(keys.size(), 2u);
}

TEST(IdentityKey, SubmissionsStartedTogetherShareOneKey)
{
    const PrivateFolder config("XDG_CONFIG_HOME");
    constexpr int processes = 4;
    std::vector<pid_t> children;
    for (int i = 0; i < processes; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child shares no memory with the parent, so it hands its key over in a file of
            // its own. It leaves through _exit so that it neither goes on with the remaining tests
            // nor destroys its copy of config, whose folder the parent still needs.
            std::string key, error;
            const bool made = load_or_make_key(key, error);
            write_text(config.dir() + "/key-" + std::to_string(i), key);
            _exit(made ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Read only after every child has been waited for, so no one is still writing. The key files
    // hold the bare key, hence the line end added before comparing with the identity file.
    const std::string kept = test_process::read_file(config.dir() + "/rerador/identity");
    for (int i = 0; i < processes; ++i) {
        EXPECT_EQ(test_process::read_file(config.dir() + "/key-" + std::to_string(i)) + "\n", kept)
            << "process " << i;
    }
}

TEST(IdentityKey, ADamagedKeyIsNeverReplaced)
{
    // Each row breaks one rule: an empty file counts as damaged and not as missing, then text that
    // is no key, capital digits at the right length, one digit too few, and a file far longer than
    // a key.
    const std::string damaged[] = {
        "", "not a key\n", std::string(rerador::protocol::KEY_HEX_DIGITS, 'A') + "\n",
        std::string(rerador::protocol::KEY_HEX_DIGITS - 1, 'a') + "\n", std::string(8192, 'a')};
    for (const std::string& text : damaged) {
        const PrivateFolder config("XDG_CONFIG_HOME");
        const std::string folder = config.dir() + "/rerador";
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        write_text(folder + "/identity", text);
        std::string key, error;
        EXPECT_FALSE(load_or_make_key(key, error)) << "'" << text.substr(0, 70) << "'";
        EXPECT_NE(error.find(folder + "/identity"), std::string::npos) << error;
        // The bytes must be the same as before the call: a new key would make the player a
        // stranger to the server.
        EXPECT_EQ(test_process::read_file(folder + "/identity"), text);
    }
}

TEST(RememberedSettings, RoundTripKeepsNamesWithSpaces)
{
    const Remembered written{"https://scores.example.org/rerador", "Ana Maria"};
    Remembered read;
    ASSERT_TRUE(parse_remembered(format_remembered(written), read));
    EXPECT_EQ(read.server, written.server);
    EXPECT_EQ(read.name, written.name);
}

TEST(RememberedSettings, RefusesWhatFormatCouldNotHaveWritten)
{
    // In order: nothing at all, no name, no server, a name given twice, a second space that makes
    // the name begin with one, a scheme that is refused, and a setting nobody knows.
    const char* texts[] = {
        "",
        "server http://h\n",
        "name n\n",
        "server http://h\nname n\nname m\n",
        "server http://h\nname  lead\n",
        "server ftp://h\nname n\n",
        "server http://h\nname n\ncolour red\n",
    };
    for (const char* text : texts) {
        Remembered read;
        EXPECT_FALSE(parse_remembered(text, read)) << text;
    }
}

TEST(RememberedSettings, SavedThenLoaded)
{
    const PrivateFolder config("XDG_CONFIG_HOME");
    std::string note, error;
    // A file that does not exist yet is no damage: the settings come back empty and there is no
    // note.
    EXPECT_TRUE(load_remembered(note).server.empty());
    EXPECT_TRUE(note.empty()) << note;
    ASSERT_TRUE(save_remembered({"http://127.0.0.1:8080", "someone"}, error)) << error;
    const Remembered read = load_remembered(note);
    EXPECT_TRUE(note.empty()) << note;
    EXPECT_EQ(read.server, "http://127.0.0.1:8080");
    EXPECT_EQ(read.name, "someone");
}

TEST(RememberedSettings, ADamagedFileIsKeptAside)
{
    const PrivateFolder config("XDG_CONFIG_HOME");
    const std::string folder = config.dir() + "/rerador";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    write_text(folder + "/online.conf", "server nowhere\n");
    std::string note;
    const Remembered read = load_remembered(note);
    EXPECT_TRUE(read.server.empty() && read.name.empty());
    // The note must tell where the file went. Only the start of the new name is checked, and the
    // last check makes sure nothing is left under the old one.
    EXPECT_NE(note.find("kept as " + folder + "/online.conf.damaged-"), std::string::npos) << note;
    EXPECT_EQ(access((folder + "/online.conf").c_str(), F_OK), -1);
}
