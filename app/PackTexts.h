// The editor's wording of what the face pack commands tell the user: why a
// pack is refused (by the kind of problem, in the language in use, with the
// member of the pack at fault), and what an export or an apply did.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "facepack/PackProblem.h"

namespace morvex::app {

// Why a pack of that kind of problem is refused, as one sentence.
QString PackProblemText(facepack::PackProblemKind kind);
// The message: the pack, the reason and, when the problem lies in one, the
// member at fault; nothing was changed.
QString PackRefusalText(const QString& pack, const facepack::PackProblem& problem);

// "[012] [040]-[045] [800]": consecutive labels as ranges, capped.
QString LabelRanges(const std::vector<std::string>& labels);

}  // namespace morvex::app
