// Editing a face in an image editor outside Morvex. The face's images go
// as indexed PNG files with the game's palette into a working folder of the
// game's own in the user data folder, and each is opened in the program the
// user chose. Every time that program saves one (in place or by writing a
// new file renamed over it) the file is read back as bitmaps and PNGs are
// opened (its own palette's colours, the pixels of game colours kept, the
// rest mapped) and becomes one step on that face. A file that cannot be read
// yet (half written) is tried again shortly, never taken half. When the
// face was changed in Morvex since it went out, the user is asked first.
// Stopping (closing the window, opening another game) leaves the files.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/PathWatch.h"
#include "facedata/FaceFormat.h"
#include "platform/OsFile.h"

namespace morvex {
class FaceChanges;
}

namespace morvex::app {

struct EditorContext;

class OutsideEdits : public QObject {
    Q_OBJECT
public:
    // A notice waits this long for the rest of a save's notices.
    static constexpr int kSettleMs = 15;
    // A file that cannot be read (half written) is tried again this often,
    // for this long at most; after that the next change of it is awaited.
    static constexpr int kRetryMs = 40;
    static constexpr int kGiveUpMs = 10000;
    // The files are also looked at this often, for file systems whose
    // changes the watcher does not report.
    static constexpr int kPollMs = 1000;

    explicit OutsideEdits(EditorContext& context, QObject* parent = nullptr);
    ~OutsideEdits() override;

    // Writes the current face's images of the sizes into the working folder
    // and opens each in the program the user chose.
    void Edit(const std::vector<FaceSize>& sizes);
    // The faces being edited outside, in the order they went out.
    std::vector<int> Faces() const;
    bool IsEditing(int slot) const;
    // Where the open game's files go.
    std::filesystem::path WorkingFolder() const;
    std::filesystem::path WorkingFile(int slot, FaceSize size) const;
    // Stops watching; the working files stay.
    void Stop();
    // Looks at every file now (the watcher's notices come here).
    void CheckNow();

signals:
    // The faces being edited outside changed.
    void facesChanged();

private:
    // What a file looked like when it was last looked at.
    struct Stamp {
        bool exists = false;
        qint64 size = -1;
        qint64 modified = 0;  // milliseconds since the epoch
        std::optional<FileIdentity> identity;
        bool operator==(const Stamp&) const = default;
    };
    struct Watched {
        int slot;
        FaceSize size;
        std::filesystem::path path;
        // The face's image as it went out or was last taken back: what the
        // face held when the outside program last saw it.
        std::vector<uint8_t> base;
        Stamp seen;
        bool due = false;         // a change noticed, not yet read
        qint64 failingSince = -1;  // ms of m_clock when it first could not be read
    };

    static Stamp StampOf(const std::filesystem::path& path);
    Watched* Find(int slot, FaceSize size);
    // The face's image as Morvex holds it: what its view shows while it is current.
    std::vector<uint8_t> HeldImage(int slot, FaceSize size) const;
    // Puts the image in the working file; false (told) when it cannot be written or the user cancelled.
    bool SendOut(int slot, FaceSize size);
    void Check(int slot, FaceSize size);
    void Take(int slot, FaceSize size, std::vector<uint8_t> image);
    void Rearm();
    void DocumentChanged(const FaceChanges& changes);

    EditorContext& m_context;
    std::filesystem::path m_gameDir;
    std::vector<Watched> m_files;
    PathWatch m_watch;
    QTimer m_retry;
    QTimer m_poll;
    QElapsedTimer m_clock;
    bool m_checking = false;
    bool m_again = false;
};

}  // namespace morvex::app
