#include "res/Strings.h"

#include <map>

#include "res/resource.h"

namespace morvex {

QString LoadString(int id) {
    static const std::map<int, const char*> table = {
        {IDS_ABOUTBOX, "关于 Morvex(&A)..."},
        {IDS_RANGE_PROMPT_IMPORT, "批量导入%s头像(从%d~%d)"},
        {IDS_RANGE_PROMPT_EXPORT, "批量导出%s头像(从%d~%d)"},
        {IDS_RANGE_CAPTION_IMPORT, "批量导入范围设定"},
        {IDS_RANGE_CAPTION_EXPORT, "批量导出范围设定"},
        {IDS_SIZE_LARGE, "大"},
        {IDS_SIZE_SMALL, "小"},
        {IDS_SIZE_TINY, "微"},
        {IDS_GOTO_PROMPT, "请输入要查看的%s头像号码(%d~%d)"},
        {IDS_CHOOSE_GAME_DIR,
         "请选择游戏所在目录(修改器所需文件: \nG_FaceL.S9 G_FaceS.S9 G_FaceT.S9 D_FacPnt.S9\n"
         "G_FacLPK.S9 G_FacSPK.S9 G_FacTPK.S9 D_FcPtPK.S9)"},
        {IDS_CHOOSE_IMPORT_DIR, "请选择要导入的图片文件所在目录"},
        {IDS_CHOOSE_EXPORT_DIR, "请选择导出图片的存放目录"},
        {IDS_CHOOSE_BACKUP_DIR, "请选择备份文件所在目录"},
    };
    auto it = table.find(id);
    return it == table.end() ? QString() : QString::fromUtf8(it->second);
}

namespace text {
const char* const kMainCaption = "Morvex 1.0 beta";
const char* const kAboutCaption = "关于 Morvex";
const char* const kAboutVersion = "Morvex Version 1.0";
const char* const kAboutOk = "确定";
const char* const kSaveChangesQuestion = "头像文件数据已经被修改过,要先保存修改吗?";
const char* const kReplaceEditsQuestion = "当前头像的修改还没有替换,要先替换吗?";
const char* const kUndoItem = "撤销(&U)";
const char* const kRedoItem = "重做(&Y)";
const char* const kUndoStepItem = "撤销 %1(&U)";
const char* const kRedoStepItem = "重做 %1(&Y)";
const char* const kMakeTinyStepName = "生成微头像";
const char* const kOpenAllSizesStepName = "从一张图片生成三种头像";

namespace {
const char* const kSizeNames[] = {"大头像", "小头像", "微头像"};
QString SizeName(int sizeIndex) {
    return sizeIndex >= 0 && sizeIndex < 3 ? QString::fromUtf8(kSizeNames[sizeIndex]) : QString();
}
}  // namespace

QString OpenStepName(int sizeIndex) { return QStringLiteral("打开") + SizeName(sizeIndex); }
QString FlipStepName(int sizeIndex, bool leftToRight) {
    return QString::fromUtf8(leftToRight ? "水平翻转" : "竖直翻转") + SizeName(sizeIndex);
}
const char* const kEnterInteger = "Please enter an integer.";
const char* const kEnterIntegerBetween = "Please enter an integer between %1 and %2.";

const char* const kJournalNotWritten =
    "保存日志无法写入: %1\n为防止头像数据写坏,没有写入任何数据。请确认该位置可以写入(磁盘空间、权限),然后再保存一次。";

const char* const kJournalOfMovedFolder =
    "游戏目录在 %2 时的一次保存没有完成,之后该目录被改名或移动,其保存日志没有使用。\n"
    "下列头像可能只写入了一部分,请检查: %3\n日志已移到: %1";

const char* const kJournalKept =
    "保存日志保留在: %1\n下次保存或重新载入游戏目录时将按日志补写。";

const char* const kImportNumbersQuestion =
    "游戏目录中的头像数为 %1 + %2,不是 %3 + %4。\n"
    "按文件编号导入时,编号 %1 及以后的文件将导入资料片头像,而不是编号所指的头像。\n要继续导入吗?";

const char* const kJournalSetAsideByRestore =
    "还原前上次保存没有完成,其保存日志属于被还原替换的文件,没有使用。\n日志已移到: %1";

QString JournalText(int state) {
    static const char* const texts[] = {
        "上次保存没有完成,已按保存日志把其余数据写入游戏文件,所有头像都已是保存后的内容。\n(日志 %1 已删除)",
        "上次保存没有完成,但其保存日志已损坏或与游戏文件不符,没有使用,游戏文件未作改动。\n日志已移到: %1",
        "上次保存没有完成,但游戏文件被其它程序占用或无法写入,保存日志暂时无法使用。\n日志保留在: %1\n"
        "关闭其它程序后重新载入即可补写。",
    };
    return state >= 1 && state <= 3 ? QString::fromUtf8(texts[state - 1]) : QString();
}

QString WrongBitmapText(int sizeIndex) {
    static const char* const texts[] = {
        "图片格式不正确!\n请指定240×240的256色位图!",
        "图片格式不正确!\n请指定64×80的256色位图!",
        "图片格式不正确!\n请指定32×40的256色位图!",
    };
    return sizeIndex >= 0 && sizeIndex < 3 ? QString::fromUtf8(texts[sizeIndex]) : QString();
}
}  // namespace text

}  // namespace morvex
