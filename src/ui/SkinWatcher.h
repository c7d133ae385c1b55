#pragma once
// Follows the files a skin is read from. One watch per folder (never one per file), so a
// skin of tens of thousands of pictures costs a handful of watches; the system names the
// file that changed, so nothing has to be compared to learn what changed. Each folder's
// parent is watched for the folder's own name, so a folder moved away, deleted, put back or
// replaced by a copy is noticed. Folders beyond the system's limit of watches are looked
// at on a slow timer instead.
#include <QObject>
#include <QStringList>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "session/SkinSession.h"

class QSocketNotifier;
class QTimer;

namespace quillon {

class SkinWatcher : public QObject {
    Q_OBJECT
public:
    explicit SkinWatcher(QObject* parent = nullptr);
    ~SkinWatcher() override;

    // Follows exactly these folders and names from now on; watches that stay are kept.
    void Watch(const std::vector<WatchedFolder>& folders);
    void Clear() { Watch({}); }

    // Folders looked at on the slow timer because no watch was left for them.
    int PolledFolders() const;
    // Watches held (for the tests and the curious).
    int Watches() const { return static_cast<int>(users_.size()); }
    // At most this many watches are taken, as if the system had no more (for the tests).
    void SetWatchLimit(int limit) { limit_ = limit; }
    // How often polled folders are looked at.
    void SetPollInterval(int milliseconds);

signals:
    // Files named in Watch() changed (their paths), or a watched folder went, came back or
    // was replaced, which names cannot tell (everything).
    void Changed(const QStringList& paths, bool everything);
    // Some folder could not be watched; said once until every folder is watched again.
    void WatchesRanOut();

private:
    struct Entry {
        std::string Path;  // ending in "/"
        std::set<std::string> Names;
        std::set<std::string> Children;  // folders in it whose coming and going matters
        bool Pictures = false;
        int Wd = -1;
        unsigned long long Device = 0, Inode = 0;
        bool Polled = false;
        // What polling last saw: name -> size and times.
        std::map<std::string, std::string> Seen;
    };

    void Sync(Entry& entry);
    void Drop(Entry& entry);
    void ReadEvents();
    void Poll();
    std::map<std::string, std::string> Look(const Entry& entry) const;
    void UpdatePolling();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* pollTimer_ = nullptr;
    std::map<std::string, Entry> entries_;
    // Watch descriptor -> the entries it serves (two paths may reach one folder).
    std::map<int, std::set<std::string>> users_;
    int limit_ = -1;
    bool ranOutSaid_ = false;
};

}  // namespace quillon
