// The page's one door into the core: a handful of C calls over one skin session. The page
// writes the skin's files into the module's file system and calls these; it never sees the
// core's types. Texts come back as UTF-8, lists as JSON.
#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "definition/Messages.h"
#include "layout/LayoutSets.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/LineList.h"
#include "platform/NameList.h"
#include "platform/Paths.h"
#include "platform/TextEscape.h"
#include "scene/Magnifier.h"
#include "scene/SceneMath.h"
#include "session/FindingText.h"
#include "session/FolderLoad.h"
#include "session/LanguageFile.h"
#include "session/LanguageTexts.h"
#include "session/LoadReads.h"
#include "session/PageLimits.h"
#include "session/ProgramFiles.h"
#include "session/SettingsLocation.h"
#include "session/Shipping.h"
#include "session/SkinPack.h"
#include "session/SkinSession.h"
#include "session/SourceLine.h"
#include "text/MonoTextRenderer.h"
#include "web/PagePieces.h"

namespace quillon {
namespace {

// What a call that can fail came to; the page shows Message() for anything but Done, and
// asks the question of Message() for Ask.
enum Outcome { Done = 0, Failed = 1, Ask = 2 };

std::string Utf8(const AnsiString& text) { return Cp932ToUtf8(text); }

class WebSession {
public:
    // The language file, read again whenever the page opens one (it may be the skin's).
    void ReadLanguages(const std::string& path) {
        content_ = LanguageFileContent{};
        try {
            content_ = ReadLanguageLines(LoadLines(path, TextEncoding::Definition));
        } catch (const FileReadError&) {
            // No language file: the designed texts serve, as in the window.
        }
        SetLanguage(language_);
    }

    void SetLanguage(const std::string& name) {
        language_ = name;
        texts_ = Messages::Designed();
        const AnsiString wanted = Utf8ToCp932(name);
        for (const AnsiString& known : content_.Names) {
            if (known == wanted) texts_ = LanguageMessages(content_.Table, wanted, texts_);
        }
    }

    std::string Languages() const {
        std::string out = "[";
        for (std::size_t i = 0; i < content_.Names.size(); ++i) {
            out += (i ? "," : "") + JsonString(Utf8(content_.Names[i]));
        }
        return out + "]";
    }

    // The texts the page shows in the current language, by name, as captions; empty where
    // the file has none (the page keeps its own words then). The report's columns come as
    // a list.
    std::string Texts() const {
        const AnsiString name = Utf8ToCp932(language_);
        const auto entry = [&](int number) {
            return Utf8(LanguageText(content_.Table, name, number));
        };
        std::string out = "{";
        for (const PageText& t : PageTexts()) {
            out += (out.size() > 1 ? ",\"" : "\"") + std::string(t.Name) + "\":";
            if (t.Count == 1) {
                out += JsonString(WithoutAccelerator(entry(t.Entry)));
                continue;
            }
            out += "[";
            for (int i = 0; i < t.Count; ++i) {
                out += (i ? "," : "") + JsonString(WithoutAccelerator(entry(t.Entry + i)));
            }
            out += "]";
        }
        return out +
               ",\"ReportColumns\":" + JsonColumns(entry(EntryNumber(MoreText::ReportColumns))) +
               "}";
    }

    // skinDir: the page's copy of a folder, or an archive the page wrote (ARCHIVE or
    // ARCHIVE::FOLDER).
    int Open(const std::string& skinDir, const std::string& definitions,
             const std::string& settings) {
        archiveSkins_.clear();
        session_.reset();
        session_ =
            std::make_unique<SkinSession>(SessionPaths{"/quillon/", definitions, settings}, text_);
        session_->SetEvents(&changed_);
        // The first scene is drawn without the record of where its pixels came from, which
        // doubles what a drawing writes; KeepSources starts it once the scene shows.
        session_->SetProvenance(false);
        // A file given is named as the user knows it, whatever the load makes of it.
        const bool file = IsFilePlace(skinDir);
        const std::string place = file ? InItsFolder(skinDir) : skinDir;
        const FolderLoadProblem problem = LoadSkinFolder(*session_, place);
        ::chdir("/");
        if (problem.What == FolderLoadProblem::Kind::None) return Done;
        if (problem.What == FolderLoadProblem::Kind::Archive &&
            problem.Archive.What == ArchiveProblem::Kind::SeveralSkins) {
            archiveSkins_ = problem.Archive.Skins;
        }
        const FolderLoadMessage said =
            DescribeFolderLoadProblem(problem, texts_, place, session_->Paths().Definitions);
        // A folder is the page's own copy, whose path means nothing to the user.
        return Fail(said.Text, said.Place == place && !file ? std::string() : said.Place);
    }

    SkinSession* Session() { return session_.get(); }

    // The skin folders of the archive the last open found several skins in, to choose from.
    std::string ArchiveSkins() const {
        std::string out = "[";
        for (std::size_t i = 0; i < archiveSkins_.size(); ++i) {
            out += (i ? "," : "") + JsonString(archiveSkins_[i]);
        }
        return out + "]";
    }

    // The clean archive of the skin shown, as the command line packs it; with findings only
    // when forced, the page having asked first as the window does. wrapper: the name of the
    // folder the page was given, which its copy in the module does not keep; empty for the
    // session's own.
    int Pack(const std::string& wrapper, bool force) {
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
    const PackResult& Packed() const { return packed_; }
    // The wrapper folder the archive holds its files in.
    std::string PackedWrapper() const {
        if (packed_.Members.empty()) return {};
        const std::string& first = packed_.Members.front();
        return first.substr(0, first.find('/'));
    }

    // The names of the folder the page is about to open, each ended by a NUL byte: first
    // room for them, which the page fills, then the folder they lie in.
    char* NameRoom(std::size_t size) {
        try {
            pendingNames_.assign(size, 0);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return pendingNames_.data();
    }
    void SetNames(const std::string& folder) {
        names_.Set(folder, pendingNames_);
        pendingNames_ = {};
    }

    // The given file that a file name in the folder itself finds, as the load finds its
    // definitions there; -1 for none.
    int FolderFile(const std::string& name) const {
        CaseInsensitiveLookup lookup = names_.Lookup();
        return names_.Find(lookup, names_.Folder() + "/" + name);
    }

    // Which of the given files a load of the folder with these definitions reads, and
    // which it only looks for: {"read": [...], "looked": [...]}, indices of the names.
    // Definitions that cannot be read name no file; opening says why.
    std::string FilesRead(const std::string& definitions) {
        std::vector<int> read, looked;
        try {
            SkinSession plan(SessionPaths{"/quillon/", definitions, {}}, text_);
            plan.SetSkinFolder(names_.Folder());
            if (plan.ReadDefinitionsFile().Result == DefinitionReadResult::Outcome::Ok) {
                CaseInsensitiveLookup lookup = names_.Lookup();
                const LoadReads reads = FilesALoadReads(plan.Model(), lookup);
                for (const std::string& path : reads.Read)
                    read.push_back(names_.Find(lookup, path));
                for (const std::string& path : reads.Looked) {
                    looked.push_back(names_.Find(lookup, path));
                }
                // Files not to hand out are findings by their names alone.
                const std::vector<std::string>& paths = names_.Paths();
                for (std::size_t i = 0; i < paths.size(); ++i) {
                    const std::string inside = paths[i].substr(names_.Folder().size() + 1);
                    if (ShippingFaultOf(inside)) looked.push_back(static_cast<int>(i));
                }
            }
        } catch (const FileReadError&) {
            // Opening says so.
        }
        std::erase(read, -1);
        std::erase(looked, -1);
        return "{\"read\":" + JsonIndices(read) + ",\"looked\":" + JsonIndices(looked) + "}";
    }

    // What the page left out of a folder, one line each, in the current language.
    std::string LeftOut(int unread, int deep, int many) const {
        std::string out;
        const auto line = [&](int count, MoreText text, std::uint64_t limit) {
            if (count <= 0) return;
            out +=
                (out.empty() ? "" : "\n") +
                Utf8(FillPlaceholders(texts_[text], std::to_string(count), std::to_string(limit)));
        };
        line(unread, MoreText::UnreadFilesLeftOut, 0);
        line(deep, MoreText::DeepFilesLeftOut, PageMaxDepth);
        line(many, MoreText::ManyFilesLeftOut, PageMaxFiles);
        return out;
    }
    std::string NameUnheldText() const { return Utf8(texts_[MoreText::NameUnheld]); }

    // The page gives the fonts of text parts as a skin needs them, each as its bytes under
    // its file name: first room for them, which the page fills, then the name.
    std::uint8_t* FontRoom(std::size_t size) {
        try {
            pendingFont_.assign(size, 0);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return pendingFont_.data();
    }
    void SetFont(const std::string& name) {
        fonts_[name] = std::make_shared<const std::vector<unsigned char>>(std::move(pendingFont_));
        pendingFont_ = {};
    }
    void UseFonts() {
        FontLibrary library;
        for (const auto& [name, bytes] : fonts_) library.AddBytes(bytes, name);
        text_.SetFonts(std::move(library));
    }

    // Whether the loaded skin has a text part with words to draw: a skin without one needs
    // no font read.
    bool DrawsText() const {
        if (!session_) return false;
        const std::vector<StrFontData>& styles = session_->Model().StrFonts;
        return std::any_of(styles.begin(), styles.end(),
                           [](const StrFontData& style) { return !style.Text.empty(); });
    }

    // The font files the loaded skin's text parts are drawn with.
    std::string FontsUsed() {
        if (!session_) return "[]";
        std::string out = "[";
        for (const auto& [name, glyphs] : text_.GlyphsOf(session_->Model().StrFonts)) {
            out += (out.size() > 1 ? "," : "") + JsonString(name);
        }
        return out + "]";
    }

    // Places the windows from set s and draws the scene, as choosing the set does.
    int ApplySet(int s) {
        if (!Loaded()) return Failed;
        session_->ApplySet(s);
        return DrawOutcome();
    }

    // Keeps the record of where scene pixels came from, for the zoom line: the scene is
    // drawn once more with it, to the same pixels, so nothing needs showing again.
    void KeepSources() {
        if (!Loaded() || session_->ProvenanceOn()) return;
        session_->SetProvenance(true);
        const Rect shown = changed_.Area;
        session_->RedrawAllWindows();
        changed_.Area = shown;
    }

    int ShowWindow(int w, bool visible) {
        if (!Loaded()) return Failed;
        session_->ShowWindow(w, visible);
        return DrawOutcome();
    }

    int SetBackdrop(const std::string& path) {
        if (!session_) return Failed;
        if (const std::string why = session_->SetBackdropFile(path); !why.empty()) {
            return Fail(texts_[MoreText::BackdropUnreadable], why);
        }
        return Done;
    }

    void Pointer(int kind, int x, int y, int button) {
        if (!Loaded()) return;
        const bool right = button == 2;
        switch (kind) {
            case 0:
                if (!right) leftHeld_ = true;
                session_->PointerDown(x, y, right);
                break;
            case 1:
                session_->PointerMove(x, y, leftHeld_);
                break;
            case 3:
                // The pointer left the scene: a lit button shows its normal picture again.
                session_->PointerLeft();
                break;
            default:
                if (!right) leftHeld_ = false;
                session_->PointerUp(x, y, right);
                break;
        }
    }

    // The scene as RGBA bytes, whole or only the part changed since the last copy.
    const std::uint8_t* SceneRgba(bool changedOnly) {
        const Bitmap& scene = session_ ? session_->Scene() : empty_;
        const Rect whole{0, 0, scene.Width(), scene.Height()};
        const Rect area = changedOnly ? Intersect(changed_.Area, whole) : whole;
        changed_.Area = {};
        copied_ = area;
        rgba_.resize(static_cast<std::size_t>(area.Width()) * area.Height());
        PutRgba(rgba_.data(), scene, area);
        return reinterpret_cast<const std::uint8_t*>(rgba_.data());
    }

    // What the zoom window shows of the scene around (x, y) in a view of width by height at
    // the factor: the same source, kept inside the scene, and the same colour outside it.
    const MagnifierView& Magnify(int x, int y, int width, int height, int factor) {
        magnified_.SetSize(std::max(width, 0), std::max(height, 0));
        magnifier_ = quillon::Magnify(magnified_, Scene(), x, y, factor);
        magnifiedRgba_.resize(static_cast<std::size_t>(magnified_.Width()) * magnified_.Height());
        PutRgba(magnifiedRgba_.data(), magnified_, {0, 0, magnified_.Width(), magnified_.Height()});
        return magnifier_;
    }
    const std::uint32_t* MagnifiedRgba() const { return magnifiedRgba_.data(); }

    const Rect& Copied() const { return copied_; }
    const Bitmap& Scene() const { return session_ ? session_->Scene() : empty_; }

    std::string Findings() const {
        if (!session_) return "[]";
        const std::string definitions = session_->DefinitionsName();
        std::string out = "[";
        bool first = true;
        for (const Finding& f : session_->Findings()) {
            out += first ? "" : ",";
            first = false;
            const std::string kind = FindingKindLine(texts_, f.Problem);
            out += "{\"problem\":" + JsonString(FindingKindName(f.Problem)) +
                   ",\"kind\":" + JsonString(kind) + ",\"file\":" + JsonString(FindingFileName(f)) +
                   ",\"line\":" + std::to_string(f.Line) +
                   ",\"place\":" + JsonString(FindingPlace(f, definitions)) +
                   ",\"facts\":" + JsonString(FindingFacts(f)) +
                   ",\"message\":" + JsonString(Utf8(FindingMessage(f, texts_))) + "}";
        }
        return out + "]";
    }

    std::string Source(int x, int y) const {
        if (!session_) return {};
        const SkinSession& session = *session_;
        return SourceLine(
            session.SourceAt(x, y), texts_,
            [&](const std::string& file) { return session.ShownFile(file); },
            session.DefinitionsName());
    }

    // The View menu: one entry a window or separator, with its column break.
    std::string Windows() const {
        if (!session_) return "[]";
        std::string out = "[";
        bool first = true;
        const auto& windows = session_->Model().WindowList;
        for (const ShowMenuEntry& e : session_->ShowMenu()) {
            out += first ? "" : ",";
            first = false;
            const bool window = e.ItemKind == ShowMenuEntry::Kind::Window;
            const bool visible = window && e.Tag >= 0 &&
                                 static_cast<std::size_t>(e.Tag) < windows.size() &&
                                 windows[static_cast<std::size_t>(e.Tag)].Visible;
            out += "{\"name\":" + JsonString(Utf8(e.Caption)) +
                   ",\"window\":" + std::to_string(window ? e.Tag : -1) +
                   ",\"visible\":" + (visible ? "true" : "false") +
                   ",\"break\":" + std::to_string(static_cast<int>(e.ItemBreak)) + "}";
        }
        return out + "]";
    }

    const std::string& Message() const { return message_; }

private:
    bool Loaded() const { return session_ && session_->Model().SkinLoaded; }

    // Whether a place is a file the page wrote (an archive, ARCHIVE::FOLDER, or a file that
    // is neither), not the page's copy of a folder.
    static bool IsFilePlace(const std::string& place) {
        struct stat st {};
        return ::stat(place.substr(0, place.find("::")).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }

    // A file is opened from its own folder by its name, so that what is said of it and of its
    // members names it as the user knows it (MySkin.zip:parts/seal.bmp), not by where the
    // page put it.
    static std::string InItsFolder(const std::string& place) {
        const std::size_t pair = place.find("::");
        const std::string file = place.substr(0, pair);
        const std::size_t slash = file.find_last_of('/');
        if (slash == std::string::npos) return place;
        if (::chdir(slash == 0 ? "/" : file.substr(0, slash).c_str()) != 0) return place;
        return place.substr(slash + 1);
    }

    // A part no drawing knows: said with its window and definition line, as the command
    // line says it.
    int DrawOutcome() {
        if (session_->DrawErrors().empty()) return Done;
        const DrawError& error = session_->DrawErrors().front();
        return Fail(UnknownModeMessage(texts_),
                    UndrawablePlace(texts_, error, session_->DefinitionsName()));
    }

    int Fail(const AnsiString& text, const std::string& detail = {}) {
        message_ = Utf8(text);
        if (!detail.empty()) message_ += "\n" + detail;
        return Failed;
    }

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
EMSCRIPTEN_KEEPALIVE void QuillonKeepSources() { Web().KeepSources(); }
EMSCRIPTEN_KEEPALIVE int QuillonShowWindow(int window, int visible) {
    return Web().ShowWindow(window, visible != 0);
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
