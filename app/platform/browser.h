#pragma once

#include <QUrl>

/// @brief Opens an address in the user's default browser.
class Browser
{
public:
    virtual ~Browser() = default;
    /// False when the platform reports that it could not open the address.
    virtual bool open(const QUrl &url) = 0;
};
