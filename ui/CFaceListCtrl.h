// The face list: a virtual icon view with one item per slot. It holds no
// items itself: labels and thumbnails come from its owner through the
// display-information callback, and before it paints it tells the owner
// which items it is about to show (the cache hint).
#pragma once

#include <QAbstractListModel>
#include <QImage>
#include <QListView>
#include <QPixmap>
#include <functional>
#include <vector>

#include "toolkit/CommandTarget.h"

// The thumbnails of one display mode: images of one size, image k for
// slot first + k of the owner's thumbnail range.
class CImageList {
public:
    CImageList(QSize imageSize, int initialCapacity);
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

class CFaceListCtrl;

class FaceListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FaceListModel(CFaceListCtrl* list);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void SetCount(int count);

private:
    CFaceListCtrl* m_list;
    int m_count = 0;
};

class CFaceListCtrl : public QListView {
    Q_OBJECT
public:
    // Display information for an item: its label and its image index.
    using DispInfoFn = std::function<void(int item, const char*& label, int& image)>;
    using CacheHintFn = std::function<void(int first, int last)>;
    using SelectionFn = std::function<void()>;
    // Whether the item has changes not yet saved; its label then carries a mark.
    using PendingFn = std::function<bool(int item)>;
    static constexpr const char* kPendingMark = "*";

    CFaceListCtrl(morvex::tk::CommandTarget* owner, QWidget* parent);
    ~CFaceListCtrl() override;

    void SetDispInfoHandler(DispInfoFn fn) { m_dispInfo = std::move(fn); }
    void SetCacheHintHandler(CacheHintFn fn) { m_cacheHint = std::move(fn); }
    void SetSelectionHandler(SelectionFn fn) { m_selectionChanged = std::move(fn); }
    void SetPendingHandler(PendingFn fn) { m_pending = std::move(fn); }

    // The normal image list, not owned; null for none.
    void SetImageList(const CImageList* images);
    const CImageList* ImageList() const { return m_images; }
    void SetItemCount(int count);
    int ItemCount() const;

    // First selected item, or -1.
    int FirstSelected() const;
    // Selects and focuses the item and scrolls it fully into view.
    void SelectAndShow(int item);
    // The same without telling the selection handler (the owner already made the item current).
    void SelectWithoutNotice(int item);
    // Repaints one item (its thumbnail or its mark changed).
    void UpdateItem(int item);
    // The items the list shows at its present scroll position, or (0, -1).
    std::pair<int, int> VisibleRange() const;

    // Used by the model.
    void DispInfo(int item, const char*& label, int& image) const;
    bool IsPending(int item) const { return m_pending && m_pending(item); }
    QSize ItemSize() const { return m_itemSize; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ApplyImageSize();
    void ItemSelectionChanged();

    morvex::tk::CommandTarget* m_pOwner;
    FaceListModel* m_model;
    const CImageList* m_images = nullptr;
    DispInfoFn m_dispInfo;
    CacheHintFn m_cacheHint;
    SelectionFn m_selectionChanged;
    PendingFn m_pending;
    QSize m_itemSize;
    bool m_silentSelection = false;
};
