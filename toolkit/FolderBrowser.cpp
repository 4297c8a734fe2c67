#include "toolkit/FolderBrowser.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "toolkit/AppName.h"

namespace morvex::tk {

FolderBrowser::FolderBrowser(const QString& prompt, const QString& initialFolder, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(ApplicationName());
    auto* layout = new QVBoxLayout(this);
    auto* promptLabel = new QLabel(prompt, this);
    promptLabel->setTextFormat(Qt::PlainText);
    promptLabel->setWordWrap(true);
    layout->addWidget(promptLabel);

    m_status = new QLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(m_status);

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    m_model->setReadOnly(true);
    m_model->setRootPath(QString());
    m_tree = new QTreeView(this);
    m_tree->setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column) m_tree->hideColumn(column);
    m_tree->header()->hide();
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_tree, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateStatus(); });
    const QString start = initialFolder.isEmpty() ? QDir::currentPath() : initialFolder;
    if (!SelectFolder(start)) SelectFolder(QDir::currentPath());
    resize(420, 480);
}

QString FolderBrowser::SelectedFolder() const {
    const QModelIndex index = m_tree->currentIndex();
    return index.isValid() ? QDir::toNativeSeparators(m_model->filePath(index)) : QString();
}

bool FolderBrowser::SelectFolder(const QString& path) {
    const QModelIndex index = m_model->index(QDir::cleanPath(QDir::fromNativeSeparators(path)));
    if (!index.isValid()) return false;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    UpdateStatus();
    return true;
}

void FolderBrowser::UpdateStatus() { m_status->setText(SelectedFolder()); }

}  // namespace morvex::tk
