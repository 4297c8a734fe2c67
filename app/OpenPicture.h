// Opening a picture file for a face size: a 256-colour bitmap of the exact
// size goes in verbatim; any other picture goes through the fitting dialog
// (the rule is the picture layer's OpenFacePicture).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"
#include "picture/PictureFile.h"

class QWidget;

namespace morvex {

// The open dialog's choices: the two of old, then pictures of every kind.
QStringList PictureFilters();

// Asks for a picture file, starting in the folder the last one came from.
std::optional<QString> AskPictureFile(QWidget* owner);

struct OpenedPicture {
    enum class Outcome { Image, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    std::vector<std::vector<uint8_t>> images;  // one per size asked for, in order
    QString error;                             // Failed: the message to show
};

// The face images of the sizes from the picture at path: verbatim for a
// single size and a bitmap that fits it exactly, else from the fitting
// dialog (each size by its own frame). Changes nothing itself.
OpenedPicture OpenPictureForSizes(QWidget* owner, const QString& path, const std::vector<FaceSize>& sizes);

// Why a picture could not be opened, in the user's words and the language in use.
QString PictureProblemText(const picture::DecodeFailure& failure);
// The message for a picture the size's open command could not take: the
// size's wrong-bitmap text, then the reason and the file.
QString PictureRefusalText(FaceSize size, const QString& path, const QString& problem);

}  // namespace morvex
