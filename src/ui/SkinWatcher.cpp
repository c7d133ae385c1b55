/*
 * Merges inotify events and timed looks at folders into one Changed signal. Watch() turns the
 * request into one entry per folder, parents included, and Sync() ties each entry to the folder
 * now at its path, by a watch if one can be had and otherwise by polling. ReadEvents() and Poll()
 * collect changed paths; when a folder itself came or went they sync all entries again before
 * signalling. An entry's Wd and users_ must agree, so both change only in Sync() and Drop().
 */
#include "ui/SkinWatcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

#include "platform/Paths.h"
#include "platform/PictureName.h"
#include "ui/QtText.h"

namespace quillon {

namespace {

constexpr std::uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE |
                                        IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR;
// The folder itself went or was replaced: what it held is no longer what was read.
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;
constexpr int kPollMilliseconds = 2000;

// "/a/b/" gives "/a/". "/" gives itself and a bare name gives an empty string, two results Watch()
// filters out.
std::string ParentOf(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

std::string NameOf(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.ends_with('/')) path.pop_back();
    return LastPathComponent(path);
}

// Inode and ctime are included because a file swapped in by rename, or one whose mtime was set
// back, may match in size and mtime.
std::string StampText(const struct stat& st) {
    return std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
           std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
}

}  // namespace

SkinWatcher::SkinWatcher(QObject* parent) : QObject(parent) {
    // Non-blocking, because ReadEvents() reads until nothing is left and its last read would
    // otherwise hang the event loop. If this call fails, fd_ is negative and Sync() polls instead.
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { ReadEvents(); });
    }
    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(kPollMilliseconds);
    connect(pollTimer_, &QTimer::timeout, this, [this] { Poll(); });
}

SkinWatcher::~SkinWatcher() {
    if (fd_ >= 0) ::close(fd_);
}

void SkinWatcher::SetPollInterval(int milliseconds) { pollTimer_->setInterval(milliseconds); }

int SkinWatcher::PolledFolders() const {
    int polled = 0;
    for (const auto& [path, entry] : entries_) polled += entry.Polled ? 1 : 0;
    return polled;
}

void SkinWatcher::Watch(const std::vector<WatchedFolder>& folders) {
    std::map<std::string, Entry> wanted;
    for (const WatchedFolder& folder : folders) {
        Entry& entry = wanted[folder.Folder];
        entry.Path = folder.Folder;
        entry.Names.insert(folder.Names.begin(), folder.Names.end());
        entry.Pictures = entry.Pictures || folder.Pictures;
    }
    // Each folder's parent tells when the folder itself goes or comes back.
    std::vector<std::pair<std::string, std::string>> parents;
    for (const auto& [path, entry] : wanted) {
        const std::string parent = ParentOf(path);
        // Goes one level up only: /a/b/ adds /a/ with the child b, and /a/ gets no parent of its
        // own unless it was asked for too.
        if (!parent.empty() && parent != path) parents.emplace_back(parent, NameOf(path));
    }
    for (const auto& [parent, child] : parents) {
        Entry& entry = wanted[parent];
        entry.Path = parent;
        entry.Children.insert(child);
    }

    // Old watches go before new ones are taken, so their places under the limit can be used again.
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        Drop(it->second);
        it = entries_.erase(it);
    }
    for (auto& [path, want] : wanted) {
        auto found = entries_.find(path);
        if (found == entries_.end()) {
            Entry& entry = entries_[path] = std::move(want);
            Sync(entry);
            continue;
        }
        // Wd, Device, Inode, Polled and Seen are left alone, so Sync() can keep the watch of an
        // unchanged folder.
        Entry& entry = found->second;
        entry.Names = std::move(want.Names);
        entry.Children = std::move(want.Children);
        entry.Pictures = want.Pictures;
        Sync(entry);
    }
    UpdatePolling();
}

void SkinWatcher::Drop(Entry& entry) {
    if (entry.Wd < 0) return;
    auto users = users_.find(entry.Wd);
    if (users != users_.end()) {
        users->second.erase(entry.Path);
        // Two paths may share the descriptor, so the watch ends only with its last user.
        if (users->second.empty()) {
            ::inotify_rm_watch(fd_, entry.Wd);
            users_.erase(users);
        }
    }
    entry.Wd = -1;
}

// Watches the folder now at the entry's path; a folder that is gone or was replaced by
// another loses its old watch.
void SkinWatcher::Sync(Entry& entry) {
    struct stat st {};
    const bool exists = ::stat(entry.Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    // A watch stays with the inode it was made on, while the path may by now name another folder.
    const bool same =
        exists && entry.Wd >= 0 && st.st_dev == entry.Device && st.st_ino == entry.Inode;
    if (same) return;
    Drop(entry);
    // A missing folder is neither watched nor polled; the parent's entry, which has its name in
    // Children, tells of its return.
    if (!exists) {
        entry.Polled = false;
        return;
    }
    entry.Device = st.st_dev;
    entry.Inode = st.st_ino;
    // Descriptors are counted, not entries. With limit_ 2 and two held, 2 < 2 fails and the folder
    // is polled; a negative limit_ sets no bound.
    const bool allowed = limit_ < 0 || static_cast<int>(users_.size()) < limit_;
    const int wd =
        fd_ >= 0 && allowed ? ::inotify_add_watch(fd_, entry.Path.c_str(), kFolderEvents) : -1;
    // A folder already polled keeps its Seen, since a new baseline here would swallow a change
    // made since the last look.
    if (wd < 0) {
        // No watch left (or none to be had): the slow timer looks instead.
        if (!entry.Polled) entry.Seen = Look(entry);
        entry.Polled = true;
        return;
    }
    entry.Polled = false;
    entry.Seen.clear();
    entry.Wd = wd;
    // For a folder already watched, inotify_add_watch returns the same descriptor, so a second
    // path joins the set.
    users_[wd].insert(entry.Path);
}

void SkinWatcher::UpdatePolling() {
    const bool polling = PolledFolders() > 0;
    // Calling start() on a running timer would begin its interval anew and put off the next
    // Poll().
    if (polling && !pollTimer_->isActive()) pollTimer_->start();
    if (!polling) {
        pollTimer_->stop();
        ranOutSaid_ = false;
    }
    if (polling && !ranOutSaid_) {
        // Set before the signal, because a slot that calls Watch() comes back here and would be
        // told again.
        ranOutSaid_ = true;
        emit WatchesRanOut();
    }
}

void SkinWatcher::ReadEvents() {
    QStringList changed;
    bool everything = false;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(fd_, buffer, sizeof buffer);
        if (length <= 0) break;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events vary in length: a 16-byte header with len 16 moves on by 32. Advancing here
            // keeps each continue below from looping on one event.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                everything = true;
                continue;
            }
            auto users = users_.find(event->wd);
            // Events may still be queued for a watch Drop() has removed, the closing IN_IGNORED
            // among them; they belong to no entry.
            if (users == users_.end()) continue;
            // len counts NUL padding, which would spoil the name lookups; reading it as a C string
            // leaves the padding out.
            const std::string name = event->len > 0 ? std::string(event->name) : std::string();
            for (const std::string& path : users->second) {
                const Entry& entry = entries_.at(path);
                if (event->mask & kFolderGone) {
                    everything = true;
                } else if (entry.Children.contains(name)) {
                    everything = true;
                } else if (entry.Names.contains(name) ||
                           (entry.Pictures && IsPictureFileName(name))) {
                    changed << PathToQString(entry.Path + name);
                }
            }
        }
    }
    // Syncing waits until the events are read, because Sync() alters the users_ sets walked above.
    if (everything) {
        // Watch again whatever now stands at the watched paths.
        for (auto& [path, entry] : entries_) Sync(entry);
        UpdatePolling();
    }
    changed.removeDuplicates();
    // Signalled last, when no loop over entries_ is running, since a slot may call Watch() and
    // change the map.
    if (everything || !changed.isEmpty()) emit Changed(changed, everything);
}

std::map<std::string, std::string> SkinWatcher::Look(const Entry& entry) const {
    std::map<std::string, std::string> seen;
    struct stat st {};
    for (const std::string& name : entry.Names) {
        const std::string path = entry.Path + name;
        // A missing file gets an empty stamp, so both its appearing and its vanishing change the
        // value.
        seen[name] = ::stat(path.c_str(), &st) == 0 ? StampText(st) : std::string();
    }
    if (entry.Pictures || !entry.Children.empty()) {
        if (DIR* dir = ::opendir(entry.Path.c_str())) {
            while (const dirent* item = ::readdir(dir)) {
                const std::string name = item->d_name;
                if (entry.Children.contains(name)) {
                    const std::string path = entry.Path + name;
                    // No file name contains "/", so this key cannot clash with a file's. Only the
                    // inode counts, as a folder's times change with its contents.
                    seen["/" + name] =
                        ::stat(path.c_str(), &st) == 0 ? std::to_string(st.st_ino) : std::string();
                } else if (entry.Pictures && !entry.Names.contains(name) &&
                           IsPictureFileName(name)) {
                    seen[name] = "listed";
                }
            }
            ::closedir(dir);
        }
    }
    return seen;
}

void SkinWatcher::Poll() {
    QStringList changed;
    bool everything = false;
    for (auto& [path, entry] : entries_) {
        if (!entry.Polled) continue;
        std::map<std::string, std::string> now = Look(entry);
        if (now == entry.Seen) continue;
        // Names from both looks are needed: one only in now has arrived, one only in Seen has
        // left.
        std::set<std::string> names;
        for (const auto& [name, stamp] : now) names.insert(name);
        for (const auto& [name, stamp] : entry.Seen) names.insert(name);
        for (const std::string& name : names) {
            auto a = now.find(name);
            auto b = entry.Seen.find(name);
            if (a != now.end() && b != entry.Seen.end() && a->second == b->second) continue;
            if (name.starts_with('/')) {
                everything = true;
            } else {
                changed << PathToQString(entry.Path + name);
            }
        }
        entry.Seen = std::move(now);
    }
    if (everything) {
        for (auto& [path, entry] : entries_) Sync(entry);
        UpdatePolling();
    }
    if (everything || !changed.isEmpty()) emit Changed(changed, everything);
}

}  // namespace quillon
