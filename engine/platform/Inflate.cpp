/*
 * Unpacks a whole compressed buffer through a 16 KiB stack chunk, checking the size limit before
 * each chunk joins the result, and leaves out empty on failure.
 */
#include "engine/platform/Inflate.h"

#include <zlib.h>

#include <climits>

namespace eng {

bool inflateStream(const std::vector<uint8_t>& in, size_t maxSize, std::vector<uint8_t>& out,
                   std::string& error) {
    out.clear();
    if (in.empty()) {
        error = "no compressed data";
        return false;
    }
    // avail_in is a uInt, so a larger size would be cut short by the cast.
    if (in.size() > UINT_MAX) {
        error = "compressed data too large";
        return false;
    }
    z_stream stream{};
    // 15 window bits plus 32: accept both zlib and gzip headers.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        error = "cannot start inflating";
        return false;
    }
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = uInt(in.size());
    uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        rc = inflate(&stream, Z_NO_FLUSH);
        // All the input is handed over at once, so Z_BUF_ERROR means the stream wants more bytes
        // than there are.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            error = rc == Z_BUF_ERROR ? "compressed data ends early"
                                      : (stream.msg ? stream.msg : "damaged compressed data");
            break;
        }
        size_t produced = sizeof chunk - stream.avail_out;
        if (out.size() + produced > maxSize) {
            error = "data unpacks to more than " + std::to_string(maxSize) + " bytes";
            // rc may already be Z_STREAM_END here, which the check after the loop would take for
            // success.
            rc = Z_DATA_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
    }
    inflateEnd(&stream);
    if (rc != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace eng
