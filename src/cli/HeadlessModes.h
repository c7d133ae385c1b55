#pragma once
// The modes without window: a second, small front end over the skin session. Each reports
// on the given streams and returns the exit status.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "platform/PngFile.h"
#include "platform/TextEscape.h"
#include "session/Finding.h"

namespace quillon {

class Bitmap;
class SkinSession;
class TextRenderer;
class MonoTextRenderer;
struct Messages;

// Composes the scene and writes it as PNG; text parts are drawn with `text`.
int RunRender(const CommandLine& command, const std::string& executablePath, TextRenderer& text,
              std::ostream& err);
// Composes the scene as RunRender does and prints where one of its pixels came from.
int RunInspect(const CommandLine& command, const std::string& executablePath, TextRenderer& text,
               std::ostream& out, std::ostream& err);
int RunCheck(const CommandLine& command, const std::string& executablePath, std::ostream& out,
             std::ostream& err);
// Draws every button of the skin in its three states on one sheet and writes it as PNG.
int RunSheet(const CommandLine& command, const std::string& executablePath, MonoTextRenderer& text,
             std::ostream& err);

// One skin composed as --render composes it, for a mode that goes on with its scene.
class ComposedSkin {
public:
    ComposedSkin(const CommandLine& command, const std::string& executablePath, TextRenderer& text,
                 std::ostream& err);
    ~ComposedSkin();
    // The messages of the command's language alone, for what is said before the skin is
    // composed: ExitOk, or the status of what failed, said on err.
    int LoadTexts();
    // Loads the skin as --check does, without composing a scene: ExitOk, or the status of
    // what failed, said on err.
    int Load();
    // ExitOk, or the status of what failed, said on err.
    int Compose();
    // Writes the scene as PNG as --render does; ExitOk, or the status of the failure said.
    int WriteScene(const std::string& path);
    SkinSession& Session();
    // The messages of the command's language, once LoadTexts or Compose has begun.
    const Messages& Texts() const;
    // One line on err, escaped.
    void Say(const std::string& text, const std::string& place = {});

private:
    struct Run;
    CommandLine command_;
    std::unique_ptr<Run> run_;
};

// One line of a message on err: "quillon: ", the text (its lines joined) and the place,
// with every control character escaped.
void SayLine(std::ostream& err, std::string line, const std::string& place = {});

// The findings as --check prints them: one line each, its fields escaped.
void PrintFindingLines(const std::vector<Finding>& findings, const std::string& definitions,
                       std::ostream& out);

// Writes a picture as PNG, replacing an existing file only by a complete one; says why
// it could not in why.
bool WritePng(const Bitmap& picture, const std::string& path, std::string& why,
              PngPacking packing = PngPacking::Fast);

}  // namespace quillon
