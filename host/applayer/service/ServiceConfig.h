#pragma once
#include <string>

namespace service {

// The game service named in the player's config file, $XDG_CONFIG_HOME/match3/config
// (~/.config/match3/config): a line "server = URL" (blanks around "=" optional, "#" starts a
// comment line). Empty when there is no such file or line, or the URL is not http(s)://.
std::string configuredServer();
// The same from a config file's text.
std::string serverOfConfig(const std::string& text);

} // namespace service
