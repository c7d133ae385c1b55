// iconv for the page's module: the WebAssembly C library converts no CP932, so the two
// conversions the code-page layer opens (CP932 to UTF-8 and back) are given here, from
// tables made with the desktop system's iconv at build time (tools/make_cp932_table.cpp).
// They answer as that iconv does: EILSEQ at a sequence without a mapping, EINVAL for one
// cut off at the end, E2BIG when the output is full. Defining all three calls keeps the C
// library's own iconv out of the link.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

namespace {

#include QUILLON_CP932_TABLE

enum class Direction { ToUtf8, ToCp932 };

struct Converter {
    Direction Way;
};

bool IsName(const char* name, const char* a, const char* b) {
    return strcasecmp(name, a) == 0 || strcasecmp(name, b) == 0;
}

// Appends code point cp as UTF-8; false when it does not fit.
bool PutUtf8(std::uint32_t cp, char*& out, std::size_t& left) {
    unsigned char bytes[3];
    std::size_t n;
    if (cp < 0x80) {
        bytes[0] = static_cast<unsigned char>(cp);
        n = 1;
    } else if (cp < 0x800) {
        bytes[0] = static_cast<unsigned char>(0xC0 | cp >> 6);
        bytes[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        n = 2;
    } else {
        bytes[0] = static_cast<unsigned char>(0xE0 | cp >> 12);
        bytes[1] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
        bytes[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        n = 3;
    }
    if (left < n) return false;
    std::memcpy(out, bytes, n);
    out += n;
    left -= n;
    return true;
}

// One CP932 character at in: its code point and length, 0 for a cut-off sequence, -1 for
// an invalid one.
int TakeCp932(const unsigned char* in, std::size_t left, std::uint32_t& cp) {
    const std::uint16_t single = kSingle[in[0]];
    if (single == 0xFFFE) return -1;
    if (single != 0xFFFF) {
        cp = single;
        return 1;
    }
    if (left < 2) return 0;
    if (in[1] < 0x40) return -1;
    const std::uint16_t code = kDouble[in[0] - 0x80][in[1] - 0x40];
    if (code == 0) return -1;
    cp = code;
    return 2;
}

// One UTF-8 character at in, as strictly as the desktop's iconv reads it.
int TakeUtf8(const unsigned char* in, std::size_t left, std::uint32_t& cp) {
    const unsigned char b = in[0];
    int n;
    std::uint32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        n = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return -1;
    }
    for (int i = 1; i < n; ++i) {
        if (static_cast<std::size_t>(i) >= left) return 0;
        if ((in[i] & 0xC0) != 0x80) return -1;
        cp = cp << 6 | (in[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    return n;
}

// The CP932 code of a code point from 0x80, or 0 for none. The encoder is made the first
// time it is needed, from the decoder turned round (the later of two codes for one code
// point wins) and the few code points the desktop's iconv encodes otherwise: carrying it
// whole would double the tables the page downloads.
std::uint32_t Cp932Code(std::uint32_t cp) {
    static const std::unique_ptr<std::uint16_t[]> codes = [] {
        std::unique_ptr<std::uint16_t[]> made(new std::uint16_t[0x10000]());
        for (unsigned b = 0x80; b < 0x100; ++b) {
            if (kSingle[b] >= 0x80 && kSingle[b] < 0xFFFE)
                made[kSingle[b]] = static_cast<std::uint16_t>(b);
        }
        for (unsigned lead = 0; lead < std::size(kDouble); ++lead) {
            for (unsigned trail = 0; trail < std::size(kDouble[0]); ++trail) {
                const std::uint16_t at = kDouble[lead][trail];
                if (at >= 0x80)
                    made[at] = static_cast<std::uint16_t>((lead + 0x80) << 8 | (trail + 0x40));
            }
        }
        for (const auto& [point, code] : kEncodeOtherwise) made[point] = code;
        return made;
    }();
    return cp < 0x10000 ? codes[cp] : 0;
}

}  // namespace

extern "C" {

iconv_t iconv_open(const char* to, const char* from) {
    Direction way;
    if (IsName(to, "UTF-8", "UTF8") && IsName(from, "CP932", "WINDOWS-31J")) {
        way = Direction::ToUtf8;
    } else if (IsName(to, "CP932", "WINDOWS-31J") && IsName(from, "UTF-8", "UTF8")) {
        way = Direction::ToCp932;
    } else {
        errno = EINVAL;
        return reinterpret_cast<iconv_t>(-1);
    }
    auto* converter = new (std::nothrow) Converter{way};
    if (!converter) {
        errno = ENOMEM;
        return reinterpret_cast<iconv_t>(-1);
    }
    return reinterpret_cast<iconv_t>(converter);
}

int iconv_close(iconv_t cd) {
    delete reinterpret_cast<Converter*>(cd);
    return 0;
}

std::size_t iconv(iconv_t cd, char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
    // Both conversions keep no state between calls: a reset has nothing to do.
    if (!in || !*in) return 0;
    const Direction way = reinterpret_cast<Converter*>(cd)->Way;
    while (*inLeft > 0) {
        const auto* src = reinterpret_cast<const unsigned char*>(*in);
        std::uint32_t cp = 0;
        const int n =
            way == Direction::ToUtf8 ? TakeCp932(src, *inLeft, cp) : TakeUtf8(src, *inLeft, cp);
        if (n <= 0) {
            errno = n == 0 ? EINVAL : EILSEQ;
            return static_cast<std::size_t>(-1);
        }
        if (way == Direction::ToUtf8) {
            if (!PutUtf8(cp, *out, *outLeft)) {
                errno = E2BIG;
                return static_cast<std::size_t>(-1);
            }
        } else {
            const std::uint32_t code = cp < 0x80 ? cp : Cp932Code(cp);
            if (cp >= 0x80 && code == 0) {
                errno = EILSEQ;
                return static_cast<std::size_t>(-1);
            }
            const std::size_t size = code > 0xFF ? 2 : 1;
            if (*outLeft < size) {
                errno = E2BIG;
                return static_cast<std::size_t>(-1);
            }
            if (size == 2) *(*out)++ = static_cast<char>(code >> 8);
            *(*out)++ = static_cast<char>(code & 0xFF);
            *outLeft -= size;
        }
        *in += n;
        *inLeft -= static_cast<std::size_t>(n);
    }
    return 0;
}

}  // extern "C"
