// Comparing sets of faces, building a pack from them, and classifying and
// applying it to a target, part by part.
#include <gtest/gtest.h>

#include "MemoryFaces.h"
#include "StoreTestFiles.h"
#include "facedata/FaceStore.h"
#include "facepack/FaceDiff.h"
#include "facepack/PackApply.h"
#include "facepack/PackWriter.h"

namespace morvex::facepack {
namespace {

using test::MemoryFaces;

TEST(FaceDiff, NamesEachDifferingPartAndTheFacesOnlyOneSideHas) {
    // Side a has the expansion faces and b stops after the base faces, so each expansion face
    // counts as a difference of presence.
    MemoryFaces a, b(kBaseFaceCount, 0);
    a.Paint(3, FaceSize::Small, 9);
    a.MovePoint(3, FacePoint{1, 1});
    b.Paint(700, FaceSize::Large, 9);
    b.Paint(700, FaceSize::Tiny, 9);
    const DiffReport diff = DiffFaces(a, b, DiffOptions{});
    // Two faces differ in content, 3 and 700, and come first; the expansion faces found only in a
    // follow them.
    ASSERT_EQ(diff.faces.size(), 2u + kExpansionFaceCount);
    EXPECT_EQ(diff.faces[0].label, "[003]");
    EXPECT_EQ(DescribeParts(diff.faces[0].parts), "small, face point");
    EXPECT_EQ(DescribeParts(diff.faces[1].parts), "large, tiny");
    EXPECT_EQ(diff.faces[2].presence, Presence::OnlyA);
    EXPECT_EQ(diff.faces[2].label, "[800]");
    EXPECT_FALSE(diff.Same());

    DiffOptions smallOnly;
    smallOnly.sizes = {false, true, false};
    smallOnly.points = false;
    // c repeats both of a's changes to face 3, which leaves the large image of face 4 as the only
    // difference. With only small images compared, the two sides count as the same.
    MemoryFaces c;
    c.Paint(3, FaceSize::Small, 9);
    c.MovePoint(3, FacePoint{1, 1});
    c.Paint(4, FaceSize::Large, 9);
    EXPECT_TRUE(DiffFaces(a, c, smallOnly).Same());

    // Face points are not compared where a side has no face-point file;
    // an image that cannot be read is named.
    MemoryFaces noPoints;
    noPoints.DropPoints();
    noPoints.MakeUnreadable(5, FaceSize::Tiny);
    const DiffReport partial = DiffFaces(MemoryFaces(), noPoints, DiffOptions{});
    // An image that cannot be read is no difference: face 5 goes into the unreadable list and
    // stays out of faces.
    EXPECT_TRUE(partial.faces.empty());
    EXPECT_EQ(partial.pointsNotCompared, kSlotCount);
    ASSERT_EQ(partial.unreadable.size(), 1u);
    EXPECT_EQ(partial.unreadable[0].label, "[005]");
    // The unreadable image belongs to the second argument of DiffFaces, so inA is false.
    EXPECT_FALSE(partial.unreadable[0].inA);
}

TEST(BuildPack, CarriesWhatWasChosenAgainstTheBase) {
    MemoryFaces base(kBaseFaceCount, 0), source;
    source.Paint(10, FaceSize::Small, 40);
    source.MovePoint(11, FacePoint{2, 3});
    source.MakeUnreadable(12, FaceSize::Tiny);
    // Four faces are chosen and two get into the pack. Face 12 is left out whole although only its
    // tiny image is unreadable, and slot 790, labelled [804], has no counterpart in a base without
    // expansion faces.
    const PackBuildReport built =
        BuildPack(source, base, WholeFaces({10, 11, 12, 790}, source, base), PackTexts{"t", "a", "n"}, "now");
    ASSERT_EQ(built.pack.faces.size(), 2u);
    const PackFace& ten = built.pack.faces[0];
    EXPECT_EQ(ten.images.size(), 3u);  // the whole face
    EXPECT_FALSE(ten.point);           // its point is the base's
    const std::vector<uint8_t> baseSmall = base.Image(10, FaceSize::Small);
    // Each image carries two hashes: base for what the face looked like before the change, own for
    // the pixels in the pack. Classifying a target relies on both.
    EXPECT_EQ(ten.Image(FaceSize::Small)->base, HashImage(baseSmall.data(), baseSmall.size()));
    EXPECT_EQ(ten.Image(FaceSize::Small)->pixels, source.Image(10, FaceSize::Small));
    // The large image was never painted, yet a whole face includes it, so its two hashes are
    // equal.
    EXPECT_EQ(ten.Image(FaceSize::Large)->base, ten.Image(FaceSize::Large)->own);
    // The second pack face is face 11, whose moved point differs from the base and is therefore
    // carried.
    ASSERT_TRUE(built.pack.faces[1].point);
    EXPECT_EQ(built.pack.faces[1].point->own.y, 3);
    EXPECT_EQ(built.unreadable, std::vector<std::string>{"[012]"});
    EXPECT_EQ(built.notInBase, std::vector<std::string>{"[804]"});
    EXPECT_FALSE(built.pack.previewPng.empty());
}

// The pack: face 1 large and small, face 2 tiny and its point, face 786
// ([800]) small; made against `base`.
struct Applying : ::testing::Test {
    MemoryFaces base, changed;
    FacePack pack;
    void SetUp() override {
        changed.Paint(1, FaceSize::Large, 11);
        changed.Paint(1, FaceSize::Small, 12);
        changed.Paint(2, FaceSize::Tiny, 13);
        changed.MovePoint(2, FacePoint{9, 9});
        changed.Paint(786, FaceSize::Small, 14);
        // The changed set is the first side of the diff, as it is the source of the pack.
        // ChangedFaces passes on just the differing parts, unlike WholeFaces, so face 1 comes
        // without its tiny image.
        pack = BuildPack(changed, base, ChangedFaces(DiffFaces(changed, base, DiffOptions{})), {}, "now").pack;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can index the
        // three faces without checking again.
        ASSERT_EQ(pack.faces.size(), 3u);
    }
};

TEST_F(Applying, EachPartIsNewAlreadyThereOrInConflict) {
    MemoryFaces target(kBaseFaceCount, 0);           // no face [800]
    target.Paint(1, FaceSize::Large, 11);            // already there
    target.Paint(1, FaceSize::Small, 77);            // changed here too
    target.MovePoint(2, FacePoint{1, 1});            // the point changed here too
    // Each part of the target is held against the pack's base and own values. Equal to own is
    // AlreadyThere, equal to base is New, and neither is Conflict: the small image painted 77
    // matches neither the base nor the pack's 12.
    const std::vector<FaceStatus> statuses = ClassifyPack(pack, target);
    ASSERT_EQ(statuses.size(), 3u);
    EXPECT_EQ(statuses[0].Parts(PartState::AlreadyThere), ImageBit(FaceSize::Large));
    EXPECT_EQ(statuses[0].Parts(PartState::Conflict), ImageBit(FaceSize::Small));
    // One conflicting part is enough to make the whole face a conflict, even with its large image
    // already there.
    EXPECT_EQ(statuses[0].State(), FaceState::Conflict);
    EXPECT_EQ(statuses[1].Parts(PartState::New), ImageBit(FaceSize::Tiny));
    EXPECT_EQ(statuses[1].Parts(PartState::Conflict), kPointBit);
    EXPECT_EQ(statuses[2].State(), FaceState::Missing);
    // A face the target lacks has no slot to write to, hence -1.
    EXPECT_EQ(statuses[2].slot, -1);

    const ApplyPlan plan = PlanApply(pack, statuses, EveryFace(statuses, false));
    // Unforced, a conflict holds back only its own part: face 1 has nothing left to write, face 2
    // loses its point but keeps its tiny image, and [800] is refused.
    ASSERT_EQ(plan.changes.size(), 1u);  // face 2's tiny image only
    EXPECT_EQ(plan.changes[0].slot, 2);
    EXPECT_EQ(plan.changes[0].part, FacePart::TinyImage);
    EXPECT_EQ(plan.changes[0].pixels[0], 13);
    const ApplyReport& report = plan.report;
    ASSERT_EQ(report.conflicts.size(), 2u);
    EXPECT_EQ(report.conflicts[0].label, "[001]");
    EXPECT_EQ(report.conflicts[0].parts, ImageBit(FaceSize::Small));
    EXPECT_EQ(report.conflicts[1].parts, kPointBit);
    ASSERT_EQ(report.refused.size(), 1u);
    EXPECT_EQ(report.refused[0].label, "[800]");
    EXPECT_EQ(report.refused[0].reason, "this installation has no such face");
    EXPECT_EQ(report.images, 1);
    EXPECT_FALSE(report.Ok());

    // Forced, the conflicting parts are applied as well.
    const ApplyPlan forced = PlanApply(pack, statuses, EveryFace(statuses, true));
    // The same statuses serve again. The three changes are face 1's small image and face 2's tiny
    // image and point; face 1's large image is already there, and forcing cannot supply the
    // missing [800].
    EXPECT_EQ(forced.changes.size(), 3u);
    EXPECT_EQ(forced.report.points, 1);
    EXPECT_TRUE(forced.report.conflicts.empty());
    // There is one entry for each face, holding just the parts that were in conflict, so face 2's
    // tiny image is not listed as forced.
    ASSERT_EQ(forced.report.forced.size(), 2u);
    EXPECT_EQ(forced.report.forced[1].parts, kPointBit);
}

TEST_F(Applying, OnlyTheChosenFacesApplyAndAFaceFullyThereIsSaidToBe) {
    MemoryFaces target = changed;  // everything already there but face 786, changed otherwise
    target.Paint(786, FaceSize::Small, 50);
    const std::vector<FaceStatus> statuses = ClassifyPack(pack, target);
    // The choice maps a face to whether it is forced. Face 786 needs true here, since its 50 is
    // neither the base image nor the pack's 14.
    const ApplyPlan plan = PlanApply(pack, statuses, {{786, true}});
    // Faces 1 and 2 are reported as already there although they were not chosen.
    EXPECT_EQ(plan.report.alreadyThere.size(), 2u);
    ASSERT_EQ(plan.changes.size(), 1u);
    EXPECT_EQ(plan.changes[0].slot, 786);
    EXPECT_EQ(plan.report.forced.size(), 1u);

    const ApplyPlan none = PlanApply(pack, statuses, {});
    EXPECT_TRUE(none.changes.empty());
    // With nothing chosen, only the face that still had something to apply is listed as not
    // chosen.
    ASSERT_EQ(none.report.notChosen.size(), 1u);
    EXPECT_EQ(none.report.notChosen[0].label, "[800]");

    // What cannot be read in the target is not applied, even when forced.
    MemoryFaces unreadable;
    unreadable.MakeUnreadable(1, FaceSize::Small);
    unreadable.DropPoints();
    const std::vector<FaceStatus> blind = ClassifyPack(pack, unreadable);
    const ApplyPlan refused = PlanApply(pack, blind, EveryFace(blind, true));
    ASSERT_EQ(refused.report.refused.size(), 2u);
    EXPECT_EQ(refused.report.refused[0].reason, "it cannot be read in full here (small)");
    EXPECT_EQ(refused.report.refused[1].reason, "it cannot be read in full here (face point)");
    // One unreadable part refuses the whole face: face 1's large image and face 2's tiny image
    // could be read, yet neither is applied.
    EXPECT_EQ(refused.changes.size(), 1u);  // face 786's small image
}

// Applying into a store flags what the pack brought, as an edit would.
class ApplyingToAStore : public test::OpenStoreTest {};

TEST_F(ApplyingToAStore, StoresTheImagesAndMovesThePointsAsChanges) {
    Open();
    // This view reads through the store, so the last check of the test sees the applied edits
    // without making a new one.
    const StoreFaces target(store);
    // The store's own faces as they are, with face 1's small and point changed.
    PackFace face;
    face.number = 1;
    face.label = "[001]";
    std::vector<uint8_t> small(kSmallPixelBytes);
    ASSERT_TRUE(target.ReadImage(1, FaceSize::Small, small.data()));
    PackImage image;
    image.size = FaceSize::Small;
    // The hash is taken from the store's current pixels, which makes the image count as New and
    // not as a conflict.
    image.base = HashImage(small.data(), small.size());
    image.pixels.assign(kSmallPixelBytes, 42);
    image.own = HashImage(image.pixels.data(), image.pixels.size());
    face.images.push_back(image);
    // The base point comes first, then the pack's own. Taking the store's present point as the
    // base makes this part New as well.
    face.point = PackPoint{*target.Point(1), FacePoint{20, 21}};
    FacePack pack;
    pack.faces.push_back(face);

    const std::vector<FaceStatus> statuses = ClassifyPack(pack, target);
    ASSERT_EQ(statuses[0].State(), FaceState::New);
    ApplyToStore(PlanApply(pack, statuses, EveryFace(statuses, false)), store);
    // Only the two parts in the pack are flagged; the large and tiny images of face 1 stay
    // unmarked.
    EXPECT_EQ(store.DirtyFlags(1), ImageBit(FaceSize::Small) | kPointBit);
    EXPECT_EQ(store.CachedImage(1, FaceSize::Small)[0], 42);
    EXPECT_EQ(store.FacePointOf(1)->x, 20);
    // Classifying again finds the target equal to the pack's own values, so a second run would
    // have nothing left to apply.
    EXPECT_EQ(ClassifyPack(pack, target)[0].State(), FaceState::AlreadyThere);
}

}  // namespace
}  // namespace morvex::facepack
