#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Strict readers for words of the command line and of driver scripts: the whole word must be the
// number, nothing before or after it.
namespace host {

std::optional<long> parseLong(std::string_view word);
std::optional<int> parseInt(std::string_view word);
// Finite decimal numbers only ("1.5", "-3", "2e1"); no "nan" or "inf".
std::optional<double> parseNumber(std::string_view word);

struct FrameSize;
// "WxH" with both sides from 1 to 16384.
std::optional<FrameSize> parseFrameSize(std::string_view word);

struct LevelChoice;
// "W-L" with the world from 1 to 3 and the level from 1 to 30.
std::optional<LevelChoice> parseLevelChoice(std::string_view word);

// "true"/"1" and "false"/"0".
std::optional<bool> parseBool(std::string_view word);

// The non-empty items of a list ("fr:de", "fr-FR,fr,en") between its separators.
std::vector<std::string> splitList(std::string_view list, char separator);

// The text in double quotes, for messages.
std::string quoted(std::string_view text);

// Checks a value for the store's typed set: type "int", "bool" or "string". Returns an error
// text ("\"abc\" is not an int") or "".
std::string checkStoreValue(std::string_view type, std::string_view value);

} // namespace host
