// The face list: an icon view over the face list model, one thumbnail with
// its label per face. Before it paints it tells the model which rows it is
// about to show (the cache hint), so only those thumbnails are made. Its
// selection follows the document's current face; a face the user picks is
// announced (faceChosen) and becomes current only when the owner says so.
// Several faces can be selected (Ctrl and Shift with the mouse, Shift with
// the arrows) for the commands that work on a selection; the face the user
// last moved to among them is the one announced, so the views always show
// a face of the selection the user made, or the current face as it was.
#pragma once

#include <QListView>
#include <utility>
#include <vector>

#include "ui/FaceListModel.h"

namespace morvex {
class FaceDocument;
class FaceChanges;
}  // namespace morvex

namespace morvex::ui {

class FaceListView : public QListView {
    Q_OBJECT
public:
    FaceListView(morvex::FaceDocument& document, QWidget* parent);
    ~FaceListView() override;

    FaceListModel* Model() const { return m_model; }
    int ItemCount() const;
    // First selected item, or -1.
    int FirstSelected() const;
    // Every selected item, in ascending order.
    std::vector<int> SelectedItems() const;
    // Selects and focuses the item and scrolls it fully into view; the
    // selection change is announced as the user's.
    void SelectAndShow(int item);
    // The same without announcing it (the item is the current face already).
    void SelectWithoutNotice(int item);
    // The rows the list shows at its present scroll position, or (0, -1).
    std::pair<int, int> VisibleRange() const;
    // What the list says while it has no faces (what to do to get some).
    void SetEmptyText(const QString& text);
    const QString& EmptyText() const { return m_emptyText; }
    // Its lines as the empty list draws them (ui/BalancedText.h).
    QStringList EmptyTextLines() const;

signals:
    // The user's selection moved to this face.
    void faceChosen(int item);
    // The selected items changed (by the user or to follow the current face).
    void selectedItemsChanged();
    // A context menu was asked for at this screen point (-1, -1 from the keyboard is passed on as given).
    void contextMenuRequested(const QPoint& screenPoint);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QRect EmptyTextRoom() const;
    void ApplyDisplayMode();
    void DocumentChanged(const morvex::FaceChanges& changes);
    void SelectionChanged();

    const morvex::FaceDocument& m_document;
    FaceListModel* m_model;
    bool m_silentSelection = false;
    QString m_emptyText;
};

}  // namespace morvex::ui
