/*
 * Formats the details into a fixed buffer, cutting off text beyond 511 characters, and logs them
 * behind the subsystem and file name.
 */
#include "engine/platform/FileProblem.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/Log.h"

namespace eng {

bool FileProblem::fail(const char* format, ...) const {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    warn("%s: %s: %s", m_subsystem, m_source.c_str(), text);
    return false;
}

} // namespace eng
