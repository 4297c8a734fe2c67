// The message that tells the user what Save could not write.
#pragma once

#include <QString>

#include "facedata/FaceStore.h"

namespace morvex {

QString DescribeSaveFailures(const FaceStore& store, const SaveResult& result);

}  // namespace morvex
