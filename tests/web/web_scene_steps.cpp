// The desktop session's scene after pointer steps, for the browser tests to compare the
// page with: loads a skin as the window does, applies a set, replays the steps through the
// session and writes the scene as raw RGBA after a header "WIDTH HEIGHT\n".
//   web_scene_steps SKIN DEFINITIONS OUT.rgba [--mascot] [--set N] [down|move|up:X,Y[,B]]...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "session/SettingsLocation.h"
#include "session/SkinSession.h"
#include "text/MonoTextRenderer.h"

namespace {

using namespace quillon;

bool Step(SkinSession& session, const std::string& step, bool& leftHeld) {
    const std::size_t colon = step.find(':');
    if (colon == std::string::npos) return false;
    const std::string kind = step.substr(0, colon);
    int x = 0, y = 0, button = 0;
    if (std::sscanf(step.c_str() + colon + 1, "%d,%d,%d", &x, &y, &button) < 2) return false;
    const bool right = button == 2;
    if (kind == "down") {
        if (!right) leftHeld = true;
        session.PointerDown(x, y, right);
    } else if (kind == "move") {
        session.PointerMove(x, y, leftHeld);
    } else if (kind == "up") {
        if (!right) leftHeld = false;
        session.PointerUp(x, y, right);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: web_scene_steps SKIN DEFINITIONS OUT.rgba [--mascot] [--set N] "
                     "[STEP]...\n";
        return 64;
    }
    MonoTextRenderer text;
    SkinSession session(SessionPaths{"/", argv[2], "/nonexistent/quillon.ini"}, text);
    session.SetSkinFolder(argv[1]);
    if (session.Load().Result != LoadResult::Outcome::Loaded) {
        std::cerr << "web_scene_steps: the skin does not load\n";
        return 2;
    }
    session.SetSceneSize(DefaultSceneWidth, DefaultSceneHeight);
    int set = 9;
    bool leftHeld = false;
    int i = 4;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--mascot") {
            session.SetMascot(true);
        } else if (a == "--set" && i + 1 < argc) {
            set = std::atoi(argv[++i]);
        } else {
            break;
        }
    }
    session.ApplySet(set);
    for (; i < argc; ++i) {
        if (!Step(session, argv[i], leftHeld)) {
            std::cerr << "web_scene_steps: not a step: " << argv[i] << '\n';
            return 64;
        }
    }
    const Bitmap& scene = session.Scene();
    std::ofstream out(argv[3], std::ios::binary);
    out << scene.Width() << ' ' << scene.Height() << '\n';
    for (int y = 0; y < scene.Height(); ++y) {
        for (int x = 0; x < scene.Width(); ++x) {
            const Pixel p = scene.Row(y)[x];
            const char rgba[4] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8),
                                  static_cast<char>(p), static_cast<char>(255)};
            out.write(rgba, 4);
        }
    }
    return out ? 0 : 1;
}
