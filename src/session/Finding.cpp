#include "session/Finding.h"

#include "platform/CodePage.h"
#include "platform/FileLine.h"

namespace quillon {

std::string FindingPlace(const Finding& finding, const std::string& definitionsName) {
    return finding.Line > 0 ? FileLine(definitionsName, finding.Line) : std::string();
}

std::string FindingFacts(const Finding& f) {
    std::string facts;
    switch (f.Problem) {
        case Finding::Kind::Depth: facts = "bpp=" + std::to_string(f.Bpp); break;
        case Finding::Kind::Size:
            facts = "actual=" + std::to_string(f.Width) + 'x' + std::to_string(f.Height) +
                    " expected=" + std::to_string(f.File.Width) + 'x' +
                    std::to_string(f.File.Height);
            break;
        case Finding::Kind::Unreadable:
            facts = "expected=" + std::to_string(f.File.Width) + 'x' +
                    std::to_string(f.File.Height) + " reason=" + LoadFailureText(f.Reason);
            break;
        case Finding::Kind::Stray:
        case Finding::Kind::Unused: facts = "path=" + f.Path; break;
        case Finding::Kind::Damaged:
            facts = "actual=" + std::to_string(f.Width) + 'x' + std::to_string(f.Height);
            break;
        case Finding::Kind::Clipped:
            facts = "window=" + Cp932ToUtf8(f.Window) + " left=" + std::to_string(f.ClipLeft) +
                    " top=" + std::to_string(f.ClipTop) + " right=" +
                    std::to_string(f.ClipRight) + " bottom=" + std::to_string(f.ClipBottom);
            break;
        case Finding::Kind::ShortLine: {
            facts = "window=" + Cp932ToUtf8(f.Window) + " missing=";
            for (std::size_t i = 0; i < f.Missing.size(); ++i) {
                facts += (i ? "," : "") + f.Missing[i];
            }
            break;
        }
    }
    return facts;
}

}  // namespace quillon
