#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reading a store file's rows straight from its pages, for when SQLite cannot reach them: a hit on
// the schema text or on the table's root page leaves every row on its leaf page, but no way to it
// through SQLite. The bytes are untrusted: every length and page number is checked against the
// file before it is used.
namespace eng::storefile {

struct PageRow {
    std::string key, type, value;
    int64_t rowid = 0;
};

struct PageWalk {
    // Every row of the game's shape (three texts, the type one of "int", "bool", "string") found
    // on a table leaf page that is not on the free list, in page order.
    std::vector<PageRow> rows;
    // Cells of table leaf pages that do not fit their page, and rows of the game's shape with a
    // type that is none of the three.
    int damaged = 0;
    // False when no page size gives a single table page.
    bool readable = false;
};

// file is the store as it lies on disk; wal its write-ahead log (empty when none): the newest
// page images of its committed transactions are read in place of the file's.
PageWalk readRowsFromPages(std::string_view file, std::string_view wal);

} // namespace eng::storefile
