#pragma once

#include "market/catalog.h"

#include <QList>
#include <QString>

class KivoState;

/// The search text as the desk matches it: blanks at both ends removed, lower case. Blanks alone give "".
QString deskQuery(const QString &searchText);

/// What a search is matched against: both names of the kitchen and of each dish on its menu, lower case.
/// Neighbourhoods and dish descriptions are left out.
QString kitchenSearchText(const Kitchen &kitchen);

/// The kitchens the desk lists: those within the state's radius, then those whose names contain the query as
/// one piece of text, in the order given.
QList<Kitchen> deskKitchens(const QList<Kitchen> &kitchens, const KivoState &state, const QString &searchText);
