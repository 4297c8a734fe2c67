// Modal questions to the user: message boxes, the open-file dialog and the
// folder browser. Each goes through one replaceable function, so tests can
// answer them without a person.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace morvex::tk {

enum class MessageIcon { Error, Warning, Information, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

// A message box owned by owner, captioned with the application's name.
// buttonTexts, when given, name the buttons in their order (Yes, No,
// Cancel; or Ok, Cancel) for a question whose answers are not yes and no.
MessageResult ShowMessage(QWidget* owner, const QString& text, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::Ok, const QStringList& buttonTexts = {});

// The open-file dialog; filters are Qt name filters ("Bitmap fils (*.bmp *.dib)").
// Returns the chosen file's path, or nothing on cancel. The dialog starts in
// startFolder when one is given. With filter, it starts on that filter (the
// first when it is none of them) and leaves there the one chosen last,
// whether a file was chosen or not.
std::optional<QString> ChooseOpenFile(QWidget* owner, const QStringList& filters, const QString& startFolder = {},
                                      QString* filter = nullptr);

// The save-file dialog for one new or replaced file, titled title: filter
// is one Qt name filter ("Face packs (*.mvxpack)"), suggested the path it
// starts with (a folder and a file name), suffix the extension given to a
// name typed without one ("mvxpack"). Asks before replacing a file. Returns
// the chosen path, or nothing on cancel.
std::optional<QString> ChooseSaveFile(QWidget* owner, const QString& title, const QString& filter,
                                      const QString& suggested, const QString& suffix);

// The folder browser: shows prompt, starts at initialFolder (or the working
// directory when empty), offers file-system folders only. Returns the chosen
// folder's path (without a trailing separator unless it is a root), or
// nothing on cancel. With createMissing a folder typed that does not exist
// yet is made (with its missing parents) when OK is pressed.
std::optional<QString> BrowseForFolder(const QString& prompt, const QString& initialFolder,
                                       bool createMissing = false);

// --- test seams ------------------------------------------------------------------
struct MessageRequest {
    QWidget* owner;
    QString caption;
    QString text;
    MessageIcon icon;
    MessageButtons buttons;
    QStringList buttonTexts;  // empty: the buttons' own texts
};
using MessageHandler = std::function<MessageResult(const MessageRequest&)>;
using OpenFileHandler = std::function<std::optional<QString>(const QStringList& filters, const QString& startFolder)>;
using FolderHandler = std::function<std::optional<QString>(const QString& prompt, const QString& initialFolder)>;
using SaveFileHandler = std::function<std::optional<QString>(const QString& suggested)>;

// Replaces the real dialog; an empty function restores it.
void SetMessageHandler(MessageHandler handler);
void SetOpenFileHandler(OpenFileHandler handler);
void SetFolderHandler(FolderHandler handler);
void SetSaveFileHandler(SaveFileHandler handler);

}  // namespace morvex::tk
