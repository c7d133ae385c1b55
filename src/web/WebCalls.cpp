// The module's C calls, which the page makes through its cwrap: each reaches the one session.
// Texts come back as UTF-8, lists as JSON.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "web/PagePieces.h"
#include "web/WebSession.h"

namespace quillon {
namespace {

WebSession& Web() {
    static WebSession web;
    return web;
}

// The strings handed to the page live until the next call that returns one.
const char* Hand(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

}  // namespace
}  // namespace quillon

using quillon::Web;

extern "C" {

EMSCRIPTEN_KEEPALIVE void QuillonReadLanguages(const char* path) { Web().ReadLanguages(path); }
EMSCRIPTEN_KEEPALIVE void QuillonSetLanguage(const char* name) { Web().SetLanguage(name); }
EMSCRIPTEN_KEEPALIVE const char* QuillonLanguages() { return quillon::Hand(Web().Languages()); }
EMSCRIPTEN_KEEPALIVE const char* QuillonTexts() { return quillon::Hand(Web().Texts()); }

EMSCRIPTEN_KEEPALIVE const char* QuillonFacts() { return quillon::Hand(quillon::PageFacts()); }
EMSCRIPTEN_KEEPALIVE const char* QuillonDroppedKind(const char* name) {
    return quillon::Hand(quillon::DroppedKind(name));
}
EMSCRIPTEN_KEEPALIVE char* QuillonNameRoom(int size) {
    return size > 0 ? Web().NameRoom(static_cast<std::size_t>(size)) : nullptr;
}
EMSCRIPTEN_KEEPALIVE void QuillonSetNames(const char* folder) { Web().SetNames(folder); }
EMSCRIPTEN_KEEPALIVE int QuillonFolderFile(const char* name) { return Web().FolderFile(name); }
EMSCRIPTEN_KEEPALIVE const char* QuillonFilesRead(const char* definitions) {
    return quillon::Hand(Web().FilesRead(definitions));
}
EMSCRIPTEN_KEEPALIVE const char* QuillonLeftOut(int unread, int deep, int many) {
    return quillon::Hand(Web().LeftOut(unread, deep, many));
}
EMSCRIPTEN_KEEPALIVE const char* QuillonNameUnheld() {
    return quillon::Hand(Web().NameUnheldText());
}

EMSCRIPTEN_KEEPALIVE int QuillonOpen(const char* skinDir, const char* definitions,
                                     const char* settings) {
    return Web().Open(skinDir, definitions, settings);
}
EMSCRIPTEN_KEEPALIVE void QuillonSetSceneSize(int width, int height) {
    if (auto* s = Web().Session()) s->SetSceneSize(width, height);
}
EMSCRIPTEN_KEEPALIVE void QuillonSetMascot(int on) {
    if (auto* s = Web().Session()) s->SetMascot(on != 0);
}
EMSCRIPTEN_KEEPALIVE std::uint8_t* QuillonFontRoom(int size) {
    return size > 0 ? Web().FontRoom(static_cast<std::size_t>(size)) : nullptr;
}
EMSCRIPTEN_KEEPALIVE void QuillonSetFont(const char* name) { Web().SetFont(name); }
EMSCRIPTEN_KEEPALIVE void QuillonUseFonts() { Web().UseFonts(); }
EMSCRIPTEN_KEEPALIVE const char* QuillonFontsUsed() { return quillon::Hand(Web().FontsUsed()); }
EMSCRIPTEN_KEEPALIVE int QuillonDrawsText() { return Web().DrawsText() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int QuillonSetBackdrop(const char* path) { return Web().SetBackdrop(path); }
EMSCRIPTEN_KEEPALIVE int QuillonApplySet(int set) { return Web().ApplySet(set); }
EMSCRIPTEN_KEEPALIVE const char* QuillonReload(const char* changed, int set) {
    return quillon::Hand(Web().Reload(changed, set));
}
EMSCRIPTEN_KEEPALIVE void QuillonKeepSources() { Web().KeepSources(); }
EMSCRIPTEN_KEEPALIVE int QuillonShowWindow(int window, int visible) {
    return Web().ShowWindow(window, visible != 0);
}
EMSCRIPTEN_KEEPALIVE int QuillonPlaceWindow(int window, int left, int top) {
    return Web().PlaceWindow(window, left, top);
}
EMSCRIPTEN_KEEPALIVE void QuillonPointer(int kind, int x, int y, int button) {
    Web().Pointer(kind, x, y, button);
}

EMSCRIPTEN_KEEPALIVE int QuillonSceneWidth() { return Web().Scene().Width(); }
EMSCRIPTEN_KEEPALIVE int QuillonSceneHeight() { return Web().Scene().Height(); }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* QuillonSceneRgba(int changedOnly) {
    return Web().SceneRgba(changedOnly != 0);
}
// Left, top, right and bottom of the rectangle QuillonSceneRgba copied last.
EMSCRIPTEN_KEEPALIVE const int* QuillonCopiedRect() {
    static int rect[4];
    const quillon::Rect& r = Web().Copied();
    rect[0] = r.Left;
    rect[1] = r.Top;
    rect[2] = r.Right;
    rect[3] = r.Bottom;
    return rect;
}

// The magnifier's view around (x, y): the RGBA pixels of a view of width by height, after
// the view's left, top and factor, which say what part of the scene it shows.
EMSCRIPTEN_KEEPALIVE const int* QuillonMagnify(int x, int y, int width, int height, int factor) {
    static int view[4];
    const quillon::MagnifierView& v = Web().Magnify(x, y, width, height, factor);
    view[0] = v.Left;
    view[1] = v.Top;
    view[2] = v.Factor;
    view[3] = static_cast<int>(reinterpret_cast<std::uintptr_t>(Web().MagnifiedRgba()));
    return view;
}

EMSCRIPTEN_KEEPALIVE const char* QuillonFindings() { return quillon::Hand(Web().Findings()); }
EMSCRIPTEN_KEEPALIVE const char* QuillonSource(int x, int y) {
    return quillon::Hand(Web().Source(x, y));
}
EMSCRIPTEN_KEEPALIVE const char* QuillonWindows() { return quillon::Hand(Web().Windows()); }
EMSCRIPTEN_KEEPALIVE const char* QuillonMessage() { return Web().Message().c_str(); }

EMSCRIPTEN_KEEPALIVE const char* QuillonArchiveSkins() {
    return quillon::Hand(Web().ArchiveSkins());
}
EMSCRIPTEN_KEEPALIVE int QuillonPack(const char* wrapper, int force) {
    return Web().Pack(wrapper, force != 0);
}
// The archive QuillonPack made, kept until the next pack: its bytes, their count and the
// name of the folder that holds its files.
EMSCRIPTEN_KEEPALIVE const char* QuillonPacked() { return Web().Packed().Bytes.data(); }
EMSCRIPTEN_KEEPALIVE int QuillonPackedSize() {
    return static_cast<int>(Web().Packed().Bytes.size());
}
EMSCRIPTEN_KEEPALIVE const char* QuillonPackedWrapper() {
    return quillon::Hand(Web().PackedWrapper());
}

}  // extern "C"
