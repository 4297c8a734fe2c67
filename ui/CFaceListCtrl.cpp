#include "CFaceListCtrl.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QScrollBar>

#include "Menus.h"
#include "PopupMenu.h"

namespace {
// Room around each thumbnail and its label: inside an item, and between items.
constexpr int kItemMarginX = 8;
constexpr int kItemMarginY = 6;
constexpr int kGridSpacingX = 8;
constexpr int kGridSpacingY = 4;
}  // namespace

// --- CImageList -------------------------------------------------------------------

CImageList::CImageList(QSize imageSize, int initialCapacity) : m_imageSize(imageSize) {
    m_images.reserve(size_t(initialCapacity));
}

void CImageList::Add(QImage image) { m_images.push_back(QPixmap::fromImage(std::move(image))); }

QPixmap CImageList::Pixmap(int index) const {
    return index >= 0 && index < Count() ? m_images[size_t(index)] : QPixmap();
}

// --- FaceListModel ----------------------------------------------------------------

FaceListModel::FaceListModel(CFaceListCtrl* list) : QAbstractListModel(list), m_list(list) {}

int FaceListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

QVariant FaceListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_count) return QVariant();
    // Every item has the cell's size, whether its thumbnail is made yet or not.
    if (role == Qt::SizeHintRole) return m_list->ItemSize();
    if (role != Qt::DisplayRole && role != Qt::DecorationRole) return QVariant();
    const char* label = nullptr;
    int image = -1;
    m_list->DispInfo(index.row(), label, image);
    if (role == Qt::DisplayRole) return label ? QString::fromLatin1(label) : QString();
    const CImageList* images = m_list->ImageList();
    if (!images) return QVariant();
    QPixmap thumbnail = images->Pixmap(image);
    return thumbnail.isNull() ? QVariant() : QVariant(thumbnail);
}

void FaceListModel::SetCount(int count) {
    beginResetModel();
    m_count = count;
    endResetModel();
}

// --- CFaceListCtrl ----------------------------------------------------------------

CFaceListCtrl::CFaceListCtrl(morvex::tk::CommandTarget* owner, QWidget* parent)
    : QListView(parent), m_pOwner(owner), m_model(new FaceListModel(this)) {
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setModel(m_model);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ItemSelectionChanged(); });
}

CFaceListCtrl::~CFaceListCtrl() = default;

void CFaceListCtrl::SetImageList(const CImageList* images) {
    m_images = images;
    ApplyImageSize();
    viewport()->update();
}

void CFaceListCtrl::ApplyImageSize() {
    if (!m_images) return;
    const QSize image = m_images->ImageSize();
    const QFontMetrics metrics(font());
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("[000]"));
    m_itemSize = QSize(std::max(image.width(), labelWidth) + kItemMarginX, image.height() + metrics.height() + kItemMarginY);
    setIconSize(image);
    setGridSize(m_itemSize + QSize(kGridSpacingX, kGridSpacingY));
}

void CFaceListCtrl::SetItemCount(int count) {
    // With the same number of items (a new display mode) the selection stays,
    // without the current face being loaded again.
    const int selected = count == ItemCount() ? FirstSelected() : -1;
    m_model->SetCount(count);
    if (selected >= 0) {
        m_silentSelection = true;
        SelectAndShow(selected);
        m_silentSelection = false;
    }
    viewport()->update();
}

int CFaceListCtrl::ItemCount() const { return m_model->rowCount(); }

int CFaceListCtrl::FirstSelected() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    int first = -1;
    for (const QModelIndex& index : selected)
        if (first < 0 || index.row() < first) first = index.row();
    return first;
}

void CFaceListCtrl::SelectAndShow(int item) {
    const QModelIndex index = m_model->index(item);
    if (!index.isValid()) return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

std::pair<int, int> CFaceListCtrl::VisibleRange() const {
    const int count = ItemCount();
    if (count <= 0) return {0, -1};
    const int height = viewport()->height();
    // Items are laid out row by row, so their tops never decrease with the index.
    auto top = [this](int i) { return visualRect(m_model->index(i)).top(); };
    auto bottom = [this](int i) { return visualRect(m_model->index(i)).bottom(); };
    int lo = 0, hi = count;  // first item whose bottom reaches the viewport
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (bottom(mid) < 0) lo = mid + 1;
        else hi = mid;
    }
    const int first = lo;
    lo = first;
    hi = count;  // first item that starts below the viewport
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (top(mid) < height) lo = mid + 1;
        else hi = mid;
    }
    const int last = lo - 1;
    if (first >= count || last < first) return {0, -1};
    return {first, last};
}

void CFaceListCtrl::DispInfo(int item, const char*& label, int& image) const {
    if (m_dispInfo) m_dispInfo(item, label, image);
}

void CFaceListCtrl::paintEvent(QPaintEvent* event) {
    // Lay out first, so that the hint names exactly the items about to be drawn.
    executeDelayedItemsLayout();
    if (m_cacheHint) {
        const auto [first, last] = VisibleRange();
        if (last >= first) m_cacheHint(first, last);
    }
    QListView::paintEvent(event);
}

void CFaceListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    morvex::tk::TrackPopupMenu(morvex::res::ContextPopup(morvex::res::kFaceListPopup), event->globalPos(), m_pOwner,
                               this);
}

void CFaceListCtrl::ItemSelectionChanged() {
    if (m_selectionChanged && !m_silentSelection) m_selectionChanged();
}
