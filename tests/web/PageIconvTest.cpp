// The page's CP932 conversions (src/web/Cp932Iconv.cpp, built here under other names beside
// this system's iconv) against this system's iconv, which the desktop converts with: the
// same bytes for every code point and every one- or two-byte sequence, and a refusal where
// it refuses.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <string>

extern "C" {
iconv_t page_iconv_open(const char* to, const char* from);
std::size_t page_iconv(iconv_t cd, char** in, std::size_t* inLeft, char** out,
                       std::size_t* outLeft);
int page_iconv_close(iconv_t cd);
}

namespace {

using Convert = std::size_t (*)(iconv_t, char**, std::size_t*, char**, std::size_t*);

// The converted bytes, or nothing with the error number.
std::string Converted(iconv_t cd, Convert convert, std::string in, int& error) {
    char out[16];
    char* from = in.data();
    char* to = out;
    std::size_t inLeft = in.size(), outLeft = sizeof out;
    convert(cd, nullptr, nullptr, nullptr, nullptr);
    error = convert(cd, &from, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1) ? errno : 0;
    return error ? std::string() : std::string(out, static_cast<std::size_t>(to - out));
}

std::string Utf8(unsigned cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

struct Pair {
    iconv_t System, Page;
    Pair(const char* to, const char* from)
        : System(iconv_open(to, from)), Page(page_iconv_open(to, from)) {}
    ~Pair() {
        if (System != reinterpret_cast<iconv_t>(-1)) iconv_close(System);
        if (Page != reinterpret_cast<iconv_t>(-1)) page_iconv_close(Page);
    }
};

TEST(PageIconv, EveryCodePointEncodesAsTheSystemEncodesIt) {
    const Pair pair("CP932", "UTF-8");
    ASSERT_NE(pair.System, reinterpret_cast<iconv_t>(-1)) << "this iconv has no CP932";
    ASSERT_NE(pair.Page, reinterpret_cast<iconv_t>(-1));
    int encoded = 0, different = 0;
    for (unsigned cp = 0; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        int systemError = 0, pageError = 0;
        const std::string system = Converted(pair.System, iconv, Utf8(cp), systemError);
        const std::string page = Converted(pair.Page, page_iconv, Utf8(cp), pageError);
        encoded += !systemError;
        if (system != page || systemError != pageError) {
            if (++different <= 5) ADD_FAILURE() << "U+" << std::hex << cp;
        }
    }
    EXPECT_EQ(different, 0);
    // Far more than the single bytes: the table is in use.
    EXPECT_GT(encoded, 7000);
}

TEST(PageIconv, EverySequenceDecodesAsTheSystemDecodesIt) {
    const Pair pair("UTF-8", "CP932");
    ASSERT_NE(pair.System, reinterpret_cast<iconv_t>(-1)) << "this iconv has no CP932";
    ASSERT_NE(pair.Page, reinterpret_cast<iconv_t>(-1));
    int different = 0;
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        std::string in;
        if (code > 0xFF) in += static_cast<char>(code >> 8);
        in += static_cast<char>(code & 0xFF);
        int systemError = 0, pageError = 0;
        const std::string system = Converted(pair.System, iconv, in, systemError);
        const std::string page = Converted(pair.Page, page_iconv, in, pageError);
        // Both refuse, though not always for the same reason: a byte no character begins
        // with is cut off for the system, invalid for the page.
        if (system != page || (systemError != 0) != (pageError != 0)) {
            if (++different <= 5) ADD_FAILURE() << "0x" << std::hex << code;
        }
    }
    EXPECT_EQ(different, 0);
}

}  // namespace
