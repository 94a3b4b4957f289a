#pragma once
#include <string>

// The page's JavaScript, as the browser host sees it: one call with a kind and a text, which
// page.js turns into what the page does (hand a message to the app layer, copy the store to
// IndexedDB, mark the first frame, say that the game failed or ended).
namespace web {

void notifyPage(const char* kind, const std::string& text = std::string());

} // namespace web
