// The per-user folders of the XDG base-directory rules, for the saves and the session log alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/platform/UserFolders.h"

namespace {

// Sets or clears one variable for the life of the object, then puts it back.
class ScopedVariable {
public:
    // The old value is copied before the change, because setenv or unsetenv may invalidate the
    // pointer getenv returned. m_had tells an unset variable from an empty one, so the destructor
    // can restore either state.
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        m_old = old ? old : "";
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { m_had ? setenv(m_name, m_old.c_str(), 1) : unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name has to outlive the object, as the string literals
    // below do.
    const char* m_name;
    bool m_had = false;
    std::string m_old;
};

TEST(UserFolders, AnAbsoluteVariableWinsAndAnythingElseFallsBackBelowAnAbsoluteHome) {
    struct Case {
        const char* data;
        const char* state;
        const char* home;
        const char* dataFolder;
        const char* stateFolder;
    };
    // With data "/d", state "rel" and no home, the data folder is still "/d/match3/", while the
    // relative state value is ignored and, lacking a home to fall back on, gives "".
    for (Case c : {Case{"/d", "/s", "/h", "/d/match3/", "/s/match3/"},
                   Case{nullptr, nullptr, "/h", "/h/.local/share/match3/", "/h/.local/state/match3/"},
                   Case{"", "", "/h/", "/h/.local/share/match3/", "/h/.local/state/match3/"},
                   Case{"rel", "./s", "/h", "/h/.local/share/match3/", "/h/.local/state/match3/"},
                   Case{"/d", "rel", nullptr, "/d/match3/", ""},
                   Case{nullptr, nullptr, "relative-home", "", ""},
                   Case{nullptr, nullptr, nullptr, "", ""}}) {
        // These live for one pass, so the variables are restored before the next case.
        ScopedVariable data("XDG_DATA_HOME", c.data), state("XDG_STATE_HOME", c.state), home("HOME", c.home);
        EXPECT_EQ(eng::userDataFolder(), c.dataFolder) << (c.data ? c.data : "-") << " " << (c.home ? c.home : "-");
        EXPECT_EQ(eng::userStateFolder(), c.stateFolder) << (c.state ? c.state : "-") << " " << (c.home ? c.home : "-");
    }
}

} // namespace
