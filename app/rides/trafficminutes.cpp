/*
 * Asks the route server for the driving minutes between two points and reads the answer.
 * trafficMinutes posts the points as JSON and hands the raw reply to routeMinutes, whose strict
 * checks decide what done receives.
 */
#include "trafficminutes.h"

#include "accounts/authapi.h"
#include "platform/httpclient.h"

#include <QUrl>

#include <limits>
#include <utility>

using namespace Qt::Literals::StringLiterals;

void trafficMinutes(const Platform &platform, const AuthServer &server, const TripFix &origin,
    const TripFix &destination, QObject *context, std::function<void(std::optional<int> minutes)> done)
{
    // The members go out in the order they are set.
    AuthJson body = AuthJson::object();
    body["originLat"] = origin.lat();
    body["originLng"] = origin.lng();
    body["destLat"] = destination.lat();
    body["destLng"] = destination.lng();
    body["mode"] = "DRIVE";

    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(server.baseAddress + u"/v1/route"_s);
    request.headers.append(std::pair<QByteArray, QByteArray>("content-type", "application/json"));
    request.body = QByteArray::fromStdString(body.dump());
    request.deadline = routeTimeLimit;
    // done is moved into the reply callback and is given routeMinutes' result.
    platform.http->send(
        request, context, [done = std::move(done)](const HttpReply &reply) { done(routeMinutes(reply)); });
}

std::optional<int> routeMinutes(const HttpReply &reply)
{
    // An unfinished exchange or any status other than 200, even 201, gives none.
    if (!reply.completed() || reply.status != 200)
        return std::nullopt;
    const AuthResult read = AuthApi::readReply(reply);
    if (!read.ok())
        return std::nullopt;
    const auto found = read.reply().find("minutes");
    // The reader keeps a number's written kind: 7.0 and 1e2 are floats here, and so is any integer too long for
    // 64 bits.
    if (found == read.reply().end() || !found->is_number_integer())
        return std::nullopt;
    constexpr int most = std::numeric_limits<int>::max();
    // Numbers written without a sign read as unsigned, negative ones as signed; each range is
    // checked in 64 bits before narrowing, so 3000000000 gives none rather than a wrapped int.
    if (found->is_number_unsigned()) {
        const auto minutes = found->get<std::uint64_t>();
        return minutes >= 1 && minutes <= std::uint64_t(most) ? std::optional<int>(int(minutes)) : std::nullopt;
    }
    const auto minutes = found->get<std::int64_t>();
    // Zero and negative counts, such as -5, give none.
    return minutes >= 1 && minutes <= most ? std::optional<int>(int(minutes)) : std::nullopt;
}
