// The settings file from arbitrary bytes: reads never fail, and a value written is read
// back as written, with the file on disk holding exactly the lines in memory. Writes go to
// a folder in memory (/dev/shm when there is one), so that their fsync costs nothing.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdlib>
#include <iterator>
#include <string>

#include "platform/LineList.h"
#include "platform/Profile.h"

using namespace quillon;

namespace {

std::string TempFolder() {
    static const std::string folder = [] {
        std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string name = base + "/quillon-fuzz-profile-XXXXXX";
        if (!::mkdtemp(name.data())) std::abort();
        return name;
    }();
    return folder;
}

// A name made of pieces that matter to the parser: letters in both cases, digits, spaces,
// tabs and vertical tabs (part of a name inside it, trimmed at its ends when read), and
// double-byte characters whose second byte is "]" or "\".
std::string Name(FuzzedDataProvider& in) {
    static const char* const pieces[] = {"a", "B", "z",        "Set",      "main",     "1",
                                         " ", "_", "\x83\x5D", "\x95\x5C", "\x81\x40", "=",
                                         ";", "[", "\t",       "\v"};
    constexpr int last = static_cast<int>(std::size(pieces)) - 1;
    std::string out;
    const int count = in.ConsumeIntegralInRange(1, 5);
    for (int i = 0; i < count; ++i) out += pieces[in.ConsumeIntegralInRange<int>(0, last)];
    return out;
}

bool UsableName(const std::string& s) {
    // What a name cannot be in the file: a blank at either end (trimmed away when read),
    // "=" or "]" as a character of its own, a leading ";" or "[".
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v'; };
    if (s.empty() || blank(s.front()) || blank(s.back()) || s.front() == ';' || s.front() == '[') {
        return false;
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (IsCp932LeadByte(c)) {
            ++i;
            continue;
        }
        if (c == '=' || c == ']') return false;
    }
    return true;
}

// The blanks the reader trims around a value: whatever stands there is not read back.
bool ValueBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// A value that can be read back as written: no line break, no blank at either end, and no
// quote in front (a pair of quotes around it is dropped when read).
std::string Value(FuzzedDataProvider& in) {
    std::string v = in.ConsumeRandomLengthString(40);
    for (char& c : v) {
        if (c == '\r' || c == '\n') c = '.';
    }
    while (!v.empty() && (ValueBlank(v.front()) || v.front() == '"' || v.front() == '\'')) {
        v.erase(0, 1);
    }
    while (!v.empty() && ValueBlank(v.back())) v.pop_back();
    return v;
}

void CheckFileMatches(const ProfileFile& ini) {
    std::string expected;
    for (const AnsiString& line : ini.Lines()) expected += line + "\r\n";
    if (ReadFileBytes(ini.Path()) != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int writes = in.ConsumeIntegralInRange(0, 3);
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) names.push_back(Name(in));
    std::vector<std::string> values;
    for (int i = 0; i < writes; ++i) values.push_back(Value(in));
    const std::string text = in.ConsumeRemainingBytesAsString();

    const std::string path = TempFolder() + "/quillon.ini";
    ProfileFile ini = ProfileFile::FromText(path, text);
    for (int i = 0; i + 1 < 6; i += 2) {
        (void)ini.ReadString(names[i], names[i + 1], "def");
        (void)ini.ReadInteger(names[i], names[i + 1], 5);
        (void)ini.ReadBool(names[i], names[i + 1], true);
    }
    for (int i = 0; i < writes; ++i) {
        const std::string& section = names[static_cast<std::size_t>(2 * i)];
        const std::string& key = names[static_cast<std::size_t>(2 * i + 1)];
        try {
            ini.WriteString(section, key, values[static_cast<std::size_t>(i)]);
        } catch (const ProfileWriteError&) {
            std::abort();  // nothing here holds a line break, and the folder is writable
        }
        if (UsableName(section) && UsableName(key) &&
            ini.ReadString(section, key, "\n") != values[static_cast<std::size_t>(i)]) {
            std::abort();
        }
        CheckFileMatches(ini);
    }
    if (writes > 0) {
        // Read back from the disk, the file gives the same answers.
        const ProfileFile reread(path);
        if (reread.Lines() != ini.Lines()) std::abort();
    }
    ::unlink(path.c_str());
    return 0;
}
