/*
 * Turns libarchive's stream of headers into numbered, classified members, and inflates chosen ones
 * on a second walk. A member is known only by its place, counted from 1, so the directory reading
 * and the member reading must step through headers alike; both build members through MemberOf,
 * which gives them the same kind and risk. Each reading through libarchive sets UTF-8 names for
 * its thread, then opens a new reader from the start of the source, so no position is shared
 * between calls. IsArchiveFile does without libarchive and compares the first eight bytes.
 */
#include "platform/ArchiveReader.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/Utf8.h"

namespace quillon {

namespace {

// libarchive converts names to the current locale's character set, which in the "C" locale
// loses every name that is not ASCII: it reads under UTF-8, whatever the program's locale.
class Utf8Names {
public:
    Utf8Names() {
        // When the system has no such locale, utf8_ stays null, the thread keeps its own locale
        // and the destructor has nothing to undo.
        utf8_ = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        // uselocale changes the calling thread alone and returns what was in force, which the
        // destructor puts back before freeing utf8_: a locale still in use must not be freed.
        if (utf8_) was_ = ::uselocale(utf8_);
    }
    ~Utf8Names() {
        if (!utf8_) return;
        ::uselocale(was_);
        ::freelocale(utf8_);
    }
    // A copy would restore the locale and free utf8_ a second time.
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t utf8_ = static_cast<locale_t>(0);
    locale_t was_ = static_cast<locale_t>(0);
};

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;

// libarchive may have no message for a failure, so callers bring a fallback text. The result is a
// copy, because the reader that owns the message is freed while the exception travels.
std::string ErrorOf(archive* a, const char* otherwise) {
    const char* said = archive_error_string(a);
    return said && *said ? said : otherwise;
}

// A reader of the formats skins travel in; no compression filter around them, so that a
// compressed stream of any other kind is no archive here.
ArchivePtr Open(const ArchiveSource& source) {
    ArchivePtr a(archive_read_new());
    if (!a) throw ArchiveReadError("out of memory", 0);
    archive_read_support_format_zip(a.get());
    archive_read_support_format_lha(a.get());
    archive_read_support_format_7zip(a.get());
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
    int opened;
    if (source.Fd >= 0) {
        // An earlier reading leaves the descriptor's offset somewhere further on; without this the
        // next one would start in the middle of the archive.
        if (::lseek(source.Fd, 0, SEEK_SET) != 0) throw ArchiveReadError("cannot seek", 0);
        opened = archive_read_open_fd(a.get(), source.Fd, 64 * 1024);
    } else {
        opened = archive_read_open_memory(a.get(), source.Bytes.data(), source.Bytes.size());
    }
    if (opened != ARCHIVE_OK) throw ArchiveReadError(ErrorOf(a.get(), "not an archive"), 0);
    return a;
}

bool NestedArchiveName(std::string_view name) {
    static constexpr std::array<std::string_view, 14> kinds = {
        ".zip", ".lzh", ".lha", ".7z", ".rar", ".cab", ".tar",
        ".gz",  ".tgz", ".bz2", ".xz", ".arj", ".iso", ".zst"};
    for (std::string_view kind : kinds) {
        // The name must be longer than the ending: "a.ZIP" counts, a file called just ".zip" does
        // not.
        if (name.size() > kind.size() &&
            EqualIgnoringAsciiCase(name.substr(name.size() - kind.size()), kind))
            return true;
    }
    return false;
}

// Builds a member from the header just read, without touching its data. The name's own risk is
// settled first, and the other risks are looked at only when the name has none.
ArchiveMember MemberOf(archive_entry* entry, int number) {
    ArchiveMember member;
    member.Number = number;
    const char* raw = archive_entry_pathname(entry);
    if (!raw) raw = archive_entry_pathname_utf8(entry);
    const std::string_view rawName = raw ? raw : "";
    MemberName name = DecodeMemberName(rawName);
    member.Name = std::move(name.Name);
    member.Risk = name.Risk;
    switch (archive_entry_filetype(entry)) {
        case AE_IFREG:
            member.Kind = MemberKind::File;
            break;
        case AE_IFDIR:
            member.Kind = MemberKind::Folder;
            break;
        case AE_IFLNK:
            member.Kind = MemberKind::Link;
            break;
        case AE_IFCHR:
        case AE_IFBLK:
        case AE_IFIFO:
        case AE_IFSOCK:
            member.Kind = MemberKind::Device;
            break;
        default:
            member.Kind = MemberKind::Other;
            break;
    }
    // Some archives mark a folder only by a separator at the end of its name. The raw name is
    // tested because decoding drops that separator; an unstated size reads as 0 and passes too.
    if (member.Kind == MemberKind::File && (rawName.ends_with('/') || rawName.ends_with('\\')) &&
        archive_entry_size(entry) <= 0)
        member.Kind = MemberKind::Folder;
    // A hard link carries the file type of its target, usually a regular file, so this has to come
    // after the switch to override it.
    if (archive_entry_hardlink(entry)) member.Kind = MemberKind::Link;
    if (archive_entry_size_is_set(entry)) member.Size = archive_entry_size(entry);
    if (archive_entry_mtime_is_set(entry)) member.Modified = archive_entry_mtime(entry);
    if (member.Risk == MemberRisk::None) {
        if (member.Kind == MemberKind::Link) {
            member.Risk = MemberRisk::Link;
        } else if (member.Kind == MemberKind::Device) {
            member.Risk = MemberRisk::Device;
        } else if (archive_entry_is_encrypted(entry)) {
            // Encryption is tested before the nested name, so an encrypted "a.zip" is Encrypted.
            // The order matters to ReadArchiveMembers, which throws for Encrypted but passes over
            // the other risks.
            member.Risk = MemberRisk::Encrypted;
        } else if (member.Kind == MemberKind::File && NestedArchiveName(member.Name)) {
            member.Risk = MemberRisk::NestedArchive;
        }
    }
    return member;
}

}  // namespace

const char* MemberRiskName(MemberRisk risk) {
    switch (risk) {
        case MemberRisk::None:
            return "none";
        case MemberRisk::AbsoluteName:
            return "absolute-name";
        case MemberRisk::DriveLetter:
            return "drive-letter";
        case MemberRisk::ClimbsOut:
            return "climbs-out";
        case MemberRisk::Link:
            return "link";
        case MemberRisk::Device:
            return "device";
        case MemberRisk::NestedArchive:
            return "nested-archive";
        case MemberRisk::Encrypted:
            return "encrypted";
    }
    return "unknown";
}

// Splits at both separators, drops empty and "." parts and joins the rest with "/". A ".." is
// dropped, not resolved, and marks the name: "a\..\b//c" gives "a/b/c" with ClimbsOut, although it
// would stay inside. The first risk found stays, so "/../x" is AbsoluteName with the name "x".
MemberName DecodeMemberName(std::string_view raw) {
    MemberName result;
    // CP932's second bytes may equal "\": the name is decoded before it is split.
    const std::string text = IsUtf8(raw) ? std::string(raw) : Cp932ToUtf8(raw);
    if (!text.empty() && (text.front() == '/' || text.front() == '\\')) {
        result.Risk = MemberRisk::AbsoluteName;
    } else if (text.size() >= 2 && text[1] == ':' &&
               ((text[0] | 0x20) >= 'a' && (text[0] | 0x20) <= 'z')) {
        result.Risk = MemberRisk::DriveLetter;
    }
    std::size_t start = 0;
    // The bound is inclusive so that an end at text.size() moves start one past it and stops the
    // loop; an empty name makes one pass and adds nothing.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("/\\", start);
        if (end == std::string::npos) end = text.size();
        const std::string_view part = std::string_view(text).substr(start, end - start);
        if (part == "..") {
            if (result.Risk == MemberRisk::None) result.Risk = MemberRisk::ClimbsOut;
        } else if (!part.empty() && part != ".") {
            if (!result.Name.empty()) result.Name += '/';
            result.Name += part;
        }
        start = end + 1;
    }
    return result;
}

bool IsArchive(const ArchiveSource& source) {
    try {
        Utf8Names names;
        ArchivePtr a = Open(source);
        archive_entry* entry = nullptr;
        const int first = archive_read_next_header(a.get(), &entry);
        // An archive without members still says which format it is.
        return first >= ARCHIVE_WARN || first == ARCHIVE_EOF || archive_format(a.get()) != 0;
    } catch (const ArchiveReadError&) {
        return false;
    }
}

namespace {

// The formats' own marks at the start of the file.
bool ArchiveMark(int fd) {
    unsigned char head[8] = {};
    // pread leaves the file offset alone. A file shorter than eight bytes is refused here, so the
    // comparisons below see only bytes that were read.
    if (::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return false;
    const auto is = [&](std::string_view mark, std::size_t at = 0) {
        return std::memcmp(head + at, mark.data(), mark.size()) == 0;
    };
    // "PK\x05\x06" opens a ZIP without members. LZH has its mark at offset 2, as in "-lh5-": "-lh"
    // fills bytes 2 to 4, the method is byte 5 and the closing dash byte 6.
    return is("PK\x03\x04") || is("PK\x05\x06") || is("7z\xBC\xAF\x27\x1C") || is("Rar!\x1A\x07") ||
           ((is("-lh", 2) || is("-lz", 2)) && head[6] == '-');
}

}  // namespace

bool IsArchiveFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // The marks alone: a file that bears one and cannot be read is a damaged archive,
    // which the reading says, rather than a folder.
    const bool archive = regular && ArchiveMark(fd);
    ::close(fd);
    return archive;
}

ArchiveDirectory ReadArchiveDirectory(const ArchiveSource& source) {
    Utf8Names names;
    ArchivePtr a = Open(source);
    ArchiveDirectory directory;
    for (int number = 1;; ++number) {
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(a.get(), &entry);
        // libarchive settles the format while reading the first header, so it is asked for only
        // now, and before r is judged: an empty archive or one with a broken first header still
        // gets its format named.
        if (number == 1 && archive_format(a.get()) != 0)
            directory.Format = archive_format_name(a.get()) ? archive_format_name(a.get()) : "";
        if (r == ARCHIVE_EOF) break;
        if (r < ARCHIVE_WARN) {
            // No format at the first header means these are not archive bytes, which throws. Once
            // a format is known, the failure is recorded as damage and the members read so far are
            // returned.
            if (number == 1 && directory.Format.empty())
                throw ArchiveReadError(ErrorOf(a.get(), "not an archive"), 0);
            directory.Damage = ErrorOf(a.get(), "damaged");
            directory.DamagedAt = number;
            break;
        }
        // Tested with one more header in hand, so an archive of exactly MaxArchiveMembers ends
        // normally and only the next member sets the flag.
        if (directory.Members.size() == MaxArchiveMembers) {
            directory.TooManyMembers = true;
            break;
        }
        directory.Members.push_back(MemberOf(entry, number));
    }
    return directory;
}

void ReadArchiveMembers(const ArchiveSource& source, const std::vector<int>& wanted,
                        std::uint64_t maxBytes,
                        const std::function<void(const ArchiveMember&, std::string&&)>& take) {
    if (wanted.empty()) return;
    std::vector<int> numbers = wanted;
    // The archive can only be walked forwards, so the wanted numbers are put in its order. The
    // walk ends after the last of them, and whatever follows is not read.
    std::sort(numbers.begin(), numbers.end());
    Utf8Names names;
    ArchivePtr a = Open(source);
    std::size_t next = 0;
    for (int number = 1; next < numbers.size(); ++number) {
        if (static_cast<std::size_t>(number) > MaxArchiveMembers)
            throw ArchiveReadError("too many members", number);
        archive_entry* entry = nullptr;
        const int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) throw ArchiveReadError("the archive ends early", number);
        if (r < ARCHIVE_WARN) throw ArchiveReadError(ErrorOf(a.get(), "damaged"), number);
        // Moving on to the next header skips this member's data. Below, repeated numbers are
        // stepped over together, so {3, 3} gives member 3 once.
        if (number < numbers[next]) continue;
        while (next < numbers.size() && numbers[next] == number) ++next;
        const ArchiveMember member = MemberOf(entry, number);
        if (member.Risk == MemberRisk::Encrypted)
            throw ArchiveReadError("the member is encrypted", number);
        // Passed over without an error, so take may be called fewer times than there are wanted
        // numbers.
        if (member.Kind != MemberKind::File || member.Risk != MemberRisk::None) continue;
        // A stated size is refused before anything is inflated, which also bounds the reserve
        // below by maxBytes. A size of -1 leaves the limits to the checks on each block.
        if (member.Size >= 0 && static_cast<std::uint64_t>(member.Size) > maxBytes)
            throw ArchiveReadError("the member is too large", number);
        std::string bytes;
        if (member.Size > 0) bytes.reserve(static_cast<std::size_t>(member.Size));
        // Counts the archive's own bytes consumed so far; the difference from here on is what this
        // member has cost.
        const std::int64_t start = archive_filter_bytes(a.get(), -1);
        for (;;) {
            // The reader's own blocks, without a copy of each into a buffer of ours.
            const void* block = nullptr;
            std::size_t n = 0;
            la_int64_t offset = 0;
            // The block belongs to the reader and holds only until the next call, so it is
            // appended before the loop comes round.
            const int got = archive_read_data_block(a.get(), &block, &n, &offset);
            if (got == ARCHIVE_EOF) break;
            if (got < ARCHIVE_WARN) throw ArchiveReadError(ErrorOf(a.get(), "damaged"), number);
            // Only sparse formats leave holes between blocks; no skin archive is one.
            if (offset < 0 || static_cast<std::uint64_t>(offset) != bytes.size())
                throw ArchiveReadError("the member has holes", number);
            // The size is summed and checked before the append, so a block that breaks a limit is
            // never stored.
            const std::uint64_t total = bytes.size() + n;
            if (member.Size >= 0 && total > static_cast<std::uint64_t>(member.Size))
                throw ArchiveReadError("the member inflates past its stated size", number);
            if (total > maxBytes) throw ArchiveReadError("the member is too large", number);
            // What a solid block has inflated ahead counts for the members after it: a
            // megabyte is always allowed.
            const std::int64_t taken =
                std::max<std::int64_t>(archive_filter_bytes(a.get(), -1) - start, 0);
            // With 2,000 archive bytes taken, the member may reach 2,000 * 1,000 + 1,048,576 =
            // 3,048,576 bytes.
            if (total > MaxInflationRatio * static_cast<std::uint64_t>(taken) + (1u << 20))
                throw ArchiveReadError("the member inflates too far", number);
            bytes.append(static_cast<const char*>(block), n);
        }
        // Called only for a member read to its end. Members before it have already been handed
        // over when a later one throws, so the caller must be ready for a partial result.
        take(member, std::move(bytes));
    }
}

}  // namespace quillon
