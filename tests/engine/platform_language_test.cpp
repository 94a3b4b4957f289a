// A language's own files before the common ones, and the compiled catalogues its texts come from.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core_support.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageCatalogue.h"
#include "engine/platform/Translation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/headless.h"

using namespace eng;

namespace {

const std::string kLang = std::string(MATCH3_FIXTURES) + "/engine/lang";

// Reads through FileUtils, so the search paths and the chosen language folder decide which file
// answers. Trailing newlines are stripped: a fixture holding "german\n" compares equal to
// "german".
std::string contentsOf(const std::string& name) {
    std::string text = FileUtils::getInstance()->getStringFromFile(name);
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

// Opens the path directly, past the search paths, and in binary mode so that no byte is
// translated. A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LanguageFilesTest : public headless::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Order matters: common is searched before second, and the cases below depend on it.
        FileUtils::getInstance()->setSearchPaths({kLang + "/common", kLang + "/second"});
    }
};

} // namespace

TEST_F(LanguageFilesTest, ALanguagesOwnCopyComesFirstInEverySearchFolderThenTheCommonFile) {
    struct Case {
        const char* folder;
        const char* name;
        const char* found;
    };
    // The font case fixes the search order. With lang/de chosen, the language's copies are tried
    // in both folders before any common file, so second's copy wins although common comes first
    // and has a plain font.plist. Going folder by folder would give "common".
    const Case cases[] = {
        {"lang/de", "gamescene/complete.png", "german"},  // the language's copy
        {"lang/de", "gamescene/score.png", "common"},     // no copy: the common picture
        {"lang/de", "plist/font.plist", "second-german"}, // a copy in a later folder beats a common file
        {"lang/fr", "gamescene/complete.png", "common"},  // a language without copies
        {"", "gamescene/complete.png", "common"},         // no language chosen
        {"", "plist/font.plist", "common"},
    };
    FileUtils* files = FileUtils::getInstance();
    for (const Case& c : cases) {
        // The chosen folder stays set between cases, so each case sets its own, the empty one
        // included.
        ASSERT_TRUE(files->setLanguageFolder(c.folder));
        EXPECT_EQ(contentsOf(c.name), c.found) << c.folder << " " << c.name;
    }
    EXPECT_EQ(files->getLanguageFolder(), "");
    ASSERT_TRUE(files->setLanguageFolder("lang/de"));
    // The folder is kept with a slash at its end, even when given without one.
    EXPECT_EQ(files->getLanguageFolder(), "lang/de/");
    // lang/de is still chosen here and has its own complete.png, so a lookup that applied the
    // language to full paths would show up.
    EXPECT_EQ(files->fullPathForFilename(kLang + "/common/gamescene/complete.png"),
              kLang + "/common/gamescene/complete.png")
        << "a full path is taken as it is";
}

TEST_F(LanguageFilesTest, ALanguageFolderOutsideTheAssetsIsRefused) {
    FileUtils* files = FileUtils::getInstance();
    coretest::LogCapture logs;
    for (const char* folder : {"/etc", "../lang/de", "lang/../../x"}) {
        // A valid language is chosen before each refusal. The empty folder expected afterwards
        // therefore shows that a refusal drops the earlier choice instead of keeping it.
        files->setLanguageFolder("lang/de");
        EXPECT_FALSE(files->setLanguageFolder(folder)) << folder;
        EXPECT_EQ(files->getLanguageFolder(), "") << folder;
        EXPECT_EQ(contentsOf("gamescene/complete.png"), "common") << folder;
    }
    EXPECT_TRUE(logs.contains("no folder inside the assets"));
}

TEST_F(LanguageFilesTest, ASheetOfTheSameNameInAnotherLanguageIsAnotherSheet) {
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths({std::string(MATCH3_FIXTURES) + "/engine/core"});
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("atlas.plist"));
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("atlas.plist"));
    // The same name now stands for a file the language folder does not have: still the one loaded.
    files->setLanguageFolder("lang/de");
    EXPECT_TRUE(cache->isSpriteFramesWithFileLoaded("atlas.plist"));
    // A name that resolves to another file is not taken for the one loaded.
    files->setLanguageFolder("");
    // font.plist can be found in common under these paths, but no sheet was loaded from it.
    files->setSearchPaths({kLang + "/common", std::string(MATCH3_FIXTURES) + "/engine/core"});
    EXPECT_FALSE(cache->isSpriteFramesWithFileLoaded("plist/font.plist"));
}

TEST(MessageCatalogueTest, BothByteOrdersReadAndBadTranslationsAreLeftOut) {
    for (const char* file : {"catalogue-le.mo", "catalogue-be.mo"}) {
        std::vector<uint8_t> image = bytesOf(kLang + "/" + file);
        ASSERT_FALSE(image.empty()) << file;
        // A new catalogue for each byte order, so the size checked at the end counts one file's
        // entries only.
        MessageCatalogue catalogue;
        std::string error;
        coretest::LogCapture logs;
        ASSERT_TRUE(catalogue.load(image.data(), image.size(), file, error)) << file << ": " << error;
        struct Case {
            const char* english;
            const char* translated; // null: none
        };
        // A translation must read the same arguments as its text: printf given a number where the
        // format says %s has undefined behaviour.
        const Case cases[] = {
            {"Quit the game?", "Spiel beenden?"},
            {"World %d \u00b7 Level %d", "Welt %d \u00b7 Level %d"},
            {"Japanese", "\u65e5\u672c\u8a9e"},
            {"Combo \u00d7%d", nullptr},    // reads a string where the text gives a number
            {"Left untranslated", nullptr}, // empty translation
            {"Not sure yet", nullptr},      // fuzzy: msgfmt leaves it out
            {"", nullptr},                  // the header
            {"Unknown", nullptr},
        };
        for (const Case& c : cases) {
            const std::string* found = catalogue.find(c.english);
            if (c.translated) {
                // Asserted, not merely expected, because the next line dereferences the pointer.
                ASSERT_NE(found, nullptr) << file << ": " << c.english;
                EXPECT_EQ(*found, c.translated) << file;
            } else {
                EXPECT_EQ(found, nullptr) << file << ": " << c.english;
            }
        }
        // Three of the cases have a translation; entries left out are not counted.
        EXPECT_EQ(catalogue.size(), 3u) << file;
        EXPECT_TRUE(logs.contains("Combo")) << "the left-out translation is named";
    }
}

TEST(MessageCatalogueTest, DamagedImagesAreRefusedWithAReason) {
    std::vector<uint8_t> good = bytesOf(kLang + "/catalogue-le.mo");
    // The cuts and byte changes below index into the image without checks, the furthest fixed one
    // at byte 20, so a missing or tiny fixture must stop the test here.
    ASSERT_GT(good.size(), 40u);
    // Each call changes a fresh copy, so every image has just one kind of damage. The parameter is
    // auto because each lambda passed in has its own type.
    auto damaged = [&](auto change) {
        std::vector<uint8_t> image = good;
        change(image);
        return image;
    };
    // The header is made of 32-bit words, low byte first in this file: magic number at byte 0,
    // revision at 4, entry count at 8, offset of the table of original texts at 12. The whole
    // header takes 28 bytes, so 20 end inside it.
    const std::vector<std::vector<uint8_t>> images = {
        {},
        std::vector<uint8_t>(good.begin(), good.begin() + 20), // cut inside the header
        std::vector<uint8_t>(good.begin(), good.end() - 10),   // cut inside the strings
        damaged([](std::vector<uint8_t>& b) { b[0] = 0; }),    // no magic number
        damaged([](std::vector<uint8_t>& b) { b[6] = 7; }),    // an unknown revision
        damaged([](std::vector<uint8_t>& b) {
            // The two low bytes of the count become 0xffff, which makes it at least 65535.
            b[8] = 0xff;
            b[9] = 0xff;
        }), // more entries than it holds
        damaged([](std::vector<uint8_t>& b) {
            // Lowest and highest byte of the offset: the table now starts at 0x7f0000f0 or beyond.
            b[12] = 0xf0;
            b[15] = 0x7f;
        }),                                                       // its table far outside
        damaged([](std::vector<uint8_t>& b) { b.back() = 'x'; }), // a string without its end
    };
    for (size_t i = 0; i < images.size(); ++i) {
        MessageCatalogue catalogue;
        std::string error;
        // Image 0 is empty, so its data() may be null; the load has to refuse it by its size.
        EXPECT_FALSE(catalogue.load(images[i].data(), images[i].size(), "damaged.mo", error))
            << "image " << i;
        EXPECT_FALSE(error.empty()) << "image " << i;
        // A refused load leaves no entries behind, even where the damage comes late in the image.
        EXPECT_EQ(catalogue.size(), 0u) << "image " << i;
    }
}

TEST(MessageCatalogueTest, ConversionsAreComparedByWhatTheyRead) {
    struct Case {
        const char* format;
        const char* conversions;
    };
    // Each argument read adds its conversion and a bar. Flags, width and precision are dropped, so
    // "%-8s" gives "s|", but the length stays, as in "zu|", since it changes the argument's type.
    // A star reads an argument of its own, "%%" reads none, and a lone % at the end leaves a bare
    // bar, which keeps it distinct from plain text.
    const Case cases[] = {
        {"plain", ""},
        {"100%% sure", ""},
        {"World %d \u00b7 Level %d", "d|d|"},
        {"%zu. %-8s %5.2f", "zu|s|f|"},
        {"%*d", "*|d|"},
        {"ends in %", "|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printfConversions(c.format), c.conversions) << c.format;
    }
}

TEST(TranslationTest, TextsPassThroughUntilACatalogueIsInUse) {
    // The catalogue in use is shared by the whole program: cleared here so that an earlier test
    // cannot matter, and again at the end for later ones.
    useCatalogue(nullptr);
    EXPECT_STREQ(translate("Quit the game?"), "Quit the game?");
    auto catalogue = std::make_shared<MessageCatalogue>();
    std::vector<uint8_t> image = bytesOf(kLang + "/catalogue-le.mo");
    std::string error;
    // A failed load ends the test before the catalogue is put to use.
    ASSERT_TRUE(catalogue->load(image.data(), image.size(), "catalogue-le.mo", error));
    useCatalogue(catalogue);
    EXPECT_STREQ(translate("Quit the game?"), "Spiel beenden?");
    EXPECT_EQ(translate(std::string("Quit the game?")), "Spiel beenden?");
    // A text the catalogue lacks comes back unchanged, just as when none is in use.
    EXPECT_STREQ(translate("Not in it"), "Not in it");
    useCatalogue(nullptr);
    EXPECT_EQ(catalogueInUse(), nullptr);
    EXPECT_STREQ(translate("Quit the game?"), "Quit the game?");
}
