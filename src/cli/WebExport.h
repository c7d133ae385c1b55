#pragma once
// quillon --web: the page with one skin in a folder that opens from any static host and
// from file://.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/ExportCarry.h"

namespace quillon {

class MonoTextRenderer;
class ComposedSkin;

// What a site of many pages asks of the export beside the command.
struct WebExportShared {
    // The page's scripts, module and whole fonts, stored once for the site: their folder as
    // the page's address reaches it ("../../assets/"). Empty: the page carries its own.
    std::string Assets;
    // Sees the composed skin and the files its page gets before anything is written; false
    // writes nothing, and the export ends with ExitOk.
    std::function<bool(ComposedSkin&, const std::vector<page_export::Carried>&)> Composed;
    // The address the page will be served from, when Composed has set it: a site's page
    // is found by its skin's hash.
    const std::string* PageUrl = nullptr;
    // Each page is put on the disk before it takes its place; a site does it once for all.
    bool Sync = true;
};

// Checks the skin as --render does (writing its scene as scene.png into the folder), then
// writes the page, the skin's files, a manifest and skin.js, which carries the skin to the
// page with the glyphs of its text parts. Returns the exit status.
int RunWeb(const CommandLine& command, const std::string& executablePath, MonoTextRenderer& text,
           std::ostream& err, const WebExportShared* site = nullptr);

}  // namespace quillon
