#pragma once

#include <QDateTime>
#include <QList>

#include <optional>

/// The mean of the measured reply delays, rounded down; none for no measurement.
std::optional<int> averageSeconds(const QList<int> &delays);

/// Whether @p time (in its own zone) falls in [open, close) hours.
bool isWorkingHour(const QDateTime &time, int open, int close);

/// The reply delay in whole seconds, counted only for questions asked in working hours; none otherwise or when
/// the answer predates the question.
std::optional<qint64> inHoursDelay(const QDateTime &asked, int open, int close, const QDateTime &answered);
