/*
 * Answers the view from a cached row count and a window of ready thumbnails, so that painting only
 * looks pictures up. LoadThumbnails moves that window and must run before the rows are painted;
 * data() gives no picture for a row outside it. Notices from the document either reset all rows or
 * remake single thumbnails in place, and documentFollowed goes out last. State is updated before
 * each dataChanged, because a view may read the rows again at once.
 */
#include "ui/FaceListModel.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "document/FaceDocument.h"
#include "facedata/Bitmap.h"

using morvex::FaceChange;
using morvex::FaceSize;

namespace morvex::ui {

namespace {
// Initial capacity of the thumbnail list per display mode.
constexpr int kThumbnailCapacity[morvex::kFaceSizeCount] = {4, 16, 32};

ThumbnailList EmptyImageList(FaceSize mode) {
    return ThumbnailList(QSize(morvex::FaceWidth(mode), morvex::FaceHeight(mode)),
                      kThumbnailCapacity[morvex::SizeIndex(mode)]);
}
}  // namespace

// --- ThumbnailList -------------------------------------------------------------------

ThumbnailList::ThumbnailList(QSize imageSize, int initialCapacity) : m_imageSize(imageSize) {
    // Only reserves room: Count() stays 0, and Add can grow the list beyond this capacity.
    m_images.reserve(size_t(initialCapacity));
}

void ThumbnailList::Add(QImage image) { m_images.push_back(QPixmap::fromImage(std::move(image))); }

void ThumbnailList::Set(int index, QImage image) {
    if (index >= 0 && index < Count()) m_images[size_t(index)] = QPixmap::fromImage(std::move(image));
}

QPixmap ThumbnailList::Pixmap(int index) const {
    return index >= 0 && index < Count() ? m_images[size_t(index)] : QPixmap();
}

// --- FaceListModel ----------------------------------------------------------------

FaceListModel::FaceListModel(morvex::FaceDocument& document, QObject* parent)
    : QAbstractListModel(parent), m_document(document), m_images(EmptyImageList(m_displayMode)) {
    // The count is kept here instead of asked for on each call, so rowCount() changes only inside
    // the reset in DocumentChanged, as a view requires.
    m_count = document.FaceCount();
    connect(&document, &morvex::FaceDocument::changed, this,
            [this](const morvex::FaceChanges& changes) { DocumentChanged(changes); });
}

FaceListModel::~FaceListModel() = default;

int FaceListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

QVariant FaceListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_count) return QVariant();
    const int slot = index.row();
    if (role == Qt::DisplayRole) {
        const char* label = m_document.Label(slot);
        QString text = label ? QString::fromLatin1(label) : QString();
        // Both marks can follow one label, the pending one first: "[012]" becomes "[012]*" and
        // then gets the outside mark.
        if (m_document.IsFacePending(slot)) text += QLatin1String(kPendingMark);
        if (IsEditedOutside(slot)) text += QString::fromUtf8(kOutsideMark);
        return text;
    }
    if (role == Qt::DecorationRole) {
        // Slots map to images by their distance from the range's start: with the range 40..59,
        // slot 45 is image 5, while slot 39 gives -1 and so a null pixmap.
        const QPixmap thumbnail = m_images.Pixmap(slot - m_thumbFirst);
        return thumbnail.isNull() ? QVariant() : QVariant(thumbnail);
    }
    return QVariant();
}

bool FaceListModel::IsEditedOutside(int slot) const {
    return std::binary_search(m_outside.begin(), m_outside.end(), slot);
}

void FaceListModel::SetOutsideFaces(std::vector<int> faces) {
    // Sorted and without duplicates, as the binary search in IsEditedOutside and the set
    // difference below need it.
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    std::vector<int> changed;
    std::set_symmetric_difference(m_outside.begin(), m_outside.end(), faces.begin(), faces.end(),
                                  std::back_inserter(changed));
    // Stored before the signals, since data() reads the marks from it. Only faces whose mark came
    // or went are announced: from {3, 7} to {7, 9} that is 3 and 9. Slots without a row stay in
    // the list but are not announced.
    m_outside = std::move(faces);
    for (int slot : changed)
        if (slot >= 0 && slot < m_count) emit dataChanged(index(slot), index(slot), {Qt::DisplayRole});
}

void FaceListModel::SetDisplayMode(FaceSize mode) {
    if (mode == m_displayMode) return;
    m_displayMode = mode;
    m_images = EmptyImageList(mode);
    // The range is emptied before any signal, so a LoadThumbnails call made in response does not
    // take the old range as still loaded. The old bounds are kept to announce the rows that lost
    // their picture.
    const int first = std::exchange(m_thumbFirst, 0), last = std::exchange(m_thumbLast, -1);
    emit displayModeChanged(mode);
    ThumbnailsDropped(first, last);
}

void FaceListModel::ResetThumbnails() {
    m_images.RemoveAll();
    const int first = std::exchange(m_thumbFirst, 0), last = std::exchange(m_thumbLast, -1);
    ThumbnailsDropped(first, last);
}

// Only the rows that had a thumbnail change: the others showed none already.
void FaceListModel::ThumbnailsDropped(int first, int last) {
    // The empty range (0, -1) fails the test below, so nothing is announced for it.
    last = std::min(last, m_count - 1);
    if (first <= last) emit dataChanged(index(first), index(last), {Qt::DecorationRole});
}

QImage FaceListModel::MakeThumbnail(const uint8_t* pixels) {
    const int width = morvex::FaceWidth(m_displayMode), height = morvex::FaceHeight(m_displayMode);
    QImage thumbnail(width, height, QImage::Format_RGB32);
    if (pixels && m_document.Palette())
        morvex::ImageToRgb32(pixels, m_document.Palette(), width, height, reinterpret_cast<uint32_t*>(thumbnail.bits()));
    else
        thumbnail.fill(Qt::gray);  // the record could not be read
    ++m_thumbnailsMade;
    return thumbnail;
}

void FaceListModel::LoadThumbnails(int first, int last) {
    last = std::min(last, m_count - 1);
    if (first > last) return;
    // A partial overlap is not reused: with 0..19 loaded, 5..15 returns here, but 10..29 makes all
    // twenty again. Only last is clamped, so first must not be negative.
    if (first >= m_thumbFirst && last <= m_thumbLast) return;
    m_images.RemoveAll();
    // The store keeps the images of the rows shown (and every changed one).
    m_document.ReadAhead(first, last);
    m_thumbFirst = first;
    for (int slot = first; slot <= last; ++slot)
        m_images.Add(MakeThumbnail(m_document.Store().CachedImage(slot, m_displayMode)));
    m_thumbLast = last;
}

void FaceListModel::RemakeThumbnail(int slot) {
    // A slot outside the range has no image to replace; LoadThumbnails makes it from the current
    // data when its row comes into view.
    if (slot < m_thumbFirst || slot > m_thumbLast) return;
    const std::vector<uint8_t> pixels = m_document.StoredImage(slot, m_displayMode);
    m_images.Set(slot - m_thumbFirst, MakeThumbnail(pixels.data()));
}

// Only the faces a notice names are drawn again; a change of every face
// (open, restore, close) reads the list afresh.
void FaceListModel::DocumentChanged(const morvex::FaceChanges& changes) {
    if (changes.EveryFace()) {
        // Count and range change between the begin and end calls, so no view sees new rows with
        // old thumbnails.
        beginResetModel();
        m_count = m_document.FaceCount();
        m_images.RemoveAll();
        m_thumbFirst = 0;
        m_thumbLast = -1;
        endResetModel();
    } else {
        const unsigned thumbnail = FaceChange::StoredImage(m_displayMode);
        for (const FaceChange& change : changes.Faces()) {
            if (change.slot < 0 || change.slot >= m_count) continue;
            // Remade before dataChanged, so the repaint finds the new picture. A change of the
            // pending state alone alters just the label and makes no thumbnail.
            if (change.Touches(thumbnail)) RemakeThumbnail(change.slot);
            if (change.Touches(thumbnail | FaceChange::kPending)) {
                const QModelIndex row = index(change.slot);
                emit dataChanged(row, row, {Qt::DisplayRole, Qt::DecorationRole});
            }
        }
    }
    emit documentFollowed(changes);
}

}  // namespace morvex::ui
