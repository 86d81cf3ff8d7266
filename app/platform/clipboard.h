#pragma once

#include <QString>

/// @brief The system clipboard, write only.
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString &text) = 0;
};
