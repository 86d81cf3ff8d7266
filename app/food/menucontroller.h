#pragma once

#include "core/statebound.h"
#include "market/catalog.h"

#include <QList>
#include <QObject>
#include <QtQmlIntegration>

/// @brief Backs a kitchen's menu: the count of each dish in the cart, the cart operations by dish, and where the
/// cart shows for the window's width (a bar under the list, or a summary card beside it from 840 px on).
class MenuController : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Kitchen kitchen READ kitchen WRITE setKitchen NOTIFY kitchenChanged)
    Q_PROPERTY(QVariantList dishes READ dishValues NOTIFY kitchenChanged)
    /// The cart count of each dish, in menu order.
    Q_PROPERTY(QList<int> counts READ counts NOTIFY cartChanged)
    /// The cart holds dishes, and they are this kitchen's.
    Q_PROPERTY(bool cartHere READ cartHere NOTIFY cartChanged)
    /// The window's width, which decides the layout.
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(bool showsBar READ showsBar NOTIFY layoutChanged)
    Q_PROPERTY(bool showsSummary READ showsSummary NOTIFY layoutChanged)
    /// The centred content: the window's width, at most 980.
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY layoutChanged)
    /// The dish list's width: all of the content, or three fifths of it beside the summary card.
    Q_PROPERTY(double listWidth READ listWidth NOTIFY layoutChanged)

public:
    /// From this width on, the summary card stands beside the list instead of the bar under it.
    static constexpr double sideBySideWidth = 840;
    static constexpr double maxContentWidth = 980;

    explicit MenuController(QObject *parent = nullptr);

    const Kitchen &kitchen() const { return m_kitchen; }
    void setKitchen(const Kitchen &kitchen);
    const QList<int> &counts() const { return m_counts; }
    bool cartHere() const { return m_cartHere; }
    double windowWidth() const { return m_windowWidth; }
    void setWindowWidth(double width);
    bool showsBar() const { return m_cartHere && m_windowWidth < sideBySideWidth; }
    bool showsSummary() const { return m_cartHere && m_windowWidth >= sideBySideWidth; }
    double contentWidth() const { return qMax(0.0, qMin(m_windowWidth, maxContentWidth)); }
    double listWidth() const { return showsSummary() ? contentWidth() * 3 / 5 : contentWidth(); }

    /// One more of the dish at @p index of the menu.
    Q_INVOKABLE void add(int index);
    /// One fewer of the dish at @p index of the menu.
    Q_INVOKABLE void remove(int index);

Q_SIGNALS:
    void kitchenChanged();
    void cartChanged();
    void windowWidthChanged();
    void layoutChanged();

private:
    void refresh() override;
    struct Layout
    {
        bool bar;
        bool summary;
        double content;
        double list;
        bool operator==(const Layout &) const = default;
    };
    Layout layout() const { return { showsBar(), showsSummary(), contentWidth(), listWidth() }; }
    QVariantList dishValues() const;

    Kitchen m_kitchen;
    QList<int> m_counts;
    bool m_cartHere = false;
    double m_windowWidth = 0;
};
