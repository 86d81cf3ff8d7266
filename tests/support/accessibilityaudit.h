#pragma once

#include <QStringList>

class QQuickWindow;

/// What a screen-reader user would miss on @p window as it is drawn now, one readable sentence per problem:
/// - an enabled control that takes focus by Tab and that the accessibility tree does not reach, or that has no
///   accessible name;
/// - a visible text that no shown node of the tree carries in its name, description or value.
///
/// The tree is the real one, walked through QAccessibleInterface from the window. A text counts as carried when
/// it appears there as whole words, or when it is the label of the control it sits in and that control has a name
/// (the language button reads "EN" and is named "English"). Hidden items, items at zero opacity and items clipped
/// out of sight do not count; what a view could scroll into sight does. Pictograms of the icon font are not text.
/// Switches accessibility on if it is off. An empty list means nothing was found.
QStringList accessibilityProblems(QQuickWindow *window);
