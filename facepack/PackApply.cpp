/*
 * Brings a pack's faces into a store in three steps. ClassifyPack matches faces by label and
 * compares each part with the target, PlanApply turns the statuses and the user's choices into
 * changes and a report, and ApplyToStore carries the changes out; only that last step alters the
 * store. Statuses, choices and pack are joined by face number, so they must belong to the same
 * pack. The changes point into the pack's pixels, so the pack has to outlive the plan.
 */
#include "facepack/PackApply.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "facedata/FaceStore.h"
#include "facepack/FaceDiff.h"
#include "platform/OnProcessors.h"

namespace morvex::facepack {
namespace {

// The pack's own point is tested before its base, so where the two are equal the part counts as
// already there, not as new.
PartState PointState(const PackPoint& point, const std::optional<FacePoint>& target) {
    if (!target) return PartState::Unreadable;
    if (*target == point.own) return PartState::AlreadyThere;
    return *target == point.base ? PartState::New : PartState::Conflict;
}

}  // namespace

// Gathers the bits of the parts in one state; 0 means that no part is in it, which State uses as
// its test.
FaceParts FaceStatus::Parts(PartState state) const {
    FaceParts bits = 0;
    for (const PartStatus& status : parts)
        if (status.state == state) bits |= PartBit(status.part);
    return bits;
}

// The worst part decides: a face with a new large image and a conflicting small one is a Conflict.
// A face without parts ends as AlreadyThere.
FaceState FaceStatus::State() const {
    if (slot < 0) return FaceState::Missing;
    if (Parts(PartState::Unreadable)) return FaceState::Unreadable;
    if (Parts(PartState::Conflict)) return FaceState::Conflict;
    return Parts(PartState::New) ? FaceState::New : FaceState::AlreadyThere;
}

std::vector<FaceStatus> ClassifyPack(const FacePack& pack, const FaceSource& target) {
    const std::map<std::string, int> slotOf = SlotsByLabel(target);
    // The target's images are read here in turn; those that are not the
    // pack's already are hashed afterwards on every core.
    struct Pending {
        const PackImage* image;
        PartStatus* part;
        std::vector<uint8_t> pixels;
    };
    std::vector<FaceStatus> statuses(pack.faces.size());
    std::vector<Pending> pending;
    // This one buffer is reused for each image, so a pending image needs a copy of its own.
    std::vector<uint8_t> image(kLargePixelBytes);
    for (size_t f = 0; f < pack.faces.size(); ++f) {
        const PackFace& face = pack.faces[f];
        FaceStatus& status = statuses[f];
        status.number = face.number;
        status.label = face.label;
        const auto found = slotOf.find(face.label);
        if (found == slotOf.end()) continue;
        status.slot = found->second;
        // Pending keeps pointers to these elements. Room for the images and the point up front
        // means that emplace_back never moves them; statuses has its full size from the start for
        // the same reason.
        status.parts.reserve(face.images.size() + 1);
        for (const PackImage& packImage : face.images) {
            PartStatus& part = status.parts.emplace_back();
            part.part = ImagePart(packImage.size);
            const size_t len = packImage.pixels.size();
            if (!target.ReadImage(status.slot, packImage.size, image.data()))
                part.state = PartState::Unreadable;
            else if (std::memcmp(image.data(), packImage.pixels.data(), len) == 0)
                part.state = PartState::AlreadyThere;
            else
                pending.push_back({&packImage, &part, std::vector<uint8_t>(image.begin(), image.begin() + long(len))});
        }
        if (face.point) {
            PartStatus& part = status.parts.emplace_back();
            part.part = FacePart::Point;
            part.state = PointState(*face.point, target.Point(status.slot));
        }
    }
    // Each index writes the state of a different part, so the work needs no lock.
    OnProcessors(pending.size(), [] { return 0; }, [&](int, size_t i) {
        Pending& p = pending[i];
        // These pixels are already known to differ from the pack's image. If they hash to the
        // base, the target still has what the pack was made against; otherwise it holds a third
        // image.
        p.part->state = HashImage(p.pixels.data(), p.pixels.size()) == p.image->base ? PartState::New : PartState::Conflict;
    });
    return statuses;
}

// Faces that are missing or already there are chosen too; PlanApply sorts those out before it
// looks at the choices.
std::vector<ApplyChoice> EveryFace(const std::vector<FaceStatus>& statuses, bool force) {
    std::vector<ApplyChoice> choices;
    for (const FaceStatus& status : statuses) choices.push_back({status.number, force});
    return choices;
}

ApplyPlan PlanApply(const FacePack& pack, const std::vector<FaceStatus>& statuses,
                    const std::vector<ApplyChoice>& choices) {
    std::map<int, bool> chosen;  // number: take its conflicts
    // A number chosen twice takes its conflicts if either choice says so: {5, false} and {5, true}
    // give true, in either order.
    for (const ApplyChoice& choice : choices) chosen[choice.number] = chosen[choice.number] || choice.takeConflicts;
    ApplyPlan plan;
    ApplyReport& report = plan.report;
    for (const FaceStatus& status : statuses) {
        const PackFace* face = pack.Face(status.number);
        if (!face) continue;
        const FaceOutcome whole{status.number, status.label, 0};
        // The continues go on to the next face, so these outcomes are reported whether or not the
        // face was chosen. One unreadable part refuses the whole face, its new parts included.
        switch (status.State()) {
            case FaceState::Missing:
                report.refused.push_back({status.number, status.label, "this installation has no such face", true});
                continue;
            case FaceState::Unreadable:
                report.refused.push_back({status.number, status.label,
                                          "it cannot be read in full here (" +
                                              DescribeParts(status.Parts(PartState::Unreadable)) + ")",
                                          false, status.Parts(PartState::Unreadable)});
                continue;
            case FaceState::AlreadyThere: report.alreadyThere.push_back(whole); continue;
            case FaceState::New:
            case FaceState::Conflict: break;
        }
        const auto choice = chosen.find(status.number);
        if (choice == chosen.end()) {
            report.notChosen.push_back(whole);
            continue;
        }
        // A face can land in several lists. With a new large image and a conflicting small one,
        // applied gets large and conflicts gets small; if conflicts are taken, applied gets both
        // and forced gets small.
        FaceOutcome applied = whole, forced = whole, conflicts = whole;
        for (const PartStatus& part : status.parts) {
            const bool conflict = part.state == PartState::Conflict;
            if (part.state != PartState::New && !(conflict && choice->second)) {
                if (conflict) conflicts.parts |= PartBit(part.part);
                continue;
            }
            applied.parts |= PartBit(part.part);
            if (conflict) forced.parts |= PartBit(part.part);
            PackChange change;
            change.slot = status.slot;
            change.part = part.part;
            if (IsImage(part.part)) {
                // The part was made from one of this face's images, so Image finds it; the change
                // borrows the pixels without copying them.
                change.pixels = face->Image(PartSize(part.part))->pixels.data();
                ++report.images;
            } else {
                change.facePoint = face->point->own;
                ++report.points;
            }
            plan.changes.push_back(change);
        }
        if (applied.parts) report.applied.push_back(applied);
        if (forced.parts) report.forced.push_back(forced);
        if (conflicts.parts) report.conflicts.push_back(conflicts);
    }
    return plan;
}

// Nothing is compared again here: the plan rests on the target as ClassifyPack read it.
void ApplyToStore(const ApplyPlan& plan, FaceStore& store) {
    for (const PackChange& change : plan.changes) {
        if (IsImage(change.part))
            store.StoreImage(change.slot, PartSize(change.part), change.pixels);
        else
            store.StoreFacePoint(change.slot, change.facePoint);
    }
}

}  // namespace morvex::facepack
