/*
 * Maps asset names to full paths and reads whole files into strings or byte vectors. Each
 * getContents() overload goes through readFile(), which resolves the name, checks the size and
 * then reads. Resolution depends on the search paths and the language folder, so both should be
 * set before the first lookup. Folders are stored with a trailing slash, which lets paths be built
 * by plain concatenation.
 */
#include "engine/platform/FileUtils.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/AssetPath.h"
#include "engine/platform/UserFolders.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

std::string withTrailingSlash(std::string folder) {
    // An empty folder stays empty, since a slash alone would turn a relative path into one from
    // the root.
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

bool isRegularFile(const std::string& path) {
    // The error_code overload makes a missing or unreadable path come back as false instead of an
    // exception. Folders are refused as well.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Reads through the stream's own read(), which turns a failing read (a bad disk, an I/O error)
// into the stream's bad state; a buffer iterator would let the library's exception out. A file
// that grows past maxBytes while it is read (or claims no size, as /proc's do) stops there.
template <class Container> bool readWholeFile(const std::string& path, Container& out, size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    char chunk[1 << 16];
    // The limit may be passed by up to one chunk, which is how an oversized file is noticed. With
    // maxBytes 65536 and 70000 bytes to read, the first chunk lands exactly on the limit, and only
    // a second read shows there is more.
    while (in && out.size() <= maxBytes) {
        in.read(chunk, sizeof chunk);
        // The last read usually comes up short and sets the fail bit, yet its bytes count, so
        // gcount() decides how much is kept.
        out.insert(out.end(), chunk, chunk + in.gcount());
    }
    // Only bad() means an I/O error here; fail() is also set by an ordinary end of file.
    return !in.bad() && out.size() <= maxBytes;
}

} // namespace

template <class Container>
bool FileUtils::readFile(const std::string& name, Container& out, size_t maxBytes) const {
    out.clear();
    std::string path = fullPathForFilename(name);
    if (path.empty()) {
        warn("file: %s: not found", name.c_str());
        return false;
    }
    FileStamp stamp;
    // A stamp that can't be had is no reason to stop, because the read below applies the limit
    // again and reports its own failure.
    if (getFileStamp(path, stamp) && stamp.size > maxBytes) {
        warn("file: %s: refused: %llu bytes, more than the %zu it may have", path.c_str(),
             static_cast<unsigned long long>(stamp.size), maxBytes);
        return false;
    }
    if (!readWholeFile(path, out, maxBytes)) {
        // Drops whatever was read before the failure, so callers never see part of a file.
        out.clear();
        warn("file: %s: cannot be read", path.c_str());
        return false;
    }
    return true;
}

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& folders) {
    m_searchPaths.clear();
    for (const std::string& folder : folders) {
        addSearchPath(folder);
    }
}

void FileUtils::addSearchPath(const std::string& folder) {
    std::string path = withTrailingSlash(folder);
    // Compared after the slash is added, so "data" and "data/" count as one folder. A repeated
    // folder keeps its first place, and with it its priority.
    for (const std::string& existing : m_searchPaths) {
        if (existing == path) {
            return;
        }
    }
    m_searchPaths.push_back(path);
}

std::string FileUtils::findOnSearchPath(const std::string& name) const {
    // Folders are tried in the order they were added, and the first one holding the file wins.
    for (const std::string& folder : m_searchPaths) {
        std::string candidate = folder + name;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        return "";
    }
    if (name.front() == '/') {
        // An absolute path bypasses both the search folders and the language folder.
        return isRegularFile(name) ? name : "";
    }
    // The language's own copy in any search folder first, then the common file.
    if (!m_languageFolder.empty()) {
        if (std::string found = findOnSearchPath(m_languageFolder + name); !found.empty()) {
            return found;
        }
    }
    if (std::string found = findOnSearchPath(name); !found.empty()) {
        return found;
    }
    // Relative to the working folder as a last resort (tools run from the source tree).
    return m_searchPaths.empty() && isRegularFile(name) ? name : "";
}

bool FileUtils::setLanguageFolder(const std::string& folder) {
    if (folder.empty()) {
        m_languageFolder.clear();
        return true;
    }
    std::string inside;
    // Resolving against an empty base refuses a folder that is absolute or climbs out with "..". A
    // refusal also drops the language set before.
    if (!resolveAssetPath("", folder, inside)) {
        warn("file: \"%s\" is no folder inside the assets; the common files serve", folder.c_str());
        m_languageFolder.clear();
        return false;
    }
    m_languageFolder = withTrailingSlash(inside);
    return true;
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::getContents(const std::string& name, std::string& out) const {
    return readFile(name, out, SIZE_MAX);
}

bool FileUtils::getContents(const std::string& name, std::vector<uint8_t>& out) const {
    return readFile(name, out, SIZE_MAX);
}

bool FileUtils::getContents(const std::string& name, std::string& out, size_t maxBytes) const {
    return readFile(name, out, maxBytes);
}

bool FileUtils::getFileStamp(const std::string& fullPath, FileStamp& out) {
    struct stat info;
    if (::stat(fullPath.c_str(), &info) != 0) {
        return false;
    }
    // Seconds and nanoseconds are joined in one 64-bit number: 2 s and 5 ns give 2000000005.
    // Widening before the multiplication keeps it from overflowing where time_t is 32 bits.
    out.modifiedNs = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    out.changedNs = int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    out.size = uint64_t(info.st_size);
    out.inode = uint64_t(info.st_ino);
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string text;
    // The result is ignored because a failed read leaves text empty; a caller can't tell that from
    // an empty file.
    getContents(name, text);
    return text;
}

std::string FileUtils::getWritablePath() const {
    if (m_writablePath.empty()) {
        // Looked up once and kept in a mutable member; an empty answer is not kept, so the next
        // call asks again.
        m_writablePath = userDataFolder();
        if (m_writablePath.empty()) {
            return m_writablePath;
        }
    }
    std::error_code ec;
    // Runs on every call, so a folder deleted meanwhile is made again. On failure the path is
    // still returned, and the caller's write will fail.
    fs::create_directories(m_writablePath, ec);
    if (ec) {
        warn("file: cannot create the writable folder %s: %s", m_writablePath.c_str(), ec.message().c_str());
    }
    return m_writablePath;
}

void FileUtils::setWritablePath(const std::string& folder) {
    m_writablePath = withTrailingSlash(folder);
}

std::string FileUtils::directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // The slash is kept so that a file name can be appended directly; a bare "02.png" gives "".
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

} // namespace eng
