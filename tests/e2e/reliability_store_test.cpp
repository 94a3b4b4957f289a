// The real program on a damaged save store: a file cut short, zero-filled or of random bytes is
// set aside with a log line, the game starts fresh on the title screen, and what it saves from
// then on lasts.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <random>
#include <string>

#include "support/host_process.h"

namespace fs = std::filesystem;

namespace {

// A healthy store of some size, written by the program itself.
std::string healthyStore(const hostproc::TempFolder& work) {
    const std::string dir = work.file("healthy");
    for (int level = 1; level <= 30; ++level) {
        hostproc::Result set = hostproc::match3(
            {"--save-dir", dir, "store", "set", "score1-" + std::to_string(level), "int", "3"});
        EXPECT_EQ(set.exitCode, 0) << set.err;
    }
    return work.read("healthy/UserDefault.sqlite");
}

TEST(DamagedStore, TheGameSetsItAsideStartsFreshAndSavesAgain) {
    hostproc::TempFolder work;
    const std::string healthy = healthyStore(work);
    ASSERT_GT(healthy.size(), 0u);
    std::mt19937 random(11);
    std::string noise(healthy.size(), '\0');
    for (char& c : noise) {
        c = char(random() & 0xff);
    }
    const std::pair<const char*, std::string> damages[] = {
        {"cut-short", healthy.substr(0, healthy.size() / 2)},
        {"zero-filled", std::string(healthy.size(), '\0')},
        {"random", noise},
    };
    for (const auto& [name, bytes] : damages) {
        SCOPED_TRACE(name);
        const std::string dir = work.file(name);
        fs::create_directories(dir);
        work.write(std::string(name) + "/UserDefault.sqlite", bytes);

        // The title, its sound panel opened.
        hostproc::Result run = hostproc::match3(
            {"--headless", "--save-dir", dir, "--seed", "7", "--app-layer", "none", "--script", "-"},
            "frames 30\ntap 653 230\nwait 1.6\ndump -\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("UserDefault: " + dir + "/UserDefault.sqlite is damaged"), std::string::npos)
            << run.err;
        rapidjson::Document dump;
        dump.Parse(run.out.c_str());
        ASSERT_TRUE(dump.IsObject()) << run.out;
        EXPECT_STREQ(dump["scene"].GetString(), "MainScene");
        EXPECT_FALSE(dump["store"].HasMember("score1-1"));

        size_t aside = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            aside += entry.path().filename().string().find(".damaged-") != std::string::npos;
        }
        EXPECT_GE(aside, 1u);

        hostproc::Result set = hostproc::match3({"--save-dir", dir, "store", "set", "score1-1", "int", "2"});
        ASSERT_EQ(set.exitCode, 0) << set.err;
        hostproc::Result get = hostproc::match3({"--save-dir", dir, "store", "get", "score1-1"});
        EXPECT_EQ(get.exitCode, 0) << get.err;
        EXPECT_EQ(get.out, "2\n");
        EXPECT_EQ(get.err.find("damaged"), std::string::npos) << get.err;
    }
}

} // namespace
