#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>

#include "platform/Utf8.h"

namespace quillon {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";  // U+FFFD

bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// One conversion direction. iconv keeps its state in the descriptor, which must never serve
// two threads at once: each conversion opens its own, which costs well under a microsecond
// and needs neither a lock nor storage per thread.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (Usable()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts text, calling onBad(out, rest) where iconv stops on a byte sequence it
    // cannot convert; onBad appends its replacement and returns how many bytes to skip.
    template <typename OnBad>
    std::string Run(std::string_view text, OnBad onBad) {
        std::string out;
        out.reserve(text.size() * 3 / 2 + 16);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buffer[4096];
        std::size_t pos = 0;
        while (pos < text.size()) {
            char* in = const_cast<char*>(text.data() + pos);
            std::size_t inLeft = text.size() - pos;
            char* dst = buffer;
            std::size_t dstLeft = sizeof buffer;
            std::size_t r = iconv(cd_, &in, &inLeft, &dst, &dstLeft);
            const int err = errno;
            out.append(buffer, static_cast<std::size_t>(dst - buffer));
            pos = static_cast<std::size_t>(in - text.data());
            if (r != static_cast<std::size_t>(-1)) break;
            if (err == E2BIG) continue;
            // EILSEQ, EINVAL (incomplete at the end) or anything unexpected: replace the
            // offending sequence and go on after it.
            std::size_t skip = onBad(out, text.substr(pos));
            pos += skip > 0 ? skip : 1;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
    if (IsAscii(cp932)) return std::string(cp932);
    Converter conv("UTF-8", "CP932");
    auto onBad = [](std::string& out, std::string_view) -> std::size_t {
        out.append(kReplacementUtf8);
        return 1;
    };
    if (!conv.Usable()) {
        // Without the converter only ASCII can be trusted.
        std::string out;
        for (char c : cp932) {
            if (static_cast<unsigned char>(c) < 0x80) {
                out += c;
            } else {
                out.append(kReplacementUtf8);
            }
        }
        return out;
    }
    return conv.Run(cp932, onBad);
}

AnsiString Utf8ToCp932(std::string_view utf8) {
    if (IsAscii(utf8)) return AnsiString(utf8);
    Converter conv("CP932", "UTF-8");
    // A character without a CP932 form and a malformed byte alike become one "?"; the
    // whole character is skipped so that its continuation bytes give no further marks.
    auto onBad = [](std::string& out, std::string_view rest) -> std::size_t {
        out += '?';
        std::size_t len = Utf8SequenceLength(rest);
        return len > 0 ? len : 1;
    };
    if (!conv.Usable()) {
        std::string out;
        std::size_t i = 0;
        while (i < utf8.size()) {
            if (static_cast<unsigned char>(utf8[i]) < 0x80) {
                out += utf8[i++];
            } else {
                i += onBad(out, utf8.substr(i));
            }
        }
        return out;
    }
    return conv.Run(utf8, onBad);
}

bool IsPlainlyUtf8(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom)) return true;
    bool multiByte = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = Utf8SequenceLength(bytes.substr(i));
        if (len == 0) return false;
        multiByte = true;
        i += len;
    }
    return multiByte;
}

AnsiString DefinitionTextToCp932(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Bom)) return Utf8ToCp932(bytes.substr(kUtf8Bom.size()));
    if (IsPlainlyUtf8(bytes)) return Utf8ToCp932(bytes);
    return AnsiString(bytes);
}

}  // namespace quillon
