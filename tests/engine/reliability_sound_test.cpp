// Sounds that are missing, empty, cut short or noise, played through the real mixer on SDL's
// dummy sound device: nothing crashes, a missing or unreadable file is named in the log, and good
// sounds still play afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/backend/null/NullAudio.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/platform/ScreenFiles.h"
#include "support/headless.h"
#include "support/platform_support.h"

namespace {

// One way to damage a sound: bytes gets the real file's contents and returns what is written in
// its place. It is a plain function pointer, so a lambda used here cannot capture anything.
struct BrokenSound {
    const char* name;
    std::string (*bytes)(const std::string& real);
    bool alwaysLogged; // some decoders play what they can of a damaged file without a word
};

// Seeding with the length makes the noise repeatable: the same asset gives the same bytes on each
// run, so a failure can be reproduced.
std::string noise(const std::string& real) {
    std::mt19937 random(uint32_t(real.size()));
    std::string out(real.size(), '\0');
    for (char& c : out) {
        c = char(random() & 0xff);
    }
    return out;
}

// A WAV header that promises far more samples than follow.
std::string lyingWav(const std::string&) {
    // Sizes in a WAV are little-endian, so ff ff ff 7f declares 2147483647 bytes, while only 64
    // bytes of samples follow.
    std::string header = "RIFF\xff\xff\xff\x7f"
                         "WAVEfmt ";
    // The length 20 is passed because the text holds zero bytes; without it the string would end
    // at the first one.
    header += std::string("\x10\0\0\0\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0", 20);
    header += "data\xff\xff\xff\x7f";
    return header + std::string(64, '\x11');
}

// Only the empty file must be logged; for the others the test asks no more than survival. The
// lying header ignores the real bytes, so a WAV header also lands under .mp3 names.
const BrokenSound kBreakages[] = {
    {"empty", [](const std::string&) { return std::string(); }, true},
    {"cut short", [](const std::string& real) { return real.substr(0, real.size() / 3); }, false},
    {"noise", noise, false},
    {"lying header", lyingWav, false},
};

class BrokenSounds : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment. This has to come
        // before openMixer, which opens the device.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        headless::start();
        // Both roots are searched, so "broken/..." and "later/..." resolve in the temporary folder
        // and "music/..." in the real assets.
        eng::FileUtils::getInstance()->setSearchPaths({m_folder.path(), MATCH3_ASSETS});
    }
    void TearDown() override { headless::stop(); }

    // A NullAudio here would let a test run without a real mixer, so getting one counts as a
    // failure.
    std::unique_ptr<eng::AudioEngine> openMixer() {
        std::unique_ptr<eng::AudioEngine> audio = eng::SdlAudio::create();
        EXPECT_EQ(dynamic_cast<eng::NullAudio*>(audio.get()), nullptr) << "no dummy sound device";
        return audio;
    }

    platform_test::TempFolder m_folder;
};

TEST_F(BrokenSounds, EachBreakageOfEachKindIsSurvivedAndGoodSoundsStillPlay) {
    std::filesystem::create_directories(m_folder.path() + "broken");
    for (const char* real : {"music/background.mp3", "music/point.mp3", "music/san.wav"}) {
        const std::string bytes = platform_test::readFile(std::string(MATCH3_ASSETS) + "/" + real);
        ASSERT_FALSE(bytes.empty()) << real;
        for (const BrokenSound& breakage : kBreakages) {
            SCOPED_TRACE(std::string(real) + " " + breakage.name);
            // Keeps the file name and its extension: "music/san.wav" becomes "broken/san.wav".
            // Each breakage overwrites the one before it.
            const std::string name = "broken/" + std::filesystem::path(real).filename().string();
            platform_test::writeFile(m_folder.path() + name, breakage.bytes(bytes));
            platform_test::LogCapture log;
            std::unique_ptr<eng::AudioEngine> audio = openMixer();
            // What these three calls return or start is not checked, since a damaged file may play
            // in part; getting past them is the test.
            audio->playBackgroundMusic(name, true);
            audio->preloadEffect(name);
            audio->playEffect(name, false, 1, 0, 1);
            if (breakage.alwaysLogged) {
                EXPECT_TRUE(platform_test::anyLineContains(log, name)) << platform_test::joined(log);
            }
            audio->stopAllEffects();
            audio->playBackgroundMusic("music/background.mp3", true);
            EXPECT_TRUE(audio->isBackgroundMusicPlaying());
            // playEffect returns 0 when nothing plays, so any other id means the good effect
            // started.
            EXPECT_NE(audio->playEffect("music/point.mp3", false, 1, 0, 1), 0u);
        }
    }
}

TEST_F(BrokenSounds, AMissingSoundIsNamedOnceAndTheRestPlays) {
    platform_test::LogCapture log;
    std::unique_ptr<eng::AudioEngine> audio = openMixer();
    audio->playBackgroundMusic("music/gone.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->playEffect("music/gone.wav", false, 1, 0, 1), 0u);
    EXPECT_EQ(audio->playEffect("music/gone.wav", false, 1, 0, 1), 0u);
    EXPECT_TRUE(platform_test::anyLineContains(log, "music/gone.mp3")) << platform_test::joined(log);
    // Two failed plays of the effect must leave a single line, so a sound asked for repeatedly
    // does not flood the log.
    EXPECT_EQ(log.count("audio: music/gone.wav not found"), 1u) << platform_test::joined(log);
    audio->playBackgroundMusic("music/background.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

// A page brings the sounds in after the title has asked for them: the music asked for starts when
// its file comes (paused, if the game was sent away meanwhile; not at all once stopped), and an
// effect that was missing plays from then on.
TEST_F(BrokenSounds, SoundsThatComeLaterPlayOnceTheyAreThere) {
    // playing and paused are the state expected once the file has come, after meanwhile has acted
    // on a request still waiting for it.
    struct Case {
        const char* name;
        void (*meanwhile)(eng::AudioEngine&);
        bool playing;
        bool paused;
    };
    const Case cases[] = {
        {"asked for", [](eng::AudioEngine&) {}, true, false},
        {"paused meanwhile", [](eng::AudioEngine& a) { a.pauseBackgroundMusic(); }, false, true},
        {"stopped meanwhile", [](eng::AudioEngine& a) { a.stopBackgroundMusic(); }, false, false},
    };
    const std::string real = platform_test::readFile(std::string(MATCH3_ASSETS) + "/music/point.mp3");
    // The folder lasts through all the rounds, so each needs new names: with a shared one, the
    // second round would find the first round's files already there.
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string music = "later/music" + std::to_string(round) + ".mp3";
        const std::string effect = "later/effect" + std::to_string(round++) + ".mp3";
        platform_test::LogCapture log;
        std::unique_ptr<eng::AudioEngine> audio = openMixer();
        audio->playBackgroundMusic(music, true);
        audio->preloadEffect(effect);
        // At least one of the two calls must return false: with the file missing, the queue has to
        // run out rather than report work forever.
        EXPECT_FALSE(audio->decodeNextPreloaded() && audio->decodeNextPreloaded());
        EXPECT_EQ(audio->playEffect(effect, false, 1, 0, 1), 0u);
        audio->playBackgroundMusic(music, true); // the title shown again: said once
        EXPECT_EQ(log.count("audio: " + music + " not found"), 1u) << platform_test::joined(log);
        c.meanwhile(*audio);
        // An arrival without the wanted file must neither start the music nor drop the request,
        // which the second arrival below still has to fulfil.
        eng::screenfiles::arrived();
        EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "nothing has come yet";

        std::filesystem::create_directories(m_folder.path() + "later");
        platform_test::writeFile(m_folder.path() + music, real);
        platform_test::writeFile(m_folder.path() + effect, real);
        eng::screenfiles::arrived();
        EXPECT_EQ(audio->isBackgroundMusicPlaying(), c.playing);
        // Resuming tells a paused request from a stopped one: both are silent after the arrival,
        // but only the paused music can go on.
        if (c.paused) {
            audio->resumeBackgroundMusic();
            EXPECT_TRUE(audio->isBackgroundMusicPlaying());
        }
        // No new preloadEffect call is made: the arrival alone must put the missing effect back in
        // line for decoding.
        EXPECT_TRUE(audio->decodeNextPreloaded()) << "the effect is decoded ahead again";
        EXPECT_NE(audio->playEffect(effect, false, 1, 0, 1), 0u);
    }
}

} // namespace
