// An archive from arbitrary bytes, as a skin archive is opened: its directory, then every
// plain member read under small limits. It must list or refuse with ArchiveReadError, and a
// member it gives is never larger than it stated, than the limit, nor a name that reaches out.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ArchiveReader.h"

using namespace quillon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ArchiveSource source = ArchiveSource::Memory(bytes);
    ArchiveDirectory dir;
    try {
        dir = ReadArchiveDirectory(source);
    } catch (const ArchiveReadError&) {
        return 0;
    }
    std::vector<int> wanted;
    for (const ArchiveMember& member : dir.Members) {
        if (member.Risk == MemberRisk::None) {
            // A safe name never climbs, starts at a root or holds an empty component.
            const std::string named = "/" + member.Name + "/";
            if (member.Name.starts_with('/') || named.find("/../") != std::string::npos ||
                named.find("/./") != std::string::npos ||
                member.Name.find("//") != std::string::npos ||
                member.Name.find('\\') != std::string::npos)
                std::abort();
        }
        if (member.Kind == MemberKind::File) wanted.push_back(member.Number);
    }
    constexpr std::uint64_t limit = 1u << 20;
    try {
        ReadArchiveMembers(
            source, wanted, limit, [&](const ArchiveMember& member, std::string&& got) {
                if (got.size() > limit) std::abort();
                if (member.Size >= 0 && got.size() > static_cast<std::uint64_t>(member.Size))
                    std::abort();
                if (member.Risk != MemberRisk::None) std::abort();
            });
    } catch (const ArchiveReadError&) {
    }
    return 0;
}
