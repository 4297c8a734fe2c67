// The face list's model over the face document: one row per face, its label
// (with a mark while it has pending changes) and its thumbnail in the size
// the list shows (the display mode). The thumbnails are made only for the
// rows the view is about to paint (the cache hint) and kept for that range;
// the model follows the document's notices, making again just the
// thumbnails of the faces a notice names and telling the view which rows
// changed (dataChanged).
#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QPixmap>
#include <utility>
#include <vector>

#include "facedata/FaceFormat.h"

namespace morvex {
class FaceDocument;
class FaceChanges;
}  // namespace morvex

namespace morvex::ui {

// The thumbnails of one display mode: images of one size, image k for
// slot first + k of the model's thumbnail range.
class ThumbnailList {
public:
    ThumbnailList(QSize imageSize, int initialCapacity);
    QSize ImageSize() const { return m_imageSize; }
    int Count() const { return int(m_images.size()); }
    // Kept as pixmaps: ready to draw, so painting converts nothing.
    void Add(QImage image);
    // Replaces image index (one face's thumbnail made again).
    void Set(int index, QImage image);
    void RemoveAll() { m_images.clear(); }
    // The image, or a null one for an index outside the list.
    QPixmap Pixmap(int index) const;
    QImage Image(int index) const { return Pixmap(index).toImage(); }

private:
    QSize m_imageSize;
    std::vector<QPixmap> m_images;
};

class FaceListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // After a face's label when it has changes not yet saved.
    static constexpr const char* kPendingMark = "*";

    // After a face's label while an image editor outside Morvex edits it.
    static constexpr const char* kOutsideMark = "\u270E";

    explicit FaceListModel(morvex::FaceDocument& document, QObject* parent = nullptr);
    ~FaceListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The size the thumbnails show; also the size the batch commands work on.
    morvex::FaceSize DisplayMode() const { return m_displayMode; }
    // A new mode drops every thumbnail; the same mode changes nothing.
    void SetDisplayMode(morvex::FaceSize mode);

    // The cache hint: the view is about to paint rows first..last. Nothing
    // happens when they are inside the thumbnail range; otherwise the range
    // becomes first..last and all its thumbnails are made anew.
    void LoadThumbnails(int first, int last);
    // The faces being edited outside Morvex, which carry kOutsideMark.
    void SetOutsideFaces(std::vector<int> faces);
    bool IsEditedOutside(int slot) const;

    // Drops every thumbnail; they are made again as the view repaints.
    void ResetThumbnails();
    // The thumbnail range (first, last); empty is (0, -1).
    std::pair<int, int> ThumbnailRange() const { return {m_thumbFirst, m_thumbLast}; }
    const ThumbnailList& ThumbnailImages() const { return m_images; }
    // The slot's thumbnail, or a null image outside the range.
    QImage Thumbnail(int slot) const { return m_images.Image(slot - m_thumbFirst); }
    // How many thumbnails have been made since the model was built.
    int ThumbnailsMade() const { return m_thumbnailsMade; }

signals:
    // The display mode changed: the cells have another size.
    void displayModeChanged(morvex::FaceSize mode);
    // The model has followed a notice of the document (its rows are those
    // of the faces now): what follows the list's rows follows this.
    void documentFollowed(const morvex::FaceChanges& changes);

private:
    void DocumentChanged(const morvex::FaceChanges& changes);
    // The thumbnail of an image of the display mode (grey when there is none).
    QImage MakeThumbnail(const uint8_t* pixels);
    void RemakeThumbnail(int slot);
    void ThumbnailsDropped(int first, int last);

    morvex::FaceDocument& m_document;
    morvex::FaceSize m_displayMode = morvex::FaceSize::Small;
    int m_count = 0;
    ThumbnailList m_images;
    int m_thumbFirst = 0;
    int m_thumbLast = -1;
    int m_thumbnailsMade = 0;
    std::vector<int> m_outside;  // sorted
};

}  // namespace morvex::ui
