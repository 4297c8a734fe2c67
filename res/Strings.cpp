/*
 * Builds the wording of questions, undoable-looking steps and save-journal reports for the rest of
 * the program. Most texts are translated at the moment of the call, in the SharedTexts context.
 * Step names take a second path: they are returned as untranslated source text, and ShownStepName
 * translates them when they are displayed. Texts holding %1 to %4 come back unfilled, so the
 * caller supplies the values. Nothing here keeps state.
 */
#include "res/Strings.h"

#include <QCoreApplication>

namespace morvex {

namespace text {
namespace {
// Gives tr() its SharedTexts context without needing a QObject. Translations are looked up under
// that name, so renaming it loses them.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(SharedTexts)
};

// Whole texts, one per size, so each reads (and translates) as it stands.
const char* const kOpenStepNames[] = {
    QT_TRANSLATE_NOOP("Step", "打开大头像"),
    QT_TRANSLATE_NOOP("Step", "打开小头像"),
    QT_TRANSLATE_NOOP("Step", "打开微头像"),
};
const char* const kFlipAcrossStepNames[] = {
    QT_TRANSLATE_NOOP("Step", "水平翻转大头像"),
    QT_TRANSLATE_NOOP("Step", "水平翻转小头像"),
    QT_TRANSLATE_NOOP("Step", "水平翻转微头像"),
};
const char* const kFlipDownStepNames[] = {
    QT_TRANSLATE_NOOP("Step", "竖直翻转大头像"),
    QT_TRANSLATE_NOOP("Step", "竖直翻转小头像"),
    QT_TRANSLATE_NOOP("Step", "竖直翻转微头像"),
};
const char* const kMakeTinyStepName = QT_TRANSLATE_NOOP("Step", "生成微头像");
const char* const kOpenAllSizesStepName = QT_TRANSLATE_NOOP("Step", "从一张图片生成三种头像");

// The step name tables have three entries each; this check keeps any other index from reading
// outside them.
bool IsSizeIndex(int sizeIndex) { return sizeIndex >= 0 && sizeIndex < 3; }
}  // namespace

const char* const kEnterInteger = "Please enter an integer.";

QString SaveChangesQuestion() { return Texts::tr("头像文件数据已经被修改过，要先保存修改吗？"); }
QString ReplaceEditsQuestion() { return Texts::tr("当前头像的修改还没有替换，要先替换吗？"); }

QString OpenStepName(int sizeIndex) {
    return IsSizeIndex(sizeIndex) ? QString::fromUtf8(kOpenStepNames[sizeIndex]) : QString();
}

// An index outside 0 to 2 gives an empty string. FlipStepName(1, false) gives "竖直翻转小头像".
QString FlipStepName(int sizeIndex, bool leftToRight) {
    if (!IsSizeIndex(sizeIndex)) return QString();
    return QString::fromUtf8(leftToRight ? kFlipAcrossStepNames[sizeIndex] : kFlipDownStepNames[sizeIndex]);
}

QString MakeTinyStepName() { return QString::fromUtf8(kMakeTinyStepName); }
QString OpenAllSizesStepName() { return QString::fromUtf8(kOpenAllSizesStepName); }

// The kept name is itself the lookup key, so it must match the marked source text exactly; without
// a translation it is shown unchanged.
QString ShownStepName(const QString& kept) {
    return QCoreApplication::translate(kStepContext, kept.toUtf8().constData());
}

QString JournalNotWritten() {
    return Texts::tr(
        "保存日志无法写入：%1\n为防止头像数据写坏，没有写入任何数据。请确认该位置可以写入(磁盘空间、权限)，然后再保存一次。");
}

QString JournalSetAsideByRestore() {
    return Texts::tr("还原前上次保存没有完成，其保存日志属于被还原替换的文件，没有使用。\n日志已移到：%1");
}

QString JournalOfMovedFolderCompleted() {
    return Texts::tr("游戏目录在 %2 时的一次保存没有完成，之后该目录被改名或移动。已按保存日志把其余数据写入游戏文件，"
                     "所有头像都已是保存后的内容。\n(日志 %1 已删除)");
}

QString JournalOfMovedFolder() {
    return Texts::tr("游戏目录在 %2 时的一次保存没有完成，之后该目录被改名或移动。游戏文件被其它程序占用或无法写入，"
                     "保存日志暂时无法使用。\n下列头像可能只写入了一部分：%3\n日志保留在：%1");
}

QString JournalOfOtherFiles() {
    return Texts::tr("上次保存没有完成，但游戏文件中下列头像的数据既不是那次保存前的，也不是它要写入的，"
                     "已被其它程序改写。保存日志属于别的文件，没有使用，游戏文件未作改动：%2\n日志已移到：%1");
}

QString JournalHalfWrittenFaces() { return Texts::tr("下列头像可能只写入了一部分：%1"); }

QString JournalKept() { return Texts::tr("保存日志保留在：%1\n下次保存或重新载入游戏目录时将按日志补写。"); }

// %1 occurs twice, as the first count found and as the file number from which imports reach the
// expansion faces.
QString ImportNumbersQuestion() {
    return Texts::tr("游戏目录中的头像数为 %1 + %2，不是 %3 + %4。\n"
                     "按文件编号导入时，编号 %1 及以后的文件将导入资料片头像，而不是编号所指的头像。\n要继续导入吗？");
}

// States 1, 2 and 3 mean journal completed, set aside and kept for later; any other state gives an
// empty string.
QString JournalText(int state) {
    switch (state) {
    case 1:
        return Texts::tr(
            "上次保存没有完成，已按保存日志把其余数据写入游戏文件，所有头像都已是保存后的内容。\n(日志 %1 已删除)");
    case 2:
        return Texts::tr("上次保存没有完成，但其保存日志已损坏或与游戏文件不符，没有使用，游戏文件未作改动。\n日志已移到：%1");
    case 3:
        return Texts::tr("上次保存没有完成，但游戏文件被其它程序占用或无法写入，保存日志暂时无法使用。\n日志保留在：%1\n"
                         "关闭其它程序后重新载入即可补写。");
    }
    return QString();
}

QString WrongBitmapText(int sizeIndex) {
    switch (sizeIndex) {
    case 0: return Texts::tr("图片格式不正确！\n请指定240×240的256色位图！");
    case 1: return Texts::tr("图片格式不正确！\n请指定64×80的256色位图！");
    case 2: return Texts::tr("图片格式不正确！\n请指定32×40的256色位图！");
    }
    return QString();
}
}  // namespace text

}  // namespace morvex
