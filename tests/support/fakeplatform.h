/*
 * Gathers a fake for each platform port into one struct, so a test can drive code and then inspect
 * what the fakes recorded. The scheduler is built on the clock declared just before it, so
 * advancing virtual time also moves the clock.
 */
#pragma once

#include "fakeclock.h"
#include "fakehttpclient.h"
#include "fakelocationsource.h"
#include "fakephotopicker.h"
#include "fakescheduler.h"
#include "platform/browser.h"
#include "platform/clipboard.h"
#include "platform/platform.h"

#include <QList>
#include <QStringList>
#include <QUrl>

class FakeBrowser final : public Browser
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        // The URL is recorded even when opens is false, so a refused open is still seen.
        return opens;
    }
    QList<QUrl> opened;
    bool opens = true;
};

class FakeClipboard final : public Clipboard
{
public:
    void setText(const QString &text) override { texts.append(text); }
    QStringList texts;
};

/// @brief Every port faked, wired together: the scheduler moves the clock.
struct FakePlatform
{
    FakeClock clock;
    FakeScheduler scheduler { &clock };
    FakeHttpClient http;
    FakeBrowser browser;
    FakeClipboard clipboard;
    FakeLocationSource location;
    FakePhotoPicker photos;

    // The Platform holds pointers into this struct and is valid only while it lives.
    Platform platform() { return Platform { &scheduler, &clock, &http, &browser, &clipboard, &location, &photos }; }
};
