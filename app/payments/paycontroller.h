#pragma once

#include "core/records.h"
#include "core/statebound.h"
#include "market/marketconfig.h"
#include "platform/scheduler.h"
#include "qrmatrix.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration>

#include <chrono>
#include <optional>

/// @brief The pay screen's behaviour: the order id of this visit, the build of the payload and its QR code
/// for the selected rail (after a short wait, newest build wins), the note typing pause, and what the body
/// shows. The screen only draws what this says. The payload text is made on the UI thread; its QR matrix on
/// Qt's global thread pool, and the build stays loading until the matrix lands.
class PayController : public StateBound<QObject>
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(Body body READ body NOTIFY viewChanged)
    Q_PROPERTY(QString orderId READ orderId NOTIFY viewChanged)
    Q_PROPERTY(QString note READ note NOTIFY viewChanged)
    Q_PROPERTY(QString payloadText READ payloadText NOTIFY viewChanged)
    Q_PROPERTY(QrMatrix matrix READ matrix NOTIFY viewChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY viewChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY viewChanged)
    Q_PROPERTY(bool cardRail READ cardRail NOTIFY viewChanged)
    Q_PROPERTY(bool cashRail READ cashRail NOTIFY viewChanged)
    /// The window's width in logical pixels; decides sideBySide.
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(bool sideBySide READ sideBySide NOTIFY windowWidthChanged)

public:
    enum class QrPhase { loading, ready, error };
    Q_ENUM(QrPhase)

    /// What the body of the screen shows, in the order it is decided.
    enum Body {
        BlankBody, ///< before the screen has started
        EmptyCartBody, ///< nothing to pay
        LoadingBody, ///< a build is waiting
        ErrorBody, ///< the last build failed, or nothing was built yet
        PaymentBody, ///< the payment pane for the payload
    };
    Q_ENUM(Body)

    static constexpr std::chrono::milliseconds buildWait { 280 };
    static constexpr std::chrono::milliseconds noteWait { 450 };
    static constexpr qreal sideBySideWidth = 840;

    explicit PayController(QObject *parent = nullptr);
    ~PayController() override;

    /// The one-time start of a visit: takes an order id and the note, then builds. Later calls do nothing.
    void start();

    Body body() const;
    QrPhase phase() const { return m_phase; }
    const QString &orderId() const { return m_orderId; }
    const QString &note() const { return m_note; }
    const std::optional<PayPayload> &payload() const { return m_payload; }
    QString payloadText() const { return m_payload ? m_payload->text() : QString(); }
    const QrMatrix &matrix() const { return m_matrix; }
    const std::optional<QString> &errorCode() const { return m_errorCode; }
    QString errorText() const;
    QString hint() const;
    bool cardRail() const;
    bool cashRail() const;
    qreal windowWidth() const { return m_windowWidth; }
    void setWindowWidth(qreal width);
    bool sideBySide() const { return m_windowWidth >= sideBySideWidth; }

    /// The hint under the QR code for @p rail, in Khmer or English.
    static QString hintFor(const PaymentRail &rail, bool km, bool publishableKey);
    /// The sentence for a build error code, in Khmer or English.
    static QString errorTextFor(const QString &code, bool km);

    /// A rail chip was chosen (also the selected one): select it and build at once.
    Q_INVOKABLE void chooseRail(const QString &id);
    /// The note field changed: the state has the text at once, the build follows a pause in typing.
    Q_INVOKABLE void editNote(const QString &text);
    /// "Try again".
    Q_INVOKABLE void retry();
    /// The receipt was dismissed: the order is done. Empties the cart and asks the screen to go home.
    Q_INVOKABLE void finishOrder();
    /// The screen is leaving: nothing pending may touch it any more.
    Q_INVOKABLE void leave();

    void componentComplete() override;

Q_SIGNALS:
    void viewChanged();
    void windowWidthChanged();
    /// The order is finished; the screen returns to the home desk.
    void orderFinished();

private:
    // The body, the hint and the error sentence follow the order, the rail and the language.
    void refresh() override { Q_EMIT viewChanged(); }
    void rebuild();
    void finishBuild(int generation);
    void encodeOffThread(int generation, const PayPayload &payload);
    void landBuild(int generation, const PayPayload &payload, const std::optional<QrMatrix> &matrix);
    /// Only the newest build of a screen still shown may change what it shows.
    bool isCurrent(int generation) const;
    void fail(const QString &code);
    void cancelPending();
    PaymentRail selectedRail() const;

    bool m_started = false;
    bool m_left = false;
    QrPhase m_phase = QrPhase::loading;
    std::optional<PayPayload> m_payload;
    QrMatrix m_matrix;
    std::optional<QString> m_errorCode;
    QString m_orderId;
    QString m_note;
    int m_generation = 0;
    std::optional<Scheduler::TaskId> m_noteTask;
    std::optional<Scheduler::TaskId> m_buildTask;
    qreal m_windowWidth = 0;
};
