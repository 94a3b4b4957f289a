/*
 * Loads a compiled gettext catalogue into a map from English text to translation, and looks texts
 * up in it. load() works out the byte order, then walks two parallel tables through Reader, which
 * checks every string against the image bounds. An entry is kept only if both texts have the same
 * printfConversions() list. The texts are copied, so the image need not outlive load().
 */
#include "engine/platform/MessageCatalogue.h"

#include "engine/base/Log.h"

namespace eng {
namespace {

constexpr uint32_t MAGIC = 0x950412de;
constexpr size_t HEADER_BYTES = 28;

class Reader {
public:
    Reader(const uint8_t* data, size_t size, bool bigEndian) : m_data(data), m_size(size), m_big(bigEndian) {}

    // Has no bounds check of its own: the caller must know that four bytes exist at this offset.
    uint32_t word(size_t at) const {
        const uint8_t* p = m_data + at;
        return m_big ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                     : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    // The string of table entry index (length, offset), which must end in a NUL inside the image.
    bool string(uint32_t table, uint32_t index, std::string_view& out) const {
        // Computed in 64 bits, since a damaged table offset or index could wrap around in 32 and
        // appear to lie inside the image.
        const uint64_t entry = uint64_t(table) + uint64_t(index) * 8;
        if (entry + 8 > m_size) {
            return false;
        }
        const uint64_t length = word(size_t(entry));
        const uint64_t offset = word(size_t(entry) + 4);
        // The terminating NUL must be inside too, hence >=. In an image of 100 bytes, offset 90
        // with length 9 puts the NUL at 99 and passes; length 10 is refused.
        if (offset + length >= m_size || m_data[offset + length] != 0) {
            return false;
        }
        out = std::string_view(reinterpret_cast<const char*>(m_data + offset), size_t(length));
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    bool m_big;
};

// The first of the NUL-separated forms of a plural entry; the text itself otherwise.
std::string_view firstForm(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

} // namespace

std::string printfConversions(std::string_view format) {
    std::string list;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            continue;
        }
        ++i;
        if (i < format.size() && format[i] == '%') {
            continue;
        }
        // Flags, width and precision say nothing of what is read.
        while (i < format.size() &&
               std::string_view("-+ #0123456789.*'$").find(format[i]) != std::string_view::npos) {
            // A star reads an int argument of its own, so it is listed: "%*d" gives "*|d|".
            if (format[i] == '*') {
                list += "*|";
            }
            ++i;
        }
        size_t start = i;
        while (i < format.size() && std::string_view("hlLqjzt").find(format[i]) != std::string_view::npos) {
            ++i;
        }
        if (i < format.size()) {
            // The length modifier is kept because "%d" and "%ld" read arguments of different
            // sizes. "%-5.2f of %zu" gives "f|zu|".
            list.append(format.substr(start, i - start + 1));
        }
        // Added even when the text ends right after a '%', so such a text never matches one
        // without conversions.
        list += '|';
    }
    return list;
}

bool MessageCatalogue::load(const uint8_t* data, size_t size, const std::string& name, std::string& error) {
    m_texts.clear();
    // The size check comes before any word() call, as the header words are read unchecked.
    if (!data || size < HEADER_BYTES) {
        error = "too short for a catalogue";
        return false;
    }
    // Anything but the magic number in little-endian order is taken as big-endian for now; the
    // check below then refuses data that fits neither.
    const bool big = Reader(data, size, false).word(0) != MAGIC;
    Reader reader(data, size, big);
    if (reader.word(0) != MAGIC) {
        error = "not a compiled gettext catalogue";
        return false;
    }
    // The high 16 bits hold the major revision: 0x00010002 is major 1 and accepted, 0x00020000 is
    // refused.
    if (reader.word(4) >> 16 > 1) {
        error = format("of revision %u, which is not known", unsigned(reader.word(4) >> 16));
        return false;
    }
    const uint32_t count = reader.word(8);
    const uint32_t originals = reader.word(12);
    const uint32_t translations = reader.word(16);
    // Filled separately and moved into place at the end, so a bad entry halfway leaves the
    // catalogue empty rather than half loaded.
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> texts;
    for (uint32_t i = 0; i < count; ++i) {
        std::string_view english;
        std::string_view translated;
        if (!reader.string(originals, i, english) || !reader.string(translations, i, translated)) {
            error = format("entry %u lies outside the catalogue", unsigned(i));
            return false;
        }
        // A plural entry is cut to its first form on both sides, so "%d file" is the key and only
        // the first translated form is kept.
        english = firstForm(english);
        translated = firstForm(translated);
        if (english.empty() || translated.empty()) {
            continue; // the header, or a text left untranslated
        }
        if (printfConversions(english) != printfConversions(translated)) {
            log("texts: %s: the translation of \"%.*s\" takes other values than the text; left out",
                name.c_str(), int(english.size()), english.data());
            continue;
        }
        // emplace() leaves an existing key alone, so the first of two equal English texts wins.
        texts.emplace(std::string(english), std::string(translated));
    }
    m_texts = std::move(texts);
    return true;
}

const std::string* MessageCatalogue::find(std::string_view english) const {
    // The transparent hash and comparison let a string_view be looked up without building a
    // std::string. The returned pointer holds until the next load().
    auto found = m_texts.find(english);
    return found == m_texts.end() ? nullptr : &found->second;
}

} // namespace eng
