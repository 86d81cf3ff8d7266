/*
 * Keeps the account screen's lines in step with the state. refresh() builds a Summary from the
 * state's session, or an empty one when there is none, and signals only when the result differs
 * from the one it kept.
 */
#include "accountsummary.h"

#include "core/state.h"
#include "sellers/businesstext.h"

using namespace Qt::Literals::StringLiterals;

AccountSummary::AccountSummary(QObject *parent)
    : StateBound(parent)
{
}

QString AccountSummary::businessLine(const BusinessListing &business) const
{
    return businessKindLine(business);
}

void AccountSummary::refresh()
{
    Summary summary;
    if (m_state && m_state->session()) {
        const Session &session = *m_state->session();
        summary.signedIn = true;
        summary.displayName = session.displayName();
        summary.methodLine = session.method() + u" · "_s + session.handle();
    }
    // Equal summaries emit nothing, so a state change that leaves the session alone does not
    // redraw the screen.
    if (summary == m_summary)
        return;
    m_summary = summary;
    Q_EMIT summaryChanged();
}
