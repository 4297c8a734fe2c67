#include "ui/FaceListView.h"

#include <QContextMenuEvent>
#include <algorithm>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <unordered_map>

#include "document/FaceDocument.h"
#include "ui/BalancedText.h"
#include "ui/ViewZoom.h"

namespace morvex::ui {

namespace {
// Room around each thumbnail and its label: inside an item, and between items.
constexpr int kItemMarginX = 8;
constexpr int kItemMarginY = 6;
constexpr int kGridSpacingX = 8;
constexpr int kGridSpacingY = 4;
// The widest label a cell must hold.
const char* const kWidestLabel = "[000]";

// The cell of a thumbnail of imageSize with its label under it.
QSize CellSize(const QSize& imageSize, const QFontMetrics& metrics) {
    const int labelWidth = metrics.horizontalAdvance(QString::fromLatin1(kWidestLabel));
    return QSize(std::max(imageSize.width(), labelWidth) + kItemMarginX, imageSize.height() + metrics.height() + kItemMarginY);
}

// Draws a thumbnail with its label under it: the picture 1:1 and unblended
// (selection is shown by the label and a frame), so painting a page of
// thumbnails costs little more than copying them. On a screen of another
// scale each face pixel is a block of whole device pixels.
class ThumbnailDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every item has the cell's size, whether its thumbnail is made yet or not.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return CellSize(option.decorationSize, option.fontMetrics);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect cell = option.rect;
        const QPixmap pixmap = index.data(Qt::DecorationRole).value<QPixmap>();
        const QSize imageSize = option.decorationSize;
        const QRect imageRect(cell.left() + (cell.width() - imageSize.width()) / 2, cell.top() + kItemMarginY / 2,
                              imageSize.width(), imageSize.height());
        // Where the picture is drawn: a block of whole device pixels for each face pixel.
        const double dpr = painter->device()->devicePixelRatioF();
        const QRectF picture = dpr == 1.0 ? QRectF(imageRect)
                                          : QRectF(DeviceAligned(*painter, imageRect.topLeft()),
                                                   QSizeF(pixmap.isNull() ? imageSize : pixmap.size()) *
                                                       (FacePixelSpan(1, dpr) / dpr));
        if (!pixmap.isNull()) {
            if (dpr == 1.0) {
                painter->drawPixmap(imageRect.topLeft(), pixmap);
            } else {
                painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
                painter->drawPixmap(picture, pixmap, pixmap.rect());
            }
        }
        const QRect textRect(cell.left(), imageRect.bottom() + 1, cell.width(), cell.bottom() - imageRect.bottom());
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        const QString text = index.data(Qt::DisplayRole).toString();
        if (selected) {
            const int textWidth = option.fontMetrics.horizontalAdvance(text) + 4;
            const QRect highlight(textRect.center().x() - textWidth / 2, textRect.top(), textWidth,
                                  option.fontMetrics.height());
            painter->fillRect(highlight, palette.brush(QPalette::Highlight));
            // A frame one pixel wide just outside the picture, never over it.
            const QBrush frame = palette.brush(QPalette::Highlight);
            const double w = picture.width(), h = picture.height();
            painter->fillRect(QRectF(picture.left() - 1, picture.top() - 1, w + 2, 1), frame);
            painter->fillRect(QRectF(picture.left() - 1, picture.bottom(), w + 2, 1), frame);
            painter->fillRect(QRectF(picture.left() - 1, picture.top(), 1, h), frame);
            painter->fillRect(QRectF(picture.right(), picture.top(), 1, h), frame);
        }
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QStaticText& label = LabelText(text, option.font);
        painter->drawStaticText(textRect.center().x() - int(label.size().width()) / 2, textRect.top(), label);
    }

private:
    // Labels are laid out once; a page of thumbnails then draws them without shaping text.
    const QStaticText& LabelText(const QString& text, const QFont& font) const {
        if (font != m_labelFont) {
            m_labels.clear();
            m_labelFont = font;
        }
        auto [it, added] = m_labels.try_emplace(text, text);
        if (added) {
            it->second.setTextFormat(Qt::PlainText);
            it->second.prepare(QTransform(), font);
        }
        return it->second;
    }

    mutable std::unordered_map<QString, QStaticText> m_labels;
    mutable QFont m_labelFont;
};
}  // namespace

FaceListView::FaceListView(morvex::FaceDocument& document, QWidget* parent)
    : QListView(parent), m_document(document), m_model(new FaceListModel(document, this)) {
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setModel(m_model);
    setItemDelegate(new ThumbnailDelegate(this));
    ApplyDisplayMode();
    connect(m_model, &FaceListModel::displayModeChanged, this, [this] { ApplyDisplayMode(); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { SelectionChanged(); });
    // Through the model: its rows are the faces' when the selection follows.
    connect(m_model, &FaceListModel::documentFollowed, this,
            [this](const morvex::FaceChanges& changes) { DocumentChanged(changes); });
}

FaceListView::~FaceListView() = default;

// On a screen of another scale the thumbnails take another size.
bool FaceListView::event(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal) ApplyDisplayMode();
    return QListView::event(event);
}

void FaceListView::ApplyDisplayMode() {
    const morvex::FaceSize mode = m_model->DisplayMode();
    const QSize image = ShownFaceSize(mode, 1, devicePixelRatioF());
    setIconSize(image);
    setGridSize(CellSize(image, QFontMetrics(font())) + QSize(kGridSpacingX, kGridSpacingY));
    // The selected face stays in view in the new size.
    const int selected = FirstSelected();
    if (selected >= 0) scrollTo(m_model->index(selected), QAbstractItemView::EnsureVisible);
    viewport()->update();
}

// The selection shows the current face: after an undo that worked on another
// face, and after the files were opened. A current face among several
// selected ones keeps the selection as it is.
void FaceListView::DocumentChanged(const morvex::FaceChanges& changes) {
    const int current = m_document.CurrentSlot();
    if (current < 0 || current >= ItemCount()) return;
    if (!changes.Touches(current, morvex::FaceChange::kCurrentFace)) return;
    const QModelIndex index = m_model->index(current);
    if (!selectionModel()->isSelected(index))
        SelectWithoutNotice(current);
    else if (selectionModel()->currentIndex() != index)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

int FaceListView::ItemCount() const { return m_model->rowCount(); }

int FaceListView::FirstSelected() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    int first = -1;
    for (const QModelIndex& index : selected)
        if (first < 0 || index.row() < first) first = index.row();
    return first;
}

std::vector<int> FaceListView::SelectedItems() const {
    std::vector<int> items;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) items.push_back(index.row());
    std::sort(items.begin(), items.end());
    return items;
}

void FaceListView::SelectAndShow(int item) {
    const QModelIndex index = m_model->index(item);
    if (!index.isValid()) return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index, QAbstractItemView::EnsureVisible);
}

void FaceListView::SelectWithoutNotice(int item) {
    m_silentSelection = true;
    SelectAndShow(item);
    m_silentSelection = false;
}

std::pair<int, int> FaceListView::VisibleRange() const {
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

void FaceListView::paintEvent(QPaintEvent* event) {
    // Lay out first, so that the hint names exactly the items about to be drawn.
    executeDelayedItemsLayout();
    const auto [first, last] = VisibleRange();
    if (last >= first) m_model->LoadThumbnails(first, last);
    QListView::paintEvent(event);
    if (m_model->rowCount() == 0 && !m_emptyText.isEmpty()) {
        QPainter painter(viewport());
        painter.setPen(palette().color(QPalette::PlaceholderText));
        const QRect room = EmptyTextRoom();
        const int lineHeight = fontMetrics().lineSpacing();
        int y = room.top();
        for (const QString& line : EmptyTextLines()) {
            painter.drawText(QRect(room.left(), y, room.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop, line);
            y += lineHeight;
        }
    }
}

QRect FaceListView::EmptyTextRoom() const {
    const int margin = fontMetrics().height();
    return viewport()->rect().adjusted(margin, margin, -margin, -margin);
}

QStringList FaceListView::EmptyTextLines() const { return BalancedLines(m_emptyText, font(), EmptyTextRoom().width()); }

void FaceListView::SetEmptyText(const QString& text) {
    m_emptyText = text;
    viewport()->update();
}

void FaceListView::contextMenuEvent(QContextMenuEvent* event) { emit contextMenuRequested(event->globalPos()); }

void FaceListView::SelectionChanged() {
    emit selectedItemsChanged();
    if (m_silentSelection) return;
    // The item the user moved to (clicked, Ctrl- or Shift-clicked, reached
    // with the arrows) is chosen while it is selected. A cleared selection,
    // or an item taken out of it with Ctrl, leaves the current face as it is.
    const QModelIndex moved = selectionModel()->currentIndex();
    if (moved.isValid() && selectionModel()->isSelected(moved)) emit faceChosen(moved.row());
}

}  // namespace morvex::ui
