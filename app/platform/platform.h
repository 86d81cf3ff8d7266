#pragma once

class Browser;
class Clipboard;
class Clock;
class HttpClient;
class LocationSource;
class PhotoPicker;
class Scheduler;

/// @brief The outside world as the app sees it. The process wires the Qt implementations, tests wire fakes;
/// the pointed-to objects outlive everything that holds a Platform.
struct Platform
{
    Scheduler *scheduler = nullptr;
    Clock *clock = nullptr;
    HttpClient *http = nullptr;
    Browser *browser = nullptr;
    Clipboard *clipboard = nullptr;
    LocationSource *location = nullptr;
    PhotoPicker *photos = nullptr;
};
