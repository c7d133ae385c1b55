#pragma once
// The page's one skin session, which the module's C calls (WebCalls.cpp) reach: it holds the
// skin the page opened, the language its texts are in, and what the page asked for last.
// Texts come back as UTF-8, lists as JSON.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "definition/Messages.h"
#include "platform/AnsiString.h"
#include "platform/Bitmap.h"
#include "platform/CodePage.h"
#include "scene/Magnifier.h"
#include "session/LanguageFile.h"
#include "session/LanguageTexts.h"
#include "session/SkinPack.h"
#include "session/SkinSession.h"
#include "text/MonoTextRenderer.h"
#include "web/PagePieces.h"

namespace quillon {

class WebSession {
public:
    // What a call that can fail came to; the page shows Message() for anything but Done, and
    // asks the question of Message() for Ask.
    enum Outcome { Done = 0, Failed = 1, Ask = 2 };

    // The language file, read again whenever the page opens one (it may be the skin's).
    void ReadLanguages(const std::string& path);
    void SetLanguage(const std::string& name);
    std::string Languages() const;
    // The texts the page shows in the current language, by name, as captions; empty where
    // the file has none (the page keeps its own words then). The report's columns come as
    // a list.
    std::string Texts() const;

    // skinDir: the page's copy of a folder, or an archive the page wrote (ARCHIVE or
    // ARCHIVE::FOLDER).
    int Open(const std::string& skinDir, const std::string& definitions,
             const std::string& settings);
    SkinSession* Session() { return session_.get(); }

    // The skin folders of the archive the last open found several skins in, to choose from.
    std::string ArchiveSkins() const;
    // The clean archive of the skin shown, as the command line packs it; with findings only
    // when forced, the page having asked first as the window does. wrapper: the name of the
    // folder the page was given, which its copy in the module does not keep; empty for the
    // session's own.
    int Pack(const std::string& wrapper, bool force);
    const PackResult& Packed() const { return packed_; }
    // The wrapper folder the archive holds its files in.
    std::string PackedWrapper() const;

    // The names of the folder the page is about to open, each ended by a NUL byte: first
    // room for them, which the page fills, then the folder they lie in.
    char* NameRoom(std::size_t size);
    void SetNames(const std::string& folder);
    // The given file that a file name in the folder itself finds, as the load finds its
    // definitions there; -1 for none.
    int FolderFile(const std::string& name) const;
    // Which of the given files a load of the folder with these definitions reads, and
    // which it only looks for: {"read": [...], "looked": [...]}, indices of the names.
    // Definitions that cannot be read name no file; opening says why.
    std::string FilesRead(const std::string& definitions);
    // What the page left out of a folder, one line each, in the current language.
    std::string LeftOut(int unread, int deep, int many) const;
    std::string NameUnheldText() const { return Utf8(texts_[MoreText::NameUnheld]); }

    // The page gives the fonts of text parts as a skin needs them, each as its bytes under
    // its file name: first room for them, which the page fills, then the name.
    std::uint8_t* FontRoom(std::size_t size);
    void SetFont(const std::string& name);
    void UseFonts();
    // Whether the loaded skin has a text part with words to draw: a skin without one needs
    // no font read.
    bool DrawsText() const;
    // The font files the loaded skin's text parts are drawn with.
    std::string FontsUsed();

    // Reads the skin again in place after its files changed, as the window's Follow changes
    // does: changed lists the paths in the page's copy that changed, one a line (everything
    // is looked at when it is empty); windows the user moved keep their places and the
    // others take theirs from set s. What it came to, as JSON: {"outcome": "reloaded",
    // "picture" (a picture caught unreadable, to be tried again), "definitions" or "chip";
    // "message": what is wrong, with its definition line; "definitionsRead", "decoded",
    // "redrawn"}. A failure leaves the last good scene.
    std::string Reload(const std::string& changed, int s);

    // Places the windows from set s and draws the scene, as choosing the set does.
    int ApplySet(int s);
    // Keeps the record of where scene pixels came from, for the zoom line: the scene is
    // drawn once more with it, to the same pixels, so nothing needs showing again.
    void KeepSources();
    int ShowWindow(int w, bool visible);
    int PlaceWindow(int w, int left, int top);
    int SetBackdrop(const std::string& path);
    void Pointer(int kind, int x, int y, int button);

    // The scene as RGBA bytes, whole or only the part changed since the last copy.
    const std::uint8_t* SceneRgba(bool changedOnly);
    // What the zoom window shows of the scene around (x, y) in a view of width by height at
    // the factor: the same source, kept inside the scene, and the same colour outside it.
    const MagnifierView& Magnify(int x, int y, int width, int height, int factor);
    const std::uint32_t* MagnifiedRgba() const { return magnifiedRgba_.data(); }
    const Rect& Copied() const { return copied_; }
    const Bitmap& Scene() const { return session_ ? session_->Scene() : empty_; }

    std::string Findings() const;
    std::string Source(int x, int y) const;
    // The View menu: one entry a window or separator, with its column break.
    std::string Windows() const;
    const std::string& Message() const { return message_; }

private:
    static std::string Utf8(const AnsiString& text) { return Cp932ToUtf8(text); }
    bool Loaded() const { return session_ && session_->Model().SkinLoaded; }
    // Whether a place is a file the page wrote (an archive, ARCHIVE::FOLDER, or a file that
    // is neither), not the page's copy of a folder.
    static bool IsFilePlace(const std::string& place);
    // A file is opened from its own folder by its name, so that what is said of it and of its
    // members names it as the user knows it (MySkin.zip:parts/seal.bmp), not by where the
    // page put it.
    static std::string InItsFolder(const std::string& place);
    // A part no drawing knows: said with its window and definition line, as the command
    // line says it.
    int DrawOutcome();
    int Fail(const AnsiString& text, const std::string& detail = {});

    GivenNames names_;
    std::vector<char> pendingNames_;
    std::map<std::string, std::shared_ptr<const std::vector<unsigned char>>> fonts_;
    std::vector<unsigned char> pendingFont_;
    MonoTextRenderer text_{FontLibrary()};
    ChangedArea changed_;
    std::unique_ptr<SkinSession> session_;
    LanguageFileContent content_;
    std::string language_ = DefaultLanguage;
    Messages texts_ = Messages::Designed();
    std::string message_;
    std::vector<std::string> archiveSkins_;
    PackResult packed_;
    bool leftHeld_ = false;
    Bitmap empty_;
    std::vector<std::uint32_t> rgba_;
    Rect copied_;
    MagnifierView magnifier_;
    Bitmap magnified_;
    std::vector<std::uint32_t> magnifiedRgba_;
};

}  // namespace quillon
