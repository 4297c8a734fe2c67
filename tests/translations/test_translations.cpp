// Every text of the editor's sources has a finished translation: lupdate,
// run over the sources into a copy of each .ts file as update_translations
// runs it, finds no text without one (missing), none left unfinished, and
// none the sources no longer hold (vanished); each translation keeps its
// source's placeholders, and lupdate meets no text it cannot place.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <set>
#include <tuple>

#include "TranslationSources.h"

using namespace morvex::translationcheck;

namespace {

// One message of a .ts file. Context, source and comment together identify it, so the same source
// text under another context or comment is a separate entry.
struct Entry {
    QString context;
    QString source;
    QString comment;
    bool numerus = false;
    QString type;       // "", "unfinished", "vanished" or "obsolete"
    QStringList forms;  // the translation, or one text per plural form
    QString Name() const {
        return context + QStringLiteral(": \"") + source + (comment.isEmpty() ? QString() : " (" + comment + ")") + '"';
    }
    std::tuple<QString, QString, QString> Key() const { return {context, source, comment}; }
};

// The messages of a .ts file; false with the reason when it cannot be read.
bool ReadTs(const QString& path, std::vector<Entry>& entries, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = path + ": " + file.errorString();
        return false;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Entry entry;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            // Stored at the closing tag, when the source, comment, type and forms have all been
            // collected.
            if (xml.isEndElement() && xml.name() == QLatin1String("message")) entries.push_back(entry);
            continue;
        }
        const auto name = xml.name();
        if (name == QLatin1String("name")) {
            // Stays in force for the messages that follow, until the next name element replaces
            // it.
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Starts from a blank entry, so a message without a comment or type does not inherit
            // the previous one's.
            entry = Entry{};
            entry.context = context;
            entry.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            entry.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            entry.type = xml.attributes().value(QLatin1String("type")).toString();
            // A numerus translation holds numerusform child elements, on which readElementText()
            // would raise an error; the loop meets them itself and adds one form for each.
            if (!entry.numerus) entry.forms << xml.readElementText();
        } else if (name == QLatin1String("numerusform")) {
            entry.forms << xml.readElementText();
        }
    }
    // atEnd() also turns true on a parse error, so the loop alone cannot tell a complete file from
    // a broken one. On failure entries may already hold the messages read before the error.
    if (xml.hasError()) {
        error = QStringLiteral("%1: line %2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    return true;
}

// %1 to %99 and %n, sorted, so that their order may change with the language.
QStringList Placeholders(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("%(\\d+|n)"));
    QStringList found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text)) found << match.captured();
    // Sorting keeps duplicates: "%1 of %2" and "%2: %1" both give %1, %2, while "%1 %1" gives %1
    // twice and so differs from a single %1.
    found.sort();
    return found;
}

}  // namespace

class TranslationsTest : public QObject {
    Q_OBJECT
private slots:
    void everyTextTranslated_data() {
        QTest::addColumn<int>("file");
        for (size_t i = 0; i < kTsFiles.size(); ++i)
            QTest::newRow(qPrintable(QFileInfo(QString::fromStdString(kTsFiles[i].path)).fileName())) << int(i);
    }

    void everyTextTranslated() {
        QFETCH(int, file);
        const TsFile& ts = kTsFiles[size_t(file)];
        const QString original = QString::fromStdString(ts.path);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString copy = work.filePath(QFileInfo(original).fileName());
        QVERIFY(QFile::copy(original, copy));
        // QFile::copy carries the permissions over, so the copy of a read-only source file could
        // not be updated by lupdate without this.
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);

        // The placeholder argument becomes the path of the copy, so that lupdate writes there and
        // the original stays as the state to compare with.
        QStringList arguments;
        for (const std::string& argument : ts.lupdateArguments)
            arguments << (argument == kCopyPlaceholder ? copy : QString::fromStdString(argument));
        QProcess lupdate;
        lupdate.start(QString::fromStdString(kLupdate), arguments);
        // Also fails when lupdate could not be started; a run may take up to two minutes.
        QVERIFY2(lupdate.waitForFinished(120000), qPrintable(lupdate.errorString()));
        // Both streams are joined because any output at all, not just an error, fails the test
        // below.
        const QString said = QString::fromLocal8Bit(lupdate.readAllStandardError() + lupdate.readAllStandardOutput());
        QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, qPrintable(said));
        // A warning names a tr() lupdate cannot place: a text no translation would ever reach.
        QVERIFY2(said.trimmed().isEmpty(), qPrintable("lupdate: " + said));

        std::vector<Entry> before, after;
        QString error;
        QVERIFY2(ReadTs(original, before, error), qPrintable(error));
        QVERIFY2(ReadTs(copy, after, error), qPrintable(error));
        // Texts the original already had. lupdate enters a new text in the copy as unfinished, so
        // only this set tells a missing text from one left untranslated.
        std::set<std::tuple<QString, QString, QString>> known;
        for (const Entry& entry : before) known.insert(entry.Key());

        QStringList problems;
        // Each entry is reported under the first category that fits. Vanished comes first because
        // such an entry may still carry a complete translation.
        for (const Entry& entry : after) {
            if (entry.type == QLatin1String("vanished") || entry.type == QLatin1String("obsolete")) {
                problems << "vanished (no longer in the sources): " + entry.Name();
                continue;
            }
            if (!known.count(entry.Key())) {
                problems << "missing (new in the sources): " + entry.Name();
                continue;
            }
            // One empty plural form is enough: the forms "%n file" and "" count as unfinished,
            // even where the type attribute is absent. So does an entry with no forms.
            bool empty = entry.forms.isEmpty();
            for (const QString& form : entry.forms) empty = empty || form.isEmpty();
            if (entry.type == QLatin1String("unfinished") || empty) {
                problems << "unfinished: " + entry.Name();
                continue;
            }
            // Each plural form is compared on its own, so a singular that drops the %n of its
            // source is reported too.
            for (const QString& form : entry.forms)
                if (Placeholders(form) != Placeholders(entry.source))
                    problems << "placeholders differ: " + entry.Name() + " -> \"" + form + '"';
        }
        // Problems are gathered over the whole file first, so one run lists them all.
        QVERIFY2(problems.isEmpty(), qPrintable(QString::number(problems.size()) + " in " + original + ":\n" +
                                                problems.join('\n') +
                                                "\n(cmake --build <build> --target update_translations, "
                                                "then translate in the .ts file)"));
    }
};

QTEST_GUILESS_MAIN(TranslationsTest)
#include "test_translations.moc"
