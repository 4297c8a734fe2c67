#include "app/PictureBatch.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <utility>

#include "app/EditorContext.h"
#include "app/OpenPicture.h"
#include "toolkit/StatusLine.h"
#include "app/PathText.h"
#include "app/StatusReport.h"
#include "document/FaceDocument.h"
#include "facedata/Batch.h"
#include "facedata/FaceStore.h"
#include "res/Strings.h"
#include "toolkit/Prompts.h"
#include "toolkit/Translation.h"

namespace morvex::app {

// Unqualified below: lupdate reads a definition whose return type names another
// namespace as one of that namespace, and then misses this file's texts.
using picture::PictureImportReport;

namespace {
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(PictureBatch)
};

// A message names at most this many files, then says how many in all.
constexpr int kListedFiles = 12;
// The progress dialog shows only for work that takes longer than this.
constexpr int kProgressDelayMs = 400;
// The import's step in the history. Kept in the sources' language; the
// editor shows it in the language in use (context "Step").
const char* const kImportStepName = QT_TRANSLATE_NOOP("Step", "批量导入");

int& ProgressDelay() {
    static int delay = kProgressDelayMs;
    return delay;
}

// Why a file in the folder was not looked for or not used, as a whole
// sentence with its name.
QString PassedOverText(const picture::PassedOver& passed, FaceSize size, int first, int last) {
    const QString name = NameQString(passed.name);
    switch (passed.why) {
        case picture::PassedOver::Why::NotNamed:
        case picture::PassedOver::Why::NotPicturesToo:
            return Texts::tr("%1：未被查找，导入查找的文件名为 %2 至 %3 (或 .png、.jpg、.gif 等)")
                .arg(name, QString::fromStdString(BatchFileName(first, size)),
                     QString::fromStdString(BatchFileName(last, size)));
        case picture::PassedOver::Why::NoSuchFace:
            return Texts::tr("%1：未被查找，没有第%2号头像").arg(name, QString::number(passed.slot));
        case picture::PassedOver::Why::Duplicate:
            return Texts::tr("%1：未使用，第%2号头像已取 %3")
                .arg(name, QString::number(passed.slot), NameQString(passed.taken));
    }
    return name;
}

// A refused file's line: its name, then why.
QString RefusedText(const picture::RefusedPicture& refused, FaceSize size) {
    const QString reason =
        refused.notFaceBitmap
            ? Texts::tr("不是%1×%2的256色位图。").arg(QString::number(FaceWidth(size)), QString::number(FaceHeight(size)))
            : PictureProblemText(refused.failure);
    return Texts::tr("%1：%2", "a file's name, then why it was refused").arg(NameQString(refused.name), reason);
}

// A file that went into a face, or would have: its name and the face's label.
QString FileAndFace(const std::string& name, int slot, const FaceStore& store) {
    const char* label = store.Label(slot);
    return Texts::tr("%1 → 头像 %2", "a file's name, then the face it is for")
        .arg(NameQString(name), label ? QString::fromLatin1(label) : QString::number(slot));
}

// The count at the end is of all lines, not of those left out: 13 lines give 12 names and then a
// line saying 13.
QStringList Capped(const QStringList& lines) {
    if (lines.size() <= kListedFiles) return lines;
    return lines.mid(0, kListedFiles) << Texts::tr("...(共%n个)", nullptr, int(lines.size()));
}

// The sentence the status line shows while the import runs, by size.
QString ImportingStatus(FaceSize size, const std::filesystem::path& folder) {
    switch (size) {
        case FaceSize::Large: return Texts::tr("正在从 %1 导入大头像...").arg(ShownFolder(folder));
        case FaceSize::Small: return Texts::tr("正在从 %1 导入小头像...").arg(ShownFolder(folder));
        case FaceSize::Tiny: return Texts::tr("正在从 %1 导入微头像...").arg(ShownFolder(folder));
    }
    return QString();
}

QString ProgressText(int done, int total) {
    return Texts::tr("正在导入头像：已完成 %1 / %2 个文件").arg(QString::number(done), QString::number(total));
}

}  // namespace

std::optional<picture::OtherPictures> AskAboutOtherPictures(QWidget* owner, const picture::ImportSurvey& survey,
                                                            FaceSize size) {
    QStringList others;
    for (const picture::FoundPicture& found : survey.found)
        if (found.otherPicture) others << NameQString(found.name);
    if (others.isEmpty()) return picture::OtherPictures::Fit;
    const QString question =
        Texts::tr("要导入的文件中有 %n 个不是%1×%2、只用游戏调色板中颜色的256色位图：\n%3\n\n"
                  "“适配”把它们缩放裁剪成头像并换成游戏的调色板(铺满，居中)，游戏调色板中有的颜色保持不变；"
                  "“跳过”不导入它们，只导入其余的文件。",
                  nullptr, int(others.size()))
            .arg(QString::number(FaceWidth(size)), QString::number(FaceHeight(size)),
                 Capped(others).join(QLatin1Char('\n')));
    switch (tk::ShowMessage(owner, question, tk::MessageIcon::Question, tk::MessageButtons::YesNoCancel,
                            {Texts::tr("适配(&F)"), Texts::tr("跳过(&S)")})) {
        case tk::MessageResult::Yes: return picture::OtherPictures::Fit;
        case tk::MessageResult::No: return picture::OtherPictures::Skip;
        default: return std::nullopt;
    }
}

PictureImportReport ImportIntoDocument(FaceDocument& document, const std::filesystem::path& folder, FaceSize size, int first,
                                       int last, const picture::PictureImportOptions& options,
                                       const picture::ImportProgress& progress) {
    PictureImportReport report = picture::ImportPictures(document.Store(), folder, size, first, last, options, progress);
    document.SetFaceParts(std::move(report.images), QString::fromUtf8(kImportStepName));
    report.images.clear();
    return report;
}

PictureImportReport ImportPicturesWithProgress(EditorContext& c, const std::filesystem::path& folder, FaceSize size,
                                               int first, int last, picture::OtherPictures others, int files) {
    // What is under way replaces what the last command did, at once.
    c.ShowStatus(ImportingStatus(size, folder));
    c.statusLine.repaint();
    const int total = std::max(files, 1);
    QProgressDialog progress(ProgressText(0, files), tk::StandardButtonText(QDialogButtonBox::Cancel), 0, total,
                             &c.window);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(ProgressDelay());
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Stopping waits for the faces under way: the dialog stays and says so,
    // with its count as it was, rather than hiding and resetting itself.
    bool stopping = false;
    QObject::disconnect(&progress, &QProgressDialog::canceled, &progress, &QProgressDialog::cancel);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        if (stopping) return;
        stopping = true;
        progress.setLabelText(Texts::tr("正在停止导入：等待进行中的头像完成..."));
        if (auto* button = progress.findChild<QPushButton*>()) button->setEnabled(false);
        c.ShowStatus(Texts::tr("正在停止导入..."));
    });
    picture::PictureImportOptions options;
    options.others = others;
    return ImportIntoDocument(c.document, folder, size, first, last, options, [&](int done, int count) {
        if (stopping) return false;
        // The survey counted the files the import takes; keep the bar's range if it agrees.
        if (count != progress.maximum()) progress.setMaximum(std::max(count, 1));
        progress.setLabelText(ProgressText(done, count));
        progress.setValue(std::min(done, progress.maximum()));
        QCoreApplication::processEvents();
        return !stopping && !progress.wasCanceled();
    });
}

void RunPictureImport(EditorContext& c, const std::filesystem::path& folder, FaceSize size, int first, int last) {
    // Only the faces the list holds can take an image.
    first = std::max(first, 0);
    last = std::min(last, c.FaceCount() - 1);
    const picture::ImportSurvey survey = picture::SurveyImport(folder, size, first, last, c.FaceCount(), true, true);
    const std::optional<picture::OtherPictures> others = AskAboutOtherPictures(&c.window, survey, size);
    if (!others) {
        c.ShowStatus(Texts::tr("没有导入头像：导入已取消。"));
        return;
    }
    const picture::PictureImportReport report =
        ImportPicturesWithProgress(c, folder, size, first, last, *others, int(survey.found.size()));
    QString status = report.cancelled ? ImportStoppedStatus(report.imported, size, folder)
                                      : ImportedStatus(report.imported, int(report.refused.size()), size, folder);
    // Files of the image a face holds already change nothing and are counted apart.
    if (!report.unchangedSlots.empty())
        status += Texts::tr("；另有 %n 个文件与头像现有的图像相同，头像没有改变", nullptr,
                            int(report.unchangedSlots.size()));
    c.ShowStatus(status);
    const QString text = PictureImportReportText(report, c.document.Store(), size, first, last);
    if (text.isEmpty()) return;
    const bool trouble = !report.refused.empty() || !report.passedOver.empty();
    c.Tell(text, trouble ? tk::MessageIcon::Warning : tk::MessageIcon::Information);
}

QString PictureImportReportText(const picture::PictureImportReport& report, const FaceStore& store, FaceSize size,
                                int first, int last) {
    QStringList parts;
    if (report.cancelled) parts << Texts::tr("导入已取消；取消前已导入%n个头像。", nullptr, report.imported);
    if (!report.refused.empty()) {
        QStringList lines;
        for (const picture::RefusedPicture& refused : report.refused) lines << RefusedText(refused, size);
        parts << text::WrongBitmapText(SizeIndex(size)) + QLatin1Char('\n') +
                     Texts::tr("下列图片未能导入：\n%1").arg(Capped(lines).join(QLatin1Char('\n')));
    }
    if (report.fitted > 0) {
        QStringList lines;
        for (const picture::ImportedPicture& imported : report.importedFiles)
            if (imported.fitted) lines << FileAndFace(imported.name, imported.slot, store);
        parts << Texts::tr("下列图片已适配成头像(铺满，居中)：\n%1").arg(Capped(lines).join(QLatin1Char('\n')));
    }
    if (report.byColour > 0) {
        QStringList lines;
        for (const picture::ImportedPicture& imported : report.importedFiles)
            if (imported.ownPalette && !imported.fitted) lines << FileAndFace(imported.name, imported.slot, store);
        parts << Texts::tr("下列图片的调色板不是游戏的调色板，已按其颜色换成游戏调色板中的同样颜色：\n%1")
                     .arg(Capped(lines).join(QLatin1Char('\n')));
    }
    if (!report.skipped.empty()) {
        QStringList lines;
        for (size_t i = 0; i < report.skipped.size() && i < report.skippedSlots.size(); ++i)
            lines << FileAndFace(report.skipped[i], report.skippedSlots[i], store);
        parts << Texts::tr("下列图片不是%1×%2、只用游戏调色板中颜色的256色位图，已跳过，头像没有改变：\n%3")
                     .arg(QString::number(FaceWidth(size)), QString::number(FaceHeight(size)),
                          Capped(lines).join(QLatin1Char('\n')));
    }
    if (!report.passedOver.empty()) {
        QStringList lines;
        for (const picture::PassedOver& passed : report.passedOver) lines << PassedOverText(passed, size, first, last);
        parts << Texts::tr("下列文件没有导入：\n%1").arg(Capped(lines).join(QLatin1Char('\n')));
    }
    return parts.join(QStringLiteral("\n\n"));
}

void SetImportProgressDelayForTesting(int milliseconds) { ProgressDelay() = milliseconds; }

}  // namespace morvex::app
