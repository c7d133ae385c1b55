// The archive calls of the page's session: the skins an archive holds, and the clean archive
// of the skin shown.
#include <string>
#include <utility>
#include <vector>

#include "platform/TextEscape.h"
#include "session/FindingText.h"
#include "session/SkinPack.h"
#include "web/WebSession.h"

namespace quillon {

std::string WebSession::ArchiveSkins() const {
    std::string out = "[";
    for (std::size_t i = 0; i < archiveSkins_.size(); ++i) {
        out += (i ? "," : "") + JsonString(archiveSkins_[i]);
    }
    return out + "]";
}

int WebSession::Pack(const std::string& wrapper, bool force) {
    packed_ = {};
    if (!Loaded()) {
        PackResult nothing;
        nothing.Result = PackResult::Outcome::NothingLoaded;
        const PackProblemText said = DescribePackProblem(nothing, texts_);
        return Fail(said.Text, said.Place);
    }
    // A part no drawing can show makes the check fail the skin, as for --pack.
    if (const std::vector<DrawError> undrawable = session_->UndrawableParts();
        !undrawable.empty()) {
        return Fail(UnknownModeMessage(texts_),
                    UndrawablePlace(texts_, undrawable.front(), session_->DefinitionsName()));
    }
    const std::size_t findings = session_->Findings().size();
    if (findings > 0 && !force) {
        Fail(FillPlaceholders(texts_[MoreText::PackAskFindings], std::to_string(findings)));
        return Ask;
    }
    PackOptions options;
    options.Wrapper = wrapper;
    PackResult result = PackSkin(*session_, options);
    if (result.Result != PackResult::Outcome::Packed) {
        const PackProblemText said = DescribePackProblem(result, texts_);
        return Fail(said.Text, said.Place);
    }
    packed_ = std::move(result);
    return Done;
}

std::string WebSession::PackedWrapper() const {
    if (packed_.Members.empty()) return {};
    const std::string& first = packed_.Members.front();
    return first.substr(0, first.find('/'));
}

}  // namespace quillon
