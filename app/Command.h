// A command of the editor, declared once (app/CommandTable.cpp): its id,
// its text with the mnemonic, its keys, the menus and context menus it
// appears in, when it applies and when it carries a check mark, and its
// handler with the handler's parameters. Menus are only places: titled
// containers that arrange the commands placed in them.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace morvex::app {

Q_NAMESPACE

// Every command of the editor: how the window, the menus and the tests find
// one. The names (CommandName) are what listings of the menus show.
enum class CommandId {
    SetGameDir,
    BackupFiles,
    RestoreFiles,
    ReloadFiles,
    SaveFiles,
    ImportBatch,
    ExportCurrent,
    ExportAll,
    ExportRange,
    ExportSelected,
    ImportPack,
    ExportPack,
    ExportAsBitmap,
    ExportAsPng,
    ExportPalette,
    Exit,
    Undo,
    Redo,
    OpenLarge,
    OpenSmall,
    OpenTiny,
    OpenAllSizes,
    Replace,
    FlipLargeV,
    FlipLargeH,
    FlipSmallV,
    FlipSmallH,
    FlipTinyV,
    FlipTinyH,
    MakeTiny,
    EditOutside,
    EditOutsideLarge,
    EditOutsideSmall,
    EditOutsideTiny,
    PrevFace,
    NextFace,
    FirstFace,
    LastFace,
    GotoFace,
    ShowLarge,
    ShowSmall,
    ShowTiny,
    Zoom1,
    Zoom2,
    Zoom3,
    ZoomFit,
    ShowMask,
    LanguageChinese,
    LanguageEnglish,
    About,
};
Q_ENUM_NS(CommandId)

struct EditorContext;

// The menus: those of the menu bar with their sub-menus, and the context
// menus of the three views and of the face list.
enum class Menu {
    Bar,
    File,
    Export,
    Edit,
    OpenSize,
    View,
    Browse,
    DisplayMode,
    Zoom,
    Language,
    Help,
    LargeView,
    SmallView,
    TinyView,
    FaceList,
};

// Where an item stands in a menu: items of one group stand together and
// groups are kept apart by separators; order sorts the items of a group.
// A text replaces the item's own text in that menu: a context menu's
// "打开(&O)..." for the size's open command, a sub-menu's title. The menu
// bar's menus show the shared action of a command, so their places carry no text.
// Texts are in the sources' language (see TranslatedText).
struct Place {
    Menu menu;
    int group;
    int order;
    const char* text = nullptr;
};

using CommandHandler = std::function<void(EditorContext&)>;
using CommandTest = std::function<bool(const EditorContext&)>;
using CommandText = std::function<QString(const EditorContext&)>;

struct Command {
    CommandId id;
    const char* text = nullptr;  // as the menu shows it, mnemonic included
    std::vector<QKeySequence> keys = {};
    std::vector<Place> places = {};
    CommandTest enabled = {};  // empty: always applies
    CommandTest checked = {};  // empty: no check mark
    // The text as things are now (undo and redo name the step they would
    // take); an empty function or an empty result shows the text above.
    CommandText textNow = {};
    CommandHandler run = {};
};

// A sub-menu holds the commands placed in it; it stands in the places given,
// each with its title (the place's text), or the title as things are now
// when that gives one (the export's menu names the size it exports).
struct SubMenu {
    Menu menu;
    std::vector<Place> places;
    CommandText titleNow = {};
};

// The declarations' texts are in the sources' language, marked for Qt
// Linguist under this context; TranslatedText gives one in the language in use.
inline constexpr const char* kCommandContext = "CommandTable";
QString TranslatedText(const char* source);

// Every command of the editor, each id once, and every sub-menu.
const std::vector<Command>& EditorCommands();
const std::vector<SubMenu>& EditorMenus();
// The command's declaration.
const Command& FindCommand(CommandId id);
// The command's name as the enum spells it: "SetGameDir".
QString CommandName(CommandId id);

}  // namespace morvex::app
