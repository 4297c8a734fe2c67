/*
 * Sends face images out as indexed PNG files to an external editor and takes them back into the
 * document after they are saved there. Edit writes and opens the files; the path watch, a poll
 * timer and a retry timer lead to CheckNow, which runs Check on the watched files, and Check
 * passes new images to Take. The shared state is m_files: base is the image both sides last agreed
 * on, seen the file's stamp at the last look. Comparing file, base and document tells which side
 * changed. Questions can change the list, so entries are looked up again by face and size.
 */
#include "app/OutsideEdits.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/EditorContext.h"
#include "app/ExternalEditor.h"
#include "app/OpenPicture.h"
#include "app/PathText.h"
#include "app/SaveReport.h"
#include "facedata/Batch.h"
#include "picture/FaceExport.h"
#include "picture/FaceMapping.h"
#include "picture/PictureImport.h"

namespace morvex::app {

namespace {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(OutsideEdits)
};

// The step's name, kept in the sources' language (see FaceDocument).
const char* const kOutsideStepName = QT_TRANSLATE_NOOP("Step", "外部编辑");
// Inside the user data folder: one folder for each game, named after the
// game folder's path, so that two games' faces of one number never meet.
constexpr const char* kWorkingFolderName = "outside-edits";

// The key has to come out the same in each session, or files left in the working folder would not
// be found again. The unsigned multiplication wraps at 64 bits, as the hash expects.
std::string GameKey(const std::filesystem::path& gameDir) {
    // FNV-1a of the folder's one spelling.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : PathText(CanonicalFolder(gameDir))) hash = (hash ^ c) * 1099511628211ull;
    // Sixteen hexadecimal digits and the terminating zero. Short values are padded on the left, so
    // 0x2a becomes fourteen zeros and "2a".
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

QString LabelOf(const EditorContext& c, int slot) {
    const char* label = c.document.Label(slot);
    return label ? QString::fromLatin1(label) : QString::number(slot);
}

}  // namespace

OutsideEdits::OutsideEdits(EditorContext& context, QObject* parent)
    : QObject(parent), m_context(context), m_watch(kSettleMs, this) {
    // failingSince holds milliseconds of this clock. They are not negative, which leaves -1 free
    // to mean that no read is failing.
    m_clock.start();
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    // Repeats while faces are out: Edit starts it and Stop ends it. It finds saves for which the
    // watch gave no notice.
    m_poll.setInterval(kPollMs);
    connect(&m_retry, &QTimer::timeout, this, [this] { CheckNow(); });
    connect(&m_poll, &QTimer::timeout, this, [this] { CheckNow(); });
    // Which file a notice was about matters little: each is read if it changed.
    connect(&m_watch, &PathWatch::settled, this, [this] {
        for (Watched& w : m_files) w.due = true;
        CheckNow();
    });
    connect(&m_context.document, &FaceDocument::changed, this,
            [this](const FaceChanges& changes) { DocumentChanged(changes); });
}

OutsideEdits::~OutsideEdits() = default;

// Empty when there is no user data folder; SendOut tests for that before it touches a working
// file.
std::filesystem::path OutsideEdits::WorkingFolder() const {
    const std::filesystem::path data = UserDataFolder();
    if (data.empty()) return std::filesystem::path();
    return data / kWorkingFolderName / GameKey(m_context.document.GameDir());
}

std::filesystem::path OutsideEdits::WorkingFile(int slot, FaceSize size) const {
    return WorkingFolder() / PathFromText(BatchFileName(slot, size, picture::IndexedPngFiles().Extension()));
}

std::vector<int> OutsideEdits::Faces() const {
    std::vector<int> faces;
    for (const Watched& w : m_files)
        if (std::find(faces.begin(), faces.end(), w.slot) == faces.end()) faces.push_back(w.slot);
    return faces;
}

bool OutsideEdits::IsEditing(int slot) const {
    return std::any_of(m_files.begin(), m_files.end(), [slot](const Watched& w) { return w.slot == slot; });
}

OutsideEdits::Watched* OutsideEdits::Find(int slot, FaceSize size) {
    for (Watched& w : m_files)
        if (w.slot == slot && w.size == size) return &w;
    return nullptr;
}

OutsideEdits::Stamp OutsideEdits::StampOf(const std::filesystem::path& path) {
    const QFileInfo info(QStringOf(path));
    Stamp stamp;
    if (!info.exists()) return stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modified = info.lastModified().toMSecsSinceEpoch();
    stamp.identity = IdentityOf(path);
    return stamp;
}

// Returns a copy, not a pointer into the document, so the caller can still compare with it after a
// question during which the document may have changed.
std::vector<uint8_t> OutsideEdits::HeldImage(int slot, FaceSize size) const {
    if (slot == m_context.document.CurrentSlot()) {
        const uint8_t* shown = m_context.document.CurrentImage(size);
        return std::vector<uint8_t>(shown, shown + FacePixelBytes(size));
    }
    return m_context.document.StoredImage(slot, size);
}

// --- sending a face out -------------------------------------------------------------------

void OutsideEdits::Edit(const std::vector<FaceSize>& sizes) {
    FaceDocument& document = m_context.document;
    if (!document.HasCurrentFace() || sizes.empty()) return;
    // The old game's entries have to go before m_gameDir moves on, since the same slot number
    // means another face there.
    if (!m_files.empty() && !IsSameFolder(m_gameDir, document.GameDir())) Stop();
    m_gameDir = document.GameDir();
    const int slot = document.CurrentSlot();
    QStringList sent;
    for (FaceSize size : sizes) {
        // The first failure ends the round, but the sizes already sent stay watched and are opened
        // below.
        if (!SendOut(slot, size)) break;
        sent << QStringOf(WorkingFile(slot, size));
    }
    // The watch is set before the editor starts, so that a quick first save is not missed.
    Rearm();
    emit facesChanged();
    if (sent.isEmpty()) return;
    m_poll.start();
    for (const QString& file : sent) {
        if (OpenInExternalEditor(m_context.settings.externalEditor, file)) continue;
        const QString program = m_context.settings.externalEditor.empty()
                                    ? Texts::tr("(系统中打开 PNG 图片的程序)")
                                    : QStringOf(m_context.settings.externalEditor);
        m_context.Tell(Texts::tr("无法用外部编辑器打开 %1\n外部编辑器：%2 (设置 ExternalEditor)\n"
                                 "文件仍在工作目录中，用任何程序编辑并保存它，Morvex 都会读入修改。")
                           .arg(file, program),
                       tk::MessageIcon::Warning);
        // One message is enough, as the remaining files would go to the same program. They stay
        // watched and can be opened by hand.
        break;
    }
    m_context.ShowStatus(Texts::tr("头像 %1 正在外部编辑器中编辑：每次保存后 Morvex 读入修改。工作目录：%2")
                             .arg(LabelOf(m_context, slot), FolderQString(WorkingFolder())));
}

bool OutsideEdits::SendOut(int slot, FaceSize size) {
    FaceDocument& document = m_context.document;
    const std::filesystem::path folder = WorkingFolder();
    if (folder.empty() || !CreateFolders(folder)) {
        m_context.Tell(Texts::tr("无法创建外部编辑的工作目录：%1").arg(FolderQString(folder)), tk::MessageIcon::Error);
        return false;
    }
    const std::filesystem::path path = WorkingFile(slot, size);
    const std::vector<uint8_t> held = HeldImage(slot, size);
    Watched* known = Find(slot, size);
    bool write = true;
    if (EntryExists(path)) {
        // What the file holds may be an outside program's work Morvex has not
        // taken yet (it was closed meanwhile): never written over unasked.
        const FitOptions& fit = m_context.settings.fitChoices;
        // Read with the same fit settings as in Check, so the results compare. A file equal to the
        // held image need not be written. One equal to the base of a watched entry holds nothing
        // new and is replaced without a question. Anything else, an unreadable file included, is
        // asked about.
        const picture::FacePictureRead read = picture::ReadFacePictureFile(path, size, fit.dither, fit.strength);
        if (read.Ok() && read.image == held) {
            write = false;
        } else if (!(known && read.Ok() && read.image == known->base)) {
            const QString question =
                Texts::tr("外部编辑的工作目录中已有 %1，它与头像 %2 的%3现在的图像不同，可能是外部编辑器中还没有读入的修改。\n"
                          "是：用 Morvex 中现在的图像覆盖它。\n否：保留它，先把它读入头像，再继续编辑。")
                    .arg(QStringOf(path), LabelOf(m_context, slot), FacePartsText(ImageBit(size)));
            switch (m_context.Ask(question, tk::MessageIcon::Question, tk::MessageButtons::YesNoCancel)) {
                case tk::MessageResult::Yes: break;
                case tk::MessageResult::No:
                    if (!read.Ok()) {
                        m_context.Tell(Texts::tr("%1 无法读取：%2").arg(QStringOf(path), PictureProblemText(read.failure)),
                                       tk::MessageIcon::Error);
                        return false;
                    }
                    // The file stays as it is, and Take brings its image into the document, so
                    // both sides agree again.
                    write = false;
                    Take(slot, size, read.image);
                    break;
                default: return false;
            }
        }
    }
    if (write) {
        const std::unique_ptr<FaceImageWriter> writer = picture::IndexedPngFiles().NewWriter(document.Palette(), size);
        std::memcpy(writer->Pixels(), held.data(), held.size());
        const WriteResult result = writer->WriteTo(path);
        if (!Written(result)) {
            m_context.Tell(result == WriteResult::Refused
                               ? Texts::tr("没有写入 %1：这个名字是链接、游戏文件或有多个名称的文件。").arg(QStringOf(path))
                               : Texts::tr("无法写入 %1\n请确认该位置可以写入(磁盘空间、权限)。").arg(QStringOf(path)),
                           tk::MessageIcon::Error);
            return false;
        }
    }
    // Looked up again because the question and Take may have changed m_files since the first
    // lookup, leaving the old pointer invalid.
    known = Find(slot, size);
    if (!known) {
        m_files.push_back(Watched{slot, size, path, {}, {}});
        known = &m_files.back();
    }
    // Not taken from held, which is out of date once Take has put the file's image into the
    // document.
    known->base = HeldImage(slot, size);
    // Stamped after the writing, so that Check does not mistake Morvex's own file for a save from
    // outside.
    known->seen = StampOf(path);
    known->due = false;
    known->failingSince = -1;
    return true;
}

// --- taking it back -----------------------------------------------------------------------

void OutsideEdits::CheckNow() {
    // A question asked by Check keeps events running, so a timer or notice can call this again.
    // The inner call just requests another round from the outer one.
    if (m_checking) {
        m_again = true;
        return;
    }
    // Another question, or a step under way (an import showing its
    // progress), is not interrupted: the files are looked at once it is done.
    if (QApplication::activeModalWidget() || m_context.document.IsInStep()) {
        m_retry.start();
        return;
    }
    m_checking = true;
    do {
        m_again = false;
        // Each by its face and size: a question in between may change the list.
        std::vector<std::pair<int, FaceSize>> files;
        for (const Watched& w : m_files) files.emplace_back(w.slot, w.size);
        for (const auto& [slot, size] : files) Check(slot, size);
    } while (m_again && !m_files.empty());
    m_checking = false;
    Rearm();
    // A file whose read failed is still due; the one-shot timer brings it back without waiting for
    // another notice.
    if (std::any_of(m_files.begin(), m_files.end(), [](const Watched& w) { return w.due; })) m_retry.start();
}

void OutsideEdits::Check(int slot, FaceSize size) {
    Watched* w = Find(slot, size);
    if (!w) return;
    const Stamp now = StampOf(w->path);
    // A due file is read even when its stamp is unchanged, as after a notice or a failed read.
    if (!w->due && now == w->seen) return;
    if (!now.exists) {
        // Removed, or between an editor's removal and its new file: the
        // folder's notice brings the new one.
        w->due = false;
        w->seen = now;
        return;
    }
    const FitOptions& fit = m_context.settings.fitChoices;
    const picture::FacePictureRead read = picture::ReadFacePictureFile(w->path, size, fit.dither, fit.strength);
    // The stamp is taken a second time after reading; if it differs from the first, the image may
    // mix two saves and is not used.
    if (!read.Ok() || !(StampOf(w->path) == now)) {
        // Half written, or written again while it was read: tried again shortly.
        if (w->failingSince < 0) w->failingSince = m_clock.elapsed();
        if (m_clock.elapsed() - w->failingSince < kGiveUpMs) {
            w->due = true;
            return;
        }
        // Given up: recording the stamp lets the file rest until it changes or a notice comes, so
        // the message does not return with each poll.
        w->due = false;
        w->seen = now;
        w->failingSince = -1;
        if (!read.Ok())
            m_context.ShowStatus(Texts::tr("外部编辑器保存的 %1 无法读取：%2")
                                     .arg(QStringOf(w->path), PictureProblemText(read.failure)));
        return;
    }
    w->due = false;
    w->seen = now;
    w->failingSince = -1;
    std::vector<uint8_t> image = read.image;
    const std::vector<uint8_t> held = HeldImage(slot, size);
    // Has to come before the comparisons below, which go index by index: colours mapped into the
    // game palette may get other indices than the held image has.
    if (read.fitted || read.ownPalette) KeepHeldEntries(held.data(), image.data(), image.size());
    // Saved unchanged (or touched only): nothing new from outside.
    if (image == w->base) return;
    if (image == held) {
        w->base = image;
        return;
    }
    // With base A, held A and file B, only the outside changed and B is taken without a question.
    // With base A, held C and file B, both changed and the user decides. After a No the base stays
    // A while seen has moved on, so this save is not asked about again but the next differing one
    // is.
    if (held != w->base) {
        const QString question =
            Texts::tr("头像 %1 的%2在 Morvex 中也修改过了，外部编辑器刚刚保存了另一个版本。\n"
                      "要用外部编辑器保存的版本替换 Morvex 中的吗？(否：保留 Morvex 中的版本，外部编辑器再次保存时再问。)")
                .arg(LabelOf(m_context, slot), FacePartsText(ImageBit(size)));
        if (m_context.Ask(question, tk::MessageIcon::Question, tk::MessageButtons::YesNo) != tk::MessageResult::Yes)
            return;
        // The question may have outlived the edit (the window closing).
        if (!Find(slot, size)) return;
    }
    Take(slot, size, std::move(image));
}

void OutsideEdits::Take(int slot, FaceSize size, std::vector<uint8_t> image) {
    // The image now counts as agreed, so saving the same one again ends at the base comparison in
    // Check.
    if (Watched* w = Find(slot, size)) w->base = image;
    if (!m_context.document.SetOutsideImage(slot, size, image.data(), QString::fromUtf8(kOutsideStepName))) return;
    m_context.ShowStatus(Texts::tr("已读入外部编辑器保存的头像 %1 的%2，保存后写入游戏文件。")
                             .arg(LabelOf(m_context, slot), FacePartsText(ImageBit(size))));
}

// --- watching -------------------------------------------------------------------------------

// A file replaced by rename is no longer the one the watcher watched: the
// folder and every file are watched anew by their paths after each look.
void OutsideEdits::Rearm() {
    // With no files left the folder is not watched either.
    if (m_files.empty()) {
        m_watch.Clear();
        return;
    }
    QStringList paths{FolderQString(WorkingFolder())};
    for (const Watched& w : m_files) paths << QStringOf(w.path);
    m_watch.Watch(paths);
}

void OutsideEdits::Stop() {
    const bool had = !m_files.empty();
    // Cleared first: a CheckNow still running finds no entry for its remaining files and ends its
    // loop.
    m_files.clear();
    m_watch.StopWaiting();
    m_retry.stop();
    m_poll.stop();
    m_watch.Clear();
    if (had) emit facesChanged();
}

// Another game (or none) makes its faces other faces: the edits stop. The
// same game read again keeps them; a face it no longer has is let go.
void OutsideEdits::DocumentChanged(const FaceChanges& changes) {
    // Changes to single faces leave the slots' meaning alone, so the list needs a look only when
    // every face may be another.
    if (!changes.EveryFace() || m_files.empty()) return;
    const FaceDocument& document = m_context.document;
    if (document.FaceCount() == 0 || !IsSameFolder(m_gameDir, document.GameDir())) {
        Stop();
        return;
    }
    const auto gone = std::remove_if(m_files.begin(), m_files.end(),
                                     [&](const Watched& w) { return !document.IsValidSlot(w.slot); });
    if (gone == m_files.end()) return;
    m_files.erase(gone, m_files.end());
    emit facesChanged();
}

}  // namespace morvex::app
