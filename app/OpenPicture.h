// Opening a picture file for a face size: a 256-colour bitmap (or PNG or GIF
// of indices) of the exact size goes in verbatim, or by its colours when its
// palette is its own; any other picture goes through the fitting dialog (the
// rule is the picture layer's OpenFacePicture).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"
#include "picture/FitGeometry.h"
#include "picture/PictureFile.h"

class QWidget;

namespace morvex::app {

// The open dialog's choices: pictures of every kind this build reads, then
// the two of old.
QStringList PictureFilters();

// Asks for a picture file, starting in the folder the last one came from in
// this session, on the filter named ("Pictures", "Bitmaps" or "AllFiles"; any
// other name: every picture); leaves there the name of the filter chosen last.
std::optional<QString> AskPictureFile(QWidget* owner, std::string& filterName);

struct OpenedPicture {
    enum class Outcome { Image, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    std::vector<std::vector<uint8_t>> images;  // one per size asked for, in order
    QString error;                             // Failed: the message to show
    // Image: the file's indices went in as they are; else its colours were
    // mapped (byColour: those of its own palette, each a game colour).
    bool verbatim = false;
    bool byColour = false;
};

// What the fitting dialog names and starts with.
struct FitStart {
    QString faceLabel;  // the face the picture goes into, "[012]"
    // The dialog's choices (fit, colours, strength, background): it starts
    // with them, and OK keeps the ones chosen there. May be null.
    FitOptions* choices = nullptr;
};

// The face images of the sizes from the picture at path: as it is for a
// single size and a bitmap that fits it exactly, else from the fitting
// dialog (each size by its own frame). Changes nothing itself but the
// choices kept.
OpenedPicture OpenPictureForSizes(QWidget* owner, const QString& path, const std::vector<FaceSize>& sizes,
                                  const FitStart& start);

// Why a picture could not be opened, in the user's words and the language in use.
QString PictureProblemText(const picture::DecodeFailure& failure);
// The message for a picture the size's open command could not take: the
// size's wrong-bitmap text, then the reason and the file.
QString PictureRefusalText(FaceSize size, const QString& path, const QString& problem);

}  // namespace morvex::app
