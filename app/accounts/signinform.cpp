/*
 * Turns the sign-in screen's buttons into calls of the state's signIn() and the state's error code
 * into a sentence in English or Khmer. Each getter reads the state afresh, and refresh() only
 * re-emits stateChanged so QML reads them again. Calls are dropped while no state is bound or a
 * sign-in is busy.
 */
#include "signinform.h"

#include "core/state.h"

using namespace Qt::Literals::StringLiterals;

SignInForm::SignInForm(QObject *parent)
    : StateBound(parent)
{
}

QString SignInForm::errorSentence(const QString &code, bool km)
{
    struct Sentence
    {
        QString code;
        QString en;
        QString km;
    };
    // Built once on the first call; the lookup below walks it in order and compares the codes
    // exactly.
    static const Sentence sentences[] = {
        { u"phone_invalid"_s, u"Enter a phone number with at least 8 digits."_s,
            u"បញ្ចូលលេខទូរស័ព្ទយ៉ាងតិច ៨ ខ្ទង់។"_s },
        { u"code_invalid"_s, u"That code is not valid."_s, u"លេខកូដមិនត្រឹមត្រូវ។"_s },
        { u"handle_empty"_s, u"Enter an account."_s, u"បញ្ចូលគណនី។"_s },
        { u"provider_unconfigured"_s, u"That sign-in provider is not configured on the server."_s,
            u"ម៉ាស៊ីនមិនទាន់កំណត់ការចូលនេះទេ។"_s },
        { u"sms_unconfigured"_s, u"Phone sign-in is not configured on the server."_s,
            u"ម៉ាស៊ីនមិនទាន់កំណត់ការចូលដោយទូរស័ព្ទទេ។"_s },
        { u"email_invalid"_s, u"Enter a valid email address."_s, u"បញ្ចូលអ៊ីមែលឲ្យបានត្រឹមត្រូវ។"_s },
        { u"password_short"_s, u"Use a password of at least 8 characters."_s,
            u"ពាក្យសម្ងាត់ត្រូវមានយ៉ាងតិច ៨ តួ។"_s },
        { u"email_taken"_s, u"That email already has an account."_s, u"អ៊ីមែលនេះមានគណនីហើយ។"_s },
        { u"credentials_invalid"_s, u"That email or password is not right."_s,
            u"អ៊ីមែល ឬពាក្យសម្ងាត់មិនត្រឹមត្រូវ។"_s },
    };
    for (const Sentence &sentence : sentences) {
        if (sentence.code == code)
            return km ? sentence.km : sentence.en;
    }
    // "failed" is not in the table, so it reads as this generic sentence, like any other unknown
    // code.
    return km ? u"មិនអាចចូលបានទេ។"_s : u"Could not sign in."_s;
}

QString SignInForm::demoHandle(const QString &provider)
{
    return provider + u".demo@example.com"_s;
}

QString SignInForm::errorText() const
{
    if (!m_state || !m_state->authError())
        return QString();
    return errorSentence(*m_state->authError(), m_state->isKhmer());
}

bool SignInForm::configured() const
{
    return m_state && m_state->authConfigured();
}

bool SignInForm::hasDevCode() const
{
    return m_state && m_state->devCode().has_value();
}

void SignInForm::toggleRegister()
{
    // The mode only changes what submitEmail() passes as registerAccount.
    m_registering = !m_registering;
    Q_EMIT registeringChanged();
}

bool SignInForm::ready() const
{
    // False with no bound state, so the calls below dereference m_state only when it is set.
    return m_state && !m_state->busy();
}

void SignInForm::continueWith(const QString &provider)
{
    if (ready())
        m_state->signIn(demoHandle(provider), provider);
}

void SignInForm::submitEmail(const QString &email, const QString &password, const QString &name)
{
    // The name goes along in log-in mode too; the server decides what to do with it.
    if (ready())
        m_state->signIn(email, u"email"_s, std::nullopt, name, password, m_registering);
}

void SignInForm::submitPhone(const QString &phone, const QString &code)
{
    // The code may be empty: the state decides whether this is the request step or the verify
    // step.
    if (ready())
        m_state->signIn(phone, u"phone"_s, code);
}

