/*
 * Turns a list of skin places into a static site with one page per distinct content, an index, and
 * a record that lets the next run pass over unchanged inputs. RunGallery collects the inputs,
 * takes from the earlier record what still holds, and gives the rest to BuildAll, whose forked
 * workers build pages in the site's .work folder and hand back JSON lines. The parent joins those
 * results by content hash, renames the pages into the skin folder, then writes the index, then the
 * record, and last removes what is unlisted. RunGalleryMerge joins sites built as separate shards
 * through the same entries. Both lock the site's folder before they put files into it.
 */
#include "cli/Gallery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "cli/CheckConfig.h"
#include "cli/CheckFormats.h"
#include "cli/ExportCarry.h"
#include "cli/ExportSaid.h"
#include "cli/GalleryHash.h"
#include "cli/GalleryJson.h"
#include "cli/GalleryPage.h"
#include "cli/HeadlessModes.h"
#include "cli/WebExport.h"
#include "definition/Buttons.h"
#include "platform/AsciiCase.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "platform/TextEscape.h"
#include "platform/Utf8.h"
#include "scene/TextRenderer.h"
#include "session/FolderLoad.h"
#include "session/ProgramFiles.h"
#include "session/SkinSession.h"
#include "text/MonoTextRenderer.h"

namespace quillon {

namespace {

namespace fs = std::filesystem;
using gallery::Json;
using gallery::ParseJson;

// What makes a site one of ours: a run may replace what an earlier one wrote there.
constexpr std::string_view kSiteMark = "\"gallery\": \"quillon --gallery\"";
// PrepareSite looks for the mark in this file, so IndexJson has to go on writing it, or a later
// run would refuse its own site.
constexpr std::string_view kIndexName = "index.json";
constexpr std::string_view kInputsName = "inputs.json";
// The page's files, once for every skin's page, and where a skin's page finds them.
constexpr std::string_view kAssets = "assets";
// A page lies in skin/HASH/, two folders below the site, hence the two steps up.
constexpr std::string_view kAssetsFromPage = "../../assets/";
// The digits of a skin's address: 128 bits of its hash.
constexpr std::size_t kAddressDigits = 32;
// Limits handed to ReadFileBytes: 1 GiB for the site's two records, 2 GiB for a skin's file that
// is hashed.
constexpr std::uint64_t kMaxRecordBytes = 1ull << 30;
constexpr std::uint64_t kMaxHashedFile = 1ull << 31;

// The ending alone decides, in either case of letters: "A.ZIP" counts. A folder may be named so
// too, which is why AddInputs asks for a folder before it asks here.
bool IsArchiveName(const std::string& name) {
    const std::string lowered = AsciiLowered(name);
    for (const char* ending : {".zip", ".lzh", ".lha", ".7z", ".rar"}) {
        if (lowered.ends_with(ending)) return true;
    }
    return false;
}

// A name as the index shows it: UTF-8, a byte that is none as U+FFFD.
std::string ShownText(std::string_view text) {
    if (IsUtf8(text)) return std::string(text);
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        // The lead byte gives the length to try: 0xE3 gives 3. A stray continuation byte (0x80 to
        // 0xBF) keeps length 1, fails the check below and is replaced.
        std::size_t length = 1;
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0xF0)
            length = 4;
        else if (c >= 0xE0)
            length = 3;
        else if (c >= 0xC0)
            length = 2;
        if (at + length <= text.size() && IsUtf8(text.substr(at, length))) {
            out += text.substr(at, length);
            at += length;
        } else {
            // One bad byte gives one U+FFFD and a step of one byte, so what follows is tried
            // afresh: 0xE3 followed by "A" gives U+FFFD and then "A".
            out += "\xEF\xBF\xBD";
            ++at;
        }
    }
    return out;
}

// "skins//" becomes "skins"; the root "/" keeps its slash, as an empty path would mean something
// else.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// One skin to build: the place given to the load, its name, and its form.
struct Input {
    std::string Source;
    std::string Name;
    bool Archive = false;
    std::string Key;  // its files' sizes and times: unchanged, it need not be read again
};

// What a skin's build found: its hash and facets, or its failure.
struct Built {
    std::string Hash;  // empty when it failed
    std::string Failure;
    std::string Caption;
    std::vector<std::string> Windows;
    int Buttons = 0;
    bool Mascot = false;
    int Findings = 0;
    int Width = 0, Height = 0;
    // Empty when the build failed, when the skin is another shard's, and when the site's earlier
    // page stays. RunGallery moves a page only when this is set.
    std::string Page;  // a page built now, in the run's work folder
};

// A skin of the site: one content, under every name it was given.
struct Entry {
    // From the first input that gave this content; later ones add only their names, places and
    // forms.
    Built Facts;
    std::set<std::string> Names;
    std::set<std::string> Sources;
    std::set<std::string> Forms;  // "archive", "folder"
};

// The key of a file or folder: what changes when any of its files changes.
std::string InputKey(const std::string& place) {
    struct stat st {};
    // An empty key means that the place could not be looked at. RunGallery matches no record with
    // it, so the input goes to the workers.
    if (::stat(place.c_str(), &st) != 0) return {};
    if (!S_ISDIR(st.st_mode)) {
        return "f" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
               std::to_string(st.st_mtim.tv_nsec);
    }
    std::vector<std::string> lines;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(place, ec), end; !ec && it != end; it.increment(ec)) {
        struct stat file {};
        // A link inside the folder counts with its own size and time, while the place given is
        // followed by the stat above. A file gone since the walk met it is passed over.
        if (::lstat(it->path().c_str(), &file) != 0) continue;
        lines.push_back(it->path().lexically_relative(place).string() + "\t" +
                        std::to_string(file.st_mode) + "\t" + std::to_string(file.st_size) + "\t" +
                        std::to_string(file.st_mtim.tv_sec) + "." +
                        std::to_string(file.st_mtim.tv_nsec));
    }
    // A walk broken off gives no key at all, rather than one made of part of the files that might
    // match later.
    if (ec) return {};
    // A folder is walked in no set order; sorted, the same files give the same key on each run.
    std::sort(lines.begin(), lines.end());
    Sha256 hash;
    for (const std::string& line : lines) hash.AddField(line);
    return "d" + hash.Hex();
}

// The skins a place gives: itself, or for a folder that holds only folders and archives,
// each of those (in name order).
void AddInputs(const std::string& given, std::vector<Input>& inputs) {
    const std::string place = WithoutTrailingSlash(given);
    auto add = [&](const std::string& source, bool archive) {
        inputs.push_back(Input{source, ShownText(LastPathComponent(source)), archive, {}});
    };
    struct stat st {};
    if (::stat(place.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        // A file, ARCHIVE::FOLDER, or nothing there: the load tells.
        add(place, !IsSkinArchivePlace(place) ? IsArchiveName(place) : true);
        return;
    }
    std::vector<std::pair<std::string, bool>> members;
    std::error_code ec;
    for (fs::directory_iterator it(place, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Hidden names decide nothing: a .gitignore beside ten skins does not turn their folder
        // into a skin.
        if (name.starts_with('.')) continue;
        if (it->is_directory(ec)) {
            // Only one level is opened: a folder found here is taken as a skin, whatever it holds.
            members.emplace_back(place + "/" + name, false);
        } else if (IsArchiveName(name)) {
            members.emplace_back(place + "/" + name, true);
        } else {
            // A file of its own: the folder is a skin.
            add(place, false);
            // The members met so far are dropped with this return: the folder itself is the one
            // input.
            return;
        }
    }
    // An empty folder, or one that cannot be opened, becomes an input itself, so that it gets a
    // result instead of vanishing from the run.
    if (members.empty()) {
        add(place, false);
        return;
    }
    std::sort(members.begin(), members.end());
    for (const auto& [source, archive] : members) add(source, archive);
}

// The whole hex digest, not eight digits of it; ShardOf then reads the first eight.
std::string Hex8Of(const std::string& text) {
    Sha256 hash;
    hash.Add(text);
    return hash.Hex();
}

// The shard, from 0, that a hash falls in.
int ShardOf(const std::string& hash, int shards) {
    // Eight hex digits are 32 bits: with 4 shards, "0000000a..." is 10, and 10 % 4 gives shard 2.
    // The command counts its shards from 1, so callers compare with Shard - 1. The result hangs on
    // the hash alone, so that separate runs agree on whose skin it is; shards must be at least 1.
    const unsigned long value = std::strtoul(hash.substr(0, 8).c_str(), nullptr, 16);
    return static_cast<int>(value % static_cast<unsigned long>(shards));
}

// The shard of a skin that failed, whose content is not known: by its place.
std::string FailureHash(const std::string& source) { return Hex8Of("failed\n" + source); }

// The hash of what the skin reads: the definitions' bytes, and each file with its name in
// the skin.
std::string ContentHash(const std::string& definitions,
                        const std::vector<page_export::Carried>& files) {
    Sha256 hash;
    // Part of each address: with another text here each skin would move to a new folder.
    hash.AddField("quillon skin 1");
    hash.AddField(definitions);
    std::vector<const page_export::Carried*> sorted;
    for (const auto& file : files) sorted.push_back(&file);
    // By name, so that the order in which the files were gathered does not change the address.
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->Name < b->Name; });
    for (const page_export::Carried* file : sorted) {
        hash.AddField(file->Name);
        hash.AddField(std::to_string(file->Size));
        // Without Bytes only the name and size of the file count.
        if (!file->Bytes) continue;
        try {
            hash.AddField(ReadFileBytes(file->Source, kMaxHashedFile));
        } catch (const FileReadError& e) {
            // A file that cannot be read does not stop the build; the reason takes the place of
            // its bytes, so the hash differs from that of the readable skin.
            hash.AddField(std::string("unreadable: ") + e.what());
        }
    }
    // RemoveUnlisted knows a skin's folder by this length and by its lowercase hex digits, so the
    // two must stay in step.
    return hash.Hex().substr(0, kAddressDigits);
}

// The facets of a loaded skin: the windows it draws from its own pictures, its buttons,
// whether it has a mascot, and its findings.
void TakeFacets(SkinSession& session, const std::vector<page_export::Carried>& files,
                Built& built) {
    const SkinModel& model = session.Model();
    // A picture the skin lacks is drawn as a stand-in: only the files read count.
    std::set<std::string> read;
    for (const page_export::Carried& file : files) read.insert(file.Source);
    // An image number below 0 or past the end of SkinFiles counts as not loaded, so it is checked
    // before the lookup.
    auto loaded = [&](int image) {
        return image >= 0 && static_cast<std::size_t>(image) < model.SkinFiles.size() &&
               model.SkinFiles[static_cast<std::size_t>(image)].Bitmap &&
               read.contains(model.SkinFiles[static_cast<std::size_t>(image)].Path);
    };
    for (const vWindow& window : model.WindowList) {
        bool skinned = false;
        for (const Data& part : window.Parts) {
            // A button counts whether or not its picture was read; the mascot, below, only with a
            // picture that was.
            if (IsButton(part)) ++built.Buttons;
            if (IsPictureMode(part.Mode) && loaded(part.Image)) {
                skinned = true;
                if (IsMascotPart(part)) built.Mascot = true;
            }
        }
        if (skinned) built.Windows.push_back(ShownText(Cp932ToUtf8(window.Name)));
    }
    // Two windows may bear one name, and the facet needs it once. std::unique drops only
    // neighbours, hence the sort before it.
    std::sort(built.Windows.begin(), built.Windows.end());
    built.Windows.erase(std::unique(built.Windows.begin(), built.Windows.end()),
                        built.Windows.end());
    if (const std::optional<AnsiString> caption = session.DefinitionsCaption())
        built.Caption = ShownText(Cp932ToUtf8(*caption));
    built.Width = session.Scene().Width();
    built.Height = session.Scene().Height();
}

// ---- the record of a site ------------------------------------------------------------------

std::string JsonList(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + JsonString(items[i]);
    return out + "]";
}

std::string JsonList(const std::set<std::string>& items) {
    return JsonList(std::vector<std::string>(items.begin(), items.end()));
}

std::vector<std::string> Strings(const Json& list) {
    std::vector<std::string> out;
    for (const Json& item : list.Items) out.push_back(item.Str());
    return out;
}

// A piece without braces, set by EntryJson and ResultJson into their own objects. Hash and failure
// are left to those two. FactsFrom reads the same names back, so a fact added here has to be added
// there.
std::string FactsJson(const Built& b) {
    return "\"caption\": " + JsonString(b.Caption) + ", \"windows\": " + JsonList(b.Windows) +
           ", \"buttons\": " + std::to_string(b.Buttons) +
           ", \"mascot\": " + (b.Mascot ? "true" : "false") +
           ", \"findings\": " + std::to_string(b.Findings) +
           ", \"width\": " + std::to_string(b.Width) + ", \"height\": " + std::to_string(b.Height);
}

// Reads an entry of index.json as well as a worker's result line. Page is not taken here: BuildAll
// reads it from "built", and the index has none.
Built FactsFrom(const Json& j) {
    Built b;
    b.Hash = j["hash"].Str();
    b.Failure = j["failure"].Str();
    b.Caption = j["caption"].Str();
    b.Windows = Strings(j["windows"]);
    b.Buttons = static_cast<int>(j["buttons"].Int());
    b.Mascot = j["mascot"].True();
    b.Findings = static_cast<int>(j["findings"].Int());
    b.Width = static_cast<int>(j["width"].Int());
    b.Height = static_cast<int>(j["height"].Int());
    return b;
}

std::string EntryJson(const Entry& e) {
    // An empty hash is the one sign of failure throughout. Such an entry gets neither paths nor
    // facts.
    const bool failed = e.Facts.Hash.empty();
    std::string out = "{\"names\": " + JsonList(e.Names) + ", \"sources\": " + JsonList(e.Sources) +
                      ", \"forms\": " + JsonList(e.Forms);
    if (failed) {
        out += ", \"status\": \"failed\", \"failure\": " + JsonString(e.Facts.Failure) + "}";
        return out;
    }
    // Relative to the site's folder, so the site can be moved as a whole. BuildSkin writes
    // thumbnail.png and findings.json under these same names.
    const std::string at = "skin/" + e.Facts.Hash + "/";
    out += ", \"status\": \"ok\", \"hash\": " + JsonString(e.Facts.Hash) +
           ", \"page\": " + JsonString(at + "index.html") +
           ", \"thumbnail\": " + JsonString(at + "thumbnail.png") +
           ", \"card\": " + JsonString(at + "card.png") +
           ", \"findingsFile\": " + JsonString(at + "findings.json") + ", " + FactsJson(e.Facts) +
           "}";
    return out;
}

// index.json: every entry, in name order, and the values each facet takes.
std::string IndexJson(const std::vector<Entry>& entries) {
    // Sets, so a value that many skins share is listed once, and in a steady order.
    std::set<std::string> windows, forms;
    int failed = 0;
    for (const Entry& e : entries) {
        windows.insert(e.Facts.Windows.begin(), e.Facts.Windows.end());
        forms.insert(e.Forms.begin(), e.Forms.end());
        failed += e.Facts.Hash.empty();
    }
    // The mark is a whole member of the object, so PrepareSite can find it by a plain text search.
    // The count takes in the failures: 5 entries of which 2 failed give count 5 and failed 2.
    std::string out =
        "{" + std::string(kSiteMark) + ", \"count\": " + std::to_string(entries.size()) +
        ", \"failed\": " + std::to_string(failed) +
        ",\n\"facets\": {\"windows\": " + JsonList(windows) + ", \"forms\": " + JsonList(forms) +
        ", \"mascot\": [true, false], \"findings\": [\"none\", \"some\"]},\n"
        "\"entries\": [";
    for (std::size_t i = 0; i < entries.size(); ++i)
        out += (i ? ",\n" : "\n") + EntryJson(entries[i]);
    return out + "\n]}\n";
}

// inputs.json: each place given, the key of its files, and what it gave (a hash, or a
// failure): unchanged, the next run takes that without reading it.
struct InputRecord {
    std::string Key;
    std::string Hash;
    std::string Failure;
};
using InputRecords = std::map<std::string, InputRecord>;

// The program's key stands once for the whole record: when it differs, RunGallery takes none of
// these inputs.
std::string InputsJson(const std::string& programKey, const InputRecords& records) {
    std::string out = "{" + std::string(kSiteMark) + ", \"program\": " + JsonString(programKey) +
                      ",\n\"inputs\": [";
    bool first = true;
    for (const auto& [source, r] : records) {
        out += std::string(first ? "\n" : ",\n") + "{\"source\": " + JsonString(source) +
               ", \"key\": " + JsonString(r.Key) + ", \"hash\": " + JsonString(r.Hash) +
               ", \"failure\": " + JsonString(r.Failure) + "}";
        first = false;
    }
    return out + "\n]}\n";
}

std::optional<Json> ReadJsonFile(const std::string& path) {
    try {
        // A file that is missing or unreadable and a text that does not parse both give no value.
        // RunGallery then builds anew; RunGalleryMerge refuses the part.
        return ParseJson(ReadFileBytes(path, kMaxRecordBytes));
    } catch (const FileReadError&) {
        return std::nullopt;
    }
}

// The entries of a site's index.json, by hash (failed ones by their place).
std::map<std::string, Entry> ReadEntries(const Json& index) {
    std::map<std::string, Entry> out;
    for (const Json& j : index["entries"].Items) {
        Entry e;
        e.Facts = FactsFrom(j);
        for (const std::string& s : Strings(j["names"])) e.Names.insert(s);
        for (const std::string& s : Strings(j["sources"])) e.Sources.insert(s);
        for (const std::string& s : Strings(j["forms"])) e.Forms.insert(s);
        // The same keys that AddEntry makes, since RunGallery looks entries up by them and
        // RunGalleryMerge joins on them. "failed:" holds letters that are no hex digits, so it
        // never meets a hash.
        const std::string key = e.Facts.Hash.empty()
                                    ? "failed:" + (e.Sources.empty() ? "" : *e.Sources.begin())
                                    : e.Facts.Hash;
        out[key] = std::move(e);
    }
    return out;
}

InputRecords ReadInputs(const Json& inputs) {
    InputRecords out;
    for (const Json& j : inputs["inputs"].Items)
        out[j["source"].Str()] = InputRecord{j["key"].Str(), j["hash"].Str(), j["failure"].Str()};
    return out;
}

// ---- the site's folder ---------------------------------------------------------------------

// The site folder, made when missing: an empty folder or an earlier site may be written
// into, nothing else. A message and false when not.
bool PrepareSite(const std::string& site, std::ostream& err) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(site, ec))) {
        fs::create_directories(site, ec);
        if (ec) {
            SayLine(err, "the site's folder cannot be made", site + " (" + ec.message() + ")");
            return false;
        }
        return true;
    }
    // symlink_status does not follow a link, so a link in the site's place is refused here even
    // when it leads to a folder.
    if (!fs::is_directory(fs::symlink_status(site, ec))) {
        SayLine(err, "the site's place is no folder", site);
        return false;
    }
    if (fs::is_empty(site, ec)) return true;
    // Stays empty when the index cannot be read; the mark is then not found, and the folder is
    // refused like any with foreign files.
    std::string index;
    try {
        index = ReadFileBytes(site + "/" + std::string(kIndexName), kMaxRecordBytes);
    } catch (const FileReadError&) {
    }
    if (index.find(kSiteMark) == std::string::npos) {
        SayLine(err, "the site's folder holds other files and is left as it is", site);
        return false;
    }
    return true;
}

// One run at a time writes into a site.
class SiteLock {
public:
    // Opens the folder itself, so PrepareSite has to come first and no lock file is left behind.
    // The lock belongs to the open descriptor, which the forked workers share: it lasts until the
    // run and its workers have closed it or ended.
    explicit SiteLock(const std::string& site)
        : fd_(::open(site.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~SiteLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Does not wait: while another run holds the site, this one gives up at once.
    bool Take() { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

private:
    int fd_;
};

bool WriteSiteFile(const std::string& path, std::string_view bytes, std::ostream& err) {
    std::string why;
    if (ReplaceFileContents(path, bytes, &why)) return true;
    SayLine(err, "a file of the site cannot be written", path + " (" + why + ")");
    return false;
}

// The page's files but index.html, and its fonts, once into the site's assets.
bool CopyAssets(const std::string& pageDir, const std::string& site, std::ostream& err) {
    // Folders are not copied as such; the parent of each file is made when the file comes. An
    // error ends the copying with a message, and the callers then stop before they write an index.
    std::error_code ec;
    const std::string to = site + "/" + std::string(kAssets);
    fs::create_directories(to + "/fonts", ec);
    for (fs::recursive_directory_iterator it(pageDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string relative = it->path().lexically_relative(pageDir).string();
        // Compared with the path below pageDir, so only the index.html at the top is left out, not
        // one in a subfolder.
        if (relative == "index.html") continue;
        std::string bytes;
        try {
            bytes = ReadFileBytes(it->path().string(), 1ull << 30);
        } catch (const FileReadError& e) {
            SayLine(err, e.what());
            return false;
        }
        fs::create_directories(fs::path(to + "/" + relative).parent_path(), ec);
        if (!WriteSiteFile(to + "/" + relative, bytes, err)) return false;
    }
    if (ec) {
        SayLine(err, "the page's files cannot be read", pageDir + " (" + ec.message() + ")");
        return false;
    }
    return true;
}

bool WriteIndexPage(const std::string& site, const std::vector<Entry>& entries, std::ostream& err) {
    // One text for index.json and index.js, so the two cannot tell different things.
    const std::string index = IndexJson(entries);
    if (!WriteSiteFile(site + "/" + std::string(kIndexName), index, err)) return false;
    // From file:// a page can fetch nothing: the entries come as a script too.
    if (!WriteSiteFile(site + "/index.js", "window.QuillonGallery = " + index, err)) return false;
    for (const GalleryPageFile& file : GalleryPageFiles()) {
        if (!WriteSiteFile(site + "/" + file.Name, GalleryPageText(file), err)) return false;
    }
    return true;
}

// The skins' folders that no entry names any more, and what a stopped run left.
void RemoveUnlisted(const std::string& site, const std::vector<Entry>& entries) {
    std::set<std::string> kept;
    // A failed entry adds an empty name here, which matches no folder.
    for (const Entry& e : entries) kept.insert(e.Facts.Hash);
    std::error_code ec;
    for (fs::directory_iterator it(site + "/skin", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Only names of the form ContentHash gives are taken for skins' folders; another name in
        // there is left alone, unless it starts with a dot.
        const bool ours = name.size() == kAddressDigits &&
                          name.find_first_not_of("0123456789abcdef") == std::string::npos;
        // Dot names are the pages PutPage sets aside and the unfinished copies of a merge. The
        // callers come here only after the new index is written, so no index on the disk names
        // what goes.
        if ((ours && !kept.contains(name)) || name.starts_with(".")) fs::remove_all(it->path(), ec);
    }
    fs::remove_all(site + "/.work", ec);
}

// ---- the workers -----------------------------------------------------------------------------

// What the workers share with the run: the next task to take, how many are done, and the
// task each is on.
struct Shared {
    // These lie in memory shared between processes. That works because an atomic int is lock-free
    // on the usual platforms; a type whose atomic needs a hidden lock would not do here.
    std::atomic<int> Next{0};
    std::atomic<int> Done{0};
    // One place for each worker, -1 between tasks. BuildAll holds the number of workers to this
    // 256.
    std::atomic<int> Current[256];
};

struct GalleryRun {
    // A reference, so the command has to outlive the run.
    const CommandLine& Command;
    std::string Executable;
    std::string Site;  // absolute
    std::string Definitions;
    std::string DefinitionBytes;
    bool Rebuild = false;  // the program or its files changed: no earlier page is kept
};

std::string OneLine(std::string said) {
    // Puts the messages of an export on one line, without their prefix of nine characters:
    // "quillon: a", an empty line and "quillon: b" become "a; b". When nothing was said, a general
    // reason is given, so a failure is never blank.
    std::string out;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("quillon: ")) line.erase(0, 9);
        if (line.empty()) continue;
        out += (out.empty() ? "" : "; ") + line;
    }
    return out.empty() ? "the skin cannot be made into a page" : out;
}

// One skin into the site: its page by --web's export, its thumbnail, card and findings.
Built BuildSkin(const GalleryRun& run, const Input& input, int task, MonoTextRenderer& text) {
    Built built;
    // A copy, so that whatever is not set below stays as the command gave it.
    CommandLine web = run.Command;
    web.RunMode = CommandLine::Mode::Web;
    web.SkinFolder = input.Source;
    // A folder of each worker's own: an export waits for any other beside its target.
    web.Output = run.Site + "/.work/" + std::to_string(::getpid()) + "/" + std::to_string(task);
    // ProgramKey covers only the language and base address of the command's options, beside the
    // definitions. The options fixed or cleared here must therefore not reach a page, or a later
    // run with others would keep pages that do not fit.
    web.Mascot = true;
    web.Set = UsualSet;
    web.Width.reset();
    web.Height.reset();
    web.Backdrop.clear();
    if (run.Command.Shards > 1) {
        // A shard reads every skin to find its hash; the others' it neither draws nor
        // exports.
        NoTextRenderer none;
        std::ostringstream quiet;
        ComposedSkin probe(web, run.Executable, none, quiet);
        page_export::CarriedSet carried;
        page_export::Said problem;
        // When the probe fails, the full export below runs all the same and gives the failure its
        // message; what the probe said is dropped.
        if (probe.Load() == ExitOk &&
            page_export::CarriedFiles(probe.Session(), carried, problem)) {
            const std::string hash = ContentHash(run.DefinitionBytes, carried.Files);
            if (ShardOf(hash, run.Command.Shards) != run.Command.Shard - 1) {
                // The hash without facts or page is enough: the run records it and makes no entry
                // of it.
                built.Hash = hash;
                return built;
            }
        }
    }
    std::optional<Bitmap> thumbnail;
    std::string findings;
    bool write = false;
    WebExportShared shared;
    shared.Assets = std::string(kAssetsFromPage);
    // RunGallery syncs the whole file system once, after the pages are in place and before the
    // index is written.
    shared.Sync = false;
    std::string pageUrl;
    // Passed as a pointer because the address holds the hash, which is known only once the
    // callback below has run.
    shared.PageUrl = &pageUrl;
    // Called from within RunWeb with the skin composed. By returning false it declines the export:
    // write stays false, and BuildSkin gives back the facts without a page.
    shared.Composed = [&](ComposedSkin& composed, const std::vector<page_export::Carried>& files) {
        built.Hash = ContentHash(run.DefinitionBytes, files);
        // Asked again here, for a skin whose hash the probe could not find.
        if (ShardOf(built.Hash, run.Command.Shards) != run.Command.Shard - 1) return false;
        if (!run.Command.BaseUrl.empty())
            pageUrl = run.Command.BaseUrl + "skin/" + built.Hash + "/";
        // Taken before the test for an earlier page, because the index needs the facts of a skin
        // whose page is kept as well.
        TakeFacets(composed.Session(), files, built);
        const CheckResult check = GatherCheck(composed.Session(), CheckConfig{});
        built.Findings = static_cast<int>(check.Findings.size());
        std::error_code ec;
        if (!run.Rebuild && fs::is_directory(run.Site + "/skin/" + built.Hash, ec)) return false;
        // The thumbnail and the findings are made while the skin is at hand, but written after
        // RunWeb has returned, into the folder it has filled.
        thumbnail = HalfScene(composed.Session().Scene());
        std::ostringstream json;
        WriteCheck(CheckFormat::Json, check, composed.Texts(), json);
        findings = json.str();
        write = true;
        return true;
    };
    std::ostringstream said;
    const int status = RunWeb(web, run.Executable, text, said, &shared);
    if (status != ExitOk) {
        // The callback may have set a hash already. It must go, as an entry with a hash counts as
        // built.
        built = Built{};
        built.Failure = OneLine(said.str());
        return built;
    }
    if (!write) return built;
    std::string why;
    const std::string page = web.Output;
    // Takes the unfinished page away and clears the facts, so that the skin counts as failed and
    // no part of its page reaches the site.
    auto fail = [&](const std::string& what) {
        std::error_code ec;
        fs::remove_all(page, ec);
        built = Built{};
        built.Failure = what + " (" + why + ")";
        return built;
    };
    if (!WritePng(*thumbnail, page + "/thumbnail.png", why)) return fail(page + "/thumbnail.png");
    if (!ReplaceFileContents(page + "/findings.json", findings, &why))
        return fail(page + "/findings.json");
    // The run puts it in its place: of the names of one content, the first one's page.
    built.Page = page;
    return built;
}

// A page built now into the skin's place; an earlier one there steps aside and goes.
void PutPage(const GalleryRun& run, const std::string& hash, const std::string& page) {
    const std::string place = run.Site + "/skin/" + hash;
    // The leading dot lets RemoveUnlisted clear it away if a run stops between the two renames.
    const std::string aside = run.Site + "/skin/." + hash;
    std::error_code ec;
    // A rename onto a folder that is not empty fails, so a leftover aside goes first, and the
    // earlier page has to leave its place before the new one comes.
    fs::remove_all(aside, ec);
    // Fails when the skin had no earlier page; the error is not looked at. Both renames stay
    // inside the site's folder.
    fs::rename(place, aside, ec);
    fs::rename(page, place, ec);
    fs::remove_all(aside, ec);
}

// BuildAll reads the results line by line, so a record has to stay on one line and end with a line
// break.
std::string ResultJson(int task, const Built& b) {
    return "{\"task\": " + std::to_string(task) + ", \"hash\": " + JsonString(b.Hash) +
           ", \"built\": " + JsonString(b.Page) + ", \"failure\": " + JsonString(b.Failure) + ", " +
           FactsJson(b) + "}\n";
}

// The whole life of a forked worker: it takes tasks until none is left, then ends the process, so
// it never gets back into BuildAll's loop.
[[noreturn]] void Work(const GalleryRun& run, const std::vector<Input>& tasks, Shared& shared,
                       int worker) {
    const std::string results = run.Site + "/.work/results-" + std::to_string(worker);
    std::ofstream out(results, std::ios::binary | std::ios::trunc);
    {
        MonoTextRenderer text(&FontLibrary::System);
        // fetch_add gives each number to one worker only. Each worker also draws one number too
        // many before it stops: 3 tasks and 2 workers leave Next at 5, so the number drawn is
        // tested and not the counter.
        for (int task; (task = shared.Next.fetch_add(1)) < static_cast<int>(tasks.size());) {
            // Set before the build and cleared only after the result is written: should the
            // process die in between, the parent reads here which skin it was on.
            shared.Current[worker] = task;
            const Built built = BuildSkin(run, tasks[static_cast<std::size_t>(task)], task, text);
            // Flushed for each task, so that a crash in a later skin does not take the finished
            // results along.
            out << ResultJson(task, built) << std::flush;
            shared.Current[worker] = -1;
            shared.Done.fetch_add(1);
        }
    }
    out.close();
    // _Exit runs no destructors or exit handlers and flushes no streams, which here are copies of
    // the parent's. Status 3 tells that the results could not be written.
    std::_Exit(out ? 0 : 3);
}

// Rounds to whole seconds first, so 59.6 gives "1 min 0 s"; 3725 gives "1 h 2 min", its seconds
// dropped.
std::string Duration(double seconds) {
    const long s = std::lround(seconds);
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    return std::to_string(s / 3600) + " h " + std::to_string(s / 60 % 60) + " min";
}

// Done, total, rate and time left: on a terminal one line written over, else a line now
// and then.
class Progress {
public:
    Progress(std::ostream& err, int total)
        : err_(err),
          total_(total),
          terminal_(::isatty(STDERR_FILENO) == 1),
          start_(std::chrono::steady_clock::now()),
          last_(start_) {}
    void Show(int done, bool final) {
        const auto now = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        // Without a terminal a line comes at most every 10 seconds, on one at most every 200
        // milliseconds. The final line is always shown.
        if (!final && !terminal_ && now - last_ < std::chrono::seconds(10)) return;
        if (!final && terminal_ && now - last_ < std::chrono::milliseconds(200)) return;
        last_ = now;
        // The mean rate since the start: 20 of 100 done after 10 seconds are 2.0 a second, which
        // leaves 40 s. Until the first skin is done the rate is 0, and "?" stands for the time
        // left instead of a division by zero.
        const double rate = elapsed > 0 ? done / elapsed : 0;
        char figures[64];
        std::snprintf(figures, sizeof figures, "%.1f", rate);
        std::string line = std::to_string(done) + "/" + std::to_string(total_) + " skins, " +
                           figures + " a second, ";
        line += final ? Duration(elapsed) + " in all"
                      : (rate > 0 ? Duration((total_ - done) / rate) : std::string("?")) + " left";
        if (terminal_) {
            // Goes back to the start of the line and clears it, so that a shorter text leaves
            // nothing of a longer one; only the final one ends the line.
            err_ << "\r\033[Kquillon: " << line << (final ? "\n" : "") << std::flush;
        } else {
            err_ << "quillon: " << line << '\n' << std::flush;
        }
    }

private:
    std::ostream& err_;
    int total_;
    bool terminal_;
    std::chrono::steady_clock::time_point start_, last_;
};

// The tasks built by workers forked from this run, each result by its task.
std::vector<Built> BuildAll(const GalleryRun& run, const std::vector<Input>& tasks, int jobs,
                            std::ostream& err) {
    std::vector<Built> results(tasks.size());
    if (tasks.empty()) return results;
    // At least one worker, no more than there are tasks, and no more than Shared::Current has
    // places.
    jobs = std::max(1, std::min({jobs, static_cast<int>(tasks.size()), 256}));
    // Ordinary memory is copied at a fork, and the workers' counts would never reach the parent; a
    // shared mapping stays one for all of them.
    void* memory =
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        for (Built& b : results) b.Failure = "no memory to share with the workers";
        return results;
    }
    Shared* shared = new (memory) Shared;
    for (auto& current : shared->Current) current = -1;
    // Text still in the buffer would be copied into each worker by the fork.
    err << std::flush;
    std::vector<pid_t> workers;
    for (int w = 0; w < jobs; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) Work(run, tasks, *shared, w);
        if (pid > 0) workers.push_back(pid);
    }
    std::vector<std::string> ended(tasks.size());
    Progress progress(err, static_cast<int>(tasks.size()));
    for (std::size_t alive = workers.size(); alive > 0;) {
        int status = 0;
        // Asked without waiting, so the parent can show the progress between two looks, 50
        // milliseconds apart.
        const pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid == 0) {
            progress.Show(shared->Done.load(), false);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (pid < 0) break;
        const auto it = std::find(workers.begin(), workers.end(), pid);
        if (it == workers.end()) continue;
        --alive;
        const int w = static_cast<int>(it - workers.begin());
        if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            // When a worker has died between tasks this is -1, and no skin is blamed for it.
            const int task = shared->Current[w];
            if (task >= 0) {
                ended[static_cast<std::size_t>(task)] =
                    WIFSIGNALED(status)
                        ? "the build ended by signal " + std::to_string(WTERMSIG(status))
                        : "the build ended with status " + std::to_string(WEXITSTATUS(status));
            }
        }
    }
    progress.Show(shared->Done.load(), true);
    // Marks the tasks with a readable result. The others get a failure further down, so that each
    // task has an outcome.
    std::vector<bool> seen(tasks.size());
    for (std::size_t w = 0; w < workers.size(); ++w) {
        std::ifstream in(run.Site + "/.work/results-" + std::to_string(w), std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            const std::optional<Json> j = ParseJson(line);
            // A line cut short by a worker's death does not parse, and its task stays unseen.
            if (!j) continue;
            const auto task = static_cast<std::size_t>((*j)["task"].Int());
            // Guards the index into results; a negative number has become a huge one by the cast
            // and is caught too.
            if (task >= tasks.size()) continue;
            results[task] = FactsFrom(*j);
            results[task].Page = (*j)["built"].Str();
            seen[task] = true;
        }
    }
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        if (seen[t]) continue;
        results[t] = Built{};
        results[t].Failure = ended[t].empty() ? "the skin was not built" : ended[t];
    }
    // The object was made by placement new, so its destructor is called by hand before the memory
    // is given back.
    shared->~Shared();
    ::munmap(memory, sizeof(Shared));
    return results;
}

// What a run's result depends on beside the skins: the program and the files it reads.
std::string ProgramKey(const GalleryRun& run, const ProgramFiles& program) {
    Sha256 hash;
    // A change in any of these makes the next run build all its pages anew. The shard and the
    // number of jobs are left out: the parts of one site must share this key, or RunGalleryMerge
    // refuses them.
    hash.AddField(VersionText);
    hash.AddField(run.DefinitionBytes);
    hash.AddField(run.Command.Language);
    hash.AddField(run.Command.BaseUrl);
    hash.AddField(InputKey(program.Languages()));
    hash.AddField(InputKey(program.WebPage()));
    // InputKey takes size and time, not content: the same program with a new file time gives a new
    // key.
    hash.AddField(InputKey(program.Executable));
    return hash.Hex();
}

// Entries by content: the names of one content join.
void AddEntry(std::map<std::string, Entry>& entries, const Input& input, const Built& built) {
    const std::string key = built.Hash.empty() ? "failed:" + input.Source : built.Hash;
    Entry& e = entries[key];
    // Each input adds a name, so an entry without names is one just made. The first input sets the
    // facts and later ones leave them.
    if (e.Names.empty()) e.Facts = built;
    e.Names.insert(input.Name);
    e.Sources.insert(input.Source);
    e.Forms.insert(input.Archive ? "archive" : "folder");
}

// AddEntry's counterpart for a merge: the facts of the part given first stay, and the names,
// places and forms are united.
void JoinEntry(std::map<std::string, Entry>& entries, const std::string& key, const Entry& part) {
    Entry& e = entries[key];
    if (e.Names.empty()) e.Facts = part.Facts;
    e.Names.insert(part.Names.begin(), part.Names.end());
    e.Sources.insert(part.Sources.begin(), part.Sources.end());
    e.Forms.insert(part.Forms.begin(), part.Forms.end());
}

// The entries in the order of the index: by name, then hash.
std::vector<Entry> Ordered(std::map<std::string, Entry>& byKey) {
    // The entries are moved out, so the caller's map holds only hollow ones afterwards.
    std::vector<Entry> out;
    for (auto& [key, e] : byKey) out.push_back(std::move(e));
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        // The comparison reads the first name and the first place, so each entry must have one of
        // both. Lowered, "apple" comes before "Zebra". Failed entries share the empty hash, so
        // among equal names their places decide.
        const std::string an = AsciiLowered(*a.Names.begin()), bn = AsciiLowered(*b.Names.begin());
        if (an != bn) return an < bn;
        return std::tie(a.Facts.Hash, *a.Sources.begin()) <
               std::tie(b.Facts.Hash, *b.Sources.begin());
    });
    return out;
}

// Works on the text alone: "/a/b/../c/" becomes "/a/c", and links are not resolved. When the
// current folder cannot be found, the path stays as given.
std::string Absolute(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return WithoutTrailingSlash(ec ? path : absolute.lexically_normal().string());
}

int Summary(const std::vector<Entry>& entries, std::size_t built, const std::string& site,
            std::ostream& err) {
    int failed = 0;
    for (const Entry& e : entries) {
        if (!e.Facts.Hash.empty()) continue;
        ++failed;
        for (const std::string& source : e.Sources) {
            // Many messages may name the place themselves; it is added only when the text lacks
            // it.
            const bool named = e.Facts.Failure.find(source) != std::string::npos;
            SayLine(err, e.Facts.Failure, named ? std::string() : source);
        }
    }
    SayLine(err,
            std::to_string(entries.size()) + " skins in the site, " + std::to_string(built) +
                " built now, " + std::to_string(failed) + " failed",
            site);
    // One failed skin is enough for ExitFindings, even though the site has been written and holds
    // the others.
    return failed > 0 ? ExitFindings : ExitOk;
}

}  // namespace

Bitmap HalfScene(const Bitmap& scene) {
    // Rounded up, so that an odd last column or row keeps a pixel: a scene 5 wide gives 3.
    const int width = (scene.Width() + 1) / 2, height = (scene.Height() + 1) / 2;
    Bitmap half(width, height);
    for (int y = 0; y < height; ++y) {
        const Pixel* top = scene.Row(2 * y);
        const Pixel* bottom = scene.Row(std::min(2 * y + 1, scene.Height() - 1));
        Pixel* out = half.Row(y);
        for (int x = 0; x < width; ++x) {
            // At an odd edge the partner column would lie outside the scene, so the last one is
            // averaged with itself; the row above does the same.
            const int left = 2 * x, right = std::min(2 * x + 1, scene.Width() - 1);
            Pixel mean = 0;
            // Each of the pixel's four bytes is averaged by itself, as a sum over whole pixels
            // would carry from one into the next.
            for (int shift = 0; shift < 32; shift += 8) {
                const unsigned sum = (top[left] >> shift & 0xFF) + (top[right] >> shift & 0xFF) +
                                     (bottom[left] >> shift & 0xFF) +
                                     (bottom[right] >> shift & 0xFF);
                // The 2 rounds to the nearest: 10, 11, 11 and 11 add up to 43 and give 11, not 10.
                // Four times 255 still gives 255, so nothing spills into the next byte.
                mean |= static_cast<Pixel>((sum + 2) / 4) << shift;
            }
            out[x] = mean;
        }
    }
    return half;
}

int RunGallery(const CommandLine& command, const std::string& executablePath, std::ostream& err) {
    const ProgramFiles program(executablePath);
    {
        // Every message of a skin is said in the command's language: that it exists is
        // known before any skin is read.
        NoTextRenderer none;
        ComposedSkin texts(command, executablePath, none, err);
        if (const int status = texts.LoadTexts(); status != ExitOk) return status;
    }
    GalleryRun run{command, executablePath, Absolute(command.Output), {}, {}, false};
    run.Definitions = command.Definitions.empty() ? program.Definitions() : command.Definitions;
    try {
        run.DefinitionBytes = ReadFileBytes(run.Definitions, 64ull << 20);
    } catch (const FileReadError&) {
        // Each skin says so as --web does.
    }
    if (!PrepareSite(run.Site, err)) return ExitUnreadable;
    // Held until the function returns, and so over the removal of old pages too.
    SiteLock lock(run.Site);
    if (!lock.Take()) {
        SayLine(err, "another run is writing this site", run.Site);
        return ExitUnreadable;
    }
    std::error_code ec;
    // Only under the lock: before it, this could be the work folder of a run still going.
    fs::remove_all(run.Site + "/.work", ec);
    fs::create_directories(run.Site + "/.work", ec);
    fs::create_directories(run.Site + "/skin", ec);
    if (!CopyAssets(program.WebPage(), run.Site, err)) return ExitUnreadable;

    const std::string programKey = ProgramKey(run, program);
    std::map<std::string, Entry> earlier;
    InputRecords records;
    // The record holds only for the same program key. Otherwise nothing earlier is taken, and
    // Rebuild makes BuildSkin replace even a page whose hash is already there.
    if (const auto inputs = ReadJsonFile(run.Site + "/" + std::string(kInputsName));
        inputs && (*inputs)["program"].Str() == programKey) {
        records = ReadInputs(*inputs);
        if (const auto index = ReadJsonFile(run.Site + "/" + std::string(kIndexName)))
            earlier = ReadEntries(*index);
    } else {
        run.Rebuild = true;
    }

    std::vector<Input> inputs;
    for (const std::string& given : command.Skins) AddInputs(given, inputs);
    // The order of the arguments thus does not decide which of several places with one content
    // gives the page.
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const Input& a, const Input& b) { return a.Source < b.Source; });
    // A place given twice is one skin; the site, which may lie among the skins, is none.
    std::set<std::string> places;
    // The slash in the test keeps neighbours apart: with the site at /x/site, /x/site/skin is left
    // out and /x/site2 is not.
    std::erase_if(inputs, [&](const Input& i) {
        const std::string place = Absolute(i.Source);
        return !places.insert(i.Source).second || place == run.Site ||
               place.starts_with(run.Site + "/");
    });

    std::map<std::string, Entry> entries;
    InputRecords kept;
    std::vector<Input> tasks;
    for (Input& input : inputs) {
        // Taken before the build: a file changed while its skin is being read gives another key
        // next time, and the skin is read again.
        input.Key = InputKey(input.Source);
        const auto record = records.find(input.Source);
        if (!input.Key.empty() && record != records.end() && record->second.Key == input.Key) {
            const InputRecord& r = record->second;
            const std::string hash = r.Hash.empty() ? FailureHash(input.Source) : r.Hash;
            // An unchanged skin of another shard is not read, but its record is carried on. A
            // failure has no content hash, so it falls to a shard by its place.
            const bool mine = ShardOf(hash, command.Shards) == command.Shard - 1;
            if (!mine) {
                kept[input.Source] = r;
                continue;
            }
            const auto old = earlier.find(r.Hash.empty() ? "failed:" + input.Source : r.Hash);
            // The record alone is not enough: the entry must be in the old index and the page's
            // folder on the disk, or the skin is built again. A failure has no page; with its
            // files unchanged it is told again and not retried.
            if (old != earlier.end() &&
                (r.Hash.empty() || fs::is_directory(run.Site + "/skin/" + r.Hash, ec))) {
                kept[input.Source] = r;
                AddEntry(entries, input, old->second.Facts);
                continue;
            }
        }
        tasks.push_back(input);
    }

    // hardware_concurrency may give 0 when the number is not known, hence the lower bound of 1.
    const int jobs = command.Jobs > 0
                         ? command.Jobs
                         : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const std::vector<Built> results = BuildAll(run, tasks, jobs, err);
    // Tasks in the order of their places: the first of one content gives its page.
    std::map<std::string, std::string> fresh;
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        const Built& b = results[t];
        const std::string hash = b.Hash.empty() ? FailureHash(tasks[t].Source) : b.Hash;
        // Recorded for another shard's skins too, so that the next run knows from the hash that
        // they are not its own and need not read them.
        kept[tasks[t].Source] = InputRecord{tasks[t].Key, b.Hash, b.Failure};
        if (ShardOf(hash, command.Shards) != command.Shard - 1) continue;
        AddEntry(entries, tasks[t], b);
        // The first page of a content wins. A second one, built by another worker at the same
        // time, stays in .work and goes with it.
        if (!b.Page.empty()) fresh.try_emplace(b.Hash, b.Page);
    }
    // Counts pages, not inputs: one new content under three names is 1.
    const std::size_t built = fresh.size();
    for (const auto& [hash, page] : fresh) PutPage(run, hash, page);
    const std::vector<Entry> ordered = Ordered(entries);
    // The pages on the disk at once, before the index that names them; the pages it no
    // longer names go after it, so that a run stopped midway leaves an index whose pages
    // are there.
    if (const int fd = ::open(run.Site.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
    if (!WriteIndexPage(run.Site, ordered, err)) return ExitUnreadable;
    // After the index: a run stopped between the two leaves the older record, in which changed
    // inputs do not match and are built again.
    if (!WriteSiteFile(run.Site + "/" + std::string(kInputsName), InputsJson(programKey, kept),
                       err))
        return ExitUnreadable;
    RemoveUnlisted(run.Site, ordered);
    return Summary(ordered, built, command.Output, err);
}

int RunGalleryMerge(const CommandLine& command, const std::string& executablePath,
                    std::ostream& err) {
    (void)executablePath;
    const std::string site = Absolute(command.Output);
    std::map<std::string, Entry> entries;
    InputRecords records;
    std::string programKey;
    // Each part's index, and the folder its skins' pages lie in.
    std::map<std::string, std::string> pageOf;
    for (const std::string& given : command.Skins) {
        const std::string part = Absolute(given);
        // The parts are read while the site is written, so the site cannot be one of them.
        if (part == site) {
            SayLine(err, "a part cannot be the site it is merged into", given);
            return ExitUsage;
        }
        const auto index = ReadJsonFile(part + "/" + std::string(kIndexName));
        const auto inputs = ReadJsonFile(part + "/" + std::string(kInputsName));
        if (!index || !inputs || (*index)["entries"].What != Json::Kind::Array) {
            SayLine(err, "no site of quillon --gallery", given);
            return ExitUnreadable;
        }
        const std::string key = (*inputs)["program"].Str();
        // The first part sets the key. Mixed keys would give a site whose pages come from
        // different programs under a single recorded key.
        if (!programKey.empty() && key != programKey) {
            SayLine(err, "the parts were built by other programs or definitions", given);
            return ExitUnreadable;
        }
        programKey = key;
        for (const auto& [k, e] : ReadEntries(*index)) {
            JoinEntry(entries, k, e);
            // When several parts hold a skin, the page of the first one given is copied.
            if (!e.Facts.Hash.empty()) pageOf.try_emplace(e.Facts.Hash, part);
        }
        // Each shard also records the inputs it passed over, so the same place commonly comes from
        // several parts; the first record stays.
        for (const auto& [source, r] : ReadInputs(*inputs)) records.try_emplace(source, r);
    }
    // Only now is the site touched: a part refused above leaves it as it was.
    if (!PrepareSite(site, err)) return ExitUnreadable;
    SiteLock lock(site);
    if (!lock.Take()) {
        SayLine(err, "another run is writing this site", site);
        return ExitUnreadable;
    }
    std::error_code ec;
    fs::create_directories(site + "/skin", ec);
    // The first part's assets serve for all, because equal program keys mean that the web page's
    // files had the same key as well.
    if (!command.Skins.empty() &&
        !CopyAssets(Absolute(command.Skins.front()) + "/" + std::string(kAssets) + "/", site, err))
        return ExitUnreadable;
    for (const auto& [hash, part] : pageOf) {
        const std::string to = site + "/skin/" + hash;
        // A folder named by the same hash is taken as it stands and not copied again.
        if (fs::is_directory(to, ec)) continue;
        // Copied under a dot name and renamed when complete, so a merge stopped midway leaves no
        // half page under a skin's address.
        const std::string fresh = site + "/skin/." + hash;
        fs::remove_all(fresh, ec);
        fs::copy(part + "/skin/" + hash, fresh, fs::copy_options::recursive, ec);
        if (!ec) fs::rename(fresh, to, ec);
        if (ec) {
            SayLine(err, "a skin's page cannot be copied", to + " (" + ec.message() + ")");
            fs::remove_all(fresh, ec);
            return ExitUnreadable;
        }
    }
    const std::vector<Entry> ordered = Ordered(entries);
    if (!WriteIndexPage(site, ordered, err)) return ExitUnreadable;
    if (!WriteSiteFile(site + "/" + std::string(kInputsName), InputsJson(programKey, records), err))
        return ExitUnreadable;
    // Skins that the site held before and no part lists go here: a merge replaces the site's
    // content and does not add to it.
    RemoveUnlisted(site, ordered);
    return Summary(ordered, 0, command.Output, err);
}

}  // namespace quillon
