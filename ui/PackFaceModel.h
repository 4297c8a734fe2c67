// The faces of a face pack as the import dialog's grid shows them: one row
// per face of the pack, its label with its state (new, already there, in
// conflict, or not to be applied here), a picture of the face as the game
// has it now beside the pack's, and a check box for each face that can be
// applied. New faces start checked, conflicts unchecked.
#pragma once

#include <QAbstractListModel>
#include <QPixmap>
#include <vector>

#include "facepack/FacePack.h"
#include "facepack/PackApply.h"

namespace morvex {
class FaceDocument;
}

namespace morvex::ui {

class PackFaceModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The two pictures of a face, each in a box of this size, side by side.
    static constexpr int kBoxWidth = 80;
    static constexpr int kBoxHeight = 80;
    static constexpr int kBoxGap = 14;
    static QSize PictureSize() { return QSize(2 * kBoxWidth + kBoxGap, kBoxHeight); }

    // The pack and the statuses must outlive the model; the document gives
    // the faces as they are now.
    PackFaceModel(const morvex::facepack::FacePack& pack, const std::vector<morvex::facepack::FaceStatus>& statuses,
                  const morvex::FaceDocument& document, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const morvex::facepack::FaceStatus& Status(int row) const { return m_statuses[size_t(row)]; }
    // The face can be applied here (it has something new or in conflict).
    bool IsCheckable(int row) const;
    bool IsChecked(int row) const { return m_checked[size_t(row)]; }
    // Checks or unchecks a face that can be applied.
    void SetChecked(int row, bool checked);
    int CheckedCount() const;
    // The faces checked, each taking its conflicts.
    std::vector<morvex::facepack::ApplyChoice> Choices() const;
    // The row of the pack's face of that number, or -1.
    int RowOf(int number) const;

    // The state's word as the grid shows it ("新", "已有", "冲突", ...).
    static QString StateText(morvex::facepack::FaceState state);

signals:
    void checksChanged();

private:
    QPixmap MakePicture(int row) const;
    QString Details(int row) const;

    const morvex::facepack::FacePack& m_pack;
    const std::vector<morvex::facepack::FaceStatus>& m_statuses;
    const morvex::FaceDocument& m_document;
    std::vector<bool> m_checked;
    // Made on first sight: a pack of every face need not draw them all.
    mutable std::vector<QPixmap> m_pictures;
};

}  // namespace morvex::ui
