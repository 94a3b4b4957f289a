// Screens whose files a host brings in while the game runs: a screen asked for goes on at once
// when its files are there (always, without a host's waiter), else when they have come; the last
// request wins, and one whose files are there drops the one waiting.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/ScreenFiles.h"

namespace {

namespace sf = eng::screenfiles;

// A host's waiter over a set of screens whose files are there; it records what it was asked.
struct Host {
    std::set<std::string> here;
    std::vector<std::string> asked;
    void install() {
        sf::setWaiter([this](const sf::Request& r) {
            asked.push_back(r.screen + "@" + r.languageFolder);
            return here.count(r.screen + "@" + r.languageFolder) > 0;
        });
    }
};

class ScreenFiles : public ::testing::Test {
protected:
    void TearDown() override {
        sf::setWaiter(nullptr);
        sf::arrived(); // nothing left waiting for the next test
        eng::FileUtils::getInstance()->setLanguageFolder("");
    }
    std::vector<std::string> ran;
    std::function<void()> run(const std::string& what) {
        return [this, what] { ran.push_back(what); };
    }
};

TEST_F(ScreenFiles, WithoutAWaiterEveryScreenGoesOnAtOnce) {
    sf::whenScreenReady("play", run("play"));
    EXPECT_EQ(ran, std::vector<std::string>{"play"});
    EXPECT_FALSE(sf::waiting());
}

TEST_F(ScreenFiles, AScreenWaitsForItsFilesAndTheLastRequestWins) {
    struct Step {
        const char* does; // "ask SCREEN", "come SCREEN" (its files are there, the host says so)
        std::vector<std::string> ranSoFar;
        bool waiting;
    };
    const Step steps[] = {
        {"ask title", {}, true},
        {"come worlds", {}, true},
        {"ask play", {}, true},       // replaces the title's request
        {"come title", {}, true},     // the title no longer wanted
        {"come play", {"play"}, false},
        {"ask title", {"play", "title"}, false}, // there: at once
        {"ask levels", {"play", "title"}, true},
        {"ask worlds", {"play", "title", "worlds"}, false}, // there: drops the levels' wait
        {"come levels", {"play", "title", "worlds"}, false},
    };
    Host host;
    host.install();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.does);
        const std::string does = step.does;
        const std::string screen = does.substr(does.find(' ') + 1);
        if (does.rfind("ask ", 0) == 0) {
            sf::whenScreenReady(screen, run(screen));
        } else {
            host.here.insert(screen + "@");
            sf::arrived();
        }
        EXPECT_EQ(ran, step.ranSoFar);
        EXPECT_EQ(sf::waiting(), step.waiting);
    }
}

TEST_F(ScreenFiles, RequestsCarryTheLanguageInUseAndListenersHearOfArrivals) {
    Host host;
    host.install();
    host.here.insert("title@lang/de/");
    ASSERT_TRUE(eng::FileUtils::getInstance()->setLanguageFolder("lang/de"));
    int told = 0;
    const int id = sf::listenForArrivals([&] { ++told; });
    sf::whenScreenReady("title", run("title"));
    EXPECT_EQ(host.asked, std::vector<std::string>{"title@lang/de/"});
    EXPECT_EQ(ran, std::vector<std::string>{"title"});
    // The screen showing, in another language (a switch on the settings page).
    sf::whenReady({"", "lang/fr/"}, run("in French"));
    EXPECT_TRUE(sf::waiting());
    sf::arrived();
    EXPECT_EQ(told, 1);
    host.here.insert("@lang/fr/");
    sf::arrived();
    EXPECT_EQ(ran, (std::vector<std::string>{"title", "in French"}));
    sf::stopListening(id);
    sf::arrived();
    EXPECT_EQ(told, 2);
}

TEST_F(ScreenFiles, AMissingFileComesLaterOnlyWhereAHostBringsFilesIn) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::vector<std::string> searched = files->getSearchPaths();
    files->setSearchPaths({std::string(MATCH3_SOURCE_DIR) + "/assets"});
    const std::string there = "plist/sandian.plist";
    const std::string missing = "plist/no-such-sheet.plist";
    ASSERT_TRUE(files->isFileExist(there));
    EXPECT_FALSE(sf::comesLater(there));
    EXPECT_FALSE(sf::comesLater(missing)); // no host: missing for good
    Host host;
    host.install();
    EXPECT_FALSE(sf::comesLater(there));
    EXPECT_TRUE(sf::comesLater(missing));
    files->setSearchPaths(searched);
}

} // namespace
