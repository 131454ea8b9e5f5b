#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// The system's service for ending the session or the machine, faked: a logind on the private
// system bus on Linux (shutdown_fake_linux.cpp), recorders in place of the shutdown calls on
// Windows (shutdown_fake_windows.cpp). It accepts every request and records it, one line each.
class ShutdownFake {
public:
    ShutdownFake();
    ~ShutdownFake();
    ShutdownFake(const ShutdownFake&) = delete;
    ShutdownFake& operator=(const ShutdownFake&) = delete;

    // Empty once it is ready, else why it is not.
    QString start();
    QStringList requests() const;
    // What a restart without force asks of the system.
    static QStringList restartRequests();

private:
    struct State;
    std::unique_ptr<State> m_state;
};
