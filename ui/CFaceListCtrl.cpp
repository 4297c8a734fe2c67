/*
 * Shows a scrolling grid of labelled thumbnails whose contents are asked for as they are needed.
 * To paint, the list first passes its visible rows to the cache hint; the delegate then asks the
 * model for each item, and the model gets label and image number from the list's DispInfo callback
 * and the pixmap from the image list. The image list also sets the cell size, which the model
 * reports for every row. Selection changes reach the owner's callback unless the list itself is
 * making them under the silent flag.
 */
#include "ui/CFaceListCtrl.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <unordered_map>

#include "res/Menus.h"
#include "toolkit/PopupMenu.h"

namespace {
// Room around each thumbnail and its label: inside an item, and between items.
constexpr int kItemMarginX = 8;
constexpr int kItemMarginY = 6;
constexpr int kGridSpacingX = 8;
constexpr int kGridSpacingY = 4;

// Draws a thumbnail with its label under it: the picture 1:1 and unblended
// (selection is shown by the label and a frame), so painting a page of
// thumbnails costs little more than copying them.
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect cell = option.rect;
        const QPixmap pixmap = index.data(Qt::DecorationRole).value<QPixmap>();
        // The place for the picture comes from the list's icon size, not from the pixmap, so label
        // and frame stay put when there is no thumbnail.
        const QSize imageSize = option.decorationSize;
        const QRect imageRect(cell.left() + (cell.width() - imageSize.width()) / 2, cell.top() + kItemMarginY / 2,
                              imageSize.width(), imageSize.height());
        if (!pixmap.isNull()) painter->drawPixmap(imageRect.topLeft(), pixmap);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. In a cell at top 0
        // a 64 pixel high image covers rows 3 to 66 and the label starts at 67.
        const QRect textRect(cell.left(), imageRect.bottom() + 1, cell.width(), cell.bottom() - imageRect.bottom());
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        if (selected) {
            const int textWidth = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4;
            const QRect highlight(textRect.center().x() - textWidth / 2, textRect.top(), textWidth,
                                  option.fontMetrics.height());
            painter->fillRect(highlight, palette.brush(QPalette::Highlight));
            painter->setPen(palette.color(QPalette::Highlight));
            // drawRect with a one pixel pen reaches one pixel past the rectangle's width and
            // height, so growing only the left and top puts the frame just outside the picture on
            // all four sides.
            painter->drawRect(imageRect.adjusted(-1, -1, 0, 0));
        }
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QStaticText& label = LabelText(index.data(Qt::DisplayRole).toString(), option.font);
        painter->drawStaticText(textRect.center().x() - int(label.size().width()) / 2, textRect.top(), label);
    }

private:
    // Labels are laid out once; a page of thumbnails then draws them without shaping text.
    const QStaticText& LabelText(const QString& text, const QFont& font) const {
        // Prepared labels hold glyph positions for one font, so a new font empties the whole
        // cache.
        if (font != m_labelFont) {
            m_labels.clear();
            m_labelFont = font;
        }
        // A reference to an unordered_map element survives later insertions, so the label can be
        // returned by reference. A text with the pending mark is an entry of its own.
        auto [it, added] = m_labels.try_emplace(text, text);
        if (added) {
            // Without this Qt guesses the format, and a label that looks like markup would be
            // drawn as rich text.
            it->second.setTextFormat(Qt::PlainText);
            it->second.prepare(QTransform(), font);
        }
        return it->second;
    }

    mutable std::unordered_map<QString, QStaticText> m_labels;
    mutable QFont m_labelFont;
};
}  // namespace

// --- CImageList -------------------------------------------------------------------

CImageList::CImageList(QSize imageSize, int initialCapacity) : m_imageSize(imageSize) {
    m_images.reserve(size_t(initialCapacity));
}

void CImageList::Add(QImage image) { m_images.push_back(QPixmap::fromImage(std::move(image))); }

void CImageList::Set(int index, QImage image) {
    if (index >= 0 && index < Count()) m_images[size_t(index)] = QPixmap::fromImage(std::move(image));
}

// An index out of range, such as the -1 the model starts from, gives a null pixmap, which the
// model turns into an empty value.
QPixmap CImageList::Pixmap(int index) const {
    return index >= 0 && index < Count() ? m_images[size_t(index)] : QPixmap();
}

// --- FaceListModel ----------------------------------------------------------------

FaceListModel::FaceListModel(CFaceListCtrl* list) : QAbstractListModel(list), m_list(list) {}

// The list is flat: only the invalid root index has rows.
int FaceListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

QVariant FaceListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_count) return QVariant();
    // Every item has the cell's size, whether its thumbnail is made yet or not.
    if (role == Qt::SizeHintRole) return m_list->ItemSize();
    if (role != Qt::DisplayRole && role != Qt::DecorationRole) return QVariant();
    // These values stand when no DispInfo callback is set: an empty label and no picture.
    const char* label = nullptr;
    int image = -1;
    m_list->DispInfo(index.row(), label, image);
    if (role == Qt::DisplayRole) {
        QString text = label ? QString::fromLatin1(label) : QString();
        if (m_list->IsPending(index.row())) text += QLatin1String(CFaceListCtrl::kPendingMark);
        return text;
    }
    const CImageList* images = m_list->ImageList();
    if (!images) return QVariant();
    QPixmap thumbnail = images->Pixmap(image);
    return thumbnail.isNull() ? QVariant() : QVariant(thumbnail);
}

// The reset makes attached views drop their selection and layout, so a caller that wants the
// selection kept must read it beforehand, as SetItemCount does.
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
    // The view may measure one item for all, which holds because the model gives every row the
    // same size hint.
    setUniformItemSizes(true);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setModel(m_model);
    setItemDelegate(new ThumbnailDelegate(this));
    // Connected after setModel, because setModel gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { ItemSelectionChanged(); });
}

CFaceListCtrl::~CFaceListCtrl() = default;

void CFaceListCtrl::SetImageList(const CImageList* images) {
    // Only the pointer is kept, so the image list must outlive its use here.
    m_images = images;
    ApplyImageSize();
    viewport()->update();
}

void CFaceListCtrl::ApplyImageSize() {
    if (!m_images) return;
    const QSize image = m_images->ImageSize();
    const QFontMetrics metrics(font());
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("[000]"));
    // With a 64 pixel wide image and a 35 pixel wide label the item is 64 + 8 = 72 wide, and the
    // grid step 72 + 8 = 80.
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
    // The selection signal arrives inside this call, so the owner's callback has run before the
    // list scrolls. Selecting the item already selected announces nothing.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

void CFaceListCtrl::SelectWithoutNotice(int item) {
    // The flag needs to cover only this call, as the signal is delivered directly and not queued.
    m_silentSelection = true;
    SelectAndShow(item);
    m_silentSelection = false;
}

void CFaceListCtrl::UpdateItem(int item) {
    const QModelIndex index = m_model->index(item);
    if (index.isValid()) update(index);
}

// Both ends are found by bisection, so few items are measured even in a long list. With three
// items a row, row tops at -150, -50, 50, 150 and 250, items 90 high and a viewport of 200, the
// result is items 3 to 11.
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
    // Items before first lie above the viewport, so the second search can start there.
    lo = first;
    hi = count;  // first item that starts below the viewport
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (top(mid) < height) lo = mid + 1;
        else hi = mid;
    }
    const int last = lo - 1;
    // The empty range has last below first, which paintEvent tests before it gives the hint.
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
    // The hint comes before this call so that thumbnails made by it are there when the delegate
    // asks for them.
    QListView::paintEvent(event);
}

void CFaceListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    morvex::tk::TrackPopupMenu(morvex::res::ContextPopup(morvex::res::kFaceListPopup), event->globalPos(), m_pOwner,
                               this);
}

// The callback gets no item and also runs when the selection is cleared; FirstSelected tells what
// is selected now, or -1.
void CFaceListCtrl::ItemSelectionChanged() {
    if (m_selectionChanged && !m_silentSelection) m_selectionChanged();
}
