#include "cli/PackMode.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ostream>

#include "cli/HeadlessModes.h"
#include "definition/Messages.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/InputFile.h"
#include "scene/TextRenderer.h"
#include "session/FindingText.h"
#include "session/SkinPack.h"
#include "session/SkinSession.h"

namespace quillon {

namespace {

// An added file larger than this is no readme or preview.
constexpr std::uint64_t kMaxAddedBytes = 64ull << 20;

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The wrapper, the stamp and the added files the command line asks for; the exit status
// where they cannot be had.
int PackOptionsOf(const CommandLine& command, ComposedSkin& skin, std::ostream& err,
                  PackOptions& options) {
    const Messages& texts = skin.Texts();
    options.Wrapper = command.PackName;
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
        options.Timestamp = ParseSourceDateEpoch(epoch);
        if (!options.Timestamp) {
            SayLine(err, "SOURCE_DATE_EPOCH must be the seconds since 1970 in digits, not \"" +
                             std::string(epoch) + "\"");
            return ExitUsage;
        }
    }
    for (const std::string& path : command.Added) {
        PackAddition added{BaseName(path), {}, {}};
        try {
            InputFile file(path, kMaxAddedBytes);
            added.Bytes.resize(file.Size());
            added.Bytes.resize(file.Read(added.Bytes.data(), added.Bytes.size()));
        } catch (const FileReadError& e) {
            skin.Say(texts[MoreText::PackUnreadable], path + " (" + e.what() + ")");
            return ExitUnreadable;
        }
        if (struct stat st{}; ::stat(path.c_str(), &st) == 0) added.ModifiedSeconds = st.st_mtime;
        options.Added.push_back(std::move(added));
    }
    return ExitOk;
}

// Says what went wrong or was left out, and writes the archive where it takes the place of
// no file it holds.
int SavePacked(const CommandLine& command, ComposedSkin& skin, const PackResult& packed) {
    const Messages& texts = skin.Texts();
    if (packed.Result != PackResult::Outcome::Packed) {
        const PackProblemText said = DescribePackProblem(packed, texts);
        skin.Say(said.Text, said.Place);
        return packed.Result == PackResult::Outcome::NameUnfit ? ExitUsage : ExitUnreadable;
    }
    for (const std::string& path : packed.LeftOut) {
        skin.Say(texts[MoreText::PackLeftOut], path);
    }
    // The archive must not take the place of a file it holds.
    std::vector<std::string> held = packed.Sources;
    held.insert(held.end(), command.Added.begin(), command.Added.end());
    if (ReplacesAnyOf(command.Output, held)) {
        skin.Say(texts[MoreText::PackOverSkin], command.Output);
        return ExitUsage;
    }
    if (std::string why; !ReplaceFileContents(command.Output, packed.Bytes, &why)) {
        skin.Say(texts[MoreText::PackUnwritable], command.Output + " (" + why + ")");
        return ExitUnreadable;
    }
    return ExitOk;
}

}  // namespace

int RunPack(const CommandLine& command, const std::string& executablePath, std::ostream& out,
            std::ostream& err) {
    NoTextRenderer text;
    ComposedSkin skin(command, executablePath, text, err);
    if (const int status = skin.Load(); status != ExitOk) return status;
    const Messages& texts = skin.Texts();
    SkinSession& session = skin.Session();
    // A part no drawing can show makes the check report the skin as failed.
    if (const std::vector<DrawError> undrawable = session.UndrawableParts(); !undrawable.empty()) {
        skin.Say(UnknownModeMessage(texts),
                 UndrawablePlace(texts, undrawable.front(), session.DefinitionsName()));
        return ExitUnreadable;
    }
    const std::vector<Finding>& findings = session.Findings();
    PrintFindingLines(findings, session.DefinitionsName(), out);
    if (!findings.empty() && !command.Force) {
        skin.Say(FillPlaceholders(texts[MoreText::PackFindings], std::to_string(findings.size())));
        return ExitFindings;
    }

    PackOptions options;
    if (const int status = PackOptionsOf(command, skin, err, options); status != ExitOk)
        return status;
    return SavePacked(command, skin, PackSkin(session, options));
}

}  // namespace quillon
