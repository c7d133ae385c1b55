// The desktop session's scene after pointer steps, for the browser tests to compare the
// page with: loads a skin as the window does, applies a set, replays the steps through the
// session and writes the scene as raw RGBA after a header "WIDTH HEIGHT\n"; with --magnify,
// what the zoom window shows of that scene instead: a view of W by H at the factor around
// (X, Y).
//   web_scene_steps SKIN DEFINITIONS OUT.rgba [--mascot] [--set N] [--size WxH]
//                   [--magnify X,Y,W,H,F] [down|move|up:X,Y[,B]]...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "scene/Magnifier.h"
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
    int width = DefaultSceneWidth, height = DefaultSceneHeight;
    int set = 9;
    bool leftHeld = false;
    int zoom[5] = {};
    bool magnify = false;
    bool mascot = false;
    int i = 4;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--mascot") {
            mascot = true;
        } else if (a == "--set" && i + 1 < argc) {
            set = std::atoi(argv[++i]);
        } else if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 1 || height < 1) {
                std::cerr << "web_scene_steps: --size takes WIDTHxHEIGHT\n";
                return 64;
            }
        } else if (a == "--magnify" && i + 1 < argc) {
            magnify = std::sscanf(argv[++i], "%d,%d,%d,%d,%d", &zoom[0], &zoom[1], &zoom[2],
                                  &zoom[3], &zoom[4]) == 5;
            if (!magnify || zoom[2] <= 0 || zoom[3] <= 0) {
                std::cerr << "web_scene_steps: --magnify takes X,Y,W,H,FACTOR\n";
                return 64;
            }
        } else {
            break;
        }
    }
    session.SetSceneSize(width, height);
    if (mascot) session.SetMascot(true);
    session.ApplySet(set);
    for (; i < argc; ++i) {
        if (!Step(session, argv[i], leftHeld)) {
            std::cerr << "web_scene_steps: not a step: " << argv[i] << '\n';
            return 64;
        }
    }
    Bitmap view;
    if (magnify) {
        view.SetSize(zoom[2], zoom[3]);
        Magnify(view, session.Scene(), zoom[0], zoom[1], zoom[4]);
    }
    const Bitmap& scene = magnify ? view : session.Scene();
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
