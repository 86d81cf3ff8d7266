#include "partnershare.h"

#include "platform/clipboard.h"

#include <QPointer>

PartnerShare::PartnerShare(QObject *parent)
    : StateBound(parent)
{
}

void PartnerShare::share(const QString &recipient)
{
    if (!m_state)
        return;
    Clipboard *clipboard = m_state->platform().clipboard;
    const QPointer<PartnerShare> card(this);
    // No context: the text reaches the clipboard even when the card has gone meanwhile.
    m_state->shareTrip(recipient, nullptr, [clipboard, card](const QString &text) {
        if (clipboard)
            clipboard->setText(text);
        if (card)
            Q_EMIT card->copied();
    });
}
