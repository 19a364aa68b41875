#pragma once
// Watches the open story file so that an author sees each save at once.
// Editors save in steps (truncate, write, rename a new copy over the old),
// so the change is reported once the file has been quiet for a moment.
//
// The watch follows the name, not the file that had it: the system's notices
// come from the file and its folder, and a look at the name every second
// catches what sends none of them (a link pointed at another file, a folder
// made anew, a name that is not UTF-8, no notices left to be had).

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>

class TFileWatcher : public QObject {
public:
    // How long the file must be left alone before its change is reported.
    static constexpr int SettleTime = 200;
    // How often the name is looked at besides the system's notices.
    static constexpr int LookTime = 1000;

    explicit TFileWatcher(QObject* parent = nullptr);

    // Called once per burst of changes, from the event loop; a file that
    // went away is a change too.
    std::function<void()> OnChange;

    // Watches the file of this name (the bytes the system gave) instead of
    // any other; an empty name watches nothing.
    void Watch(const std::string& name);
    void Stop() { Watch(std::string()); }
    const std::string& Path() const { return FPath; }

    // What identifies the file a name leads to: links followed, and what
    // happened when it was looked up.
    struct TStamp {
        int Error = 0; // errno of the lookup, 0 when the name leads to a file
        unsigned long long Device = 0;
        unsigned long long Inode = 0;
        long long Size = 0;
        long long Seconds = 0;
        long long Nanoseconds = 0;
        bool operator==(const TStamp&) const = default;
    };

private:
    void Noticed();
    void Look();
    void Settled();
    // Watches what the name leads to now: the file, its folder, and the
    // folder of the file a link leads to.
    void WatchAgain();

    QFileSystemWatcher FWatcher;
    QTimer FSettle;
    QTimer FLook;
    std::string FPath;
    TStamp FStamp;
};
