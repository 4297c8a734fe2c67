/*
 * Builds the menus as trees of entries: small helpers make the entries, and the three public
 * functions assemble them into static data on their first call. Later calls return a reference to
 * the same tree, which stays valid until the program exits. The main menu and the context popups
 * share some command ids, so one id can stand in several places, as ID_OPEN_LARGE does under 编辑
 * and in popup 0.
 */
#include "res/Menus.h"

#include "res/Strings.h"
#include "res/resource.h"

namespace morvex::res {

namespace {
using Kind = MenuEntry::Kind;

// The & in a text marks the mnemonic letter. id must not be 0, the value that separators and
// sub-menus carry.
MenuEntry Item(const char* text, int id) { return MenuEntry{Kind::Command, QString::fromUtf8(text), id, {}}; }
MenuEntry Separator() { return MenuEntry{Kind::Separator, QString(), 0, {}}; }
// A sub-menu has no command of its own, so its id stays 0; children is taken by value and moved
// into the entry.
MenuEntry Popup(const char* text, std::vector<MenuEntry> children) {
    return MenuEntry{Kind::Popup, QString::fromUtf8(text), 0, std::move(children)};
}

// The sub-menus shared by the main menu and the face list's popup.
std::vector<MenuEntry> BrowseItems() {
    // Built afresh at each call, so the main menu and the face list popup own separate entries.
    return {Item("前一张(&P)", ID_PREV_FACE), Item("后一张(&N)", ID_NEXT_FACE), Item("第一张(&F)", ID_FIRST_FACE),
            Item("最末张(&L)", ID_LAST_FACE), Item("转到(&G)...", ID_GOTO_FACE)};
}
std::vector<MenuEntry> DisplayModeItems() {
    return {Item("大头像(&L)", ID_SHOW_LARGE), Item("小头像(&S)", ID_SHOW_SMALL), Item("微头像(&T)", ID_SHOW_TINY)};
}
std::vector<MenuEntry> ExportItems() {
    return {Item("当前头像(&C)", ID_EXPORT_CURRENT), Item("全部头像(&A)", ID_EXPORT_ALL),
            Item("范围(&G)...", ID_EXPORT_RANGE)};
}
}  // namespace

const std::vector<MenuEntry>& MainMenu() {
    static const std::vector<MenuEntry> menu = {
        Popup("文件(&F)", {Item("指定游戏目录(&P)...", ID_SET_GAME_DIR), Separator(),
                           Item("备份相关文件(&B)", ID_BACKUP_FILES), Item("还原相关文件(&V)...", ID_RESTORE_FILES),
                           Separator(), Item("重读文件(&R)", ID_RELOAD_FILES), Item("保存文件(&S)", ID_SAVE_FILES),
                           Separator(), Item("批量导入(&I)...", ID_IMPORT_BATCH), Popup("导出头像(&E)", ExportItems()),
                           Separator(), Item("退出(&X)", ID_EXIT)}),
        Popup("编辑(&E)", {Item("撤销(&U)", ID_UNDO), Item("重做(&Y)", ID_REDO), Separator(), Popup("指定(&P)", {Item("大头像(&L)...", ID_OPEN_LARGE), Item("小头像(&S)...", ID_OPEN_SMALL),
                                              Item("微头像(&T)...", ID_OPEN_TINY)}),
                           Item("从一张图片生成三种头像(&A)...", ID_OPEN_ALL_SIZES), Separator(), Item("替换(&R)", ID_REPLACE)}),
        Popup("查看(&V)", {Popup("浏览选择(&B)", BrowseItems()), Separator(), Popup("显示方式(&M)", DisplayModeItems()),
                           Separator(),
                           Popup("缩放(&Z)", {Item("1×(&1)", ID_ZOOM_1), Item("2×(&2)", ID_ZOOM_2),
                                              Item("3×(&3)", ID_ZOOM_3), Separator(),
                                              Item("适合窗口(&W)", ID_ZOOM_FIT)}),
                           Item("显示脸部遮罩(&K)", ID_SHOW_MASK)}),
    };
    return menu;
}

const MenuEntry& ContextPopup(int index) {
    // The order must match kLargeViewPopup to kFaceListPopup, since the index picks the position:
    // 2 gives the popup with the ID_FLIP_TINY ids.
    static const std::vector<MenuEntry> popups = {
        Popup("<>", {Item("打开(&O)...", ID_OPEN_LARGE), Separator(), Item("竖直翻转(&V)", ID_FLIP_LARGE_V),
                     Item("水平翻转(&H)", ID_FLIP_LARGE_H)}),
        Popup("<>", {Item("打开(&O)...", ID_OPEN_SMALL), Separator(), Item("竖直翻转(&V)", ID_FLIP_SMALL_V),
                     Item("水平翻转(&H)", ID_FLIP_SMALL_H), Separator(), Item("生成微头像(&T)", ID_MAKE_TINY)}),
        Popup("<>", {Item("打开(&O)...", ID_OPEN_TINY), Separator(), Item("竖直翻转(&V)", ID_FLIP_TINY_V),
                     Item("水平翻转(&H)", ID_FLIP_TINY_H)}),
        Popup("<>", {Popup("浏览选择", BrowseItems()), Separator(), Popup("显示方式", DisplayModeItems()), Separator(),
                     Item("批量导入(&I)...", ID_IMPORT_BATCH), Popup("导出头像(&E)", ExportItems())}),
    };
    // at() throws std::out_of_range for an index outside 0 to 3; a negative one becomes a huge
    // size_t and throws too.
    return popups.at(size_t(index));
}

const MenuEntry& HelpMenu() {
    // The about text is what LoadString gives at the first call; it is not loaded again.
    static const MenuEntry help =
        MenuEntry{Kind::Popup, QString::fromUtf8("帮助(&H)"), 0,
                  {MenuEntry{Kind::Command, LoadString(IDS_ABOUTBOX), IDM_ABOUTBOX, {}}}};
    return help;
}

}  // namespace morvex::res
