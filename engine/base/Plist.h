#pragma once
// XML property lists (the format of sprite-sheet atlases and particle files), read into a tree.
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct PlistValue {
    // Written out: with an implicit one, clang cannot tell whether the pairs of dict can be made
    // while the type is still incomplete, and rejects the header.
    PlistValue() {}
    enum class Type { Missing, String, Integer, Real, Bool, Dict, Array };
    Type type = Type::Missing;
    std::string text;  // String, and the literal text of Integer and Real
    double number = 0; // Integer, Real
    bool boolean = false;
    std::vector<std::pair<std::string, PlistValue>> dict;
    std::vector<PlistValue> array;

    bool isDict() const { return type == Type::Dict; }
    bool isNumber() const { return type == Type::Integer || type == Type::Real; }
    // The member under key of a dictionary, or null.
    const PlistValue* find(const std::string& key) const;
    // Readers that accept the usual spellings (a number written as a string, 1/0 for a bool);
    // false when the value is missing or of another kind.
    bool toNumber(double& out) const;
    bool toBool(bool& out) const;
};

// Parses plist XML. False with a reason ("line 12: unexpected element <foo>") on failure.
bool parsePlist(const std::string& xml, PlistValue& root, std::string& error);

// Reads "{x,y}" into two numbers and "{{x,y},{w,h}}" into four; false unless the text holds
// exactly that many finite numbers.
bool parsePlistNumbers(const std::string& text, float* out, int count);

} // namespace eng
