#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/PathText.h"

namespace morvex::app {

namespace {
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};
}  // namespace

void DescribeCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        Texts::tr("编辑游戏的头像。不给目录时，打开上次的游戏目录；从没有选过目录时，打开工作目录。"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("DIR"),
                                 Texts::tr("要打开的游戏目录（存放 G_FaceL.S9 等八个头像文件的目录）。"
                                           "它也会被记住，如同用“指定游戏目录”选择的一样。"),
                                 QStringLiteral("[DIR]"));
}

std::optional<StartOptions> ParseCommandLine(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    auto fail = [error](const QString& why) -> std::optional<StartOptions> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!parser.parse(arguments)) return fail(parser.errorText());
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1) return fail(Texts::tr("只能给一个游戏目录：%1").arg(folders.join(QLatin1Char(' '))));
    StartOptions options;
    if (!folders.isEmpty()) options.gameDir = FolderArgument(folders.front());
    return options;
}

std::filesystem::path FolderArgument(const QString& typed) {
    QString given = typed;
#ifdef _WIN32
    // Windows' rule for splitting a command line reads "D:\My Game\" (a
    // quoted folder ending in a backslash, as a drive's root comes when it is
    // dropped on the program) as D:\My Game" : the quote stands for that
    // backslash.
    if (given.endsWith(QLatin1Char('"'))) given.back() = QLatin1Char('\\');
#endif
    return PathOf(QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(given).absoluteFilePath())));
}

}  // namespace morvex::app
