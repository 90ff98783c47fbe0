// fill_data when one of the nine pictures is missing, unreadable or a BMP
// whose header lies: the hint is a courtesy the game plays on without; any
// other picture stops it with one line naming the file.
#include <allegro.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "art/pictures.h"
#include "bmp_builder.h"
#include "process.h"
#include "shell/shell.h"
#include "view/display.h"
#include "world/bmp_header.h"
#include "world/game.h"
#include "world/tuning.h"
#include "world/world.h"
#include "world_fixture.h"

using namespace rerador;

namespace {

enum class Fault { missing, unreadable, top_down };

const char* fault_name(Fault fault)
{
    switch (fault) {
        case Fault::missing:
            return " missing";
        case Fault::unreadable:
            return " unreadable";
        case Fault::top_down:
            return " top down";
    }
    return "";
}

// Standard error, redirected into a file for the life of the object.
class StderrCapture {
public:
    explicit StderrCapture(std::string path) : path_(std::move(path))
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(file, STDERR_FILENO);
        close(file);
    }
    ~StderrCapture()
    {
        restore();
    }

    std::string text()
    {
        restore();
        return test_process::read_file(path_);
    }

private:
    void restore()
    {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
    }

    std::string path_;
    int saved_ = -1;
};

// Runs fill_data in a folder holding the game's pictures with one of them
// missing or replaced by a file that is no picture or a crafted one.
class BrokenPicture : public testing::Test {
protected:
    void SetUp() override
    {
        release_all_keys();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        data_dir_ = here;
        dir_ = test_process::make_temp_dir();
        if (vscreen == nullptr) {
            vscreen = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
            owns_vscreen_ = true;
        }
    }

    void TearDown() override
    {
        free_memory();
        ASSERT_EQ(chdir(data_dir_.c_str()), 0);
        test_process::remove_tree(dir_);
        if (owns_vscreen_) {
            destroy_bitmap(vscreen);
            vscreen = nullptr;
        }
    }

    // fill_data's result, and what it wrote on standard error.
    int fill_with(const std::string& broken, Fault fault, std::string& err)
    {
        for (const pictures::Picture& picture : pictures::all_pictures()) {
            const std::string name = picture.name;
            if (name != broken) {
                std::ifstream from(data_dir_ + "/" + name, std::ios::binary);
                std::ofstream(dir_ + "/" + name, std::ios::binary) << from.rdbuf();
            } else if (fault == Fault::unreadable) {
                std::ofstream(dir_ + "/" + name) << "not a picture\n";
            } else if (fault == Fault::top_down) {
                EXPECT_TRUE(bmp_builder::write(
                    bmp_builder::craft(bmp_builder::lying_header("top-down")), dir_ + "/" + name));
            }
        }
        EXPECT_EQ(chdir(dir_.c_str()), 0);
        StderrCapture capture(dir_ + "/stderr");
        allocate_memory();
        const int status = fill_data();
        err = capture.text();
        return status;
    }

    std::string data_dir_;
    std::string dir_;
    bool owns_vscreen_ = false;
};

}  // namespace

TEST_F(BrokenPicture, EachPictureMissingUnreadableOrLying)
{
    for (const pictures::Picture& picture : pictures::all_pictures()) {
        const char* const name = picture.name;
        for (Fault fault : {Fault::missing, Fault::unreadable, Fault::top_down}) {
            SCOPED_TRACE(std::string(name) + fault_name(fault));
            std::string err;
            const int status = fill_with(name, fault, err);
            if (std::string(name) == "feed.bmp") {
                EXPECT_EQ(status, 0);
                EXPECT_EQ(err, "Sprite feed.bmp couldn't be loaded\n");
                EXPECT_EQ(err.size(), 35u);
                EXPECT_EQ(dump->hint, nullptr);
                EXPECT_NE(bg, nullptr);
                EXPECT_NE(cannon->sprite, nullptr);
                EXPECT_NE(wave->sprite, nullptr);
            } else {
                EXPECT_NE(status, 0);
                EXPECT_EQ(test_process::count_lines(err), 1) << err;
                EXPECT_EQ(err.back(), '\n');
                EXPECT_NE(err.find(name), std::string::npos) << err;
                if (fault == Fault::top_down) {
                    EXPECT_NE(err.find(describe_bmp_fault(BmpFault::top_down)), std::string::npos)
                        << err;
                }
            }
            free_memory();
            ASSERT_EQ(chdir(data_dir_.c_str()), 0);
            test_process::remove_tree(dir_);
            dir_ = test_process::make_temp_dir();
        }
    }
}

// Without its hint the game plays on, and a frame with the player at the open
// dump, where the hint would be shown, draws nothing from it: a blit from the
// missing picture would crash here.
TEST_F(BrokenPicture, PlayGoesOnWithoutTheHint)
{
    std::string err;
    ASSERT_EQ(fill_with("feed.bmp", Fault::missing, err), 0);
    ASSERT_EQ(dump->hint, nullptr);
    perso->x = static_cast<std::uint32_t>(dump->x);
    EXPECT_EQ(main_loop(), TickResult::go_on);
    compose_frame();
}
