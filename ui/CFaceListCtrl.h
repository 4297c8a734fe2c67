// The face list: an icon view over the face list model, one thumbnail with
// its label per face. Before it paints it tells the model which rows it is
// about to show (the cache hint), so only those thumbnails are made. Its
// selection follows the document's current face; a face the user picks is
// announced (faceChosen) and becomes current only when the owner says so.
#pragma once

#include <QListView>
#include <utility>

#include "ui/FaceListModel.h"

namespace morvex {
class FaceDocument;
class FaceChanges;
}  // namespace morvex

class CFaceListCtrl : public QListView {
    Q_OBJECT
public:
    CFaceListCtrl(morvex::FaceDocument& document, QWidget* parent);
    ~CFaceListCtrl() override;

    FaceListModel* Model() const { return m_model; }
    int ItemCount() const;
    // First selected item, or -1.
    int FirstSelected() const;
    // Selects and focuses the item and scrolls it fully into view; the
    // selection change is announced as the user's.
    void SelectAndShow(int item);
    // The same without announcing it (the item is the current face already).
    void SelectWithoutNotice(int item);
    // The rows the list shows at its present scroll position, or (0, -1).
    std::pair<int, int> VisibleRange() const;

signals:
    // The user's selection moved to this face.
    void faceChosen(int item);
    // A context menu was asked for at this screen point (-1, -1 from the keyboard is passed on as given).
    void contextMenuRequested(const QPoint& screenPoint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ApplyDisplayMode();
    void DocumentChanged(const morvex::FaceChanges& changes);
    void SelectionChanged();

    const morvex::FaceDocument& m_document;
    FaceListModel* m_model;
    bool m_silentSelection = false;
};
