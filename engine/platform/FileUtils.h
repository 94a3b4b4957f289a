#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// What identifies one version of a file on disk: a file rewritten or replaced gets another stamp.
struct FileStamp {
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    uint64_t size = 0;
    uint64_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// Finds asset files on the search path and reads whole files. Relative names are looked up in
// each search folder in turn; absolute paths are used as they are. With a language folder set
// ("lang/de/"), a relative name is first looked up inside that folder of every search folder
// ("lang/de/gamescene/complete.png"), so a language's own copy of a picture wins over the common
// one, which serves every language that has no copy of its own.
class FileUtils {
public:
    static FileUtils* getInstance();

    void setSearchPaths(const std::vector<std::string>& folders);
    void addSearchPath(const std::string& folder);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }
    // The folder of the chosen language's own files, relative to each search folder ("lang/de");
    // "" for none. It must be a relative path that stays inside the search folders.
    bool setLanguageFolder(const std::string& folder);
    const std::string& getLanguageFolder() const { return m_languageFolder; }

    // The full path of an existing file, or "" when no search folder has it.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Whole-file reads; false (and an empty result) with a log line when the file is missing.
    bool getContents(const std::string& name, std::string& out) const;
    bool getContents(const std::string& name, std::vector<uint8_t>& out) const;
    std::string getStringFromFile(const std::string& name) const;
    // As getContents, but a file larger than maxBytes is refused, with a log line, before any of
    // it is read.
    bool getContents(const std::string& name, std::string& out, size_t maxBytes) const;
    // The stamp of the file at a full path; false when nothing is there.
    static bool getFileStamp(const std::string& fullPath, FileStamp& out);

    // The per-user folder for saves, ending in '/': $XDG_DATA_HOME/match3/ or
    // ~/.local/share/match3/ unless set (userDataFolder()); created on first use. Empty when it is
    // not set and the user has no home folder.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& folder);

    // The folder part of a path ("tmx/1-1.tmx" -> "tmx/").
    static std::string directoryOf(const std::string& path);

private:
    std::string findOnSearchPath(const std::string& name) const;
    template <class Container> bool readFile(const std::string& name, Container& out, size_t maxBytes) const;
    std::vector<std::string> m_searchPaths;
    std::string m_languageFolder;
    mutable std::string m_writablePath;
};

} // namespace eng
