// A definition file from arbitrary bytes: decoded as the program decodes setting.txt, split
// into lines and read into a model. A reading that succeeds makes its window bitmaps, and a
// small enough one is drawn by the compositor without any picture loaded.
#include <cstdlib>
#include <string_view>

#include "FakeScene.h"
#include "FuzzLimits.h"
#include "definition/DefinitionReader.h"
#include "definition/Messages.h"
#include "platform/CodePage.h"
#include "platform/LineList.h"

using namespace quillon;

namespace {

// Holds a refused reading to its promises. ColorChipIndex has to be -1 afterwards, and for a
// LineError the index must name one of the lines given in, with RawLine an exact copy of that
// line.
void CheckFailedReading(const DefinitionReadResult& result, const std::vector<AnsiString>& lines,
                        const SkinModel& model) {
    if (model.ColorChipIndex != -1) std::abort();
    if (result.Result == DefinitionReadResult::Outcome::LineError) {
        if (result.LineIndex < 0 || static_cast<std::size_t>(result.LineIndex) >= lines.size() ||
            result.RawLine != lines[static_cast<std::size_t>(result.LineIndex)]) {
            std::abort();
        }
    }
    // Each failing outcome needs some text, not just LineError.
    if (DefinitionErrorMessage(result, Messages::Designed()).empty()) std::abort();
}

// The windows' pixels, every size within the reader's bounds.
std::uint64_t CheckedWindowPixels(const SkinModel& model) {
    // The range check comes before the casts: a negative side turned into 64 unsigned bits would
    // become a huge number and spoil the total.
    std::uint64_t total = 0;
    for (const vWindow& w : model.WindowList) {
        if (w.Width < 0 || w.Height < 0 || w.Width > MaxWindowSide || w.Height > MaxWindowSide) {
            std::abort();
        }
        total += static_cast<std::uint64_t>(w.Width) * static_cast<std::uint64_t>(w.Height);
    }
    return total;
}

// Places the windows from layout set 9 and draws them. The reader must have put an entry there for
// each window it listed, so a name that is not found is a failure.
void Compose(SkinModel& model) {
    for (vWindow& w : model.WindowList) {
        const auto it = model.LayoutSets[9].find(w.Name);
        if (it == model.LayoutSets[9].end()) std::abort();
        w.Left = it->second.Left;
        w.Top = it->second.Top;
        w.Visible = it->second.Visible;
    }
    Bitmap scene(64, 48, 0x123456);
    model.Backdrop = std::make_unique<Bitmap>(64, 48, 0x123456);
    Bitmap layer;
    fuzz::CheckingHost host(scene, true);
    fuzz::SquareText text;
    Provenance sources;
    Compositor compositor(model, scene, layer, sources, host, text);
    compositor.RedrawAllWindows();
    // Single draws stop after four windows, which bounds the time one input can take. Part 0 is
    // asked for without looking whether the window has parts.
    for (std::size_t w = 0; w < model.WindowList.size() && w < 4; ++w) {
        compositor.DrawWindow(static_cast<int>(w), 0, false, StateHover);
        compositor.DrawWindow(static_cast<int>(w), AllParts, true, StateNormal);
    }
    // Drawing may change the scene's pixels but not its size.
    if (scene.Width() != 64 || scene.Height() != 48) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<AnsiString> lines = SplitLines(DefinitionTextToCp932(bytes));
    SkinModel model;
    std::vector<ShowMenuEntry> menu;
    const DefinitionReadResult result = ReadDefinitionLines(lines, model, menu);
    if (result.Result != DefinitionReadResult::Outcome::Ok) {
        CheckFailedReading(result, lines, model);
        return 0;
    }
    for (const ShowMenuEntry& entry : menu) {
        // Tag is checked as a window index for entries of kind Window alone.
        if (entry.ItemKind == ShowMenuEntry::Kind::Window &&
            (entry.Tag < 0 || static_cast<std::size_t>(entry.Tag) >= model.WindowList.size())) {
            std::abort();
        }
    }
    // Sizes are checked and added up before anything is allocated. The total covers all windows
    // together, so many middling windows are held back just as one huge window is.
    const std::uint64_t pixels = CheckedWindowPixels(model);
    if (pixels <= fuzz::MaxFuzzWindowPixels) {
        CreateWindowBitmaps(model);
        if (model.WindowBitmaps.size() != model.WindowList.size()) std::abort();
        if (pixels <= fuzz::MaxFuzzDrawnPixels) Compose(model);
    }
    return 0;
}
