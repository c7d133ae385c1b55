#pragma once
// quillon --gallery: a static site of many skins, each skin's page made by the export of
// --web, found on an index page by name and by facets taken from the skins themselves; and
// --gallery-merge, which joins the sites of its shards.
#include <iosfwd>
#include <string>

#include "cli/CommandLine.h"

namespace quillon {

class Bitmap;

// Each of the skins given (a folder holding no skin of its own gives those inside it) built
// into the site by -j workers: a failed skin is listed with its message and the run goes
// on (1 at the end). Returns the exit status.
int RunGallery(const CommandLine& command, const std::string& executablePath, std::ostream& err);
int RunGalleryMerge(const CommandLine& command, const std::string& executablePath,
                    std::ostream& err);

// The thumbnail of a scene: half its size, each pixel the mean of a square of four (the last
// row or column of an odd size is its own neighbour).
Bitmap HalfScene(const Bitmap& scene);

}  // namespace quillon
