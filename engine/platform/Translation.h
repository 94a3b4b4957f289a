#pragma once
// The catalogue the shown texts are looked up in: one language's at a time, or none, and then
// every text shows as it is written (in English).
#include <memory>
#include <string>

#include "engine/platform/MessageCatalogue.h"

namespace eng {

void useCatalogue(std::shared_ptr<const MessageCatalogue> catalogue);
const MessageCatalogue* catalogueInUse();

// The translation of text in the catalogue in use, or text itself. The pointer stays valid until
// the catalogue is replaced.
const char* translate(const char* text) __attribute__((format_arg(1)));
std::string translate(const std::string& text);

} // namespace eng
