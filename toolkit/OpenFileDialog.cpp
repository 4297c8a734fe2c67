/*
 * Prepares Qt's file dialogs before they are run. Both set-ups first switch to Qt's own widgets,
 * since the column widths and the filter patterns are applied to child widgets and a model found
 * inside the dialog. The open set-up then keeps the model's patterns in step with the filter
 * chosen, for as long as the dialog lives.
 */
#include "toolkit/OpenFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QTreeView>
#include <QRegularExpression>

namespace morvex::tk {

// "Bitmap fils (*.bmp; *.dib)" gives "*.bmp" and "*.dib". A name without a closed pair of
// parentheses, or with an empty one, gives "*", so the result is never empty.
QStringList FilterPatterns(const QString& visibleName) {
    const qsizetype open = visibleName.lastIndexOf(QLatin1Char('('));
    const qsizetype close = visibleName.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open) return {QStringLiteral("*")};
    QStringList patterns;
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    // As a wildcard "*.*" demands a dot, which would hide files without an extension; "*" matches
    // them too.
    for (const QString& pattern : visibleName.mid(open + 1, close - open - 1).split(separators, Qt::SkipEmptyParts))
        patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    return patterns.isEmpty() ? QStringList{QStringLiteral("*")} : patterns;
}

void ShowWholeColumns(QFileDialog& dialog) {
    // The children are found by the object names Qt gives them; one that is not found is left out.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        for (int column = 0; column < header->count(); ++column)
            header->setSectionResizeMode(column, column == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
    if (auto* places = dialog.findChild<QListView*>(QStringLiteral("sidebar")))
        places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                                places->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void ConfigureOpenFileDialog(QFileDialog& dialog, const QStringList& visibleNames, const QString& first) {
    // Qt reads a filter's patterns from its name by splitting on blanks only,
    // which would turn "*.bmp;" into a pattern of its own; its own dialog is
    // used so the listed files can follow our patterns instead.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ShowWholeColumns(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(visibleNames);
    auto apply = [&dialog](const QString& visibleName) {
        if (auto* model = dialog.findChild<QFileSystemModel*>()) model->setNameFilters(FilterPatterns(visibleName));
    };
    // The signal reports the user's choices, so the starting filter is applied by hand below. That
    // must follow selectNameFilter, which puts Qt's own reading of the patterns into the model.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, apply);
    if (visibleNames.isEmpty()) return;
    const QString start = visibleNames.contains(first) ? first : visibleNames.first();
    dialog.selectNameFilter(start);
    apply(start);
}

void ConfigureSaveFileDialog(QFileDialog& dialog, const QString& title, const QString& filter,
                             const QString& suggested, const QString& suffix) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    ShowWholeColumns(dialog);
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    // "maps/town.dat" opens the folder maps under the current directory with "town.dat" filled in.
    // A bare name has the path ".", which is the current directory itself.
    const QFileInfo start(suggested);
    if (!start.path().isEmpty()) dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.fileName());
}

}  // namespace morvex::tk
