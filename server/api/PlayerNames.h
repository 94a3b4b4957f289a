#pragma once
#include <string>

namespace server {

// Display names: 1 to MAX_NAME_CHARACTERS characters after the blanks at both ends are cut,
// valid UTF-8, letters of the Latin alphabets (the game draws those its font lacks without their
// marks), digits, blanks and common punctuation; never control characters, and never "|" or ";",
// which separate the fields and records of the message list the game stores.
inline constexpr size_t MAX_NAME_CHARACTERS = 20;

// The name as it is kept, or empty with the reason when it is not allowed.
std::string checkedName(const std::string& raw, std::string& reason);

} // namespace server
