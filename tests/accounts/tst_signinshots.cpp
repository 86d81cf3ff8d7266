/*
 * Builds a fresh ScreenHarness window, 900 high, for each of 16 rows (four phases, two widths, two
 * languages), puts the state into that phase, grabs the window and saves the picture under the
 * row's data tag. Before saving, it checks that the picture has the requested width at the device
 * pixel ratio and that no text overflows.
 */
#include "screenharness.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Draws the sign-in screen as a person sees it — at rest, busy, with an error, and at the phone's second step —
// in both languages, narrow and wide, and keeps the pictures for review.
class TestSignInShots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ScreenHarness::prepareProcess(); }

    void signIn_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("english");
        for (const QString &phase : { u"form"_s, u"busy"_s, u"error"_s, u"phone-code"_s }) {
            for (const int width : { 480, 1024 }) {
                for (const bool english : { false, true }) {
                    // Tags read phase-language-width, for example busy-en-1024, and become part of
                    // the screenshot file name.
                    QTest::addRow("%s-%s-%d", qPrintable(phase), english ? "en" : "km", width)
                        << phase << width << english;
                }
            }
        }
    }

    void signIn()
    {
        QFETCH(QString, phase);
        QFETCH(int, width);
        QFETCH(bool, english);
        ScreenHarness screen(width, 900);
        QVERIFY(screen.loaded());
        KivoState &state = screen.state();
        state.setAuthServer(AuthServer { u"http://127.0.0.1:8787"_s, true });
        // The harness starts in Khmer; one toggle gives English.
        if (english)
            state.toggleLocale();

        if (phase == u"busy") {
            screen.click(screen.find(u"sign_in_google"_s));
            QVERIFY(state.busy());
        } else if (phase == u"error") {
            state.signIn(u"nary@example.com"_s, u"email"_s, std::nullopt, u""_s, u"password1"_s);
            screen.fakes().http.reply(0, 401, R"({"error":"credentials_invalid"})");
            QVERIFY(state.authError());
        } else if (phase == u"phone-code") {
            QQuickItem *phone = screen.find(u"sign_in_phone_number"_s);
            // The text is set directly instead of typed; the click still sends that number, and
            // request 0 is answered with a development code.
            phone->setProperty("text", u"012 345 678"_s);
            screen.click(screen.find(u"sign_in_phone"_s));
            screen.fakes().http.reply(0, 200, R"({"devCode":"4821"})");
            QVERIFY(state.codeSent());
            screen.settle();
            // The language button is last in the column, so scrolling to it brings the lower part
            // of the code step into the picture.
            screen.scrollIntoView(screen.find(u"language_button"_s));
        }

        const QImage image = screen.grab();
        QVERIFY(!image.isNull());
        // At a device pixel ratio of 2, a 480-wide window must give a 960-pixel image.
        QCOMPARE(image.width(), int(width * screen.window()->devicePixelRatio()));
        QCOMPARE(screen.overflowingTexts(), QStringList());
        screen.saveScreenshot(u"sign-in-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }
};

QTEST_MAIN(TestSignInShots)
#include "tst_signinshots.moc"
