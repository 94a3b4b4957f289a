// The checks behind accounts: SHA-256 against the published test vectors, the constant-time
// comparison, and which display names are kept.
#include <gtest/gtest.h>

#include "api/PlayerNames.h"
#include "net/Sha256.h"

namespace {

TEST(Sha256, MatchesThePublishedVectors) {
    struct Case {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first padded block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(net::sha256Hex(c.input), c.digest) << c.input.size() << " bytes";
    }
}

TEST(Sha256, ComparesWholeTextsAndMakesFreshRandomness) {
    EXPECT_TRUE(net::sameInConstantTime("abc", "abc"));
    EXPECT_FALSE(net::sameInConstantTime("abc", "abd"));
    EXPECT_FALSE(net::sameInConstantTime("abc", "ab"));
    EXPECT_FALSE(net::sameInConstantTime("", "a"));
    std::string a = net::randomHex(300), b = net::randomHex(300);
    EXPECT_EQ(a.size(), 600u) << "more than one call of the system's generator";
    EXPECT_NE(a, b);
}

TEST(PlayerNames, KeepsWhatTheGameCanShowAndStore) {
    struct Case {
        std::string raw;
        std::string kept; // empty: refused
    } cases[] = {
        {"Ann", "Ann"},
        {"  Ann Lee  ", "Ann Lee"},
        {"Zoë-Åsa O'Brien", "Zoë-Åsa O'Brien"},
        {"12345678901234567890", "12345678901234567890"},
        {"123456789012345678901", ""},
        {"", ""},
        {"    ", ""},
        {"a|b", ""},
        {"a;b", ""},
        {"tab\there", ""},
        {"\xc2\x85next", ""},          // a C1 control
        {"\xe4\xb8\xad", ""},          // a letter the font does not draw
        {"\xc3\x28", ""},              // not UTF-8
        {"\xc0\xaf", ""},              // an overlong form
        {"\xed\xa0\x80", ""},          // a surrogate
        {"<script>", "<script>"},      // kept: names are shown as text, and escaped where markup is
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(server::checkedName(c.raw, reason), c.kept) << c.raw;
        EXPECT_EQ(reason.empty(), !c.kept.empty()) << c.raw;
    }
}

} // namespace
