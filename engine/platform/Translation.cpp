/*
 * Holds the one catalogue that texts are looked up in and gives back the translation, or the text
 * unchanged when there is no catalogue or no entry for it.
 */
#include "engine/platform/Translation.h"

namespace eng {
namespace {

std::shared_ptr<const MessageCatalogue>& inUse() {
    static std::shared_ptr<const MessageCatalogue> catalogue;
    return catalogue;
}

} // namespace

void useCatalogue(std::shared_ptr<const MessageCatalogue> catalogue) {
    inUse() = std::move(catalogue);
}

const MessageCatalogue* catalogueInUse() {
    return inUse().get();
}

const char* translate(const char* text) {
    const MessageCatalogue* catalogue = inUse().get();
    // A null text skips the lookup and comes back as null.
    const std::string* found = catalogue && text ? catalogue->find(text) : nullptr;
    return found ? found->c_str() : text;
}

std::string translate(const std::string& text) {
    const MessageCatalogue* catalogue = inUse().get();
    const std::string* found = catalogue ? catalogue->find(text) : nullptr;
    return found ? *found : text;
}

} // namespace eng
