// Pictures whose header is honest but whose bytes ask unbounded decoding
// work: each is refused quickly, and its legitimate neighbour of the same
// kind and size still loads (the files made by support/HostilePictures.h).
#include "controls_test_util.h"
#include "ui/controls/CMyPicture.h"

#include "support/HostilePictures.h"

#include <chrono>
#include <fstream>
#include <string>

namespace {

std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(CMyPicture, PicturesThatAskUnboundedWorkAreRefusedQuicklyAndTheirNeighboursLoad)
{
    ControlPictures();
    struct Case {
        const char* what;
        std::string file;
        int result;
        int width;
    };
    const Case cases[] = {
        {"progressive JPEG 8192x4096 whose last scan repeats 500 times",
         WriteFile("scans.jpg", vxtest::ProgressiveJpeg(8192, 4096, 500)), 0, 0},
        {"the same JPEG as written", WriteFile("progressive.jpg", vxtest::ProgressiveJpeg(8192, 4096, 0)), 1, 8192},
        {"64x64 PNG whose pixel data inflates 4 GB on", WriteFile("bomb.png", vxtest::Png64(4000)), 0, 0},
        {"the same PNG without them", WriteFile("honest.png", vxtest::Png64(0)), 1, 64},
    };
    for (const Case& c : cases) {
        CMyPicture pic;
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(pic.SetImage(CString(c.file.c_str())), c.result) << c.what;
        if (!c.result) {
            EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1)) << c.what;
        }
        EXPECT_EQ(pic.GetWidth(), c.width) << c.what;
    }
}

}  // namespace

VX_UI_TEST_MAIN()
