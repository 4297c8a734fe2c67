// The one way a game directory is opened: a save that was cut off there is
// completed first, then the files are checked and opened for working.
// Every open of the document (start, reopen, after a restore) goes through
// here and nowhere else.
#pragma once

#include <string>

#include "document/DocumentReports.h"
#include "facedata/FaceStore.h"

namespace morvex {

// The store's files must be closed and its changes discarded before.
OpenReport OpenGameDirectory(FaceStore& store, const std::string& gameDir);

}  // namespace morvex
