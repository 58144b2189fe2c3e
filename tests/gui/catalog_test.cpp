// The program's Macedonian catalog against Qt's own German one (Debian's
// qt6-translations-l10n, read back with lconvert): in every context whose
// words the program can show, each message Qt's catalog translates, ours
// translates too, into Cyrillic.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <utility>
#include <vector>

namespace {

// The save dialog, its file list and menu, the message box, the progress
// dialog, the fields' and the output area's menus, the scroll bars' menus,
// and what a screen reader says of them.
const QStringList kContexts = {QStringLiteral("QFileDialog"),
                               QStringLiteral("QFileSystemModel"),
                               QStringLiteral("QAbstractFileIconProvider"),
                               QStringLiteral("QPlatformTheme"),
                               QStringLiteral("QDialogButtonBox"),
                               QStringLiteral("QGnomeTheme"),
                               QStringLiteral("QMessageBox"),
                               QStringLiteral("QProgressDialog"),
                               QStringLiteral("QDialog"),
                               QStringLiteral("QLineEdit"),
                               QStringLiteral("QWidgetTextControl"),
                               QStringLiteral("QUnicodeControlCharacterMenu"),
                               QStringLiteral("QScrollBar"),
                               QStringLiteral("QComboBox"),
                               QStringLiteral("QAccessibleActionInterface")};

// Not words: key sequences Qt parses, and Qt's own "About Qt" texts, which
// the program never shows.
bool LeftAsIs(const QString& context, const QString& source) {
  if (source.startsWith(QStringLiteral("Alt+"))) return true;
  return context == QStringLiteral("QMessageBox") &&
         (source.startsWith(u'<') || source.contains(QStringLiteral("About Qt</h3>")));
}

std::vector<std::pair<QString, QString>> GermanMessages() {
  QTemporaryDir work;
  const QString ts = work.filePath(QStringLiteral("de.ts"));
  QProcess lconvert;
  lconvert.start(
      QStringLiteral(TARVELO_LCONVERT),
      {QStringLiteral("-i"),
       QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm"),
       QStringLiteral("-o"), ts});
  EXPECT_TRUE(lconvert.waitForFinished() && lconvert.exitCode() == 0)
      << lconvert.readAllStandardError().toStdString();
  QFile file(ts);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "lconvert wrote no " << ts.toStdString();
  std::vector<std::pair<QString, QString>> messages;
  QXmlStreamReader xml(&file);
  QString context;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"name") context = xml.readElementText();
    if (xml.name() == u"source" && kContexts.contains(context)) {
      messages.emplace_back(context, xml.readElementText());
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return messages;
}

TEST(MacedonianCatalog, TranslatesEveryMessageQtTranslatesIntoGerman) {
  QTranslator ours;
  ASSERT_TRUE(ours.load(QStringLiteral(":/translations/qtbase_mk.qm")));
  const auto messages = GermanMessages();
  ASSERT_GT(messages.size(), 100u) << "too few of Qt's messages found";
  for (const auto& [context, source] : messages) {
    if (LeftAsIs(context, source)) continue;
    const QString translated = ours.translate(context.toUtf8(), source.toUtf8());
    EXPECT_FALSE(translated.isEmpty())
        << "untranslated: " << context.toStdString() << " \"" << source.toStdString() << '"';
    if (translated.isEmpty() || source == QStringLiteral("QT_LAYOUT_DIRECTION")) continue;
    bool cyrillic = false;
    for (const QChar c : translated)
      cyrillic = cyrillic || (c.unicode() >= 0x400 && c.unicode() < 0x500);
    EXPECT_TRUE(cyrillic) << context.toStdString() << " \"" << source.toStdString()
                          << "\" is not Macedonian: " << translated.toStdString();
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
