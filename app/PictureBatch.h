// The editor's batch import of pictures of any kind, with a progress
// dialog that can stop it between faces.
#pragma once

#include <QString>
#include <string>

#include "facedata/FaceFormat.h"
#include "picture/PictureImport.h"

class QWidget;

namespace morvex {

class FaceDocument;

// One step of the document's history, however many faces it imports.
picture::PictureImportReport ImportPicturesWithProgress(QWidget* owner, FaceDocument& document, const std::string& folder,
                                                        FaceSize size, int first, int last);

// What the user is told when a file was refused or passed over, or the
// import was stopped; empty when there is nothing to tell.
QString PictureImportFailureText(const picture::PictureImportReport& report, FaceSize size, int first, int last);

}  // namespace morvex
