// Text as labels and dumps read it: any bytes decode to scalar values only, and the text made
// valid is UTF-8 that reads as the same characters and stays as it is when made valid again.
#include "engine/base/Utf8.h"
#include "engine/scene/Label.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::text(data, size);
    const std::u32string points = eng::decodeUtf8(text);
    fuzz::check(points.size() <= text.size(), "no more characters than bytes");
    for (char32_t point : points) {
        fuzz::check(point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF), "only scalar values");
    }
    const std::string valid = eng::validUtf8(text);
    fuzz::check(eng::decodeUtf8(valid) == points, "the valid text reads as the same characters");
    fuzz::check(eng::validUtf8(valid) == valid, "valid text stays as it is");
    return 0;
}
