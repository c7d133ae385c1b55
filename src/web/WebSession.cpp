// The page's one door into the core: a handful of C calls (WebCalls.cpp) over one skin
// session. The page writes the skin's files into the module's file system and calls these; it
// never sees the core's types.
#include "web/WebSession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <utility>

#include "layout/LayoutSets.h"
#include "platform/AsciiCase.h"
#include "platform/Errors.h"
#include "platform/FileLine.h"
#include "platform/LineList.h"
#include "platform/NameList.h"
#include "platform/Paths.h"
#include "platform/TextEscape.h"
#include "scene/SceneMath.h"
#include "session/FindingText.h"
#include "session/FolderLoad.h"
#include "session/LoadReads.h"
#include "session/PageLimits.h"
#include "session/ProgramFiles.h"
#include "session/SettingsLocation.h"
#include "session/Shipping.h"
#include "session/SourceLine.h"

namespace quillon {

// The old content goes first, so a file that can't be read leaves no languages behind from the one
// before; the assignment in the try takes place only if both calls return.
void WebSession::ReadLanguages(const std::string& path) {
    content_ = LanguageFileContent{};
    try {
        content_ = ReadLanguageLines(LoadLines(path, TextEncoding::Definition));
    } catch (const FileReadError&) {
        // No language file: the designed texts serve, as in the window.
    }
    // texts_ still comes from the previous table, so the language in use is chosen again from the
    // new one.
    SetLanguage(language_);
}

// The name is kept even when the table doesn't have it, so a language chosen before its file is
// read takes effect once ReadLanguages calls this again. Until then the designed texts stand. The
// table holds names in CP932, hence the conversion before comparing.
void WebSession::SetLanguage(const std::string& name) {
    language_ = name;
    texts_ = Messages::Designed();
    const AnsiString wanted = Utf8ToCp932(name);
    for (const AnsiString& known : content_.Names) {
        if (known == wanted) texts_ = LanguageMessages(content_.Table, wanted, texts_);
    }
}

std::string WebSession::Languages() const {
    std::string out = "[";
    for (std::size_t i = 0; i < content_.Names.size(); ++i) {
        out += (i ? "," : "") + JsonString(Utf8(content_.Names[i]));
    }
    return out + "]";
}

// Labels are looked up in the table by entry number, not in texts_. An entry with Count 1 becomes
// a string and a run becomes a list: MagnifyItems, with Count 4, gives the four entries from its
// first number on.
std::string WebSession::Texts() const {
    const AnsiString name = Utf8ToCp932(language_);
    const auto entry = [&](int number) { return Utf8(LanguageText(content_.Table, name, number)); };
    std::string out = "{";
    for (const PageText& t : PageTexts()) {
        // A length above 1 means a member already follows the opening brace. The names are plain
        // identifiers from kPageTexts, so they need no escaping.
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
    return out + ",\"ReportColumns\":" + JsonColumns(entry(EntryNumber(MoreText::ReportColumns))) +
           "}";
}

// Returns Done, or Failed with the reason in message_. session_ stays set after a failed load, so
// a test for null doesn't tell whether a skin is shown; calls that need one ask Loaded().
int WebSession::Open(const std::string& skinDir, const std::string& definitions,
                     const std::string& settings) {
    archiveSkins_.clear();
    // Freed before the new session is made; otherwise both would be in memory until the
    // assignment.
    session_.reset();
    session_ =
        std::make_unique<SkinSession>(SessionPaths{"/quillon/", definitions, settings}, text_);
    // Connected before the load, so that what the load draws is counted in changed_ for the page's
    // next copy.
    session_->SetEvents(&changed_);
    // The first scene is drawn without the record of where its pixels came from, which
    // doubles what a drawing writes; KeepSources starts it once the scene shows.
    session_->SetProvenance(false);
    // A file given is named as the user knows it, whatever the load makes of it.
    const bool file = IsFilePlace(skinDir);
    // For a file this also changes the working directory, and the name it returns holds only from
    // there. The load must therefore follow before the directory is set back to the root.
    const std::string place = file ? InItsFolder(skinDir) : skinDir;
    const FolderLoadProblem problem = LoadSkinFolder(*session_, place);
    ::chdir("/");
    if (problem.What == FolderLoadProblem::Kind::None) return Done;
    if (problem.What == FolderLoadProblem::Kind::Archive &&
        problem.Archive.What == ArchiveProblem::Kind::SeveralSkins) {
        // Kept for ArchiveSkins, from which the page can offer the choice; after any other outcome
        // the list stays empty.
        archiveSkins_ = problem.Archive.Skins;
    }
    const FolderLoadMessage said =
        DescribeFolderLoadProblem(problem, texts_, place, session_->Paths().Definitions);
    // A folder is the page's own copy, whose path means nothing to the user.
    return Fail(said.Text, said.Place == place && !file ? std::string() : said.Place);
}

// The page writes the NUL-ended names straight into this buffer and then calls SetNames. The
// pointer holds until either of the two is called again; null means there was no memory for it.
char* WebSession::NameRoom(std::size_t size) {
    try {
        pendingNames_.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return pendingNames_.data();
}

// Uses up the buffer: a second call without a new NameRoom would set a folder with no files.
void WebSession::SetNames(const std::string& folder) {
    names_.Set(folder, pendingNames_);
    pendingNames_ = {};
}

int WebSession::FolderFile(const std::string& name) const {
    CaseInsensitiveLookup lookup = names_.Lookup();
    return names_.Find(lookup, names_.Folder() + "/" + name);
}

// A trial session reads the definitions alone, so the skin being shown is untouched. The numbers
// in both lists are positions in the names given to SetNames, as in {"read":[0,4],"looked":[7]}.
// Definitions that can't be read give two empty lists.
std::string WebSession::FilesRead(const std::string& definitions) {
    std::vector<int> read, looked;
    try {
        SkinSession plan(SessionPaths{"/quillon/", definitions, {}}, text_);
        plan.SetSkinFolder(names_.Folder());
        if (plan.ReadDefinitionsFile().Result == DefinitionReadResult::Outcome::Ok) {
            // Answers from the names the page gave, not from the file system, so the files
            // themselves need not be there yet.
            CaseInsensitiveLookup lookup = names_.Lookup();
            const LoadReads reads = FilesALoadReads(plan.Model(), lookup);
            for (const std::string& path : reads.Read) read.push_back(names_.Find(lookup, path));
            for (const std::string& path : reads.Looked) {
                looked.push_back(names_.Find(lookup, path));
            }
            // Files not to hand out are findings by their names alone.
            const std::vector<std::string>& paths = names_.Paths();
            for (std::size_t i = 0; i < paths.size(); ++i) {
                // Cuts the folder and its slash: with the folder "/skin", "/skin/a/b.bmp" becomes
                // "a/b.bmp".
                const std::string inside = paths[i].substr(names_.Folder().size() + 1);
                if (ShippingFaultOf(inside)) looked.push_back(static_cast<int>(i));
            }
        }
    } catch (const FileReadError&) {
        // Opening says so.
    }
    // Find gives -1 for a path that is not among the names; such a path has no file the page could
    // hand over.
    std::erase(read, -1);
    std::erase(looked, -1);
    return "{\"read\":" + JsonIndices(read) + ",\"looked\":" + JsonIndices(looked) + "}";
}

std::string WebSession::LeftOut(int unread, int deep, int many) const {
    std::string out;
    // Adds a line only for a count above zero, so LeftOut(0, 2, 0) gives one line, filled with 2
    // and PageMaxDepth, and three zeros give an empty string.
    const auto line = [&](int count, MoreText text, std::uint64_t limit) {
        if (count <= 0) return;
        out += (out.empty() ? "" : "\n") +
               Utf8(FillPlaceholders(texts_[text], std::to_string(count), std::to_string(limit)));
    };
    line(unread, MoreText::UnreadFilesLeftOut, 0);
    line(deep, MoreText::DeepFilesLeftOut, PageMaxDepth);
    line(many, MoreText::ManyFilesLeftOut, PageMaxFiles);
    return out;
}

std::uint8_t* WebSession::FontRoom(std::size_t size) {
    try {
        pendingFont_.assign(size, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return pendingFont_.data();
}

// Takes over the bytes written into FontRoom's buffer without copying them; a font of the same
// name is replaced. The text renderer learns of it only at UseFonts.
void WebSession::SetFont(const std::string& name) {
    fonts_[name] = std::make_shared<const std::vector<unsigned char>>(std::move(pendingFont_));
    pendingFont_ = {};
}

// The library is built anew from every font held, since SetFonts is handed a whole library; this
// is why fonts_ keeps them all. No redraw is asked for here.
void WebSession::UseFonts() {
    FontLibrary library;
    for (const auto& [name, bytes] : fonts_) library.AddBytes(bytes, name);
    text_.SetFonts(std::move(library));
}

bool WebSession::DrawsText() const {
    if (!session_) return false;
    const std::vector<StrFontData>& styles = session_->Model().StrFonts;
    return std::any_of(styles.begin(), styles.end(),
                       [](const StrFontData& style) { return !style.Text.empty(); });
}

std::string WebSession::FontsUsed() {
    if (!session_) return "[]";
    std::string out = "[";
    for (const auto& [name, glyphs] : text_.GlyphsOf(session_->Model().StrFonts)) {
        out += (out.size() > 1 ? "," : "") + JsonString(name);
    }
    return out + "]";
}

int WebSession::ApplySet(int s) {
    // Returns Failed without going through Fail, so message_ keeps its earlier text.
    if (!Loaded()) return Failed;
    session_->ApplySet(s);
    return DrawOutcome();
}

// changed holds paths separated by newlines; with none in it, the reload is given a null list.
// Only session_ is required, not a loaded skin, so a session whose load failed can be tried again.
// The answer without a session carries no counts.
std::string WebSession::Reload(const std::string& changed, int s) {
    if (!session_) return "{\"outcome\":\"definitions\",\"message\":\"\"}";
    std::vector<std::string> paths;
    for (std::size_t at = 0; at < changed.size();) {
        // The last path has no newline after it, so the end is capped at the size. "a\n\nb" gives
        // "a" at 0, nothing at 2 and "b" at 3; then at becomes 5 and the loop ends.
        const std::size_t end = std::min(changed.find('\n', at), changed.size());
        if (end > at) paths.push_back(changed.substr(at, end - at));
        at = end + 1;
    }
    std::vector<std::string> retry;
    const ReloadResult result =
        ReloadSkinInPlace(*session_, s, paths.empty() ? nullptr : &paths, retry);
    ::chdir("/");
    const std::string definitions = session_->DefinitionsName();
    std::string outcome = "reloaded";
    std::string said;
    switch (result.Result) {
        case ReloadResult::Outcome::Reloaded:
            // A part that can't be drawn doesn't undo the reload: the outcome stays "reloaded" and
            // the message names the first such part.
            if (const std::vector<DrawError> errors = session_->TakeNewDrawErrors();
                !errors.empty()) {
                said = Utf8(UnknownModeMessage(texts_)) + "\n" +
                       UndrawablePlace(texts_, errors.front(), definitions);
            }
            break;
        case ReloadResult::Outcome::DefinitionsUnreadable:
            outcome = "definitions";
            said = Utf8(texts_[MoreText::DefinitionsUnreadable]) + "\n" + definitions + " (" +
                   result.Detail + ")";
            break;
        case ReloadResult::Outcome::DefinitionError:
            outcome = "definitions";
            // In the words an open of the skin uses: the line's number and the line.
            said = Utf8(DefinitionErrorMessage(result.Definitions, texts_));
            break;
        case ReloadResult::Outcome::PictureFailed: {
            outcome = "picture";
            const Finding& failed = result.Failed;
            std::string text = Utf8(texts_[MoreText::PictureUnreadable]) + ": " + result.Detail;
            if (const std::string facts = FindingFacts(failed); !facts.empty()) text += " " + facts;
            // A line of 0 means the finding has no line in the definitions, so the text stands
            // alone.
            said = failed.Line > 0 ? FileLineMessage(definitions, failed.Line, text) : text;
            break;
        }
        case ReloadResult::Outcome::NoColorChip:
            outcome = "chip";
            said = definitions + ": " + Utf8(texts_[Message::NoColorChip]);
            break;
    }
    return "{\"outcome\":" + JsonString(outcome) + ",\"message\":" + JsonString(said) +
           ",\"definitionsRead\":" + (result.DefinitionsRead ? "true" : "false") +
           ",\"decoded\":" + std::to_string(result.Decoded) +
           ",\"redrawn\":" + std::to_string(result.Redrawn) + "}";
}

// The record is filled only by drawing, so everything is drawn once more after it is switched on.
// Further calls return at once.
void WebSession::KeepSources() {
    if (!Loaded() || session_->ProvenanceOn()) return;
    session_->SetProvenance(true);
    // A copy, not a reference: the redraw reports its windows as changed although the page has
    // their pixels already. Putting the old area back spares the page a needless large copy.
    const Rect shown = changed_.Area;
    session_->RedrawAllWindows();
    changed_.Area = shown;
}

int WebSession::ShowWindow(int w, bool visible) {
    if (!Loaded()) return Failed;
    session_->ShowWindow(w, visible);
    return DrawOutcome();
}

int WebSession::SetBackdrop(const std::string& path) {
    if (!session_) return Failed;
    // An empty string means success; otherwise it is the reason, shown below the message.
    if (const std::string why = session_->SetBackdropFile(path); !why.empty()) {
        return Fail(texts_[MoreText::BackdropUnreadable], why);
    }
    return Done;
}

int WebSession::PlaceWindow(int w, int left, int top) {
    if (!Loaded()) return Failed;
    session_->PlaceWindow(w, left, top);
    return DrawOutcome();
}

void WebSession::Pointer(int kind, int x, int y, int button) {
    if (!Loaded()) return;
    // Every button but 2 counts as the left one.
    const bool right = button == 2;
    switch (kind) {
        case 0:
            if (!right) leftHeld_ = true;
            session_->PointerDown(x, y, right);
            break;
        case 1:
            // A move's own button is ignored; what counts is whether a left press came without its
            // release. Leaving the scene doesn't clear that, so a drag can go on when the pointer
            // returns.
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

// The pixels lie packed, without gaps between rows, and Copied tells where they belong: an area
// from (10, 20) to (30, 25) gives 20 * 5 = 100 words. Either kind of copy empties the changed
// area. The pointer holds until the next call.
const std::uint8_t* WebSession::SceneRgba(bool changedOnly) {
    const Bitmap& scene = session_ ? session_->Scene() : empty_;
    const Rect whole{0, 0, scene.Width(), scene.Height()};
    // The changed area may reach past the scene, for instance after it was made smaller, and
    // PutRgba checks no bounds.
    const Rect area = changedOnly ? Intersect(changed_.Area, whole) : whole;
    changed_.Area = {};
    copied_ = area;
    rgba_.resize(static_cast<std::size_t>(area.Width()) * area.Height());
    PutRgba(rgba_.data(), scene, area);
    return reinterpret_cast<const std::uint8_t*>(rgba_.data());
}

// The view and its pixels are kept in members that the next call overwrites, so the caller must
// use them before then. Negative sizes count as 0.
const MagnifierView& WebSession::Magnify(int x, int y, int width, int height, int factor) {
    magnified_.SetSize(std::max(width, 0), std::max(height, 0));
    // The namespace is needed: inside the class, plain Magnify would find this method.
    magnifier_ = quillon::Magnify(magnified_, Scene(), x, y, factor);
    magnifiedRgba_.resize(static_cast<std::size_t>(magnified_.Width()) * magnified_.Height());
    PutRgba(magnifiedRgba_.data(), magnified_, {0, 0, magnified_.Width(), magnified_.Height()});
    return magnifier_;
}

std::string WebSession::Findings() const {
    if (!session_) return "[]";
    const std::string definitions = session_->DefinitionsName();
    std::string out = "[";
    bool first = true;
    for (const Finding& f : session_->Findings()) {
        out += first ? "" : ",";
        first = false;
        const std::string kind = FindingKindLine(texts_, f.Problem);
        // "problem" is the kind's name without regard to language, while "kind" and "message" are
        // in the interface language.
        out += "{\"problem\":" + JsonString(FindingKindName(f.Problem)) +
               ",\"kind\":" + JsonString(kind) + ",\"file\":" + JsonString(FindingFileName(f)) +
               ",\"line\":" + std::to_string(f.Line) +
               ",\"place\":" + JsonString(FindingPlace(f, definitions)) +
               ",\"facts\":" + JsonString(FindingFacts(f)) +
               ",\"message\":" + JsonString(Utf8(FindingMessage(f, texts_))) + "}";
    }
    return out + "]";
}

// Rests on the record that KeepSources starts.
std::string WebSession::Source(int x, int y) const {
    if (!session_) return {};
    const SkinSession& session = *session_;
    return SourceLine(
        session.SourceAt(x, y), texts_,
        [&](const std::string& file) { return session.ShownFile(file); },
        session.DefinitionsName());
}

std::string WebSession::Windows() const {
    if (!session_) return "[]";
    std::string out = "[";
    bool first = true;
    const auto& windows = session_->Model().WindowList;
    for (const ShowMenuEntry& e : session_->ShowMenu()) {
        out += first ? "" : ",";
        first = false;
        const bool window = e.ItemKind == ShowMenuEntry::Kind::Window;
        // The tag is checked before it serves as an index: with 3 windows, tag 3 is not known.
        // Such an entry keeps its tag in "window" but has no position and counts as not visible.
        const bool known = window && e.Tag >= 0 && static_cast<std::size_t>(e.Tag) < windows.size();
        const vWindow* w = known ? &windows[static_cast<std::size_t>(e.Tag)] : nullptr;
        const bool visible = w && w->Visible;
        // Where it stands, and whether the user moved it or showed or hid it since the set.
        if (w) {
            out += "{\"left\":" + std::to_string(w->Left) + ",\"top\":" + std::to_string(w->Top) +
                   ",\"placed\":" + (w->UserPlaced ? "true" : "false") +
                   ",\"shown\":" + (w->UserShown ? "true" : "false") + ",";
        } else {
            out += "{";
        }
        // Entries that are no windows stay in the list with window -1, so the page can build the
        // menu in the same order and with the same breaks.
        out += "\"name\":" + JsonString(Utf8(e.Caption)) +
               ",\"window\":" + std::to_string(window ? e.Tag : -1) +
               ",\"visible\":" + (visible ? "true" : "false") +
               ",\"break\":" + std::to_string(static_cast<int>(e.ItemBreak)) + "}";
    }
    return out + "]";
}

bool WebSession::IsFilePlace(const std::string& place) {
    struct stat st {};
    // Only the part before "::" is looked up, or the whole place if there is none. A path that
    // doesn't exist is no file.
    return ::stat(place.substr(0, place.find("::")).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "/in/a.zip::b.zip" moves to "/in" and returns "a.zip::b.zip". The slash is sought before the
// "::" only, so one in the second part doesn't mislead it. Without a slash, or if the move fails,
// the place comes back unchanged.
std::string WebSession::InItsFolder(const std::string& place) {
    const std::size_t pair = place.find("::");
    const std::string file = place.substr(0, pair);
    const std::size_t slash = file.find_last_of('/');
    if (slash == std::string::npos) return place;
    // For a file directly under the root the folder part would be empty, which chdir refuses.
    if (::chdir(slash == 0 ? "/" : file.substr(0, slash).c_str()) != 0) return place;
    return place.substr(slash + 1);
}

// Needs a session; the callers check Loaded() first. Failed here doesn't mean the change was
// undone: the set, visibility or position stays as asked, and only the first error is told.
int WebSession::DrawOutcome() {
    if (session_->DrawErrors().empty()) return Done;
    const DrawError& error = session_->DrawErrors().front();
    return Fail(UnknownModeMessage(texts_),
                UndrawablePlace(texts_, error, session_->DefinitionsName()));
}

// text is CP932 and is converted; detail must be UTF-8 already. Returning Failed lets callers end
// with it in one statement. Success doesn't clear message_, so it tells of the latest call only
// when that call reported a problem through here.
int WebSession::Fail(const AnsiString& text, const std::string& detail) {
    message_ = Utf8(text);
    if (!detail.empty()) message_ += "\n" + detail;
    return Failed;
}

}  // namespace quillon
