#pragma once

#include "browser.h"
#include "clipboard.h"

/// @brief The desktop's browser and clipboard.
class QtBrowser final : public Browser
{
public:
    bool open(const QUrl &url) override;
};

class QtClipboard final : public Clipboard
{
public:
    void setText(const QString &text) override;
};
