/*
 * Asks the user for an answer, a file or a folder, and waits for it. Each question first looks for
 * a handler of its own kind, kept in a function's static variable; if one is set, its answer is
 * returned unchanged and no window is made. Otherwise a modal dialog is built and run, and its
 * outcome becomes a result value, with an empty optional for a cancelled file or folder choice.
 */
#include "toolkit/Prompts.h"

#include <QFileDialog>
#include <QAbstractButton>
#include <QMessageBox>

#include "toolkit/AppName.h"
#include "toolkit/FolderBrowser.h"
#include "toolkit/OpenFileDialog.h"

namespace morvex::tk {

namespace {
// The handler is made on first use and starts empty, so the real dialogs are the default. The
// three functions below work alike.
MessageHandler& CurrentMessageHandler() {
    static MessageHandler handler;
    return handler;
}
OpenFileHandler& CurrentOpenFileHandler() {
    static OpenFileHandler handler;
    return handler;
}
FolderHandler& CurrentFolderHandler() {
    static FolderHandler handler;
    return handler;
}
SaveFileHandler& CurrentSaveFileHandler() {
    static SaveFileHandler handler;
    return handler;
}

QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    }
    // Reached only by a value outside the enumeration. With no default case above, compilers can
    // warn when a new icon is not mapped.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok: return QMessageBox::Ok;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Needs the button set as well as the button, because what closing means depends on which answers
// were offered.
MessageResult FromQt(int button, MessageButtons buttons) {
    switch (button) {
    case QMessageBox::Ok: return MessageResult::Ok;
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    // The Cancel button comes here too and gives Cancel, as both sets that contain it fall through
    // to the last branch.
    default:
        // Closing the box counts as its escape answer.
        return buttons == MessageButtons::Ok ? MessageResult::Ok
               : buttons == MessageButtons::YesNo ? MessageResult::No
                                                  : MessageResult::Cancel;
    }
}
}  // namespace

MessageResult ShowMessage(QWidget* owner, const QString& text, MessageIcon icon, MessageButtons buttons,
                          const QStringList& buttonTexts) {
    // Built before the handler is looked up, so that a handler sees the same caption and button
    // texts as the box would show.
    MessageRequest request{owner, ApplicationName(), text, icon, buttons, buttonTexts};
    if (MessageHandler& handler = CurrentMessageHandler()) return handler(request);
    QMessageBox box(ToQt(icon), request.caption, text, ToQt(buttons), owner);
    // Without this Qt guesses the format, and text that looks like markup, such as a name in angle
    // brackets, would not appear as written.
    box.setTextFormat(Qt::PlainText);
    // The standard buttons in the order they are named (the flags' order).
    static constexpr QMessageBox::StandardButton kOrder[] = {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No,
                                                             QMessageBox::Cancel};
    // Counts only buttons the box has. With Yes, No and Cancel, the texts "Save" and "Discard"
    // rename Yes and No, and Cancel keeps its standard text; surplus texts are ignored.
    qsizetype named = 0;
    for (QMessageBox::StandardButton standard : kOrder) {
        QAbstractButton* button = box.button(standard);
        if (button && named < buttonTexts.size()) button->setText(buttonTexts[named++]);
    }
    return FromQt(box.exec(), buttons);
}

std::optional<QString> ChooseOpenFile(QWidget* owner, const QStringList& filters, const QString& startFolder,
                                      QString* filter) {
    // A handler is not given the filter pointer, so the caller's filter keeps its value on this
    // path.
    if (OpenFileHandler& handler = CurrentOpenFileHandler()) return handler(filters, startFolder);
    QFileDialog dialog(owner);
    ConfigureOpenFileDialog(dialog, filters, filter ? *filter : QString());
    if (!startFolder.isEmpty()) dialog.setDirectory(startFolder);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The filter goes in as the starting choice and comes back as the last one. It is written
    // before the result is checked, so a cancelled dialog also updates it.
    if (filter) *filter = dialog.selectedNameFilter();
    if (!accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

std::optional<QString> ChooseSaveFile(QWidget* owner, const QString& title, const QString& filter,
                                      const QString& suggested, const QString& suffix) {
    // The handler gets the suggested path alone; the title, filter and suffix matter only to the
    // real dialog.
    if (SaveFileHandler& handler = CurrentSaveFileHandler()) return handler(suggested);
    QFileDialog dialog(owner);
    ConfigureSaveFileDialog(dialog, title, filter, suggested, suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(dialog.selectedFiles().first());
}

std::optional<QString> BrowseForFolder(const QString& prompt, const QString& initialFolder, bool createMissing) {
    // The handler is not told of createMissing, and no folder is made here on its behalf.
    if (FolderHandler& handler = CurrentFolderHandler()) return handler(prompt, initialFolder);
    FolderBrowser browser(prompt, initialFolder);
    // Must be set before exec, because the browser reads it when OK is pressed, while exec is
    // still running.
    browser.SetCreatesMissingFolder(createMissing);
    if (browser.exec() != QDialog::Accepted) return std::nullopt;
    QString folder = browser.SelectedFolder();
    // An accepted dialog without a selection counts as cancelled, so callers never get an empty
    // path from the browser.
    if (folder.isEmpty()) return std::nullopt;
    return folder;
}

// Setting an empty function brings the real dialog back, since the handler is tested before each
// use. A handler stays in force until it is replaced.
void SetMessageHandler(MessageHandler handler) { CurrentMessageHandler() = std::move(handler); }
void SetOpenFileHandler(OpenFileHandler handler) { CurrentOpenFileHandler() = std::move(handler); }
void SetFolderHandler(FolderHandler handler) { CurrentFolderHandler() = std::move(handler); }
void SetSaveFileHandler(SaveFileHandler handler) { CurrentSaveFileHandler() = std::move(handler); }

}  // namespace morvex::tk
