// A damaged store's pages, read without SQLite: any bytes give rows of the game's shape or none,
// never a read outside the input. The input is a 4-byte big-endian length n, then the store file,
// then its last n bytes as the file's WAL.
#include <algorithm>

#include "engine/platform/StorePages.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t walSize = 0;
    if (size >= 4) {
        walSize = std::min<size_t>(size - 4, size_t(data[0]) << 24 | size_t(data[1]) << 16 |
                                                 size_t(data[2]) << 8 | data[3]);
        input.remove_prefix(4);
    }
    std::string_view file = input.substr(0, input.size() - walSize);
    std::string_view wal = input.substr(input.size() - walSize);
    eng::storefile::PageWalk walk = eng::storefile::readRowsFromPages(file, wal);
    for (const eng::storefile::PageRow& row : walk.rows) {
        fuzz::check(row.type == "int" || row.type == "bool" || row.type == "string",
                    "a row has one of the three types");
    }
    // Each row takes a cell pointer and a cell of at least a few bytes on a page of the input.
    fuzz::check(walk.rows.size() * 4 <= size, "no more rows than the bytes can hold");
    fuzz::check(walk.readable || walk.rows.empty(), "rows come only from table pages");
    return 0;
}
