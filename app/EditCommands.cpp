#include "app/EditCommands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <optional>
#include <vector>

#include "app/Command.h"
#include "app/EditorContext.h"
#include "app/FaceNavigation.h"
#include "app/OpenPicture.h"
#include "app/SaveReport.h"
#include "facedata/ImageEdits.h"
#include "picture/FaceMapping.h"
#include "res/Strings.h"

namespace morvex::app::edit {

namespace {

// Gives the free functions here a tr() with the context EditCommands, which translations of this
// file's texts must use.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(EditCommands)
};

// The fitting dialog names the current face and keeps its choices in the settings.
FitStart FitStartFor(EditorContext& c) {
    return FitStart{QString::fromLatin1(c.document.Label(c.document.CurrentSlot())), &c.settings.fitChoices};
}

// What the status line says once a picture is in a view: the face itself
// changes only when the user replaces it.
QString ReplaceHint(const EditorContext& c, const QString& format, const QString& path) {
    const QString key = FindCommand(CommandId::Replace).keys.front().toString(QKeySequence::NativeText);
    return format.arg(QFileInfo(path).fileName(), key, QString::fromLatin1(c.document.Label(c.document.CurrentSlot())));
}

// Copies the image so that it can be changed in place while the document's own pixels stay as they
// are until the edit call. There must be a current face.
std::vector<uint8_t> WorkingCopy(const FaceDocument& document, FaceSize size) {
    const uint8_t* image = document.CurrentImage(size);
    return std::vector<uint8_t>(image, image + FacePixelBytes(size));
}

}  // namespace

void Undo(EditorContext& c) {
    if (ConfirmStep(c, c.document.UndoSlot())) c.document.Undo();
}

void Redo(EditorContext& c) {
    if (ConfirmStep(c, c.document.RedoSlot())) c.document.Redo();
}

// Pictures of any kind: app/OpenPicture.cpp decides how they go in.
void Open::operator()(EditorContext& c) const {
    if (!c.document.HasCurrentFace()) return;
    const std::optional<QString> chosen = AskPictureFile(&c.window, c.settings.openFilter);
    if (!chosen) return;
    OpenPictureInto(c, size, *chosen);
}

// One step of the history: the picture as it went into the working image.
void OpenPictureInto(EditorContext& c, FaceSize size, const QString& path) {
    if (!c.document.HasCurrentFace()) return;
    OpenedPicture opened = OpenPictureForSizes(&c.window, path, {size}, FitStartFor(c));
    if (opened.outcome == OpenedPicture::Outcome::Failed) {
        c.Tell(opened.error, tk::MessageIcon::Error);
        return;
    }
    if (opened.outcome != OpenedPicture::Outcome::Image) return;
    std::vector<uint8_t>& image = opened.images.front();
    if (!opened.verbatim) KeepHeldEntries(c.document.CurrentImage(size), image.data(), image.size());
    c.document.EditCurrentImage(size, image.data(), text::OpenStepName(SizeIndex(size)));
    QString status = ReplaceHint(c, Texts::tr("已打开 %1：选择“替换”（%2）才会把它放进头像 %3。"), path);
    if (opened.byColour)
        status = Texts::tr("%1 的调色板不是游戏的调色板，已按其颜色换成游戏调色板中的同样颜色。")
                     .arg(QFileInfo(path).fileName()) +
                 QLatin1Char(' ') + status;
    c.ShowStatus(status);
}

// All three sizes in one step.
void OpenAllSizes(EditorContext& c) {
    if (!c.document.HasCurrentFace()) return;
    const std::optional<QString> chosen = AskPictureFile(&c.window, c.settings.openFilter);
    if (!chosen) return;
    OpenedPicture opened =
        OpenPictureForSizes(&c.window, *chosen, {FaceSize::Large, FaceSize::Small}, FitStartFor(c));
    if (opened.outcome == OpenedPicture::Outcome::Failed) {
        c.Tell(opened.error, tk::MessageIcon::Error);
        return;
    }
    if (opened.outcome != OpenedPicture::Outcome::Image) return;
    for (FaceSize size : {FaceSize::Large, FaceSize::Small})
        KeepHeldEntries(c.document.CurrentImage(size), opened.images[size_t(SizeIndex(size))].data(),
                        size_t(FacePixelBytes(size)));
    std::vector<uint8_t> tiny(static_cast<size_t>(kTinyPixelBytes));
    MakeTinyFromSmall(opened.images[1].data(), tiny.data());
    c.document.EditCurrentImages({opened.images[0].data(), opened.images[1].data(), tiny.data()},
                                 text::OpenAllSizesStepName());
    c.ShowStatus(ReplaceHint(c, Texts::tr("已从 %1 生成三种头像：选择“替换”（%2）才会把它们放进头像 %3。"), *chosen));
}

// The list draws the face's new thumbnail when the document says it changed.
// Without edits there is nothing to commit, and the status line says so.
void Replace(EditorContext& c) {
    // The sizes whose working image differs from the face's: the list shows
    // one size only, so the status line says which were replaced.
    FaceParts replaced = 0;
    const int slot = c.document.CurrentSlot();
    if (c.document.HasCurrentFace())
        for (FaceSize size : kAllFaceSizes) {
            const std::vector<uint8_t> stored = c.document.StoredImage(slot, size);
            if (!std::equal(stored.begin(), stored.end(), c.document.CurrentImage(size)))
                replaced |= ImageBit(size);
        }
    if (!c.document.Replace()) {
        c.ShowStatus(Texts::tr("当前头像没有需要替换的修改。"));
        return;
    }
    const char* label = c.document.Label(slot);
    c.ShowStatus(Texts::tr("已替换头像 %1 的图像：%2")
                     .arg(label ? QString::fromLatin1(label) : QString::number(slot),
                          FacePartsText(replaced)));
}

void Flip::operator()(EditorContext& c) const {
    std::vector<uint8_t> image = WorkingCopy(c.document, size);
    if (axis == Axis::LeftToRight)
        FlipHorizontal(image.data(), FaceWidth(size), FaceHeight(size));
    else
        FlipVertical(image.data(), FaceWidth(size), FaceHeight(size));
    c.document.EditCurrentImage(size, image.data(), text::FlipStepName(SizeIndex(size), axis == Axis::LeftToRight));
}

void MakeTiny(EditorContext& c) {
    // The copy serves as a buffer of the right size for the result.
    std::vector<uint8_t> tiny = WorkingCopy(c.document, FaceSize::Tiny);
    MakeTinyFromSmall(c.document.CurrentImage(FaceSize::Small), tiny.data());
    c.document.EditCurrentImage(FaceSize::Tiny, tiny.data(), text::MakeTinyStepName());
}

}  // namespace morvex::app::edit
