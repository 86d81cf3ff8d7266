#pragma once

class QUrl;

/// True for an address that sign-in data may travel to: https to any host, plain http only to this machine
/// (127.0.0.0/8, localhost, [::1]). The build holds the server's base address to the same rule.
bool isSecureAddress(const QUrl &url);
