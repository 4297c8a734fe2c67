/*
 * Words what the user reads about face packs: why one was refused, and which faces a list of
 * labels covers. PackRefusalText builds the whole message around the sentence PackProblemText
 * picks for the problem's kind, and adds the member at fault once ShownName has made its name fit
 * to show. LabelRanges works apart from these, reading the numbers back out of the labels to find
 * consecutive ones. Nothing here keeps state between calls.
 */
#include "app/PackTexts.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdlib>

#include "facedata/FaceFormat.h"

namespace morvex::app {

namespace {
// Gives these free functions a tr() under the context "PackTexts" without a QObject.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(PackTexts)
};

// A message names at most this many runs of faces, then says how many in all.
constexpr int kListedRuns = 12;

// A name from the pack is outside input: control characters are shown as
// escapes and a long name is cut.
constexpr int kShownNameChars = 120;
// A newline in a name comes out as the four characters \x0a, so a name cannot add lines to the
// message. The cut counts characters after escaping, so each escape uses up four of the 120.
QString ShownName(const std::string& name) {
    QString shown;
    for (const QChar c : QString::fromStdString(name)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown.size() > kShownNameChars ? shown.left(kShownNameChars) + QStringLiteral("...") : shown;
}

// The number of a label "[012]", or -1.
int LabelNumber(const std::string& label) {
    // At least one character must stand between the brackets. atoi then stops at the closing one
    // and reads decimal despite leading zeros: "[012]" gives 12.
    if (label.size() < 3 || label.front() != '[' || label.back() != ']') return -1;
    return std::atoi(label.c_str() + 1);
}
}  // namespace

QString PackProblemText(facepack::PackProblemKind kind) {
    using facepack::PackProblemKind;
    switch (kind) {
    case PackProblemKind::CannotRead: return Texts::tr("无法读取这个文件(它不存在、不是普通文件，或不允许读取)。");
    case PackProblemKind::TooLarge: return Texts::tr("这个文件比任何头像包都大。");
    case PackProblemKind::NotZip: return Texts::tr("这不是头像包：它不是 ZIP 压缩包。");
    case PackProblemKind::UnsupportedZip:
        return Texts::tr("压缩包用了头像包不会用的格式(分卷、加密或其他压缩方式)。");
    case PackProblemKind::BadArchive: return Texts::tr("压缩包已损坏：它的目录与内容对不上。");
    case PackProblemKind::TooManyMembers: return Texts::tr("压缩包里的文件比任何头像包都多。");
    case PackProblemKind::PathLeaves:
        return Texts::tr("其中有文件的路径会指到头像包之外(绝对路径、盘符、“..”、反斜杠或链接)。");
    case PackProblemKind::UnknownMember: return Texts::tr("其中有头像包不该有的文件。");
    case PackProblemKind::DuplicateMember: return Texts::tr("其中有同名的文件出现了两次。");
    case PackProblemKind::MemberTooLarge:
        return Texts::tr("其中有文件比同类文件能有的大得多(可能是解压后会撑满内存的压缩包)。");
    case PackProblemKind::MissingMember: return Texts::tr("缺少头像包必需的文件。");
    case PackProblemKind::DamagedMember: return Texts::tr("其中有文件已损坏(大小或校验和对不上)。");
    case PackProblemKind::NotPackJson: return Texts::tr("头像包的说明文件不是有效的 JSON。");
    case PackProblemKind::NotAPack: return Texts::tr("这不是 Morvex 的头像包。");
    case PackProblemKind::UnknownVersion: return Texts::tr("这个头像包的格式版本本程序不认识，也许要用更新的 Morvex。");
    case PackProblemKind::BadPackJson: return Texts::tr("头像包的说明文件缺了某一项，或某一项的类型不对。");
    case PackProblemKind::FaceOutsideSet: return Texts::tr("头像包列出的头像号码超出了头像的范围。");
    case PackProblemKind::LabelMismatch: return Texts::tr("头像包中有头像的标签与号码对不上。");
    case PackProblemKind::DuplicateFace: return Texts::tr("头像包把同一个头像列了两次。");
    case PackProblemKind::BadImage:
        return Texts::tr("其中有图片不是大小正确、用游戏调色板的 256 色 PNG 图片。");
    case PackProblemKind::HashMismatch:
        return Texts::tr("其中有图片与说明文件记下的校验值对不上(头像包被改过或已损坏)。");
    case PackProblemKind::PointOutsideFace:
        return Texts::tr("头像包中有脸部位置超出了大头像的范围(横向 0–%1，纵向 0–%2)。")
            .arg(kFacePointMaxX)
            .arg(kFacePointMaxY);
    case PackProblemKind::OutOfMemory: return Texts::tr("可用内存不足，无法读取这个头像包。");
    }
    // Reached only by a value that matches no case. The switch has no default, so a compiler that
    // checks enum switches can point out a kind without a sentence.
    return Texts::tr("无法读取这个文件(它不存在、不是普通文件，或不允许读取)。");
}

QString PackRefusalText(const QString& pack, const facepack::PackProblem& problem) {
    // Both texts go in by one arg call, so a "%2" inside the pack's own path is left as it is.
    QString text = Texts::tr("头像包 %1 无法使用，没有做任何修改：\n%2").arg(pack, PackProblemText(problem.kind));
    if (!problem.member.empty())
        text += QLatin1Char('\n') + Texts::tr("出问题的文件：%1").arg(ShownName(problem.member));
    return text;
}

QString LabelRanges(const std::vector<std::string>& labels) {
    QStringList runs;
    for (size_t i = 0; i < labels.size();) {
        size_t j = i;
        // Labels [040] [041] [042] [800] take j from 0 to 2 and give "[040]-[042]"; i then goes on
        // at 3 and "[800]" stands alone. A repeated label ends the run, as its number is not one
        // higher.
        while (j + 1 < labels.size() && LabelNumber(labels[j + 1]) >= 0 &&
               LabelNumber(labels[j + 1]) == LabelNumber(labels[j]) + 1)
            ++j;
        runs << QString::fromStdString(j > i ? labels[i] + "-" + labels[j] : labels[i]);
        i = j + 1;
    }
    if (runs.size() <= kListedRuns) return runs.join(QLatin1Char(' '));
    // The cap counts runs, but the total given is of labels.
    return runs.mid(0, kListedRuns).join(QLatin1Char(' ')) + QLatin1Char(' ') +
           Texts::tr("...(共%n个)", nullptr, int(labels.size()));
}

}  // namespace morvex::app
