#pragma once
#include <string>
#include <vector>

#include "engine/platform/StoreFile.h"

namespace eng::storefile {

struct Salvage {
    // Sorted by key.
    std::vector<Row> rows;
    // Rows known to be in the file that could not be read; -1 when that cannot be told.
    int lost = 0;
};

// Every row of kv that can still be read from a damaged or foreign store file, which is opened
// for reading only. A damaged page costs the rows on it, not the rows after it: where reading the
// table in order breaks off, each remaining row is looked up on its own.
Salvage salvageRows(const std::string& path);

} // namespace eng::storefile
