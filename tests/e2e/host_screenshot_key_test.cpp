// F12 in a window: where the picture goes (the player's pictures folder, else the save folder),
// what it is (a PNG of the running screen at the device frame's size) and the note that names it.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "Folders.h"
#include "Options.h"
#include "ScreenshotKey.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "play/Notice.h"
#include "support/headless.h"
#include "support/host_process.h"

namespace {

// These tests save pictures of a small running scene and check the file, the folder it landed in
// and the text of the notice on the scene. Env steers the folder lookup: it sets an environment
// variable for the length of a scope, then puts the old value back, or unsets the variable if
// there was none. The fixture prepares a save folder inside a temporary one, so the fallback can
// be tested too, and noteLabel() digs the notice's label out of the scene. Several tests change
// the folders as they go, so their steps depend on order.
class Env {
public:
    Env(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied before setenv runs, because that call may invalidate the pointer getenv
            // returned.
            m_old = old;
            m_had = true;
        }
        setenv(name, value.c_str(), 1);
    }
    ~Env() { m_had ? setenv(m_name, m_old.c_str(), 1) : unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* m_name;
    std::string m_old;
    // Tells a variable that was set to nothing from one that was not set, which m_old alone
    // cannot.
    bool m_had = false;
};

class ScreenshotKey : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        host::Options options;
        options.saveDir = folder.file("save");
        std::string error;
        ASSERT_TRUE(host::prepareSaveFolder(options, error)) << error;
        // Has to come before the sprite is created, since bg1.jpg is given by bare name and found
        // through the search paths.
        eng::FileUtils::getInstance()->setSearchPaths({MATCH3_ASSETS});
        eng::Scene* scene = eng::Scene::create();
        eng::Layer* screen = eng::Layer::create();
        eng::Sprite* backdrop = eng::Sprite::create("bg1.jpg");
        backdrop->setPosition(400, 640);
        screen->addChild(backdrop);
        scene->addChild(screen);
        director()->runWithScene(scene);
        step(1);
    }
    std::string noteText() { return noteLabel() ? noteLabel()->getString() : ""; }
    // Walks the notice's tree with a stack and keeps the last label it meets, so a second label
    // added to the notice could change which text the tests see. Gives null when the scene has no
    // notice, which noteText() turns into an empty text.
    eng::Label* noteLabel() {
        eng::Node* note = director()->getRunningScene()->getChildByTag(play::TAG_NOTICE);
        if (!note) {
            return nullptr;
        }
        eng::Label* text = nullptr;
        std::vector<eng::Node*> stack{note};
        while (!stack.empty()) {
            eng::Node* n = stack.back();
            stack.pop_back();
            if (auto* label = dynamic_cast<eng::Label*>(n)) {
                text = label;
            }
            for (eng::Node* child : n->getChildren()) {
                stack.push_back(child);
            }
        }
        return text;
    }
    hostproc::TempFolder folder;
};

TEST_F(ScreenshotKey, ThePicturesFolderComesFromTheEnvironmentOrUserDirsElseTheSaveFolder) {
    std::filesystem::create_directories(folder.file("home/Bilder"));
    std::filesystem::create_directories(folder.file("home/.config"));
    // The entry is written with $HOME, so the lookup has to expand it to the temporary home set
    // below.
    folder.write("home/.config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    std::filesystem::create_directories(folder.file("shots"));
    Env home("HOME", folder.file("home"));
    // Overrides the machine's own setting, so that the file just written under home/.config is the
    // one read.
    Env config("XDG_CONFIG_HOME", "");
    {
        Env pictures("XDG_PICTURES_DIR", folder.file("shots"));
        EXPECT_EQ(host::screenshotFolder(), folder.file("shots"));
    }
    {
        // This folder was never created, so the variable is passed over and the user-dirs entry
        // decides.
        Env pictures("XDG_PICTURES_DIR", folder.file("gone"));
        EXPECT_EQ(host::screenshotFolder(), folder.file("home/Bilder"));
    }
    // Now the user-dirs entry names a missing folder as well, which leaves the save folder.
    std::filesystem::remove_all(folder.file("home/Bilder"));
    Env pictures("XDG_PICTURES_DIR", "");
    // saveFolder() ends in a slash and screenshotFolder() does not.
    EXPECT_EQ(host::screenshotFolder() + "/", host::saveFolder());
}

TEST_F(ScreenshotKey, APictureNeverGoesWhereALinkInTheFolderPoints) {
    // Links named like the next pictures, pointing at a file that is not there yet: the picture
    // takes another name in the same folder and writes nothing through them.
    std::filesystem::create_directories(folder.file("shots"));
    const std::string target = folder.file("not-a-picture");
    const std::time_t now = std::time(nullptr);
    // The clock may tick over between here and the save, so the names of this second and of the
    // next are both taken.
    for (std::time_t t : {now, now + 1}) {
        char stamp[32];
        // The format must match the one saveScreenshot uses, or the links would not be in the
        // picture's way.
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
        // The plain name and the "-2" that follows it within one second: with two seconds that
        // makes four links.
        for (const std::string suffix : {"", "-2"}) {
            std::filesystem::create_symlink(target, folder.file("shots/match3-" + std::string(stamp) + suffix + ".png"));
        }
    }
    const std::string saved = host::saveScreenshot({200, 320}, folder.file("shots"));
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(std::filesystem::path(saved).parent_path(), std::filesystem::path(folder.file("shots")))
        << "the pictures folder, under a name of its own";
    // exists() follows links, so it would turn true if a picture had been written through one of
    // the four.
    EXPECT_FALSE(std::filesystem::exists(target)) << "written through a link";
    // symlink_status does not follow links, so a link under the returned name fails here even if
    // it leads to a regular file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(saved))) << saved;
}

TEST_F(ScreenshotKey, F12SavesAPngOfTheScreenAndANoteNamesIt) {
    std::filesystem::create_directories(folder.file("shots"));
    const std::string first = host::saveScreenshot({200, 320}, folder.file("shots"));
    const std::string second = host::saveScreenshot({200, 320}, folder.file("shots"));
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second) << "a second picture in the same second gets a name of its own";
    const std::string name = std::filesystem::path(second).filename().string();
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // test.
    EXPECT_EQ(name.rfind("match3-", 0), 0u);
    EXPECT_NE(noteText().find(name), std::string::npos) << noteText();
    SDL_Surface* png = IMG_Load(first.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 200);
    EXPECT_EQ(png->h, 320);
    SDL_FreeSurface(png);

    // The note is two lines, the name whole and the folder readable however deep it is: the home
    // folder as "~", a long path by its start and end.
    const float shortScale = noteLabel()->getScale();
    const std::string shortNote = noteText();
    EXPECT_EQ(std::count(shortNote.begin(), shortNote.end(), '\n'), 1) << shortNote;
    // The 120 letters make the path too long to show whole, so its middle has to be left out.
    const std::string deep = "/shots/" + std::string(120, 'p') + "/end";
    std::filesystem::create_directories(folder.file("home") + deep);
    Env home("HOME", folder.file("home"));
    struct Case {
        std::string folder;
        std::string shownStart; // of the second line
    };
    const Case cases[] = {
        {folder.file("home") + deep, "saved in ~/shots/pp\u2026"},
        {folder.file("shots"), "saved in "},
    };
    std::filesystem::create_directories(folder.file("shots"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string saved = host::saveScreenshot({200, 320}, c.folder);
        ASSERT_FALSE(saved.empty());
        const std::string text = noteText();
        const size_t lineBreak = text.find('\n');
        ASSERT_NE(lineBreak, std::string::npos) << text;
        EXPECT_EQ(text.find('\n', lineBreak + 1), std::string::npos) << text;
        EXPECT_EQ(text.substr(0, lineBreak),
                  "Screenshot " + std::filesystem::path(saved).filename().string());
        // Searching backwards from the first character of the second line gives that position only
        // if the line starts with the expected words.
        EXPECT_EQ(text.rfind(c.shownStart, lineBreak + 1), lineBreak + 1) << text;
        // The last four characters are "/end" for the deep folder and "hots" for the short one.
        EXPECT_EQ(text.substr(text.size() - 4), c.folder.substr(c.folder.size() - 4))
            << "the folder's end shows";
        // Allows a tenth less than the short note's scale, so a long path has to be shortened
        // rather than shrunk to fit.
        EXPECT_GE(noteLabel()->getScale(), 0.9f * shortScale) << "drawn as large as a short one";
    }

    // A pictures folder that takes nothing (a folder no file can be made in, or none at all): the
    // picture goes to the save folder, and the note says where.
    for (const std::string& refusing : {std::string("/proc"), folder.file("no/such/folder")}) {
        SCOPED_TRACE(refusing);
        const std::string saved = host::saveScreenshot({200, 320}, refusing);
        // parent_path() drops the trailing slash that saveFolder() has, so it is added back before
        // comparing.
        EXPECT_EQ(std::filesystem::path(saved).parent_path().string() + "/", host::saveFolder());
        EXPECT_TRUE(std::filesystem::is_regular_file(saved));
        EXPECT_NE(noteText().find(std::filesystem::path(saved).filename().string()), std::string::npos);
    }
    // Neither takes it: the note says so and no file is claimed.
    std::filesystem::remove_all(folder.file("save"));
    // A plain file takes the folder's name, so nothing can be created beneath it and the fallback
    // fails too.
    folder.write("save", "a file where the save folder was");
    EXPECT_EQ(host::saveScreenshot({200, 320}, folder.file("no/such/folder")), "");
    EXPECT_EQ(noteText(), "The screenshot could not be saved");
}

} // namespace
