/*
 * Reads faces by slot and finds slots by label, whatever set the faces come from. A bulk read
 * takes its slots in order and stops at the first that fails, so after a false the target may be
 * partly filled. The store's version copies cached images singly and joins the records between
 * them into larger reads.
 */
#include "facepack/FaceSource.h"

#include "facedata/FaceStore.h"

namespace morvex::facepack {

std::map<std::string, int> SlotsByLabel(const FaceSource& faces) {
    std::map<std::string, int> labelled;
    // emplace keeps the first entry, so a label that occurs twice stands for its lowest slot.
    for (int slot = 0; slot < faces.FaceCount(); ++slot) labelled.emplace(faces.Label(slot), slot);
    return labelled;
}

bool FaceSource::ReadImages(int first, int count, FaceSize size, uint8_t* target, size_t stride) const {
    for (int k = 0; k < count; ++k)
        if (!ReadImage(first + k, size, target + size_t(k) * stride)) return false;
    return true;
}

int StoreFaces::BaseCount() const { return m_store.BaseCount(); }
int StoreFaces::ExpansionCount() const { return m_store.ExpansionCount(); }
std::string StoreFaces::Label(int slot) const { return m_store.Label(slot); }

bool StoreFaces::ReadImage(int slot, FaceSize size, uint8_t* target) const {
    return m_store.ReadHeldImage(slot, size, target);
}

bool StoreFaces::ReadImages(int first, int count, FaceSize size, uint8_t* target, size_t stride) const {
    for (int k = 0; k < count;) {
        const int slot = first + k;
        // Slots that are not valid go this way too, so AddressOf below is only asked about valid
        // ones.
        if (m_store.CachedImage(slot, size) || !m_store.IsValidSlot(slot)) {
            if (!ReadImage(slot, size, target + size_t(k) * stride)) return false;
            ++k;
            continue;
        }
        // The run of records not cached, within the slot's set.
        const FaceSet set = m_store.AddressOf(slot).set;
        // Within one set, with count 5 and only the third slot cached, k goes 0, 2, 3: a run of
        // two, one single image, a run of two.
        int run = 1;
        while (k + run < count && !m_store.CachedImage(slot + run, size) && m_store.IsValidSlot(slot + run) &&
               m_store.AddressOf(slot + run).set == set)
            ++run;
        if (!m_store.ReadImages(target + size_t(k) * stride, slot, run, size, stride)) return false;
        k += run;
    }
    return true;
}

std::optional<FacePoint> StoreFaces::Point(int slot) const {
    const FacePoint* point = m_store.FacePointOf(slot);
    if (!point || !m_store.IsValidSlot(slot)) return std::nullopt;
    // A moved point is the store's even when its file is missing.
    const bool moved = (m_store.DirtyFlags(slot) & kPointBit) != 0;
    if (!moved && !m_store.IsFileOpen(PointFile(m_store.AddressOf(slot).set))) return std::nullopt;
    return *point;
}

}  // namespace morvex::facepack
