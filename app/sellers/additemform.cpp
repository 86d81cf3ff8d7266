/*
 * Backs the add-item screen: choosePhoto opens the platform picker, takePick turns its outcome
 * into the held photo or a photo problem, and save passes the business, description, photo and
 * parsed price to the state's addItem. Sentences come in Khmer or English by the state's language,
 * Khmer when no state is attached; textsChanged tells QML to reread them.
 */
#include "additemform.h"

#include "core/state.h"
#include "itemphotoprovider.h"

#include <QLocale>
#include <QRegularExpression>

#include <limits>

using namespace Qt::Literals::StringLiterals;

AddItemForm::AddItemForm(QObject *parent)
    : StateBound(parent)
{
}

double AddItemForm::priceOf(const QString &text)
{
    // Examples: "1." and ".5" match, while "." and "1,000" do not and give 0.
    static const QRegularExpression number(u"^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"_s);
    const QString trimmed = text.trimmed();
    // \d would also take other scripts' digits; a price is written in ASCII digits.
    for (const QChar c : trimmed) {
        // Any non-ASCII character, such as an Arabic-Indic digit, makes the price 0.
        if (c.unicode() > 127)
            return 0;
    }
    if (!number.match(trimmed).hasMatch())
        return 0;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (ok)
        return value;
    // Only a number beyond the range of a double fails here: "1e309" is no price either.
    return trimmed.startsWith(u'-') ? -std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::infinity();
}

QString AddItemForm::errorSentence(const QString &code, bool km)
{
    // Any code other than item_khmer gets the general sentence.
    if (code == u"item_khmer")
        return km ? u"ព័ត៌មានទំនិញត្រូវមានអក្សរខ្មែរ។"_s : u"Product information must include Khmer."_s;
    return km ? u"បន្ថែមរូប ការពិពណ៌នាខ្លី និងតម្លៃ។"_s : u"Add a photo, a short description, and a price."_s;
}

QString AddItemForm::photoSentence(PhotoProblem problem, bool km)
{
    switch (problem) {
    case PhotoProblem::none:
        return QString();
    case PhotoProblem::tooLarge:
        return km ? u"រូបនេះធំជាង 20 MB។"_s : u"This photo is larger than 20 MB."_s;
    case PhotoProblem::unreadable:
        return km ? u"មិនអាចអានឯកសាររូបនេះបានទេ។"_s : u"This photo file could not be read."_s;
    case PhotoProblem::empty:
        return km ? u"ឯកសាររូបនេះទទេ។"_s : u"This photo file is empty."_s;
    }
    return QString();
}

void AddItemForm::setBusinessId(const QString &id)
{
    if (id == m_businessId)
        return;
    m_businessId = id;
    Q_EMIT businessIdChanged();
}

QString AddItemForm::photoProblem() const
{
    return photoSentence(m_photoProblem, !m_state || m_state->isKhmer());
}

QString AddItemForm::errorText() const
{
    if (!m_errorCode)
        return QString();
    return errorSentence(*m_errorCode, !m_state || m_state->isKhmer());
}

void AddItemForm::choosePhoto()
{
    // The flag stays set until the picker's answer arrives, so repeated presses open only one
    // picker.
    if (m_choosing || !m_state || !m_state->platform().photos)
        return;
    m_choosing = true;
    Q_EMIT choosingChanged();
    m_state->platform().photos->pick(this, [this](const PhotoPicker::Pick &pick) { takePick(pick); });
}

void AddItemForm::takePick(const PhotoPicker::Pick &pick)
{
    // Choosing ends whatever the outcome; a cancel leaves the earlier photo and photo problem as
    // they were.
    m_choosing = false;
    Q_EMIT choosingChanged();
    switch (pick.outcome) {
    case PhotoPicker::Outcome::cancelled:
        return;
    case PhotoPicker::Outcome::tooLarge:
        // Too large and unreadable files keep the photo held before and show why.
        setPhotoProblem(PhotoProblem::tooLarge);
        return;
    case PhotoPicker::Outcome::unreadable:
        setPhotoProblem(PhotoProblem::unreadable);
        return;
    case PhotoPicker::Outcome::picked:
        break;
    }
    // An empty file would be no photo: keep the one chosen before, as for a file too large.
    if (pick.bytes.isEmpty()) {
        setPhotoProblem(PhotoProblem::empty);
        return;
    }
    m_photo = pick.bytes;
    PhotoStore *store = ItemPhotoProvider::storeOf(qmlEngine(this));
    // Without a photo store on this object's engine the key stays empty though the photo is held.
    m_photoKey = store ? store->keyFor(m_photo) : QString();
    Q_EMIT photoChanged();
    setPhotoProblem(PhotoProblem::none);
}

void AddItemForm::setPhotoProblem(PhotoProblem problem)
{
    m_photoProblem = problem;
    Q_EMIT textsChanged();
}

void AddItemForm::save(const QString &description, const QString &priceText)
{
    if (!m_state)
        return;
    // The typed text becomes a number here; text that is no number reaches addItem as 0.
    m_errorCode = m_state->addItem(m_businessId, description, m_photo, priceOf(priceText));
    // Emitted even on success, so a previous error sentence clears.
    Q_EMIT textsChanged();
    if (!m_errorCode)
        Q_EMIT saved();
}
