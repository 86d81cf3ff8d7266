/*
 * Drives the sign-in screen in a ScreenHarness window and checks what a person sees and can do. It
 * covers the order and labels of the controls, which buttons lock while an attempt is busy, and
 * the error sentence for each server code in both languages. It also covers the two-step phone
 * flow, the register toggle, and the names that assistive tools read. Each test opens its own
 * window with open(), which points the state at an auth server and toggles the locale once, so
 * tests start in English. Server replies are played through the harness's fake HTTP, answered by
 * the index of the request they belong to, and settle() runs before the screen is read again.
 */
#include "accounts/signin.h"
#include "accounts/signinform.h"
#include "screenharness.h"

#include <QAccessible>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The six controls that start an attempt. busyDisablesTheSixButtonsOnly checks that each is
// disabled while busy and enabled again after the reply, while the language button stays enabled
// throughout.
const QStringList sixButtons { u"sign_in_google"_s, u"sign_in_facebook"_s, u"sign_in_wechat"_s,
    u"sign_in_email_submit"_s, u"sign_in_register_toggle"_s, u"sign_in_phone"_s };

QString textOf(QQuickItem *item)
{
    // A null item gives a marker instead of a crash, so a failing QCOMPARE shows that the item was
    // not found rather than an empty text.
    return item ? item->property("text").toString() : u"(missing)"_s;
}

} // namespace

class TestSignInScreen : public QObject
{
    Q_OBJECT

private:
    // A window on the sign-in screen, against a server the test plays, in English.
    std::unique_ptr<ScreenHarness> open(bool configured = true)
    {
        auto screen = std::make_unique<ScreenHarness>();
        // Requests are not sent over the network here; they land in the harness's fake HTTP, where
        // tests read and answer them. With configured false, the screen uses the local mock, as
        // withoutAServerTheMockSignsIn shows.
        screen->state().setAuthServer(AuthServer { u"http://127.0.0.1:8787"_s, configured });
        // One toggle from the harness's starting language gives the English texts the tests
        // compare against; labelsWithAndWithoutAServer toggles a second time to reach Khmer.
        screen->state().toggleLocale();
        screen->settle();
        return screen;
    }

    // Types the text key by key, as a user would, so the field's own key handling runs. Each
    // character goes through toLatin1, so only Latin-1 text can be typed this way. An empty text
    // types nothing but still moves focus to the field, which registerToggleKeepsTheFields uses
    // before pressing Return.
    static void type(ScreenHarness &screen, const QString &field, const QString &text)
    {
        QQuickItem *item = screen.find(field);
        // Scrolled into view first so the field is on screen when it takes focus and key presses.
        screen.scrollIntoView(item);
        item->forceActiveFocus(Qt::TabFocusReason);
        for (const QChar c : text)
            QTest::keyClick(screen.window(), c.toLatin1());
        screen.settle();
    }

private Q_SLOTS:
    void initTestCase() { ScreenHarness::prepareProcess(); }

    // Walks the controls in reading order and requires each to be visible and strictly lower than
    // the one before, judged by its top-left corner in scene coordinates. The variable above
    // starts at -1, so an item at y 0 still passes.
    void controlsComeInOrder()
    {
        auto screen = open();
        const QStringList order { u"sign_in_google"_s, u"sign_in_facebook"_s, u"sign_in_wechat"_s,
            u"sign_in_email_label"_s, u"sign_in_email"_s, u"sign_in_email_password"_s, u"sign_in_email_submit"_s,
            u"sign_in_register_toggle"_s, u"sign_in_phone_number"_s, u"sign_in_phone"_s, u"language_button"_s };
        qreal above = -1;
        for (const QString &name : order) {
            QQuickItem *item = screen->find(name);
            QVERIFY2(item && item->isVisible(), qPrintable(name));
            const qreal y = item->mapToScene(QPointF(0, 0)).y();
            QVERIFY2(y > above, qPrintable(name));
            above = y;
        }
        // At rest the busy indicator does not exist at all (find returns null), unlike the items
        // below, which exist but are invisible.
        QVERIFY(!screen->find(u"sign_in_busy"_s));
        for (const QString &hidden : { u"sign_in_error"_s, u"sign_in_name"_s,
                 u"sign_in_phone_code"_s, u"sign_in_dev_code"_s })
            QVERIFY2(!screen->find(hidden)->isVisible(), qPrintable(hidden));
        QCOMPARE(textOf(screen->find(u"sign_in_email_submit"_s)), u"Sign in with email"_s);
        QCOMPARE(textOf(screen->find(u"sign_in_register_toggle"_s)), u"Need an account?"_s);
        QCOMPARE(textOf(screen->find(u"sign_in_phone"_s)), u"Send code"_s);
        // The language button shows a Khmer label while the screen is in English.
        QCOMPARE(textOf(screen->find(u"language_button"_s)), u"ខ្មែរ"_s);
        // The column is never wider than 480 pixels.
        QVERIFY(screen->find(u"sign_in_email"_s)->width() <= 480);
    }

    // Four rows cross a configured server with each language. Without a server, Google and
    // Facebook get a mock marker and the subtitle gains a sentence about the local mock, while the
    // WeChat label does not change.
    void labelsWithAndWithoutAServer_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<bool>("khmer");
        QTest::addColumn<QString>("google");
        QTest::addColumn<QString>("facebook");
        QTest::addColumn<QString>("wechat");
        QTest::addColumn<QString>("subtitle");

        QTest::addRow("server, English")
            << true << false << u"Continue with Google"_s << u"Continue with Facebook"_s << u"Continue with WeChat"_s
            << u"Sign in with Google, Facebook, WeChat, or a phone number."_s;
        QTest::addRow("no server, English")
            << false << false << u"Continue with Google (mock)"_s << u"Continue with Facebook (mock)"_s
            << u"Continue with WeChat"_s
            << u"Sign in with Google, Facebook, WeChat, or a phone number. Without the auth server this device uses "
               u"a local mock."_s;
        QTest::addRow("server, Khmer") << true << true << u"បន្តជាមួយ Google"_s << u"បន្តជាមួយ Facebook"_s
                                       << u"បន្តជាមួយ WeChat"_s << u"ចូលដោយ Google, Facebook, WeChat ឬលេខទូរស័ព្ទ។"_s;
        QTest::addRow("no server, Khmer")
            << false << true << u"បន្តជាមួយ Google (សាកល្បង)"_s << u"បន្តជាមួយ Facebook (សាកល្បង)"_s
            << u"បន្តជាមួយ WeChat"_s
            << u"ចូលដោយ Google, Facebook, WeChat ឬលេខទូរស័ព្ទ។ បើគ្មានម៉ាស៊ីនផ្ទៀងផ្ទាត់ នឹងប្រើការចូលក្នុងម៉ាស៊ីននេះ។"_s;
    }

    void labelsWithAndWithoutAServer()
    {
        QFETCH(bool, configured);
        QFETCH(bool, khmer);
        auto screen = open(configured);
        // open() leaves the screen in English; a second toggle reaches Khmer, and settle() lets
        // the labels rebind before QTEST compares them with the row's columns.
        if (khmer)
            screen->state().toggleLocale();
        screen->settle();
        QTEST(textOf(screen->find(u"sign_in_google"_s)), "google");
        QTEST(textOf(screen->find(u"sign_in_facebook"_s)), "facebook");
        QTEST(textOf(screen->find(u"sign_in_wechat"_s)), "wechat");
        QTEST(textOf(screen->find(u"sign_in_subtitle"_s)), "subtitle");
    }

    void busyDisablesTheSixButtonsOnly()
    {
        auto screen = open();
        // The Google click sends one request that is left unanswered, so the state stays busy
        // while the screen is checked.
        screen->click(screen->find(u"sign_in_google"_s));
        QVERIFY(screen->state().busy());
        QCOMPARE(screen->fakes().http.count(), 1);
        for (const QString &name : sixButtons)
            QVERIFY2(!screen->find(name)->isEnabled(), qPrintable(name));
        QVERIFY(screen->find(u"sign_in_busy"_s) && screen->find(u"sign_in_busy"_s)->isVisible());

        // The fields still take text, but Enter starts no second attempt.
        type(*screen, u"sign_in_email"_s, u"nary@example.com"_s);
        QCOMPARE(textOf(screen->find(u"sign_in_email"_s)), u"nary@example.com"_s);
        type(*screen, u"sign_in_email_password"_s, u"password1"_s);
        QTest::keyClick(screen->window(), Qt::Key_Return);
        // The count staying at 1 shows that Return in the password field was refused while busy.
        QCOMPARE(screen->fakes().http.count(), 1);

        // The language still switches.
        QQuickItem *language = screen->find(u"language_button"_s);
        QVERIFY(language->isEnabled());
        screen->click(language);
        QCOMPARE(screen->state().lang(), LocaleCode::km);

        // Answers request 0 with a 503 and an error code. The error line then shows that code's
        // sentence in Khmer, because the language was switched while the attempt was busy.
        screen->fakes().http.reply(0, 503, R"({"error":"provider_unconfigured"})");
        screen->settle();
        for (const QString &name : sixButtons)
            QVERIFY2(screen->find(name)->isEnabled(), qPrintable(name));
        // After the reply the busy indicator is gone entirely, not merely hidden.
        QVERIFY(!screen->find(u"sign_in_busy"_s));
        QQuickItem *error = screen->find(u"sign_in_error"_s);
        QVERIFY(error->isVisible());
        QCOMPARE(textOf(error), u"ម៉ាស៊ីនមិនទាន់កំណត់ការចូលនេះទេ។"_s);
    }

    // Each known code maps to its own sentence in both languages. An unknown code, including a
    // known one with a different case, falls back to the same sentence as failed.
    void errorSentences_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("khmer");
        QTest::addRow("phone_invalid") << u"phone_invalid"_s << u"Enter a phone number with at least 8 digits."_s
                                       << u"បញ្ចូលលេខទូរស័ព្ទយ៉ាងតិច ៨ ខ្ទង់។"_s;
        QTest::addRow("code_invalid") << u"code_invalid"_s << u"That code is not valid."_s
                                      << u"លេខកូដមិនត្រឹមត្រូវ។"_s;
        QTest::addRow("handle_empty") << u"handle_empty"_s << u"Enter an account."_s << u"បញ្ចូលគណនី។"_s;
        QTest::addRow("provider_unconfigured")
            << u"provider_unconfigured"_s << u"That sign-in provider is not configured on the server."_s
            << u"ម៉ាស៊ីនមិនទាន់កំណត់ការចូលនេះទេ។"_s;
        QTest::addRow("sms_unconfigured") << u"sms_unconfigured"_s
                                          << u"Phone sign-in is not configured on the server."_s
                                          << u"ម៉ាស៊ីនមិនទាន់កំណត់ការចូលដោយទូរស័ព្ទទេ។"_s;
        QTest::addRow("email_invalid") << u"email_invalid"_s << u"Enter a valid email address."_s
                                       << u"បញ្ចូលអ៊ីមែលឲ្យបានត្រឹមត្រូវ។"_s;
        QTest::addRow("password_short") << u"password_short"_s << u"Use a password of at least 8 characters."_s
                                        << u"ពាក្យសម្ងាត់ត្រូវមានយ៉ាងតិច ៨ តួ។"_s;
        QTest::addRow("email_taken") << u"email_taken"_s << u"That email already has an account."_s
                                     << u"អ៊ីមែលនេះមានគណនីហើយ។"_s;
        QTest::addRow("credentials_invalid") << u"credentials_invalid"_s << u"That email or password is not right."_s
                                             << u"អ៊ីមែល ឬពាក្យសម្ងាត់មិនត្រឹមត្រូវ។"_s;
        QTest::addRow("failed") << u"failed"_s << u"Could not sign in."_s << u"មិនអាចចូលបានទេ។"_s;
        QTest::addRow("unknown") << u"rate_limited"_s << u"Could not sign in."_s << u"មិនអាចចូលបានទេ។"_s;
        QTest::addRow("case matters") << u"Email_taken"_s << u"Could not sign in."_s << u"មិនអាចចូលបានទេ។"_s;
    }

    void errorSentences()
    {
        QFETCH(QString, code);
        // Calls the static errorSentence directly, without a window; passing true picks the Khmer
        // sentence.
        QTEST(SignInForm::errorSentence(code, false), "english");
        QTEST(SignInForm::errorSentence(code, true), "khmer");
    }

    void errorLineFollowsTheLanguageAndTheNextAttempt()
    {
        auto screen = open();
        // Submitting the empty form still sends request 0, which is answered with a code the table
        // does not know, so the generic sentence appears.
        screen->click(screen->find(u"sign_in_email_submit"_s));
        screen->fakes().http.reply(0, 400, R"({"error":"no_such_code"})");
        screen->settle();
        QQuickItem *error = screen->find(u"sign_in_error"_s);
        QCOMPARE(textOf(error), u"Could not sign in."_s);
        screen->state().toggleLocale();
        screen->settle();
        // The same item is retranslated in place when the locale changes, without a new attempt.
        QCOMPARE(textOf(error), u"មិនអាចចូលបានទេ។"_s);
        // The line stays until the next attempt starts.
        screen->click(screen->find(u"sign_in_email_submit"_s));
        // The line hides as soon as the second attempt starts, before any reply comes.
        QVERIFY(!error->isVisible());
    }

    // The devCode field in the start reply controls the development-code line: when present, the
    // line shows with the value appended; when absent, the line is hidden.
    void phoneStep_data()
    {
        QTest::addColumn<QByteArray>("startReply");
        QTest::addColumn<bool>("devShown");
        QTest::addColumn<QString>("devLine");
        QTest::addRow("with a development code") << QByteArray(R"({"devCode":"4821"})") << true
                                                 << u"Development code 4821"_s;
        // Set, even if empty: the line still says that a code came.
        QTest::addRow("with an empty one") << QByteArray(R"({"devCode":""})") << true << u"Development code "_s;
        QTest::addRow("without one") << QByteArray("{}") << false << QString();
    }

    void phoneStep()
    {
        QFETCH(QByteArray, startReply);
        QFETCH(bool, devShown);
        QFETCH(QString, devLine);
        auto screen = open();
        type(*screen, u"sign_in_phone_number"_s, u"012 345 678"_s);
        screen->click(screen->find(u"sign_in_phone"_s));
        // The number is sent exactly as typed, spaces kept.
        QCOMPARE(screen->fakes().http.last().body, QByteArray(R"({"phone":"012 345 678"})"));
        screen->fakes().http.reply(0, 200, startReply);
        screen->settle();

        QVERIFY(screen->find(u"sign_in_phone_code"_s)->isVisible());
        // Once a code is sent, the same button becomes Verify; pressing Return in the code field
        // does the same, as the following lines check.
        QCOMPARE(textOf(screen->find(u"sign_in_phone"_s)), u"Verify"_s);
        QQuickItem *dev = screen->find(u"sign_in_dev_code"_s);
        QCOMPARE(dev->isVisible(), devShown);
        if (devShown)
            QCOMPARE(textOf(dev), devLine);

        // Enter in the code field verifies.
        type(*screen, u"sign_in_phone_code"_s, u"4821"_s);
        QTest::keyClick(screen->window(), Qt::Key_Return);
        QCOMPARE(screen->fakes().http.count(), 2);
        QCOMPARE(screen->fakes().http.last().url.path(), u"/v1/auth/phone/verify"_s);
        QCOMPARE(screen->fakes().http.last().body, QByteArray(R"({"phone":"012 345 678","code":"4821"})"));
        // Request 1 is the verify request. Its reply carries a user, which ends sign-in and
        // replaces the sign-in screen with the desk.
        screen->fakes().http.reply(1, 200, R"({"user":{"method":"phone","displayName":"D","handle":"012345678"}})");
        screen->settle();
        QVERIFY(screen->find(u"desk_home"_s));
        QVERIFY(!screen->find(u"sign_in_screen"_s));
    }

    // Toggling into account creation and back changes the labels and shows or hides the name
    // field, but keeps the typed e-mail and password.
    void registerToggleKeepsTheFields()
    {
        auto screen = open();
        type(*screen, u"sign_in_email"_s, u"nary@example.com"_s);
        type(*screen, u"sign_in_email_password"_s, u"password1"_s);
        QQuickItem *toggle = screen->find(u"sign_in_register_toggle"_s);
        screen->click(toggle);
        QCOMPARE(textOf(screen->find(u"sign_in_email_label"_s)), u"Create account"_s);
        QCOMPARE(textOf(screen->find(u"sign_in_email_submit"_s)), u"Create account"_s);
        QCOMPARE(textOf(toggle), u"Already have an account?"_s);
        QVERIFY(screen->find(u"sign_in_name"_s)->isVisible());
        type(*screen, u"sign_in_name"_s, u"Nary"_s);

        screen->click(toggle);
        QCOMPARE(textOf(screen->find(u"sign_in_email_label"_s)), u"Email"_s);
        QCOMPARE(textOf(toggle), u"Need an account?"_s);
        QVERIFY(!screen->find(u"sign_in_name"_s)->isVisible());
        QCOMPARE(textOf(screen->find(u"sign_in_email"_s)), u"nary@example.com"_s);
        QCOMPARE(textOf(screen->find(u"sign_in_email_password"_s)), u"password1"_s);

        // Enter in the password field submits the e-mail section, with the name typed earlier.
        type(*screen, u"sign_in_email_password"_s, QString());
        QTest::keyClick(screen->window(), Qt::Key_Return);
        QCOMPARE(screen->fakes().http.count(), 1);
        QCOMPARE(screen->fakes().http.last().url.path(), u"/v1/auth/email/login"_s);
        // The comparison is byte-exact, so the key order email, password, name is part of what is
        // checked.
        QCOMPARE(screen->fakes().http.last().body,
            QByteArray(R"({"email":"nary@example.com","password":"password1","name":"Nary"})"));
    }

    void fieldsAreNamedAndThePasswordHidden()
    {
        // Brings every field on screen at once so each can be asked for its accessible name: the
        // answered phone start reveals the code field, and the register toggle reveals the name
        // field.
        auto screen = open();
        screen->state().signIn(u"012 345 678"_s, u"phone"_s);
        screen->fakes().http.reply(0, 200, "{}");
        screen->click(screen->find(u"sign_in_register_toggle"_s));
        type(*screen, u"sign_in_email_password"_s, u"hunter22secret"_s);

        QAccessible::setActive(true);
        for (const QString &name : { u"sign_in_email"_s, u"sign_in_name"_s, u"sign_in_phone_number"_s,
                 u"sign_in_phone_code"_s }) {
            QAccessibleInterface *field = QAccessible::queryAccessibleInterface(screen->find(name));
            QVERIFY2(field && !field->text(QAccessible::Name).isEmpty(), qPrintable(name));
        }
        QQuickItem *password = screen->find(u"sign_in_email_password"_s);
        QCOMPARE(password->property("text").toString(), u"hunter22secret"_s);
        // displayText is what is drawn and must not contain the typed password, while text still
        // holds it.
        QVERIFY(!password->property("displayText").toString().contains(u"hunter"_s));
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(password);
        QVERIFY(field->state().passwordEdit);
        QCOMPARE(field->text(QAccessible::Name), u"Password, at least 8 characters"_s);
        // The value read out to assistive tools is the masked displayText, not the password.
        QCOMPARE(field->text(QAccessible::Value), password->property("displayText").toString());
        QCOMPARE(QAccessible::queryAccessibleInterface(screen->find(u"sign_in_email"_s))->text(QAccessible::Name),
            u"Email"_s);
    }

    void withoutAServerTheMockSignsIn()
    {
        // With no server configured, the Facebook button signs in locally once localSignInDelay
        // passes on the fake scheduler. No HTTP request is made, and the session handle is
        // demoHandle for that provider.
        auto screen = open(false);
        screen->click(screen->find(u"sign_in_facebook"_s));
        QVERIFY(screen->find(u"sign_in_busy"_s));
        // Time is advanced on the fake scheduler instead of waited for, so the result does not
        // depend on the real clock.
        screen->fakes().scheduler.advance(localSignInDelay);
        screen->settle();
        QVERIFY(screen->find(u"desk_home"_s));
        QCOMPARE(screen->state().session()->handle(), SignInForm::demoHandle(u"facebook"_s));
        QCOMPARE(screen->fakes().http.count(), 0);
    }
};

// QTEST_MAIN creates a GUI application object, which the windows these tests show need.
QTEST_MAIN(TestSignInScreen)
#include "tst_signinscreen.moc"
