// Every command of the editor, each declared once, and the sub-menus that
// hold them. Handlers live by menu: app/FileCommands, app/EditCommands,
// app/ViewCommands, app/BatchCommands, app/BackupCommands and app/PackCommands.
#include <QCoreApplication>
#include <QKeySequence>
#include <QMetaEnum>

#include "app/BackupCommands.h"
#include "app/BatchCommands.h"
#include "app/Command.h"
#include "app/EditCommands.h"
#include "app/EditorContext.h"
#include "app/FileCommands.h"
#include "app/OutsideCommands.h"
#include "app/PackCommands.h"
#include "app/ViewCommands.h"
#include "app/ViewZoomControl.h"
#include "res/Strings.h"
#include "ui/FaceListView.h"

namespace morvex::app {

namespace {

using K = QKeySequence;
using edit::Axis;

// For commands that work on the face now being edited, such as opening a picture, flipping or
// replacing. It can differ from HasFaces, which asks about the list and not about the document.
bool HasFace(const EditorContext& c) { return c.document.HasCurrentFace(); }
bool HasFaces(const EditorContext& c) { return c.FaceCount() > 0; }
// The count is tested first, so an empty list is not asked for its selection. A negative index
// from FirstSelected means that nothing is selected.
bool HasSelection(const EditorContext& c) { return c.FaceCount() > 0 && c.list.FirstSelected() >= 0; }

// Makes the check mark test of one display mode. The mode is captured by value because the test is
// stored in the static table and runs long after this call has returned. DisplayMode gives a
// single size, so at most one of the three items is checked at a time.
CommandTest Shows(FaceSize mode) {
    return [mode](const EditorContext& c) { return c.DisplayMode() == mode; };
}
CommandTest ZoomsAt(int mode) {
    // Without a zoom control no zoom item carries a mark. The mask item's test in the table treats
    // the same case the other way and counts the mask as shown.
    return [mode](const EditorContext& c) { return c.zoom && c.zoom->Mode() == mode; };
}

// The texts below are in the sources' language, marked for Qt Linguist
// (context kCommandContext); the menus translate them where they show them.

// The undo and redo items name the step they would take ("撤销 移动脸部位置(&U)").
QString UndoText(const EditorContext& c) {
    // The empty result makes CommandSet::TextOf fall back to the command's plain text, so a greyed
    // undo item names no step. It also keeps UndoText from being asked for a step when there is
    // none.
    if (!c.document.CanUndo()) return QString();
    const QString step = text::ShownStepName(c.document.UndoText());
    // The pattern is translated first and the step's name put in afterwards. The translation is
    // looked up by the exact source text, so a pattern with the name already filled in would not
    // be found, and a language may place %1 elsewhere in the sentence.
    return TranslatedText(QT_TRANSLATE_NOOP("CommandTable", "撤销 %1(&U)")).arg(step);
}
// The counterpart of UndoText, with the same fallback to the plain text when there is nothing to
// redo. UpdateStates asks for both texts again after each command, so they follow the history as
// it moves.
QString RedoText(const EditorContext& c) {
    if (!c.document.CanRedo()) return QString();
    const QString step = text::ShownStepName(c.document.RedoText());
    return TranslatedText(QT_TRANSLATE_NOOP("CommandTable", "重做 %1(&Y)")).arg(step);
}

// The context menus' item for the size's open command.
const char* const kOpenHere = QT_TRANSLATE_NOOP("CommandTable", "打开(&O)...");
// The edit menu's item for the whole face and each view's for its size.
const char* const kEditOutside = QT_TRANSLATE_NOOP("CommandTable", "在外部编辑器中编辑(&X)");

// The batch commands work on the size the list shows, and their items say which.
const char* const kImportOfSize[kFaceSizeCount] = {
    QT_TRANSLATE_NOOP("CommandTable", "批量导入大头像(&I)..."),
    QT_TRANSLATE_NOOP("CommandTable", "批量导入小头像(&I)..."),
    QT_TRANSLATE_NOOP("CommandTable", "批量导入微头像(&I)..."),
};
// Indexed by SizeIndex, so the entries must stay in the order of the face sizes: large, small,
// tiny. While the list shows a size, its entry here replaces the export sub-menu's fixed title.
const char* const kExportOfSize[kFaceSizeCount] = {
    QT_TRANSLATE_NOOP("CommandTable", "导出大头像(&E)"),
    QT_TRANSLATE_NOOP("CommandTable", "导出小头像(&E)"),
    QT_TRANSLATE_NOOP("CommandTable", "导出微头像(&E)"),
};
// The lambda keeps a reference to the array and not a copy, so only arrays that live as long as
// the program may be passed, as the two above do. Taking the array by reference with its length
// also makes the compiler refuse one with a different number of entries.
CommandText OfDisplaySize(const char* const (&texts)[kFaceSizeCount]) {
    // Size and language are both read at each call, so the same function gives the right text
    // after a change of either, provided the states are refreshed.
    return [&texts](const EditorContext& c) { return TranslatedText(texts[SizeIndex(c.DisplayMode())]); };
}

}  // namespace

// To add a command, add its id to CommandId and one entry here; actions, shortcuts and menu items
// are all built from it. A place reads menu, group, order and, optionally, a text for that menu
// alone. For example, {Menu::LargeView, 1, 1, kOpenHere} puts the large open command first in the
// large view's context menu under the shorter text. A command without an enabled test applies
// whenever the set is available, and one without places has no menu item but keeps its keys. The
// fields must be given in the order in which the struct declares them, as designated initializers
// require.
const std::vector<Command>& EditorCommands() {
    // Built at the first call and constant from then on. CommandSet and FindCommand keep pointers
    // to the elements, so the vector must never grow or be rebuilt. The standard keys for save and
    // undo are turned into the platform's own during that first call, so it belongs after the
    // application object has been made.
    static const std::vector<Command> commands = {
        // --- file -------------------------------------------------------------------------------
        {.id = CommandId::SetGameDir,
         .text = QT_TRANSLATE_NOOP("CommandTable", "指定游戏目录(&P)..."),
         .places = {{Menu::File, 1, 1}},
         .run = file::SetGameDir},
        {.id = CommandId::BackupFiles,
         .text = QT_TRANSLATE_NOOP("CommandTable", "备份相关文件(&B)"),
         .places = {{Menu::File, 2, 1}},
         .run = backup::BackupFiles},
        {.id = CommandId::RestoreFiles,
         .text = QT_TRANSLATE_NOOP("CommandTable", "还原相关文件(&V)..."),
         .places = {{Menu::File, 2, 2}},
         .run = backup::RestoreFiles},
        {.id = CommandId::ReloadFiles,
         .text = QT_TRANSLATE_NOOP("CommandTable", "重读文件(&R)"),
         .keys = {K(Qt::Key_F5)},
         .places = {{Menu::File, 3, 1}},
         .run = file::ReloadFiles},
        {.id = CommandId::SaveFiles,
         .text = QT_TRANSLATE_NOOP("CommandTable", "保存文件(&S)"),
         .keys = {K(K::Save)},
         .places = {{Menu::File, 3, 2}},
         // Whenever the title's mark shows: edits not yet replaced count.
         .enabled = [](const EditorContext& c) { return c.document.HasPendingWork(); },
         .run = file::SaveFiles},
        {.id = CommandId::ImportBatch,
         .text = QT_TRANSLATE_NOOP("CommandTable", "批量导入(&I)..."),
         .places = {{Menu::File, 4, 1}, {Menu::FaceList, 3, 1}},
         .enabled = HasFaces,
         .textNow = OfDisplaySize(kImportOfSize),
         .run = batch::ImportBatch},
        {.id = CommandId::ExportCurrent,
         .text = QT_TRANSLATE_NOOP("CommandTable", "当前头像(&C)"),
         .places = {{Menu::Export, 1, 1}},
         .enabled = HasFace,
         .run = batch::ExportCurrent},
        {.id = CommandId::ExportAll,
         .text = QT_TRANSLATE_NOOP("CommandTable", "全部头像(&A)"),
         .places = {{Menu::Export, 1, 2}},
         .enabled = HasFaces,
         .run = batch::ExportAll},
        {.id = CommandId::ExportRange,
         .text = QT_TRANSLATE_NOOP("CommandTable", "范围(&G)..."),
         .places = {{Menu::Export, 1, 3}},
         .enabled = HasFaces,
         .run = batch::ExportRange},
        {.id = CommandId::ExportSelected,
         .text = QT_TRANSLATE_NOOP("CommandTable", "选中的头像(&S)"),
         .places = {{Menu::Export, 1, 4}},
         .enabled = HasSelection,
         .run = batch::ExportSelected},
        {.id = CommandId::ImportPack,
         .text = QT_TRANSLATE_NOOP("CommandTable", "导入头像包(&J)..."),
         .places = {{Menu::File, 5, 1}},
         .enabled = HasFaces,
         .run = pack::ImportPack},
        {.id = CommandId::ExportPack,
         .text = QT_TRANSLATE_NOOP("CommandTable", "导出头像包(&K)..."),
         .places = {{Menu::File, 5, 2}, {Menu::FaceList, 3, 3}},
         .enabled = HasFaces,
         .run = pack::ExportPack},
        {.id = CommandId::ExportAsBitmap,
         .text = QT_TRANSLATE_NOOP("CommandTable", "导出为BMP位图(&B)"),
         .places = {{Menu::Export, 2, 1}},
         .checked = [](const EditorContext& c) { return batch::ExportFormatInUse(c) == picture::ExportFormat::Bitmap; },
         .run = batch::ExportFormatChoice{picture::ExportFormat::Bitmap}},
        {.id = CommandId::ExportAsPng,
         .text = QT_TRANSLATE_NOOP("CommandTable", "导出为PNG图片(&N)"),
         .places = {{Menu::Export, 2, 2}},
         .checked = [](const EditorContext& c) { return batch::ExportFormatInUse(c) == picture::ExportFormat::Png; },
         .run = batch::ExportFormatChoice{picture::ExportFormat::Png}},
        {.id = CommandId::ExportPalette,
         .text = QT_TRANSLATE_NOOP("CommandTable", "导出调色板(&L)..."),
         .places = {{Menu::File, 4, 3}},
         .run = outside::ExportPalette},
        {.id = CommandId::Exit,
         .text = QT_TRANSLATE_NOOP("CommandTable", "退出(&X)"),
         .places = {{Menu::File, 6, 1}},
         .run = file::Exit},

        // --- edit, and the views' context menus ---------------------------------------------------
        {.id = CommandId::Undo,
         .text = QT_TRANSLATE_NOOP("CommandTable", "撤销(&U)"),
         .keys = {K(K::Undo)},
         .places = {{Menu::Edit, 1, 1}},
         .enabled = [](const EditorContext& c) { return c.document.CanUndo(); },
         .textNow = UndoText,
         .run = edit::Undo},
        {.id = CommandId::Redo,
         .text = QT_TRANSLATE_NOOP("CommandTable", "重做(&Y)"),
         .keys = {K(Qt::CTRL | Qt::Key_Y), K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
         .places = {{Menu::Edit, 1, 2}},
         .enabled = [](const EditorContext& c) { return c.document.CanRedo(); },
         .textNow = RedoText,
         .run = edit::Redo},
        {.id = CommandId::OpenLarge,
         .text = QT_TRANSLATE_NOOP("CommandTable", "大头像(&L)..."),
         .places = {{Menu::OpenSize, 1, 1}, {Menu::LargeView, 1, 1, kOpenHere}},
         .enabled = HasFace,
         .run = edit::Open{FaceSize::Large}},
        {.id = CommandId::OpenSmall,
         .text = QT_TRANSLATE_NOOP("CommandTable", "小头像(&S)..."),
         .places = {{Menu::OpenSize, 1, 2}, {Menu::SmallView, 1, 1, kOpenHere}},
         .enabled = HasFace,
         .run = edit::Open{FaceSize::Small}},
        {.id = CommandId::OpenTiny,
         .text = QT_TRANSLATE_NOOP("CommandTable", "微头像(&T)..."),
         .places = {{Menu::OpenSize, 1, 3}, {Menu::TinyView, 1, 1, kOpenHere}},
         .enabled = HasFace,
         .run = edit::Open{FaceSize::Tiny}},
        {.id = CommandId::OpenAllSizes,
         .text = QT_TRANSLATE_NOOP("CommandTable", "从一张图片生成三种头像(&A)..."),
         .places = {{Menu::Edit, 2, 2}},
         .enabled = HasFace,
         .run = edit::OpenAllSizes},
        {.id = CommandId::EditOutside,
         .text = kEditOutside,
         .places = {{Menu::Edit, 2, 3}},
         .enabled = HasFace,
         .run = outside::EditOutside{}},
        {.id = CommandId::EditOutsideLarge,
         .text = kEditOutside,
         .places = {{Menu::LargeView, 1, 2}},
         .enabled = HasFace,
         .run = outside::EditOutside{FaceSize::Large}},
        {.id = CommandId::EditOutsideSmall,
         .text = kEditOutside,
         .places = {{Menu::SmallView, 1, 2}},
         .enabled = HasFace,
         .run = outside::EditOutside{FaceSize::Small}},
        {.id = CommandId::EditOutsideTiny,
         .text = kEditOutside,
         .places = {{Menu::TinyView, 1, 2}},
         .enabled = HasFace,
         .run = outside::EditOutside{FaceSize::Tiny}},
        {.id = CommandId::Replace,
         .text = QT_TRANSLATE_NOOP("CommandTable", "替换(&R)"),
         .keys = {K(Qt::CTRL | Qt::Key_R)},
         .places = {{Menu::Edit, 3, 1}},
         .enabled = HasFace,
         .run = edit::Replace},
        {.id = CommandId::FlipLargeV,
         .text = QT_TRANSLATE_NOOP("CommandTable", "竖直翻转(&V)"),
         .places = {{Menu::LargeView, 2, 1}},
         .enabled = HasFace,
         .run = edit::Flip{FaceSize::Large, Axis::TopToBottom}},
        {.id = CommandId::FlipLargeH,
         .text = QT_TRANSLATE_NOOP("CommandTable", "水平翻转(&H)"),
         .places = {{Menu::LargeView, 2, 2}},
         .enabled = HasFace,
         .run = edit::Flip{FaceSize::Large, Axis::LeftToRight}},
        {.id = CommandId::FlipSmallV,
         .text = QT_TRANSLATE_NOOP("CommandTable", "竖直翻转(&V)"),
         .places = {{Menu::SmallView, 2, 1}},
         .enabled = HasFace,
         .run = edit::Flip{FaceSize::Small, Axis::TopToBottom}},
        {.id = CommandId::FlipSmallH,
         .text = QT_TRANSLATE_NOOP("CommandTable", "水平翻转(&H)"),
         .places = {{Menu::SmallView, 2, 2}},
         .enabled = HasFace,
         .run = edit::Flip{FaceSize::Small, Axis::LeftToRight}},
        {.id = CommandId::FlipTinyV,
         .text = QT_TRANSLATE_NOOP("CommandTable", "竖直翻转(&V)"),
         .places = {{Menu::TinyView, 2, 1}},
         .enabled = HasFace,
         .run = edit::Flip{FaceSize::Tiny, Axis::TopToBottom}},
        {.id = CommandId::FlipTinyH,
         .text = QT_TRANSLATE_NOOP("CommandTable", "水平翻转(&H)"),
         .places = {{Menu::TinyView, 2, 2}},
         .enabled = HasFace,
         .run = edit::Flip{FaceSize::Tiny, Axis::LeftToRight}},
        {.id = CommandId::MakeTiny,
         .text = QT_TRANSLATE_NOOP("CommandTable", "生成微头像(&T)"),
         .places = {{Menu::SmallView, 3, 1}},
         .enabled = HasFace,
         .run = edit::MakeTiny},

        // --- view ---------------------------------------------------------------------------------
        // The face keys are Alt with the keys the list moves by (arrows, Home
        // and End alone or with Shift or Ctrl are the list's own); the zoom
        // keys are Ctrl with the factor, and Ctrl+0 to fit the window.
        {.id = CommandId::PrevFace,
         .text = QT_TRANSLATE_NOOP("CommandTable", "前一张(&P)"),
         .keys = {K(Qt::ALT | Qt::Key_Left)},
         .places = {{Menu::Browse, 1, 1}},
         .enabled = HasFaces,
         .run = view::PrevFace},
        {.id = CommandId::NextFace,
         .text = QT_TRANSLATE_NOOP("CommandTable", "后一张(&N)"),
         .keys = {K(Qt::ALT | Qt::Key_Right)},
         .places = {{Menu::Browse, 1, 2}},
         .enabled = HasFaces,
         .run = view::NextFace},
        {.id = CommandId::FirstFace,
         .text = QT_TRANSLATE_NOOP("CommandTable", "第一张(&F)"),
         .keys = {K(Qt::ALT | Qt::Key_Home)},
         .places = {{Menu::Browse, 1, 3}},
         .enabled = HasFaces,
         .run = view::FirstFace},
        {.id = CommandId::LastFace,
         .text = QT_TRANSLATE_NOOP("CommandTable", "最末张(&L)"),
         .keys = {K(Qt::ALT | Qt::Key_End)},
         .places = {{Menu::Browse, 1, 4}},
         .enabled = HasFaces,
         .run = view::LastFace},
        {.id = CommandId::GotoFace,
         .text = QT_TRANSLATE_NOOP("CommandTable", "转到(&G)..."),
         .keys = {K(Qt::CTRL | Qt::Key_G)},
         .places = {{Menu::Browse, 1, 5}},
         .enabled = HasFaces,
         .run = view::GotoFace},
        {.id = CommandId::ShowLarge,
         .text = QT_TRANSLATE_NOOP("CommandTable", "大头像(&L)"),
         .places = {{Menu::DisplayMode, 1, 1}},
         .checked = Shows(FaceSize::Large),
         .run = view::DisplayMode{FaceSize::Large}},
        {.id = CommandId::ShowSmall,
         .text = QT_TRANSLATE_NOOP("CommandTable", "小头像(&S)"),
         .places = {{Menu::DisplayMode, 1, 2}},
         .checked = Shows(FaceSize::Small),
         .run = view::DisplayMode{FaceSize::Small}},
        {.id = CommandId::ShowTiny,
         .text = QT_TRANSLATE_NOOP("CommandTable", "微头像(&T)"),
         .places = {{Menu::DisplayMode, 1, 3}},
         .checked = Shows(FaceSize::Tiny),
         .run = view::DisplayMode{FaceSize::Tiny}},
        {.id = CommandId::Zoom1,
         .text = QT_TRANSLATE_NOOP("CommandTable", "1×(&1)"),
         .keys = {K(Qt::CTRL | Qt::Key_1)},
         .places = {{Menu::Zoom, 1, 1}},
         .checked = ZoomsAt(1),
         .run = view::Zoom{1}},
        {.id = CommandId::Zoom2,
         .text = QT_TRANSLATE_NOOP("CommandTable", "2×(&2)"),
         .keys = {K(Qt::CTRL | Qt::Key_2)},
         .places = {{Menu::Zoom, 1, 2}},
         .checked = ZoomsAt(2),
         .run = view::Zoom{2}},
        {.id = CommandId::Zoom3,
         .text = QT_TRANSLATE_NOOP("CommandTable", "3×(&3)"),
         .keys = {K(Qt::CTRL | Qt::Key_3)},
         .places = {{Menu::Zoom, 1, 3}},
         .checked = ZoomsAt(3),
         .run = view::Zoom{3}},
        {.id = CommandId::ZoomFit,
         .text = QT_TRANSLATE_NOOP("CommandTable", "适合窗口(&W)"),
         .keys = {K(Qt::CTRL | Qt::Key_0)},
         .places = {{Menu::Zoom, 2, 1}},
         .checked = ZoomsAt(ui::kZoomFit),
         .run = view::Zoom{ui::kZoomFit}},
        {.id = CommandId::ShowMask,
         .text = QT_TRANSLATE_NOOP("CommandTable", "显示脸部遮罩(&K)"),
         .places = {{Menu::View, 3, 2}},
         .checked = [](const EditorContext& c) { return !c.zoom || c.zoom->IsMaskShown(); },
         .run = view::ShowMask},

        // Each language is named in itself, in every language, so these two
        // texts are not translated.
        {.id = CommandId::LanguageChinese,
         .text = "中文(&C)",
         .places = {{Menu::Language, 1, 1}},
         .checked = [](const EditorContext&) { return LanguageInUse() == Language::Chinese; },
         .run = view::ChooseLanguage{Language::Chinese}},
        {.id = CommandId::LanguageEnglish,
         .text = "&English",
         .places = {{Menu::Language, 1, 2}},
         .checked = [](const EditorContext&) { return LanguageInUse() == Language::English; },
         .run = view::ChooseLanguage{Language::English}},

        // --- help (the window menu on Windows) -----------------------------------------------------
        {.id = CommandId::About,
         .text = QT_TRANSLATE_NOOP("CommandTable", "关于 Morvex(&A)..."),
         .places = {{Menu::Help, 1, 1}},
         .run = view::About},
    };
    return commands;
}

// The first field is the menu being filled and the places say where it hangs. Their numbers count
// together with those of the commands in the same parent: in the edit menu's group 2, the open
// sub-menu is 1, the three sizes from one picture 2 and the outside editor 3. FillMenu descends
// into each sub-menu, so a menu placed inside itself, directly or through another, would recurse
// without end. The views' and the list's context menus have no entry because Popup starts from
// them, just as FillMenuBar starts from the bar.
const std::vector<SubMenu>& EditorMenus() {
    // The bar's menus all share group 1, which keeps separators out of the menu bar. CommandSet
    // keeps pointers to the entries whose titles change, so this vector too must stay as it was
    // built.
    static const std::vector<SubMenu> menus = {
        {Menu::File, {{Menu::Bar, 1, 1, QT_TRANSLATE_NOOP("CommandTable", "文件(&F)")}}},
        {Menu::Edit, {{Menu::Bar, 1, 2, QT_TRANSLATE_NOOP("CommandTable", "编辑(&E)")}}},
        {Menu::View, {{Menu::Bar, 1, 3, QT_TRANSLATE_NOOP("CommandTable", "查看(&V)")}}},
        {Menu::Help, {{Menu::Bar, 1, 4, QT_TRANSLATE_NOOP("CommandTable", "帮助(&H)")}}},
        {Menu::Export,
         {{Menu::File, 4, 2, QT_TRANSLATE_NOOP("CommandTable", "导出头像(&E)")},
          {Menu::FaceList, 3, 2, QT_TRANSLATE_NOOP("CommandTable", "导出头像(&E)")}},
         OfDisplaySize(kExportOfSize)},
        {Menu::OpenSize, {{Menu::Edit, 2, 1, QT_TRANSLATE_NOOP("CommandTable", "指定(&P)")}}},
        {Menu::Browse,
         {{Menu::View, 1, 1, QT_TRANSLATE_NOOP("CommandTable", "浏览选择(&B)")},
          {Menu::FaceList, 1, 1, QT_TRANSLATE_NOOP("CommandTable", "浏览选择")}}},
        {Menu::DisplayMode,
         {{Menu::View, 2, 1, QT_TRANSLATE_NOOP("CommandTable", "显示方式(&M)")},
          {Menu::FaceList, 2, 1, QT_TRANSLATE_NOOP("CommandTable", "显示方式")}}},
        {Menu::Zoom, {{Menu::View, 3, 1, QT_TRANSLATE_NOOP("CommandTable", "缩放(&Z)")}}},
        // Found in either language.
        {Menu::Language, {{Menu::View, 4, 1, QT_TRANSLATE_NOOP("CommandTable", "语言 / Language(&L)")}}},
    };
    return menus;
}

// The source text is itself the key of the translation, so rewording a text in the table loses its
// translation until the translation files follow. The context must equal the one written out in
// the QT_TRANSLATE_NOOP marks, which need a literal and cannot use the constant.
QString TranslatedText(const char* source) {
    // A null source gives an empty string, which CommandSet relies on when it refreshes a changing
    // title without a fixed one to fall back on. A text with no translation comes back unchanged;
    // the two language names pass through here that way.
    return source ? QCoreApplication::translate(kCommandContext, source) : QString();
}

// Finds a declaration by using the id's number as an index, so the order of the table does not
// matter. This needs CommandId to count up from 0 without gaps, as it does while no enumerator is
// given a value of its own: ReloadFiles is 3 and its declaration is found in slot 3.
const Command& FindCommand(CommandId id) {
    // Looked up once; the table declares every id (tests/gui checks it).
    static const std::vector<const Command*> byId = [] {
        // The size comes from the enum's meta-object, so a new enumerator makes room for itself.
        // An explicit value at or above the number of enumerators would make the loop below write
        // past the end. Slots start as null, which marks an id that has no declaration.
        std::vector<const Command*> table(size_t(QMetaEnum::fromType<CommandId>().keyCount()), nullptr);
        // If an id were declared twice, the later entry would win here, while the menus, which
        // walk the table itself, would show both.
        for (const Command& command : EditorCommands()) table[size_t(command.id)] = &command;
        return table;
    }();
    // Stands in for an id without a declaration, so that a reference can still be returned. It has
    // no handler, and CommandSet::Run therefore does nothing with it. Its id is zero, which reads
    // as SetGameDir, so the id of a returned command does not prove that the lookup succeeded.
    static const Command undeclared{};
    // The cast to an unsigned type lets one comparison cover both ends: an id made from -1 becomes
    // a huge number and fails the test just as one past the last does. Ids can come from a plain
    // int, as in CommandSet::Popup.
    const Command* found = size_t(id) < byId.size() ? byId[size_t(id)] : nullptr;
    // Stops a debug build at an unknown id; where assertions are compiled out, the line below
    // carries on with the empty command.
    Q_ASSERT(found);
    return found ? *found : undeclared;
}

// CommandSet uses this as the action's object name, so renaming an enumerator also changes the
// name by which code can look the action up in the window.
QString CommandName(CommandId id) {
    // The name is read from the meta-object that Q_ENUM_NS provides, so there is no second list of
    // names to keep in step. A value that is no enumerator has no key, and the result is then an
    // empty string.
    return QString::fromLatin1(QMetaEnum::fromType<CommandId>().valueToKey(int(id)));
}

}  // namespace morvex::app
