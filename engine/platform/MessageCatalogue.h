#pragma once
// The texts of one language: a compiled GNU gettext catalogue (a .mo image, as msgfmt writes it),
// its English texts as the keys.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

class MessageCatalogue {
public:
    // Reads a catalogue image of either byte order. False, with what is wrong in error, when it is
    // not a well-formed catalogue; then the catalogue is left empty. The header entry is left out,
    // and so is (with a log line naming name) a translation whose printf conversions differ from
    // its English text's, so that no translation can make a format read what it was not given.
    bool load(const uint8_t* data, size_t size, const std::string& name, std::string& error);

    // The translation of english, or null when the catalogue has none.
    const std::string* find(std::string_view english) const;
    size_t size() const { return m_texts.size(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> m_texts;
};

// The printf conversions of a format, in order, each as its length modifier and type ("d", "zu",
// "s"); "%%" is none. Two texts that may take each other's place have the same list.
std::string printfConversions(std::string_view format);

} // namespace eng
