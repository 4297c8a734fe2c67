/*
 * Turns the edit commands into steps of the document's history. A picture command gets new pixels
 * into buffers of its own, from a file or from the current images, and hands them over with a step
 * name in a single edit call. Undo and Redo ask ConfirmStep first, because the step may belong to
 * another face. Failures are told in a message box, while a cancelled choice ends without a
 * change.
 */
#include "app/EditCommands.h"

#include <QCoreApplication>
#include <optional>
#include <vector>

#include "app/EditorContext.h"
#include "app/FaceNavigation.h"
#include "app/OpenPicture.h"
#include "facedata/ImageEdits.h"
#include "res/Strings.h"

namespace morvex::edit {

namespace {

// Gives the free functions here a tr() with the context EditCommands, which translations of this
// file's texts must use.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(EditCommands)
};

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
    const std::optional<QString> chosen = AskPictureFile(&c.window);
    if (!chosen) return;
    OpenPictureInto(c, size, *chosen);
}

// One step of the history: the picture as it went into the working image.
void OpenPictureInto(EditorContext& c, FaceSize size, const QString& path) {
    if (!c.document.HasCurrentFace()) return;
    const OpenedPicture opened = OpenPictureForSizes(&c.window, path, {size});
    if (opened.outcome == OpenedPicture::Outcome::Failed) {
        c.Tell(opened.error, tk::MessageIcon::Error);
        return;
    }
    // Any outcome other than an image or a failure ends quietly, with no message and no step.
    if (opened.outcome != OpenedPicture::Outcome::Image) return;
    c.document.EditCurrentImage(size, opened.images.front().data(), text::OpenStepName(SizeIndex(size)));
}

// All three sizes in one step.
void OpenAllSizes(EditorContext& c) {
    if (!c.document.HasCurrentFace()) return;
    const std::optional<QString> chosen = AskPictureFile(&c.window);
    if (!chosen) return;
    // The order of the sizes matters: images[0] is read as the large picture and images[1] as the
    // small one, from which the tiny one is made.
    const OpenedPicture opened = OpenPictureForSizes(&c.window, *chosen, {FaceSize::Large, FaceSize::Small});
    if (opened.outcome == OpenedPicture::Outcome::Failed) {
        c.Tell(opened.error, tk::MessageIcon::Error);
        return;
    }
    if (opened.outcome != OpenedPicture::Outcome::Image) return;
    std::vector<uint8_t> tiny(static_cast<size_t>(kTinyPixelBytes));
    MakeTinyFromSmall(opened.images[1].data(), tiny.data());
    c.document.EditCurrentImages({opened.images[0].data(), opened.images[1].data(), tiny.data()},
                                 text::OpenAllSizesStepName());
}

// The list draws the face's new thumbnail when the document says it changed.
// Without edits there is nothing to commit, and the status line says so.
void Replace(EditorContext& c) {
    if (!c.document.Replace()) c.ShowStatus(Texts::tr("当前头像没有需要替换的修改。"));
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

}  // namespace morvex::edit
