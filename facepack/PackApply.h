// Applying a face pack to a set of faces, face by face: each image (and
// face point) of the target is compared with what the pack was made against
// and with what it brings. Equal to the pack's, it is already there; equal
// to the base, it is new and applied; anything else is a conflict, left
// alone unless chosen all the same. Faces are matched by their labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "facedata/FaceFormat.h"
#include "facepack/FacePack.h"
#include "facepack/FaceSource.h"

namespace morvex {
class FaceStore;
}

namespace morvex::facepack {

enum class PartState {
    New,           // the target has the base: the pack's part applies
    AlreadyThere,  // the target has the pack's part
    Conflict,      // the target has something else: changed there since
    Unreadable,    // the target's image or face point cannot be read
};

struct PartStatus {
    FacePart part = FacePart::LargeImage;
    PartState state = PartState::New;
};

// A face as a whole, for a list of the pack's faces.
enum class FaceState {
    New,           // something applies, nothing conflicts
    AlreadyThere,  // every part is there
    Conflict,      // a part conflicts
    Missing,       // the target has no face of that label
    Unreadable,    // a part of the target cannot be read
};

struct FaceStatus {
    int number = 0;  // in the pack
    std::string label;
    int slot = -1;  // the target's face of that label, -1 when it has none
    std::vector<PartStatus> parts;  // the pack's images in size order, then its face point
    FaceState State() const;
    // The parts in that state.
    FaceParts Parts(PartState state) const;
};

// One status per face of the pack, in the pack's order.
std::vector<FaceStatus> ClassifyPack(const FacePack& pack, const FaceSource& target);

// A face to apply; with takeConflicts its conflicting parts are applied too.
struct ApplyChoice {
    int number = 0;
    bool takeConflicts = false;
};
// Every face of the pack (what the command line does; force: --force).
std::vector<ApplyChoice> EveryFace(const std::vector<FaceStatus>& statuses, bool force);

// One part written into the target.
struct PackChange {
    int slot = 0;
    FacePart part = FacePart::LargeImage;
    const uint8_t* pixels = nullptr;  // the pack's image (in the pack), for an image
    FacePoint facePoint{};            // for the face point
};

struct FaceOutcome {
    int number = 0;  // in the pack
    std::string label;
    FaceParts parts = 0;  // the parts concerned
};

struct FaceRefusal {
    int number = 0;
    std::string label;
    std::string reason;  // one line in English
    // The target has no face of that label (else parts of it cannot be read).
    bool missing = false;
    uint8_t unreadable = 0;  // ImageBit(size) and kPointBit of the parts that cannot be read
};

struct ApplyReport {
    std::vector<FaceOutcome> applied;       // parts that apply (the forced ones included)
    std::vector<FaceOutcome> forced;        // of them, the conflicting parts chosen all the same
    std::vector<FaceOutcome> alreadyThere;  // faces every part of which is there already
    std::vector<FaceOutcome> conflicts;     // conflicting parts left alone
    std::vector<FaceOutcome> notChosen;     // faces left out by the choice
    std::vector<FaceRefusal> refused;       // faces that cannot be applied here
    int images = 0;
    int points = 0;
    bool Ok() const { return conflicts.empty() && refused.empty(); }
};

struct ApplyPlan {
    std::vector<PackChange> changes;  // point into the pack: valid while it lives
    ApplyReport report;
};

ApplyPlan PlanApply(const FacePack& pack, const std::vector<FaceStatus>& statuses,
                    const std::vector<ApplyChoice>& choices);

// Puts the plan's images and face points into the store as changes to be
// saved (FaceStore::StoreImage and StoreFacePoint).
void ApplyToStore(const ApplyPlan& plan, FaceStore& store);

}  // namespace morvex::facepack
