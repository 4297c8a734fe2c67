// The message that tells the user what Save could not write.
#pragma once

#include <QString>

#include "facedata/FaceStore.h"

namespace morvex::app {

QString DescribeSaveFailures(const FaceStore& store, const SaveResult& result);

// The parts of a face, as a list: "大头像、脸部位置".
QString FacePartsText(FaceParts parts);

}  // namespace morvex::app
