/*
 * Builds the callback that puts save conflicts to the user. For each conflicting face it pairs the
 * document's stored image with the one from the file, both at one size picked from the conflict
 * bits, and shows all faces in a single modal dialog. The answers come back as one list of
 * choices, or as no value when the dialog is not accepted.
 */
#include "app/ConflictQuestion.h"

#include <QImage>

#include "app/EditorContext.h"
#include "app/SaveReport.h"
#include "facedata/Bitmap.h"
#include "ui/ConflictDialog.h"

namespace morvex::app {

namespace {

QImage Picture(const FaceDocument& document, const std::vector<uint8_t>& pixels, FaceSize size) {
    // RGB32 takes four bytes a pixel, so rows have no padding and the image can be filled as one
    // block.
    QImage image(FaceWidth(size), FaceHeight(size), QImage::Format_RGB32);
    ImageToRgb32(pixels.data(), document.Palette(), image.width(), image.height(),
                 reinterpret_cast<uint32_t*>(image.bits()));
    return image;
}

// The image a face's conflict is best seen in: the first size changed on
// both sides, the small one for a face point alone.
FaceSize ShownSize(uint8_t conflicts) {
    // With several bits set, the order of kAllFaceSizes decides.
    for (FaceSize size : kAllFaceSizes)
        if (conflicts & ImageBit(size)) return size;
    return FaceSize::Small;
}

}  // namespace

ConflictQuestion AskAboutConflicts(EditorContext& context) {
    // The context is captured by reference and must outlive the returned function.
    return [&context](const std::vector<OutsideChange>& conflicts) -> std::optional<std::vector<ConflictChoice>> {
        const FaceDocument& document = context.document;
        std::vector<ui::ConflictDialog::Face> faces;
        for (const OutsideChange& conflict : conflicts) {
            const FaceSize size = ShownSize(conflict.conflicts);
            faces.push_back(ui::ConflictDialog::Face{
                QString::fromLatin1(document.Label(conflict.slot)) + QLatin1Char(' ') + FacePartsText(conflict.conflicts),
                Picture(document, document.StoredImage(conflict.slot, size), size),
                Picture(document, document.FileImage(conflict.slot, size), size)});
        }
        ui::ConflictDialog dialog(faces, &context.window);
        // No value means the question was dismissed, which differs from an empty list of choices.
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        std::vector<ConflictChoice> choices;
        for (bool keepMine : dialog.KeepMine())
            choices.push_back(keepMine ? ConflictChoice::KeepMine : ConflictChoice::KeepTheirs);
        return choices;
    };
}

}  // namespace morvex::app
