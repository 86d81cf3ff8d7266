/*
 * Checks that the app's text faces are registered before the first screen appears, and that the
 * icon font is loaded only once a screen uses it. The first test finds the sign-in screen and
 * confirms that the app family has its three weights and that the icon family is not yet an
 * application font. It then pushes HomeScreen.qml and uses pictograms to collect every text item
 * that asks for the icon family. The data-driven test feeds addFontFile three bad files and
 * expects a false return with an error that names the path.
 */
#include "core/appfonts.h"
#include "screenharness.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// The families the process added itself; the system may have the icon font installed as well.
QStringList applicationFamilies()
{
    // Probes ids 0 to 31 only. An id with no font adds an empty list, so gaps are harmless, but a
    // font registered at id 32 or above would go unseen.
    QStringList families;
    for (int id = 0; id < 32; ++id)
        families += QFontDatabase::applicationFontFamilies(id);
    return families;
}

QList<QQuickItem *> pictograms(QQuickItem *item)
{
    QList<QQuickItem *> found;
    // Matches the family the item asks for, not the one it gets, so a fallback face is still
    // collected and then fails the QFontInfo check.
    if (item->inherits("QQuickText") && item->property("font").value<QFont>().family() == iconFontFamily)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        found += pictograms(child);
    return found;
}
} // namespace

// The faces the first screen draws with load before the window; the icon font waits for the first pictogram.
class TestAppFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ScreenHarness::prepareProcess(); }

    void iconFontArrivesWithTheFirstPictogram()
    {
        ScreenHarness screen;
        QVERIFY(screen.find(u"sign_in_screen"_s));
        const QStringList faces = QFontDatabase::styles(appFontFamily);
        for (const QString &face : { u"Regular"_s, u"SemiBold"_s, u"Bold"_s })
            QVERIFY2(faces.contains(face), qPrintable(faces.join(u", "_s)));
        QVERIFY(applicationFamilies().contains(appFontFamily));
        // These checks run before any push, so they see only what loading the sign-in screen
        // registered.
        QVERIFY(!applicationFamilies().contains(iconFontFamily));

        QQuickItem *home = screen.push(u"food/HomeScreen.qml"_s);
        QVERIFY(home);
        QVERIFY(applicationFamilies().contains(iconFontFamily));
        const QList<QQuickItem *> icons = pictograms(home);
        QVERIFY(!icons.isEmpty());
        for (QQuickItem *icon : icons) {
            // Each pictogram of the icon font is one em wide; another font draws the code point otherwise.
            const QFont font = icon->property("font").value<QFont>();
            QCOMPARE(QFontInfo(font).family(), iconFontFamily);
            QCOMPARE(icon->implicitWidth(), QFontMetricsF(font).horizontalAdvance(icon->property("text").toString()));
            // Together with the previous compare, this pins the width to exactly one glyph of one
            // em: pixelSize 24 must give an implicitWidth of 24.
            QCOMPARE(icon->implicitWidth(), qreal(font.pixelSize()));
        }
    }

    void aFontThatDoesNotLoadSaysWhich_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("family");
        QTest::addRow("missing file") << u":/orvo/fonts/Missing.ttf"_s << appFontFamily;
        // A readable font file whose family differs from the one requested still counts as a
        // failure.
        QTest::addRow("another family") << u":/orvo/fonts/KantumruyPro-Regular.ttf"_s << iconFontFamily;
        QTest::addRow("not a font") << u":/orvo/fonts/KantumruyPro-OFL.txt"_s << appFontFamily;
    }

    void aFontThatDoesNotLoadSaysWhich()
    {
        QFETCH(QString, path);
        QFETCH(QString, family);
        QString error;
        QVERIFY(!addFontFile(path, family, &error));
        // All three causes give the same message, which names the path but not the cause.
        QCOMPARE(error, u"could not load the font "_s + path);
    }
};

QTEST_MAIN(TestAppFonts)
#include "tst_appfonts.moc"
