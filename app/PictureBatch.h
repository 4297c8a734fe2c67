// The editor's batch import of pictures of any kind: the one question
// before anything is fitted, the progress dialog that can stop it between
// faces, and the report of what became of every file.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>
#include <string>

#include "facedata/FaceFormat.h"
#include "picture/PictureImport.h"

class QWidget;

namespace morvex {
class FaceDocument;
class FaceStore;
}  // namespace morvex

namespace morvex::app {

struct EditorContext;

// Imports faces first..last of the size from folder into the document as
// one step: asks once about the files that are not 256-colour bitmaps of
// the size, shows the progress, then says what was done in the status line
// and names every file refused, fitted, skipped or passed over.
void RunPictureImport(EditorContext& context, const std::filesystem::path& folder, FaceSize size, int first, int last);

// The files of the import that are pictures but not 256-colour bitmaps of
// the size, and what to do with them: fit them (适配), skip them (跳过) or
// import nothing (取消, no value). Without such files nothing is asked and
// the answer is Fit.
std::optional<picture::OtherPictures> AskAboutOtherPictures(QWidget* owner, const picture::ImportSurvey& survey,
                                                            FaceSize size);

// The batch import of faces first..last of the size from folder into the
// document: the files are read against the images the faces hold, and the
// faces whose image changes are set as one step ("批量导入",
// FaceDocument::SetFaceParts). The report's images have gone into the step.
picture::PictureImportReport ImportIntoDocument(FaceDocument& document, const std::filesystem::path& folder, FaceSize size,
                                                int first, int last, const picture::PictureImportOptions& options,
                                                const picture::ImportProgress& progress = {});

// That import, as one step of the document's history however many faces it
// imports. The status line says what is under way; the progress counts the
// files of the survey.
picture::PictureImportReport ImportPicturesWithProgress(EditorContext& context, const std::filesystem::path& folder,
                                                        FaceSize size, int first, int last,
                                                        picture::OtherPictures others, int files);

// What the user is told after an import: the files refused, fitted,
// skipped or passed over, and whether it was stopped; empty when there is
// nothing to tell. Faces are named by their labels in store.
QString PictureImportReportText(const picture::PictureImportReport& report, const FaceStore& store, FaceSize size,
                                int first, int last);

// --- test seam ------------------------------------------------------------------
// How long the import runs before its progress dialog shows (by default a
// short while, so that quick imports show none).
void SetImportProgressDelayForTesting(int milliseconds);

}  // namespace morvex::app
