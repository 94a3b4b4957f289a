/*
 * Recovers key, type and value rows from the raw bytes of an SQLite file and its write-ahead log,
 * without calling SQLite. Pages lays the log's committed frames over the file, walkPages visits
 * the pages that are not on the free list, and readLeaf turns the cells of table leaves into rows
 * by way of readPayload and decodeRecord. Leaves are found by looking at page after page rather
 * than down the tree, so a broken interior page hides none of them. Pages keeps views into the
 * caller's two buffers, while the rows returned are copies.
 */
#include "engine/platform/StorePages.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace eng::storefile {
namespace {

// The layout of an SQLite file, as its file format documents it.
constexpr size_t FILE_HEADER = 100;
constexpr unsigned char TABLE_LEAF = 0x0d;
constexpr size_t LEAF_HEADER = 8;
constexpr size_t WAL_HEADER = 32;
constexpr size_t FRAME_HEADER = 24;
constexpr uint32_t WAL_MAGIC = 0x377f0682; // the low bit set: checksums of big-endian words
// With 512-byte pages this leaves room for at most 32 reserved bytes. It also keeps the unsigned
// subtractions in readPayload, such as usable - 35, from wrapping.
constexpr uint32_t SMALLEST_USABLE = 480;

const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

uint32_t be16(const unsigned char* p) {
    return uint32_t(p[0]) << 8 | p[1];
}

uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

uint32_t le32(const unsigned char* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// SQLite's variable-length integer at p[at], which must end before end.
bool varint(const unsigned char* p, size_t end, size_t& at, uint64_t& out) {
    out = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end) {
            return false;
        }
        unsigned char byte = p[at++];
        // The ninth byte gives all eight of its bits: 8 * 7 + 8 = 64. Shorter numbers end at the
        // first byte without the high bit, so 0x81 0x00 reads as 1 << 7 | 0 = 128.
        if (i == 8) {
            out = out << 8 | byte;
            return true;
        }
        out = out << 7 | (byte & 0x7f);
        if (!(byte & 0x80)) {
            return true;
        }
    }
    return true;
}

bool isPageSize(uint32_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

// The WAL's running checksum over n bytes (a multiple of 8).
void checksum(const unsigned char* p, size_t n, bool bigEndian, uint32_t& s1, uint32_t& s2) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
        // Both sums carry over from the caller, so successive calls continue one checksum. They
        // wrap at 32 bits by design, and each feeds the other, which makes the order of the words
        // count.
        s1 += (bigEndian ? be32(p + i) : le32(p + i)) + s2;
        s2 += (bigEndian ? be32(p + i + 4) : le32(p + i + 4)) + s1;
    }
}

// The store's pages, each as its newest committed transaction left it.
class Pages {
public:
    Pages(std::string_view file, std::string_view wal, uint32_t size)
        : m_file(file), m_size(size), m_count(uint32_t(file.size() / size)) {
        // Needs m_count as the file alone gives it, and may then raise or lower it.
        readWal(wal);
    }
    uint32_t count() const { return m_count; }
    // Page n, counted from 1; empty where the file has no such page.
    std::string_view page(uint32_t n) const {
        if (n == 0 || n > m_count) {
            return {};
        }
        auto logged = m_logged.find(n);
        if (logged != m_logged.end()) {
            return logged->second;
        }
        size_t at = size_t(n - 1) * m_size;
        // The log can raise the count past the file's end without holding an image of every page
        // in between; such a page comes back empty.
        return at + m_size <= m_file.size() ? m_file.substr(at, m_size) : std::string_view();
    }

private:
    // Frames count up to the last commit whose checksums, and every one before it, hold.
    void readWal(std::string_view wal) {
        if (wal.size() < WAL_HEADER) {
            return;
        }
        const unsigned char* head = bytesOf(wal);
        uint32_t magic = be32(head);
        // The bit chooses the word order of the checksums only; the header fields are big-endian
        // either way.
        bool bigEndian = magic & 1;
        // A log of another page size is ignored, so when sizes are being guessed only the matching
        // one gets the log's pages.
        if ((magic & ~1u) != WAL_MAGIC || be32(head + 8) != m_size) {
            return;
        }
        uint32_t s1 = 0, s2 = 0;
        // The sums over the header are also the starting value for the first frame, so s1 and s2
        // must not be reset before the loop.
        checksum(head, 24, bigEndian, s1, s2);
        if (s1 != be32(head + 24) || s2 != be32(head + 28)) {
            return;
        }
        std::unordered_map<uint32_t, std::string_view> pending;
        uint32_t highest = m_count;
        const size_t frame = FRAME_HEADER + m_size;
        for (size_t at = WAL_HEADER; at + frame <= wal.size(); at += frame) {
            const unsigned char* f = head + at;
            // The two salts must match the header's. Frames left from before the log was restarted
            // carry older salts, and reading stops there.
            if (be32(f + 8) != be32(head + 16) || be32(f + 12) != be32(head + 20)) {
                break;
            }
            // Covers the page number and the commit field, then the page image; the salts and the
            // stored sums between them are left out.
            checksum(f, 8, bigEndian, s1, s2);
            checksum(f + FRAME_HEADER, m_size, bigEndian, s1, s2);
            uint32_t n = be32(f);
            if (s1 != be32(f + 16) || s2 != be32(f + 20) || n == 0) {
                break;
            }
            // Within a transaction a later image of the same page replaces the earlier one.
            // Nothing reaches m_logged until a commit frame arrives, so an unfinished transaction
            // at the log's end is dropped.
            pending[n] = wal.substr(at + FRAME_HEADER, m_size);
            highest = std::max(highest, n);
            if (uint32_t pagesAfter = be32(f + 4)) {
                for (const auto& [page, image] : pending) {
                    m_logged[page] = image;
                }
                pending.clear();
                // A commit states the store's size in pages, which may shrink it. With 10 pages in
                // the file and frames up to page 12, a stated 8 gives 8, while a stated 1000000
                // gives 12, the highest page seen.
                m_count = std::min(pagesAfter, highest);
            }
        }
    }

    std::string_view m_file;
    uint32_t m_size;
    uint32_t m_count;
    std::unordered_map<uint32_t, std::string_view> m_logged;
};

// Pages on the free list hold rows that were moved or removed: never read them as the store's.
std::unordered_set<uint32_t> freePages(const Pages& pages, uint32_t usable) {
    std::unordered_set<uint32_t> free;
    std::string_view first = pages.page(1);
    if (first.size() < FILE_HEADER) {
        return free;
    }
    // A trunk page is a list of 4-byte words, the first two being the next trunk and the leaf
    // count: 4096 / 4 - 2 = 1022 leaves at most.
    const uint32_t mostLeaves = usable / 4 - 2;
    // A trunk already in the set ends the walk, so a damaged chain that loops back on itself
    // cannot run for ever.
    for (uint32_t trunk = be32(bytesOf(first) + 32); trunk > 1 && free.insert(trunk).second;) {
        std::string_view page = pages.page(trunk);
        if (page.size() < usable) {
            break;
        }
        const unsigned char* p = bytesOf(page);
        uint32_t leaves = std::min(be32(p + 4), mostLeaves);
        for (uint32_t i = 0; i < leaves; ++i) {
            uint32_t leaf = be32(p + 8 + 4 * i);
            if (leaf > 1 && leaf <= pages.count()) {
                free.insert(leaf);
            }
        }
        trunk = be32(p);
    }
    return free;
}

// The whole payload of the cell at p[at] of a table leaf page, through its overflow pages.
bool readPayload(const Pages& pages, std::string_view page, size_t at, uint32_t usable, uint64_t& rowid,
                 std::string& payload) {
    const unsigned char* p = bytesOf(page);
    uint64_t length = 0;
    // No payload can exceed all pages together; the bound keeps a damaged length from driving a
    // huge read.
    if (!varint(p, usable, at, length) || !varint(p, usable, at, rowid) ||
        length > uint64_t(pages.count()) * usable) {
        return false;
    }
    const uint64_t mostLocal = usable - 35;
    uint64_t local = length;
    // A long payload keeps only its start in the leaf, sized so that the overflow pages fill up
    // where possible. With usable 4096, mostLocal is 4061 and leastLocal 489. Length 5000 gives
    // 489 + 4511 % 4092 = 908, leaving exactly one full overflow page of 4092; length 4100 gives
    // 4100, which is too much, so 489 stay.
    if (length > mostLocal) {
        const uint64_t leastLocal = (uint64_t(usable) - 12) * 32 / 255 - 23;
        uint64_t spread = leastLocal + (length - leastLocal) % (usable - 4);
        local = spread <= mostLocal ? spread : leastLocal;
    }
    // A payload that spills also needs four bytes after its local part for the first overflow
    // page's number.
    if (at + local > usable || (local < length && at + local + 4 > usable)) {
        return false;
    }
    payload.assign(page.data() + at, size_t(local));
    if (local == length) {
        return true;
    }
    std::unordered_set<uint32_t> seen;
    for (uint32_t next = be32(p + at + local); payload.size() < length;) {
        std::string_view overflow = pages.page(next);
        // Page 1 holds the file header and 0 ends a chain, so neither can continue a payload; a
        // page met twice means a loop.
        if (next < 2 || overflow.size() < usable || !seen.insert(next).second) {
            return false;
        }
        payload.append(overflow.data() + 4, size_t(std::min<uint64_t>(length - payload.size(), usable - 4)));
        next = be32(bytesOf(overflow));
    }
    return true;
}

enum class Record { Row, OtherShape, Damaged };

// The bytes a column of this serial type takes; false for the two reserved types.
bool columnSize(uint64_t type, uint64_t& size) {
    static const uint8_t fixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (type == 10 || type == 11) {
        return false;
    }
    // From 12 on, even types are blobs and odd ones texts. Type 23 is a text of (23 - 12) / 2 = 5
    // bytes, the halving dropping the odd bit.
    size = type < 10 ? fixed[type] : (type - 12) / 2;
    return true;
}

Record decodeRecord(const std::string& payload, PageRow& row) {
    const unsigned char* p = bytesOf(payload);
    const size_t end = payload.size();
    size_t at = 0;
    uint64_t headerSize = 0;
    // The header size counts its own bytes, so it cannot be less than what was just read.
    if (!varint(p, end, at, headerSize) || headerSize < at || headerSize > end) {
        return Record::Damaged;
    }
    std::vector<uint64_t> types;
    uint64_t body = 0;
    while (at < headerSize) {
        uint64_t type = 0, size = 0;
        // Checking each size against the whole payload before adding it keeps body from
        // overflowing on a damaged type.
        if (!varint(p, size_t(headerSize), at, type) || !columnSize(type, size) || size > end) {
            return Record::Damaged;
        }
        types.push_back(type);
        body += size;
        if (body > end) {
            return Record::Damaged;
        }
    }
    // Header and body must fill the payload exactly. For "lang", "string", "de" the types are 21,
    // 25 and 17: a header of 4 bytes and a body of 4 + 6 + 2 = 12 make 16.
    if (body != end - headerSize) {
        return Record::Damaged;
    }
    bool threeTexts = types.size() == 3 && std::all_of(types.begin(), types.end(), [](uint64_t type) {
                          return type >= 13 && type % 2 == 1;
                      });
    // A sound record of another form, such as a five-column row of SQLite's schema table, is no
    // damage and is passed over.
    if (!threeTexts) {
        return Record::OtherShape;
    }
    std::string* fields[] = {&row.key, &row.type, &row.value};
    at = size_t(headerSize);
    for (size_t i = 0; i < 3; ++i) {
        size_t size = size_t((types[i] - 13) / 2);
        fields[i]->assign(payload, at, size);
        at += size;
    }
    return row.type == "int" || row.type == "bool" || row.type == "string" ? Record::Row : Record::Damaged;
}

void readLeaf(const Pages& pages, uint32_t n, uint32_t usable, PageWalk& walk) {
    std::string_view page = pages.page(n);
    // On page 1 the leaf header follows the file header, yet cell offsets still count from the
    // start of the page.
    const size_t header = n == 1 ? FILE_HEADER : 0;
    if (page.size() < usable || bytesOf(page)[header] != TABLE_LEAF) {
        return;
    }
    // Set even when the leaf has no cells, so that an empty store differs from bytes in which no
    // leaf was found.
    walk.readable = true;
    const unsigned char* p = bytesOf(page);
    const size_t pointers = header + LEAF_HEADER;
    // The cell pointers end where the cells begin; a count beyond that is itself damage.
    uint32_t contentStart = be16(p + header + 5);
    // The field has 16 bits, so 0 stands for 65536.
    size_t limit = std::min<size_t>(contentStart == 0 ? 65536 : contentStart, usable);
    size_t cells = be16(p + header + 3);
    size_t fit = limit > pointers ? (limit - pointers) / 2 : 0;
    if (cells > fit) {
        // The surplus counts as one damage, however many cells it claims; the pointers that fit
        // are still tried.
        ++walk.damaged;
        cells = fit;
    }
    for (size_t i = 0; i < cells; ++i) {
        size_t at = be16(p + pointers + 2 * i);
        uint64_t rowid = 0;
        std::string payload;
        PageRow row;
        // A cell cannot start inside the header or the pointer list. One bad cell is counted and
        // the rest of the page is still read.
        if (at < pointers + 2 * cells || at >= usable ||
            !readPayload(pages, page, at, usable, rowid, payload)) {
            ++walk.damaged;
            continue;
        }
        switch (decodeRecord(payload, row)) {
        case Record::Row:
            row.rowid = int64_t(rowid);
            walk.rows.push_back(std::move(row));
            break;
        case Record::Damaged:
            ++walk.damaged;
            break;
        case Record::OtherShape:
            break;
        }
    }
}

PageWalk walkPages(std::string_view file, std::string_view wal, uint32_t size, uint32_t reserved) {
    PageWalk walk;
    Pages pages(file, wal, size);
    const uint32_t usable = size - reserved;
    // Taken from the pages with the log applied, so a page the last commit freed or took into use
    // is judged by that state.
    std::unordered_set<uint32_t> free = freePages(pages, usable);
    for (uint32_t n = 1; n <= pages.count(); ++n) {
        if (!free.count(n)) {
            readLeaf(pages, n, usable, walk);
        }
    }
    return walk;
}

} // namespace

PageWalk readRowsFromPages(std::string_view file, std::string_view wal) {
    // The page size and reserved bytes the header names; where the header is hit, every size.
    std::vector<uint32_t> sizes;
    // Zero stays in the list even when the header names another number, in case that byte was hit.
    std::vector<uint32_t> reserves{0};
    if (file.size() >= FILE_HEADER) {
        const unsigned char* head = bytesOf(file);
        // 65536 does not fit the 16-bit field and is written as 1.
        uint32_t named = be16(head + 16) == 1 ? 65536 : be16(head + 16);
        if (isPageSize(named)) {
            sizes.push_back(named);
        }
        if (head[20] != 0) {
            reserves.insert(reserves.begin(), head[20]);
        }
    }
    if (sizes.empty()) {
        for (uint32_t size = 512; size <= 65536; size *= 2) {
            sizes.push_back(size);
        }
    }
    PageWalk best;
    for (uint32_t size : sizes) {
        for (uint32_t reserved : reserves) {
            // The min keeps the subtraction from wrapping when reserved is the larger; 512 with 64
            // reserved leaves 448 and is skipped.
            if (size - std::min(size, reserved) < SMALLEST_USABLE) {
                continue;
            }
            PageWalk found = walkPages(file, wal, size, reserved);
            // The layout that yields the most rows wins. On a tie the earlier one stays, which
            // puts the header's reserved bytes before the zero tried after them.
            if (found.readable && (!best.readable || found.rows.size() > best.rows.size())) {
                best = std::move(found);
            }
        }
    }
    return best;
}

} // namespace eng::storefile
