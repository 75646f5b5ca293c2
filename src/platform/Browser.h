#pragma once
// Opening a web page in the user's default browser, behind a seam so tests
// record the address instead of starting a browser.

#include <QUrl>
#include <vector>

class Browser {
public:
    virtual ~Browser() = default;
    virtual void open(const QUrl& address) = 0;
};

class DesktopBrowser : public Browser {
public:
    void open(const QUrl& address) override;
};

class RecordingBrowser : public Browser {
public:
    void open(const QUrl& address) override { opened.push_back(address); }
    std::vector<QUrl> opened;
};
